/*
 * Edits the company database connection held in Form2's settings. On each programmatic show the
 * fields are filled from the settings and the dialog is centred. The test button checks the port
 * and connects Form2's local connection with the edited values, logging the outcome. The save
 * button checks the port and the password, writes the values into the settings and saves the file.
 * If saving fails it restores the old values; otherwise it accepts.
 */
#include "shell/U_InitConnection.h"

#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/IniFile.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QPlainTextEdit>

TF_InitConnection::TF_InitConnection(QWidget *parent)
    : QDialog(parent)
{
    FormLoader::load(this, QStringLiteral("U_InitConnection"));
    edLocalServer = findChild<QLineEdit *>(QStringLiteral("edLocalServer"));
    edLocalPort = findChild<QLineEdit *>(QStringLiteral("edLocalPort"));
    edLocalUser = findChild<QLineEdit *>(QStringLiteral("edLocalUser"));
    edLocalPassw = findChild<QLineEdit *>(QStringLiteral("edLocalPassw"));
    edLocalDatabaseName = findChild<QLineEdit *>(QStringLiteral("edLocalDatabaseName"));
    memLocalLog = findChild<QPlainTextEdit *>(QStringLiteral("memLocalLog"));
}

void TF_InitConnection::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as a restore from minimised, would otherwise reload the fields and
    // lose unsaved edits.
    if (!event->spontaneous()) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        FormShow();
    }
}

void TF_InitConnection::FormShow()
{
    // Needs Form2 and its Settings to exist.
    const TPortalClientSetting &s = *Form2->Settings;
    edLocalServer->setText(s.LocalServername);
    edLocalPort->setText(QString::number(s.LocalPortnumber));
    edLocalUser->setText(s.LocalUsername);
    edLocalPassw->setText(s.LocalPassword);
    edLocalDatabaseName->setText(s.LocalDatabase);
}

bool TF_InitConnection::editedPort(int *port)
{
    bool isNumber = false;
    // Checks for an integer first, so a word and an out-of-range number get different messages.
    // Example: "abc" fails here and "70000" fails below.
    edLocalPort->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        Dialogs::error(QStringLiteral("'%1' is not a valid integer value").arg(edLocalPort->text()));
        return false;
    }
    // A port out of range would reach another port (P + 65536 is P) or the default one.
    if (!DbConnection::parsePort(edLocalPort->text(), port)) {
        Dialogs::error(QStringLiteral("'%1' is not a valid port number (1-65535)").arg(edLocalPort->text()));
        return false;
    }
    return true;
}

void TF_InitConnection::cxButton1Click()
{
    // Each test starts with an empty log.
    memLocalLog->clear();
    int port = 0;
    if (!editedPort(&port))
        return;
    DbConnection *c = Form2->LocalDBConnection;
    // The shared connection keeps the edited values even when the test fails or nothing is saved.
    c->params = {edLocalServer->text(), port, edLocalUser->text(), edLocalPassw->text(), edLocalDatabaseName->text()};
    try {
        c->Connect();
    } catch (const DbError &e) {
        // Only DbError is caught. Success is judged by Connected, not by the absence of an
        // exception.
        memLocalLog->appendPlainText(e.message());
    }
    if (c->Connected())
        memLocalLog->appendPlainText(QStringLiteral("Connection Successful !"));
}

void TF_InitConnection::cxButton2Click()
{
    int port = 0;
    if (!editedPort(&port))
        return; // nothing changes, the editor stays open
    TPortalClientSetting &s = *Form2->Settings;
    // An empty refusal means the password is accepted; otherwise the text is the reason shown.
    const QString refusal = s.passwordRefusal(edLocalPassw->text());
    if (!refusal.isEmpty()) {
        Dialogs::error(refusal);
        return;
    }
    // A save that fails (a full disk, a file that cannot be read) leaves the
    // settings in memory as they were, like the file.
    const QString server = s.LocalServername, user = s.LocalUsername, password = s.LocalPassword,
                  database = s.LocalDatabase;
    const int oldPort = s.LocalPortnumber;
    s.LocalServername = edLocalServer->text();
    s.LocalPortnumber = port;
    s.LocalUsername = edLocalUser->text();
    s.LocalPassword = edLocalPassw->text();
    s.LocalDatabase = edLocalDatabaseName->text();
    try {
        s.SaveToInIFile();
    } catch (const IniFileError &e) {
        s.LocalServername = server;
        s.LocalPortnumber = oldPort;
        s.LocalUsername = user;
        s.LocalPassword = password;
        s.LocalDatabase = database;
        Dialogs::error(QString::fromUtf8(e.what()));
        return;
    }
    // Accepts only after the file holds the new values.
    accept();
}
