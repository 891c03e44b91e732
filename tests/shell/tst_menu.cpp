/*
 * Checks how the main window builds its navigation menu from the JSON in JSONMenu. It covers group
 * and entry order, empty and invalid input, which entries stop a build, which action names open
 * which screens, and rebuilding. All slots share one shell and one DialogRecorder. initTestCase
 * makes them and cleanupTestCase destroys them in reverse order. build closes every tab and clears
 * recorded messages before each menu is created, so no slot sees another slot's tabs or messages.
 */
#include "DialogRecorder.h"
#include "TestMain.h"
#include "TestShell.h"
#include "platform/NavBar.h"
#include "platform/Program.h"
#include "platform/TabHost.h"


class TestMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<TestShell::Shell> shell;
    // Owned by the test: created before the shell and deleted after it.
    DialogRecorder *dialogs = nullptr;

    NavBar *bar() { return shell->form->dxNavBar1; }
    TabHost *tabs() { return shell->form->cxPageControl1; }

    void build(const QString &json)
    {
        // Closing the tabs first means tab counts in each slot start from zero.
        tabs()->closeAllTabs();
        dialogs->clear();
        // CreateMenu is called after the JSON is stored, because it builds from JSONMenu.
        shell->form->JSONMenu = json;
        shell->form->CreateMenu();
    }
    static QString entry(const QString &caption, const QString &name, const QString &action)
    {
        // An empty name still writes a uniqueName key with an empty value, unlike leaving the key
        // out (see partialBuilds). Arguments are inserted unescaped, so captions must not contain
        // quotes.
        return QStringLiteral("{\"caption\":\"%1\",\"uniqueName\":\"%2\",\"action\":\"%3\"}").arg(caption, name, action);
    }

private slots:
    void initTestCase()
    {
        // Created before start, so the shell's start-up dialogs are recorded too.
        dialogs = new DialogRecorder;
        shell = TestShell::start("Valmynd ehf.");
    }
    void cleanupTestCase()
    {
        // The shell goes first, while the recorder it may still use exists.
        shell.reset();
        delete dialogs;
    }

    void manyNamedEntriesAllLinked()
    {
        // Every one of 40,000 named entries gets its item (how the time grows
        // with the entries is measured by bench/bench_menu).
        QString json = QStringLiteral("[");
        for (int g = 0; g < 10; ++g) {
            // Builds ten groups G0 to G9 of 4000 entries each, named nb<g>_<i> so every name is
            // unique. Commas go only between elements.
            json += QStringLiteral("%1{\"caption\":\"G%2\",\"actions\":[").arg(g ? "," : "").arg(g);
            for (int i = 0; i < 4000; ++i)
                json += QStringLiteral("%1{\"caption\":\"E\",\"uniqueName\":\"nb%2_%3\",\"action\":\"GetItemList\"}")
                            .arg(i ? "," : "").arg(g).arg(i);
            json += QStringLiteral("]}");
        }
        build(json + QStringLiteral("]"));
        int linked = 0;
        for (int g = 0; g < bar()->groupCount(); ++g)
            linked += bar()->itemCaptions(g).size();
        // 10 groups of 4000 give 40,000 items in all, and none is rejected with a message.
        QCOMPARE(linked, 40000);
        QVERIFY(dialogs->messages.isEmpty());
    }

    void emptyMenus()
    {
        // An empty string and an empty array both build no groups and show no message.
        build(QString());
        QCOMPARE(bar()->groupCount(), 0);
        QVERIFY(dialogs->messages.isEmpty());
        build("[]");
        QCOMPARE(bar()->groupCount(), 0);
        QVERIFY(dialogs->messages.isEmpty());
        // A lone object, not an array, also builds no groups.
        build("{\"caption\":\"x\"}");
        QCOMPARE(bar()->groupCount(), 0);
        build("this is not json");
        QCOMPARE(bar()->groupCount(), 0);
        // build clears messages each time, so this counts only the non-JSON build: it is reported
        // exactly once.
        QCOMPARE(dialogs->messages.size(), 1);
    }

    void groupsAndEntriesInOrder()
    {
        // Groups and items keep the JSON order. An empty actions array gives a group with no
        // items, and itemName returns the entry's uniqueName.
        build("[{\"caption\":\"Sala\",\"actions\":[" + entry("Reikningar", "nbReikningar", "GetCustomerInvoices") + ","
              + entry("Dagsuppgjör", "", "GetEndOfDayReportsList") + "]},"
              "{\"caption\":\"Tómt\",\"actions\":[]},"
              "{\"caption\":\"Vörur\",\"actions\":[" + entry("Vöruskrá", "", "GetProductList") + "]}]");
        QCOMPARE(bar()->groupCount(), 3);
        QCOMPARE(bar()->groupCaption(0), QString("Sala"));
        QCOMPARE(bar()->itemCaptions(0), QStringList({"Reikningar", "Dagsuppgjör"}));
        QCOMPARE(bar()->itemName(0, 0), QString("nbReikningar"));
        QCOMPARE(bar()->itemCaptions(1), QStringList());
        QCOMPARE(bar()->itemCaptions(2), QStringList({"Vöruskrá"}));
        QVERIFY(dialogs->messages.isEmpty());
    }

    void partialBuilds_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("groups");     // captions that show
        QTest::addColumn<QStringList>("lastEntries"); // entries of the last group that shows
        const QString a = entry("A", "n1", "GetSettings");
        const QString b = entry("B", "n2", "GetSettings");
        // In each row the build stops at the first bad element and keeps what came before. A group
        // missing its caption or actions is still added, but without items, and nothing after it
        // is built.
        QTest::newRow("group without caption") << "[{\"caption\":\"G1\",\"actions\":[" + a + "]},{\"actions\":[" + b + "]},"
                                                  "{\"caption\":\"G3\",\"actions\":[]}]"
                                               << QStringList({"G1", ""}) << QStringList();
        QTest::newRow("group without actions") << "[{\"caption\":\"G1\",\"actions\":[" + a + "]},{\"caption\":\"G2\"},"
                                                  "{\"caption\":\"G3\",\"actions\":[]}]"
                                               << QStringList({"G1", "G2"}) << QStringList();
        // n1 repeats, so C stops the build, and D and G2 never appear. An empty name is never
        // counted as a duplicate, as the last row shows.
        QTest::newRow("duplicate uniqueName") << "[{\"caption\":\"G1\",\"actions\":[" + a + "," + b + ","
                                                     + entry("C", "n1", "GetSettings") + "," + entry("D", "", "GetSettings")
                                                     + "]},{\"caption\":\"G2\",\"actions\":[]}]"
                                              << QStringList({"G1"}) << QStringList({"A", "B"});
        // 1abc starts with a digit; it is refused and the build stops after A.
        QTest::newRow("uniqueName not an identifier") << "[{\"caption\":\"G1\",\"actions\":[" + a + ","
                                                             + entry("X", "1abc", "GetSettings") + "]}]"
                                                      << QStringList({"G1"}) << QStringList({"A"});
        // A name already taken by a window component is refused, leaving G1 with no items.
        QTest::newRow("uniqueName of a window component") << "[{\"caption\":\"G1\",\"actions\":["
                                                                 + entry("X", "dxNavBar1", "GetSettings") + "]}]"
                                                          << QStringList({"G1"}) << QStringList();
        QTest::newRow("action without uniqueName") << "[{\"caption\":\"G1\",\"actions\":[" + a
                                                          + ",{\"caption\":\"X\",\"action\":\"GetSettings\"}]}]"
                                                   << QStringList({"G1"}) << QStringList({"A"});
        QTest::newRow("action without caption") << "[{\"caption\":\"G1\",\"actions\":[{\"uniqueName\":\"\",\"action\":\"GetSettings\"}]}]"
                                                << QStringList({"G1"}) << QStringList();
        QTest::newRow("many empty names") << "[{\"caption\":\"G1\",\"actions\":[" + entry("A", "", "GetSettings") + ","
                                                 + entry("B", "", "GetSettings") + "]}]"
                                          << QStringList({"G1"}) << QStringList({"A", "B"});
    }
    void partialBuilds()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, lastEntries);
        build(json);
        QStringList shown;
        for (int g = 0; g < bar()->groupCount(); ++g)
            shown << bar()->groupCaption(g);
        QCOMPARE(shown, groups);
        // Only the last shown group's items are compared, since that is where the build stopped.
        QCOMPARE(bar()->itemCaptions(bar()->groupCount() - 1), lastEntries);
    }

    void everyActionOpensItsScreen_data()
    {
        // Each of the 24 known action names is paired with the caption of the tab it opens.
        // Several captions are screen names, and GetItemList and GetProductList give the same
        // caption.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("caption");
        QTest::newRow("1") << "GetProductList" << "Vöruskrá";
        QTest::newRow("2") << "GetMultiSearchItems" << "Leit Fjölverslun";
        QTest::newRow("3") << "AccessCardsList" << "F_AccessCardsList";
        QTest::newRow("4") << "AccessCardsAccess" << "Aðgangskerfi - Innskráningar";
        // An empty caption means clicking opens no tab. This covers PortalChangeItemPrice, a
        // lower-case spelling (matching is case sensitive) and an unknown name.
        QTest::newRow("5") << "PortalChangeItemPrice" << "";
        QTest::newRow("6") << "GetPortalClientLog" << "Portal Client Log";
        QTest::newRow("7") << "GetSettings" << "Stillingar";
        QTest::newRow("8") << "GetSalesJournal" << "Söludagbók";
        QTest::newRow("9") << "GetWorkingHourList" << "Tímaskráningar";
        QTest::newRow("10") << "GetAnalyctics" << "Greiningar";
        QTest::newRow("11") << "GetPortalItemsPriceChange" << "Portal Verðbreytingar";
        QTest::newRow("12") << "GetWebAttributes" << "Vöruafbrigði";
        QTest::newRow("13") << "GetStockValueReport" << "Verðmæti birgða";
        QTest::newRow("14") << "GetWebStoreItem" << "Vefverslunarvörur";
        QTest::newRow("15") << "GetUnpaidList" << "Aldursgreining krafna";
        QTest::newRow("16") << "GetCustomerProjects" << "Tímaskráningar Vekefna";
        QTest::newRow("17") << "GetCustomerList" << "Viðskiptavinir";
        QTest::newRow("18") << "GetSubscriptions" << "Þjónustusamningar";
        QTest::newRow("19") << "GetSalesToExcelExport" << "Vista sölur í excel";
        QTest::newRow("20") << "GetCustomerInvoices" << "Reikningar";
        QTest::newRow("21") << "GetEndOfDayReportsList" << "Dagsuppgjör";
        QTest::newRow("22") << "GetUpdateScripts" << "FUpdateScripts";
        QTest::newRow("23") << "GetCustomerWorkList" << "Verkefni og Reikningar";
        QTest::newRow("24") << "GetItemList" << "Vöruskrá";
        QTest::newRow("lower case") << "getproductlist" << "";
        QTest::newRow("unknown") << "OpenEverything" << "";
    }
    void everyActionOpensItsScreen()
    {
        QFETCH(QString, action);
        QFETCH(QString, caption);
        build("[{\"caption\":\"G\",\"actions\":[" + entry("Entry", "", action) + "]}]");
        QCOMPARE(bar()->itemCaptions(0), QStringList({"Entry"}));
        // Clicking the single item triggers its action.
        bar()->clickItem(0, 0);
        if (caption.isEmpty()) {
            QCOMPARE(tabs()->count(), 0); // the entry shows and does nothing
        } else {
            // A screen that opens is the only tab and is current.
            QCOMPARE(tabs()->count(), 1);
            QCOMPARE(tabs()->tabText(0), caption);
            QCOMPARE(tabs()->currentIndex(), 0);
        }
    }

    // Each click opens a new instance even for the same action, and the newest tab becomes
    // current, ending at index 2.
    void sameActionTwiceOpensTwoInstances()
    {
        build("[{\"caption\":\"G\",\"actions\":[" + entry("A", "", "GetCustomerList") + ","
              + entry("B", "", "GetCustomerList") + "]}]");
        bar()->clickItem(0, 0);
        bar()->clickItem(0, 1);
        bar()->clickItem(0, 0);
        QCOMPARE(tabs()->count(), 3);
        QVERIFY(tabs()->widget(0) != tabs()->widget(1));
        QVERIFY(tabs()->widget(0) != tabs()->widget(2));
        QCOMPARE(tabs()->currentIndex(), 2);
    }

    void rebuildReplacesTheMenu()
    {
        build("[{\"caption\":\"Fyrri\",\"actions\":[" + entry("A", "n1", "GetSettings") + "]}]");
        // The second build replaces the first. n1 from the earlier menu counts as free again, so B
        // is not refused as a duplicate.
        build("[{\"caption\":\"Seinni\",\"actions\":[" + entry("B", "n1", "GetSettings") + "]}]");
        QCOMPARE(bar()->groupCount(), 1);
        QCOMPARE(bar()->groupCaption(0), QString("Seinni"));
        QCOMPARE(bar()->itemCaptions(0), QStringList({"B"}));
    }
};

ZZ_TEST_MAIN(TestMenu)
#include "tst_menu.moc"
