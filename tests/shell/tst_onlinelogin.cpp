/*
 * Tests the online sign-in dialog TFOnlineLogin and its effect on the main window TForm2, against
 * a cloud database that initTestCase fills with tenants and users. A good sign-in writes the
 * tenant's settings text and server XML into the program folder as configOnline.ini and
 * dbserverOnline.xml. It also stamps the user's last login date and version, and fills the status
 * bar, nav bar and company info. Failures are judged by DialogRecorder texts and
 * Program::endRequested, which init resets. All tests share one main window, which the first test
 * leaves signed in and the last one closes, so their order matters.
 */
#include "CloudTestData.h"
#include "DialogRecorder.h"
#include "StandIns.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"
#include "platform/Cp1252.h"
#include "platform/FileVersion.h"
#include "platform/NavBar.h"
#include "platform/Program.h"
#include "platform/StatusPanels.h"
#include "shell/ShellForms.h"
#include "shell/UNewUser.h"
#include "shell/UOnlineLogin.h"
#include "shell/u_PortalIniFile.h"
#include "shell/uCurrentCompanyInfo.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// Exact text shown for any refused credentials; badSignIn compares it whole.
const QString kNotFound = QStringLiteral("User not found. Check if username and password is correct");
// Confirmation shown when the server refuses this computer: Yes opens the access request, No ends
// the program.
const QString kQuestion = QStringLiteral("Þessi aðgangur hefur ekki verið settur upp á þessa tölvu áður\nViltu skrá nýjan aðgang ?");
// One group with one item, so the nav bar gets groupCount 1 with caption "Reikningar".
const QString kMenu1 = QStringLiteral(R"([{"caption":"Sala","actions":[{"caption":"Reikningar","uniqueName":"nb1","action":"GetCustomerInvoices"}]}])");
// Two groups, the first without actions; the nav bar still counts it, giving groupCount 2.
const QString kMenu2 = QStringLiteral(R"([{"caption":"Sala","actions":[]},{"caption":"Kerfi","actions":[{"caption":"Uppfærslur","uniqueName":"nb2","action":"GetUpdateScripts"}]}])");
} // namespace

class TestOnlineLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<DialogRecorder> dialogs;
    // Program folder given to createMainWindow; the installation file and both tenant files live
    // here.
    QTemporaryDir folder;
    // Cloud database name returned by createCloudDb; every query helper connects to it.
    QString cloud;
    // Company database name, "m" followed by the id createCompany returns; each tenant's settings
    // point at it.
    QString company;
    // Tenant 1 gets config1 and servers1. Tenant 2 gets config2 and an empty XML, so its server
    // file is written empty rather than left out.
    QString config1, config2, servers1;
    std::unique_ptr<TForm2> form;

    // Builds a tenant's ConfigInIText that connects the company database on the test server, with
    // the password passed through EnDeCrypt. The chained arg calls fill %1 and %2, then %3 with
    // the port, then %4 to %6.
    QString settingsText(const QString &name)
    {
        // Line feeds only, as a web form stores them; the file gets CR LF.
        return QStringLiteral("[General]\nConnectToLocalDB=1\nDBServerFile=dbserverOnline.xml\n"
                              "[LocalServerConnection]\nConnectionName=%1\nServername=%2\nPortnumber=%3\n"
                              "Username=%4\nPassword=%5\nDatabase=%6")
            .arg(name, TestDb::host())
            .arg(TestDb::port())
            .arg(TestDb::user(), TPortalClientSetting::EnDeCrypt(TestDb::password()), company);
    }
    // Opens a new connection for each call and binds every map entry by name before one exec.
    void insert(const QString &sql, const QVariantMap &values)
    {
        auto c = TestDb::connect(cloud);
        SqlQuery q(*c, sql);
        for (auto it = values.begin(); it != values.end(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
    }
    // The column name is pasted into the SQL and only the user is bound. Returns a null QVariant
    // when no row matches, so toDateTime then is invalid.
    QVariant userValue(const QString &user, const QString &column)
    {
        auto c = TestDb::connect(cloud);
        SqlQuery q(*c, QStringLiteral("select %1 from users where username = :u").arg(column));
        q.bind("u", user);
        q.exec();
        return q.next() ? q.value(0) : QVariant();
    }
    // An unreadable file gives the marker "<missing>", which never equals expected bytes, not even
    // an empty QByteArray. An empty result therefore means the file exists and is empty.
    QByteArray fileBytes(const QString &name)
    {
        QFile f(folder.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Expected file bytes: every LF becomes CR LF and one more CR LF is appended, then the text is
    // encoded in code page 1252. For example "a\nb" gives "a\r\nb\r\n".
    static QByteArray crlf(const QString &text)
    {
        QString t = text;
        t.replace("\n", "\r\n");
        return Cp1252::encode(t + "\r\n");
    }
    // cxTextEdit1 holds the user name, cxTextEdit2 the password.
    void fill(TFOnlineLogin &dlg, const QString &user, const QString &password)
    {
        dlg.cxTextEdit1->setText(user);
        dlg.cxTextEdit2->setText(password);
    }
    void click(TFOnlineLogin &dlg) { QTest::mouseClick(dlg.findChild<QPushButton *>("cxButton1"), Qt::LeftButton); }
    // Registers the modal handler before triggering the dialog, since the dialog runs modally and
    // would block otherwise. With logout set, LogoutClick brings up the dialog; otherwise showing
    // the main window does. done turns true only if the dialog set LoginOK.
    void signInThroughMainWindow(const QString &user, const QString &password, bool logout)
    {
        bool done = false;
        whenModal([&](QDialog *dlg) {
            if (auto *login = qobject_cast<TFOnlineLogin *>(dlg)) {
                fill(*login, user, password);
                click(*login);
                done = login->LoginOK;
            }
        });
        if (logout)
            form->LogoutClick();
        else
            form->show();
        // Waits up to 10 s until the handler has signed in and no modal window remains; bad
        // credentials never meet this.
        QVERIFY(QTest::qWaitFor([&] { return done && !QApplication::activeModalWidget(); }, 10000));
    }
    void useInstallation(const InstallConfig &c) { CloudTestData::writeInstallation(folder.path(), c); }

private slots:
    void initTestCase()
    {
        registerShellForms();
        dialogs = std::make_unique<DialogRecorder>();
        cloud = CloudTestData::createCloudDb();
        company = "m" + TestDb::createCompany("Skýjabúðin ehf.");
        config1 = settingsText("Ský prófun");
        config2 = settingsText("Önnur tenging");
        servers1 = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<Servers>\n"
                                  "<Connections><Name>Þjónn á Ísafirði</Name><IP>127.0.0.1</IP></Connections>\n</Servers>");
        insert("INSERT INTO tenants (id, name, ConfigInIText, DBServerXML) VALUES (1, 'Skýjabúðin', :c, :x), (2, 'Önnur búð', :c2, '')",
               {{"c", config1}, {"x", servers1}, {"c2", config2}});
        // einn's tenantid 999 has no tenants row, which userWithoutTenant needs.
        insert("INSERT INTO users (username, password, fullname, BackOfficeMenuJSON, tenantid) VALUES "
               "('anna', 'Lykil Orð1', 'Anna Jónsdóttir', :m1, 1), ('bjarni', 'pw2', 'Bjarni', :m2, 2), "
               "('einn', 'pw3', 'Einn án leigjanda', '', 999)",
               {{"m1", kMenu1}, {"m2", kMenu2}});
        useInstallation(CloudTestData::installationFor(cloud));
        form = TestShell::createMainWindow(folder.path(), QString());
        // Not local mode, so showing this window starts the online sign-in.
        QVERIFY(!form->localMode());
    }
    void cleanupTestCase()
    {
        form.reset();
        dialogs.reset();
    }
    void init()
    {
        dialogs->clear();
        // Lets each test see whether its own actions asked the program to end.
        Program::resetEnd();
        useInstallation(CloudTestData::installationFor(cloud));
        // Clears the sign-in stamps so a test can tell whether its own sign-in recorded one.
        TestDb::runSql(cloud, "UPDATE users SET lastlogindate = NULL, lastloginversion = '';");
    }

    void signInLogoutAndSignInAsAnotherTenant()
    {
        signInThroughMainWindow("anna", "Lykil Orð1", false);
        QCOMPARE(dialogs->texts(), QStringList());
        QCOMPARE(form->dxRibbonStatusBar1->panelText(2), QString("Anna Jónsdóttir - Skýjabúðin"));
        QCOMPARE(form->dxRibbonStatusBar1->panelText(3), QString("Ský prófun"));
        QVERIFY(form->windowState() & Qt::WindowMaximized);
        QCOMPARE(form->dxNavBar1->groupCount(), 1);
        QCOMPARE(form->dxNavBar1->itemCaptions(0), QStringList({"Reikningar"}));
        QCOMPARE(form->Settings->LocalDatabase, company);
        QCOMPARE(form->Settings->DBServerFile, QString("dbserverOnline.xml"));
        QVERIFY(form->LocalDBConnection->Connected());
        QCOMPARE(form->CurrentCompanyInfo->Name, QString("Skýjabúðin ehf."));
        // The version recorded on sign-in comes from the built program file.
        QCOMPARE(form->SoftwareVersion, FileVersion::built());
        // The files byte for byte: code page 1252, CR LF after every line, no BOM, owner only.
        QCOMPARE(fileBytes("configOnline.ini"), crlf(config1));
        QCOMPARE(fileBytes("dbserverOnline.xml"), crlf(servers1));
        // The server name appears in its code page 1252 bytes, not in UTF-8.
        QVERIFY(fileBytes("dbserverOnline.xml").contains("\xDEj\xF3nn \xE1 \xCDsafir\xF0i"));
        const QFile::Permissions perms = QFile::permissions(folder.filePath("configOnline.ini"));
        QVERIFY(perms.testFlag(QFile::ReadOwner) && perms.testFlag(QFile::WriteOwner));
        QCOMPARE(int(perms & 0x00FF), 0); // nothing for group and others
        QVERIFY(userValue("anna", "lastlogindate").toDateTime().isValid());
        QCOMPARE(userValue("anna", "lastloginversion").toString(), FileVersion::built());
        // Only the user who signed in is stamped.
        QVERIFY(!userValue("bjarni", "lastlogindate").toDateTime().isValid());

        // Sign out and in as a user of another tenant: files, settings and menu replaced.
        signInThroughMainWindow("bjarni", "pw2", true);
        QCOMPARE(form->dxRibbonStatusBar1->panelText(2), QString("Bjarni - Önnur búð"));
        QCOMPARE(form->dxRibbonStatusBar1->panelText(3), QString("Önnur tenging"));
        QCOMPARE(form->dxNavBar1->groupCount(), 2);
        QCOMPARE(fileBytes("configOnline.ini"), crlf(config2));
        // Tenant 2's XML is empty, so the old file is overwritten with nothing instead of being
        // kept.
        QCOMPARE(fileBytes("dbserverOnline.xml"), QByteArray());
        // Switching tenants through logout does not end the program.
        QVERIFY(!Program::endRequested());
        // The main window stays open (signed in) for the tests below; a
        // sign-in shows it maximised, and showing a hidden one signs in anew.
    }

    // Signs in once through logout, then on the next logout records the password field and the
    // user panel at the moment the dialog appears.
    void logoutLeavesNoPasswordNorUser()
    {
        signInThroughMainWindow("anna", "Lykil Orð1", true);
        QString password = "<no sign-in shown>";
        QString statusUser = "<no sign-in shown>";
        bool done = false;
        whenModal([&](QDialog *dlg) {
            if (auto *login = qobject_cast<TFOnlineLogin *>(dlg)) {
                password = login->cxTextEdit2->text();
                statusUser = form->dxRibbonStatusBar1->panelText(2);
                fill(*login, "anna", "Lykil Orð1");
                click(*login);
                done = login->LoginOK;
            }
        });
        form->LogoutClick();
        QVERIFY(QTest::qWaitFor([&] { return done && !QApplication::activeModalWidget(); }, 10000));
        // Nobody at the desk signs back in with Enter, nor sees who was in.
        QCOMPARE(password, QString());
        QCOMPARE(statusUser, QString());
        QCOMPARE(form->dxRibbonStatusBar1->panelText(2), QString("Anna Jónsdóttir - Skýjabúðin"));
    }

    // Passwords are matched exactly: case and trailing blanks count, and empty credentials are
    // refused the same way.
    void badSignIn_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << "anna" << "rangt";
        QTest::newRow("password differs in case") << "anna" << "lykil orð1";
        QTest::newRow("password with a trailing blank") << "anna" << "Lykil Orð1 ";
        QTest::newRow("unknown user") << "enginn" << "Lykil Orð1";
        QTest::newRow("empty") << "" << "";
    }
    void badSignIn()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        // Removed first, so the last check shows a failed sign-in writes no tenant file.
        QFile::remove(folder.filePath("configOnline.ini"));
        TFOnlineLogin dlg;
        dlg.show();
        fill(dlg, user, password);
        click(dlg);
        QCOMPARE(dialogs->texts(), QStringList({kNotFound}));
        QCOMPARE(dialogs->messages[0].kind, Dialogs::Kind::Error);
        // A refused sign-in asks the whole program to end, not only the dialog.
        QVERIFY(Program::endRequested());
        QVERIFY(!dlg.LoginOK);
        QVERIFY(!userValue("anna", "lastlogindate").toDateTime().isValid());
        QVERIFY(!QFile::exists(folder.filePath("configOnline.ini")));
    }

    void userWithoutTenant()
    {
        // Queues the answer for the next confirmation, which here is the connection question that
        // follows "No tenants found !".
        dialogs->answerNext(Dialogs::No); // to the connection question
        TFOnlineLogin dlg;
        dlg.show();
        fill(dlg, "einn", "pw3");
        click(dlg);
        QCOMPARE(dialogs->texts(), QStringList({"No tenants found !", "Ekki tókst að tengjast gagnagrunn. Viltu athuga tengingar ?"}));
        QCOMPARE(fileBytes("configOnline.ini"), QByteArray());
        QCOMPARE(fileBytes("dbserverOnline.xml"), QByteArray());
        QVERIFY(Program::endRequested());
        // The login date is stamped even though no tenant is found, so stamping happens before the
        // tenant lookup.
        QVERIFY(userValue("einn", "lastlogindate").toDateTime().isValid());
    }

    void computerNotAdmitted_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes: access request") << int(Dialogs::Yes);
        QTest::newRow("no: the program ends") << int(Dialogs::No);
    }
    // In Greeting mode the server replies with MySQL error 9000. cloudPort is pointed at it, so
    // the cloud connection fails with that error. Yes opens TFNewUser, which the handler rejects,
    // and the dialog stays with the user name kept. No ends the program.
    void computerNotAdmitted()
    {
        QFETCH(int, answer);
        StandInServer server(StandInServer::Mode::Greeting,
                             StandInServer::mysqlErrorPacket(9000, "Host is not admitted to this server"));
        auto c = CloudTestData::installationFor(cloud);
        c.cloudPort = server.port();
        useInstallation(c);
        dialogs->answerNext(answer);
        bool requestShown = false;
        if (answer == Dialogs::Yes)
            whenModal([&](QDialog *dlg) {
                requestShown = qobject_cast<TFNewUser *>(dlg) != nullptr;
                dlg->reject();
            });
        TFOnlineLogin dlg;
        dlg.show();
        fill(dlg, "anna", "Lykil Orð1");
        click(dlg);
        QCOMPARE(dialogs->texts(), QStringList({kQuestion}));
        QCOMPARE(dialogs->messages[0].kind, Dialogs::Kind::Confirmation);
        QCOMPARE(Program::endRequested(), answer == Dialogs::No);
        QCOMPARE(requestShown, answer == Dialogs::Yes);
        if (answer == Dialogs::Yes) {
            QVERIFY(dlg.isVisible());
            QCOMPARE(dlg.cxTextEdit1->text(), QString("anna"));
        }
        // At least one connection attempt reached the server.
        QVERIFY(server.connections() >= 1);
        QVERIFY(!userValue("anna", "lastlogindate").toDateTime().isValid());
    }

    void standInRefusesTheRealClientToo()
    {
        // The stand-in's packet as the MariaDB command-line client reads it.
        StandInServer server(StandInServer::Mode::Greeting,
                             StandInServer::mysqlErrorPacket(9000, "Host is not admitted to this server"));
        QProcess p;
        // Needs a mariadb client on PATH. --no-defaults keeps local option files from changing the
        // connection, and the user name does not matter because the greeting is answered with the
        // error.
        p.start("mariadb", {"--no-defaults", "--skip-ssl", "--protocol=TCP", "-h", "127.0.0.1", "-P", QString::number(server.port()),
                            "-u", "enginn", "-e", "select 1"});
        QVERIFY(p.waitForFinished(20000));
        QVERIFY(p.exitCode() != 0);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains("ERROR 9000") && err.contains("Host is not admitted"), err.constData());
    }

    // Wrong cloud password: the server's Access denied text is shown without the password itself.
    // The program does not end and the entered password stays.
    void otherConnectionErrorKeepsTheDialog()
    {
        auto c = CloudTestData::installationFor(cloud);
        c.cloudPassword = "rangt lykilorð";
        useInstallation(c);
        TFOnlineLogin dlg;
        dlg.show();
        fill(dlg, "anna", "Lykil Orð1");
        click(dlg);
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].kind, Dialogs::Kind::Error);
        QVERIFY(dialogs->lastText().contains("Access denied"));
        QVERIFY(!dialogs->lastText().contains("rangt lykilorð"));
        QVERIFY(!Program::endRequested());
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.cxTextEdit2->text(), QString("Lykil Orð1"));
    }

    // An installation file readable by group or others is refused before any connection, with
    // advice to run chmod 600, and the dialog stays open.
    void installationReadableByOthersIsRefused()
    {
        QFile::setPermissions(folder.filePath("installation.ini"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        TFOnlineLogin dlg;
        dlg.show();
        fill(dlg, "anna", "Lykil Orð1");
        click(dlg);
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY(dialogs->lastText().contains("chmod 600"));
        QVERIFY(!Program::endRequested());
        QVERIFY(dlg.isVisible());
    }

    // A program file without version information shows the label "v.", leaves SoftwareVersion
    // empty on show, and stamps an empty lastloginversion while still signing in.
    void programWithoutVersion()
    {
        QFile plain(folder.filePath("forrit"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("no version here");
        plain.close();
        TFOnlineLogin dlg;
        dlg.programFile = plain.fileName();
        dlg.show();
        QCOMPARE(dlg.cxLabel1->text(), QString("v."));
        QCOMPARE(form->SoftwareVersion, QString());
        QVERIFY(!dlg.cxlblUpdate->isVisible()); // no update server configured
        fill(dlg, "anna", "Lykil Orð1");
        click(dlg);
        QVERIFY(dlg.LoginOK);
        QCOMPARE(userValue("anna", "lastloginversion").toString(), QString());
        QVERIFY(userValue("anna", "lastlogindate").toDateTime().isValid());
    }

    void unwritableTenantFileStopsBeforeTheSettings()
    {
        QFile::remove(folder.filePath("configOnline.ini"));
        // A folder where the file should be makes the write fail. Settings is reset first so the
        // later check can show that settings were not reloaded.
        QVERIFY(QDir(folder.path()).mkdir("configOnline.ini")); // a folder in the file's place
        form->Settings.reset();
        TFOnlineLogin dlg;
        dlg.show();
        fill(dlg, "anna", "Lykil Orð1");
        click(dlg);
        // Removed before the checks, so a failing check does not leave the folder for later tests.
        QDir(folder.filePath("configOnline.ini")).removeRecursively();
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].kind, Dialogs::Kind::Error);
        QVERIFY(dialogs->lastText().contains("configOnline.ini"));
        QVERIFY(!form->Settings);
        QVERIFY(!dlg.LoginOK);
        QVERIFY(dlg.isVisible());
        QVERIFY(!Program::endRequested());
    }

    // The handler rejects whatever dialog opens and records whether it was TFNewUser.
    void doubleClickOpensTheAccessRequest()
    {
        bool shown = false;
        whenModal([&](QDialog *d) {
            shown = qobject_cast<TFNewUser *>(d) != nullptr;
            d->reject();
        });
        TFOnlineLogin dlg;
        dlg.show();
        // One double-click event, as the window system delivers it.
        const QPointF at(dlg.cxImage2->rect().center());
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, dlg.cxImage2->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(dlg.cxImage2, &dbl);
        QVERIFY(shown);
        QVERIFY(dlg.isVisible());
        QVERIFY(!Program::endRequested());
    }

    // Closing the dialog without signing in asks the program to end.
    void closingWithoutSignInEnds()
    {
        TFOnlineLogin dlg;
        dlg.show();
        dlg.reject();
        QVERIFY(Program::endRequested());
    }

    // LF, CR LF and lone CR all become CR LF, and a last line end is added only when missing.
    // Empty text writes an empty file, and a lone "\n" gives one CR LF, not two.
    void tenantFileBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("line feeds") << "a=1\nb=2" << QByteArray("a=1\r\nb=2\r\n");
        QTest::newRow("already CR LF") << "a=1\r\nb=2\r\n" << QByteArray("a=1\r\nb=2\r\n");
        QTest::newRow("carriage returns") << "a=1\rb=2\r" << QByteArray("a=1\r\nb=2\r\n");
        QTest::newRow("empty lines kept") << "a\n\nb\n" << QByteArray("a\r\n\r\nb\r\n");
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("one empty line") << "\n" << QByteArray("\r\n");
        QTest::newRow("Icelandic letters in 1252") << "Nafn=Þórður Ægisson" << QByteArray("Nafn=\xDE\xF3r\xF0ur \xC6gisson\r\n");
        // Code points 0x9D and 0xCF are written as the single bytes 0x9D and 0xCF, so text
        // produced by EnDeCrypt keeps its bytes.
        QTest::newRow("stored password bytes") << QString("P=") + QChar(0x9D) + QChar(0xCF) << QByteArray("P=\x9D\xCF\r\n");
    }
    void tenantFileBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const QString path = folder.filePath("tenant.ini");
        TFOnlineLogin::writeTenantFile(path, text);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }

    void tenantTextOutsideTheCodePageIsRefused()
    {
        const QString path = folder.filePath("tenant.ini");
        TFOnlineLogin::writeTenantFile(path, "gamalt");
        // Omega has no code page 1252 byte, so the write throws std::runtime_error. The old
        // content stays because the whole text is encoded before anything is written.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, TFOnlineLogin::writeTenantFile(path, QString("Nafn=") + QChar(0x03A9)));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("gamalt\r\n"));
    }

    // Closes the shared main window, so it runs last. Closing deletes both tenant files.
    void closingTheMainWindowRemovesTheFiles()
    {
        TFOnlineLogin::writeTenantFile(folder.filePath("configOnline.ini"), "[General]");
        TFOnlineLogin::writeTenantFile(folder.filePath("dbserverOnline.xml"), "<Servers/>");
        form->close();
        QVERIFY(!QFile::exists(folder.filePath("configOnline.ini")));
        QVERIFY(!QFile::exists(folder.filePath("dbserverOnline.xml")));
    }
};

ZZ_TEST_MAIN(TestOnlineLogin)
#include "tst_onlinelogin.moc"
