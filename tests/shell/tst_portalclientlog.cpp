// The portal replication log in a main window on a portal database of the
// test server: the newest runs within the row limit, store names, the
// direction texts, the details memo, reloading, and a portal that cannot be
// read leaving the status bar as it was before the load, and the tab closed
// while it reads.

#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/DataGrid.h"
#include "platform/StatusPanels.h"
#include "platform/TabHost.h"
#include "shell/ShellForms.h"
#include "shell/U_PortalClientLogs.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

class TestPortalClientLog : public QObject {
    Q_OBJECT

    DialogRecorder dialogs;
    // One signed-in main window shared by every test; cleanup closes all its tabs so each test
    // opens a fresh screen.
    std::unique_ptr<TestShell::Shell> shell;
    // Portal database created from db/portal.sql and filled in initTestCase.
    QString m_portal;

    // Opens the screen through the main window's menu action. The 50 ms wait lets the queued load
    // run, and a null result fails the caller's QVERIFY.
    TF_PortalClientLog *open()
    {
        auto *log = TestShell::openFromMenu<TF_PortalClientLog>(*shell, &TForm2::GetPortalClientLog);
        QTest::qWait(50); // the load runs from the event loop
        return log;
    }

private slots:
    void initTestCase()
    {
        registerShellForms();
        m_portal = TestDb::createDatabase(QStringLiteral("portal"));
        TestDb::runSqlFile(m_portal, TestDb::sourceDir() + QStringLiteral("/db/portal.sql"));
        // 5,000 runs: store 1 and 2 named, 7 not; every 100th fetched (2), every 1,000th of type 3.
        TestDb::runSql(m_portal, QStringLiteral(
            "SET SESSION max_recursive_iterations = 10000;"
            "INSERT INTO stores VALUES (1,'Verslunin Hekla'),(2,'Hekla Akureyri');"
            "INSERT INTO replicationlog (id, storeId, tableName, updateStart, updateEnd, responseMsg, itemsText, transferType)"
            " WITH RECURSIVE n AS (SELECT 1 AS i UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
            " SELECT i, ELT(1 + i % 3, 1, 2, 7), 'items', '2026-12-01 10:00:00' + INTERVAL i MINUTE,"
            "  '2026-12-01 10:00:30' + INTERVAL i MINUTE, 'OK', CONCAT('Færsla ', i, '\\nÞórður'),"
            "  IF(i % 1000 = 0, 3, IF(i % 100 = 0, 2, 1)) FROM n;"));
        // LimitDataRows 1000 keeps only the newest thousand runs, ids 5000 down to 4001.
        shell = TestShell::start(QStringLiteral("Keðjan ehf."),
                                 {{"General/ConnectToPortalDB", "1"},
                                  {"ScreenPortalLog/LimitDataRows", "1000"},
                                  {"PortalServerConnection/Servername", TestDb::host()},
                                  {"PortalServerConnection/Portnumber", QString::number(TestDb::port())},
                                  {"PortalServerConnection/Username", TestDb::user()},
                                  {"PortalServerConnection/Password", TestDb::password()},
                                  {"PortalServerConnection/Database", m_portal}});
        TestShell::showSignedIn(*shell);
    }
    void cleanupTestCase() { shell.reset(); }
    void init() { dialogs.clear(); }
    // Closing every tab after each test stops a screen from one test leaking into the next.
    void cleanup() { shell->form->cxPageControl1->closeAllTabs(); }

    void newestRunsWithinTheLimit()
    {
        auto *log = open();
        QVERIFY(log);
        QCOMPARE(log->windowTitle(), QStringLiteral("Portal Client Log"));
        const DataGrid &g = *log->cxGrid1;
        // Rows come newest first: row 0 is id 5000, row 999 is id 4001.
        QCOMPARE(g.rowCount(), 1000);
        QCOMPARE(g.value(0, "id").toInt(), 5000);
        QCOMPARE(g.value(999, "id").toInt(), 4001);
        QCOMPARE(g.visibleColumns(), (QStringList{"id", "StoreName", "tableName", "updateStart", "updateEnd", "transferType",
                                                  "responseMsg", "itemsText"}));
        QCOMPARE(g.columnCaption("StoreName"), QStringLiteral("Verslun"));
        QVERIFY(!dialogs.texts().size());
        // The status bar is as it was before the load.
        QVERIFY(!shell->form->dxRibbonStatusBar1->progressVisible());
        QCOMPARE(shell->form->dxRibbonStatusBar1->panelText(0), QString());
    }

    void cellTexts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("type");
        // Store is ELT(1 + i % 3, 1, 2, 7): 4998 % 3 = 0 gives store 1, 4900 % 3 = 1 gives store
        // 2, and 5000 % 3 = 2 gives unnamed store 7. Type 1 shows POST and 2 shows GET. Type 3,
        // from 5000 % 1000 = 0, has no text and shows as its number.
        QTest::newRow("sent, store 1") << 4998 << "Verslunin Hekla" << "POST";
        QTest::newRow("fetched, store 2") << 4900 << "Hekla Akureyri" << "GET";
        QTest::newRow("type 3, unknown store") << 5000 << "" << "3";
    }
    void cellTexts()
    {
        QFETCH(int, id);
        QFETCH(QString, store);
        QFETCH(QString, type);
        auto *log = open();
        QVERIFY(log);
        const DataGrid &g = *log->cxGrid1;
        // Ids fall by one per row from 5000, so id 4900 sits at row 100.
        const int row = 5000 - id;
        QCOMPARE(g.value(row, "id").toInt(), id);
        QCOMPARE(g.displayText(row, "StoreName"), store);
        QCOMPARE(g.displayText(row, "transferType"), type);
    }

    void detailsFollowTheFocusedRow()
    {
        auto *log = open();
        QVERIFY(log);
        QCOMPARE(log->cxDBMemo1->toPlainText(), QStringLiteral("Færsla 5000\nÞórður"));
        // Row 2 is id 4998, so the memo must follow the focused row.
        log->cxGrid1->setFocusedRow(2);
        QCOMPARE(log->cxDBMemo1->toPlainText(), QStringLiteral("Færsla 4998\nÞórður"));
        QVERIFY(log->cxDBMemo1->isReadOnly());
    }

    void reloadShowsNewRuns()
    {
        auto *log = open();
        QVERIFY(log);
        // Inserted with only the columns the grid needs, and deleted afterwards so later tests
        // again see 5000 on top.
        TestDb::runSql(m_portal, QStringLiteral("INSERT INTO replicationlog (id, storeId, tableName, transferType)"
                                                " VALUES (5001, 2, 'barcodes', 2)"));
        QTest::mouseClick(log->cxButton1, Qt::LeftButton);
        QCOMPARE(log->cxGrid1->value(0, "id").toInt(), 5001);
        // Still 1000 rows after reloading: now 5001 down to 4002.
        QCOMPARE(log->cxGrid1->rowCount(), 1000);
        TestDb::runSql(m_portal, QStringLiteral("DELETE FROM replicationlog WHERE id = 5001"));
    }

    void unreadablePortalRestoresTheStatusBar()
    {
        auto *log = open();
        QVERIFY(log);
        // Renaming the table makes the reload fail; it is renamed back right after the click so
        // later tests are not affected by a failed check.
        TestDb::runSql(m_portal, QStringLiteral("RENAME TABLE replicationlog TO replicationlog_x"));
        QTest::mouseClick(log->cxButton1, Qt::LeftButton);
        TestDb::runSql(m_portal, QStringLiteral("RENAME TABLE replicationlog_x TO replicationlog"));
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY2(dialogs.texts().first().contains(QLatin1String("replicationlog")), qPrintable(dialogs.texts().first()));
        // The failed load leaves the grid empty rather than showing the old rows.
        QCOMPARE(log->cxGrid1->rowCount(), 0);
        QVERIFY(!shell->form->dxRibbonStatusBar1->progressVisible());
        QCOMPARE(shell->form->dxRibbonStatusBar1->panelText(0), QString());
    }

    void closeButtonHidesTheScreen()
    {
        auto *log = open();
        QVERIFY(log);
        QTest::mouseClick(log->cxButton2, Qt::LeftButton);
        QVERIFY(!log->isVisible());
    }

    // The tab closed by its close button while "Endurhlaða" reads its rows:
    // the screen is not freed under its own load but once it has returned,
    // no further block is read, the status bar is at rest, nothing is shown.
    void closingTheTabWhileItReloads()
    {
        // QPointer turns null once the screen is deleted, so the test can tell when it was freed.
        QPointer<TF_PortalClientLog> log = open();
        QVERIFY(log);
        TabHost *tabs = shell->form->cxPageControl1;
        StatusPanels *status = shell->form->dxRibbonStatusBar1;
        const int before = tabs->count();
        bool closed = false;
        QList<int> afterClose;
        QObject probe;
        // When the progress value first reaches 500 during the reload, the tab is closed once.
        // Every value after that is recorded and must be 0.
        connect(status->progressBar(), &QProgressBar::valueChanged, &probe, [&](int value) {
            if (closed)
                afterClose << value;
            else if (value >= 500) {
                closed = TestShell::clickTabClose(*shell, log);
                QVERIFY2(!log.isNull(), "freed under its own load");
            }
        });
        QTest::mouseClick(log->cxButton1, Qt::LeftButton);
        QVERIFY(closed);
        QCOMPARE(tabs->count(), before - 1);
        for (int value : afterClose)
            QVERIFY2(value == 0, "rows were still read after the tab was closed");
        QVERIFY(!status->progressVisible());
        QCOMPARE(status->panelText(0), QString());
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        // The screen is freed by a deferred delete, so the pointer becomes null only after posted
        // DeferredDelete events are delivered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(log.isNull());
    }
};

ZZ_TEST_MAIN(TestPortalClientLog)
#include "tst_portalclientlog.moc"
