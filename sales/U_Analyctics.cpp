#include "sales/U_Analyctics.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/RowStore.h"
#include "platform/TabHost.h"
#include "sales/U_SalesJournal.h"
#include "shell/Unit2.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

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
    out.addColumn(all.column(0).name, all.column(0).type);
    out.addColumn(all.column(column).name, all.column(column).type);
    out.reserveRows(all.rowCount());
    QVector<QVariant> row(2);
    for (int r = 0; r < all.rowCount(); ++r) {
        row[0] = all.value(r, 0);
        row[1] = all.value(r, column);
        out.appendRow(row);
    }
    return out;
}

} // namespace

namespace SalesAnalytics {

QStringList groupingItems()
{
    return {QStringLiteral("Klukkutíma"), QStringLiteral("Dag"), QStringLiteral("Viku"), QStringLiteral("Mánuð"),
            QStringLiteral("Ár")};
}

QString sql(int grouping)
{
    if (grouping < Hour || grouping > Year)
        throw std::invalid_argument("unknown grouping");
    return QString::fromLatin1(kSql).replace(QStringLiteral("hour("), QLatin1String(kFunctions[grouping]));
}

void fetch(DbConnection &connection, int grouping, const QDateTime &from, const QDateTime &to, RowStore &amounts,
           RowStore &counts)
{
    SqlQuery q(connection, sql(grouping));
    q.bind(QStringLiteral("datefrom"), from).bind(QStringLiteral("dateto"), to);
    RowStore all;
    q.fetchAll(all);
    amounts = split(all, 1);
    counts = split(all, 2);
}

} // namespace SalesAnalytics

TF_Analyctics::TF_Analyctics(QWidget *parent)
    : QWidget(parent)
    , m_amounts(new RowStore)
    , m_counts(new RowStore)
{
    FormLoader::load(this, QStringLiteral("U_Analyctics"));
    cxDateEdit1 = FormLoader::child<QDateEdit>(this, "cxDateEdit1");
    cxDateEdit2 = FormLoader::child<QDateEdit>(this, "cxDateEdit2");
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
    cxComboBox1->setCurrentIndex(SalesAnalytics::Hour);

    const QString amount = SalesAnalytics::amountField();
    const QString count = SalesAnalytics::countField();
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
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *journal = new QAction(QStringLiteral("Skoða sölur..."), view);
    view->addAction(journal);
    connect(journal, &QAction::triggered, this, &TF_Analyctics::cxButton2Click);

    auto makeChart = [](QTabWidget *tabs) {
        auto *chartView = new QChartView(new QChart);
        chartView->setRenderHint(QPainter::Antialiasing);
        chartView->chart()->legend()->setAlignment(Qt::AlignBottom);
        auto *page = tabs->widget(0);
        if (!page->layout())
            new QVBoxLayout(page);
        page->layout()->addWidget(chartView);
        return chartView;
    };
    amountChart = makeChart(cxGrid1);
    countChart = makeChart(cxGrid2);
    chartType->addItems({QStringLiteral("Súlurit"), QStringLiteral("Línurit")});

    const QDate today = Clock::today();
    cxDateEdit1->setDate(today);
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
    if (!m_shown) {
        m_shown = true;
        cxButton1Click();
    }
}

void TF_Analyctics::cxButton1Click()
{
    RowStore amounts, counts;
    SalesAnalytics::fetch(*Form2->LocalDBConnection, cxComboBox1->currentIndex(),
                          Format::dayStart(cxDateEdit1->date()), Format::dayStart(cxDateEdit2->date()), amounts, counts);
    *m_amounts = std::move(amounts);
    *m_counts = std::move(counts);
    cxGrid1Table->setRows(*m_amounts);
    cxGrid3->setRows(*m_amounts);
    cxGrid2Table->setRows(*m_counts);
    cxGrid4->setRows(*m_counts);
    for (DataGrid *g : {cxGrid1Table, cxGrid3, cxGrid2Table, cxGrid4}) {
        g->setSort(QStringLiteral("hours"), Qt::AscendingOrder);
        g->bestFit();
    }
    chartTypeChanged();
}

QString TF_Analyctics::categoryText(const RowStore &rows, int row) const
{
    const int c = rows.columnIndex(QStringLiteral("hours"));
    if (rows.column(c).type == RowStore::Type::Date || rows.column(c).type == RowStore::Type::DateTime)
        return Format::date(rows.date(row, c));
    return rows.text(row, c);
}

void TF_Analyctics::fillChart(QChartView *view, const RowStore &rows, const QString &field, const QString &seriesName)
{
    QChart *chart = view->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);

    const int valueColumn = rows.columnIndex(field);
    QStringList categories;
    QList<double> values;
    for (int r = 0; r < rows.rowCount(); ++r) {
        categories << categoryText(rows, r);
        values << (valueColumn < 0 ? 0.0 : rows.number(r, valueColumn));
    }

    auto *xAxis = new QBarCategoryAxis;
    xAxis->append(categories);
    xAxis->setTitleText(QStringLiteral("Tími"));
    auto *yAxis = new QValueAxis;
    yAxis->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);

    QAbstractSeries *series = nullptr;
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
    yAxis->setRange(bottom * 1.1, top > 0 ? top * 1.1 : 1);
}

void TF_Analyctics::chartTypeChanged()
{
    fillChart(amountChart, *m_amounts, SalesAnalytics::amountField(), QStringLiteral("Heildarsala"));
    fillChart(countChart, *m_counts, SalesAnalytics::countField(), QStringLiteral("Fjöldi"));
}

void TF_Analyctics::cxButton2Click()
{
    auto *journal = new TF_SalesJournal;
    try {
        journal->GetData(Format::dayStart(cxDateEdit1->date()), Format::dayStart(cxDateEdit2->date()));
    } catch (...) {
        delete journal;
        throw;
    }
    Form2->cxPageControl1->dock(journal);
    Form2->cxPageControl1->setCurrentIndex(Form2->cxPageControl1->count() - 1);
}

void TF_Analyctics::cxButton4Click()
{
    close();
}
