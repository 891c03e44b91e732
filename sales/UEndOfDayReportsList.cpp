/*
 * The Z-report list window: it loads its layout, sets up the grid columns and the pop-up menu, and
 * on first show picks the current VAT period, which sets the date edits and fetches the list. Each
 * output button loads a TEndOfDayV1 from the grid selection through loadSelection and hands it to
 * TEndOfDayReports. Button texts follow the selection size, so they say whether a single sheet or
 * a period sheet will be made. The pop-up menu opens the sales journal of the focused Z report as
 * a page of the main window.
 */
#include "sales/UEndOfDayReportsList.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/TabHost.h"
#include "sales/UEndOfDayReports.h"
#include "sales/UEndOfDayReportsSumary.h"
#include "sales/UEndOfDayV1.h"
#include "sales/UHTMLViewer.h"
#include "sales/U_SalesJournal.h"
#include "sales/VatPeriods.h"
#include "shell/Unit2.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <memory>
#include <stdexcept>

namespace {

// The Z reports of the range, newest Z number first. The "Til" day counts
// whole: `dateto` is the next day at 00:00, so evening Z reports are listed.
const char *const kListSql =
    "select uppgjor.id, uppgjor.date, uppgjor.Afgreidslur, uppgjor.HEILD_samt_mVsk, uppgjor.kassi_nr "
    "from uppgjor where uppgjor.date >= :datefrom and uppgjor.date < :dateto order by id desc";

// The sales journal of a Z report covers this many days either side of it.
constexpr int kJournalDays = 100;

// Form2 and its local connection must exist whenever any handler here reaches the database.
DbConnection &companyDb() { return *Form2->LocalDBConnection; }

} // namespace

TFEndOfDayReportsList::TFEndOfDayReportsList(QWidget *parent)
    : QWidget(parent)
{
    // The child lookups below go by object name, so they must match the names in the loaded
    // layout.
    FormLoader::load(this, QStringLiteral("UEndOfDayReportsList"));
    cxDateEdit1 = FormLoader::child<DateEdit>(this, "cxDateEdit1");
    cxDateEdit2 = FormLoader::child<DateEdit>(this, "cxDateEdit2");
    cxComboBox1 = FormLoader::child<QComboBox>(this, "cxComboBox1");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton3 = FormLoader::child<QPushButton>(this, "cxButton3");
    cxButton4 = FormLoader::child<QPushButton>(this, "cxButton4");
    cxButton5 = FormLoader::child<QPushButton>(this, "cxButton5");
    cxButton6 = FormLoader::child<QPushButton>(this, "cxButton6");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    // The combo is filled here, before FormShow sets its index.
    cxComboBox1->addItems(VatPeriods::items());

    DataGrid &g = *cxGrid1;
    g.addColumn(QStringLiteral("id"), QStringLiteral("ZNúmer"));
    g.addColumn(QStringLiteral("kassi_nr"), QStringLiteral("Kassi nr."));
    g.addColumn(QStringLiteral("date"), QStringLiteral("Dagsetning"));
    g.setColumnDisplayFormat(QStringLiteral("date"), QStringLiteral("dd.mm.yyyy"));
    // Rows can be grouped by month of their date.
    g.setColumnGroupInterval(QStringLiteral("date"), GroupInterval::Month);
    g.addColumn(QStringLiteral("HEILD_samt_mVsk"), QStringLiteral("Nettósala"));
    g.setColumnDisplayFormat(QStringLiteral("HEILD_samt_mVsk"), QStringLiteral(",0. kr;-,0. kr"));
    g.addColumn(QStringLiteral("Afgreidslur"), QStringLiteral("Fj afgreiðslur"));
    // Several selected rows define a period sheet rather than a single one.
    g.setMultiSelect(true);
    g.setGroupingAllowed(true);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Skoasoludagbok1 = PopupMenu1->addAction(QStringLiteral("Skoða söludagbók"));
    Skoasoludagbok1->setObjectName(QStringLiteral("Skoasoludagbok1"));
    connect(Skoasoludagbok1, &QAction::triggered, this, &TFEndOfDayReportsList::Skoasoludagbok1Click);
    QTableView *view = g.view();
    // The request position is in viewport coordinates, so it is mapped from the viewport to global
    // coordinates before the menu pops up.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &pos) { PopupMenu1->popup(view->viewport()->mapToGlobal(pos)); });
}

void TFEndOfDayReportsList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // FormShow runs only on the first show, so later shows keep the user's dates and the list
    // already fetched.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFEndOfDayReportsList::FormShow()
{
    const QDateTime now = Clock::now();
    // These 31 days stay in place only when the period index below is negative, because the period
    // handler then returns before setting dates or fetching.
    cxDateEdit1->setDate(now.addDays(-31).date());
    cxDateEdit2->setDate(now.date());
    // The current VAT period is chosen, which sets the dates and fetches.
    cxComboBox1->setCurrentIndex(VatPeriods::indexOf(now.date()));
    cxComboBox1PropertiesChange();
}

void TFEndOfDayReportsList::cxComboBox1PropertiesChange()
{
    // A negative index means no period is chosen: the dates are left as they are and nothing is
    // fetched.
    const int index = cxComboBox1->currentIndex();
    if (index < 0)
        return;
    // The period is always taken in the current calendar year, whatever year the date edits show.
    const int year = Clock::today().year();
    cxDateEdit1->setDate(VatPeriods::from(index, year).date());
    cxDateEdit2->setDate(VatPeriods::to(index, year).date());
    GetList();
}

void TFEndOfDayReportsList::GetList()
{
    SqlQuery q(companyDb(), QLatin1String(kListSql));
    // For example, Frá 1.3 and Til 30.4 bind 1.3 00:00 and 1.5 00:00, so Z reports taken late on
    // 30.4 are still listed.
    q.bind(QStringLiteral("datefrom"), Format::dayStart(cxDateEdit1->date()));
    q.bind(QStringLiteral("dateto"), Format::dayAfter(cxDateEdit2->date()));
    cxGrid1->loadFrom(q);
    cxGrid1->bestFit();
    // Refreshes the button texts after the reload so they match the selection.
    cxGrid1DBTableView1SelectionChanged();
}

void TFEndOfDayReportsList::cxGrid1DBTableView1SelectionChanged()
{
    // Only exactly one selected row gives the single texts; no selection shows the period texts,
    // but loadSelection then returns false and no output is made.
    const bool single = cxGrid1->selectedRows().size() == 1;
    cxButton3->setText(single ? QStringLiteral("Vista sem PDF") : QStringLiteral("Vista Tímabil sem PDF"));
    cxButton2->setText(single ? QStringLiteral("Print Preview") : QStringLiteral("Prenta tímabil"));
}

bool TFEndOfDayReportsList::loadSelection(TEndOfDayV1 &sheet) const
{
    const QList<int> rows = cxGrid1->selectedRows();
    if (rows.isEmpty())
        return false;
    if (rows.size() == 1) {
        sheet.loadEndOfDayFromID(cxGrid1->value(rows.first(), QStringLiteral("id")).toString());
        return true;
    }
    // Every Z report of every till from the earliest to the latest day,
    // whichever rows were clicked first.
    QDateTime earliest, latest;
    // Rows with an invalid date are skipped. Selecting 5.3 22:10 and 2.3 21:55 gives 2.3 21:55 to
    // 5.3 22:10, which the loader widens to the whole days 2.3 to 5.3.
    for (int row : rows) {
        const QDateTime d = cxGrid1->value(row, QStringLiteral("date")).toDateTime();
        if (!d.isValid())
            continue;
        if (!earliest.isValid() || d < earliest)
            earliest = d;
        if (!latest.isValid() || d > latest)
            latest = d;
    }
    // When every selected date is invalid, nothing is loaded.
    if (!earliest.isValid())
        return false;
    sheet.loadEndOfDayFromDates(earliest, latest);
    return true;
}

void TFEndOfDayReportsList::cxButton1Click()
{
    GetList();
}

void TFEndOfDayReportsList::cxButton2Click()
{
    TEndOfDayV1 sheet(companyDb());
    if (!loadSelection(sheet))
        return;
    TEndOfDayReports(companyDb()).ExportInvoiceToPrinter(sheet, true);
}

void TFEndOfDayReportsList::cxButton3Click()
{
    const QList<int> rows = cxGrid1->selectedRows();
    if (rows.isEmpty())
        return;
    // A single row proposes "Z" followed by its id; several rows propose "ZTimabil".
    const QString proposed = rows.size() == 1
        ? QStringLiteral("Z") + cxGrid1->value(rows.first(), QStringLiteral("id")).toString()
        : QStringLiteral("ZTimabil");
    const QString fileName = Dialogs::saveFileName(QStringLiteral("Vista sem PDF"), QStringLiteral("PDF (*.pdf)"),
                                                   QStringLiteral("pdf"), proposed);
    // An empty name means the dialog was cancelled; nothing is read from the database.
    if (fileName.isEmpty())
        return;
    TEndOfDayV1 sheet(companyDb());
    if (!loadSelection(sheet))
        return;
    TEndOfDayReports(companyDb()).ExportInvoiceToPDF(sheet, fileName);
    // The confirmation appears only when the export returns; on a write failure the export throws
    // and this line is not reached.
    Dialogs::information(QStringLiteral("PDF skrá vistuð"));
}

void TFEndOfDayReportsList::cxButton4Click()
{
    TEndOfDayV1 sheet(companyDb());
    if (!loadSelection(sheet))
        return;
    // The viewer is modal and lives on the stack, so it is destroyed when exec returns.
    TFHTMLViewer viewer(this);
    viewer.HTML = TEndOfDayReports(companyDb()).ExportToHTML(sheet);
    viewer.exec();
}

void TFEndOfDayReportsList::cxButton5Click()
{
    TFEndOfDayReportsSumary dialog(this);
    dialog.exec();
}

void TFEndOfDayReportsList::cxButton6Click()
{
    close();
}

void TFEndOfDayReportsList::Skoasoludagbok1Click()
{
    // Uses the focused row, not the selection, so it works on the row under the cursor; it returns
    // when no row is focused or there is no main window to dock into.
    const int row = cxGrid1->focusedRow();
    if (row < 0 || !Form2)
        return;
    const QString id = cxGrid1->value(row, QStringLiteral("id")).toString();
    const QDateTime date = cxGrid1->value(row, QStringLiteral("date")).toDateTime();

    // Filled before it is docked, so showing it does not fetch today's sales.
    // The journal is filtered on the Z number as if on the client, but the
    // server is given the number and reads only that report's sales.
    auto journal = std::make_unique<TF_SalesJournal>();
    // In a non-leap year, a Z report dated 1.6 gives a window from 21.2 to 9.9.
    journal->GetDataOfZ(date.addDays(-kJournalDays), date.addDays(kJournalDays), id);
    // Ownership passes to the main window here; until this line the unique_ptr frees the journal
    // if GetDataOfZ throws.
    Form2->OpenForm(journal.release());
    Form2->cxPageControl1->setCurrentIndex(Form2->cxPageControl1->count() - 1);
}
