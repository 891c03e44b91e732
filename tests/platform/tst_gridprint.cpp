// Printing what a grid shows: the shown columns in their order under their
// captions, fitted to the page; filtered-out rows and hidden columns left
// out; each group row with its caption and summaries; the footer summaries;
// the page header on every page with its three titles; page numbers; many
// rows over several pages; summaries whose own text (textOf) is empty.

#include "TestMain.h"

#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/GridPrint.h"

namespace {

// Builds a grid of shifts grouped by employee, with a hidden column and hour summaries per group
// and in the footer, passes it to GridPrint::prepare with a page setup, and checks the resulting
// ReportDocument by its page texts, named band counts and item rectangles in millimetres. Each
// person's rows cycle through 1, 2 and 3 hours, so every expected total follows from the row
// count: three rows per person sum to 6 hours.
DataSet shifts(int perPerson)
{
    DataSet ds;
    ds.addField(QStringLiteral("who"), QMetaType::QString);
    ds.addField(QStringLiteral("day"), QMetaType::QString);
    ds.addField(QStringLiteral("seconds"), QMetaType::Int);
    ds.addField(QStringLiteral("secret"), QMetaType::QString);
    for (const char *who : {"Þórður Ásgeirsson", "Anna Sigríður"})
        for (int i = 0; i < perPerson; ++i)
            ds.appendRow({QString::fromUtf8(who), QStringLiteral("dagur %1").arg(i + 1), 3600 * (i % 3 + 1), QStringLiteral("x")});
    return ds;
}

// Formats seconds as hours:minutes, each padded to at least two digits; hours are not capped at
// 24, so 7200 seconds gives "02:00" and 864000 gives "240:00".
QString hours(const QVariant &v)
{
    const qint64 s = v.toLongLong();
    return QStringLiteral("%1:%2").arg(s / 3600, 2, 10, QLatin1Char('0')).arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
}

// Grouping is set after the data set and all groups are expanded, as the DataRow counts in the
// tests expect; the secret column is added but hidden so the tests can check that it stays off the
// paper.
void setUp(DataGrid &g, const DataSet &rows)
{
    g.addColumn(QStringLiteral("who"), QStringLiteral("Starfsmaður"));
    g.addColumn(QStringLiteral("day"), QStringLiteral("Dagur"));
    g.addColumn(QStringLiteral("seconds"), QStringLiteral("Tími"));
    g.setColumnTextOf(QStringLiteral("seconds"), hours);
    g.addColumn(QStringLiteral("secret"), QStringLiteral("Leynt"));
    g.setColumnVisible(QStringLiteral("secret"), false);
    g.addGroupSummary(QStringLiteral("seconds"), SummaryKind::Sum, QStringLiteral("Samtals"), hours);
    g.addFooterSummary(QStringLiteral("seconds"), SummaryKind::Sum, QStringLiteral("Alls"), hours);
    g.setDataSet(rows);
    g.setGroupColumns({QStringLiteral("who")});
    g.expandAllGroups();
}

// Left and right titles are lists of lines, and each list is expected on the page as one text
// joined by newlines.
GridPrintSetup setup()
{
    GridPrintSetup s;
    s.reportTitle = QStringLiteral("Prófun");
    s.leftTitle = {QStringLiteral("Verslunin Hekla ehf."), QStringLiteral("Laugavegi 1")};
    s.centerTitle = QStringLiteral("Tímaskýrsla");
    s.rightTitle = {QStringLiteral("Tímabil"), QStringLiteral("Frá : 01.11.2026")};
    return s;
}

} // namespace

class TestGridPrint : public QObject {
    Q_OBJECT

private slots:
    void layoutOfOnePage()
    {
        DataGrid g;
        setUp(g, shifts(3));
        const ReportDocument doc = GridPrint::prepare(g, setup());
        // Six data rows fit on one page, which is landscape and carries the report title.
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(doc.isLandscape());
        QCOMPARE(doc.title(), QStringLiteral("Prófun"));
        const ReportPage &p = doc.page(0);
        const QStringList texts = p.texts();
        // "1" is the page number; "Samtals: 06:00" is one person's 1+2+3 hours and "Alls: 12:00"
        // is both people's.
        for (const char *t : {"Verslunin Hekla ehf.\nLaugavegi 1", "Tímaskýrsla", "Tímabil\nFrá : 01.11.2026", "Starfsmaður",
                              "Dagur", "Tími", "Starfsmaður : Anna Sigríður", "Samtals: 06:00", "Alls: 12:00", "dagur 3",
                              "03:00", "1"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        // Hidden columns stay off the paper.
        QVERIFY(!texts.contains(QStringLiteral("Leynt")));
        QVERIFY(!texts.contains(QStringLiteral("x")));
        // Groups in the grid's order (collated: Anna before Þórður), each before its rows.
        const int anna = texts.indexOf(QStringLiteral("Starfsmaður : Anna Sigríður"));
        const int thordur = texts.indexOf(QStringLiteral("Starfsmaður : Þórður Ásgeirsson"));
        QVERIFY(anna >= 0 && thordur > anna);
        QCOMPARE(p.bandCount(QStringLiteral("GroupRow")), 2);
        QCOMPARE(p.bandCount(QStringLiteral("DataRow")), 6);
        // The rows start 25 mm from the top and every item lies inside the side margins.
        QVERIFY(p.band(QStringLiteral("ColumnHeader"))->rectMm.top() >= 25.0 - 0.01);
        for (const ReportItem &item : p.items) {
            QVERIFY2(item.rectMm.left() >= 12.7 - 0.01, qPrintable(item.name));
            // Only text items must end inside the right margin; items of other kinds may reach
            // past it.
            QVERIFY2(item.rectMm.right() <= 297 - 12.7 + 0.01 || item.kind != ReportItem::Text, qPrintable(item.name));
        }
    }

    void filteredRowsOnly()
    {
        DataGrid g;
        setUp(g, shifts(3));
        g.setFilterText(QStringLiteral("day"), QStringLiteral("dagur 2"));
        const ReportPage p = GridPrint::prepare(g, setup()).page(0);
        // The filter keeps one "dagur 2" row per person at 2 hours each, so the footer sums only
        // those two rows to 04:00.
        QCOMPARE(p.bandCount(QStringLiteral("DataRow")), 2);
        QVERIFY(!p.texts().contains(QStringLiteral("dagur 1")));
        QVERIFY(p.texts().contains(QStringLiteral("Alls: 04:00")));
    }

    void manyRowsOverSeveralPages()
    {
        DataGrid g;
        setUp(g, shifts(60));
        const ReportDocument doc = GridPrint::prepare(g, setup());
        // 120 rows need at least three pages, and every page must repeat the centre title and one
        // column header and carry its own number.
        QVERIFY(doc.pageCount() >= 3);
        int rows = 0;
        for (int i = 0; i < doc.pageCount(); ++i) {
            const ReportPage &p = doc.page(i);
            rows += p.bandCount(QStringLiteral("DataRow"));
            QVERIFY(p.texts().contains(QStringLiteral("Tímaskýrsla")));
            QCOMPARE(p.bandCount(QStringLiteral("ColumnHeader")), 1);
            QVERIFY(p.texts().contains(QString::number(i + 1)));
        }
        QCOMPARE(rows, 120);
        // Each person has 20 cycles of 1+2+3 hours, which is 120 hours, so the footer on the last
        // page shows 240:00.
        QVERIFY(doc.page(doc.pageCount() - 1).texts().contains(QStringLiteral("Alls: 240:00")));
    }

    void emptySummaryTextIsHidden()
    {
        DataGrid g;
        g.addColumn(QStringLiteral("who"));
        g.addColumn(QStringLiteral("seconds"));
        g.addFooterSummary(QStringLiteral("seconds"), SummaryKind::Sum, QStringLiteral("Alls"),
                           [&g](const QVariant &v) { return g.rowCount() ? hours(v) : QString(); });
        DataSet none = shifts(0);
        g.setDataSet(none);
        QCOMPARE(g.footerText(QStringLiteral("seconds")), QString());
        // shifts(1) gives one one-hour row per person, so the sum is 7200 seconds, shown as 02:00.
        g.setDataSet(shifts(1));
        QCOMPARE(g.footerText(QStringLiteral("seconds")), QStringLiteral("Alls: 02:00"));
    }
};

ZZ_TEST_MAIN(TestGridPrint)
#include "tst_gridprint.moc"
