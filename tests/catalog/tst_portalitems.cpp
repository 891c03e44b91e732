// The portal price change in a main window on a portal database of the test
// server: prices listed, new prices typed into the grid as a user does, the
// changed ones written back in one go, and a refused write that changes none.

#include "DialogRecorder.h"
#include "KeyInput.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "catalog/CatalogForms.h"
#include "catalog/U_PortalItems.h"
#include "platform/DataGrid.h"
#include "platform/TabHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// 1004 has two retail rows; every item also has a price row of another code.
static const char *kPortal =
    "INSERT INTO items (id, name) VALUES ('1003','Kakó'),('1001','Kaffi'),('1002','Te'),('1004','Mjólk');"
    "INSERT INTO salesprice (itemId, salesCode, unitPrice, modified) VALUES"
    " ('1001','',1000,'2020-01-01'),('1002','',500,'2020-01-01'),('1003','',800,'2020-01-01'),"
    " ('1004','',150,'2020-01-01'),('1004','',160,'2020-01-01'),"
    " ('1001','HEILDSALA',700,'2020-01-01'),('1002','HEILDSALA',400,'2020-01-01'),('1004','HEILDSALA',120,'2020-01-01');"
    // The portal refuses a price of 666, so a test can fail a write mid-way.
    "ALTER TABLE salesprice ADD CONSTRAINT refuse_price CHECK (unitPrice <> 666);";

class TestPortalItems : public QObject {
    Q_OBJECT

    DialogRecorder dialogs;
    // Owns the running application shell; cleanupTestCase resets it so the shell is torn down
    // before the test program exits.
    std::unique_ptr<TestShell::Shell> shell;
    // Name of the portal database made in initTestCase; both the shell settings and portalPrices
    // point at it.
    QString m_portal;

    // Opens the price change form the way a user does, through the main form's menu action, and
    // returns it for the test to drive.
    TF_PortalItems *open()
    {
        return TestShell::openFromMenu<TF_PortalItems>(*shell, &TForm2::GetPortalItemsPriceChange);
    }

    // Types a price into "Nýtt Verð" of the row showing `item`, as a user does.
    static void typePrice(TF_PortalItems &p, const QString &item, const QString &price)
    {
        // The loop keeps the last row whose itemid matches, so for 1004, which shows two rows, the
        // price goes into the second one (old price 160).
        DataGrid &g = *p.cxGrid1;
        int row = -1;
        for (int r = 0; r < g.rowCount(); ++r)
            if (g.value(r, "itemid").toString() == item)
                row = r;
        QVERIFY(row >= 0);
        // The window is made active and focus moves from the view to the editor so that the
        // simulated keys reach the cell editor rather than some other widget.
        QApplication::setActiveWindow(g.window());
        g.setFocusedCell(row, QStringLiteral("RetailPriceNEW"));
        g.view()->setFocus();
        QVERIFY(g.editFocusedCell());
        auto *editor = qobject_cast<QLineEdit *>(g.cellEditor());
        QVERIFY(editor);
        editor->setFocus();
        // Selecting the whole text makes the typed price replace the old value instead of being
        // appended to it.
        editor->selectAll();
        KeyInput::type(price);
        // Return ends the edit, and the short wait after it lets queued events run before the
        // caller reads the grid.
        KeyInput::press(Qt::Key_Return);
        QTest::qWait(20);
    }

    // Gives one "itemid|old|new|diff" string per grid row; QString::number drops a trailing .0, so
    // 1000.0 prints as "1000" while 100.5 stays "100.5".
    static QStringList shown(const TF_PortalItems &p)
    {
        QStringList out;
        const DataGrid &g = *p.cxGrid1;
        for (int r = 0; r < g.rowCount(); ++r)
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(g.value(r, "itemid").toString(), QString::number(g.value(r, "RetailPrice").toDouble()),
                            QString::number(g.value(r, "RetailPriceNEW").toDouble()),
                            QString::number(g.value(r, "RetailPriceDIFF").toDouble()));
        return out;
    }

    // Reads the portal table over its own "check" connection, so the result reflects what was
    // written, not what the form holds; the last field tells whether modified moved past the seed
    // date, which the tests expect as 1 or 0.
    QStringList portalPrices()
    {
        auto db = TestDb::connect(m_portal, QStringLiteral("check"));
        SqlQuery q(*db, QStringLiteral("select itemId, salesCode, unitPrice, modified > '2020-01-01' from salesprice"
                                       " order by id"));
        q.exec();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4").arg(q.asString(0), q.asString(1), q.asString(2), q.asString(3));
        return out;
    }

    // Restores the seed prices by id (ids 1 to 8 in insert order, with ELSE covering id 8, the
    // 1004 HEILDSALA row) and puts modified back to the seed date, so every test starts from the
    // same portal.
    void resetPortal()
    {
        TestDb::runSql(m_portal, QStringLiteral("UPDATE salesprice SET unitPrice = CASE id WHEN 1 THEN 1000 WHEN 2 THEN 500"
                                                " WHEN 3 THEN 800 WHEN 4 THEN 150 WHEN 5 THEN 160 WHEN 6 THEN 700 WHEN 7 THEN 400"
                                                " ELSE 120 END, modified = '2020-01-01'"));
    }

private slots:
    // Builds the portal from the schema file and kPortal, then starts the shell with settings that
    // point its portal connection at that database; the connection name set here is what the
    // refused write's message is checked for.
    void initTestCase()
    {
        registerCatalogForms();
        m_portal = TestDb::createDatabase(QStringLiteral("portal"));
        TestDb::runSqlFile(m_portal, TestDb::sourceDir() + QStringLiteral("/db/portal.sql"));
        TestDb::runSql(m_portal, QString::fromUtf8(kPortal));
        shell = TestShell::start(QStringLiteral("Keðjan ehf."),
                                 {{"General/ConnectToPortalDB", "1"},
                                  {"PortalServerConnection/ConnectionName", "Portal keðjunnar"},
                                  {"PortalServerConnection/Servername", TestDb::host()},
                                  {"PortalServerConnection/Portnumber", QString::number(TestDb::port())},
                                  {"PortalServerConnection/Username", TestDb::user()},
                                  {"PortalServerConnection/Password", TestDb::password()},
                                  {"PortalServerConnection/Database", m_portal}});
        TestShell::showSignedIn(*shell);
    }

    void cleanupTestCase() { shell.reset(); }
    // Clears recorded dialogs and resets the portal, so dialog counts and prices in one test never
    // carry over from another.
    void init()
    {
        dialogs.clear();
        resetPortal();
    }
    // Closing all tabs makes the next open() create a fresh form instead of reusing one that still
    // holds typed prices.
    void cleanup() { shell->form->cxPageControl1->closeAllTabs(); }

    void listedInItemOrder()
    {
        auto *p = open();
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Portal Verðbreytingar"));
        // Only rows with an empty salesCode are listed, sorted by itemid even though 1003 was
        // inserted first, and both retail rows of 1004 appear.
        QCOMPARE(shown(*p), (QStringList{"1001|1000|1000|0", "1002|500|500|0", "1003|800|800|0", "1004|150|150|0",
                                         "1004|160|160|0"}));
        QCOMPARE(p->cxGrid1->visibleColumns(),
                 (QStringList{"itemid", "itemName", "RetailPrice", "RetailPriceNEW", "RetailPriceDIFF"}));
        QCOMPARE(p->cxGrid1->columnCaption("RetailPriceNEW"), QStringLiteral("Nýtt Verð"));
    }

    void differenceFollowsTheNewPrice()
    {
        auto *p = open();
        QVERIFY(p);
        // "1.200" is read as 1200, with the dot taken as a grouping separator; the difference
        // becomes 1200 - 1000 = 200.
        typePrice(*p, "1001", "1.200");
        QCOMPARE(shown(*p).first(), QStringLiteral("1001|1000|1200|200"));
        typePrice(*p, "1001", "1000");
        QCOMPARE(shown(*p).first(), QStringLiteral("1001|1000|1000|0"));
        // Text that is not a number brings up one dialog and leaves the new price at its old 500.
        typePrice(*p, "1002", "abc");
        QCOMPARE(dialogs.texts().size(), 1);
        QCOMPARE(shown(*p).at(1), QStringLiteral("1002|500|500|0"));
    }

    void changedPricesWritten()
    {
        auto *p = open();
        QVERIFY(p);
        typePrice(*p, "1003", "850");
        // The comma is taken as the decimal separator, giving 1100.5.
        typePrice(*p, "1001", "1100,5");
        typePrice(*p, "1002", "450");
        QTest::mouseClick(p->cxButton2, Qt::LeftButton);
        // One CHECK dialog appears per changed item, in itemid order, followed by the closing
        // message.
        QCOMPARE(dialogs.texts(), (QStringList{"CHECK Kaffi", "CHECK Te", "CHECK Kakó", "Verðbreytingum lokið"}));
        // Only the three edited retail rows are written; the unedited 1004 rows and all HEILDSALA
        // rows keep their price and flag 0.
        QCOMPARE(portalPrices(), (QStringList{"1001||1100.5|1", "1002||450|1", "1003||850|1", "1004||150|0", "1004||160|0",
                                              "1001|HEILDSALA|700|0", "1002|HEILDSALA|400|0", "1004|HEILDSALA|120|0"}));
        // The grid keeps the changed rows, with the prices they had before.
        QCOMPARE(shown(*p), (QStringList{"1001|1000|1100.5|100.5", "1002|500|450|-50", "1003|800|850|50"}));
    }

    void nothingChanged()
    {
        auto *p = open();
        QVERIFY(p);
        QTest::mouseClick(p->cxButton2, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{"Verðbreytingum lokið"});
        // With no edits the form shows only the closing message and writes nothing, so modified
        // stays at the seed date.
        QCOMPARE(portalPrices().at(0), QStringLiteral("1001||1000|0"));
    }

    void bothRowsOfAnItemChange()
    {
        auto *p = open();
        QVERIFY(p);
        typePrice(*p, "1004", "155");
        QTest::mouseClick(p->cxButton2, Qt::LeftButton);
        // Typing into one 1004 row also changes the other retail row of that item, and both are
        // marked modified.
        QCOMPARE(portalPrices().mid(3, 2), (QStringList{"1004||155|1", "1004||155|1"}));
    }

    void refusedWriteChangesNothing()
    {
        auto *p = open();
        QVERIFY(p);
        // Kaffi is handled first and gets through; Te at 666 then breaks the refuse_price
        // constraint.
        typePrice(*p, "1001", "1100");
        typePrice(*p, "1002", "666");
        const QStringList before = portalPrices();
        QTest::mouseClick(p->cxButton2, Qt::LeftButton);
        const QStringList texts = dialogs.texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.mid(0, 2), (QStringList{"CHECK Kaffi", "CHECK Te"}));
        // The third dialog reports the failure and names the portal connection.
        QVERIFY2(texts.last().contains(QStringLiteral("Portal keðjunnar")), qPrintable(texts.last()));
        // The portal equals its state from before the click, so Kaffi's earlier write is not kept
        // either.
        QCOMPARE(portalPrices(), before);
        // The screen still holds the typed prices, so the user can try again.
        QCOMPARE(shown(*p).first(), QStringLiteral("1001|1000|1100|100"));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
ZZ_TEST_MAIN(TestPortalItems)
#include "tst_portalitems.moc"
