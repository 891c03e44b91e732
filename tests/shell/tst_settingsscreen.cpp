// The settings screen in a main window on a company database of the test
// server: every field typed, saved with "Vista" and read back from the file;
// a number field holding text changing nothing; the live connection tests
// against the test server; masked secrets; the Gmail test without a key; the
// web-store test against a store of the test's own on 127.0.0.1.

#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/Db.h"
#include "platform/IniFile.h"
#include "platform/TabHost.h"
#include "shell/ShellForms.h"
#include "shell/U_Settings.h"
#include "shell/u_PortalIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

namespace {
// Returns the whole file as bytes, so a test can compare the file before and after a save. If the
// file cannot be opened, readAll on the unopened device gives an empty array.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

// Every slot shares one shell, so the settings file and the connection in the main window carry
// over from one test to the next. Each save row in everyFieldSavedAndReadBack therefore adds to
// the file left by the rows before it.
class TestSettingsScreen : public QObject {
    Q_OBJECT

    DialogRecorder dialogs;
    // Created once in initTestCase and reset in cleanupTestCase, so every test works on the same
    // window, the same Settings object and the same file.
    std::unique_ptr<TestShell::Shell> shell;

    // Opens the screen through the main window's GetSettings menu action. LoadSettings is called
    // by hand because the screen is never shown here, and showing it is what would normally load
    // it. The result can be null; the caller owns a non-null screen and deletes it.
    TF_Settings *open()
    {
        auto *s = TestShell::openFromMenu<TF_Settings>(*shell, &TForm2::GetSettings);
        if (s)
            s->LoadSettings(); // as when its tab is first shown
        return s;
    }
    QString iniPath() const { return shell->form->Settings->fileName(); }

    // Finds the control by object name and sets it by widget type. A line edit takes the text as
    // given. A check box is ticked only for "1". A combo box selects the index from findText,
    // which is -1 for unknown text, so unknown text leaves the combo with no selection. A missing
    // or unknown control records a failure, and the macro returns from this helper only.
    static void setControl(TF_Settings *s, const QString &name, const QString &value)
    {
        QObject *c = s->findChild<QObject *>(name);
        QVERIFY2(c, qPrintable(name));
        if (auto *e = qobject_cast<QLineEdit *>(c))
            e->setText(value);
        else if (auto *b = qobject_cast<QCheckBox *>(c))
            b->setChecked(value == QLatin1String("1"));
        else if (auto *cb = qobject_cast<QComboBox *>(c))
            cb->setCurrentIndex(cb->findText(value));
        else
            QFAIL(qPrintable(name));
    }

private slots:
    void initTestCase()
    {
        // The forms must be registered before the shell starts, or the menu actions have nothing
        // to open.
        registerShellForms();
        shell = TestShell::start(QStringLiteral("Stillingar ehf."));
    }
    void cleanupTestCase() { shell.reset(); }
    // Clears the recorded dialogs, so each test's count of dialogs sees only what that test
    // caused.
    void init() { dialogs.clear(); }

    // Each field must show the stored value. The port is an int in Settings and is compared as its
    // decimal text.
    void opensFromTheMenuWithTheStoredValues()
    {
        TF_Settings *s = open();
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), QString("Stillingar"));
        QCOMPARE(s->edLocalServer->text(), shell->form->Settings->LocalServername);
        QCOMPARE(s->edLocalPort->text(), QString::number(shell->form->Settings->LocalPortnumber));
        QCOMPARE(s->edLocalPassword->text(), shell->form->Settings->LocalPassword);
        QCOMPARE(s->LocalConnectionSwitch->text(), QString("Offline"));
        QVERIFY(!s->LocalConnectionSwitch->isChecked());
        // No stored theme: the combo stays at "Veldu...".
        QCOMPARE(s->cxCBTheme->currentIndex(), -1);
        QCOMPARE(s->cxCBTheme->placeholderText(), QString("Veldu..."));
        // All four secret fields must be masked, not only the company password.
        for (QLineEdit *secret : {s->edLocalPassword, s->edPortalPassword, s->edApiConsumerSecret, s->edGmailApiConsumerSecret})
            QCOMPARE(secret->echoMode(), QLineEdit::Password);
        delete s;
    }

    // Each row gives the control, the text typed, the INI section and key, and the exact string
    // expected in the file. Every value is stored as typed except the portal password. For that
    // row, "leyni_orð" must be stored as whatever TPortalClientSetting::EnDeCrypt returns for it.
    void everyFieldSavedAndReadBack_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        // Names each row after its control, so a failure names the field.
        const auto row = [](const char *c, const QString &typed, const char *section, const char *key, const QString &stored) {
            QTest::addRow("%s", c) << QString(c) << typed << QString(section) << QString(key) << stored;
        };
        row("cbConnectToPortalDB", "1", "General", "ConnectToPortalDB", "1");
        row("cbConnectToLocalDB", "0", "General", "ConnectToLocalDB", "0");
        row("edStoreID", "17", "General", "StoreID", "17");
        row("edTillNo", "4", "General", "TillNo", "4");
        row("edPortalServer", "portal.example.is", "PortalServerConnection", "Servername", "portal.example.is");
        row("edPortalPort", "3310", "PortalServerConnection", "Portnumber", "3310");
        row("edPortalUsername", "gátt", "PortalServerConnection", "Username", "gátt");
        row("edPortalPassword", "leyni_orð", "PortalServerConnection", "Password", TPortalClientSetting::EnDeCrypt("leyni_orð"));
        row("edPortalDatabase", "portaldb", "PortalServerConnection", "Database", "portaldb");
        row("edLocalDatabase", "m_onnur", "LocalServerConnection", "Database", "m_onnur");
        row("edLocalUsername", "búð", "LocalServerConnection", "Username", "búð");
        row("cbWebstoreActive", "0", "Webstore", "Type", "0");
        row("edApiConsumerKey", "ck_123", "Webstore", "ApiConsumerKey", "ck_123");
        row("edApiConsumerSecret", "cs_456", "Webstore", "ApiConsumerSecret", "cs_456");
        row("edApiPath", "https://vefur.is/wp-json/wc/v3/", "Webstore", "ApiPath", "https://vefur.is/wp-json/wc/v3/");
        row("edSalesPriceCode", "TILBOD", "Webstore", "SalesPriceCode", "TILBOD");
        row("cbPostItems", "1", "Webstore", "PostItems", "1");
        row("cbPostStatus", "publish", "Webstore", "PostItemsStatus", "publish");
        row("cbUpdateQty", "1", "Webstore", "UpdateQty", "1");
        row("cbIncludePrice", "1", "Webstore", "UpdateQtyIncludePrice", "1");
        row("cbIncludeDiscount", "1", "Webstore", "UpdateQtyIncludeDiscount", "1");
        row("cbGetOrders", "1", "Webstore", "GetOrders", "1");
        row("cbOrderStatus", "on-hold", "Webstore", "GetOrdersStatus", "on-hold");
        row("edNoOfOrders", "40", "Webstore", "GetOrdersNoOrders", "40");
        row("edGmailApiConsumerKey", "app.apps.googleusercontent.com", "Gmail", "ApiConsumerKey", "app.apps.googleusercontent.com");
        row("edGmailApiConsumerSecret", "gsecret", "Gmail", "ApiConsumerSecret", "gsecret");
        row("cbGmailActive", "1", "Gmail", "Active", "1");
        row("cxCBTheme", "Fusion", "General", "Theme", "Fusion");
    }
    // For one control: type, press Save, and expect exactly the "Stillingar vistaðar" dialog. Then
    // read the key straight from the file, and finally open a second screen, which loads from that
    // file. A value can pass the file check and still fail if loading puts it in another control.
    void everyFieldSavedAndReadBack()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        TF_Settings *s = open();
        QVERIFY(s);
        setControl(s, control, typed);
        QTest::mouseClick(s->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList({"Stillingar vistaðar"}));
        const IniFile file(iniPath());
        // The "<missing>" default makes an absent key fail, even when the expected value would
        // equal an empty read.
        QCOMPARE(file.readString(section, key, "<missing>"), stored);
        // The object read from the file again holds what was typed.
        TF_Settings *again = open();
        QObject *c = again->findChild<QObject *>(control);
        // Compared by widget type in the same way setControl sets it. A check box must be ticked
        // exactly when "1" was typed.
        if (auto *e = qobject_cast<QLineEdit *>(c))
            QCOMPARE(e->text(), typed);
        else if (auto *b = qobject_cast<QCheckBox *>(c))
            QCOMPARE(b->isChecked(), typed == "1");
        else if (auto *cb = qobject_cast<QComboBox *>(c))
            QCOMPARE(cb->currentText(), typed);
        delete again;
        delete s;
    }

    // Five number fields each get "12a" and must show the integer message. The portal port also
    // gets 70000, just above 65535, for the range message. The password row has an empty message,
    // so only the error kind is checked for it.
    void aNumberHoldingTextChangesNothing_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        for (const char *c : {"edPortalPort", "edLocalPort", "edStoreID", "edTillNo", "edNoOfOrders"})
            QTest::addRow("%s", c) << QString(c) << "12a" << "'12a' is not a valid integer value";
        QTest::addRow("port out of range") << "edPortalPort" << "70000" << "'70000' is not a valid port number (1-65535)";
        QTest::addRow("password the file cannot hold") << "edLocalPassword" << "leyni_" << QString();
    }
    // Saving must be all or nothing. Valid edits to other fields, the bad value, then Save must
    // give exactly one error dialog. Neither the Settings object nor the file may change.
    void aNumberHoldingTextChangesNothing()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TF_Settings *s = open();
        QVERIFY(s);
        // Taken before any edit, so the check at the end covers the whole file and not only the
        // keys this test touched.
        const QByteArray before = fileBytes(iniPath());
        const QString portalServer = shell->form->Settings->PortalServername;
        const int storeId = shell->form->Settings->StoreID;
        // Fields saved before and after the bad one are changed too.
        s->edPortalServer->setText("nyr.example.is");
        s->edStoreID->setText("99");
        s->edApiPath->setText("https://annar.is/");
        setControl(s, control, typed);
        QTest::mouseClick(s->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Error);
        if (!message.isEmpty())
            QCOMPARE(dialogs.lastText(), message);
        QCOMPARE(shell->form->Settings->PortalServername, portalServer);
        QCOMPARE(shell->form->Settings->StoreID, storeId);
        QVERIFY(shell->form->Settings->ApiPath != "https://annar.is/");
        // Byte-for-byte equal contents: no key, order or encoding in the file differs after the
        // rejected save.
        QCOMPARE(fileBytes(iniPath()), before);
        delete s;
    }

    // The file is made owner-only first. After a successful save, no group or other bit may be
    // set.
    void savingKeepsTheFileOwnerOnly()
    {
        QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        TF_Settings *s = open();
        s->edStoreID->setText("5");
        QTest::mouseClick(s->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList({"Stillingar vistaðar"}));
        // Every group and other permission bit. Masking the file's permissions with it must leave
        // nothing.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(iniPath()) & others, QFileDevice::Permissions());
        delete s;
    }

    // The switch acts on the main window's own company connection, not on a copy. The test checks
    // the switch's text and check state, the log, and LocalDBConnection after each click.
    void liveTestOfTheCompanyConnection()
    {
        TF_Settings *s = open();
        s->edLocalServer->setText(TestDb::host());
        s->edLocalPort->setText(QString::number(TestDb::port()));
        s->edLocalUsername->setText(TestDb::user());
        s->edLocalPassword->setText(TestDb::password());
        s->edLocalDatabase->setText(shell->database);
        // The first click connects with the values typed on the screen, not with the stored ones.
        s->LocalConnectionSwitch->click();
        QCOMPARE(s->LocalConnectionSwitch->text(), QString("Online"));
        QVERIFY(s->LocalConnectionSwitch->isChecked());
        QCOMPARE(s->memLocalLog->toPlainText(), QString("Local Connection Success"));
        QVERIFY(shell->form->LocalDBConnection->Connected());

        // A second click disconnects, and the log gains a line rather than being replaced.
        s->LocalConnectionSwitch->click();
        QCOMPARE(s->LocalConnectionSwitch->text(), QString("Offline"));
        QVERIFY(s->memLocalLog->toPlainText().endsWith("Local Connection Closed"));
        QVERIFY(!shell->form->LocalDBConnection->Connected());

        // A wrong password: back to Offline with the server's text.
        s->edLocalPassword->setText(TestDb::password() + "x");
        // The server refuses the wrong password. The switch must fall back to Offline and show the
        // server's own message in the log.
        s->LocalConnectionSwitch->click();
        QCOMPARE(s->LocalConnectionSwitch->text(), QString("Offline"));
        QVERIFY(!s->LocalConnectionSwitch->isChecked());
        QVERIFY2(s->memLocalLog->toPlainText().contains("Access denied"), qPrintable(s->memLocalLog->toPlainText()));
        QVERIFY(!shell->form->LocalDBConnection->Connected());

        // A port holding text stops before any connection.
        s->edLocalPassword->setText(TestDb::password());
        s->edLocalPort->setText("abc");
        // A port that is not a number must be refused before any connection is tried, with the
        // same message a save gives.
        s->LocalConnectionSwitch->click();
        QCOMPARE(dialogs.lastText(), QString("'abc' is not a valid integer value"));
        QVERIFY(!shell->form->LocalDBConnection->Connected());
        QCOMPARE(s->LocalConnectionSwitch->text(), QString("Offline"));
        // Nothing typed reached the settings.
        QVERIFY(shell->form->Settings->LocalPassword == TestDb::password());

        // Put the program's connection back for the other tests.
        s->edLocalPort->setText(QString::number(TestDb::port()));
        // Connects again with the right values, because later tests use the same shell and need
        // its connection open.
        s->LocalConnectionSwitch->click();
        QVERIFY(shell->form->LocalDBConnection->Connected());
        delete s;
    }

    void gmailTestWithoutAKey()
    {
        TF_Settings *s = open();
        s->edGmailApiConsumerKey->clear();
        // With no key, the test must stop at a dialog before any Gmail client object is made,
        // which is why AdvGMail1 must stay null.
        QTest::mouseClick(s->findChild<QPushButton *>("btnGmailTest"), Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList({"Please provide a valid application ID for the client component"}));
        QVERIFY(!s->AdvGMail1);
        delete s;
    }

    // The screen reaches the store only through the web-store client (the
    // catalog's, tested with it); a program without it sends nothing.
    void webStoreTestWithoutTheClient()
    {
        // A listener on a free local port stands in for the store. If anything connected to it,
        // the connection would show as pending.
        QTcpServer store;
        QVERIFY(store.listen(QHostAddress::LocalHost));
        TF_Settings *s = open();
        s->edApiPath->setText(QString("http://127.0.0.1:%1/wp-json/wc/v3").arg(store.serverPort()));
        s->edApiConsumerKey->setText("ck_1");
        s->edApiConsumerSecret->setText("cs_2");
        QTest::mouseClick(s->findChild<QPushButton *>("btnWebstoreTest"), Qt::LeftButton);
        QCOMPARE(s->memWebstoreLog->toPlainText(), QString("Vefverslunin er ekki í þessari útgáfu."));
        // Runs the event loop for 100 ms, so a connection attempt made asynchronously would have
        // time to arrive before the check.
        QTest::qWait(100);
        QVERIFY(!store.hasPendingConnections());
        delete s;
    }
};

ZZ_TEST_MAIN(TestSettingsScreen)
#include "tst_settingsscreen.moc"
