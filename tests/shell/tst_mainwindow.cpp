/*
 * Drives the main window TForm2 end to end through TestShell. It covers start-up in local and
 * cloud mode, settings and connection failures, grid export, logout and close with an unsaved
 * card, tab handling, deletion of the cloud files on close and decoding of the menu file. Each
 * slot first makes its own DialogRecorder, which records the messages the window shows and
 * supplies scripted answers and file names. Modal dialogs are handled through whenModal,
 * registered before the call that opens them. cleanup resets Program's end request after every
 * slot, so a slot that ends the program leaves the next one starting clear.
 */
#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/NavBar.h"
#include "platform/Program.h"
#include "platform/StatusPanels.h"
#include "platform/TabHost.h"
#include "platform/UnsavedChanges.h"
#include "shell/U_InitConnection.h"
#include "shell/U_Login.h"
#include "shell/U_Startup.h"
#include "shell/uCurrentCompanyInfo.h"
#include "shell/u_PortalIniFile.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFileInfo>
#include <QProcess>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>

namespace {

// A card as the main window sees one: a docked screen holding changes not
// saved.
class UnsavedCard : public QWidget, public UnsavedChanges {
public:
    // The title is the name the confirmation quotes in logoutAndCloseAskAboutAnUnsavedCard, in the
    // expected text built there.
    UnsavedCard() { setWindowTitle(QStringLiteral("1101 - Kaffi")); }
    // Answering true every time means any logout or close with this card docked must reach the
    // confirmation.
    bool hasUnsavedChanges() const override { return true; }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs after every slot and every data row, so an end requested by one case is never seen by
    // the next case's endRequested check.
    void cleanup() { Program::resetEnd(); }

    void startsInLocalModeOnTheCompany()
    {
        DialogRecorder dialogs;
        auto shell = TestShell::start("Verslunin Hekla ehf.");
        TForm2 *f = shell->form.get();
        // The global Form2 must be the window the shell created, so start leaves that pointer on
        // its form.
        QCOMPARE(Form2, f);
        QVERIFY(f->LocalDBConnection->Connected());
        QVERIFY(f->LocalCompanyDBConnection->Connected());
        // The company connection opens the "system" database, the same one everyEveryLetterM
        // writes its company row into.
        QCOMPARE(f->LocalCompanyDBConnection->params.database, QString("system"));
        QCOMPARE(f->windowTitle(), QString("KestarPOS Cloud - Verslunin Hekla ehf."));
        QCOMPARE(f->dxRibbonStatusBar1->panelText(3), QString("Prófun"));
        QVERIFY(f->CurrentCompanyInfo);
        QCOMPARE(f->CurrentCompanyInfo->ID, shell->companyId);
        // The local connection is expected to carry a connect timeout of 15 seconds.
        QCOMPARE(f->LocalDBConnection->connectTimeoutSeconds, 15);
        QVERIFY(!Program::endRequested());
        // No "setup.json": reported, then an empty menu.
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.lastText().contains("setup.json"));
        QCOMPARE(f->dxNavBar1->groupCount(), 0);
    }

    void everyLetterMIsRemovedFromTheCompanyId()
    {
        DialogRecorder dialogs;
        const QString db = QStringLiteral("mm%1m7").arg(QCoreApplication::applicationPid());
        const QString id = QStringLiteral("%1").arg(QCoreApplication::applicationPid()) + "7";
        // Makes a throwaway company database named with the process id, loads the company schema
        // into it and registers the company row in "system" with an empty VAT number.
        TestDb::runSql(QString(), QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1`;").arg(db));
        TestDb::runSqlFile(db, TestDb::sourceDir() + "/db/company.sql");
        TestDb::runSql("system", QStringLiteral("REPLACE INTO company (id, name, vsknr) VALUES ('%1', 'Emm ehf.', '');").arg(id));
        QTemporaryDir folder;
        // With pid 4242 the database is mm4242m7 and the settings name Mm4242M7; removing every m
        // and M gives 42427, the id registered above, so the company is found only if both cases
        // are stripped.
        QString mixed = db;
        mixed[0] = 'M';
        mixed[mixed.size() - 2] = 'M';
        TestShell::writeSettings(folder.filePath("a.ini"), TestShell::settingsFor(mixed));
        auto form = TestShell::createMainWindow(folder.path(), "a.ini");
        QCOMPARE(form->CurrentCompanyInfo->ID, id);
        QCOMPARE(form->CurrentCompanyInfo->Vatnr, QString());
        QCOMPARE(form->windowTitle(), QString("KestarPOS Cloud - Emm ehf."));
        // Reached only when every check passed, since QCOMPARE returns from the slot on failure.
        TestDb::dropDatabase(db);
    }

    void missingSettingsFileEndsTheProgram()
    {
        DialogRecorder dialogs;
        QTemporaryDir folder;
        // The folder is empty, so the named settings file does not exist.
        auto form = TestShell::createMainWindow(folder.path(), "nosuch.ini");
        QVERIFY(dialogs.texts().contains("Ekki hægt að keyra upp kerfið án gagnagrunns"));
        QVERIFY(Program::endRequested());
        QCOMPARE(Program::exitCode(), 0);
        // The program ends with exit code 0 and without ever opening the local connection.
        QVERIFY(!form->LocalDBConnection->Connected());
    }

    void cloudModeStartsEmpty()
    {
        DialogRecorder dialogs;
        QTemporaryDir folder;
        // An empty settings name selects cloud mode: no Settings object, no menu groups, no
        // message and no end request.
        auto form = TestShell::createMainWindow(folder.path(), QString());
        QVERIFY(!form->localMode());
        QVERIFY(!form->Settings);
        QCOMPARE(form->dxNavBar1->groupCount(), 0);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(!Program::endRequested());
    }

    void connectionFailureAnsweredNoEnds()
    {
        DialogRecorder dialogs;
        dialogs.answerNext(Dialogs::No);
        QTemporaryDir folder;
        // Port 1 makes the local connection fail, which leads to the offer to check connections.
        auto values = TestShell::settingsFor("m1", {{"LocalServerConnection/Portnumber", "1"}});
        TestShell::writeSettings(folder.filePath("a.ini"), values);
        auto form = TestShell::createMainWindow(folder.path(), "a.ini");
        QCOMPARE(dialogs.messages.last().text, QString("Ekki tókst að tengjast gagnagrunn. Viltu athuga tengingar ?"));
        // The question must offer both Yes and No. Answering No ends the program with code 0.
        QCOMPARE(dialogs.messages.last().buttons, int(Dialogs::Yes | Dialogs::No));
        QVERIFY(Program::endRequested());
        QCOMPARE(Program::exitCode(), 0);
    }

    void connectionFailureAnsweredYesOpensTheEditor()
    {
        DialogRecorder dialogs;
        dialogs.answerNext(Dialogs::Yes);
        QTemporaryDir folder;
        TestShell::writeSettings(folder.filePath("a.ini"),
                                 TestShell::settingsFor("m1", {{"LocalServerConnection/Portnumber", "1"}}));
        QString shown;
        // Registered before createMainWindow, because the connection editor is shown while the
        // window is being built.
        whenModal([&](QDialog *dlg) {
            shown = dlg->metaObject()->className();
            dlg->reject();
        });
        auto form = TestShell::createMainWindow(folder.path(), "a.ini");
        QCOMPARE(shown, QString("TF_InitConnection"));
        QVERIFY(!Program::endRequested());
        // After the editor is rejected, the window runs on without company info and with the bare
        // title, so the connection is not tried again.
        QVERIFY(!form->CurrentCompanyInfo); // not retried
        QCOMPARE(form->windowTitle(), QString("KestarPOS Cloud"));
    }

    // With no list in the active tab the exports say so at once, before a
    // file name is asked for, and write nothing.
    void exportWithNothingToExportSaysSo_data()
    {
        // The rows cover both exports, first with no tab at all and then with a tab whose screen
        // has no grid named cxGrid1.
        QTest::addColumn<bool>("screenOpen");
        QTest::addColumn<bool>("excel");
        QTest::newRow("no tab, Excel") << false << true;
        QTest::newRow("no tab, text") << false << false;
        QTest::newRow("screen without a list, Excel") << true << true;
        QTest::newRow("screen without a list, text") << true << false;
    }
    void exportWithNothingToExportSaysSo()
    {
        QFETCH(bool, screenOpen);
        QFETCH(bool, excel);
        DialogRecorder dialogs;
        auto shell = TestShell::start("Útflutningur ehf.");
        if (screenOpen)
            shell->form->GetSettings(); // a screen without a grid named cxGrid1
        const QString out = shell->path(excel ? "out.xlsx" : "out.txt");
        // Start-up messages are kept only for the failure text. The list is then cleared, so the
        // comparison sees only the export's own messages.
        const QStringList before = dialogs.texts();
        dialogs.clear();
        // A file name is queued in case one is asked for. No file request and no file on disk
        // prove the check runs before the save dialog.
        dialogs.fileNext(out);
        if (excel)
            shell->form->ExcelExportClick();
        else
            shell->form->TextExportClick();
        QCOMPARE(dialogs.fileRequests.size(), 0);
        QVERIFY2(dialogs.texts() == QStringList{TForm2::nothingToExportText()},
                 qPrintable((before + QStringList{"|"} + dialogs.texts()).join("\n")));
        QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Information);
        QVERIFY(!QFile::exists(out));
    }

    void exportsTheActiveScreensGrid()
    {
        DialogRecorder dialogs;
        auto shell = TestShell::start("Grindur ehf.");
        auto *screen = new QWidget;
        screen->setWindowTitle("Listi");
        auto *grid = new DataGrid(screen);
        // The exports find the grid by this object name; the screens opened in
        // exportWithNothingToExportSaysSo have no grid by this name.
        grid->setObjectName("cxGrid1");
        DataSet data;
        data.addField("nafn", QMetaType::QString, "Nafn");
        data.addField("upphaed", QMetaType::Double, "Upphæð");
        data.appendRow({QString("Þórður Ásgeirsson"), 1234.5});
        data.appendRow({QString("Guðrún"), 10.0});
        grid->setDataSet(data);
        // Once docked, this screen is the active tab that both exports read from.
        shell->form->OpenForm(screen);
        const QString xlsx = shell->path("grid.xlsx");
        const QString txt = shell->path("grid.txt");
        dialogs.fileNext(xlsx);
        shell->form->ExcelExportClick();
        dialogs.fileNext(shell->path("grid")); // the suffix is added
        shell->form->TextExportClick();
        // Each export asks for a file once, with xlsx and txt as default suffixes. This default is
        // how the bare "grid" path becomes grid.txt.
        QCOMPARE(dialogs.fileRequests.size(), 2);
        QCOMPARE(dialogs.fileRequests[0].defaultSuffix, QString("xlsx"));
        QCOMPARE(dialogs.fileRequests[1].defaultSuffix, QString("txt"));
        QVERIFY(QFileInfo(xlsx).size() > 0);
        QFile text(txt);
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(text.readAll());
        // The text file is UTF-8 and tab separated, headed by the field captions rather than the
        // field names.
        QVERIFY(content.startsWith("Nafn\tUpphæð"));
        QVERIFY(content.contains("Þórður Ásgeirsson"));
        // An xlsx is a zip archive. unzip -p writes xl/sharedStrings.xml to standard output, where
        // the non-ASCII name must appear intact; this needs the unzip program to be on the path.
        QProcess unzip;
        unzip.start("unzip", {"-p", xlsx, "xl/sharedStrings.xml"});
        QVERIFY(unzip.waitForFinished());
        QVERIFY(QString::fromUtf8(unzip.readAllStandardOutput()).contains("Þórður Ásgeirsson"));
    }

    void logoutClosesEveryTabThenAsksAgain()
    {
        DialogRecorder dialogs;
        auto shell = TestShell::start("Útskráning ehf.");
        TForm2 *f = shell->form.get();
        // Opens three screens; the third is then hidden with its own close button.
        f->GetSettings();
        f->GetCustomerList();
        QWidget *third = f->openScreen("TF_Subscriptions", "Þjónustusamningar");
        QPointer<QWidget> hidden = third;
        third->close(); // the screen's own close button hides it with its tab
        // A hidden tab still counts, so the count is 3 while tab 2 is not visible.
        QCOMPARE(f->cxPageControl1->count(), 3);
        QVERIFY(!f->cxPageControl1->isTabVisible(2));
        QString shown;
        whenModal([&](QDialog *dlg) {
            shown = dlg->metaObject()->className();
            dlg->reject(); // closed without signing in
        });
        // Logout closes every tab, the hidden one included, and frees its widget. It then shows
        // TF_Login, and rejecting that dialog ends the program.
        f->LogoutClick();
        QCOMPARE(shown, QString("TF_Login"));
        QCOMPARE(f->cxPageControl1->count(), 0);
        QVERIFY(hidden.isNull()); // freed
        QVERIFY(Program::endRequested());
    }

    // Logout and closing the main window ask first about a card with
    // changes not saved, as a change of company does: "Nei" keeps the window,
    // the card and its changes; "Já" goes on.
    void logoutAndCloseAskAboutAnUnsavedCard_data()
    {
        // Each row pairs Logout or close with a No or Yes answer. The expected text is the
        // sentence that follows the card's name in the confirmation.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("asked");
        for (const char *action : {"Logout", "close"}) {
            // Only this trailing sentence differs between logout and close; the part naming the
            // card is added in the slot.
            const QString asked = QLatin1String(action) == QLatin1String("Logout")
                                      ? QStringLiteral("Við útskráningu lokast allir gluggar og breytingarnar tapast.\nSkrá samt út?")
                                      : QStringLiteral("Þegar forritinu er lokað tapast breytingarnar.\nLoka samt forritinu?");
            QTest::addRow("%s, Nei", action) << action << int(Dialogs::No) << asked;
            QTest::addRow("%s, Já", action) << action << int(Dialogs::Yes) << asked;
        }
    }
    void logoutAndCloseAskAboutAnUnsavedCard()
    {
        QFETCH(QString, action);
        QFETCH(int, answer);
        QFETCH(QString, asked);
        DialogRecorder dialogs;
        auto shell = TestShell::start("Óvistað ehf.");
        TForm2 *f = shell->form.get();
        // The window is shown signed in, so isVisible afterwards tells whether close went through.
        // The dialogs raised so far are cleared.
        TestShell::showSignedIn(*shell);
        dialogs.clear();
        // Two tabs result: a plain list at index 0 and the unsaved card at 1. Making index 0
        // current lets the No case check that the card is brought forward.
        f->openScreen("TF_X", "Listi");
        QPointer<QWidget> card = new UnsavedCard;
        f->OpenForm(card);
        f->cxPageControl1->setCurrentIndex(0);

        QString signIn;
        // Only Logout answered Yes goes on to the sign-in dialog, so only that case registers a
        // handler.
        if (action == QLatin1String("Logout") && answer == Dialogs::Yes)
            whenModal([&signIn](QDialog *dlg) {
                signIn = dlg->metaObject()->className();
                dlg->reject(); // closed without signing in
            });
        dialogs.answerNext(answer);
        if (action == QLatin1String("Logout"))
            f->LogoutClick();
        else
            f->close();

        // Exactly one confirmation, quoting the card's title, comes before anything else happens.
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Confirmation);
        QCOMPARE(dialogs.lastText(), QStringLiteral("„1101 - Kaffi“ hefur breytingar sem ekki hafa verið vistaðar. ") + asked);
        if (answer == Dialogs::No) {
            QVERIFY(f->isVisible());
            QVERIFY(card);
            QCOMPARE(f->cxPageControl1->count(), 2);
            QCOMPARE(f->cxPageControl1->activeScreen(), card.data()); // brought forward to be saved
            QVERIFY(!Program::endRequested());
        } else if (action == QLatin1String("Logout")) {
            QCOMPARE(signIn, QString("TF_Login"));
            QCOMPARE(f->cxPageControl1->count(), 0);
        } else {
            // Yes on close: the window is hidden.
            QVERIFY(!f->isVisible());
        }
    }

    void tabsFollowTheirScreens()
    {
        DialogRecorder dialogs;
        auto shell = TestShell::start("Flipar ehf.");
        TForm2 *f = shell->form.get();
        // Only the first line of a multi-line title becomes the tab text, and the tab text follows
        // later title changes.
        QWidget *a = f->openScreen("TF_X", "Fyrsti\nönnur lína");
        QCOMPARE(f->cxPageControl1->tabText(0), QString("Fyrsti"));
        a->setWindowTitle("Breytt");
        QCOMPARE(f->cxPageControl1->tabText(0), QString("Breytt"));
        f->openScreen("TF_Y", "Annar");
        // A newly opened screen becomes the current tab.
        QCOMPARE(f->cxPageControl1->currentIndex(), 1);
        QPointer<QWidget> guard = a;
        // Closing a tab deletes its screen, which the guard observes as null.
        f->cxPageControl1->closeTab(0);
        QVERIFY(guard.isNull());
        QCOMPARE(f->cxPageControl1->count(), 1);
    }

    void closingDeletesTheCloudFiles()
    {
        DialogRecorder dialogs;
        auto shell = TestShell::start("Lokun ehf.");
        // Each file only has to exist, so a single byte is written.
        for (const char *name : {"configOnline.ini", "dbserverOnline.xml"}) {
            QFile f(shell->path(name));
            f.open(QIODevice::WriteOnly);
            f.write("x");
        }
        shell->form->close();
        QVERIFY(!QFile::exists(shell->path("configOnline.ini")));
        QVERIFY(!QFile::exists(shell->path("dbserverOnline.xml")));
        shell->form->close(); // missing files are no error
    }

    void localFilesWithTheCloudFilesNamesAreKept_data()
    {
        // Each row names the settings file and the server list given as General/DBServerFile. A
        // cloud-named file that is one of the two in use must survive close.
        QTest::addColumn<QString>("settingsFile");
        QTest::addColumn<QString>("serverList");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("settings file named configOnline.ini")
            << "configOnline.ini" << "servers.xml" << QStringList({"configOnline.ini"});
        QTest::newRow("server list named dbserverOnline.xml")
            << "local.ini" << "dbserverOnline.xml" << QStringList({"dbserverOnline.xml"});
        QTest::newRow("both") << "configOnline.ini" << "dbserverOnline.xml"
                              << QStringList({"configOnline.ini", "dbserverOnline.xml"});
        QTest::newRow("neither: both cloud files go") << "local.ini" << "servers.xml" << QStringList();
    }
    void localFilesWithTheCloudFilesNamesAreKept()
    {
        QFETCH(QString, settingsFile);
        QFETCH(QString, serverList);
        QFETCH(QStringList, kept);
        DialogRecorder dialogs;
        auto shell = TestShell::start("Skýjanöfn ehf.");
        // The start-up window is destroyed before the files are written, so it cannot delete them.
        // A new window is then built from these settings.
        shell->form.reset();
        for (const char *name : {"configOnline.ini", "dbserverOnline.xml"}) {
            QFile f(shell->path(name));
            f.open(QIODevice::WriteOnly);
            f.write("x");
        }
        TestShell::writeSettings(shell->path(settingsFile),
                                 TestShell::settingsFor(shell->database, {{"General/DBServerFile", serverList}}));
        shell->form = TestShell::createMainWindow(shell->folder.path(), settingsFile);
        QVERIFY(shell->form->LocalDBConnection->Connected());
        shell->form->close();
        // Each cloud file must exist afterwards exactly when the row lists it in kept.
        for (const QString name : {QStringLiteral("configOnline.ini"), QStringLiteral("dbserverOnline.xml")})
            QCOMPARE(QFile::exists(shell->path(name)), kept.contains(name));
        // A settings file named configOnline.ini must still read back the shell's database after
        // close.
        if (settingsFile == QLatin1String("configOnline.ini"))
            QCOMPARE(TPortalClientSetting(shell->path(settingsFile)).LocalDatabase, shell->database); // whole
        // Reached only when every check passed, because a failed QCOMPARE returns early.
        TestDb::dropDatabase(shell->database);
    }

    void settingsFileThatCannotBeUsedIsReportedByName_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: the name is a folder
        // The rows are: a folder where the file should be; a file marked with the UTF-8 byte order
        // mark whose contents are not valid UTF-8, per the row name; port 68842, which is 65536 +
        // 3306 and above 65535; and a negative port.
        QTest::newRow("a folder") << QByteArray();
        QTest::newRow("marked UTF-8 that is not") << QByteArray("\xEF\xBB\xBF[General]\r\nConnectToLocalDB=1\r\nTheme=\xC3\x28\r\n");
        QTest::newRow("port 65536 + 3306") << QByteArray("[General]\r\nConnectToLocalDB=1\r\n[LocalServerConnection]\r\n"
                                                          "Servername=127.0.0.1\r\nPortnumber=68842\r\n");
        QTest::newRow("negative port") << QByteArray("[General]\r\nConnectToLocalDB=1\r\n[LocalServerConnection]\r\n"
                                                      "Servername=127.0.0.1\r\nPortnumber=-1\r\n");
    }
    void settingsFileThatCannotBeUsedIsReportedByName()
    {
        QFETCH(QByteArray, bytes);
        DialogRecorder dialogs;
        QTemporaryDir folder;
        const QString path = folder.filePath("a.ini");
        // An empty row makes the path a directory instead of a file.
        if (bytes.isEmpty()) {
            QDir().mkpath(path);
        } else {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
        auto form = TestShell::createMainWindow(folder.path(), "a.ini");
        QCOMPARE(dialogs.messages.size(), 1); // not taken as all defaults, nothing tried
        QCOMPARE(dialogs.messages[0].kind, Dialogs::Kind::Error);
        // The error must contain the full path of the settings file; on failure the actual text is
        // printed.
        QVERIFY2(dialogs.lastText().contains(path), qPrintable(dialogs.lastText()));
        QVERIFY(Program::endRequested());
        QVERIFY(!form->LocalDBConnection->Connected());
    }

    void windowShowsAProportionalFont()
    {
        DialogRecorder dialogs;
        QTemporaryDir folder;
        auto form = TestShell::createMainWindow(folder.path(), QString());
        // The window font must not be fixed pitch; on failure the font family is printed.
        QVERIFY2(!QFontInfo(form->font()).fixedPitch(), qPrintable(QFontInfo(form->font()).family()));
    }

    void doubleClickOnConnectionPanelOpensTheChooser()
    {
        DialogRecorder dialogs;
        auto shell = TestShell::start("Tvísmellur ehf.");
        StatusPanels *bar = shell->form->dxRibbonStatusBar1;
        int opened = 0;
        // Panels 0, 2 and 3 are double-clicked in turn, each with its own handler. The 350 ms wait
        // is longer than the 300 given to whenModal.
        for (int panel : {0, 2, 3}) {
            whenModal([&](QDialog *dlg) {
                if (QString(dlg->metaObject()->className()) == "TF_Startup")
                    ++opened;
                dlg->reject();
            }, 300);
            QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
            QApplication::sendEvent(bar->panel(panel), &dbl);
            QTest::qWait(350);
        }
        // Exactly one of the three panels opens TF_Startup.
        QCOMPARE(opened, 1);
        // The chooser reports that the ini file names no xml file.
        QVERIFY(dialogs.texts().contains("Enginn xml skrá tilgreind í ini skrá"));
    }

    void brokenMenuFileIsReported()
    {
        DialogRecorder dialogs;
        // The third argument is written as setup.json. This truncated JSON must give no groups and
        // a message starting with the invalid-menu text.
        auto shell = TestShell::start("Valmynd ehf.", {}, "[{\"caption\": \"Sala\", ");
        QCOMPARE(shell->form->dxNavBar1->groupCount(), 0);
        QVERIFY(dialogs.lastText().startsWith("Valmyndin er ekki gild"));
    }

    void menuFileEncodings_data()
    {
        // The same one-group menu is encoded three ways: UTF-8 with byte order mark, a single-byte
        // encoding without mark, and UTF-16 with mark. Each must decode to the caption with its
        // accented letter.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF[{\"caption\":\"Sölur\",\"actions\":[]}]");
        QTest::newRow("ansi without mark") << QByteArray("[{\"caption\":\"S\xF6lur\",\"actions\":[]}]");
        // The JSON text is 34 UTF-16 units, so 68 bytes follow the 2-byte mark.
        QTest::newRow("utf-16 with mark") << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(
            QStringLiteral("[{\"caption\":\"Sölur\",\"actions\":[]}]").utf16()), 2 * 34);
    }
    void menuFileEncodings()
    {
        QFETCH(QByteArray, bytes);
        DialogRecorder dialogs;
        QTemporaryDir folder;
        const QString id = TestDb::createCompany("Kóðun ehf.");
        // The settings name the database as "m" plus the id, the form that the id-stripping rule
        // turns back into the company id.
        TestShell::writeSettings(folder.filePath("a.ini"), TestShell::settingsFor("m" + id));
        QFile f(folder.filePath("setup.json"));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        auto form = TestShell::createMainWindow(folder.path(), "a.ini");
        QCOMPARE(form->dxNavBar1->groupCount(), 1);
        QCOMPARE(form->dxNavBar1->groupCaption(0), QString("Sölur"));
    }
};

ZZ_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
