// The item selection dialog against the test database: the search by the
// beginning of the item number ("like" wildcards included), marking rows by
// clicks, "Velja" writing one variation row per marked item under the web
// item's SKU, and "Loka" writing nothing.
#include "DialogRecorder.h"
#include "GridRows.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "catalog/CatalogForms.h"
#include "catalog/ItemsSelectionsFormU.h"
#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "shell/ScreenRegistry.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QScopeGuard>
#include <QTest>

namespace {

// One item number longer than the 50 characters the dialog's table once held.
const QString kLongId = QStringLiteral("LANGT-") + QString(58, QLatin1Char('7'));

// Clicks the check box "Velja" of a data row.
void clickRow(DataGrid *g, int row)
{
    // The dialog decides what a click does; chooseAttaches shows that a second click on the same
    // row clears the mark the first one set.
    GridRows::clickCell(*g, row, QStringLiteral("Velja"));
}

// Finds the row by its "id" cell, so callers never depend on the order the grid shows rows in; the
// index found goes straight to clickRow or value().
int rowOf(const DataGrid *g, const QString &id)
{
    return GridRows::rowWith(*g, QStringLiteral("id"), id);
}

QStringList shownIds(const DataGrid *g)
{
    // The grid's ids are taken in row order and then sorted, so each expected list is written in
    // sorted order rather than in the order the search returns them.
    QStringList ids = GridRows::column(*g, QStringLiteral("id"));
    // The sort compares code units. "1010" comes before "10_9" because '1' is below '_', and the
    // long number, starting with 'L', comes after "2001". The "empty lists every item" row is
    // written in exactly that order.
    ids.sort();
    return ids;
}

// In the order written.
QStringList attached(const QString &headId)
{
    // Reads back what the dialog wrote for one web item, each row joined as
    // itemid|terms0|terms1|webstoreid. For example, "1002|0|0|" is item 1002 with both terms "0"
    // and an empty store id.
    SqlQuery q(*Form2->LocalDBConnection,
               QStringLiteral("select itemid, terms0, terms1, webstoreid from internetheaditemvariations"
                              " where internetheadid = :h"));
    // Also called with a null head id, to show that nothing was written without the head id the
    // dialog was given.
    q.bind(QStringLiteral("h"), headId).exec();
    QStringList out;
    while (q.next())
        out << q.asString(0) + QLatin1Char('|') + q.asString(1) + QLatin1Char('|') + q.asString(2) + QLatin1Char('|')
                   + q.asString(3);
    return out;
}

} // namespace

// One shell is started for the whole class and holds the test database. Every dialog reads items
// from it, and attached() reads the written rows back through Form2's connection.
class TestItemsSelection : public QObject {
    Q_OBJECT
    std::unique_ptr<TestShell::Shell> m_shell;

private slots:
    void initTestCase()
    {
        DialogRecorder startDialogs;
        m_shell = TestShell::start(QStringLiteral("Vöruval ehf."));
        // Form2 must be set once the shell has started, since attached() reads through its
        // connection.
        QVERIFY(Form2);
        // Six items serve every search. "10_9" holds a literal underscore for the wildcard rows,
        // 2.5 is a fractional stock for columnsAndValues, and kLongId goes in through replace() on
        // the literal statement. The items stay for the whole class; only the variation rows are
        // cleared between slots.
        TestDb::runSql(m_shell->database,
                       QStringLiteral("INSERT INTO items (id, name, qty) VALUES"
                                      " ('1001','Peysa rauð',4),('1002','Peysa blá',2.5),('1010','Húfa',0),"
                                      " ('10_9','Vettlingar',1),('2001','Úlpa',7),('%s','Langt vörunúmer',3);")
                           .replace(QStringLiteral("%s"), kLongId));
    }

    void cleanupTestCase() { m_shell.reset(); }

    // Each slot starts with no variation rows, so attached() returns only what that slot wrote.
    // attachingTwiceAddsARow counts on starting from zero.
    void init() { TestDb::runSql(m_shell->database, QStringLiteral("DELETE FROM internetheaditemvariations;")); }

    void registered()
    {
        // The forms are registered before the registry is asked for one by name.
        registerCatalogForms();
        std::unique_ptr<QWidget> form(ScreenRegistry::create(QStringLiteral("TItemsSelectionsForm")));
        QVERIFY(qobject_cast<TItemsSelectionsForm *>(form.get()));
        QCOMPARE(form->windowTitle(), QStringLiteral("Vöruskrá"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        // Worked through the data: "100" matches only numbers that begin with it, so 1010 is out.
        // "00" occurs inside 1001 and 1002 but at no beginning. "10_" takes one character for the
        // underscore, so 1010 and 10_9 join. "1%9" needs a 1 first and a 9 later, which only 10_9
        // has.
        QTest::newRow("empty lists every item") << ""
            << QStringList{"1001", "1002", "1010", "10_9", "2001", kLongId};
        QTest::newRow("beginning of the number") << "100" << QStringList{"1001", "1002"};
        QTest::newRow("not the middle") << "00" << QStringList{};
        QTest::newRow("underscore is any one character") << "10_" << QStringList{"1001", "1002", "1010", "10_9"};
        QTest::newRow("percent is any run") << "1%9" << QStringList{"10_9"};
        QTest::newRow("no such item") << "9" << QStringList{};
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        TItemsSelectionsForm dlg;
        // cxButton1 is the dialog's search button. The result is checked both in the grid and in
        // ItemsSelectionMemTable behind it, which must hold the same number of rows.
        dlg.cxTextEdit1->setText(text);
        QTest::mouseClick(dlg.cxButton1, Qt::LeftButton);
        QCOMPARE(shownIds(dlg.cxGrid1), ids);
        QCOMPARE(dlg.ItemsSelectionMemTable->rowCount(), ids.size());
    }

    // A backslash is found as typed, not taken as the server's escape.
    void searchTakesABackslashAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        // In C++ "3\\1" is the three-character text 3\1. "3\" still finds 3\1-R by its beginning,
        // and "31" finds only 31-R, so the backslash is neither dropped nor used to escape the
        // next character.
        QTest::newRow("number as stored") << "3\\1" << QStringList{"3\\1-R"};
        QTest::newRow("ends with a backslash") << "3\\" << QStringList{"3\\1-R"};
        QTest::newRow("without it") << "31" << QStringList{"31-R"};
    }
    void searchTakesABackslashAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        // The server reads the doubled backslash in the SQL literal as one, so the stored number
        // is 3\1-R, as the expected rows show.
        TestDb::runSql(m_shell->database, QStringLiteral("INSERT INTO items (id, name, qty) VALUES ('3\\\\1-R','Skál',1),('31-R','Skál',1);"));
        // The guard deletes both rows even when a QCOMPARE returns early. No other item starts
        // with 3, so the six seeded items stay for the other rows of search_data.
        const auto cleanUp = qScopeGuard([this] { TestDb::runSql(m_shell->database, QStringLiteral("DELETE FROM items WHERE id LIKE '3%';")); });
        TItemsSelectionsForm dlg;
        dlg.cxTextEdit1->setText(text);
        QTest::mouseClick(dlg.cxButton1, Qt::LeftButton);
        QCOMPARE(shownIds(dlg.cxGrid1), ids);
    }

    void columnsAndValues()
    {
        TItemsSelectionsForm dlg;
        // Searching "1002" leaves one row, so row 0 is that item, and its stock 2.5 must be shown
        // as "2.5".
        dlg.SearchForItem(QStringLiteral("1002"));
        QCOMPARE(dlg.cxGrid1->visibleColumns(), (QStringList{"Velja", "id", "name", "qty"}));
        QCOMPARE(dlg.cxGrid1->columnCaption("id"), QStringLiteral("Vörunúmer"));
        QCOMPARE(dlg.cxGrid1->columnCaption("name"), QStringLiteral("Vöruheiti"));
        QCOMPARE(dlg.cxGrid1->columnCaption("qty"), QStringLiteral("Lagerstaða"));
        QCOMPARE(dlg.cxGrid1->displayText(0, "name"), QStringLiteral("Peysa blá"));
        QCOMPARE(dlg.cxGrid1->displayText(0, "qty"), QStringLiteral("2.5"));
    }

    // Marked rows become rows of the web item, terms "0", no store id, in
    // the order they were marked.
    void chooseAttaches()
    {
        TItemsSelectionsForm dlg;
        dlg.InternetHeadId = QStringLiteral("VEF-7");
        // An empty search lists all six seeded items, so every number clicked below has a row.
        dlg.cxTextEdit1->setText(QString());
        dlg.SearchForItem(QString());
        // The dialog is shown and exposed before any click, since the clicks go to the grid's
        // on-screen cells.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        clickRow(dlg.cxGrid1, rowOf(dlg.cxGrid1, "1002"));
        clickRow(dlg.cxGrid1, rowOf(dlg.cxGrid1, kLongId));
        clickRow(dlg.cxGrid1, rowOf(dlg.cxGrid1, "2001"));
        clickRow(dlg.cxGrid1, rowOf(dlg.cxGrid1, "2001")); // a second click unmarks
        // 1002 and the long number stay marked; 2001 was marked and then unmarked, so its check
        // box reads 0.
        QCOMPARE(dlg.markedRows().size(), 2);
        QCOMPARE(dlg.cxGrid1->value(rowOf(dlg.cxGrid1, "1002"), "Velja").toInt(), 1);
        QCOMPARE(dlg.cxGrid1->value(rowOf(dlg.cxGrid1, "2001"), "Velja").toInt(), 0);
        // cxButton2 is "Velja": the dialog is accepted and hidden, and the two rows are written in
        // marking order.
        QTest::mouseClick(dlg.cxButton2, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
        // The long number whole: nothing cuts it to 50 characters.
        QCOMPARE(attached("VEF-7"), (QStringList{"1002|0|0|", kLongId + "|0|0|"}));
        QCOMPARE(attached(QString()), QStringList{});
    }

    void markingOrderAndKeys()
    {
        TItemsSelectionsForm dlg;
        dlg.InternetHeadId = QStringLiteral("VEF-O");
        // Searching "10" lists 1001, 1002, 1010 and 10_9. 1010 is marked first by a click and 1001
        // second by Space, and the written rows follow that order rather than the grid's.
        dlg.SearchForItem(QStringLiteral("10"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        clickRow(dlg.cxGrid1, rowOf(dlg.cxGrid1, "1010"));
        // Space marks the focused row.
        dlg.cxGrid1->view()->setFocus();
        // Space goes to the view and marks the row set as focused here, so both the focus and the
        // focused row must be set before the key press.
        dlg.cxGrid1->setFocusedRow(rowOf(dlg.cxGrid1, "1001"));
        QTest::keyClick(dlg.cxGrid1->view(), Qt::Key_Space);
        QTest::mouseClick(dlg.cxButton2, Qt::LeftButton);
        QCOMPARE(attached("VEF-O"), (QStringList{"1010|0|0|", "1001|0|0|"}));
    }

    // Marks stay while the filter row narrows the list; the caption of
    // "Velja" marks every row shown, and again none.
    void marksAndTheFilterRow()
    {
        TItemsSelectionsForm dlg;
        dlg.InternetHeadId = QStringLiteral("VEF-M");
        dlg.SearchForItem(QString());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        clickRow(dlg.cxGrid1, rowOf(dlg.cxGrid1, "2001"));
        // The filter leaves the two sweaters (Peysa rauð, Peysa blá) though it is typed in lower
        // case. 2001, marked before, is hidden but keeps its mark.
        dlg.cxGrid1->setFilterText(QStringLiteral("name"), QStringLiteral("peysa"));
        QCOMPARE(dlg.cxGrid1->filteredRowCount(), 2);
        QHeaderView *header = dlg.cxGrid1->view()->horizontalHeader();
        const int section = dlg.cxGrid1->columnIndex(QStringLiteral("Velja"));
        // The middle of the "Velja" section in header viewport coordinates: its left edge plus
        // half its width, at half the header's height.
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        // After the first caption click, the two shown rows are marked, plus the hidden 2001,
        // three in all; the filter still shows two rows.
        QCOMPARE(dlg.markedRows().size(), 3);
        QCOMPARE(dlg.cxGrid1->filteredRowCount(), 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(dlg.markedRows().size(), 1); // 2001 stays marked
        // The third click marks the two shown rows again. With the filter cleared, "Velja" writes
        // 2001 first, as it was marked first, then the two sweaters.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        dlg.cxGrid1->setFilterText(QStringLiteral("name"), QString());
        QTest::mouseClick(dlg.cxButton2, Qt::LeftButton);
        QCOMPARE(attached("VEF-M"), (QStringList{"2001|0|0|", "1001|0|0|", "1002|0|0|"}));
        QCOMPARE(attached(QString()), QStringList{});
    }

    void chooseNothingClosesWithoutRows()
    {
        TItemsSelectionsForm dlg;
        dlg.InternetHeadId = QStringLiteral("VEF-7");
        dlg.SearchForItem(QString());
        dlg.show();
        // With nothing marked, "Velja" still closes the dialog, and no row is written.
        QTest::mouseClick(dlg.cxButton2, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(attached("VEF-7"), QStringList{});
    }

    void closeWritesNothing()
    {
        TItemsSelectionsForm dlg;
        dlg.InternetHeadId = QStringLiteral("VEF-7");
        dlg.SearchForItem(QString());
        dlg.show();
        clickRow(dlg.cxGrid1, 0);
        // cxButton3 is "Loka": the dialog is rejected, and the mark on row 0 is not written.
        QTest::mouseClick(dlg.cxButton3, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(attached("VEF-7"), QStringList{});
    }

    // Nothing checks for an item attached twice: a second row.
    void attachingTwiceAddsARow()
    {
        // Two separate dialogs each mark 1001 and press "Velja". init emptied the table, so
        // exactly two identical rows are expected.
        for (int i = 0; i < 2; ++i) {
            TItemsSelectionsForm dlg;
            dlg.InternetHeadId = QStringLiteral("VEF-8");
            dlg.SearchForItem(QStringLiteral("1001"));
            dlg.show();
            clickRow(dlg.cxGrid1, 0);
            QTest::mouseClick(dlg.cxButton2, Qt::LeftButton);
        }
        QCOMPARE(attached("VEF-8"), (QStringList{"1001|0|0|", "1001|0|0|"}));
    }

    // The filter row narrows what is shown; the search stays the database's.
    void filterRowNarrowsOnly()
    {
        TItemsSelectionsForm dlg;
        dlg.SearchForItem(QString());
        // The filter row is there from the start. It hides rows in the grid only, so rowCount
        // stays at the six the empty search fetched while filteredRowCount is 2.
        QVERIFY(dlg.cxGrid1->filterRowVisible());
        dlg.cxGrid1->setFilterText(QStringLiteral("name"), QStringLiteral("peysa"));
        QCOMPARE(dlg.cxGrid1->filteredRowCount(), 2);
        QCOMPARE(dlg.cxGrid1->rowCount(), 6);
    }

    // What the user types is sent to the server as it is, bound ("%" and
    // "_" are the "like" wildcards), and the rows are streamed.
    void searchTextReachesTheServer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        // Worked through: "Ö'" begins both quote items, while "Ö'\" begins only the one with the
        // stored backslash. "þÓr" finds Þór-5 whatever the case. "%-1" matches any start followed
        // by -1, which only the coffee item has. In "Ö'_B", "_" stands for the backslash.
        QTest::newRow("quote") << "Ö'" << QStringList{"Ö'R \"x\"", "Ö'\\B"};
        // A backslash is typed as it is stored.
        QTest::newRow("backslash") << "Ö'\\" << QStringList{"Ö'\\B"};
        QTest::newRow("emoji") << "☕😀" << QStringList{"☕😀-1"};
        QTest::newRow("Icelandic, any case") << "þÓr" << QStringList{"Þór-5"};
        QTest::newRow("percent") << "%-1" << QStringList{"☕😀-1"};
        QTest::newRow("underscore") << "Ö'_B" << QStringList{"Ö'\\B"};
    }
    void searchTextReachesTheServer()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        // In these literals a doubled quote is one quote and the doubled backslash one backslash,
        // so the stored numbers are Ö'R "x" and Ö'\B. The names are unique to these rows, so the
        // cleanup below deletes only them.
        TestDb::runSql(m_shell->database,
                       QStringLiteral("INSERT INTO items (id, name, qty) VALUES ('Ö''R \"x\"','Rauð',1),('Ö''\\\\B','Blá',2),"
                                      "('☕😀-1','Kaffi',3),('Þór-5','Hamar',4);"));
        const TestDb::RunSqlAtExit cleanup{m_shell->database,
                                           QStringLiteral("DELETE FROM items WHERE name IN ('Rauð','Blá','Kaffi','Hamar');")};
        TItemsSelectionsForm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The connection's count of streamed fetches is read before the search, and one click must
        // add exactly one.
        const int streamed = Form2->LocalDBConnection->streamedFetches();
        dlg.cxTextEdit1->setText(text);
        QTest::mouseClick(dlg.cxButton1, Qt::LeftButton);
        QCOMPARE(Form2->LocalDBConnection->streamedFetches(), streamed + 1);
        QCOMPARE(shownIds(dlg.cxGrid1), ids);
    }

    // Many rows: the caption of "Velja" marks all and again none, a click
    // marks one; the check boxes show it, the grid is told only of the marks
    // (its rows are not given again), and "Velja" attaches what is marked.
    void markingManyRows_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("attachedCount");
        QTest::newRow("all") << "all" << 2000;
        QTest::newRow("all, then none") << "none" << 0;
        QTest::newRow("none, then one") << "one" << 1;
    }
    void markingManyRows()
    {
        QFETCH(QString, how);
        QFETCH(int, attachedCount);
        // Adds 2000 items, M00001 to M02000, from the server's seq_1_to_2000 table. LPAD to five
        // digits makes M01234 the item of sequence 1234 and keeps the ids in order; the stock is
        // seq MOD 7.
        TestDb::runSql(m_shell->database, QStringLiteral("INSERT INTO items (id, name, qty) SELECT CONCAT('M', LPAD(seq, 5, '0')),"
                                                         " CONCAT('Magnvara ', seq), seq MOD 7 FROM seq_1_to_2000;"));
        // No seeded item starts with M, so the cleanup removes only these rows.
        const TestDb::RunSqlAtExit cleanup{m_shell->database, QStringLiteral("DELETE FROM items WHERE id LIKE 'M%';")};
        TItemsSelectionsForm dlg;
        dlg.InternetHeadId = QStringLiteral("VEF-MANY");
        dlg.resize(916, 604);
        dlg.SearchForItem(QStringLiteral("M"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        DataGrid *g = dlg.cxGrid1;
        QCOMPARE(g->rowCount(), 2000);
        // The view's model is what the user sees; checked() counts its check boxes in the "Velja"
        // column, separately from markedRows().
        QAbstractItemModel *shown = g->view()->model();
        const int box = g->columnIndex(QStringLiteral("Velja"));
        auto checked = [&] {
            int n = 0;
            for (int r = 0; r < shown->rowCount(); ++r)
                n += shown->data(shown->index(r, box), Qt::CheckStateRole).toInt() == Qt::Checked;
            return n;
        };
        // A reset would mean the grid was given its rows again. Only dataChanged may be emitted,
        // and it must be emitted at least once.
        QSignalSpy resets(shown, &QAbstractItemModel::modelReset);
        QSignalSpy changes(shown, &QAbstractItemModel::dataChanged);
        QHeaderView *header = g->view()->horizontalHeader();
        const QPoint caption(header->sectionViewportPosition(box) + header->sectionSize(box) / 2, header->height() / 2);

        // The first caption click marks all 2000; for "none" and "one", a second click clears
        // them.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
        QCOMPARE(checked(), 2000);
        QCOMPARE(dlg.markedRows().size(), 2000);
        if (how != QLatin1String("all")) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
            QCOMPARE(checked(), 0);
            QCOMPARE(dlg.markedRows().size(), 0);
        }
        if (how == QLatin1String("one")) {
            // Cleared so that the one click is seen alone: exactly one dataChanged, from and to
            // the same row, and that row holds M01234.
            changes.clear();
            clickRow(g, rowOf(g, QStringLiteral("M01234")));
            QCOMPARE(checked(), 1);
            QCOMPARE(changes.size(), 1);
            const QModelIndex first = changes.at(0).at(0).toModelIndex(), last = changes.at(0).at(1).toModelIndex();
            QCOMPARE(first.row(), last.row());
            QCOMPARE(shown->index(first.row(), g->columnIndex(QStringLiteral("id"))).data().toString(), QStringLiteral("M01234"));
        }
        QCOMPARE(resets.size(), 0);
        QVERIFY(!changes.isEmpty());
        QTest::mouseClick(dlg.cxButton2, Qt::LeftButton);
        const QStringList rows = attached(QStringLiteral("VEF-MANY"));
        QCOMPARE(rows.size(), attachedCount);
        if (how == QLatin1String("all")) {
            // With all marked, the rows come in grid order, first M00001 and last M02000.
            QCOMPARE(rows.first(), QStringLiteral("M00001|0|0|"));
            QCOMPARE(rows.last(), QStringLiteral("M02000|0|0|"));
        }
        if (how == QLatin1String("one"))
            QCOMPARE(rows, QStringList{"M01234|0|0|"});
    }

    // Enter in the search box searches; it does not press "Velja".
    void enterSearches()
    {
        TItemsSelectionsForm dlg;
        dlg.InternetHeadId = QStringLiteral("VEF-9");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.cxTextEdit1->setFocus();
        // Return in the search box runs the search for "20", leaving only 2001; the dialog stays
        // open and nothing is written.
        QTest::keyClicks(dlg.cxTextEdit1, QStringLiteral("20"));
        QTest::keyClick(dlg.cxTextEdit1, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QCOMPARE(shownIds(dlg.cxGrid1), QStringList{"2001"});
        QCOMPARE(attached("VEF-9"), QStringList{});
    }
};

ZZ_TEST_MAIN(TestItemsSelection)
#include "tst_itemsselection.moc"
