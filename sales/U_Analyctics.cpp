/*
 * Loads sales amounts and sale counts per hour, day, week, month or year over a date range and
 * shows each as a table, a second table and a chart. SalesAnalytics::fetch runs one query in which
 * the server does the grouping, then split copies the group column, once with the amount column
 * and once with the count column, into two stores of their own. TF_Analyctics keeps those two
 * stores, gives them to its four grids and draws both charts from them, so changing the diagram
 * type redraws without asking the server again. ChartCategoryLabels thins and re-places each
 * chart's x labels whenever its view is resized, and the first show loads data once.
 */
#include "sales/U_Analyctics.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Db.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/RowStore.h"
#include "platform/TabHost.h"
#include "sales/U_SalesJournal.h"
#include "shell/Unit2.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QEvent>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

namespace {

// Display format shared by the amount columns and their footer sums.
const char *const kMoney = ",0. kr;-,0. kr";

// The server's own functions on kvittanir.date, per grouping.
const char *const kFunctions[] = {"hour(", "date(", "week(", "month(", "year("};

// The range is [from, to): a sale stamped at the "Til" day's midnight belongs
// to the next range, not to this one as well. Amounts and counts come from
// one pass over the rows; sorted so that the charts run in order.
const char *const kSql =
    "select hour(kvittanir.date) as hours,sum(kvittanir.sum),count(kvittanir.sum) from kvittanir"
    " where kvittanir.date >= :datefrom and kvittanir.date < :dateto group by hour(kvittanir.date) order by 1";

// One column of the result, with the groups, as a store of its own.
RowStore split(const RowStore &all, int column)
{
    RowStore out;
    // The group column keeps its own name and type, so both stores carry it as "hours" and the
    // grids and charts find the group by that name in either.
    out.addColumn(all.column(0).name, all.column(0).type);
    out.addColumn(all.column(column).name, all.column(column).type);
    out.reserveRows(all.rowCount());
    QVector<QVariant> row(2);
    for (int r = 0; r < all.rowCount(); ++r) {
        row[0] = all.value(r, 0);
        // Column 1 is the sum and column 2 the count, as in kSql's select list.
        row[1] = all.value(r, column);
        out.appendRow(row);
    }
    return out;
}

} // namespace

namespace SalesAnalytics {

// The order must match Grouping, because the combo's current index is passed straight to sql as
// the grouping.
QStringList groupingItems()
{
    return {QStringLiteral("Klukkutíma"), QStringLiteral("Dag"), QStringLiteral("Viku"), QStringLiteral("Mánuð"),
            QStringLiteral("Ár")};
}

QString sql(int grouping)
{
    // Rejects any index outside Hour..Year before it can index kFunctions, for example the -1 of a
    // combo with no current item.
    if (grouping < Hour || grouping > Year)
        throw std::invalid_argument("unknown grouping");
    // QString::replace swaps every occurrence, so the select list and the group by both change:
    // grouping Month (3) gives month(kvittanir.date) in each, and the column is still named hours.
    return QString::fromLatin1(kSql).replace(QStringLiteral("hour("), QLatin1String(kFunctions[grouping]));
}

void fetch(DbConnection &connection, int grouping, const QDateTime &from, const QDateTime &to, RowStore &amounts,
           RowStore &counts)
{
    // sql throws before any query is run for an unknown grouping, and then amounts and counts are
    // left as they were.
    SqlQuery q(connection, sql(grouping));
    q.bind(QStringLiteral("datefrom"), from).bind(QStringLiteral("dateto"), to);
    RowStore all;
    q.fetchAll(all);
    // Both results share column 0 of the query, so their rows line up group by group.
    amounts = split(all, 1);
    counts = split(all, 2);
}

} // namespace SalesAnalytics

// The chart's x labels: as many of the groups' texts as can be read side by
// side, evenly spaced (every second, third ... group when they are many),
// placed again whenever the chart's width changes.
class ChartCategoryLabels : public QObject {
public:
    // Parented to the view, so it lives as long as the view; the event filter lets it see the
    // view's resizes.
    explicit ChartCategoryLabels(QChartView *view)
        : QObject(view)
        , m_view(view)
    {
        view->installEventFilter(this);
    }

    // Called after each redraw with the fresh axis and one text per group, in group order.
    void setAxis(QCategoryAxis *axis, const QStringList &texts)
    {
        m_axis = axis;
        m_texts = texts;
        place();
    }

    void place()
    {
        if (!m_axis)
            return;
        // Earlier labels are removed first, so a resize or a new set of groups never leaves old
        // labels beside the new ones.
        for (const QString &label : m_axis->categoriesLabels())
            m_axis->remove(label);
        const int n = int(m_texts.size());
        // Groups sit at 0 to n-1, with half a step of room on each side: 24 hours span -0.5 to
        // 23.5. With no groups the range is -0.5 to 0.5.
        m_axis->setRange(-0.5, qMax(0, n - 1) + 0.5);
        if (n == 0)
            return;
        const QFontMetrics fm(m_axis->labelsFont());
        int widest = 0;
        for (const QString &t : m_texts)
            widest = qMax(widest, fm.horizontalAdvance(t));
        double width = m_view->chart()->plotArea().width();
        if (width <= 0)
            width = m_view->width() * 0.8; // not laid out yet: placed again when it is
        const double perGroup = width / n;
        // Worked: a widest label of 40 px plus two average characters of 7 px needs 54 px. A 600
        // px plot with 24 groups gives 25 px each, so step is ceil(54/25) = 3 and labels go on
        // groups 0, 3, 6 ... 21. The qMax calls keep step at least 1 and never divide by less than
        // one pixel.
        const int step = qMax(1, int(std::ceil((widest + 2 * fm.averageCharWidth()) / qMax(1.0, perGroup))));
        for (int i = 0; i < n; i += step)
            m_axis->append(m_texts[i], i);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::Resize)
            place();
        // The base call returns false, so the resize still reaches the view and it lays itself out
        // as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    QChartView *m_view;
    // QPointer reads as null once the axis object is destroyed, so place then returns instead of
    // touching it.
    QPointer<QCategoryAxis> m_axis;
    QStringList m_texts;
};

// The two stores are created here and kept for the widget's life; each load moves new rows into
// them.
TF_Analyctics::TF_Analyctics(QWidget *parent)
    : QWidget(parent)
    , m_amounts(new RowStore)
    , m_counts(new RowStore)
{
    FormLoader::load(this, QStringLiteral("U_Analyctics"));
    cxDateEdit1 = FormLoader::child<DateEdit>(this, "cxDateEdit1");
    cxDateEdit2 = FormLoader::child<DateEdit>(this, "cxDateEdit2");
    cxComboBox1 = FormLoader::child<QComboBox>(this, "cxComboBox1");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton4 = FormLoader::child<QPushButton>(this, "cxButton4");
    cxGrid1 = FormLoader::child<QTabWidget>(this, "cxGrid1");
    cxGrid2 = FormLoader::child<QTabWidget>(this, "cxGrid2");
    cxGrid1Table = FormLoader::child<DataGrid>(this, "cxGrid1Table");
    cxGrid2Table = FormLoader::child<DataGrid>(this, "cxGrid2Table");
    cxGrid3 = FormLoader::child<DataGrid>(this, "cxGrid3");
    cxGrid4 = FormLoader::child<DataGrid>(this, "cxGrid4");
    chartType = FormLoader::child<QComboBox>(this, "chartType");

    cxComboBox1->addItems(SalesAnalytics::groupingItems());
    // Hour is the starting grouping; the combo's index is used as the Grouping value.
    cxComboBox1->setCurrentIndex(SalesAnalytics::Hour);

    const QString amount = SalesAnalytics::amountField();
    const QString count = SalesAnalytics::countField();
    // Every grid binds its first column to the query's hours column and its second to the amount
    // or count field, with the filter row hidden.
    auto setUp = [](DataGrid *g, const QString &timeCaption, const QString &field, const QString &caption,
                    const QString &format) {
        g->addColumn(QStringLiteral("hours"), timeCaption);
        g->addColumn(field, caption);
        g->setColumnDisplayFormat(field, format);
        g->setFilterRowVisible(false);
    };
    setUp(cxGrid1Table, QStringLiteral("Klukka"), amount, QStringLiteral("Heildarsala"), QLatin1String(kMoney));
    setUp(cxGrid3, QStringLiteral("Tími"), amount, QStringLiteral("Samtals"), QLatin1String(kMoney));
    cxGrid3->setMultiSelect(true);
    cxGrid3->addFooterSummary(amount, SummaryKind::Sum, QStringLiteral("Samtals "), QLatin1String(kMoney));
    cxGrid3->addFooterSummary(amount, SummaryKind::Average, QStringLiteral("Meðaltal "), QLatin1String(kMoney));
    setUp(cxGrid2Table, QStringLiteral("Tími"), count, QStringLiteral("Fjöldi"), QStringLiteral("0"));
    setUp(cxGrid4, QStringLiteral("Tími"), count, QStringLiteral("Fjöldi"), QStringLiteral("0"));
    cxGrid4->addFooterSummary(count, SummaryKind::Sum, QStringLiteral("Samtals "), QStringLiteral("0"));
    cxGrid4->addFooterSummary(count, SummaryKind::Average, QStringLiteral("Meðaltal "), QStringLiteral("0"));

    // "Skoða sölur..." on the amounts table.
    QTableView *view = cxGrid1Table->view();
    // ActionsContextMenu turns the view's actions into its right-click menu, so "Skoða sölur..."
    // opens the same sales journal as cxButton2Click.
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *journal = new QAction(QStringLiteral("Skoða sölur..."), view);
    view->addAction(journal);
    connect(journal, &QAction::triggered, this, &TF_Analyctics::cxButton2Click);

    auto makeChart = [](QTabWidget *tabs) {
        auto *chartView = new QChartView(new QChart);
        chartView->setRenderHint(QPainter::Antialiasing);
        QChart *chart = chartView->chart();
        // The room goes to the plot and its labels, not to frames.
        chart->setMargins(QMargins(4, 4, 8, 2));
        chart->setBackgroundRoundness(0);
        chart->legend()->setAlignment(Qt::AlignTop);
        // Amounts with the thousands points of the tables.
        chart->setLocale(QLocale(QLocale::Icelandic, QLocale::Iceland));
        chart->setLocalizeNumbers(true);
        // The chart goes on the first page of each tab widget; a layout is made when that page has
        // none, and its margins are cleared so the chart fills the page.
        auto *page = tabs->widget(0);
        if (!page->layout())
            new QVBoxLayout(page);
        page->layout()->setContentsMargins(0, 0, 0, 0);
        page->layout()->addWidget(chartView);
        return chartView;
    };
    amountChart = makeChart(cxGrid1);
    countChart = makeChart(cxGrid2);
    m_amountLabels = new ChartCategoryLabels(amountChart);
    m_countLabels = new ChartCategoryLabels(countChart);
    chartType->addItems({QStringLiteral("Súlurit"), QStringLiteral("Línurit")});

    const QDate today = Clock::today();
    cxDateEdit1->setDate(today);
    // Today to tomorrow: because the upper bound is excluded, this default range is exactly today.
    cxDateEdit2->setDate(today.addDays(1));
}

TF_Analyctics::~TF_Analyctics()
{
    delete m_amounts;
    delete m_counts;
}

void TF_Analyctics::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show loads, so hiding and showing the form again keeps the last result until
    // cxButton1Click runs.
    if (!m_shown) {
        m_shown = true;
        cxButton1Click();
    }
}

void TF_Analyctics::cxButton1Click()
{
    // Fetched into locals first: if fetch throws, m_amounts and m_counts keep the previous result.
    RowStore amounts, counts;
    // Both dates go in at midnight and the query excludes the upper bound, so the "Til" day itself
    // is not counted: from the 1st to the 3rd covers the 1st and 2nd.
    SalesAnalytics::fetch(*Form2->LocalDBConnection, cxComboBox1->currentIndex(),
                          Format::dayStart(cxDateEdit1->date()), Format::dayStart(cxDateEdit2->date()), amounts, counts);
    *m_amounts = std::move(amounts);
    *m_counts = std::move(counts);
    cxGrid1Table->setRows(*m_amounts);
    cxGrid3->setRows(*m_amounts);
    cxGrid2Table->setRows(*m_counts);
    cxGrid4->setRows(*m_counts);
    // Sorted on the group column so the tables read in time order, like the charts.
    for (DataGrid *g : {cxGrid1Table, cxGrid3, cxGrid2Table, cxGrid4}) {
        g->setSort(QStringLiteral("hours"), Qt::AscendingOrder);
        g->bestFit();
    }
    // Redraws both charts from the new stores.
    chartTypeChanged();
}

QString TF_Analyctics::categoryText(const RowStore &rows, int row) const
{
    // Date or date-time group values get Format::date; any other type, such as hour or week
    // numbers, is shown as the store's text.
    const int c = rows.columnIndex(QStringLiteral("hours"));
    if (rows.column(c).type == RowStore::Type::Date || rows.column(c).type == RowStore::Type::DateTime)
        return Format::date(rows.date(row, c));
    return rows.text(row, c);
}

QStringList TF_Analyctics::chartLabels(const RowStore &rows) const
{
    QStringList labels;
    const int c = rows.columnIndex(QStringLiteral("hours"));
    // A store without an hours column (c < 0) counts as not holding dates.
    const bool dates = c >= 0 && (rows.column(c).type == RowStore::Type::Date || rows.column(c).type == RowStore::Type::DateTime);
    // Days of one year by day and month, as the eye reads a calendar; the
    // table beside the chart gives the whole date.
    bool oneYear = dates && rows.rowCount() > 0;
    // Compares each row's year with the first row's; the first mismatch ends the loop with oneYear
    // false.
    for (int r = 0; oneYear && r < rows.rowCount(); ++r)
        oneYear = rows.date(r, c).year() == rows.date(0, c).year();
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (dates) {
            const QDate d = rows.date(r, c);
            // Example: 3 May in a one-year range reads "3.5."; a range that spans two years uses
            // the full Format::date text.
            labels << (oneYear ? QStringLiteral("%1.%2.").arg(d.day()).arg(d.month()) : Format::date(d));
        } else {
            labels << categoryText(rows, r);
        }
    }
    return labels;
}

void TF_Analyctics::fillChart(QChartView *view, ChartCategoryLabels *labels, const RowStore &rows, const QString &field,
                              const QString &seriesName)
{
    QChart *chart = view->chart();
    // Old series and axes go first, so repeated redraws never stack them.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);

    const int valueColumn = rows.columnIndex(field);
    QList<double> values;
    for (int r = 0; r < rows.rowCount(); ++r)
        values << (valueColumn < 0 ? 0.0 : rows.number(r, valueColumn));

    // The groups sit at 0, 1, 2 ...; their labels are placed by ChartCategoryLabels.
    auto *xAxis = new QCategoryAxis;
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    xAxis->setGridLineVisible(false);
    xAxis->setTitleText(QStringLiteral("Tími"));
    auto *yAxis = new QValueAxis;
    yAxis->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);

    QAbstractSeries *series = nullptr;
    // Index 1 of chartType is "Línurit"; any other index, including none, draws bars.
    if (chartType->currentIndex() == 1) {
        auto *line = new QLineSeries;
        for (int i = 0; i < values.size(); ++i)
            line->append(i, values[i]);
        line->setName(seriesName);
        series = line;
    } else {
        auto *set = new QBarSet(seriesName);
        set->append(values);
        auto *bars = new QBarSeries;
        bars->append(set);
        series = bars;
    }
    chart->addSeries(series);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
    // From zero (or the lowest refund) to a little above the highest value.
    double top = 0, bottom = 0;
    for (double v : values) {
        top = qMax(top, v);
        bottom = qMin(bottom, v);
    }
    // Worked: values 1200 and -300 give -330 to 1320 before nice numbers round the ends. When no
    // value is above zero the top is 1, so the axis never gets an empty range.
    yAxis->setRange(bottom * 1.1, top > 0 ? top * 1.1 : 1);
    yAxis->applyNiceNumbers();
    // The new axis replaces the old one in ChartCategoryLabels; place runs at once and again on
    // each resize.
    labels->setAxis(xAxis, chartLabels(rows));
}

void TF_Analyctics::chartTypeChanged()
{
    // Draws from the stored rows only; no query is run.
    fillChart(amountChart, m_amountLabels, *m_amounts, SalesAnalytics::amountField(), QStringLiteral("Heildarsala"));
    fillChart(countChart, m_countLabels, *m_counts, SalesAnalytics::countField(), QStringLiteral("Fjöldi"));
}

void TF_Analyctics::cxButton2Click()
{
    // Made without a parent; if GetData throws it is deleted before the exception goes on, so no
    // half-loaded journal is left behind.
    auto *journal = new TF_SalesJournal;
    try {
        // The same range as the figures: both days at midnight, "Til" excluded.
        journal->GetData(Format::dayStart(cxDateEdit1->date()), Format::dayStart(cxDateEdit2->date()));
    } catch (...) {
        delete journal;
        throw;
    }
    // Docked as the page control's last tab and then made the current one.
    Form2->cxPageControl1->dock(journal);
    Form2->cxPageControl1->setCurrentIndex(Form2->cxPageControl1->count() - 1);
}

void TF_Analyctics::cxButton4Click()
{
    close();
}
