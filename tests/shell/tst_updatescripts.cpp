#include "CloudTestData.h"
#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"
#include "platform/Program.h"
#include "platform/TabHost.h"
#include "shell/ShellForms.h"
#include "shell/UUpdateScripts.h"
#include "shell/UUpdateScriptsClass.h"

#include <QPlainTextEdit>
#include <QPushButton>

class TestUpdateScripts : public QObject {
    Q_OBJECT
    std::unique_ptr<TestShell::Shell> shell;
    // Held by pointer so cleanupTestCase can destroy the recorder after the shell.
    std::unique_ptr<DialogRecorder> dialogs;
    // Name of the cloud database made in initTestCase; publish and the model test use it.
    QString cloud;

    // Returns a row only when the table exists in the current database. A script with this
    // condition is therefore skipped once its table is there; after init drops the table, it shows
    // "Update    : Yes".
    static QString tableCondition(const QString &table)
    {
        return QStringLiteral("select 1 from information_schema.tables where table_schema = database() and table_name = '%1'")
            .arg(table);
    }

    // Versions 1.0.0.0 (two scripts, listed in executeOrder), 1.1.0.0 (none),
    // 1.2.0.0 (one), 1.3.0.0 (one, later than the program).
    void publish()
    {
        // Both tables are emptied first, so the fixed ids below never clash with rows left by an
        // earlier test.
        TestDb::runSql(cloud, "DELETE FROM versions; DELETE FROM versions_sqlscripts;");
        // Script 11 has executeOrder 2 and script 12 has executeOrder 1, so an order that followed
        // ids would show up in the tests. The conditions are quoted with double quotes because
        // they hold single quotes.
        TestDb::runSql(cloud, QStringLiteral(
            "INSERT INTO versions (id, version, title, description) VALUES "
            "(1, '1.0.0.0', 'Fyrsta', 'Upphafleg útgáfa'), (2, '1.1.0.0', 'Önnur', 'Engar breytingar'), "
            "(3, '1.2.0.0', 'Þriðja', 'Athugasemdir'), (4, '1.3.0.0', 'Fjórða', 'Seinna');"
            "INSERT INTO versions_sqlscripts (id, versionid, sqlscript, sqlcondition, executeOrder) VALUES "
            "(11, 1, 'CREATE TABLE upd_b (id INT); INSERT INTO upd_b VALUES (1)', \"%2\", 2),"
            "(12, 1, 'CREATE TABLE upd_a (id INT)', \"%1\", 1),"
            "(13, 3, 'ALTER TABLE items ADD COLUMN athugasemd VARCHAR(50)', "
            "\"select 1 from information_schema.columns where table_schema = database() and table_name = 'items' and column_name = 'athugasemd'\", 0),"
            "(14, 4, 'CREATE TABLE upd_late (id INT)', \"%3\", 0);")
                           .arg(tableCondition("upd_a"), tableCondition("upd_b"), tableCondition("upd_late")));
    }

    // Opening the screen already reaches the cloud database: a failure there is recorded as a
    // dialog before any button is pressed. The caller owns the screen.
    std::unique_ptr<TFUpdateScripts> openScreen()
    {
        auto screen = std::make_unique<TFUpdateScripts>();
        screen->show();
        return screen;
    }
    void click(TFUpdateScripts &s, const char *name)
    {
        QTest::mouseClick(s.findChild<QPushButton *>(name), Qt::LeftButton);
    }
    // Builds the expected log text for one script. With ran false, ("12", cond, "CREATE TABLE
    // upd_a (id INT)", "Update    : No") gives "Script ID : 12\nCondition : cond\nSQLScript :
    // CREATE TABLE upd_a (id INT)\nUpdate    : No\n\n". With ran true, the two "Cond Meet" lines
    // come before the closing blank line.
    QString block(const QString &id, const QString &condition, const QString &script, const QString &update,
                  bool ran = false)
    {
        QString out = "Script ID : " + id + "\nCondition : " + condition + "\nSQLScript : " + script + "\n" + update + "\n";
        if (ran)
            out += "Cond Meet : Running script.........\nCond Meet : Running script DONE\n";
        return out + "\n";
    }
    // Runs the same condition the scripts use, on the program's company connection, so it sees
    // exactly what the scripts would see.
    bool tableExists(const QString &table)
    {
        SqlQuery q(*shell->form->LocalDBConnection, tableCondition(table));
        q.exec();
        return q.next();
    }

private slots:
    void initTestCase()
    {
        registerShellForms();
        dialogs = std::make_unique<DialogRecorder>();
        // The cloud database is created before the shell starts, and its installation file is
        // written into the shell's folder afterwards, so the screen can find it.
        cloud = CloudTestData::createCloudDb();
        shell = TestShell::startCloud("Uppfærslur ehf.");
        CloudTestData::writeInstallation(shell->folder.path(), CloudTestData::installationFor(cloud));
    }
    void cleanupTestCase()
    {
        // The shell goes first, while the recorder still exists to catch any dialog raised while
        // closing.
        shell.reset();
        dialogs.reset();
    }
    void init()
    {
        dialogs->clear();
        Program::resetEnd();
        // Every test starts from the four published versions. Tests that edit a script row are
        // undone here too.
        publish();
        for (const char *t : {"upd_a", "upd_b", "upd_late"})
            TestDb::runSql(shell->database, QStringLiteral("DROP TABLE IF EXISTS %1;").arg(t));
        TestDb::runSql(shell->database, "ALTER TABLE items DROP COLUMN IF EXISTS athugasemd;");
        shell->form->SoftwareVersion = "1.2.0.0";
    }

    void modelLoadsVersionsInKeyOrderAndScriptsInExecuteOrder()
    {
        auto c = TestDb::connect(cloud);
        TUpdateSoftware software("1.2.0.0", shell->form->LocalDBConnection, c.get());
        QStringList versions;
        for (const auto &v : software.VersionList)
            versions << v->version;
        QCOMPARE(versions, QStringList({"1.0.0.0", "1.1.0.0", "1.2.0.0"}));
        const auto &first = software.VersionList.front();
        QCOMPARE(int(first->UpdateSQLList.size()), 2);
        QCOMPARE(first->UpdateSQLList[0]->id, 12);
        QCOMPARE(first->UpdateSQLList[0]->executeOrder, 1);
        QCOMPARE(first->UpdateSQLList[1]->id, 11);
        QCOMPARE(first->title, QString("Fyrsta"));
        QCOMPARE(first->description, QString("Upphafleg útgáfa"));
    }

    void checkVersionsLogWhole()
    {
        // Checking logs every version up to the program's, with every script marked Yes because
        // init removed all traces. It runs nothing and raises no dialog.
        auto screen = openScreen();
        click(*screen, "cxButton1");
        // Each version's section starts with a line of 83 dashes.
        const QString dash(83, '-');
        const QString expected =
            "You have version : 1.2.0.0\n   \n"
            + dash + "\nVersion : 1.0.0.0\nTitle   : Fyrsta\nDesc    : Upphafleg útgáfa\nUpdates : 2\n\n"
            + block("12", tableCondition("upd_a"), "CREATE TABLE upd_a (id INT)", "Update    : Yes")
            + block("11", tableCondition("upd_b"), "CREATE TABLE upd_b (id INT); INSERT INTO upd_b VALUES (1)", "Update    : Yes")
            + dash + "\nVersion : 1.1.0.0\nTitle   : Önnur\nDesc    : Engar breytingar\nUpdates : 0\n\n"
            + dash + "\nVersion : 1.2.0.0\nTitle   : Þriðja\nDesc    : Athugasemdir\nUpdates : 1\n\n"
            + block("13", "select 1 from information_schema.columns where table_schema = database() and table_name = 'items' and column_name = 'athugasemd'",
                    "ALTER TABLE items ADD COLUMN athugasemd VARCHAR(50)", "Update    : Yes");
        // The memo's text lacks the final newline the expected text ends with, so one is added
        // before comparing.
        QCOMPARE(screen->cxMemo1->toPlainText() + "\n", expected);
        QVERIFY(dialogs->messages.isEmpty());
        QVERIFY(!tableExists("upd_a")); // checking changes nothing
    }

    void commitRunsNeededScriptsOnce()
    {
        TestDb::runSql(shell->database, "CREATE TABLE upd_a (id INT);"); // condition finds it: not needed
        auto screen = openScreen();
        click(*screen, "cxButton2");
        const QString log = screen->cxMemo1->toPlainText() + "\n";
        QVERIFY(log.contains(block("12", tableCondition("upd_a"), "CREATE TABLE upd_a (id INT)", "Update    : No")));
        QVERIFY(log.contains(block("11", tableCondition("upd_b"), "CREATE TABLE upd_b (id INT); INSERT INTO upd_b VALUES (1)",
                                   "Update    : Yes", true)));
        QVERIFY(!log.contains("upd_late"));
        QVERIFY(tableExists("upd_b"));
        QVERIFY(!tableExists("upd_late"));

        // A second press finds every trace and runs nothing; the log grows.
        const int before = screen->cxMemo1->blockCount();
        click(*screen, "cxButton2");
        // The first log had one newline added above, so cutting at its size minus one leaves only
        // what the second press wrote.
        const QString second = screen->cxMemo1->toPlainText().mid(log.size() - 1);
        QVERIFY(screen->cxMemo1->blockCount() > before);
        QVERIFY(!second.contains("Update    : Yes"));
        // Scripts 12, 11 and 13 are all found done on the second press: three No and no Yes.
        QCOMPARE(second.count("Update    : No"), 3);
        QVERIFY(dialogs->messages.isEmpty());
    }

    // Script 11 becomes three statements, the second of which fails. The run must stop there with
    // one error dialog naming statement 2 and its table. The log ends on the running line without
    // DONE.
    void errorInSecondStatementStopsTheRun()
    {
        TestDb::runSql(cloud, "UPDATE versions_sqlscripts SET sqlscript = "
                              "'CREATE TABLE upd_b (id INT); INSERT INTO no_such_table VALUES (2); INSERT INTO upd_b VALUES (3)' "
                              "WHERE id = 11;");
        auto screen = openScreen();
        click(*screen, "cxButton2");
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].kind, Dialogs::Kind::Error);
        QVERIFY2(dialogs->lastText().contains("Statement 2"), qPrintable(dialogs->lastText()));
        QVERIFY(dialogs->lastText().contains("no_such_table"));
        const QStringList lines = screen->cxMemo1->toPlainText().split('\n');
        QCOMPARE(lines.last(), QString("Cond Meet : Running script........."));
        QCOMPARE(screen->cxMemo1->toPlainText().count("DONE"), 1); // script 12 only
        // The first statement stays applied, the third never ran, later versions were not reached.
        QVERIFY(tableExists("upd_a"));
        QVERIFY(tableExists("upd_b"));
        // upd_b exists but holds no rows: the first statement ran and the third, its insert, never
        // did.
        SqlQuery rows(*shell->form->LocalDBConnection, "select count(*) from upd_b");
        rows.exec();
        QVERIFY(rows.next());
        QCOMPARE(rows.asInteger(0), 0);
        QVERIFY(!screen->cxMemo1->toPlainText().contains("Version : 1.2.0.0"));
        // The company connection still answers single statements afterwards.
        QVERIFY(!tableExists("upd_late"));
    }

    // An empty program version must check nothing and say so. A version below every published one
    // needs no updates; note the ´ accent in that message.
    void versionsLog_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown program version") << ""
                                                 << "You have version : \n   \nThe program's version is not known, so nothing was checked.";
        QTest::newRow("version not published") << "0.9.0.0" << QString::fromUtf8("You have version : 0.9.0.0\n   \nYou don´t need any updates");
    }
    void versionsLog()
    {
        QFETCH(QString, version);
        QFETCH(QString, expected);
        shell->form->SoftwareVersion = version;
        auto screen = openScreen();
        click(*screen, "cxButton1");
        QCOMPARE(screen->cxMemo1->toPlainText(), expected);
        QVERIFY(dialogs->messages.isEmpty());
    }

    // An empty condition on script 12 must fail the press with one dialog. The log must stop right
    // after that script's SQLScript line, and nothing may be created.
    void emptyConditionFailsThePress()
    {
        TestDb::runSql(cloud, "UPDATE versions_sqlscripts SET sqlcondition = '' WHERE id = 12;");
        auto screen = openScreen();
        click(*screen, "cxButton2");
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY(screen->cxMemo1->toPlainText().endsWith("SQLScript : CREATE TABLE upd_a (id INT)"));
        QVERIFY(!tableExists("upd_a"));
    }

    void cloudDatabaseDownIsReported()
    {
        auto config = CloudTestData::installationFor(cloud);
        // Port 1 makes the cloud connection fail while the screen opens. The right installation is
        // written back afterwards so later tests reach the cloud again.
        config.cloudPort = 1; // nothing listens there
        CloudTestData::writeInstallation(shell->folder.path(), config);
        auto screen = openScreen();
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].kind, Dialogs::Kind::Error);
        CloudTestData::writeInstallation(shell->folder.path(), CloudTestData::installationFor(cloud));
    }

    void localModeSaysItNeedsTheCloud()
    {
        // A program started with a settings file, beside a cloud database
        // that does not answer.
        auto local = TestShell::start("Staðbundin ehf.");
        auto config = CloudTestData::installationFor(cloud);
        config.cloudPort = 1;
        CloudTestData::writeInstallation(local->folder.path(), config);
        QVERIFY(local->form->localMode());
        dialogs->clear(); // what the start said (no menu file)
        // In local mode, opening must raise no dialog, show only the memo text, disable both
        // buttons and leave its own connection closed.
        auto screen = openScreen();
        QCOMPARE(dialogs->texts(), QStringList());
        const QString said = QString::fromUtf8("Uppfærsluskriftur eru aðeins í boði í skýjaham.\nRæstu forritið án "
                                               "stillingaskrár og skráðu þig inn í skýið til að sækja þær og keyra.");
        QCOMPARE(screen->cxMemo1->toPlainText(), said);
        QVERIFY(!screen->findChild<QPushButton *>("cxButton1")->isEnabled());
        QVERIFY(!screen->findChild<QPushButton *>("cxButton2")->isEnabled());
        QVERIFY(!screen->MyConnection1->Connected());
        // The screen is destroyed before the local shell it was opened in.
        screen.reset();
        local.reset();
        // The fixture's window is the program's again.
        Form2 = shell->form.get();
        // The home variable is set back to the fixture's folder as well, alongside Form2 above.
        qputenv("ZUZIDUZOVOZI_HOME", shell->folder.path().toUtf8());
    }

    void menuActionOpensTheScreenAsTab()
    {
        // The menu action must open the screen as the active tab, with its window title; the tabs
        // are closed so no screen stays open for later tests.
        shell->form->GetUpdateScripts();
        QWidget *tab = shell->form->cxPageControl1->activeScreen();
        QVERIFY(qobject_cast<TFUpdateScripts *>(tab));
        QCOMPARE(tab->windowTitle(), QString("FUpdateScripts"));
        shell->form->cxPageControl1->closeAllTabs();
    }
};

ZZ_TEST_MAIN(TestUpdateScripts)
#include "tst_updatescripts.moc"
