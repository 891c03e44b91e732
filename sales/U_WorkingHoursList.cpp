/*
 * Shows the clock-in records of a period as a time sheet, either for all employees grouped by name
 * or for one employee picked from a list. The first show sets the period to the current month and
 * fills the picker with employees who have records in it. createworkinghours loads a new
 * TWorkingSheet for the period and, in single mode, for the picked employee; showSheet then puts
 * its rows into the grid with grouping and summaries. Editing a record through the shared card,
 * closing the settings dialog or switching modes reloads or clears the sheet. Printing uses the
 * time-sheet report in single mode and the grid itself otherwise.
 */
#include "sales/U_WorkingHoursList.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/GridPrint.h"
#include "platform/PickBox.h"
#include "sales/UQ_TimeSheet.h"
#include "sales/UWorkingSheet.h"
#include "sales/U_WorkingHoursCard.h"
#include "sales/U_WorkingHoursSettings.h"
#include "shell/Gmail.h"
#include "shell/Unit2.h"
#include "shell/uCurrentCompanyInfo.h"
#include "shell/u_PortalIniFile.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

namespace {

// Employees with records whose clock-in lies on the period's days: the same
// whole-day bounds as the sheet, so "Færslur" counts what the sheet lists.
const char *const kSalesPersonsSql =
    "select Count(timaskraning.id) as inoutcount, solumenn.id, solumenn.fullnafn, solumenn.name"
    " from solumenn left join timaskraning on solumenn.name = timaskraning.salesperson"
    " where timaskraning.timi_in >= :dateFrom and timaskraning.timi_in < :dateTo"
    " group by solumenn.id, solumenn.fullnafn, solumenn.name"
    " order by solumenn.fullnafn";

// Shown as the picker's no-choice text when the period has no records.
const QString kNoRecords = QStringLiteral("Enginn tímaskráning á þessu tímabili");

// A null sum stays empty rather than showing a zero; any other value is a number of seconds passed
// to SecToTime64.
QString hours(const QVariant &seconds)
{
    return seconds.isNull() ? QString() : SecToTime64(seconds.toLongLong());
}

} // namespace

TF_WorkingHoursList::TF_WorkingHoursList(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("U_WorkingHoursList"));
    cxDateFrom = FormLoader::child<DateEdit>(this, "cxDateFrom");
    cxDateTo = FormLoader::child<DateEdit>(this, "cxDateTo");
    CheckBox1 = FormLoader::child<QCheckBox>(this, "CheckBox1");
    cxLabelSalesperson = FormLoader::child<QLabel>(this, "cxLabelSalesperson");
    lcbSalesPersons = FormLoader::child<PickBox>(this, "lcbSalesPersons");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton3 = FormLoader::child<QPushButton>(this, "cxButton3");
    cxButton4 = FormLoader::child<QPushButton>(this, "cxButton4");
    cxButton5 = FormLoader::child<QPushButton>(this, "cxButton5");
    cxButton6 = FormLoader::child<QPushButton>(this, "cxButton6");

    lcbSalesPersons->setListColumns({{QStringLiteral("fullnafn"), QStringLiteral("Nafn"), -1, 180},
                                     {QStringLiteral("inoutcount"), QStringLiteral("Færslur"), 70, 0}});
    lcbSalesPersons->setDropDownWidth(360);
    // The picker and its label appear only in single-employee mode, switched in CheckBox1Click.
    lcbSalesPersons->setVisible(false);
    cxLabelSalesperson->setVisible(false);

    DataGrid &g = *cxGrid1;
    g.addColumn(QStringLiteral("Name"), QStringLiteral("Starfsmaður"));
    g.addColumn(QStringLiteral("date"), QStringLiteral("Dagsetning"));
    g.setColumnDisplayFormat(QStringLiteral("date"), QStringLiteral("dd.mm.yyyy"));
    g.addColumn(QStringLiteral("nameday"), QStringLiteral("Dagur"));
    g.addColumn(QStringLiteral("TimeIn"), QStringLiteral("Tími in"));
    g.addColumn(QStringLiteral("TimeOut"), QStringLiteral("Timi út"));
    const struct {
        const char *field;
        const char *caption;
    } sums[] = {{"DayWorkHoursInt", "Dagvinnutími"}, {"NightWorkHoursInt", "Yfirvinnutími"}, {"TotalWorkHoursInt", "Samtals"}};
    // The three visible hour columns hold seconds and are drawn as text through hours; their group
    // and footer sums are added below.
    for (const auto &s : sums) {
        g.addColumn(QLatin1String(s.field), QString::fromUtf8(s.caption));
        g.setColumnTextOf(QLatin1String(s.field), hours);
        g.setColumnAlignment(QLatin1String(s.field), Qt::AlignRight | Qt::AlignVCenter);
    }
    g.addColumn(QStringLiteral("Comments"), QStringLiteral("Athugasemd"));
    // The record id is read from the focused row by "Breyta skráningu".
    for (const char *hidden : {"DayWorkHours", "NightWorkHours", "TotalWorkHours", "id"}) {
        g.addColumn(QLatin1String(hidden));
        g.setColumnVisible(QLatin1String(hidden), false);
    }
    // The sums of an empty sheet stay empty, as its total texts do.
    const auto sumText = [this](const QVariant &seconds) { return cxGrid1->rowCount() ? hours(seconds) : QString(); };
    // Group sums use hours directly, while footer sums go through sumText; the total column is
    // added first, then the day and night columns.
    for (const auto &s : {sums[2], sums[0], sums[1]}) {
        g.addGroupSummary(QLatin1String(s.field), SummaryKind::Sum, QString::fromUtf8(s.caption), hours);
        g.addFooterSummary(QLatin1String(s.field), SummaryKind::Sum, QString::fromUtf8(s.caption), sumText);
    }
    g.setGroupingAllowed(true);
}

TF_WorkingHoursList::~TF_WorkingHoursList() = default;

void TF_WorkingHoursList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The period is set only on the first show, so a list shown again keeps the user's dates.
    if (!m_shown) {
        m_shown = true;
        initForm();
    }
}

void TF_WorkingHoursList::initForm()
{
    const QDate today = Clock::today();
    // For a day in a 30-day month, first is day 1 and the end is day 1 of the next month minus one
    // day, which is day 30; this holds for any month length.
    const QDate first(today.year(), today.month(), 1);
    cxDateFrom->setDate(first);
    cxDateTo->setDate(first.addMonths(1).addDays(-1));
    // This runs after both dates are set because its query binds them.
    FillSalesPersonComboBox();
}

bool TF_WorkingHoursList::FillSalesPersonComboBox()
{
    SqlQuery q(*Form2->LocalDBConnection, QLatin1String(kSalesPersonsSql));
    q.bind(QStringLiteral("dateFrom"), Format::dayStart(cxDateFrom->date()));
    q.bind(QStringLiteral("dateTo"), Format::dayAfter(cxDateTo->date()));
    q.exec();
    // Columns are read by position, so their order here must match the select list: count, id,
    // full name, name.
    DataSet rows;
    rows.addField(QStringLiteral("inoutcount"), QMetaType::Int);
    rows.addField(QStringLiteral("id"), QMetaType::Int);
    rows.addField(QStringLiteral("fullnafn"), QMetaType::QString);
    rows.addField(QStringLiteral("name"), QMetaType::QString);
    while (q.next())
        rows.appendRow({q.asInteger(0), q.asInteger(1), q.asString(2), q.asString(3)});
    // An empty period returns false and leaves m_salesPersons and the list untouched, only
    // clearing the choice.
    if (rows.isEmpty()) {
        // The list stays as it was; the box says why no one is chosen, also
        // after the list has dropped down and closed again.
        lcbSalesPersons->setNoChoiceText(kNoRecords);
        lcbSalesPersons->setCurrentRow(-1);
        return false;
    }
    lcbSalesPersons->setNoChoiceText(QString());
    m_salesPersons = rows;
    lcbSalesPersons->setList(m_salesPersons, QStringLiteral("id"), QStringLiteral("fullnafn"));
    // After each refill the first employee by full name is preselected.
    lcbSalesPersons->setCurrentRow(0);
    return true;
}

void TF_WorkingHoursList::lcbSalesPersonsDropDown()
{
    // The list follows the period as it stands now; the choice stays when it can.
    const QVariant chosen = lcbSalesPersons->key();
    if (FillSalesPersonComboBox() && chosen.isValid()) {
        lcbSalesPersons->setKey(chosen);
        if (lcbSalesPersons->currentRow() < 0)
            lcbSalesPersons->setCurrentRow(0);
    }
}

void TF_WorkingHoursList::lcbSalesPersonsPicked()
{
    createworkinghours();
}

void TF_WorkingHoursList::createworkinghours()
{
    // In single mode with no employee chosen, nothing is loaded and the grid keeps its rows; in
    // all-employees mode an empty salesperson is passed.
    const bool single = CheckBox1->isChecked();
    QString salesperson;
    if (single) {
        salesperson = lcbSalesPersons->currentValue(QStringLiteral("name")).toString();
        if (salesperson.isEmpty())
            return;
    }
    // The new sheet is fully loaded before it replaces WorkSheet, so an exception in Load leaves
    // the previous sheet in place.
    auto sheet = std::make_unique<TWorkingSheet>();
    sheet->Load(*Form2->LocalDBConnection, cxDateFrom->date(), cxDateTo->date(), salesperson);
    WorkSheet = std::move(sheet);
    showSheet();
}

void TF_WorkingHoursList::showSheet()
{
    DataGrid &g = *cxGrid1;
    if (!WorkSheet) {
        g.clearRows();
        return;
    }
    g.setRows(WorkSheet->rows());
    // Grouping by employee is used only when all employees are listed, and every group is opened.
    if (CheckBox1->isChecked()) {
        g.setGroupColumns({});
    } else {
        g.setGroupColumns({QStringLiteral("Name")});
        g.expandAllGroups();
    }
    g.bestFit();
    g.view()->scrollToTop();
}

void TF_WorkingHoursList::CheckBox1Click()
{
    const bool single = CheckBox1->isChecked();
    lcbSalesPersons->setVisible(single);
    cxLabelSalesperson->setVisible(single);
    cxGrid1->setColumnVisible(QStringLiteral("Name"), !single);
    // Switching modes drops the old sheet; single mode then waits for a pick, while all-employees
    // mode reloads at once.
    WorkSheet.reset();
    cxGrid1->clearRows();
    if (single)
        cxGrid1->setGroupColumns({});
    else
        createworkinghours();
}

void TF_WorkingHoursList::cxButton1Click()
{
    createworkinghours();
}

void TF_WorkingHoursList::cxButton2Click()
{
    const TCurrentCompanyInfo *company = Form2 ? Form2->CurrentCompanyInfo.get() : nullptr;
    // Single mode prints the loaded sheet as the time-sheet report and does nothing before a sheet
    // is loaded.
    if (CheckBox1->isChecked()) {
        if (!WorkSheet)
            return;
        TQTimeSheet *report = QTimeSheet();
        report->setSheet(*WorkSheet, company);
        report->preview(this);
        return;
    }
    // All-employees mode prints the grid as shown, with the company name, address and post code on
    // the left when company info is present.
    GridPrintSetup setup;
    setup.reportTitle = QStringLiteral("Tímaskýrsla");
    if (company)
        setup.leftTitle = QStringList{company->Name, company->Address, company->PostCode};
    setup.centerTitle = QStringLiteral("Tímaskýrsla");
    setup.rightTitle = QStringList{QStringLiteral("Tímabil"), QStringLiteral("Frá : ") + Format::date(cxDateFrom->date()),
                                   QStringLiteral("Til : ") + Format::date(cxDateTo->date())};
    GridPrint::prepare(*cxGrid1, setup).preview(this);
}

void TF_WorkingHoursList::OpenChangeWorksheet()
{
    // Nothing happens without a focused row.
    const int row = cxGrid1->focusedRow();
    if (row < 0)
        return;
    const int id = cxGrid1->value(row, QStringLiteral("id")).toInt();
    TF_WorkingHoursCard *card = F_WorkingHoursCard();
    card->GetTimeSheet(id);
    card->exec();
    // The sheet is reloaded whether the card saved or was closed. Focus returns to the same row
    // number, not to the same record id.
    createworkinghours();
    cxGrid1->setFocusedRow(row);
}

void TF_WorkingHoursList::cxButton3Click()
{
    OpenChangeWorksheet();
}

void TF_WorkingHoursList::cxButton4Click()
{
    F_WorkingHoursSettings()->exec();
    // New windows change the split of the sheet on show.
    if (WorkSheet)
        createworkinghours();
}

void TF_WorkingHoursList::cxButton5Click()
{
    const TPortalClientSetting *settings = Form2 ? Form2->Settings.get() : nullptr;
    // Without Form2 or its settings the key is empty and the warning is shown.
    const QString key = settings ? settings->GmailApiConsumerKey : QString();
    if (key.isEmpty()) {
        Dialogs::warning(QStringLiteral("Gmail lykill (ApiConsumerKey) er ekki skráður í stillingum."));
        return;
    }
    // Kept until the next "Email", so a sign-in in the browser can finish.
    m_gmail = std::make_unique<TGmail>(key, settings->GmailApiConsumerSecret);
    // These handlers report an outcome that arrives after Connect returns; the checks below report
    // the state Connect left straight away.
    connect(m_gmail.get(), &TGmail::authorized, this, [] { Dialogs::information(QStringLiteral("Gmail er tengt.")); });
    connect(m_gmail.get(), &TGmail::authorizationFailed, this,
            [](const QString &reason) { Dialogs::error(QStringLiteral("Ekki tókst að tengjast Gmail: ") + reason); });
    m_gmail->Connect();
    if (m_gmail->Connected)
        Dialogs::information(QStringLiteral("Gmail er tengt."));
    else if (m_gmail->isAuthorizing())
        Dialogs::information(QStringLiteral("Innskráning í Gmail er opin í vafranum; ljúktu henni þar."));
    else
        Dialogs::error(QStringLiteral("Ekki tókst að tengjast Gmail: ") + m_gmail->lastError());
}

void TF_WorkingHoursList::cxButton6Click()
{
    close();
}
