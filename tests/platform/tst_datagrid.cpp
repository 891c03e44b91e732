/*
 * Drives DataGrid through its public calls and widgets: filtering by a column's shown or stored
 * text, sorting from code and from caption clicks, grouping with summaries, footer lines, layout
 * saving, best fit, selection and export. Most tests build the same seven-column grid with
 * defineColumns over the four rows of items(), so each expected id list follows from those rows.
 * Tests that click or measure show the grid and wait until it is exposed. The export tests read
 * the workbook back by running the external unzip program.
 */
#include "TestMain.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/GridLayoutStore.h"
#include "platform/IniFile.h"
#include "platform/RowStore.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <numeric>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Four items, one of them with a vendor that is not in the vendor list and
// one with no vendor at all.
DataSet items()
{
    DataSet ds;
    ds.addField(QStringLiteral("id"), QMetaType::QString, QStringLiteral("Vörunúmer"));
    ds.addField(QStringLiteral("name"), QMetaType::QString, QStringLiteral("Vöruheiti"));
    ds.addField(QStringLiteral("birgi"), QMetaType::QString);
    ds.addField(QStringLiteral("price"), QMetaType::Double);
    ds.addField(QStringLiteral("qty"), QMetaType::Int);
    ds.addField(QStringLiteral("modified"), QMetaType::QDateTime);
    ds.addField(QStringLiteral("Ovirk"), QMetaType::Int);
    // Row 1 has the lower-case vendor key 'v2', which must still find 'V2' in vendors(). Rows 0
    // and 1 share the date 05.03.2024 at different times.
    ds.appendRow({QStringLiteral("1001"), QStringLiteral("Kaffi"), QStringLiteral("V1"), 1234.5, 10,
                  QDateTime(QDate(2024, 3, 5), QTime(14, 30)), 0});
    ds.appendRow({QStringLiteral("1002"), QStringLiteral("kaffibolli"), QStringLiteral("v2"), 990.0, 9,
                  QDateTime(QDate(2024, 3, 5), QTime(9, 0)), 1});
    ds.appendRow({QStringLiteral("1003"), QStringLiteral("Þórður Ásgeirsson"), QStringLiteral("V9"), 15000.0, -2,
                  QDateTime(QDate(2023, 12, 31), QTime(23, 59)), 0});
    // The last row has a null vendor and a null date. The sort tests expect it first in ascending
    // order, and displayText shows it as empty.
    ds.appendRow({QStringLiteral("1004"), QStringLiteral("Appelsínusafi"), QVariant(), 250.25, 100, QVariant(), 0});
    return ds;
}

// This is the lookup source for VendorName. It has only the keys V1 and V2, so V9 in items() finds
// no name.
DataSet vendors()
{
    DataSet ds;
    ds.addField(QStringLiteral("id"), QMetaType::QString);
    ds.addField(QStringLiteral("company"), QMetaType::QString);
    ds.appendRow({QStringLiteral("V1"), QStringLiteral("Innnes ehf.")});
    ds.appendRow({QStringLiteral("V2"), QStringLiteral("Ölgerðin")});
    return ds;
}

// Defines seven columns in this order: id, name, the looked-up VendorName keyed by the birgi
// field, price, qty, modified, and the check-box column Ovirk. birgi itself gets no column. The
// tests rely on this count and order, for example visibleColumns().size() == 7.
void defineColumns(DataGrid &g)
{
    g.addColumn(QStringLiteral("id"));
    g.addColumn(QStringLiteral("name"));
    g.addLookupColumn(QStringLiteral("VendorName"), QStringLiteral("Birgi"), QStringLiteral("birgi"), vendors(),
                      QStringLiteral("id"), QStringLiteral("company"));
    g.addColumn(QStringLiteral("price"), QStringLiteral("Verð"));
    // '#,##0' shows 1234.5 as 1.235. It shows no decimals, rounds, and puts '.' between thousands.
    g.setColumnDisplayFormat(QStringLiteral("price"), QStringLiteral("#,##0"));
    g.addColumn(QStringLiteral("qty"), QStringLiteral("Magn"));
    g.addColumn(QStringLiteral("modified"), QStringLiteral("Breytt"));
    // Row 0 is shown as 05.03.2024. The date filters and group captions match against this text.
    g.setColumnDisplayFormat(QStringLiteral("modified"), QStringLiteral("dd.mm.yyyy"));
    g.addColumn(QStringLiteral("Ovirk"), QStringLiteral("Óvirk"));
    g.setColumnCheckBox(QStringLiteral("Ovirk"), true);
}

// The ids of the rows the grid shows, in its order.
QStringList shownIds(const DataGrid &g)
{
    QStringList out;
    for (int r = 0; r < g.proxy()->rowCount(); ++r) {
        // sourceRow is negative for a group row. Such a row is recorded as '#' plus its group
        // text, so expectations can hold group headings such as '#Breytt : 31.12.2023'.
        const int source = g.proxy()->sourceRow(r);
        out << (source < 0 ? QStringLiteral("#") + g.proxy()->groupText(r) : g.displayText(source, QStringLiteral("id")));
    }
    return out;
}

// Extracts one member of a zip file by running unzip -p, which writes the member to standard
// output. If the tool or the member is absent, the result is empty and the caller's contains
// checks fail.
QByteArray unzip(const QString &file, const QString &member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    // Waits at most 30 seconds; whatever has been written by then is returned.
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

} // namespace

class TestDataGrid : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test. It removes the TestGridLayout layout file so that a layout written
    // by one test is never restored by the next.
    void init()
    {
        QFile::remove(GridLayoutStore::path(QStringLiteral("TestGridLayout")));
    }

    void filterMatchesShownTextWithoutCase_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        // Matching ignores case, so 'kaffi' finds both 'Kaffi' and 'kaffibolli'.
        QTest::newRow("lower finds capital") << "name" << "kaffi" << QStringList{"1001", "1002"};
        QTest::newRow("upper finds lower") << "name" << "KAFFIB" << QStringList{"1002"};
        QTest::newRow("Icelandic letters") << "name" << "ÞÓRÐUR ás" << QStringList{"1003"};
        QTest::newRow("part of a word") << "name" << "sínu" << QStringList{"1004"};
        // Row 1001's price is stored as 1234.5 and shown as 1.235. '1.235' matches the shown text
        // and '1234' the stored one, so both rows find 1001.
        QTest::newRow("amount as shown") << "price" << "1.235" << QStringList{"1001"};
        QTest::newRow("amount as stored") << "price" << "1234" << QStringList{"1001"};
        // '05.03' is part of the shown date 05.03.2024 that the first two rows share.
        QTest::newRow("date as shown") << "modified" << "05.03" << QStringList{"1001", "1002"};
        // The looked-up column is filtered on the name found, not on the vendor key.
        QTest::newRow("looked-up name") << "VendorName" << "ölger" << QStringList{"1002"};
        // A wildcard turns the text into a LIKE pattern that must match the whole shown text. '_'
        // stands for one character, so k_ffi matches Kaffi but not kaffibolli.
        QTest::newRow("like pattern") << "name" << "k_ffi" << QStringList{"1001"};
        // '%' stands for any run of characters. Anchored at the end, '%bolli' finds only
        // kaffibolli.
        QTest::newRow("like prefix") << "name" << "%bolli" << QStringList{"1002"};
        QTest::newRow("nothing matches") << "name" << "xyz" << QStringList{};
        // The minus is matched as text, and only 1003 has the quantity -2.
        QTest::newRow("negative number") << "qty" << "-2" << QStringList{"1003"};
    }
    void filterMatchesShownTextWithoutCase()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        DataGrid g;
        defineColumns(g);
        g.setDataSet(items());
        g.setFilterText(column, text);
        QCOMPARE(shownIds(g), ids);
        // filteredRowCount counts data rows. Here the grid is not grouped, so it equals the number
        // of ids shown.
        QCOMPARE(g.filteredRowCount(), ids.size());
        g.clearFilter();
        QCOMPARE(g.filteredRowCount(), 4);
    }

    // The filter's quick paths (folded UTF-8 bytes, one test per distinct
    // value) find exactly what matching the shown text does, for letters
    // of many scripts and for values shown in a format.
    void filterAgreesWithTheShownText_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        // Each letter becomes its own data row. They are Latin, Greek and Cyrillic letters in both
        // cases, plus plain ASCII a and K.
        for (const char *t : {"þ", "Þ", "ÐÆÖ", "æ", "ß", "µ", "μ", "Ÿ", "ÿ", "ПРИВЕТ", "я", "straße", "ÁRNI", "a", "K"})
            QTest::newRow(t) << "name" << QString::fromUtf8(t);
        QTest::newRow("amount") << "price" << "1.2";
        QTest::newRow("amount stored") << "price" << "12";
        QTest::newRow("date") << "modified" << "02.2024";
        QTest::newRow("looked-up") << "VendorName" << "ÖLG";
    }
    void filterAgreesWithTheShownText()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        // Twelve names, the last one empty. Together with the null name on every 13th row, they
        // give mixed-case forms of the filter texts above.
        const QStringList names{QStringLiteral("Þórður"), QStringLiteral("þÓRA"), QStringLiteral("ÐÆÖ ehf."),
                                QStringLiteral("Straße"), QStringLiteral("µ-gram"), QStringLiteral("μ-ГРАММ"),
                                QStringLiteral("ŸES"), QStringLiteral("ÿes"), QStringLiteral("Привет мир"),
                                QStringLiteral("ЯБЛОКО"), QStringLiteral("Árni Kári"), QString()};
        DataSet ds = items();
        ds.clearRows();
        // Builds 400 rows. i % 13 == 12 gives a null name, vendor keys alternate between
        // lower-case 'v1' and 'V2', and the dates cycle through all months and 28 days.
        for (int i = 0; i < 400; ++i)
            ds.appendRow({QString::number(2000 + i), i % 13 == 12 ? QVariant() : QVariant(names[i % 12]),
                          i % 3 ? QStringLiteral("V2") : QStringLiteral("v1"), 1000.0 + i * 7.5, i,
                          QDateTime(QDate(2024, 1 + i % 12, 1 + i % 28), QTime(i % 24, 0)), i % 2});
        DataGrid g;
        defineColumns(g);
        g.setDataSet(ds);
        QStringList expected;
        // The expected ids come from the plain rule the filter must agree with. The shown text
        // contains the filter text regardless of case, or, for columns other than name and
        // VendorName, the stored text does.
        for (int r = 0; r < ds.rowCount(); ++r)
            if (g.displayText(r, column).contains(text, Qt::CaseInsensitive)
                || (column != QLatin1String("name") && column != QLatin1String("VendorName")
                    && g.rows().text(r, g.rows().columnIndex(column)).contains(text, Qt::CaseInsensitive)))
                expected << g.displayText(r, QStringLiteral("id"));
        g.setFilterText(column, text);
        QCOMPARE(shownIds(g), expected);
    }

    // A large list is filtered in parts on several cores: the rows found and
    // their order are those of testing every row's shown text.
    void filterOfALargeListInParts_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("name") << "name" << "ÞÓR";
        QTest::newRow("date") << "modified" << "03.2024 1";
        QTest::newRow("amount") << "price" << "1.23";
        QTest::newRow("looked-up") << "VendorName" << "innnes";
        QTest::newRow("pattern") << "name" << "%ur 1_";
    }
    void filterOfALargeListInParts()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        // Builds 60000 rows that go straight into a RowStore through appendRaw, as byte strings
        // with explicit lengths, instead of through a DataSet.
        constexpr int Rows = 60000;
        RowStore store = RowStore::fromDataSet(items());
        store.clearRows();
        for (int i = 0; i < Rows; ++i) {
            const QByteArray id = QByteArray::number(100000 + i);
            // Two in three rows (i % 3 nonzero) get the first name and the rest get 'Kaffi'. Each
            // name is followed by i % 997, which '%ur 1_' reaches with numbers 10 to 19.
            const QByteArray name = (i % 3 ? QByteArray("Þórður ") : QByteArray("Kaffi ")) + QByteArray::number(i % 997);
            const QByteArray vendor = i % 2 ? "V1" : "V2";
            // Prices rise by 0.25 from 1000 and repeat every 5000 rows. Shown as '#,##0', values
            // such as 1.230 contain '1.23'.
            const QByteArray price = QByteArray::number(1000 + (i % 5000) * 0.25);
            const QByteArray qty = QByteArray::number(i % 50);
            // The date is stored as 'yyyy-MM-dd HH:mm:ss'. It is shown in the format set below, so
            // '03.2024 1' matches March dates whose hour begins with 1.
            const QByteArray stamp = QDateTime(QDate(2024, 1 + i % 12, 1 + i % 28), QTime(i % 24, i % 60))
                                         .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
            const char *cells[] = {id.constData(), name.constData(), vendor.constData(), price.constData(),
                                   qty.constData(), stamp.constData(), "0"};
            // The lengths are passed apart from the cell pointers. The vendor key is always 2
            // bytes and the Ovirk flag 1.
            const unsigned long lengths[] = {static_cast<unsigned long>(id.size()), static_cast<unsigned long>(name.size()),
                                             2, static_cast<unsigned long>(price.size()), static_cast<unsigned long>(qty.size()),
                                             static_cast<unsigned long>(stamp.size()), 1};
            store.appendRaw(cells, lengths);
        }
        DataGrid g;
        defineColumns(g);
        // Replaces the date-only format so that the shown text holds the time the date filter
        // reaches into.
        g.setColumnDisplayFormat(QStringLiteral("modified"), QStringLiteral("dd.mm.yyyy hh:nn:ss"));
        g.setRows(std::move(store));
        // Sorting before filtering checks that the rows found keep the grid's sorted order, not
        // their stored order.
        g.setSort(QStringLiteral("qty"), Qt::DescendingOrder);
        QStringList expected;
        // This is the regular expression for '%ur 1_': any start, then 'ur 1', then one character,
        // then the end, ignoring case.
        const QRegularExpression like(QStringLiteral("^.*ur 1.$"), QRegularExpression::CaseInsensitiveOption);
        const int c = g.columnIndex(column);
        // Walks the rows in the grid's sorted order and tests each row's shown text. For price and
        // modified it also tests the stored text.
        for (int r = 0; r < g.proxy()->rowCount(); ++r) {
            const int source = g.proxy()->sourceRow(r);
            const QString shown = g.displayText(source, column);
            const bool match = text.startsWith(QLatin1Char('%'))
                ? like.match(shown).hasMatch()
                : shown.contains(text, Qt::CaseInsensitive)
                    || (column == QLatin1String("price") || column == QLatin1String("modified"))
                        && g.rows().text(source, g.rows().columnIndex(column)).contains(text, Qt::CaseInsensitive);
            if (match)
                expected << g.displayText(source, QStringLiteral("id"));
        }
        Q_UNUSED(c);
        // Makes sure some row matches, so an empty result cannot pass the comparison.
        QVERIFY(!expected.isEmpty());
        g.setFilterText(column, text);
        QCOMPARE(shownIds(g), expected);
    }

    // A list the server sorted already keeps its order when the grid sorts
    // by the same column; the other way round, rows of equal value keep
    // their order as a stable sort does.
    void sortOfSortedRows_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("descending");
        QTest::newRow("dates ascending") << "modified" << false;
        QTest::newRow("dates descending") << "modified" << true;
        QTest::newRow("numbers descending") << "qty" << true;
        QTest::newRow("names descending") << "name" << true;
    }
    void sortOfSortedRows()
    {
        QFETCH(QString, column);
        QFETCH(bool, descending);
        DataSet ds = items();
        ds.clearRows();
        // Stored in ascending order of every column, with runs of equal values.
        for (int i = 0; i < 60; ++i)
            ds.appendRow({QString::number(3000 + i), QStringLiteral("Vara %1").arg(i / 4, 2, 10, QLatin1Char('0')),
                          QStringLiteral("V1"), 10.0, i / 3,
                          i < 5 ? QVariant() : QVariant(QDateTime(QDate(2024, 1, 1 + i / 5), QTime(12, 0))), 0});
        DataGrid g;
        defineColumns(g);
        g.setDataSet(ds);
        g.setSort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        // The expected order is a stable sort of the source rows on their stored text, numeric for
        // qty. Null dates compare as empty strings, so the five null dates sort first in ascending
        // order and last in descending order.
        std::vector<int> order(60);
        std::iota(order.begin(), order.end(), 0);
        const int c = g.rows().columnIndex(column);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const QString x = g.rows().isNull(a, c) ? QString() : g.rows().text(a, c);
            const QString y = g.rows().isNull(b, c) ? QString() : g.rows().text(b, c);
            const bool numeric = column == QLatin1String("qty");
            const bool less = numeric ? x.toInt() < y.toInt() : x < y;
            const bool greater = numeric ? x.toInt() > y.toInt() : x > y;
            // Take 'dates descending' as an example. Rows 55 to 59 share the last date and must
            // stay in the order 55 to 59, as std::stable_sort keeps them.
            return descending ? greater : less;
        });
        QStringList expected;
        for (int r : order)
            expected << QString::number(3000 + r);
        QCOMPARE(shownIds(g), expected);
    }

    void filterRowAppliesAfterTypingStops()
    {
        DataGrid g;
        defineColumns(g);
        g.setDataSet(items());
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QLineEdit *editor = g.filterEditor(QStringLiteral("name"));
        QVERIFY(editor);
        QCOMPARE(editor->placeholderText(), QStringLiteral("Smelltu hér til að leita"));
        // The filter row waits 500 ms after the last key before it filters.
        QCOMPARE(g.filterDelay(), 500);
        QSignalSpy applied(&g, &DataGrid::filterApplied);
        QTest::keyClicks(editor, QStringLiteral("KAF"));
        // 250 ms after 'KAF' the wait has not run out, so all four rows still show.
        QTest::qWait(250);
        QCOMPARE(g.filteredRowCount(), 4); // still typing
        QTest::keyClicks(editor, QStringLiteral("fi"));
        // Each key restarts the wait. 300 ms after 'fi' is still inside the 500 ms, even though
        // 550 ms have passed since 'KAF'.
        QTest::qWait(300);
        QCOMPARE(g.filteredRowCount(), 4); // 300 ms after the last key
        // Polls for up to a second until the wait runs out and only the two rows holding kaffi
        // remain.
        QTRY_COMPARE_WITH_TIMEOUT(g.filteredRowCount(), 2, 1000);
        // One filterApplied after five keys shows that the keys were gathered into a single
        // filter.
        QCOMPARE(applied.count(), 1);
        QCOMPARE(shownIds(g), (QStringList{"1001", "1002"}));
        // The clear button empties the filter.
        editor->clear();
        QTRY_COMPARE_WITH_TIMEOUT(g.filteredRowCount(), 4, 1000);
    }

    void filterThatMatchesNothingShowsEmptyTextAndNoFocus()
    {
        DataGrid g;
        defineColumns(g);
        g.setEmptyText(QStringLiteral("<Enginn gögn fundust>"));
        g.setDataSet(items());
        QVERIFY(!g.isShowingEmptyText());
        // Once rows are loaded, the first row has focus.
        QCOMPARE(g.focusedRow(), 0);
        g.setFilterText(QStringLiteral("name"), QStringLiteral("ekkert slíkt"));
        QVERIFY(g.isShowingEmptyText());
        // With no row left, focus is -1 and focusedValue gives an invalid QVariant.
        QCOMPARE(g.focusedRow(), -1);
        QCOMPARE(g.focusedValue(QStringLiteral("id")), QVariant());
    }

    void emptyTableShowsEmptyText()
    {
        DataGrid g;
        defineColumns(g);
        // Before any data, the grid already reports no focused row.
        QCOMPARE(g.focusedRow(), -1);
        g.setEmptyText(QStringLiteral("<Enginn gögn fundust>"));
        DataSet none = items();
        none.clearRows();
        g.setDataSet(none);
        QCOMPARE(g.emptyText(), QStringLiteral("<Enginn gögn fundust>"));
        QVERIFY(g.isShowingEmptyText());
        QCOMPARE(g.rowCount(), 0);
        QCOMPARE(g.focusedRow(), -1);
        QCOMPARE(g.selectedRows(), QList<int>());
        // A count footer on an empty grid reads 0, written as its caption, a colon and the number.
        g.addFooterSummary(QStringLiteral("id"), SummaryKind::Count, QStringLiteral("Fjöldi"));
        QCOMPARE(g.footerText(QStringLiteral("id")), QStringLiteral("Fjöldi: 0"));
    }

    void sortingByCaptionClicks_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("ascending");
        // Numbers as numbers (9 before 10), names in Icelandic order
        // (Á after A, Þ after Z), empty values first.
        QTest::newRow("integers") << "qty" << QStringList{"1003", "1002", "1001", "1004"};
        // Ascending prices are 250.25, 990, 1234.5 and 15000.
        QTest::newRow("amounts") << "price" << QStringList{"1004", "1002", "1001", "1003"};
        QTest::newRow("names") << "name" << QStringList{"1004", "1001", "1002", "1003"};
        // The null date of 1004 comes first, then the 2023 date, then the two dates of 05.03.2024
        // by time.
        QTest::newRow("dates") << "modified" << QStringList{"1004", "1003", "1002", "1001"};
        // 1003 (vendor key not in the list) and 1004 (no key) both have an empty name. Their order
        // between each other is not checked, only the last two ids are.
        QTest::newRow("looked-up names") << "VendorName" << QStringList{"1003", "1004", "1001", "1002"};
    }
    void sortingByCaptionClicks()
    {
        QFETCH(QString, column);
        QFETCH(QStringList, ascending);
        DataGrid g;
        defineColumns(g);
        g.setDataSet(items());
        g.resize(800, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QHeaderView *header = g.view()->horizontalHeader();
        const int logical = g.columnIndex(column);
        // Aims at the middle of the caption, 5 pixels below the header's top edge.
        const QPoint caption(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, 5);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
        if (column == "VendorName") {
            // Rows with no vendor name (unknown vendor, no vendor) come first.
            QCOMPARE(shownIds(g).mid(2), ascending.mid(2));
        } else {
            QCOMPARE(shownIds(g), ascending);
        }
        QCOMPARE(header->sortIndicatorSection(), logical);
        // A second click on the same caption turns the order to descending. Reversed, it must give
        // the ascending list again.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
        QStringList descending = shownIds(g);
        std::reverse(descending.begin(), descending.end());
        if (column == "VendorName")
            QCOMPARE(descending.mid(2), ascending.mid(2));
        else
            QCOMPARE(descending, ascending);
        QCOMPARE(g.sortColumns().first().second, Qt::DescendingOrder);
    }

    // The sorted column's caption shows the sort arrow, however the sort
    // came about; the arrow is really drawn, not only recorded.
    void sortedColumnShowsItsArrow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("order");
        QTest::newRow("set before the rows") << "before" << int(Qt::DescendingOrder);
        QTest::newRow("set after the rows") << "after" << int(Qt::AscendingOrder);
        QTest::newRow("caption clicked") << "click" << int(Qt::AscendingOrder);
        QTest::newRow("rows replaced") << "reload" << int(Qt::DescendingOrder);
    }
    void sortedColumnShowsItsArrow()
    {
        QFETCH(QString, how);
        QFETCH(int, order);
        DataGrid g;
        defineColumns(g);
        // The filter row is shown so that the arrow is checked with it present.
        g.setFilterRowVisible(true);
        const int logical = g.columnIndex(QStringLiteral("price"));
        if (how == QLatin1String("before"))
            g.setSort(QStringLiteral("price"), Qt::SortOrder(order));
        g.setDataSet(items());
        if (how == QLatin1String("after") || how == QLatin1String("reload"))
            g.setSort(QStringLiteral("price"), Qt::SortOrder(order));
        g.resize(800, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QHeaderView *header = g.view()->horizontalHeader();
        if (how == QLatin1String("click"))
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, 5));
        if (how == QLatin1String("reload"))
            g.setDataSet(items());
        // Lets the header take in the last change before it is read and grabbed.
        QCoreApplication::processEvents();
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), logical);
        QCOMPARE(int(header->sortIndicatorOrder()), order);

        const QRect caption(header->sectionViewportPosition(logical), 0, header->sectionSize(logical),
                            header->height());
        // The caption is grabbed once with the sort and again after clearSort. Images that differ
        // prove the arrow is painted and not only set on the header.
        const QImage sorted = header->grab(caption).toImage();
        g.clearSort();
        QCoreApplication::processEvents();
        // After clearSort the header has no sort indicator section, so the value is -1.
        QCOMPARE(header->sortIndicatorSection(), -1);
        const QImage plain = header->grab(caption).toImage();
        QVERIFY2(sorted != plain, "the sorted caption looks like an unsorted one");
    }

    void sortKeepsTheFocusedRow()
    {
        DataGrid g;
        defineColumns(g);
        g.setDataSet(items());
        g.setFocusedRow(2);
        g.setSort(QStringLiteral("price"), Qt::DescendingOrder);
        // focusedRow is a source row number. Row 2 (1003) keeps focus although the descending
        // price sort moved it to the top of the view.
        QCOMPARE(g.focusedRow(), 2);
        QCOMPARE(g.focusedValue(QStringLiteral("id")).toString(), QStringLiteral("1003"));
    }

    void footerCountAndSumFollowTheFilter()
    {
        DataGrid g;
        defineColumns(g);
        g.addFooterSummary(QStringLiteral("id"), SummaryKind::Count, QStringLiteral("Fjöldi Vörur"));
        // With an empty caption the footer shows only the formatted sum.
        g.addFooterSummary(QStringLiteral("price"), SummaryKind::Sum, QString(), QStringLiteral("#,##0"));
        g.addFooterSummary(QStringLiteral("VendorName"), SummaryKind::Count);
        g.setDataSet(items());
        QCOMPARE(g.footerText(QStringLiteral("id")), QStringLiteral("Fjöldi Vörur: 4"));
        QCOMPARE(g.footerValue(QStringLiteral("id")).toInt(), 4);
        // Only 1001 and 1002 have a vendor name, so the count on VendorName is 2.
        QCOMPARE(g.footerValue(QStringLiteral("VendorName")).toInt(), 2); // empty cells are not counted
        QCOMPARE(g.footerText(QStringLiteral("price")), QStringLiteral("17.475")); // 17474.75
        g.setFilterText(QStringLiteral("name"), QStringLiteral("kaffi"));
        QCOMPARE(g.footerText(QStringLiteral("id")), QStringLiteral("Fjöldi Vörur: 2"));
        // The filter leaves only the two kaffi rows, so the sum is 1234.5 + 990 = 2224.5.
        QCOMPARE(g.footerValue(QStringLiteral("price")).toDouble(), 2224.5);
    }

    void lookupOfMissingKeysIsEmpty()
    {
        DataGrid g;
        defineColumns(g);
        g.setDataSet(items());
        QCOMPARE(g.displayText(0, QStringLiteral("VendorName")), QStringLiteral("Innnes ehf."));
        // Keys are compared without case, as the database compares them.
        QCOMPARE(g.displayText(1, QStringLiteral("VendorName")), QStringLiteral("Ölgerðin"));
        QCOMPARE(g.displayText(2, QStringLiteral("VendorName")), QString()); // V9 is no vendor
        // A key that is not found gives a null value, not an empty string.
        QVERIFY(g.value(2, QStringLiteral("VendorName")).isNull());
        QCOMPARE(g.displayText(3, QStringLiteral("VendorName")), QString()); // no key at all
        QCOMPARE(g.columnCaption(QStringLiteral("VendorName")), QStringLiteral("Birgi"));
        // A new lookup source takes effect on the rows shown.
        DataSet more = vendors();
        more.appendRow({QStringLiteral("V9"), QStringLiteral("Nýr birgir")});
        // setLookupSource replaces the source for a column that already exists. V9 now finds a
        // name.
        g.setLookupSource(QStringLiteral("VendorName"), more, QStringLiteral("id"), QStringLiteral("company"));
        QCOMPARE(g.displayText(2, QStringLiteral("VendorName")), QStringLiteral("Nýr birgir"));
    }

    void cellsShowTheirDisplayFormats()
    {
        DataGrid g;
        defineColumns(g);
        g.setDataSet(items());
        QCOMPARE(g.displayText(0, QStringLiteral("price")), QStringLiteral("1.235"));
        // 15000 is shown as 15.000, with '.' between thousands.
        QCOMPARE(g.displayText(2, QStringLiteral("price")), QStringLiteral("15.000"));
        QCOMPARE(g.displayText(0, QStringLiteral("modified")), QStringLiteral("05.03.2024"));
        QCOMPARE(g.displayText(3, QStringLiteral("modified")), QString());
        QCOMPARE(g.columnCaption(QStringLiteral("id")), QStringLiteral("Vörunúmer")); // the field's label
        const QModelIndex flag = g.proxy()->index(1, g.columnIndex(QStringLiteral("Ovirk")));
        // The check-box column shows Ovirk = 1 as a checked state and gives no display text.
        QCOMPARE(flag.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(flag.data(Qt::DisplayRole), QVariant());
        const QModelIndex amount = g.proxy()->index(0, g.columnIndex(QStringLiteral("price")));
        // Numeric cells are aligned right.
        QVERIFY(amount.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    }

    void hiddenColumnsOrderAndSortingAreRestored()
    {
        {
            DataGrid g;
            // The storage name picks the layout file, which init() removed first.
            g.setStorageName(QStringLiteral("TestGridLayout"));
            defineColumns(g);
            g.restoreLayout(); // no file yet: nothing changes
            QCOMPARE(g.visibleColumns().size(), 7);
            g.setDataSet(items());
            // Hide "qty" from the caption's menu, as the user does.
            std::unique_ptr<QMenu> menu(g.createHeaderMenu(g.columnIndex(QStringLiteral("qty"))));
            QAction *hide = nullptr;
            for (QAction *a : menu->actions())
                if (a->text() == QStringLiteral("Fela dálk"))
                    hide = a;
            QVERIFY(hide);
            // Triggering the menu's hide action hides the column in the grid and its section in
            // the header.
            hide->trigger();
            QVERIFY(!g.isColumnVisible(QStringLiteral("qty")));
            QVERIFY(g.view()->horizontalHeader()->isSectionHidden(g.columnIndex(QStringLiteral("qty"))));
            // ... and "modified" from the column chooser.
            menu.reset(g.createHeaderMenu(-1));
            QMenu *chooser = nullptr;
            for (QAction *a : menu->actions())
                if (a->menu() && a->text() == QStringLiteral("Dálkar"))
                    chooser = a->menu();
            QVERIFY(chooser);
            for (QAction *a : chooser->actions())
                if (a->data().toString() == QStringLiteral("modified"))
                    a->trigger();
            QVERIFY(!g.isColumnVisible(QStringLiteral("modified")));
            g.setSort(QStringLiteral("price"), Qt::DescendingOrder);
            // Moves name to the first position and gives it a width of 171. Both must come back
            // after restore.
            g.moveColumn(QStringLiteral("name"), 0);
            g.setColumnWidth(QStringLiteral("name"), 171);
        } // the grid goes: the layout is written

        const QString file = GridLayoutStore::path(QStringLiteral("TestGridLayout"));
        QVERIFY(QFile::exists(file));
        IniFile ini(file);
        // A hidden column is written as Visible=0 in the section named after its field.
        QCOMPARE(ini.readString(QStringLiteral("qty"), QStringLiteral("Visible"), QString()), QStringLiteral("0"));
        // The descending sort on price is written as SortOrder 2.
        QCOMPARE(ini.readString(QStringLiteral("price"), QStringLiteral("SortOrder"), QString()), QStringLiteral("2"));
        // name's position after the move is written as Index 0.
        QCOMPARE(ini.readInteger(QStringLiteral("name"), QStringLiteral("Index"), -1), 0);

        DataGrid g;
        g.setStorageName(QStringLiteral("TestGridLayout"));
        defineColumns(g);
        // As in the first grid, restoreLayout is called after the columns are defined and before
        // the rows arrive.
        g.restoreLayout();
        g.setDataSet(items());
        QVERIFY(!g.isColumnVisible(QStringLiteral("qty")));
        QVERIFY(!g.isColumnVisible(QStringLiteral("modified")));
        QVERIFY(g.view()->horizontalHeader()->isSectionHidden(g.columnIndex(QStringLiteral("qty"))));
        // name comes first after the move, and qty and modified are left out because they are
        // hidden.
        QCOMPARE(g.visibleColumns(),
                 (QStringList{"name", "id", "VendorName", "price", "Ovirk"}));
        QCOMPARE(g.view()->horizontalHeader()->visualIndex(g.columnIndex(QStringLiteral("name"))), 0);
        QCOMPARE(g.columnWidth(QStringLiteral("name")), 171);
        QCOMPARE(g.sortColumns().size(), 1);
        QCOMPARE(g.sortColumns().first().first, QStringLiteral("price"));
        // The restored descending price sort gives 15000, 1234.5, 990, 250.25.
        QCOMPARE(shownIds(g), (QStringList{"1003", "1001", "1002", "1004"}));
        // Shown again from the chooser.
        g.setColumnVisible(QStringLiteral("qty"), true);
        QVERIFY(!g.view()->horizontalHeader()->isSectionHidden(g.columnIndex(QStringLiteral("qty"))));
    }

    void bestFitMakesRoomForTheLongestText()
    {
        DataGrid g;
        defineColumns(g);
        g.setDataSet(items());
        // The column is first narrowed to 20 pixels, so best fit has to widen it.
        g.setColumnWidth(QStringLiteral("name"), 20);
        g.bestFit();
        const QFontMetrics fm(g.view()->font());
        // The column must be at least as wide as the longest name in the view's font, and below
        // 400 pixels.
        QVERIFY(g.columnWidth(QStringLiteral("name")) >= fm.horizontalAdvance(QStringLiteral("Þórður Ásgeirsson")));
        QVERIFY(g.columnWidth(QStringLiteral("name")) < 400);
    }

    // Group rows show their summaries whole at the widths the grid chooses:
    // when the user groups, after a best fit, for every group (also those
    // further down or inside a collapsed one).
    void groupSummariesAreReadable_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("grouped after a best fit") << "fitFirst" << QStringList{"seller"};
        QTest::newRow("best fit while grouped") << "fitLast" << QStringList{"seller"};
        QTest::newRow("two levels") << "fitFirst" << QStringList{"seller", "till"};
        QTest::newRow("rows reloaded with bigger sums") << "reload" << QStringList{"seller"};
    }
    void groupSummariesAreReadable()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, groups);
        // Builds 1200 rows: 1100 for one seller and 100 for the other, tills 1 and 2 alternating,
        // and sums of scale * (100 + i). With scale 1000 the reload case's sums get three more
        // digits.
        auto sales = [](double scale) {
            DataSet ds;
            ds.addField(QStringLiteral("seller"), QMetaType::QString);
            ds.addField(QStringLiteral("till"), QMetaType::Int);
            ds.addField(QStringLiteral("sum"), QMetaType::Double);
            for (int i = 0; i < 1200; ++i)
                ds.appendRow({i < 1100 ? QStringLiteral("Anna") : QStringLiteral("Þórður Ásgeirsson"), 1 + i % 2,
                              scale * (100 + i)});
            return ds;
        };
        DataGrid g;
        g.addColumn(QStringLiteral("seller"), QStringLiteral("Sölumaður"));
        g.addColumn(QStringLiteral("till"), QStringLiteral("Kassi"));
        g.addColumn(QStringLiteral("sum"), QStringLiteral("Samtals"));
        g.setColumnDisplayFormat(QStringLiteral("sum"), QStringLiteral("#,##0 kr"));
        g.addGroupSummary(QStringLiteral("sum"), SummaryKind::Sum, QStringLiteral("Samtals"), QStringLiteral("#,##0 kr"));
        g.setGroupingAllowed(true);
        g.setDataSet(sales(1));
        g.resize(900, 400);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // fitLast groups first and then fits. The other cases fit before grouping, so adding
        // groups must itself widen the sum column.
        if (how == QLatin1String("fitLast")) {
            g.setGroupColumns(groups);
            g.bestFit();
        } else {
            g.bestFit();
            g.setGroupColumns(groups);
        }
        // The reload case replaces the rows with sums 1000 times larger and fits again. The width
        // must follow the larger sums.
        if (how == QLatin1String("reload")) {
            g.setDataSet(sales(1000));
            g.bestFit();
        }
        QCoreApplication::processEvents();
        // With two levels the first group is collapsed, and its inner groups are still checked.
        if (groups.size() > 1)
            g.proxy()->setCollapsed(0, true);

        // Group summaries are measured in the bold form of the view font.
        QFont bold = g.view()->font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        QHeaderView *header = g.view()->horizontalHeader();
        const int sumColumn = g.columnIndex(QStringLiteral("sum"));
        // expandedView is used instead of the shown rows, which would miss the groups under the
        // collapsed one.
        const GridProxy::ExpandedView all = g.proxy()->expandedView();
        QVERIFY(all.groups.size() >= 2);
        for (const GridProxy::Group &group : all.groups) {
            const QString text = g.proxy()->groupSummaryText(group, sumColumn);
            QVERIFY(text.startsWith(QStringLiteral("Samtals: ")));
            // Drawn 4 pixels in from each side of its cell, elided when wider.
            QVERIFY2(fm.horizontalAdvance(text) <= header->sectionSize(sumColumn) - 8,
                     qPrintable(QStringLiteral("%1 in %2 pixels").arg(text).arg(header->sectionSize(sumColumn))));
        }
    }

    // Footer summaries read whole, each on a line of its own, at the widths
    // the grid chooses within the width it has and at the widths a screen
    // or the user sets; a long text gives up its end so that the amounts
    // fit beside it.
    void footerSummariesAreReadable_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("withName");
        QTest::newRow("two summaries in a narrow grid") << "fit" << false;
        QTest::newRow("chosen width too narrow") << "chosen" << false;
        QTest::newRow("widened by hand past the view") << "widened" << false;
        QTest::newRow("fitted before it was shown") << "fitHidden" << false;
        QTest::newRow("a long text gives room") << "fit" << true;
        QTest::newRow("a long text, fitted before shown") << "fitHidden" << true;
        // Shortening the text would spare no scrolling: it keeps its width.
        QTest::newRow("a grid too narrow for the amounts") << "tooNarrow" << true;
    }
    void footerSummariesAreReadable()
    {
        QFETCH(QString, how);
        QFETCH(bool, withName);
        const QString amount = QStringLiteral("amount");
        DataSet ds;
        ds.addField(QStringLiteral("day"), QMetaType::QDate);
        ds.addField(QStringLiteral("name"), QMetaType::QString);
        ds.addField(amount, QMetaType::Double);
        // Builds 31 rows with a long name and amounts rising from 1234567 by 98765, the largest
        // being 4197517. The sum, 84197302, has more digits than any cell, so the footer is wider
        // than any cell.
        for (int i = 0; i < 31; ++i)
            ds.appendRow({QDate(2026, 12, 1 + i), QStringLiteral("Þórður Ásgeirsson, Laugavegi %1, 101 Reykjavík").arg(i),
                          1234567.0 + i * 98765.0});
        DataGrid g;
        g.addColumn(QStringLiteral("day"), QStringLiteral("Tími"));
        if (withName)
            g.addColumn(QStringLiteral("name"), QStringLiteral("Nafn"));
        g.addColumn(amount, QStringLiteral("Samtals"));
        // One format serves the cells and both summaries. The test later expects the sum line to
        // end in ' kr'.
        g.setColumnDisplayFormat(amount, QStringLiteral(",0. kr;-,0. kr"));
        // The captions end in a space, which gives 'Samtals : ' at the start of the line.
        g.addFooterSummary(amount, SummaryKind::Sum, QStringLiteral("Samtals "), QStringLiteral(",0. kr;-,0. kr"));
        g.addFooterSummary(amount, SummaryKind::Average, QStringLiteral("Meðaltal "), QStringLiteral(",0. kr;-,0. kr"));
        const bool tooNarrow = how == QLatin1String("tooNarrow");
        // The grid is 240 pixels wide in the too-narrow case, 420 with the name column, and 300
        // without it.
        g.resize(tooNarrow ? 240 : withName ? 420 : 300, 300);
        // fitHidden loads the rows and fits them before the grid is shown.
        if (how == QLatin1String("fitHidden")) {
            g.setDataSet(ds);
            g.bestFit();
        }
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        if (how == QLatin1String("chosen"))
            g.setColumnWidth(amount, 40);
        if (how != QLatin1String("fitHidden"))
            g.setDataSet(ds);
        if (how == QLatin1String("fit") || tooNarrow)
            g.bestFit();
        if (how == QLatin1String("widened"))
            g.view()->horizontalHeader()->resizeSection(g.columnIndex(amount), 3 * g.view()->viewport()->width());
        QCoreApplication::processEvents();
        if (tooNarrow) { // the user scrolls to the amounts
            g.view()->horizontalScrollBar()->setValue(g.view()->horizontalScrollBar()->maximum());
            QCoreApplication::processEvents();
        }

        const QStringList lines = g.footerLines(amount);
        // The sum and the average each take a line of their own.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(QStringLiteral("Samtals : ")) && lines[0].endsWith(QStringLiteral(" kr")));
        QVERIFY(lines[1].startsWith(QStringLiteral("Meðaltal : ")));
        // The lines as painted must equal the full lines, so neither was cut short.
        QCOMPARE(g.shownFooterLines(amount), lines);
        if (how == QLatin1String("fit") || how == QLatin1String("fitHidden")) {
            // After a fit the visible columns must add up to no more than the viewport width.
            int widths = 0;
            for (const QString &c : g.visibleColumns())
                widths += g.columnWidth(c);
            QVERIFY2(widths <= g.view()->viewport()->width(),
                     qPrintable(QStringLiteral("%1 in %2 pixels").arg(widths).arg(g.view()->viewport()->width())));
            // The amounts and dates are whole; the name lost only its end.
            const QFontMetrics fm(g.view()->font());
            QVERIFY(g.columnWidth(amount) > fm.horizontalAdvance(g.displayText(30, amount)));
            QVERIFY(g.columnWidth(QStringLiteral("day")) > fm.horizontalAdvance(g.displayText(30, QStringLiteral("day"))));
            if (withName) {
                // Only name may be narrower than its longest text, and it must still be wider than
                // its caption.
                QVERIFY(g.columnWidth(QStringLiteral("name")) < fm.horizontalAdvance(g.displayText(30, QStringLiteral("name"))));
                QVERIFY(g.columnWidth(QStringLiteral("name")) > fm.horizontalAdvance(QStringLiteral("Nafn")));
            }
        }
        if (tooNarrow) {
            const QFontMetrics fm(g.view()->font());
            // In the too-narrow grid the name keeps its whole width, since shortening it would not
            // bring the amounts into view.
            QVERIFY(g.columnWidth(QStringLiteral("name")) > fm.horizontalAdvance(g.displayText(30, QStringLiteral("name"))));
        }
    }

    // A note of the screen's own is a line of its own under a column's
    // summaries, whole, and goes again when it is emptied.
    void footerNote()
    {
        DataGrid g;
        defineColumns(g);
        g.addFooterSummary(QStringLiteral("id"), SummaryKind::Count, QStringLiteral("Fjöldi Vörur"));
        g.resize(800, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.setDataSet(items());
        // This is the view's height with one footer line. A second line must make the view
        // shorter.
        const int oneLine = g.view()->height();
        g.setFooterNote(QStringLiteral("id"), QStringLiteral("4 fyrstu af 4.000"));
        QCOMPARE(g.footerLines(QStringLiteral("id")), (QStringList{"Fjöldi Vörur: 4", "4 fyrstu af 4.000"}));
        QCoreApplication::processEvents();
        QCOMPARE(g.shownFooterLines(QStringLiteral("id")), g.footerLines(QStringLiteral("id")));
        QVERIFY(g.view()->height() < oneLine); // the footer grew by a line
        g.setFooterNote(QStringLiteral("id"), QStringLiteral("3 fyrstu af 4.000"));
        QCOMPARE(g.footerLines(QStringLiteral("id")), (QStringList{"Fjöldi Vörur: 4", "3 fyrstu af 4.000"}));
        // An empty note removes the note's line.
        g.setFooterNote(QStringLiteral("id"), QString());
        QCOMPARE(g.footerLines(QStringLiteral("id")), QStringList{"Fjöldi Vörur: 4"});
    }

    void doubleClickGivesTheDataRow()
    {
        DataGrid g;
        defineColumns(g);
        g.setDataSet(items());
        g.setSort(QStringLiteral("price"), Qt::AscendingOrder);
        g.resize(800, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy spy(&g, &DataGrid::rowDoubleClicked);

        const QRect cell = g.view()->visualRect(g.proxy()->index(1, 0)); // second shown: 1002
        // A user's double-click: a click, then the double-click event.
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(g.view()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(spy.count(), 1);
        // The signal gives the source row. 1002 is source row 1, and it is shown second when
        // sorted by ascending price.
        QCOMPARE(spy.first().first().toInt(), 1);
        QCOMPARE(g.focusedRow(), 1);
    }

    void severalRowsCanBeSelected()
    {
        DataGrid g;
        defineColumns(g);
        g.setDataSet(items());
        g.setMultiSelect(true);
        g.resize(800, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, g.view()->visualRect(g.proxy()->index(0, 0)).center());
        // A Ctrl-click adds row 2 to the selection without dropping row 0.
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          g.view()->visualRect(g.proxy()->index(2, 0)).center());
        // selectedRows gives source row numbers in ascending order.
        QCOMPARE(g.selectedRows(), (QList<int>{0, 2}));
    }

    void groupingPutsGroupRowsWithSummaries()
    {
        DataGrid g;
        defineColumns(g);
        g.setGroupingAllowed(true);
        // Groups the date-time column by day, so 1001 and 1002, at different times on 05.03.2024,
        // share one group.
        g.setColumnGroupInterval(QStringLiteral("modified"), GroupInterval::Day);
        g.addGroupSummary(QStringLiteral("price"), SummaryKind::Sum, QStringLiteral("Samtals"), QStringLiteral("#,##0"));
        g.setDataSet(items());
        g.setGroupColumns({QStringLiteral("modified")});
        // Each group row is given as '#' plus its caption and value, with the null date's group
        // first. Inside the day group, 1002 is listed before 1001.
        QCOMPARE(shownIds(g), (QStringList{"#Breytt : ", "1004", "#Breytt : 31.12.2023", "1003",
                                           "#Breytt : 05.03.2024", "1002", "1001"}));
        // Proxy row 4 is the 05.03.2024 group. Its sum is 1234.5 + 990 = 2224.5, shown as 2.225.
        QCOMPARE(g.proxy()->groupSummaryText(4, g.columnIndex(QStringLiteral("price"))), QStringLiteral("Samtals: 2.225"));
        // Best fit makes room for the group summaries too.
        g.setColumnWidth(QStringLiteral("price"), 20);
        g.bestFit();
        QFont bold = g.view()->font();
        bold.setBold(true);
        // The widest group summary is the 15000 group's, shown in bold.
        QVERIFY(g.columnWidth(QStringLiteral("price")) >= QFontMetrics(bold).horizontalAdvance(QStringLiteral("Samtals: 15.000")));
        QCOMPARE(g.focusedRow(), 0); // still the row focused before
        g.view()->setCurrentIndex(g.proxy()->index(0, 0));
        QCOMPARE(g.focusedRow(), -1); // a group row is no data row
        // A group collapses and opens again.
        g.proxy()->setCollapsed(4, true);
        QCOMPARE(g.proxy()->rowCount(), 5);
        g.expandAllGroups();
        QCOMPARE(g.proxy()->rowCount(), 7);
        // An empty group list brings back the four data rows with no group rows.
        g.setGroupColumns({});
        QCOMPARE(g.proxy()->rowCount(), 4);
    }

    void exportToXlsxWritesNativeCells()
    {
        QTemporaryDir dir;
        DataGrid g;
        defineColumns(g);
        g.setDataSet(items());
        // The hidden qty column must be left out of the export.
        g.setColumnVisible(QStringLiteral("qty"), false);
        g.addFooterSummary(QStringLiteral("id"), SummaryKind::Count, QStringLiteral("Fjöldi Vörur"));
        const QString file = dir.filePath(QStringLiteral("vorur.xlsx"));
        g.exportToXlsx(file);
        QVERIFY(QFile::exists(file));
        const QString strings = QString::fromUtf8(unzip(file, QStringLiteral("xl/sharedStrings.xml")));
        const QString sheet = QString::fromUtf8(unzip(file, QStringLiteral("xl/worksheets/sheet1.xml")));
        QVERIFY2(strings.contains(QStringLiteral("Þórður Ásgeirsson")), qPrintable(strings));
        QVERIFY(strings.contains(QStringLiteral("Vörunúmer")));     // header: captions
        QVERIFY(strings.contains(QStringLiteral("Ölgerðin")));      // looked-up value
        QVERIFY(strings.contains(QStringLiteral("Fjöldi Vörur: 4"))); // footer
        QVERIFY(!strings.contains(QStringLiteral("Magn")));         // hidden column left out
        // The amount is a number cell, not text; the date a date serial.
        QVERIFY2(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"D2\"[^>]*><v>1234.5</v></c>"))), qPrintable(sheet));
        // With qty hidden, price is column D and modified is column E, and row 2 is the first data
        // row. 45356.6041666 is the serial number of 05.03.2024 at 14:30, where 14.5 / 24 =
        // 0.6041666 of a day.
        QVERIFY(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"E2\"[^>]*s=\"\\d+\"[^>]*><v>45356.6041666"))));
        // Ovirk, now column F, is written as a boolean cell. Row 3 holds 1002, whose flag is 1.
        QVERIFY(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"F3\" [^>]*t=\"b\"[^>]*><v>1</v></c>"))));
        // Ids stay text.
        QVERIFY(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"A2\" [^>]*t=\"s\""))));
    }

    void exportToXlsxOfManyRowsAndTheFilteredRowsOnly()
    {
        QTemporaryDir dir;
        DataSet ds;
        ds.addField(QStringLiteral("id"), QMetaType::Int);
        ds.addField(QStringLiteral("name"), QMetaType::QString);
        // The 60000 rows alternate between the two names. Odd ids get the name the filter keeps.
        for (int i = 0; i < 60000; ++i)
            ds.appendRow({i, i % 2 ? QStringLiteral("Þórður %1").arg(i) : QStringLiteral("Anna %1").arg(i)});
        DataGrid g;
        g.setDataSet(ds);
        g.setFilterText(QStringLiteral("name"), QStringLiteral("þórður"));
        const QString file = dir.filePath(QStringLiteral("mikid.xlsx"));
        g.exportToXlsx(file);
        // Written row by row: the strings sit in the sheet itself.
        const QString sheet = QString::fromUtf8(unzip(file, QStringLiteral("xl/worksheets/sheet1.xml")));
        QVERIFY(sheet.contains(QStringLiteral("Þórður 59999")));
        // 'Anna 2' would only come from even rows, which the filter removed.
        QVERIFY(!sheet.contains(QStringLiteral("Anna 2")));
        // Counts 30000 filtered rows plus the caption row.
        QCOMPARE(sheet.count(QStringLiteral("<row ")), 30001);
    }

    void exportToTextIsTabSeparatedUtf8()
    {
        QTemporaryDir dir;
        DataGrid g;
        defineColumns(g);
        g.setDataSet(items());
        g.setColumnVisible(QStringLiteral("modified"), false);
        g.setSort(QStringLiteral("id"), Qt::DescendingOrder);
        // A '-' filter on qty leaves only 1003, the one negative quantity.
        g.setFilterText(QStringLiteral("qty"), QStringLiteral("-"));
        const QString file = dir.filePath(QStringLiteral("vorur.txt"));
        g.exportToText(file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Lines end in CR LF, and the trailing empty piece is dropped.
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("Vörunúmer\tVöruheiti\tBirgi\tVerð\tMagn\tÓvirk"));
        // The vendor key not in the list gives an empty field. The price is written as shown,
        // 15.000.
        QCOMPARE(lines[1], QStringLiteral("1003\tÞórður Ásgeirsson\t\t15.000\t-2\t0"));
    }

    // An export that fails part-way (here: the process may open only one
    // more file, so the workbook's own temporary parts cannot be made)
    // leaves the workbook it was to replace whole, and nothing beside it.
    void aFailedExportKeepsTheFileItWasReplacing_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("a few rows") << 10;
        QTest::newRow("many rows, written row by row") << 60000;
    }
    void aFailedExportKeepsTheFileItWasReplacing()
    {
        QFETCH(int, rows);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sala.xlsx"));
        DataSet ds;
        ds.addField(QStringLiteral("id"), QMetaType::Int);
        ds.addField(QStringLiteral("name"), QMetaType::QString);
        for (int i = 0; i < rows; ++i)
            ds.appendRow({i, QStringLiteral("Þórður %1").arg(i)});
        DataGrid g;
        g.setDataSet(ds);
        g.exportToXlsx(file);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray before = written.readAll();
        written.close();
        QVERIFY(before.startsWith("PK"));

        bool failed = false;
        {
            struct rlimit saved;
            QCOMPARE(getrlimit(RLIMIT_NOFILE, &saved), 0);
            // open takes the lowest free descriptor, and closing it at once frees that descriptor
            // again.
            const int lowestFree = ::open("/dev/null", O_RDONLY); // the lowest free descriptor
            QVERIFY(lowestFree >= 0);
            close(lowestFree);
            struct rlimit tight = saved;
            // Descriptors must stay below rlim_cur, so lowestFree + 1 leaves room for one more
            // open file.
            tight.rlim_cur = rlim_t(lowestFree + 1);
            QCOMPARE(setrlimit(RLIMIT_NOFILE, &tight), 0);
            try {
                g.exportToXlsx(file);
            } catch (const std::runtime_error &e) {
                // Files again first: the sanitizers' checks may need one.
                setrlimit(RLIMIT_NOFILE, &saved);
                // The export counts as failed only if the error names the workbook's path.
                failed = QString::fromUtf8(e.what()).contains(file);
            }
            // Restores the limit also when the export threw nothing.
            setrlimit(RLIMIT_NOFILE, &saved);
        }
        QVERIFY(failed);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), before);
        // Hidden and system entries are listed too, so any temporary file left behind would show
        // up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"sala.xlsx"});
    }

    // A replaced workbook keeps its permissions; a new one can be read by others.
    void exportReplacesAWorkbookInPlace()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("vorur.xlsx"));
        DataGrid g;
        defineColumns(g);
        g.setDataSet(items());
        g.exportToXlsx(file);
        QCOMPARE(QFile::permissions(file) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        // Narrows the file to its owner before replacing it, to see whether the replacement keeps
        // those permissions.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        g.setFilterText(QStringLiteral("name"), QStringLiteral("Þórður"));
        g.exportToXlsx(file);
        QCOMPARE(QFile::permissions(file) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        const QString strings = QString::fromUtf8(unzip(file, QStringLiteral("xl/sharedStrings.xml")));
        QVERIFY(strings.contains(QStringLiteral("Þórður Ásgeirsson")));
        // The filtered export holds no kaffi rows, so the old contents were not kept.
        QVERIFY(!strings.contains(QStringLiteral("Kaffi")));
        // No temporary file is left beside the workbook.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vorur.xlsx"});
    }

    void exportsReportFilesThatCannotBeWritten_data()
    {
        QTest::addColumn<bool>("excel");
        QTest::newRow("xlsx") << true;
        QTest::newRow("text") << false;
    }
    void exportsReportFilesThatCannotBeWritten()
    {
        QFETCH(bool, excel);
        DataGrid g;
        defineColumns(g);
        g.setDataSet(items());
        // The folder does not exist, so the file cannot be created.
        const QString file = QStringLiteral("/nonexistent-folder-zz/vorur.") + (excel ? "xlsx" : "txt");
        try {
            if (excel)
                g.exportToXlsx(file);
            else
                g.exportToText(file);
            QFAIL("no error for a file that cannot be written");
        } catch (const std::runtime_error &e) {
            // The error message must name the file.
            QVERIFY2(QString::fromUtf8(e.what()).contains(file), e.what());
        }
    }
};

ZZ_TEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
