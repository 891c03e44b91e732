/*
 * Builds the access-request text in the memo and copies it to the clipboard. The text holds the
 * typed name and e-mail, the public address from the configured IP-echo service, and the database
 * location from the registry. cxButton2Click calls ShowCopyInfo, which calls GetIP and then
 * getRegDBConnectionInfo. A GetIP failure throws out through ShowCopyInfo, so the handler shows
 * the error and copies nothing.
 */
#include "shell/UNewUser.h"

#include "platform/FormLoader.h"
#include "platform/Http.h"
#include "platform/InstallConfig.h"
#include "platform/Program.h"
#include "platform/Registry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHostAddress>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
const QString kRegistryKey = QStringLiteral("\\Software\\Kestar");
// An address is at most 45 characters; a larger answer is no address.
constexpr qint64 kMaxEchoAnswer = 64;
constexpr int kEchoTimeoutMs = 5000;
} // namespace

TFNewUser::TFNewUser(QWidget *parent)
    : QDialog(parent)
{
    FormLoader::load(this, QStringLiteral("UNewUser"));
    cxEditUserFullName = FormLoader::child<QLineEdit>(this, "cxEditUserFullName");
    cxEditUserEmail = FormLoader::child<QLineEdit>(this, "cxEditUserEmail");
    Memo1 = FormLoader::child<QPlainTextEdit>(this, "Memo1");
}

QString TFNewUser::GetIP()
{
    const InstallConfig config = InstallConfig::read();
    if (config.ipEchoUrl.isEmpty())
        throw std::runtime_error("No IP-echo service is configured for this installation");
    QByteArray body;
    try {
        body = Http::get(QUrl(config.ipEchoUrl), kEchoTimeoutMs, kMaxEchoAnswer);
    } catch (const HttpError &e) {
        throw std::runtime_error(("The public address could not be found: " + e.message()).toStdString());
    }
    const QString text = QString::fromLatin1(body).trimmed();
    QHostAddress address;
    // The trimmed text has to parse as an IPv4 or IPv6 address. A scoped address such as
    // fe80::1%eth0 parses but is refused because of the '%'. An empty answer is refused as well.
    if (text.isEmpty() || !address.setAddress(text) || text.contains(QLatin1Char('%')))
        throw std::runtime_error("The IP-echo service did not answer with an address");
    return text;
}

QStringList TFNewUser::getRegDBConnectionInfo()
{
    QString location;
    QString port;
    QString companyId;
    try {
        location = Registry::readString(kRegistryKey, QStringLiteral("DBLocation"));
        port = Registry::readString(kRegistryKey, QStringLiteral("DBPort"));
        companyId = Registry::readString(kRegistryKey, QStringLiteral("CompanyID"));
    } catch (const std::exception &) {
        // A registry that cannot be read leaves the values not yet read empty.
    }
    // The "m" prefix is added even to an empty company id, so the first item is never empty.
    // Callers index the list as 0 company, 1 port, 2 location.
    return {QStringLiteral("m") + companyId, port, location};
}

void TFNewUser::ShowCopyInfo()
{
    Memo1->clear();
    QString support;
    try {
        support = InstallConfig::read().supportEmail;
    } catch (const InstallConfigError &) {
        // GetIP reports the broken file below.
    }
    Memo1->appendPlainText(QStringLiteral("Afritaðu þennan texta og sendu á ") + support);
    Memo1->appendPlainText(QString(52, QLatin1Char('-')));
    Memo1->appendPlainText(QStringLiteral("Fullt nafn : ") + cxEditUserFullName->text());
    Memo1->appendPlainText(QStringLiteral("Netfang    : ") + cxEditUserEmail->text());
    // GetIP runs after the header lines are written, so on failure those lines stay in the memo.
    // The registry is read only once the address is known.
    const QString ip = GetIP();
    const QStringList db = getRegDBConnectionInfo();
    Memo1->appendPlainText(QStringLiteral("IP tala    : ") + ip);
    Memo1->appendPlainText(QStringLiteral("DB         : ") + db.value(2));
    Memo1->appendPlainText(QStringLiteral("Port       : ") + db.value(1));
    Memo1->appendPlainText(QStringLiteral("CID        : ") + db.value(0));
}

void TFNewUser::cxButton1Click()
{
    close();
}

void TFNewUser::cxButton2Click()
{
    try {
        ShowCopyInfo();
    } catch (const std::exception &e) {
        Application::showException(e); // nothing is copied
        return;
    }
    // Reached only when ShowCopyInfo finished, so the clipboard never gets a partial request.
    Memo1->selectAll();
    QGuiApplication::clipboard()->setText(Memo1->toPlainText());
}
