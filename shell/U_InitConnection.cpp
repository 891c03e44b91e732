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
    if (!event->spontaneous()) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        FormShow();
    }
}

void TF_InitConnection::FormShow()
{
    const TPortalClientSetting &s = *Form2->Settings;
    edLocalServer->setText(s.LocalServername);
    edLocalPort->setText(QString::number(s.LocalPortnumber));
    edLocalUser->setText(s.LocalUsername);
    edLocalPassw->setText(s.LocalPassword);
    edLocalDatabaseName->setText(s.LocalDatabase);
}

bool TF_InitConnection::editedPort(int *port)
{
    bool ok = false;
    *port = edLocalPort->text().trimmed().toInt(&ok);
    if (!ok)
        Dialogs::error(QStringLiteral("'%1' is not a valid integer value").arg(edLocalPort->text()));
    return ok;
}

void TF_InitConnection::cxButton1Click()
{
    memLocalLog->clear();
    int port = 0;
    if (!editedPort(&port))
        return;
    DbConnection *c = Form2->LocalDBConnection;
    c->params = {edLocalServer->text(), port, edLocalUser->text(), edLocalPassw->text(), edLocalDatabaseName->text()};
    try {
        c->Connect();
    } catch (const DbError &e) {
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
    s.LocalServername = edLocalServer->text();
    s.LocalPortnumber = port;
    s.LocalUsername = edLocalUser->text();
    s.LocalPassword = edLocalPassw->text();
    s.LocalDatabase = edLocalDatabaseName->text();
    try {
        s.SaveToInIFile();
    } catch (const IniFileError &e) {
        Dialogs::error(QString::fromUtf8(e.what()));
        return;
    }
    accept();
}
