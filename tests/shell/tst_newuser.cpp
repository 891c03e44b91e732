/*
 * Tests the new-user request dialog TFNewUser by clicking its register button and checking the
 * text it builds in Memo1. Each test first writes an installation file that names an IP-echo URL,
 * and sets the registry's database location, port and company values. When the echo lookup
 * succeeds, the dialog copies the finished text to the clipboard. DialogRecorder records every
 * message box, so failures are checked by their recorded text and kind. init puts a known word on
 * the clipboard, so a test can prove that a failure copied nothing.
 */
#include "CloudTestData.h"
#include "DialogRecorder.h"
#include "StandIns.h"
#include "TestMain.h"
#include "platform/Program.h"
#include "platform/Registry.h"
#include "shell/UNewUser.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

class TestNewUser : public QObject {
    Q_OBJECT
    std::unique_ptr<DialogRecorder> dialogs;
    // Becomes HOME in initTestCase, so the registry store file is created inside this folder and
    // disappears with the test object.
    QTemporaryDir home;
    // Folder named by ZUZIDUZOVOZI_HOME, where useEcho writes the installation file that the
    // dialog reads for its echo URL and support address.
    QTemporaryDir folder;

    // Rewrites the installation file with only the echo URL and support address set, so each
    // test's own server is the one the dialog calls.
    void useEcho(const QByteArray &url)
    {
        InstallConfig c;
        c.ipEchoUrl = QString::fromLatin1(url);
        c.supportEmail = "studningur@kestar.is";
        CloudTestData::writeInstallation(folder.path(), c);
    }
    // Deletes the store file first so values from an earlier test cannot leak in. A null QString
    // leaves that value unwritten, which emptyFieldsAndNoRegistry relies on; an empty but non-null
    // string would still be written.
    void setRegistry(const QString &location, const QString &port, const QString &company)
    {
        QFile::remove(Registry::storeFile());
        if (!location.isNull())
            Registry::writeString("\\Software\\Kestar", "DBLocation", location);
        if (!port.isNull())
            Registry::writeString("\\Software\\Kestar", "DBPort", port);
        if (!company.isNull())
            Registry::writeString("\\Software\\Kestar", "CompanyID", company);
    }
    void clickRegister(TFNewUser &dlg) { QTest::mouseClick(dlg.findChild<QPushButton *>("cxButton2"), Qt::LeftButton); }

private slots:
    void initTestCase()
    {
        // A registry store of this test's own.
        qputenv("HOME", home.path().toUtf8());
        // Both variables are set before any dialog exists, so every TFNewUser in this test reads
        // this test's own files.
        qputenv("ZUZIDUZOVOZI_HOME", folder.path().toUtf8());
        dialogs = std::make_unique<DialogRecorder>();
    }
    void cleanupTestCase() { dialogs.reset(); }
    void init()
    {
        dialogs->clear();
        // Sentinel text: failing tests compare the clipboard against it to show nothing was
        // copied.
        QGuiApplication::clipboard()->setText("óbreytt");
    }

    void requestTextWhole()
    {
        StandInServer echo(StandInServer::Mode::Http);
        // The answer ends in a newline, but the expected IP line has none, so the dialog must trim
        // the body.
        echo.setAnswer("/ip", {200, "203.0.113.7\n"});
        useEcho(echo.baseUrl() + "/ip");
        setRegistry("192.168.1.20", "3307", "6502871239");
        TFNewUser dlg;
        dlg.show();
        dlg.cxEditUserFullName->setText("Guðrún Ósk Þórsdóttir");
        dlg.cxEditUserEmail->setText("gudrun@example.is");
        clickRegister(dlg);
        // The CID line puts an m before the stored company value, so "6502871239" is shown as
        // "m6502871239".
        const QString expected = QString::fromUtf8(
            "Afritaðu þennan texta og sendu á studningur@kestar.is\n"
            "----------------------------------------------------\n"
            "Fullt nafn : Guðrún Ósk Þórsdóttir\n"
            "Netfang    : gudrun@example.is\n"
            "IP tala    : 203.0.113.7\n"
            "DB         : 192.168.1.20\n"
            "Port       : 3307\n"
            "CID        : m6502871239");
        QCOMPARE(dlg.Memo1->toPlainText(), expected);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QVERIFY(dialogs->messages.isEmpty());
        // Exactly one GET per click: the echo is asked once, with no retry or redirect.
        QCOMPARE(echo.requests(), QList<QByteArray>({"GET /ip HTTP/1.1"}));

        // Built anew each time, not added to.
        clickRegister(dlg);
        QCOMPARE(dlg.Memo1->toPlainText(), expected);
    }

    void emptyFieldsAndNoRegistry()
    {
        StandInServer echo(StandInServer::Mode::Http);
        echo.setAnswer("/", {200, "2001:db8::17"});
        useEcho(echo.baseUrl() + "/");
        setRegistry(QString(), QString(), QString());
        TFNewUser dlg;
        clickRegister(dlg);
        // Eight lines: header, dashes, then the six labelled fields. With no registry values, DB
        // and Port stay empty and CID is just the prefix m. The IPv6 answer is accepted as it
        // stands.
        const QStringList lines = dlg.Memo1->toPlainText().split('\n');
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines[2], QString("Fullt nafn : "));
        QCOMPARE(lines[3], QString("Netfang    : "));
        QCOMPARE(lines[4], QString("IP tala    : 2001:db8::17"));
        QCOMPARE(lines[5], QString("DB         : "));
        QCOMPARE(lines[6], QString("Port       : "));
        QCOMPARE(lines[7], QString("CID        : m"));
    }

    // Each row must be refused: text that is not an address, 200 characters, an address followed
    // by other text, an empty body, and a valid address under status 500.
    void badEchoAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not an address") << 200 << QByteArray("<html>halló</html>");
        QTest::newRow("too long") << 200 << QByteArray(200, '1');
        QTest::newRow("address and more") << 200 << QByteArray("1.2.3.4; rm -rf /");
        QTest::newRow("empty") << 200 << QByteArray();
        QTest::newRow("server error") << 500 << QByteArray("1.2.3.4");
    }
    void badEchoAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        StandInServer echo(StandInServer::Mode::Http);
        echo.setAnswer("/ip", {status, body});
        useEcho(echo.baseUrl() + "/ip");
        setRegistry("db.local", "3306", "1");
        TFNewUser dlg;
        dlg.cxEditUserFullName->setText("Jón");
        clickRegister(dlg);
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].kind, Dialogs::Kind::Error);
        QVERIFY(!dialogs->lastText().contains("127.0.0.1"));
        // The lines before the address stay; nothing is copied.
        QCOMPARE(dlg.Memo1->toPlainText().split('\n').size(), 4);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("óbreytt"));
    }

    void echoThatDoesNotAnswer()
    {
        // Silent mode never answers, so the click must return within 15 seconds through the
        // dialog's own timeout and report "did not answer".
        StandInServer echo(StandInServer::Mode::Silent);
        useEcho(echo.baseUrl() + "/ip");
        TFNewUser dlg;
        QElapsedTimer clock;
        clock.start();
        clickRegister(dlg);
        QVERIFY(clock.elapsed() < 15000);
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY2(dialogs->lastText().contains("did not answer"), qPrintable(dialogs->lastText()));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("óbreytt"));
    }

    void noEchoConfigured()
    {
        // Without the installation file there is no echo URL, and the header line ends after
        // "sendu á " because the support address comes from the same file.
        QFile::remove(QDir(folder.path()).filePath("installation.ini"));
        TFNewUser dlg;
        clickRegister(dlg);
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY(dialogs->lastText().contains("IP-echo"));
        QCOMPARE(dlg.Memo1->toPlainText().split('\n').first(), QString("Afritaðu þennan texta og sendu á "));
    }

    void closeButtonCloses()
    {
        TFNewUser dlg;
        dlg.show();
        // cxButton1 is the close button; cxButton2 is register.
        QTest::mouseClick(dlg.findChild<QPushButton *>("cxButton1"), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.windowTitle(), QString("Nýr notandi"));
    }
};

ZZ_TEST_MAIN(TestNewUser)
#include "tst_newuser.moc"
