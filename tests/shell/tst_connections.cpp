/*
 * Tests the connection chooser TF_Startup and the connection editor TF_InitConnection against the
 * real test server, through one shared shell window whose settings and database connections every
 * test changes. Server lists are written to XML files in the shell folder and made current through
 * Settings->DBServerFile. DialogRecorder captures each message box, and its answerNext together
 * with whenModal answers the question and the editor that follow a failed connection. Tests that
 * break the connection put the working server, port, password and database back and reconnect
 * before they end, because the tests after them use the same window.
 */
#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"
#include "platform/IniFile.h"
#include "platform/Program.h"
#include "platform/StatusPanels.h"
#include "shell/ExternalDBConnections.h"
#include "shell/U_InitConnection.h"
#include "shell/U_Startup.h"
#include "shell/u_PortalIniFile.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class TestConnections : public QObject {
    Q_OBJECT
    std::unique_ptr<TestShell::Shell> shell;
    std::unique_ptr<DialogRecorder> dialogs;
    QStringList companyIds;

    // Truncates any earlier list, and changes the in-memory DBServerFile only; test.ini itself is
    // not touched.
    void writeServerList(const QString &body)
    {
        QFile f(shell->path("servers.xml"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Servers>" + body + "</Servers>").toUtf8());
        shell->form->Settings->DBServerFile = shell->path("servers.xml");
    }
    // Each entry points at the first test company's database, so choosing any working server opens
    // it.
    QString entry(const QString &name, const QString &port, const QString &password)
    {
        // The password is stored as EnDeCrypt output and escaped, since that output may contain
        // XML special characters.
        return QStringLiteral("<Connections><Name>%1</Name><IP>127.0.0.1</IP><Username>%2</Username>"
                              "<Password>%3</Password><PORT>%4</PORT><database>%5</database></Connections>")
            .arg(name, TestDb::user(), TPortalClientSetting::EnDeCrypt(password).toHtmlEscaped(), port,
                 "m" + companyIds[0]);
    }
    // Qt sends activated only on user interaction, not on setCurrentIndex, so the signal is
    // emitted here to run the chooser's handler.
    void choose(TF_Startup &dlg, int server)
    {
        dlg.cbConnections->setCurrentIndex(server);
        emit dlg.cbConnections->activated(server);
    }

private slots:
    void initTestCase()
    {
        dialogs = std::make_unique<DialogRecorder>();
        // Starts the shell with a company of its own, whose database is put back after tests that
        // change it.
        shell = TestShell::start("Tengingar ehf.");
        // Three companies that sort before every other test's companies.
        const QString pid = QString::number(QCoreApplication::applicationPid() % 1000).rightJustified(3, '0');
        for (int i = 1; i <= 3; ++i)
            companyIds << TestDb::createCompany(QStringLiteral("Fyrirtæki %1").arg(i), "0000" + pid + QString::number(i).rightJustified(3, '0'));
        // Removes company rows that earlier runs with another pid left behind, so only this run's
        // three rows carry the 0000 prefix.
        TestDb::runSql("system", "DELETE FROM company WHERE id LIKE '0000%' AND id NOT LIKE '0000" + pid + "%'");
    }
    void cleanupTestCase()
    {
        // The shell goes first, so its connections close before the company databases are dropped.
        shell.reset();
        dialogs.reset();
        for (const QString &id : companyIds) {
            TestDb::dropDatabase("m" + id);
            TestDb::runSql("system", "DELETE FROM company WHERE id = '" + id + "'");
        }
    }
    // Runs before each test, so each test checks only its own messages and end request.
    void init()
    {
        dialogs->clear();
        Program::resetEnd();
    }

    void chooserListsServersThenCompanies()
    {
        writeServerList(entry("Búð A", QString::number(TestDb::port()), TestDb::password())
                        + entry("Búð B", QString::number(TestDb::port()), TestDb::password()));
        TF_Startup dlg;
        QCOMPARE(dlg.windowTitle(), QString("Velja tengingu"));
        // One item comes from the settings file and two from the server list.
        QCOMPARE(dlg.cbConnections->count(), 3);
        QCOMPARE(dlg.cbConnections->itemText(0), QString("Prófun")); // the settings file's own server
        QCOMPARE(dlg.cbConnections->itemText(1), QString("Búð A"));
        // The company list and the button stay hidden until a server has been chosen.
        QVERIFY(dlg.cbCompany->isHidden());
        QVERIFY(dlg.cxButton1->isHidden());

        choose(dlg, 1);
        QVERIFY(!dlg.cbCompany->isHidden());
        QVERIFY(!dlg.cxButton1->isHidden());
        // Other companies may exist on the server; the three of this run sort first.
        QVERIFY(dlg.cbCompany->count() >= 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(dlg.cbCompany->itemText(i), QStringLiteral("Fyrirtæki %1").arg(i + 1));
        QCOMPARE(dlg.cbCompany->currentIndex(), 0);
        TForm2 *f = shell->form.get();
        // Choosing the server connects to the first company at once.
        QCOMPARE(f->Settings->LocalDatabase, "m" + companyIds[0]);
        QCOMPARE(f->LocalDBConnection->params.database, "m" + companyIds[0]);
        QVERIFY(f->LocalDBConnection->Connected());
        QCOMPARE(f->dxRibbonStatusBar1->panelText(3), QString("Búð A - Fyrirtæki 1"));
        QCOMPARE(f->Settings->LocalConnectionName, QString("Búð A - Fyrirtæki 1"));
        QCOMPARE(f->windowTitle(), QString("KestarPOS - Búð A - Fyrirtæki 1"));
        QCOMPARE(dlg.Memo1->toPlainText(), QString("Connected to Búð A - Fyrirtæki 1"));
        // The chooser keeps the plain password, not the encrypted form stored in the list.
        QCOMPARE(f->Settings->LocalPassword, TestDb::password());

        // Changing the company alone switches the database and reconnects.
        dlg.cbCompany->setCurrentIndex(1);
        QCOMPARE(f->LocalDBConnection->params.database, "m" + companyIds[1]);
        QVERIFY(f->LocalDBConnection->Connected());
        QCOMPARE(dlg.Memo1->toPlainText(), QString("Connected to Búð A - Fyrirtæki 2"));
        QCOMPARE(f->dxRibbonStatusBar1->panelText(3), QString("Búð A - Fyrirtæki 2"));
        QVERIFY(dialogs->messages.isEmpty());
        // The settings file itself is not written by the chooser.
        QCOMPARE(IniFile(shell->path("test.ini")).readString("LocalServerConnection", "ConnectionName", ""), QString("Prófun"));
        dlg.close(); // closing keeps the company connected
        QCOMPARE(f->LocalDBConnection->params.database, "m" + companyIds[1]);
    }

    // A port that is not a number is refused with a message before any setting changes.
    void portThatIsNoNumberChangesNothing()
    {
        writeServerList(entry("Bilað", "abc", "x"));
        TF_Startup dlg;
        const QString before = shell->form->Settings->LocalServername;
        const QString name = shell->form->Settings->LocalConnectionName;
        choose(dlg, 1);
        QCOMPARE(dialogs->texts(), QStringList({"'abc' is not a valid integer value"}));
        QCOMPARE(shell->form->Settings->LocalServername, before);
        QCOMPARE(shell->form->Settings->LocalConnectionName, name);
        QVERIFY(dlg.cbCompany->isHidden());
    }

    // Port 1 makes the connection fail; the message box asks whether to check the connection
    // settings.
    void unreachableServer()
    {
        writeServerList(entry("Lokað", "1", "x"));
        TF_Startup dlg;
        // Answers that question with Yes, which opens the connection editor modally; the handler
        // closes it with reject.
        dialogs->answerNext(Dialogs::Yes);
        whenModal([](QDialog *editor) { editor->reject(); });
        choose(dlg, 1);
        QCOMPARE(dialogs->lastText(), QString("Ekki tókst að tengjast gagnagrunn. Viltu athuga tengingar ?"));
        QCOMPARE(dlg.Memo1->toPlainText(), QString("Connection failed ! "));
        QVERIFY(dlg.cbCompany->isHidden());
        QVERIFY(dlg.cxButton1->isHidden());
        // Failing to connect must not ask the program to end.
        QVERIFY(!Program::endRequested());
        // Back to a working company for the tests after this one.
        shell->form->Settings->LocalServername = TestDb::host();
        shell->form->Settings->LocalPortnumber = TestDb::port();
        shell->form->Settings->LocalPassword = TestDb::password();
        shell->form->Settings->LocalDatabase = shell->database;
        QVERIFY(shell->form->ConnectToLocalDB());
    }

    // With no server list named and with a list that is not valid XML, the chooser shows one
    // message and lists no servers.
    void noOrBrokenServerList()
    {
        // Clearing the file name leads to the message that no XML file is named in the settings
        // file.
        shell->form->Settings->DBServerFile.clear();
        {
            TF_Startup dlg;
            QCOMPARE(dialogs->texts(), QStringList({"Enginn xml skrá tilgreind í ini skrá"}));
            QCOMPARE(dlg.cbConnections->count(), 0);
        }
        dialogs->clear();
        QFile f(shell->path("broken.xml"));
        f.open(QIODevice::WriteOnly);
        f.write("<Servers><Connections>");
        f.close();
        shell->form->Settings->DBServerFile = shell->path("broken.xml");
        TF_Startup dlg;
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].kind, Dialogs::Kind::Error);
        // The error text must name the file that could not be read.
        QVERIFY(dialogs->lastText().contains("broken.xml"));
        QCOMPARE(dlg.cbConnections->count(), 0);
    }

    // Eight rows: four bad ports for each of the test and save buttons.
    void editorRefusesPortsOutOfRange_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("save");
        for (const bool save : {false, true}) {
            const char *button = save ? "save" : "test";
            // A port 65536 above the working one; cut to 16 bits it would equal the working port,
            // for example 3306 + 65536 = 68842, so the value itself must be range-checked.
            QTest::addRow("%s: 65536 + the port", button) << QString::number(TestDb::port() + 65536) << save;
            QTest::addRow("%s: 65536", button) << "65536" << save;
            QTest::addRow("%s: negative", button) << "-1" << save;
            QTest::addRow("%s: zero", button) << "0" << save;
        }
    }
    // Either button must refuse the port, keep the dialog open and leave the settings, the live
    // connection and test.ini as they were.
    void editorRefusesPortsOutOfRange()
    {
        QFETCH(QString, port);
        QFETCH(bool, save);
        TForm2 *f = shell->form.get();
        QVERIFY(f->ConnectToLocalDB());
        const DbConnection::Params before = f->LocalDBConnection->params;
        // Byte copy of test.ini, to prove the file is not rewritten.
        const QByteArray file = [&] { QFile x(shell->path("test.ini")); x.open(QIODevice::ReadOnly); return x.readAll(); }();
        TF_InitConnection dlg;
        dlg.show();
        dlg.edLocalServer->setText("other-server");
        dlg.edLocalPort->setText(port);
        QTest::mouseClick(dlg.findChild<QPushButton *>(save ? "cxButton2" : "cxButton1"), Qt::LeftButton);
        QCOMPARE(dialogs->texts(), QStringList({"'" + port + "' is not a valid port number (1-65535)"}));
        QVERIFY(dlg.isVisible());
        QCOMPARE(f->Settings->LocalPortnumber, TestDb::port());
        QCOMPARE(f->Settings->LocalServername, TestDb::host());
        QCOMPARE(f->LocalDBConnection->params.server, before.server);
        QCOMPARE(f->LocalDBConnection->params.port, before.port);
        QVERIFY(f->LocalDBConnection->Connected()); // nothing connected anew
        QFile x(shell->path("test.ini"));
        x.open(QIODevice::ReadOnly);
        QCOMPARE(x.readAll(), file);
    }

    void chooserRefusesPortsOutOfRange_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("65536 + the port") << QString::number(TestDb::port() + 65536);
        QTest::newRow("70000") << "70000";
        QTest::newRow("negative") << "-3306";
        QTest::newRow("zero") << "0";
    }
    // The chooser must refuse the same ports from the server list and leave settings and the live
    // connection unchanged.
    void chooserRefusesPortsOutOfRange()
    {
        QFETCH(QString, port);
        TForm2 *f = shell->form.get();
        QVERIFY(f->ConnectToLocalDB());
        writeServerList(entry("Röng gátt", port, TestDb::password()));
        TF_Startup dlg;
        const QString server = f->Settings->LocalServername, name = f->Settings->LocalConnectionName;
        const int oldPort = f->Settings->LocalPortnumber;
        choose(dlg, 1);
        QCOMPARE(dialogs->texts(), QStringList({"'" + port + "' is not a valid port number (1-65535)"}));
        QCOMPARE(f->Settings->LocalServername, server);
        QCOMPARE(f->Settings->LocalConnectionName, name);
        QCOMPARE(f->Settings->LocalPortnumber, oldPort);
        QCOMPARE(f->LocalDBConnection->params.port, oldPort);
        QVERIFY(f->LocalDBConnection->Connected());
        QVERIFY(dlg.cbCompany->isHidden());
    }

    void failedChangeOfCompanyIsShownAsFailed()
    {
        TForm2 *f = shell->form.get();
        // A company row whose database does not exist.
        const QString missingId = companyIds[0].left(companyIds[0].size() - 3) + "999";
        TestDb::runSql("system", "INSERT INTO company (id, name) VALUES ('" + missingId + "', 'Fyrirtæki án grunns')");
        writeServerList(entry("Búð A", QString::number(TestDb::port()), TestDb::password()));
        {
            TF_Startup dlg;
            choose(dlg, 1);
            QCOMPARE(dlg.Memo1->toPlainText(), QString("Connected to Búð A - Fyrirtæki 1"));
            const int broken = dlg.cbCompany->findText("Fyrirtæki án grunns");
            // Above zero means the broken company is not the first entry, so the chooser first
            // connects to a working one.
            QVERIFY(broken > 0);
            dialogs->clear();
            dialogs->answerNext(Dialogs::Yes);
            whenModal([](QDialog *editor) { editor->reject(); });
            // Choosing the broken company fails; the Yes answer opens the editor, which the
            // handler rejects.
            dlg.cbCompany->setCurrentIndex(broken);
            QCOMPARE(dialogs->texts(), QStringList({"Ekki tókst að tengjast gagnagrunn. Viltu athuga tengingar ?"}));
            QCOMPARE(dlg.Memo1->toPlainText(), QString("Connection failed ! "));
            // After the failure the status bar and window title no longer name any of these
            // companies.
            QVERIFY(!f->dxRibbonStatusBar1->panelText(3).contains("Fyrirtæki"));
            QVERIFY2(!f->windowTitle().contains("Fyrirtæki"), qPrintable(f->windowTitle()));
            QVERIFY(!f->CurrentCompanyInfo); // the header of the company before is gone
            QVERIFY(dlg.cxButton1->isHidden());

            // Choosing a working company after the failure brings back the status text, the button
            // and the company info.
            dlg.cbCompany->setCurrentIndex(1); // a company that works again
            QCOMPARE(dlg.Memo1->toPlainText(), QString("Connected to Búð A - Fyrirtæki 2"));
            QCOMPARE(f->dxRibbonStatusBar1->panelText(3), QString("Búð A - Fyrirtæki 2"));
            QVERIFY(!dlg.cxButton1->isHidden());
            QVERIFY(f->CurrentCompanyInfo);
        }
        // Removes the row and reconnects the shell's own database for the tests that follow.
        TestDb::runSql("system", "DELETE FROM company WHERE id = '" + missingId + "'");
        f->Settings->LocalDatabase = shell->database;
        QVERIFY(f->ConnectToLocalDB());
    }

    // Three save attempts that must be refused: two passwords the settings file cannot hold, and a
    // settings path that is a folder.
    void refusedSaveInTheEditorChangesNothing_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("unwritable");
        QTest::newRow("a password the file cannot hold") << "leyni_" << false;
        QTest::newRow("another one") << "lykilorö" << false;
        QTest::newRow("a settings file that cannot be read or written") << TestDb::password() << true;
    }
    void refusedSaveInTheEditorChangesNothing()
    {
        QFETCH(QString, password);
        QFETCH(bool, unwritable);
        TForm2 *f = shell->form.get();
        TPortalClientSetting &s = *f->Settings;
        const QStringList before{s.LocalServername, QString::number(s.LocalPortnumber), s.LocalUsername, s.LocalPassword,
                                 s.LocalDatabase};
        const QString ini = shell->path("test.ini");
        // Moves the real test.ini aside as .keep; the test puts it back at the end whatever the
        // case.
        QFile::rename(ini, ini + ".keep");
        if (unwritable)
            QDir().mkpath(ini); // the file's name now is a folder
        else
            QFile::copy(ini + ".keep", ini);
        TF_InitConnection dlg;
        dlg.show();
        dlg.edLocalServer->setText("nyr-thjonn");
        dlg.edLocalUser->setText("nyr");
        dlg.edLocalPassw->setText(password);
        dlg.edLocalDatabaseName->setText("m999");
        QTest::mouseClick(dlg.findChild<QPushButton *>("cxButton2"), Qt::LeftButton);
        // Exactly one message, naming the settings file.
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY(dialogs->lastText().contains(ini));
        QVERIFY(dlg.isVisible());
        // The five connection settings held in memory must be what they were before the save.
        QCOMPARE(QStringList({s.LocalServername, QString::number(s.LocalPortnumber), s.LocalUsername, s.LocalPassword,
                              s.LocalDatabase}),
                 before);
        if (unwritable) {
            QDir(ini).removeRecursively();
        } else {
            QFile a(ini), b(ini + ".keep");
            a.open(QIODevice::ReadOnly);
            b.open(QIODevice::ReadOnly);
            // The settings file must still match the kept original byte for byte.
            QCOMPARE(a.readAll(), b.readAll());
            a.close();
            QFile::remove(ini);
        }
        QFile::rename(ini + ".keep", ini);
    }

    // With a one-second read and write time-out, a query that sleeps 20 seconds must fail within
    // eight seconds.
    void silentServerGivesAnErrorNotAFreeze()
    {
        // A query the server does not answer within the time-out fails with an
        // error; the program can connect again and go on.
        DbConnection c("silent");
        c.params = TestDb::params(shell->database);
        c.readWriteTimeoutSeconds = 1;
        c.Connect();
        QElapsedTimer t;
        t.start();
        QVERIFY_THROWS_EXCEPTION(DbError, SqlQuery(c, "SELECT SLEEP(20)").exec());
        QVERIFY2(t.elapsed() < 8000, qPrintable(QString::number(t.elapsed())));
        // After the time-out the same connection object can connect again and run a query.
        c.Connect();
        SqlQuery q(c, "SELECT 1");
        q.exec();
        QVERIFY(q.next());
    }

    // DBTimeout, applied by ConnectToLocalDB, sets the read and write time-outs on both main
    // connections and on connections made later.
    void timeoutSettingReachesEveryConnection()
    {
        TForm2 *f = shell->form.get();
        f->Settings->DBTimeout = 4;
        QVERIFY(f->ConnectToLocalDB());
        for (DbConnection *c : {f->LocalDBConnection, f->LocalCompanyDBConnection}) {
            QCOMPARE(c->readWriteTimeoutSeconds, 4);
            // The time-out reaches the driver as read and write options in the connect options
            // text.
            QVERIFY2(c->database().connectOptions().contains("MYSQL_OPT_READ_TIMEOUT=4"), qPrintable(c->database().connectOptions()));
            QVERIFY(c->database().connectOptions().contains("MYSQL_OPT_WRITE_TIMEOUT=4"));
        }
        // A connection made after the setting takes the same time-out.
        DbConnection later("later"); // a screen's own connection
        QCOMPARE(later.readWriteTimeoutSeconds, 4);
        f->Settings->DBTimeout = 30;
        QVERIFY(f->ConnectToLocalDB());
        // After the setting changes to 30 and the program reconnects, a new connection takes 30.
        QCOMPARE(DbConnection("fresh").readWriteTimeoutSeconds, 30);
    }

    // The editor shows the current settings, tests a wrong and a right password on the live
    // connection, refuses a port that is not a number, and saves a good entry to test.ini.
    void editorShowsTestsAndSaves()
    {
        TForm2 *f = shell->form.get();
        TF_InitConnection dlg;
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QString("Gagnagrunns tenging"));
        QCOMPARE(dlg.edLocalServer->text(), f->Settings->LocalServername);
        QCOMPARE(dlg.edLocalPort->text(), QString::number(f->Settings->LocalPortnumber));
        QCOMPARE(dlg.edLocalPassw->text(), f->Settings->LocalPassword);
        QCOMPARE(dlg.edLocalPassw->echoMode(), QLineEdit::Password);
        QCOMPARE(dlg.edLocalDatabaseName->text(), f->Settings->LocalDatabase);

        auto *test = dlg.findChild<QPushButton *>("cxButton1");
        auto *save = dlg.findChild<QPushButton *>("cxButton2");
        QCOMPARE(test->text(), QString("Prufa tengingu"));
        dlg.edLocalPassw->setText("wrong password");
        QTest::mouseClick(test, Qt::LeftButton);
        QVERIFY(dlg.memLocalLog->toPlainText().contains("Access denied"));
        QVERIFY(!dlg.memLocalLog->toPlainText().contains("Connection Successful !"));
        // A failed test leaves the main connection disconnected.
        QVERIFY(!f->LocalDBConnection->Connected());

        dlg.edLocalPassw->setText(TestDb::password());
        QTest::mouseClick(test, Qt::LeftButton);
        QCOMPARE(dlg.memLocalLog->toPlainText(), QString("Connection Successful !"));
        // A successful test connects the main connection again.
        QVERIFY(f->LocalDBConnection->Connected());

        dlg.edLocalPort->setText("x1");
        QTest::mouseClick(save, Qt::LeftButton);
        // An invalid port keeps the dialog open and the port setting unchanged.
        QCOMPARE(dialogs->lastText(), QString("'x1' is not a valid integer value"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(f->Settings->LocalPortnumber, TestDb::port());

        dlg.edLocalPort->setText(QString::number(TestDb::port()));
        dlg.edLocalDatabaseName->setText("m12345");
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        IniFile ini(shell->path("test.ini"));
        QCOMPARE(ini.readString("LocalServerConnection", "Database", ""), QString("m12345"));
        // The password is written encrypted with EnDeCrypt.
        QCOMPARE(ini.readString("LocalServerConnection", "Password", ""), TPortalClientSetting::EnDeCrypt(TestDb::password()));
        QCOMPARE(ini.readString("Webstore", "SalesPriceCode", ""), QString("SMASALA")); // the rest of the saved subset
        // Only the in-memory database name is put back; test.ini keeps m12345.
        f->Settings->LocalDatabase = shell->database;
    }
};

ZZ_TEST_MAIN(TestConnections)
#include "tst_connections.moc"
