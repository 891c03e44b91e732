/*
 * Shows the day-work window of each weekday in an editable grid and writes the edited start and
 * end times back. Each showing reads the table again into m_rows and hands it to the grid. A cell
 * edit is parsed by parseTime and stored in m_rows, and the grid is given the set again with the
 * edited row focused. "Breyta" updates every row by its weekday number and accepts the dialog.
 * F_WorkingHoursSettings keeps one instance for the run and deletes it at application exit.
 */
#include "sales/U_WorkingHoursSettings.h"

#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "shell/Unit2.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>

namespace {

// Ordered by weekday number, so the grid rows follow the week and the row indices of m_rows match
// the grid's.
const char *const kReadSql =
    "select DayOfTheWeekInNumber, DayOfTheWeekInText, StartTime, EndTime from timaskraningworkinghours"
    " order by DayOfTheWeekInNumber";
// Only the two times are written; the weekday number picks the row, and the day text is never
// written back.
const char *const kWriteSql =
    "update timaskraningworkinghours set StartTime = :StartTime, EndTime = :EndTime"
    " where DayOfTheWeekInNumber = :DayOfTheWeekInNumber";

} // namespace

TF_WorkingHoursSettings::TF_WorkingHoursSettings(QWidget *parent)
    : KeptDialog(parent)
{
    FormLoader::load(this, QStringLiteral("U_WorkingHoursSettings"));
    GridTimeSheetConfigure = FormLoader::child<DataGrid>(this, "GridTimeSheetConfigure");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");

    DataGrid &g = *GridTimeSheetConfigure;
    g.setFilterRowVisible(false);
    g.addColumn(QStringLiteral("DayOfTheWeekInText"), QStringLiteral("Dagur"));
    g.addColumn(QStringLiteral("StartTime"), QStringLiteral("Byrjar"));
    g.addColumn(QStringLiteral("EndTime"), QStringLiteral("Endar"));
    g.setColumnEditor(QStringLiteral("StartTime"), CellEditor::Text);
    g.setColumnEditor(QStringLiteral("EndTime"), CellEditor::Text);
    g.setColumnAutoWidth(true);
    // Edits arrive as text through cellEdited and are checked in onCellEdited before m_rows
    // changes.
    connect(&g, &DataGrid::cellEdited, this, &TF_WorkingHoursSettings::onCellEdited);
}

QTime TF_WorkingHoursSettings::parseTime(const QString &text)
{
    // One or two hour digits, optional minutes after ':' or '.', optional seconds after ':'.
    // "8.30" gives 08:30:00 and "8" gives 08:00:00, because an absent group is empty and toInt
    // gives 0. The ranges are not checked here: "25:00" matches, but QTime(25, 0, 0) is invalid,
    // and that is what the caller sees.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})(?:[:.](\\d{2}))?(?::(\\d{2}))?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return QTime();
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

void TF_WorkingHoursSettings::FormCreate()
{
    // Runs on every showing, so edits that were not saved with "Breyta" are dropped when the
    // dialog is shown again.
    SqlQuery q(*Form2->LocalDBConnection, QLatin1String(kReadSql));
    q.exec();
    DataSet rows;
    rows.addField(QStringLiteral("DayOfTheWeekInNumber"), QMetaType::Int);
    rows.addField(QStringLiteral("DayOfTheWeekInText"), QMetaType::QString);
    rows.addField(QStringLiteral("StartTime"), QMetaType::QTime);
    rows.addField(QStringLiteral("EndTime"), QMetaType::QTime);
    while (q.next())
        rows.appendRow({q.asInteger(0), q.asString(1), q.value(2).toTime(), q.value(3).toTime()});
    m_rows = rows;
    GridTimeSheetConfigure->setDataSet(m_rows);
}

void TF_WorkingHoursSettings::onCellEdited(int row, const QString &column, const QVariant &value)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    const QTime t = parseTime(value.toString());
    // Unparsed or out-of-range text leaves m_rows unchanged; only the warning follows.
    if (!t.isValid()) {
        Dialogs::warning(QStringLiteral("\"%1\" er ekki tími dags; sláðu inn til dæmis 08:00.").arg(value.toString()));
        return;
    }
    m_rows.setValue(row, column, t);
    // The set goes to the grid again so that the parsed value is shown, for example "8.30" as
    // 08:30, and focus returns to the edited row.
    GridTimeSheetConfigure->setDataSet(m_rows);
    GridTimeSheetConfigure->setFocusedRow(row);
}

void TF_WorkingHoursSettings::cxButton1Click()
{
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        SqlQuery q(*Form2->LocalDBConnection, QLatin1String(kWriteSql));
        // Times are written as HH:mm:ss text, for example 08:30:00.
        q.bind(QStringLiteral("StartTime"), m_rows.value(r, QStringLiteral("StartTime")).toTime().toString(QStringLiteral("HH:mm:ss")));
        q.bind(QStringLiteral("EndTime"), m_rows.value(r, QStringLiteral("EndTime")).toTime().toString(QStringLiteral("HH:mm:ss")));
        q.bind(QStringLiteral("DayOfTheWeekInNumber"), m_rows.value(r, QStringLiteral("DayOfTheWeekInNumber")));
        q.exec();
    }
    accept();
}

void TF_WorkingHoursSettings::cxButton2Click()
{
    reject();
}

void TF_WorkingHoursSettings::showEvent(QShowEvent *event)
{
    // The base class runs first, then the reread, so each modal showing starts from the stored
    // table.
    KeptDialog::showEvent(event);
    FormCreate();
}

namespace {

// QPointer becomes null if the dialog is deleted elsewhere, and the next call then makes a new
// one.
QPointer<TF_WorkingHoursSettings> settings;

void freeSettings()
{
    // Runs at application exit and deletes whatever instance is left; deleting null does nothing.
    delete settings.data();
}

} // namespace

TF_WorkingHoursSettings *F_WorkingHoursSettings()
{
    if (!settings) {
        settings = new TF_WorkingHoursSettings;
        // Registered once per run, however often the instance is made again, so the exit routine
        // is not added twice.
        static bool registered = false;
        if (!registered) {
            qAddPostRoutine(freeSettings);
            registered = true;
        }
    }
    return settings;
}
