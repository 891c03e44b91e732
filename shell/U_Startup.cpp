/*
 * Lets the clerk pick a database server and then a company on it, connecting on each choice. The
 * constructor loads the layout and fills the server box from the server list named in the
 * settings. Choosing a server copies its entry into the shared settings, connects through Form2
 * and lists that server's companies. Choosing a company points the settings at that company's
 * database and connects again. Success names the connection in the memo, status panel and caption
 * and shows the close button; a refused choice restores the boxes, and a failed connection clears
 * every display of a connection.
 */
#include "shell/U_Startup.h"

#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Program.h"
#include "shell/ExternalDBConnections.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"
#include "platform/StatusPanels.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>

TF_Startup::TF_Startup(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    FormLoader::load(this, QStringLiteral("U_Startup"));
    cbConnections = findChild<QComboBox *>(QStringLiteral("cbConnections"));
    cbCompany = findChild<QComboBox *>(QStringLiteral("cbCompany"));
    lblCompany = findChild<QLabel *>(QStringLiteral("lblCompany"));
    Memo1 = findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    cxButton1 = findChild<QPushButton *>(QStringLiteral("cxButton1"));
    // The dialog cannot be resized, and when it has a parent it opens centred over that window.
    setFixedSize(619, 402);
    // The close button stays hidden until a company connection has succeeded.
    cxButton1->hide();
    if (parent)
        move(parent->geometry().center() - rect().center());
    FormCreate();
}

TF_Startup::~TF_Startup() = default;

void TF_Startup::showCompanies(bool visible)
{
    lblCompany->setVisible(visible);
    cbCompany->setVisible(visible);
}

void TF_Startup::FormCreate()
{
    // Without a server list file, Connections stays null, so both choice slots and the server name
    // in RefreshCompanyName fall back to their empty cases.
    if (Form2->Settings->DBServerFile.isEmpty()) {
        Dialogs::information(QStringLiteral("Enginn xml skrá tilgreind í ini skrá"));
        showCompanies(false);
        return;
    }
    showCompanies(false);
    try {
        // A list that cannot be read shows the exception and leaves Connections null, so the
        // server box stays empty.
        Connections = std::make_unique<TDBConnections>(*Form2->Settings);
    } catch (const std::exception &e) {
        Application::showException(e);
        return;
    }
    for (const Tconnections &c : Connections->TConnectionData)
        cbConnections->addItem(c.Name);
    cbConnections->setCurrentIndex(0);
    // The first entry counts as the server in use, so a refused first choice returns the box to
    // it.
    m_serverInUse = 0;
}

void TF_Startup::cbConnectionsPropertiesCloseUp()
{
    const int index = cbConnections->currentIndex();
    if (!Connections || index < 0 || index >= Connections->TConnectionData.size())
        return;
    // The entry is copied by value, so later changes to the list do not affect the fields taken
    // from it.
    const Tconnections entry = Connections->TConnectionData[index];

    // A port that is no number, or out of range (P + 65536 would reach P), is
    // refused before any setting changes.
    bool isNumber = false;
    entry.PORT.trimmed().toInt(&isNumber);
    int port = 0;
    if (!isNumber) {
        Dialogs::error(QStringLiteral("'%1' is not a valid integer value").arg(entry.PORT));
        return;
    }
    if (!DbConnection::parsePort(entry.PORT, &port)) {
        Dialogs::error(QStringLiteral("'%1' is not a valid port number (1-65535)").arg(entry.PORT));
        return;
    }
    if (!Form2->closeCompanyScreens()) {
        showChoiceInUse();
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    showCompanies(false);
    cxButton1->hide();
    Memo1->clear();

    TPortalClientSetting &s = *Form2->Settings;
    s.LocalConnectionName = entry.Name;
    s.LocalServername = entry.IP;
    s.LocalPortnumber = port;
    s.LocalUsername = entry.UN;
    // The stored password is passed through EnDeCrypt before it goes into the settings that
    // ConnectToLocalDB reads.
    s.LocalPassword = TPortalClientSetting::EnDeCrypt(entry.PW);
    s.LocalDatabase = entry.DB;
    // Lets the cleared memo and hidden controls repaint before the connection attempt blocks the
    // window.
    QApplication::processEvents();

    if (Form2->ConnectToLocalDB()) {
        showCompanies(true);
        SqlQuery q = Form2->GetCompanyFromDB();
        // Clearing and refilling the box with its signals blocked keeps each added row from
        // triggering a company connection.
        cbCompany->blockSignals(true);
        cbCompany->clear();
        Connections->TCompanyData.clear();
        while (q.next()) {
            TCompanys c;
            c.ID = TDBConnections::fixed(q.asString(QStringLiteral("id")), 120);
            c.Name = TDBConnections::fixed(q.asString(QStringLiteral("name")), 150);
            cbCompany->addItem(q.asString(QStringLiteral("name")));
            Connections->TCompanyData.append(c);
        }
        cbCompany->setCurrentIndex(-1);
        cbCompany->blockSignals(false);
        // The server counts as in use only once it has connected. No company is in use yet,
        // because the list was just rebuilt.
        m_serverInUse = index;
        m_companyInUse = -1;
        if (cbCompany->count() > 0) {
            cbCompany->setCurrentIndex(0); // connects to the first company, and shows how that went
        } else {
            // A server with no companies is still named as connected, with an empty company part,
            // and the dialog may be closed.
            RefreshCompanyName();
            cxButton1->show();
        }
    } else {
        showConnectionFailed();
    }
    QApplication::restoreOverrideCursor();
}

void TF_Startup::cbCompanyPropertiesChange()
{
    const int index = cbCompany->currentIndex();
    if (!Connections || index < 0 || index >= Connections->TCompanyData.size())
        return;
    if (!Form2->closeCompanyScreens()) {
        showChoiceInUse();
        return;
    }
    m_companyInUse = index;
    // The company database name is "m" followed by the company ID, for example "m12" for ID "12".
    // ConnectToLocalDB strips the "m" again to read that company's details.
    Form2->Settings->LocalDatabase = QStringLiteral("m") + Connections->TCompanyData[index].ID;
    if (!Form2->ConnectToLocalDB()) {
        showConnectionFailed();
        return;
    }
    RefreshCompanyName();
    cxButton1->show();
}

void TF_Startup::showChoiceInUse()
{
    // The clerk kept the screens of the company in use: so is its connection.
    const QSignalBlocker quietServers(cbConnections);
    const QSignalBlocker quietCompanies(cbCompany);
    // With both boxes quiet, restoring the old indexes triggers no new connection. A company index
    // of -1 leaves the company box with no selection.
    cbConnections->setCurrentIndex(m_serverInUse);
    cbCompany->setCurrentIndex(m_companyInUse);
}

void TF_Startup::showConnectionFailed()
{
    // Nothing may claim a connection that failed: the memo says so, and the
    // status panel and caption no longer name a connection.
    Memo1->clear();
    Memo1->appendPlainText(QStringLiteral("Connection failed ! "));
    cxButton1->hide();
    Form2->dxRibbonStatusBar1->setPanelText(3, QString());
    Form2->setWindowTitle(QStringLiteral("KestarPOS Cloud"));
}

void TF_Startup::RefreshCompanyName()
{
    Memo1->clear();
    const int server = cbConnections->currentIndex();
    const QString serverName = Connections && server >= 0 && server < Connections->TConnectionData.size()
                                   ? Connections->TConnectionData[server].Name
                                   : QString();
    // A name holding a line break would end the settings file's line when saved.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    // For example, server "Main" and company "Shop" give "Main - Shop". Each run of CR/LF
    // characters in that text becomes one space.
    QString name = serverName + QStringLiteral(" - ") + cbCompany->currentText();
    Form2->Settings->LocalConnectionName = name.replace(lineBreaks, QStringLiteral(" "));
    Form2->dxRibbonStatusBar1->setPanelText(3, Form2->Settings->LocalConnectionName);
    Memo1->appendPlainText(QStringLiteral("Connected to ") + Form2->Settings->LocalConnectionName);
    Form2->setWindowTitle(QStringLiteral("KestarPOS - ") + Form2->Settings->LocalConnectionName);
}

void TF_Startup::cxButton1Click()
{
    close();
}
