/*
 * Edits the portal client settings held by the main window. Showing the screen copies them into
 * the fields. Saving first validates every number and both passwords, then assigns all fields at
 * once and writes the settings file, putting the earlier values back in memory if the write
 * throws. The connection switches test the typed local or portal parameters on the main window's
 * live connections. Other buttons send test mail through TGmail or check the web-store keys
 * through the registered checker, and the theme box applies a toolkit style at once.
 */
#include "shell/U_Settings.h"

#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/IniFile.h"
#include "shell/Gmail.h"
#include "shell/ScreenRegistry.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <optional>

namespace {

// Every field the screen saves, so a save that fails can be taken back whole.
struct Values {
    // valuesOf fills this struct by aggregate initialisation in declaration order, so a field
    // added or moved here must move in valuesOf's list too.
    QString portalServer, portalUser, portalPassword, portalDatabase;
    int portalPort = 0;
    QString localServer, localUser, localPassword, localDatabase;
    int localPort = 0;
    bool connectPortal = false, connectLocal = false;
    int storeId = 0, tillNo = 0;
    int webstoreType = 0;
    QString apiKey, apiSecret, apiPath, salesPriceCode;
    bool postItems = false, getOrders = false;
    QString postStatus, orderStatus;
    int noOfOrders = 0;
    bool updateQty = false, includePrice = false, includeDiscount = false;
    bool gmailActive = false;
    QString gmailKey, gmailSecret;
    QString theme;
};

// A snapshot of the current settings. SaveSettings keeps one as the values to restore and copies
// another as the base its edits start from.
Values valuesOf(const TPortalClientSetting &s)
{
    return {s.PortalServername, s.PortalUsername, s.PortalPassword, s.PortalDatabase, s.PortalPortnumber,
            s.LocalServername, s.LocalUsername, s.LocalPassword, s.LocalDatabase, s.LocalPortnumber,
            s.ConnectToPortalDB, s.ConnectTolocalDB, s.StoreID, s.TillNo, s.WebstoreType,
            s.ApiConsumerKey, s.ApiConsumerSecret, s.ApiPath, s.SalesPriceCode,
            s.PostWebstoreItems, s.GetWebstoreOrders, s.WebstorePostItemStatus, s.WebstoreOrderStatus,
            s.WebstoreOrdersNoOrders, s.WebstoreUpdateQty, s.WebstoreUpdateQtyIncludePrice,
            s.WebstoreUpdateQtyIncludeDiscount, s.GmailActive, s.GmailApiConsumerKey, s.GmailApiConsumerSecret,
            s.Theme};
}

// Writes every Values field back, the inverse of valuesOf. It is used both for the new values and
// for the rollback, so a field missing here would be neither saved nor restored.
void assign(TPortalClientSetting &s, const Values &v)
{
    s.PortalServername = v.portalServer;
    s.PortalPortnumber = v.portalPort;
    s.PortalUsername = v.portalUser;
    s.PortalPassword = v.portalPassword;
    s.PortalDatabase = v.portalDatabase;
    s.LocalServername = v.localServer;
    s.LocalPortnumber = v.localPort;
    s.LocalUsername = v.localUser;
    s.LocalPassword = v.localPassword;
    s.LocalDatabase = v.localDatabase;
    s.ConnectToPortalDB = v.connectPortal;
    s.ConnectTolocalDB = v.connectLocal;
    s.StoreID = v.storeId;
    s.TillNo = v.tillNo;
    s.WebstoreType = v.webstoreType;
    s.ApiConsumerKey = v.apiKey;
    s.ApiConsumerSecret = v.apiSecret;
    s.ApiPath = v.apiPath;
    s.SalesPriceCode = v.salesPriceCode;
    s.PostWebstoreItems = v.postItems;
    s.GetWebstoreOrders = v.getOrders;
    s.WebstorePostItemStatus = v.postStatus;
    s.WebstoreOrderStatus = v.orderStatus;
    s.WebstoreOrdersNoOrders = v.noOfOrders;
    s.WebstoreUpdateQty = v.updateQty;
    s.WebstoreUpdateQtyIncludePrice = v.includePrice;
    s.WebstoreUpdateQtyIncludeDiscount = v.includeDiscount;
    s.GmailActive = v.gmailActive;
    s.GmailApiConsumerKey = v.gmailKey;
    s.GmailApiConsumerSecret = v.gmailSecret;
    s.Theme = v.theme;
}

// The whole number of a field, or the message that refuses it.
std::optional<int> wholeNumber(const QLineEdit *edit)
{
    bool ok = false;
    // Whitespace around the number is allowed: " 12 " gives 12, while "12a", an empty field or a
    // value beyond int range is refused with a message.
    const int n = edit->text().trimmed().toInt(&ok);
    if (!ok) {
        Dialogs::error(QStringLiteral("'%1' is not a valid integer value").arg(edit->text()));
        return std::nullopt;
    }
    return n;
}

// A port as the settings file keeps it: 0 means the default port.
std::optional<int> portNumber(const QLineEdit *edit)
{
    const std::optional<int> n = wholeNumber(edit);
    // 0 passes because it stands for the default port; -1 or 70000 are refused with this message,
    // after wholeNumber has already refused anything that is not a number.
    if (n && (*n < 0 || *n > 65535)) {
        Dialogs::error(QStringLiteral("'%1' is not a valid port number (1-65535)").arg(edit->text()));
        return std::nullopt;
    }
    return n;
}

void selectText(QComboBox *combo, const QString &text)
{
    // The match is exact but ignores case. A text not in the list leaves the current selection
    // unchanged, so an unknown stored status shows whatever was selected before.
    const int i = combo->findText(text, Qt::MatchFixedString);
    if (i >= 0)
        combo->setCurrentIndex(i);
}

} // namespace

TF_Settings::TF_Settings(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("U_Settings"));
// Each line binds a member to the child widget of the same name in the loaded layout.
#define ZZ_CHILD(type, name) name = FormLoader::child<type>(this, #name)
    ZZ_CHILD(QComboBox, cxCBTheme);
    ZZ_CHILD(QCheckBox, cbConnectToPortalDB);
    ZZ_CHILD(QCheckBox, cbConnectToLocalDB);
    ZZ_CHILD(QLineEdit, edStoreID);
    ZZ_CHILD(QLineEdit, edTillNo);
    ZZ_CHILD(QLineEdit, edLocalServer);
    ZZ_CHILD(QLineEdit, edLocalPort);
    ZZ_CHILD(QLineEdit, edLocalUsername);
    ZZ_CHILD(QLineEdit, edLocalPassword);
    ZZ_CHILD(QLineEdit, edLocalDatabase);
    ZZ_CHILD(QPlainTextEdit, memLocalLog);
    ZZ_CHILD(QCheckBox, LocalConnectionSwitch);
    ZZ_CHILD(QLineEdit, edPortalServer);
    ZZ_CHILD(QLineEdit, edPortalPort);
    ZZ_CHILD(QLineEdit, edPortalUsername);
    ZZ_CHILD(QLineEdit, edPortalPassword);
    ZZ_CHILD(QLineEdit, edPortalDatabase);
    ZZ_CHILD(QPlainTextEdit, LogMemo);
    ZZ_CHILD(QCheckBox, PortalConnectionSwitch);
    ZZ_CHILD(QCheckBox, cbWebstoreActive);
    ZZ_CHILD(QLineEdit, edApiConsumerKey);
    ZZ_CHILD(QLineEdit, edApiConsumerSecret);
    ZZ_CHILD(QLineEdit, edApiPath);
    ZZ_CHILD(QLineEdit, edSalesPriceCode);
    ZZ_CHILD(QPlainTextEdit, memWebstoreLog);
    ZZ_CHILD(QCheckBox, cbPostItems);
    ZZ_CHILD(QCheckBox, cbUpdateQty);
    ZZ_CHILD(QCheckBox, cbIncludePrice);
    ZZ_CHILD(QCheckBox, cbIncludeDiscount);
    ZZ_CHILD(QComboBox, cbPostStatus);
    ZZ_CHILD(QCheckBox, cbGetOrders);
    ZZ_CHILD(QComboBox, cbOrderStatus);
    ZZ_CHILD(QLineEdit, edNoOfOrders);
    ZZ_CHILD(QLineEdit, edGmailApiConsumerKey);
    ZZ_CHILD(QLineEdit, edGmailApiConsumerSecret);
    ZZ_CHILD(QCheckBox, cbGmailActive);
    ZZ_CHILD(QLineEdit, edEmail);
    ZZ_CHILD(QLineEdit, edSubject);
    ZZ_CHILD(QPlainTextEdit, memMessage);
#undef ZZ_CHILD
    // The looks the toolkit has, in its own order.
    cxCBTheme->addItems(QStyleFactory::keys());
    // No theme is selected at first, so a save made before a theme is chosen keeps the stored one.
    cxCBTheme->setCurrentIndex(-1);
}

TF_Settings::~TF_Settings() = default;

void TF_Settings::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only shows caused by the program reload the fields; a spontaneous show from the window
    // system, such as restoring a minimised window, keeps unsaved edits.
    if (!event->spontaneous())
        LoadSettings();
}

void TF_Settings::LoadSettings()
{
    // Nothing is shown before the main window has its settings.
    if (!Form2 || !Form2->Settings)
        return;
    const TPortalClientSetting &s = *Form2->Settings;
    // An empty stored theme leaves the box unselected, and selectText ignores a name the toolkit
    // lacks.
    if (!s.Theme.isEmpty())
        selectText(cxCBTheme, s.Theme);
    cbConnectToPortalDB->setChecked(s.ConnectToPortalDB);
    cbConnectToLocalDB->setChecked(s.ConnectTolocalDB);
    edStoreID->setText(QString::number(s.StoreID));
    edTillNo->setText(QString::number(s.TillNo));
    edLocalServer->setText(s.LocalServername);
    edLocalPort->setText(QString::number(s.LocalPortnumber));
    edLocalUsername->setText(s.LocalUsername);
    edLocalPassword->setText(s.LocalPassword);
    edLocalDatabase->setText(s.LocalDatabase);
    edPortalServer->setText(s.PortalServername);
    edPortalPort->setText(QString::number(s.PortalPortnumber));
    edPortalUsername->setText(s.PortalUsername);
    edPortalPassword->setText(s.PortalPassword);
    edPortalDatabase->setText(s.PortalDatabase);
    // Any nonzero web-store type shows as checked, but saving writes 1 or 0, so a stored type of 2
    // becomes 1 after a save.
    cbWebstoreActive->setChecked(s.WebstoreType != 0);
    edApiConsumerKey->setText(s.ApiConsumerKey);
    edApiConsumerSecret->setText(s.ApiConsumerSecret);
    edApiPath->setText(s.ApiPath);
    edSalesPriceCode->setText(s.SalesPriceCode);
    cbPostItems->setChecked(s.PostWebstoreItems);
    selectText(cbPostStatus, s.WebstorePostItemStatus);
    cbUpdateQty->setChecked(s.WebstoreUpdateQty);
    cbIncludePrice->setChecked(s.WebstoreUpdateQtyIncludePrice);
    cbIncludeDiscount->setChecked(s.WebstoreUpdateQtyIncludeDiscount);
    cbGetOrders->setChecked(s.GetWebstoreOrders);
    selectText(cbOrderStatus, s.WebstoreOrderStatus);
    edNoOfOrders->setText(QString::number(s.WebstoreOrdersNoOrders));
    edGmailApiConsumerKey->setText(s.GmailApiConsumerKey);
    edGmailApiConsumerSecret->setText(s.GmailApiConsumerSecret);
    cbGmailActive->setChecked(s.GmailActive);
    // The live switches start off whatever the connections are doing.
    setSwitch(LocalConnectionSwitch, false);
    setSwitch(PortalConnectionSwitch, false);
}

bool TF_Settings::SaveSettings()
{
    // Returns false without a message when there are no settings; every other false has already
    // shown its own message.
    if (!Form2 || !Form2->Settings)
        return false;
    TPortalClientSetting &s = *Form2->Settings;
    // Every field is checked before any is assigned.
    const auto portalPort = portNumber(edPortalPort);
    if (!portalPort)
        return false;
    const auto localPort = portNumber(edLocalPort);
    if (!localPort)
        return false;
    const auto storeId = wholeNumber(edStoreID);
    if (!storeId)
        return false;
    const auto tillNo = wholeNumber(edTillNo);
    if (!tillNo)
        return false;
    const auto noOfOrders = wholeNumber(edNoOfOrders);
    if (!noOfOrders)
        return false;
    // The settings object decides which passwords it refuses; a non-empty text is both the refusal
    // and the message shown.
    for (const QLineEdit *password : {edPortalPassword, edLocalPassword}) {
        const QString refusal = s.passwordRefusal(password->text());
        if (!refusal.isEmpty()) {
            Dialogs::error(refusal);
            return false;
        }
    }

    // before keeps the stored values for rollback. v starts as a copy of it, so the theme stays as
    // stored when no theme is selected.
    const Values before = valuesOf(s);
    Values v = before;
    v.portalServer = edPortalServer->text();
    v.portalPort = *portalPort;
    v.portalUser = edPortalUsername->text();
    v.portalPassword = edPortalPassword->text();
    v.portalDatabase = edPortalDatabase->text();
    v.localServer = edLocalServer->text();
    v.localPort = *localPort;
    v.localUser = edLocalUsername->text();
    v.localPassword = edLocalPassword->text();
    v.localDatabase = edLocalDatabase->text();
    v.connectPortal = cbConnectToPortalDB->isChecked();
    v.connectLocal = cbConnectToLocalDB->isChecked();
    v.storeId = *storeId;
    v.tillNo = *tillNo;
    v.webstoreType = cbWebstoreActive->isChecked() ? 1 : 0;
    v.apiKey = edApiConsumerKey->text();
    v.apiSecret = edApiConsumerSecret->text();
    v.apiPath = edApiPath->text();
    v.salesPriceCode = edSalesPriceCode->text();
    v.postItems = cbPostItems->isChecked();
    v.getOrders = cbGetOrders->isChecked();
    v.postStatus = cbPostStatus->currentText();
    v.orderStatus = cbOrderStatus->currentText();
    v.noOfOrders = *noOfOrders;
    v.updateQty = cbUpdateQty->isChecked();
    v.includePrice = cbIncludePrice->isChecked();
    v.includeDiscount = cbIncludeDiscount->isChecked();
    v.gmailActive = cbGmailActive->isChecked();
    v.gmailKey = edGmailApiConsumerKey->text();
    v.gmailSecret = edGmailApiConsumerSecret->text();
    if (cxCBTheme->currentIndex() >= 0)
        v.theme = cxCBTheme->currentText();

    // Assigned before writing because SaveToInIFile writes what the settings object holds; if it
    // throws, before is assigned back, so memory holds the values from before the save.
    assign(s, v);
    try {
        s.SaveToInIFile();
    } catch (const std::exception &e) {
        assign(s, before);
        Dialogs::error(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TF_Settings::btnSaveClick()
{
    // A refused or failed save has already shown its message.
    if (!SaveSettings())
        return;
    // The cloud settings file is removed when the program closes.
    if (Form2 && !Form2->localMode())
        Dialogs::information(QStringLiteral("Stillingar vistaðar. Þær gilda þar til forritinu er lokað."));
    else
        Dialogs::information(QStringLiteral("Stillingar vistaðar"));
}

void TF_Settings::btnCloseClick()
{
    close();
}

// Applies the chosen style to the whole application as soon as the box changes, before any save;
// index -1, a cleared selection, does nothing.
void TF_Settings::cxCBThemePropertiesChange(int index)
{
    if (index >= 0)
        QApplication::setStyle(cxCBTheme->itemText(index));
}

void TF_Settings::setSwitch(QCheckBox *toggle, bool on)
{
    // Blocks the box's signals while its state is set from code, so no slot connected to them,
    // such as a switch's connection test, runs again.
    const QSignalBlocker block(toggle);
    toggle->setChecked(on);
    toggle->setText(on ? QStringLiteral("Online") : QStringLiteral("Offline"));
}

void TF_Settings::liveTest(const Server &page, DbConnection *connection, bool on, const QString &name)
{
    if (!connection)
        return;
    // Switching off disconnects the main window's live connection itself, not a separate test
    // connection.
    if (!on) {
        setSwitch(page.toggle, false);
        page.log->appendPlainText(name + QStringLiteral(" Connection Closed"));
        connection->Disconnect();
        return;
    }
    page.log->clear();
    // A refused port leaves the switch off; portNumber has shown the message, and the log has just
    // been cleared.
    const auto port = portNumber(page.port);
    if (!port) {
        setSwitch(page.toggle, false);
        return;
    }
    // The typed values replace the connection's parameters before connecting, so they stay on the
    // main window's connection even when the test fails and the screen is never saved.
    connection->params = {page.server->text(), *port, page.user->text(), page.password->text(),
                          page.database->text()};
    try {
        connection->Connect();
    } catch (const std::exception &e) {
        setSwitch(page.toggle, false);
        // A DbError shows its own message; any other exception shows its what() text.
        const auto *db = dynamic_cast<const DbError *>(&e);
        page.log->appendPlainText(db ? db->message() : QString::fromUtf8(e.what()));
        return;
    }
    // Connect can return without throwing and still not be connected; the switch then goes off
    // with no log line.
    if (connection->Connected()) {
        setSwitch(page.toggle, true);
        page.log->appendPlainText(name + QStringLiteral(" Connection Success"));
    } else {
        setSwitch(page.toggle, false);
    }
}

void TF_Settings::LocalConnectionSwitchClick(bool on)
{
    // Passes the local page's fields, log and switch as the page the test reads from and reports
    // to.
    liveTest({edLocalServer, edLocalPort, edLocalUsername, edLocalPassword, edLocalDatabase, memLocalLog,
              LocalConnectionSwitch},
             Form2 ? Form2->LocalDBConnection : nullptr, on, QStringLiteral("Local"));
}

void TF_Settings::PortalConnectionSwitchClick(bool on)
{
    liveTest({edPortalServer, edPortalPort, edPortalUsername, edPortalPassword, edPortalDatabase, LogMemo,
              PortalConnectionSwitch},
             Form2 ? Form2->portalDBConnection : nullptr, on, QStringLiteral("Portal"));
}

void TF_Settings::btnGmailTestClick()
{
    // Only the key is required; an empty secret is still passed to the client.
    const QString key = edGmailApiConsumerKey->text();
    if (key.isEmpty()) {
        Dialogs::information(QStringLiteral("Please provide a valid application ID for the client component"));
        return;
    }
    // A sign-in started by an earlier press may still be waiting for the browser.
    delete AdvGMail1;
    // Created with this screen as parent and kept in AdvGMail1, so a sign-in waiting for the
    // browser outlives this call until the next press deletes it.
    AdvGMail1 = new TGmail(key, edGmailApiConsumerSecret->text(), this);
    AdvGMail1->Connect();
    if (!AdvGMail1->Connected) {
        // While the browser sign-in runs the operator presses "Prufa" again after it.
        if (!AdvGMail1->isAuthorizing())
            Dialogs::error(QStringLiteral("Ekki tókst að tengjast Gmail: ") + AdvGMail1->lastError());
        return;
    }
    // Sent only after a completed connection. The subject and body are fixed; only the address
    // comes from the screen.
    if (AdvGMail1->SendMail(edEmail->text(), QStringLiteral("Test frá KestarPOS Cloud"), false,
                            QStringLiteral("Tölvupóstur sendur með KestarPOS Cloud")))
        Dialogs::information(QStringLiteral("Email was sent"));
    else
        Dialogs::error(QStringLiteral("Error sending email"));
}

void TF_Settings::btnSendClick()
{
    // A client that lives only for this call, unlike the test button's. A connection that is not
    // completed right after Connect counts as not sent, and SendMail is then never called.
    TGmail gmail(edGmailApiConsumerKey->text(), edGmailApiConsumerSecret->text());
    gmail.Connect();
    const bool sent = gmail.Connected
        && gmail.SendMail(edEmail->text(), edSubject->text(), false, memMessage->toPlainText());
    if (sent)
        Dialogs::information(QStringLiteral("Tölvupóstur sendur"));
    else
        Dialogs::error(QStringLiteral("Ekki tókst að senda tölvupóst"));
}

// Through the web-store client, with the typed address, key and secret: the
// same rules of authentication as every request to the store.
void TF_Settings::btnWebstoreTestClick()
{
    memWebstoreLog->clear();
    // An empty check means no web-store check is registered; the screen logs that instead of
    // testing.
    const ScreenRegistry::WebStoreCheck check = ScreenRegistry::webStoreCheck();
    if (!check) {
        memWebstoreLog->appendPlainText(QStringLiteral("Vefverslunin er ekki í þessari útgáfu."));
        return;
    }
    // The checker's returned text is logged as it is, whether it reports success or failure.
    memWebstoreLog->appendPlainText(check(edApiPath->text(), edApiConsumerKey->text(), edApiConsumerSecret->text()));
}
