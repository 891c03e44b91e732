#include "TestMain.h"
#include "platform/Cp1252.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/GridFilter.h"

// A grid's filter kept as text and brought back: what is saved comes back
// whole, and text that is not our own document is refused before the grid
// is touched.

namespace {

DataSet customers()
{
    DataSet ds;
    ds.addField(QStringLiteral("id"), QMetaType::QString);
    ds.addField(QStringLiteral("name"), QMetaType::QString);
    ds.addField(QStringLiteral("total"), QMetaType::Double);
    ds.appendRow({QStringLiteral("0101302989"), QStringLiteral("Anna Þórðardóttir"), 159075.0});
    ds.appendRow({QStringLiteral("5001012880"), QStringLiteral("Álfaborg ehf."), 21210.0});
    ds.appendRow({QStringLiteral("1203894569"), QStringLiteral("Jón \"Nonni\" Jónsson"), 500.0});
    return ds;
}

/// JSON written with ' for " (easier to read in a test).
QString json(const char *text) { return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"')); }

void setUp(DataGrid &g)
{
    g.addColumn(QStringLiteral("id"));
    g.addColumn(QStringLiteral("name"));
    g.addColumn(QStringLiteral("total"));
    g.setFilterRowVisible(true);
    g.setDataSet(customers());
}

} // namespace

class TestGridFilter : public QObject {
    Q_OBJECT
private slots:
    // Saved from one grid, read and applied on a new one: the same rows pass,
    // the filter row shows the same texts.
    void roundTrip()
    {
        DataGrid a;
        setUp(a);
        a.setFilterText(QStringLiteral("name"), QStringLiteral("%ó%"));
        a.setFilterText(QStringLiteral("total"), QStringLiteral("500"));
        QCOMPARE(a.filteredRowCount(), 1);
        const QString saved = GridFilter::save(a);

        DataGrid b;
        setUp(b);
        const GridFilter::ReadResult r = GridFilter::read(saved, b.columnNames());
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.criteria.conditions.size(), 2);
        GridFilter::apply(b, r.criteria);
        QCOMPARE(b.filteredRowCount(), 1);
        QCOMPARE(b.filterText(QStringLiteral("name")), QStringLiteral("%ó%"));
        QCOMPARE(b.filterText(QStringLiteral("total")), QStringLiteral("500"));
        QCOMPARE(b.filterText(QStringLiteral("id")), QString());
    }

    // Text with quotes, backslashes and Icelandic letters survives.
    void awkwardText()
    {
        GridFilter::Criteria c;
        c.conditions.append({QStringLiteral("name"), QStringLiteral("\"Nonni\" \\ þ'; drop table filters; --")});
        const GridFilter::ReadResult r = GridFilter::read(GridFilter::toText(c), {QStringLiteral("name")});
        QVERIFY(r.ok);
        QCOMPARE(r.criteria.conditions, c.conditions);
    }

    // Applying replaces the whole filter, an empty one shows every row.
    void applyReplaces()
    {
        DataGrid g;
        setUp(g);
        g.setFilterText(QStringLiteral("id"), QStringLiteral("0101"));
        GridFilter::Criteria c;
        c.conditions.append({QStringLiteral("name"), QStringLiteral("álfa")});
        GridFilter::apply(g, c);
        QCOMPARE(g.filterText(QStringLiteral("id")), QString());
        QCOMPARE(g.filteredRowCount(), 1);
        GridFilter::apply(g, GridFilter::Criteria{});
        QCOMPARE(g.filteredRowCount(), 3);
        g.setFilterText(QStringLiteral("id"), QStringLiteral("0101"));
        GridFilter::clear(g);
        QCOMPARE(g.filteredRowCount(), 3);
    }

    // Column names are matched without case and given back as the grid has them.
    void columnCase()
    {
        const GridFilter::ReadResult r = GridFilter::read(
            json("{'gridFilter':1,'conditions':[{'column':'NAME','text':'x'}]}"), {QStringLiteral("name")});
        QVERIFY(r.ok);
        QCOMPARE(r.criteria.conditions.first().column, QStringLiteral("name"));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        // The older program's filters: the grid component's binary stream
        // carried as ANSI text.
        QByteArray binary("\x01\x00\x00\x00\x0c" "TcxFilterCriteria\x02\x00", 24);
        binary.append(char(0xFE));
        QTest::newRow("older binary form") << Cp1252::decode(binary) << QStringLiteral("eldra sniði");
        QTest::newRow("empty") << QString() << QStringLiteral("eldra sniði");
        QTest::newRow("broken json") << QStringLiteral("{\"gridFilter\":1,") << QStringLiteral("skemmd");
        QTest::newRow("array, not object") << QStringLiteral("{}[]") << QStringLiteral("skemmd");
        QTest::newRow("no version") << json("{'conditions':[]}") << QStringLiteral("óþekktu");
        QTest::newRow("later version") << json("{'gridFilter':2,'conditions':[]}") << QStringLiteral("óþekktu");
        QTest::newRow("conditions not a list") << json("{'gridFilter':1,'conditions':'x'}") << QStringLiteral("skemmd");
        QTest::newRow("text not a string")
            << json("{'gridFilter':1,'conditions':[{'column':'name','text':5}]}") << QStringLiteral("skemmd");
        QTest::newRow("unknown column")
            << json("{'gridFilter':1,'conditions':[{'column':'password','text':'x'}]}")
            << QStringLiteral("„password“");
        QTest::newRow("column twice")
            << json("{'gridFilter':1,'conditions':[{'column':'name','text':'a'},{'column':'Name','text':'b'}]}")
            << QStringLiteral("skemmd");
        QTest::newRow("too long")
            << json("{'gridFilter':1,'conditions':[{'column':'name','text':'")
                   + QString(GridFilter::MaxTextLength, QLatin1Char('a')) + QStringLiteral("\"}]}")
            << QStringLiteral("of löng");
    }

    // Refused with a reason, and the grid keeps the filter it had.
    void refused()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        DataGrid g;
        setUp(g);
        g.setFilterText(QStringLiteral("id"), QStringLiteral("5001"));
        const GridFilter::ReadResult r = GridFilter::read(text, g.columnNames());
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(reason), qPrintable(r.error));
        QCOMPARE(g.filterText(QStringLiteral("id")), QStringLiteral("5001"));
        QCOMPARE(g.filteredRowCount(), 1);
    }

    // Saved filters with characters of two UTF-16 units (emoji): kept whole,
    // read back, and the pattern finds what it finds in the filter row; the
    // length limit counts characters, and a filter too long to be read back
    // is known to be so before it is stored.
    void wholeCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::newRow("pattern with an emoji") << QStringLiteral("%😀%") << 2;
        QTest::newRow("one character is one emoji") << QStringLiteral("Kaffi _") << 1;
        QTest::newRow("two emoji for two characters") << QStringLiteral("Te __") << 1;
        QTest::newRow("no such emoji") << QStringLiteral("%😎%") << 0;
        // Twice as many UTF-16 units as the limit, but within it in characters.
        QTest::newRow("long, within the limit in characters")
            << QString::fromUtf8("😀").repeated(GridFilter::MaxTextLength - 100) << 0;
    }
    void wholeCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        DataSet ds;
        ds.addField(QStringLiteral("name"), QMetaType::QString);
        for (const char *name : {"Kaffi 😀", "Te 😀😀", "Vatn 🍵"})
            ds.appendRow({QString::fromUtf8(name)});
        DataGrid a;
        a.addColumn(QStringLiteral("name"));
        a.setDataSet(ds);
        a.setFilterText(QStringLiteral("name"), text);
        QCOMPARE(a.filteredRowCount(), rows);
        const QString saved = GridFilter::save(a);
        QCOMPARE(GridFilter::lengthRefusal(saved), QString());

        DataGrid b;
        b.addColumn(QStringLiteral("name"));
        b.setDataSet(ds);
        const GridFilter::ReadResult r = GridFilter::read(saved, b.columnNames());
        QVERIFY2(r.ok, qPrintable(r.error));
        GridFilter::apply(b, r.criteria);
        QCOMPARE(b.filterText(QStringLiteral("name")), text);
        QCOMPARE(b.filteredRowCount(), rows);
    }

    void lengthRefusalCountsCharacters_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("refused");
        const QString emoji = QString::fromUtf8("😀");
        QTest::newRow("letters at the limit") << QStringLiteral("a") << GridFilter::MaxTextLength << false;
        QTest::newRow("letters past it") << QStringLiteral("a") << GridFilter::MaxTextLength + 1 << true;
        QTest::newRow("emoji at the limit") << emoji << GridFilter::MaxTextLength << false;
        QTest::newRow("emoji past it") << emoji << GridFilter::MaxTextLength + 1 << true;
    }
    void lengthRefusalCountsCharacters()
    {
        QFETCH(QString, character);
        QFETCH(int, count);
        QFETCH(bool, refused);
        const QString text = character.repeated(count);
        QCOMPARE(!GridFilter::lengthRefusal(text).isEmpty(), refused);
        if (refused)
            QVERIFY2(GridFilter::lengthRefusal(text).contains(QString::number(count)), qPrintable(GridFilter::lengthRefusal(text)));
    }
};

ZZ_TEST_MAIN(TestGridFilter)
#include "tst_gridfilter.moc"
