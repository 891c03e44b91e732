/*
 * Checks the cloud sign-in path end to end against the test server. initTestCase builds the cloud
 * database by prefixing one SQL batch with session variables holding a tenant settings text, an
 * empty server list and the demo menu, then appending every script in db/demo/cloud in name order,
 * and writes installation.ini into a temporary program folder. The first test starts the main
 * window from that folder, signs in through the login dialog and runs the published update script
 * on its screen. The second runs scripts/demo.sh in cloud mode with a small shell script in place
 * of the program and checks what that script could read.
 */
#include "CloudTestData.h"
#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"
#include "platform/Cp1252.h"
#include "platform/NavBar.h"
#include "platform/Program.h"
#include "platform/StatusPanels.h"
#include "platform/TabHost.h"
#include "shell/ShellForms.h"
#include "shell/UOnlineLogin.h"
#include "shell/UUpdateScripts.h"
#include "shell/u_PortalIniFile.h"

#include <QDir>
#include <QProcess>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

// The demo's cloud data (db/demo/cloud/) as scripts/demo.sh loads it: the
// demo user signs in, gets the demo menu and can run the published script.
class TestCloudDemo : public QObject {
    Q_OBJECT
    std::unique_ptr<DialogRecorder> dialogs;
    // Program folder that holds installation.ini; it is deleted when the test object goes away.
    QTemporaryDir folder;
    // Name of the cloud database built in initTestCase.
    QString cloud;
    // Company database name: the new company's id with "m" in front, matching the Database key of
    // the tenant settings.
    QString company;

    // Hex digits let arbitrary bytes go into the SQL as a 0x literal, so quotes, line ends or
    // non-ASCII text in them need no escaping.
    static QString hexOf(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex()); }
    // Screenshots are taken only when ZZ_SCREENSHOTS names a folder; otherwise this does nothing.
    void shot(QWidget *w, const QString &name)
    {
        const QString dir = qEnvironmentVariable("ZZ_SCREENSHOTS");
        if (!dir.isEmpty())
            w->grab().save(QDir(dir).filePath(name + ".png"));
    }

private slots:
    // Runs once before both tests; every step must succeed, because both tests read the cloud
    // database and installation file made here.
    void initTestCase()
    {
        registerShellForms();
        dialogs = std::make_unique<DialogRecorder>();
        cloud = CloudTestData::createCloudDb();
        // The tenant's settings below connect to this company database, so the signed-in window
        // should land in it.
        company = "m" + TestDb::createCompany("Verslunin Hekla ehf.");
        // The tenant's settings text uses CRLF line ends; the password is stored as EnDeCrypt
        // output rather than in clear.
        const QString config = QStringLiteral("[General]\r\nConnectToLocalDB=1\r\nDBServerFile=dbserverOnline.xml\r\n"
                                              "[LocalServerConnection]\r\nConnectionName=Verslunin Hekla\r\nServername=%1\r\n"
                                              "Portnumber=%2\r\nUsername=%3\r\nPassword=%4\r\nDatabase=%5\r\n")
                                   .arg(TestDb::host())
                                   .arg(TestDb::port())
                                   .arg(TestDb::user(), TPortalClientSetting::EnDeCrypt(TestDb::password()), company);
        // The demo menu JSON becomes the @menu variable of the SQL prelude.
        QFile menu(TestDb::sourceDir() + "/db/demo/setup.json");
        QVERIFY(menu.open(QIODevice::ReadOnly));
        QByteArray menuBytes = menu.readAll();
        // A UTF-8 byte order mark would otherwise become part of the stored JSON.
        if (menuBytes.startsWith("\xEF\xBB\xBF"))
            menuBytes.remove(0, 3);
        // The settings text is Cp1252-encoded and read back as latin1, the menu as utf8mb4; both
        // go in as hex, so neither needs quoting.
        QString sql = QStringLiteral("SET @tenant_config = CONVERT(0x%1 USING latin1), @tenant_servers = '', "
                                     "@menu = CONVERT(0x%2 USING utf8mb4);\n")
                          .arg(hexOf(Cp1252::encode(config)), hexOf(menuBytes));
        // Name order makes the scripts run in a fixed sequence, and all of them share one batch
        // after the variable prelude.
        for (const QFileInfo &f : QDir(TestDb::sourceDir() + "/db/demo/cloud").entryInfoList({"*.sql"}, QDir::Files, QDir::Name)) {
            QFile file(f.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            sql += QString::fromUtf8(file.readAll()) + "\n";
        }
        TestDb::runSql(cloud, sql);
        // The installation file carries the test server's account and the cloud database name.
        CloudTestData::writeInstallation(folder.path(), CloudTestData::installationFor(cloud));
    }
    void cleanupTestCase() { dialogs.reset(); }

    // Signs in as the demo user, checks the status bar, title and navigation groups that come from
    // the tenant, then runs the published script.
    void demoUserSignsInAndUpdatesTheCompany()
    {
        // An empty settings file name starts the window in cloud mode, so it must ask for a login.
        auto form = TestShell::createMainWindow(folder.path(), QString());
        bool done = false;
        // The handler fills in the login dialog as soon as it opens modally; done becomes true
        // only if the dialog reports LoginOK after the click.
        whenModal([&](QDialog *dlg) {
            if (auto *login = qobject_cast<TFOnlineLogin *>(dlg)) {
                shot(login, "cloud-login");
                login->cxTextEdit1->setText("anna");
                login->cxTextEdit2->setText("Hekla-2026");
                QTest::mouseClick(login->findChild<QPushButton *>("cxButton1"), Qt::LeftButton);
                done = login->LoginOK;
            }
        });
        form->show();
        // Waits up to ten seconds for both a successful login and no modal dialog left open.
        QVERIFY(QTest::qWaitFor([&] { return done && !QApplication::activeModalWidget(); }, 10000));
        QCOMPARE(dialogs->texts(), QStringList());
        // Panel 2 joins the user's full name and the tenant name with " - ".
        QCOMPARE(form->dxRibbonStatusBar1->panelText(2), QString("Anna Jónsdóttir - Verslunin Hekla ehf."));
        QCOMPARE(form->Settings->LocalDatabase, company);
        QVERIFY(form->dxNavBar1->groupCount() >= 3);
        QCOMPARE(form->windowTitle(), QString("KestarPOS Cloud - Verslunin Hekla ehf."));
        form->resize(1139, 815);

        // The demo's published script, run from its screen.
        form->GetUpdateScripts();
        // GetUpdateScripts is expected to make the update-scripts screen the active page.
        auto *screen = qobject_cast<TFUpdateScripts *>(form->cxPageControl1->activeScreen());
        QVERIFY(screen);
        QTest::mouseClick(screen->findChild<QPushButton *>("cxButton2"), Qt::LeftButton);
        // The memo's full text goes into the failure message so a failed run shows its log.
        QVERIFY2(screen->cxMemo1->toPlainText().contains("Cond Meet : Running script DONE"),
                 qPrintable(screen->cxMemo1->toPlainText()));
        QTest::mouseClick(screen->findChild<QPushButton *>("cxButton1"), Qt::LeftButton);
        // After cxButton1 the log must end with the line reporting no update.
        QVERIFY(screen->cxMemo1->toPlainText().endsWith("Update    : No\n"));
        shot(form.get(), "cloud-main");
        // The published script leaves a row in athugasemdir in the company database, which proves
        // it ran there.
        SqlQuery notes(*form->LocalDBConnection, "select texti from athugasemdir");
        notes.exec();
        QVERIFY(notes.next());
        QCOMPARE(notes.asString(0), QString("Uppfært með uppfærsluskriftu"));
        QVERIFY(dialogs->messages.isEmpty());
        form->close();
    }

    void demoScriptStartsInCloudMode()
    {
        // A short path under /tmp; the folder is removed when the test ends.
        QTemporaryDir base(QStringLiteral("/tmp/zzdc.XXXXXX"));
        const QString home = base.filePath("home");
        // Stands in for the program: notes its arguments and reads the demo
        // tenant through the installation file's account, while the demo's
        // server runs.
        const QString program = base.filePath("program.sh");
        {
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The shell script records its argument count, reads the installation file's Server,
            // Port, Username, Password and Database, stripping the trailing CR of each line, and
            // queries the tenant with the mariadb client, keeping output and errors in separate
            // files.
            f.write(R"SH(#!/bin/bash
cd "$ZUZIDUZOVOZI_HOME"
echo "$#" > args.txt
v() { sed -n "s/^$1=\(.*\)\r$/\1/p" installation.ini; }
mariadb --no-defaults --skip-ssl --protocol=TCP -h "$(v Server)" -P "$(v Port)" -u "$(v Username)" \
  -p"$(v Password)" "$(v Database)" -N -e "select u.username, u.fullname, t.name,
    t.ConfigInIText like '%DBServerFile=dbserverOnline.xml%', length(u.BackOfficeMenuJSON) > 100,
    (select count(*) from versions_sqlscripts) from users u join tenants t on t.id = u.tenantid" \
  > tenant.txt 2> tenant.err
)SH");
        }
        QProcess p;
        p.setProcessEnvironment(TestShell::demoScriptEnvironment(home, program));
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(TestDb::sourceDir() + "/scripts/demo.sh", {"cloud"});
        // Allows up to five minutes for the demo script to finish.
        QVERIFY(p.waitForFinished(300000));
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
        // A missing file reads as "<missing>", so a comparison fails with a visible value instead
        // of an empty one.
        auto read = [&](const QString &name) {
            QFile f(home + "/" + name);
            return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("<missing>");
        };
        QCOMPARE(read("args.txt"), QByteArray("0")); // cloud mode: no settings file named
        // Mask 0x00FF covers the group and other permission bits, so the installation file must be
        // readable and writable by its owner only.
        QCOMPARE(QFileInfo(home + "/installation.ini").permissions() & 0x00FF, QFileDevice::Permissions());
        QVERIFY2(read("tenant.err").isEmpty(), read("tenant.err").constData());
        // One tab-separated row: user name, full name, tenant name, and 1 for each check that the
        // settings name dbserverOnline.xml, the menu is longer than 100 characters and at least
        // one script version exists.
        QCOMPARE(QString::fromUtf8(read("tenant.txt")),
                 QString("anna\tAnna Jónsdóttir\tVerslunin Hekla ehf.\t1\t1\t1"));
    }
};

ZZ_TEST_MAIN(TestCloudDemo)
#include "tst_clouddemo.moc"
