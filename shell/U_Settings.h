#pragma once
// "Stillingar": the settings of the settings file edited on screen, the
// company and portal connections tried live, the look chosen, the web store
// and the Gmail account tried. "Vista" is the only thing that writes the file.

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QShowEvent;
class DbConnection;
class TGmail;

class TF_Settings : public QWidget {
    Q_OBJECT
public:
    explicit TF_Settings(QWidget *parent = nullptr);
    ~TF_Settings() override;

    void LoadSettings();
    /// Takes every control's value into the settings object and writes the
    /// file. Every number and password is checked first: a refused field
    /// changes nothing. False (after a message) when nothing was saved.
    bool SaveSettings();

    // Components of the layout, by their designer names.
    QComboBox *cxCBTheme = nullptr;
    QCheckBox *cbConnectToPortalDB = nullptr, *cbConnectToLocalDB = nullptr;
    QLineEdit *edStoreID = nullptr, *edTillNo = nullptr;
    QLineEdit *edLocalServer = nullptr, *edLocalPort = nullptr, *edLocalUsername = nullptr,
              *edLocalPassword = nullptr, *edLocalDatabase = nullptr;
    QPlainTextEdit *memLocalLog = nullptr;
    QCheckBox *LocalConnectionSwitch = nullptr;
    QLineEdit *edPortalServer = nullptr, *edPortalPort = nullptr, *edPortalUsername = nullptr,
              *edPortalPassword = nullptr, *edPortalDatabase = nullptr;
    QPlainTextEdit *LogMemo = nullptr;
    QCheckBox *PortalConnectionSwitch = nullptr;
    QCheckBox *cbWebstoreActive = nullptr;
    QLineEdit *edApiConsumerKey = nullptr, *edApiConsumerSecret = nullptr, *edApiPath = nullptr,
              *edSalesPriceCode = nullptr;
    QPlainTextEdit *memWebstoreLog = nullptr;
    QCheckBox *cbPostItems = nullptr, *cbUpdateQty = nullptr, *cbIncludePrice = nullptr, *cbIncludeDiscount = nullptr;
    QComboBox *cbPostStatus = nullptr;
    QCheckBox *cbGetOrders = nullptr;
    QComboBox *cbOrderStatus = nullptr;
    QLineEdit *edNoOfOrders = nullptr;
    QLineEdit *edGmailApiConsumerKey = nullptr, *edGmailApiConsumerSecret = nullptr;
    QCheckBox *cbGmailActive = nullptr;
    QLineEdit *edEmail = nullptr, *edSubject = nullptr;
    QPlainTextEdit *memMessage = nullptr;

    /// The screen's own Gmail sender of "Prufa" (kept while a browser sign-in runs).
    TGmail *AdvGMail1 = nullptr;

public slots:
    void btnSaveClick();
    void btnCloseClick();
    void btnGmailTestClick();
    void btnSendClick();
    void btnWebstoreTestClick();
    void LocalConnectionSwitchClick(bool on);
    void PortalConnectionSwitchClick(bool on);
    void cxCBThemePropertiesChange(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Server {
        QLineEdit *server, *port, *user, *password, *database;
        QPlainTextEdit *log;
        QCheckBox *toggle;
    };
    void liveTest(const Server &page, DbConnection *connection, bool on, const QString &name);
    void setSwitch(QCheckBox *toggle, bool on);
};
