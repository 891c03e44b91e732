#pragma once
// The cloud sign-in of cloud mode: user name and password against the cloud
// database's `users`; a good sign-in stamps the user's last sign-in, builds
// the user's menu, writes the tenant's settings file and server list next to
// the program ("configOnline.ini", "dbserverOnline.xml"), reads those
// settings and connects the company database. Closing the dialog without a
// good sign-in ends the program.

#include <QDialog>

class DbConnection;
class QLabel;
class QLineEdit;
class TFUpdateSoftware;

class TFOnlineLogin : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool LoginOK MEMBER LoginOK)
public:
    explicit TFOnlineLogin(QWidget *parent = nullptr);
    ~TFOnlineLogin() override;

    /// The sign-in; true when it succeeded and the dialog may close.
    bool Login();
    /// Back to "not signed in" (sign-out): the password is forgotten, the
    /// user name kept.
    void signOut();
    /// The "FileVersion" text of a program file; empty when it has none.
    static QString GetFileVersion(const QString &fileName);
    /// Writes a tenant text the way the peers read it: the ANSI code page,
    /// lines ended by CR LF (also the last), no byte-order mark; readable by
    /// the owner only, as it holds passwords. Throws std::runtime_error.
    static void writeTenantFile(const QString &path, const QString &text);

    bool LoginOK = false;
    QString CurrentExeFileVersion;
    TFUpdateSoftware *FUpdateSoftware = nullptr;
    DbConnection *MyConnection1 = nullptr;

    QLineEdit *cxTextEdit1 = nullptr;
    QLineEdit *cxTextEdit2 = nullptr;
    QLabel *cxLabel1 = nullptr;
    QLabel *cxlblUpdate = nullptr;
    QLabel *cxImage2 = nullptr;

    /// The program file whose version is shown (tests give another).
    QString programFile;

public slots:
    void cxButton1Click();
    void cxlblUpdateClick();
    void cxImage2DblClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    /// Connects the cloud database; false when the attempt was handled here
    /// (the computer is not admitted, or another error shown).
    bool connectCloud();
};
