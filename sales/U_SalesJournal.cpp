/*
 * Shows the sales of a date-time range from a stored procedure in a grid, and filters them on this
 * side by one field='value' condition. fetch calls TodaySales, or TodaySalesOfZ when given a
 * numeric Z number. It checks that the result holds every required column, and only then keeps it
 * as m_rows together with its range and Z number. applyFilter builds what the grid shows from
 * m_rows, m_filterField, m_filterValue and m_filtered. While the stored rows are narrowed to one Z
 * report, setFilter and setFiltered first call fetchWholeRange, so any other filter works on rows
 * that can hold its matches.
 */
#include "sales/U_SalesJournal.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Db.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/RowStore.h"
#include "shell/Unit2.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <stdexcept>

namespace {

// The rows come from the company database's procedure, called with the two
// bounds of the range (see db/company.sql); the Z-report list's look into the
// journal gives the Z number to the server as a third argument.
const char *const kProcedure = "TodaySales";
// kZField names the column whose filter, when its value equals the narrowed Z number, lets the
// narrowed rows stand.
const char *const kProcedureOfZ = "TodaySalesOfZ";
const char *const kZField = "isLokid";

// Money display format: positive section, then negative section. It is shared by the column, its
// footer and its group sums.
const char *const kMoney = ",0. kr;-,0. kr";

} // namespace

TF_SalesJournal::TF_SalesJournal(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("U_SalesJournal"));
    cxDateEdit1 = FormLoader::child<DateEdit>(this, "cxDateEdit1");
    cxDateEdit2 = FormLoader::child<DateEdit>(this, "cxDateEdit2");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");

    DataGrid &g = *cxGrid1;
    g.addColumn(QStringLiteral("date"), QStringLiteral("Dagseting"));
    g.setColumnDisplayFormat(QStringLiteral("date"), QStringLiteral("dd.mm.yyyy hh:nn:ss"));
    g.setColumnGroupInterval(QStringLiteral("date"), GroupInterval::Hour);
    g.addColumn(QStringLiteral("Sma_SEQ"), QStringLiteral("Kvittun nr"));
    g.addColumn(QStringLiteral("fullnafn"), QStringLiteral("Sölumaður"));
    g.addColumn(QStringLiteral("textiPayment"), QStringLiteral("Greiðslumáti"));
    g.addColumn(QStringLiteral("sum"), QStringLiteral("Samtals"));
    g.setColumnDisplayFormat(QStringLiteral("sum"), QLatin1String(kMoney));
    g.addColumn(QStringLiteral("isLokid"), QStringLiteral("Uppgjör nr"));
    g.addColumn(QStringLiteral("Kennitala"));
    g.addColumn(QStringLiteral("NrKassa"), QStringLiteral("Kassi"));
    // These columns are added but hidden; all of them are in requiredColumns, so every kept result
    // has them.
    for (const char *hidden : {"salesperson", "isReikningur", "Nafn", "salespersonname"}) {
        g.addColumn(QLatin1String(hidden));
        g.setColumnVisible(QLatin1String(hidden), false);
    }
    g.setSort(QStringLiteral("date"), Qt::DescendingOrder);
    g.addFooterSummary(QStringLiteral("sum"), SummaryKind::Sum, QString(), QLatin1String(kMoney));
    g.addGroupSummary(QStringLiteral("sum"), SummaryKind::Sum, QStringLiteral("Samtals"), QLatin1String(kMoney));
    g.setGroupingAllowed(true);

    // Today's sales: from today 00:00 up to tomorrow 00:00.
    const QDate today = Clock::today();
    cxDateEdit1->setDate(today);
    cxDateEdit2->setDate(today.addDays(1));
}

TF_SalesJournal::~TF_SalesJournal() = default;

const QStringList &TF_SalesJournal::requiredColumns()
{
    // Built once, on first call; fetch checks each fetched result against this list.
    static const QStringList columns{
        QStringLiteral("date"),        QStringLiteral("Sma_SEQ"),      QStringLiteral("fullnafn"),
        QStringLiteral("textiPayment"), QStringLiteral("sum"),         QStringLiteral("isLokid"),
        QStringLiteral("Kennitala"),   QStringLiteral("NrKassa"),      QStringLiteral("salesperson"),
        QStringLiteral("isReikningur"), QStringLiteral("Nafn"),        QStringLiteral("salespersonname")};
    return columns;
}

void TF_SalesJournal::GetData(const QDateTime &datefrom, const QDateTime &dateto)
{
    // Only the date parts go to the fields; the fetch itself uses the full date-times given.
    cxDateEdit1->setDate(datefrom.date());
    cxDateEdit2->setDate(dateto.date());
    // The filter state carries across GetData: if it is on, the new rows are filtered at once. A
    // throwing fetch skips the filter and the focus, and the grid stays empty.
    fetch(datefrom, dateto, QString());
    applyFilter();
    if (cxGrid1->rowCount() > 0)
        cxGrid1->setFocusedRow(cxGrid1->rowCount() - 1);
}

void TF_SalesJournal::GetDataOfZ(const QDateTime &datefrom, const QDateTime &dateto, const QString &zNumber)
{
    // Clearing the stored rows and Z number first means setFilter below neither refetches nor
    // filters old rows: with no rows, applyFilter only empties the grid.
    m_rows.reset();
    m_rowsOfZ.clear();
    QString quoted = zNumber;
    // Quotes are doubled so the value fits setFilter's pattern and comes back unchanged: a'b
    // becomes islokid='a''b' and is read back as a'b.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    setFilter(QStringLiteral("islokid='") + quoted + QLatin1Char('\''));
    m_filtered = true;
    cxDateEdit1->setDate(datefrom.date());
    cxDateEdit2->setDate(dateto.date());
    // Z numbers are whole numbers; anything else is filtered here as before.
    bool number = false;
    // Example: " 12 " trims to 12 and parses, so TodaySalesOfZ is asked for 12. "Z12" does not
    // parse, so the whole range is fetched and only the filter narrows it.
    zNumber.trimmed().toInt(&number);
    fetch(datefrom, dateto, number ? zNumber.trimmed() : QString());
    applyFilter();
    if (cxGrid1->rowCount() > 0)
        cxGrid1->setFocusedRow(cxGrid1->rowCount() - 1);
}

void TF_SalesJournal::fetch(const QDateTime &datefrom, const QDateTime &dateto, const QString &zNumber)
{
    // A failed fetch leaves the grid empty, not showing the last result.
    m_rows.reset();
    m_rowsOfZ.clear();
    cxGrid1->clearRows();

    // The server gets the full date-times. zNumber is added as a third argument only for the Z
    // procedure.
    QVector<std::pair<QString, QVariant>> arguments{{QStringLiteral("datefrom"), datefrom},
                                                   {QStringLiteral("dateto"), dateto}};
    if (!zNumber.isEmpty())
        arguments.append({QStringLiteral("zNumber"), zNumber.toInt()});
    const QLatin1String procedure(zNumber.isEmpty() ? kProcedure : kProcedureOfZ);
    SqlQuery q = SqlQuery::procedure(*Form2->LocalDBConnection, procedure, arguments);
    auto rows = std::make_shared<RowStore>();
    q.fetchAll(*rows);
    // Every required column must be present before anything is kept. A missing one throws with the
    // procedure and the column named, leaving m_rows null and isOpen false.
    for (const QString &column : requiredColumns())
        if (rows->columnIndex(column) < 0)
            throw std::runtime_error(
                QStringLiteral("Söludagbók: %1 skilar ekki dálkinum \"%2\".").arg(procedure, column).toStdString());
    // The range and Z number are stored only with rows that passed the check, so fetchWholeRange
    // always repeats a fetch that succeeded.
    m_rows = std::move(rows);
    m_from = datefrom;
    m_to = dateto;
    m_rowsOfZ = zNumber;
}

void TF_SalesJournal::fetchWholeRange()
{
    // Does nothing when the stored rows already cover the whole range.
    if (m_rowsOfZ.isEmpty())
        return;
    fetch(m_from, m_to, QString());
}

void TF_SalesJournal::setFilter(const QString &filter)
{
    // Accepts a word, '=', and a single-quoted value in which each quote is written twice; spaces
    // around each part are allowed. Example: "isLokid = 'it''s'" gives field isLokid and value
    // it's. Any other form throws before any state changes.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\w+)\\s*=\\s*'((?:[^']|'')*)'\\s*$"));
    const QRegularExpressionMatch m = form.match(filter);
    if (!m.hasMatch())
        throw std::invalid_argument("A journal filter is field='value'");
    m_filter = filter;
    m_filterField = m.captured(1);
    m_filterValue = m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'"));
    // Narrowed rows stay only for a filter on isLokid (in any letter case) whose trimmed value is
    // that same Z number; any other filter reads the whole range first.
    if (!m_rowsOfZ.isEmpty()
        && !(m_filterField.compare(QLatin1String(kZField), Qt::CaseInsensitive) == 0 && m_filterValue.trimmed() == m_rowsOfZ))
        fetchWholeRange(); // the rows of one Z report do not hold what the new filter asks for
    // A filter that is switched off is stored but not applied.
    if (m_filtered)
        applyFilter();
}

void TF_SalesJournal::setFiltered(bool filtered)
{
    m_filtered = filtered;
    // Switching off widens narrowed rows, so the grid then shows every sale of the range.
    if (!filtered)
        fetchWholeRange();
    applyFilter();
}

void TF_SalesJournal::applyFilter()
{
    if (!m_rows) {
        cxGrid1->clearRows();
        return;
    }
    const int column = m_filterField.isEmpty() ? -1 : m_rows->columnIndex(m_filterField);
    if (!m_filtered || m_filterField.isEmpty()) {
        // With the filter off or no field set, the grid gets the shared store itself, with no
        // copy.
        cxGrid1->setRows(m_rows);
        cxGrid1->bestFit();
        return;
    }
    // The field is looked up only when the filter is on, so a filter accepted earlier can throw
    // here after a fetch whose result lacks that column.
    if (column < 0)
        throw std::runtime_error(
            QStringLiteral("Söludagbók: dálkurinn \"%1\" er ekki til.").arg(m_filterField).toStdString());

    // Numbers compare as numbers ("42" = "42.0"), text as written.
    const RowStore::Type type = m_rows->column(column).type;
    // Integer and Float columns compare as doubles: "42.0" matches 42, a value that is not a
    // number matches no row, and null never matches. Other columns compare by exact,
    // case-sensitive text.
    const bool numeric = type == RowStore::Type::Integer || type == RowStore::Type::Float;
    bool valueIsNumber = false;
    const double number = m_filterValue.toDouble(&valueIsNumber);

    // Passing rows are copied into a new store with the same columns, so m_rows keeps every
    // fetched row for later filters.
    RowStore passing;
    for (int c = 0; c < m_rows->columnCount(); ++c)
        passing.addColumn(m_rows->column(c).name, m_rows->column(c).type, m_rows->column(c).displayLabel);
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        const bool match = numeric ? (valueIsNumber && !m_rows->isNull(r, column) && m_rows->number(r, column) == number)
                                   : m_rows->text(r, column) == m_filterValue;
        if (match)
            passing.appendRowOf(*m_rows, r);
    }
    cxGrid1->setRows(std::move(passing));
    cxGrid1->bestFit();
}

void TF_SalesJournal::cxButton1Click()
{
    // The button always shows the range unfiltered. Both bounds are the start of their day, so the
    // "Til" day is left out and equal dates give no rows.
    m_filtered = false;
    GetData(Format::dayStart(cxDateEdit1->date()), Format::dayStart(cxDateEdit2->date()));
}

void TF_SalesJournal::cxButton2Click()
{
    close();
}

void TF_SalesJournal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_SalesJournal::FormShow()
{
    // A caller that filled the screen through GetData keeps its rows.
    if (isOpen())
        return;
    GetData(Format::dayStart(cxDateEdit1->date()), Format::dayStart(cxDateEdit2->date()));
}
