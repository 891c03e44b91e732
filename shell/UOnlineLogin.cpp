/*
 * Signs a user in against the cloud database with the installation's cloud settings. It finds the
 * user by name and an exact password, stamps the login time and program version, and builds
 * Form2's menu from the user's row. It then writes the tenant's config and server texts as local
 * files and hands them to Form2 through its Settings and connection calls before showing it
 * maximized. An unknown user, declining the access request, or closing the dialog before a
 * completed login ends the program. Each showing of the dialog recreates the update manager, and
 * the update label appears when it reports an update.
 */
#include "shell/UOnlineLogin.h"

#include "platform/Cp1252.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FileVersion.h"
#include "platform/FormLoader.h"
#include "platform/InstallConfig.h"
#include "platform/Program.h"
#include "platform/StatusPanels.h"
#include "shell/UNewUser.h"
#include "shell/UUpdateSoftware.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QStyle>

namespace {

// The server's answer to a computer it does not admit.
constexpr int kNotAdmitted = 9000;

const char *const kFindUser = "select * from users where username = :username and password = :password";
const char *const kStampUser =
    "UPDATE `users` SET `lastlogindate` = now(), `lastloginversion` = :version WHERE `id` = :id";
const char *const kFindTenant = "select * from tenants where id = :id";

} // namespace

TFOnlineLogin::TFOnlineLogin(QWidget *parent)
    : QDialog(parent)
    , MyConnection1(new DbConnection(QStringLiteral("MyConnection1"), this))
    , programFile(QCoreApplication::applicationFilePath())
{
    FormLoader::load(this, QStringLiteral("UOnlineLogin"));
    // A tool window with only a title bar, fixed at 520 by 300.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(520, 300);
    cxTextEdit1 = FormLoader::child<QLineEdit>(this, "cxTextEdit1");
    cxTextEdit2 = FormLoader::child<QLineEdit>(this, "cxTextEdit2");
    cxLabel1 = FormLoader::child<QLabel>(this, "cxLabel1");
    cxlblUpdate = FormLoader::child<QLabel>(this, "cxlblUpdate");
    cxImage2 = FormLoader::child<QLabel>(this, "cxImage2");
    cxlblUpdate->hide();
    cxImage2->setPixmap(style()->standardIcon(QStyle::SP_FileDialogNewFolder).pixmap(20, 20));
    cxImage2->setCursor(Qt::PointingHandCursor);
    // Sends the icon label's double clicks through eventFilter, which opens the access request.
    cxImage2->installEventFilter(this);
}

TFOnlineLogin::~TFOnlineLogin() = default;

QString TFOnlineLogin::GetFileVersion(const QString &fileName)
{
    return FileVersion::of(fileName);
}

void TFOnlineLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TFOnlineLogin::FormShow()
{
    // Showing the dialog again, for example after signOut, replaces the earlier update manager
    // instead of adding a second one.
    delete FUpdateSoftware;
    FUpdateSoftware = new TFUpdateSoftware(this);
    cxTextEdit1->setFocus();
    CurrentExeFileVersion = GetFileVersion(programFile);
    cxLabel1->setText(QStringLiteral("v.") + CurrentExeFileVersion);
    if (Form2)
        Form2->SoftwareVersion = CurrentExeFileVersion;
    cxlblUpdate->hide();
    // With no update server configured there is nothing to ask.
    if (!FUpdateSoftware->updateServerConfigured())
        return;
    // A failure while asking for an update is shown, but the dialog still opens, with the label
    // hidden.
    try {
        cxlblUpdate->setVisible(FUpdateSoftware->UpdateIsAvailable());
    } catch (const std::exception &e) {
        Application::showException(e);
    }
}

bool TFOnlineLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxImage2 && event->type() == QEvent::MouseButtonDblClick) {
        cxImage2DblClick();
        // Returning true consumes the double click so that the label does not also process it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFOnlineLogin::cxlblUpdateClick()
{
    if (FUpdateSoftware)
        FUpdateSoftware->exec();
}

void TFOnlineLogin::cxImage2DblClick()
{
    // Uses Form2's start-up TFNewUser form when there is one and it is a dialog. Otherwise a local
    // dialog runs modally and is destroyed on return.
    if (QWidget *form = Form2 ? Form2->startupForm(QStringLiteral("TFNewUser")) : nullptr) {
        if (auto *dlg = qobject_cast<QDialog *>(form)) {
            dlg->exec();
            return;
        }
    }
    TFNewUser request(this);
    request.exec();
}

bool TFOnlineLogin::connectCloud()
{
    const InstallConfig config = InstallConfig::read();
    MyConnection1->params = {config.cloudServer, config.cloudPort, config.cloudUsername, config.cloudPassword,
                             config.cloudDatabase};
    MyConnection1->connectTimeoutSeconds = 15;
    try {
        MyConnection1->Connect();
        return true;
    } catch (const DbError &e) {
        // Only the not-admitted code is handled here. Any other database error propagates to
        // cxButton1Click, which shows it and leaves the dialog open.
        if (e.code() != kNotAdmitted)
            throw;
    }
    // Yes opens the access request and No ends the program. Either way this call returns false, so
    // Login stops.
    if (Dialogs::message(Dialogs::Kind::Confirmation,
                         QStringLiteral("Þessi aðgangur hefur ekki verið settur upp á þessa tölvu áður\n"
                                        "Viltu skrá nýjan aðgang ?"),
                         Dialogs::Yes | Dialogs::No)
        == Dialogs::Yes)
        cxImage2DblClick();
    else
        Program::end(0);
    return false;
}

void TFOnlineLogin::writeTenantFile(const QString &path, const QString &text)
{
    // Lines as a string list holds them: every line ended, no empty last line.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // For example, "a\nb\n" splits into a, b and "", and is written as "a\r\nb\r\n". An empty text
    // splits into one empty item, which is removed, so an empty file is written.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString joined;
    for (const QString &line : lines)
        joined += line + QStringLiteral("\r\n");
    bool exact = true;
    const QByteArray bytes = Cp1252::encode(joined, &exact);
    // Text that Windows-1252 cannot hold is refused rather than written with substitutes.
    if (!exact)
        throw std::runtime_error(QStringLiteral("The file %1 cannot be written: its text holds characters the "
                                                "Windows-1252 code page does not have")
                                     .arg(path)
                                     .toStdString());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw std::runtime_error(QStringLiteral("Cannot write the file %1: %2").arg(path, f.errorString()).toStdString());
    // Set before the commit, so the file that takes the old one's place is readable and writable
    // by its owner only.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Cannot write the file %1: %2").arg(path, f.errorString()).toStdString());
}

bool TFOnlineLogin::Login()
{
    if (!connectCloud())
        return false;

    SqlQuery user(*MyConnection1, QString::fromLatin1(kFindUser));
    user.bind(QStringLiteral("username"), cxTextEdit1->text());
    user.bind(QStringLiteral("password"), cxTextEdit2->text());
    user.exec();
    // The column's collation ignores case and trailing blanks; a password must
    // match exactly.
    bool found = false;
    while (user.next())
        if (user.asString(QStringLiteral("password")) == cxTextEdit2->text()) {
            found = true;
            break;
        }
    // An unknown user ends the program. The false return only stops this call.
    if (!found) {
        Dialogs::error(QStringLiteral("User not found. Check if username and password is correct"));
        Program::end(0);
        return false;
    }

    SqlQuery stamp(*MyConnection1, QString::fromLatin1(kStampUser));
    stamp.bind(QStringLiteral("version"), CurrentExeFileVersion);
    // The id comes from the row the loop stopped on, the one whose password matched exactly.
    stamp.bind(QStringLiteral("id"), user.value(QStringLiteral("id")));
    stamp.exec();
    const QString fullName = user.asString(QStringLiteral("fullname"));
    Form2->JSONMenu = user.asString(QStringLiteral("BackOfficeMenuJSON"));
    Form2->CreateMenu();

    SqlQuery tenant(*MyConnection1, QString::fromLatin1(kFindTenant));
    tenant.bind(QStringLiteral("id"), user.value(QStringLiteral("tenantid")));
    tenant.exec();
    QString tenantName;
    QString configText;
    QString serverXml;
    // Only the first tenant row is used. With no row, both files are written empty.
    if (tenant.next()) {
        tenantName = tenant.asString(QStringLiteral("name"));
        configText = tenant.asString(QStringLiteral("ConfigInIText"));
        serverXml = tenant.asString(QStringLiteral("DBServerXML"));
    } else {
        Dialogs::information(QStringLiteral("No tenants found !"));
    }

    const QString configFile = Program::folder() + QStringLiteral("/configOnline.ini");
    try {
        writeTenantFile(configFile, configText);
        writeTenantFile(Program::folder() + QStringLiteral("/dbserverOnline.xml"), serverXml);
    } catch (const std::exception &e) {
        Application::showException(e);
        return false;
    }

    // These calls run only after both files are written, and SetTheme and ConnectToLocalDB run
    // after the new Settings is in place.
    Form2->ResetDBConnectionVariables();
    Form2->Settings = std::make_unique<TPortalClientSetting>(configFile);
    Form2->SetTheme();
    Form2->ConnectToLocalDB();
    // When the program's end was requested during the local connection, LoginOK stays false and
    // the dialog is not accepted.
    if (Program::endRequested())
        return false;
    Form2->dxRibbonStatusBar1->setPanelText(2, fullName + QStringLiteral(" - ") + tenantName);
    LoginOK = true;
    // The dialog lives on, hidden; the next one at the desk types it again.
    cxTextEdit2->clear();
    Form2->showMaximized();
    return true;
}

void TFOnlineLogin::signOut()
{
    // With LoginOK cleared, closing the dialog again without signing in ends the program.
    LoginOK = false;
    cxTextEdit2->clear();
}

void TFOnlineLogin::cxButton1Click()
{
    try {
        // accept goes through done, which finds LoginOK already true and lets the program go on.
        if (Login())
            accept();
    } catch (const std::exception &e) {
        // The dialog stays open with its fields.
        Application::showException(e);
    }
}

void TFOnlineLogin::done(int result)
{
    // Accept, reject and Escape all pass through here, so only a close after a successful Login
    // keeps the program running.
    QDialog::done(result);
    if (!LoginOK)
        Program::end(0); // closed without signing in
}
