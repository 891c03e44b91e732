/*
 * Signs in to Gmail with OAuth 2.0 and sends mail through the Gmail API, using blocking requests.
 * Connect loads the saved tokens and tests them against the profile endpoint. If they fail, it
 * refreshes them; failing that, it starts a browser sign-in whose answer comes back on a local
 * port to onCallback. onCallback exchanges the code for tokens and ends in finishAuthorization.
 * Tokens are stored together with the application key that obtained them. SendMail builds a MIME
 * message, base64url-encodes it and posts it with the current access token.
 */
#include "shell/Gmail.h"

#include "platform/IniFile.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMimeDatabase>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>
#include <stdexcept>

namespace {

// Section of the token file; it also holds client_id, so loadTokens can tell apart tokens obtained
// by another key.
const char *const kSection = "tokens";
// Sending, and reading the profile to test the tokens.
const char *const kScope = "https://www.googleapis.com/auth/gmail.send https://www.googleapis.com/auth/gmail.readonly";

// Process-wide hook: when set, startAuthorization hands it the sign-in URL instead of the desktop
// browser.
std::function<void(const QUrl &)> &browserOpener()
{
    static std::function<void(const QUrl &)> opener;
    return opener;
}

// Random bytes from the system generator, as base64url without padding; 24 bytes give 32
// characters and 48 give 64.
QString randomText(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Appends the path without a doubled slash: base path "/x/" and "/gmail/v1/users/me/profile" give
// "/x/gmail/v1/users/me/profile".
QUrl joined(const QUrl &base, const QString &path)
{
    QUrl url = base;
    QString p = url.path();
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    url.setPath(p + path);
    return url;
}

// Base64 lines of at most 76 characters, as MIME asks.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Room for the text plus a CRLF per line; for example, 100 input bytes make 136 base64
    // characters, split into lines of 76 and 60.
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

// A CR or LF in a header value would begin a new header line, so such values throw the given text,
// which SendMail turns into lastError.
void requireOneLine(const QString &value, const QString &refusal)
{
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
        throw std::runtime_error(refusal.toStdString());
}

// The starting timeout of each new TGmail; the constructor copies it, so setDefaultTimeout affects
// only instances made later.
int &defaultTimeoutMs()
{
    static int ms = 10000;
    return ms;
}

// A file name parameter: quoted when it is plain ASCII, else in the RFC 2231
// form (UTF-8, percent-encoded), which mail readers take as the same name.
QByteArray fileParameter(const char *parameter, const QString &fileName)
{
    // A quote or backslash also forces the encoded form. "skýrsla.pdf" gives
    // filename*=UTF-8''sk%C3%BDrsla.pdf, while "a.pdf" gives filename="a.pdf".
    bool plain = true;
    for (const QChar c : fileName)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == QLatin1Char('"') || c == QLatin1Char('\\'))
            plain = false;
    if (plain)
        return QByteArray(parameter) + "=\"" + fileName.toLatin1() + "\"";
    return QByteArray(parameter) + "*=UTF-8''" + QUrl::toPercentEncoding(fileName, "!#$&+-.^_`|~");
}

QByteArray rfc5322Date(const QDateTime &when)
{
    // Offset in minutes; UTC gives "+0000" and an offset of -210 minutes gives "-0330".
    const int offset = when.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps English day and month abbreviations whatever the system locale is.
    return (QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

} // namespace

// Only keys that are present and non-empty replace the URLs; an empty value keeps what Endpoints
// already held.
TGmail::Endpoints TGmail::Endpoints::fromSettings(const IniFile &settings)
{
    Endpoints e;
    const auto read = [&](const char *key, QUrl &url) {
        const QString value = settings.readString(QStringLiteral("Gmail"), QLatin1String(key), QString());
        if (!value.isEmpty())
            url = QUrl(value);
    };
    read("AuthorizationUrl", e.authorization);
    read("TokenUrl", e.token);
    read("ApiUrl", e.api);
    return e;
}

TGmail::TGmail(const QString &GAppkey, const QString &GAppSecret, QObject *parent)
    : QObject(parent)
    , m_key(GAppkey)
    , m_secret(GAppSecret)
    , m_timeoutMs(defaultTimeoutMs())
{
    // Endpoints are read from settings only when the shell's settings object and its ini file
    // exist; otherwise they stay as constructed.
    if (Form2 && Form2->Settings && Form2->Settings->iniFile)
        m_endpoints = Endpoints::fromSettings(*Form2->Settings->iniFile);
    // Google is reached directly; a proxy from the environment would see the tokens.
    m_network.setProxy(QNetworkProxy::NoProxy);
}

TGmail::~TGmail() = default;

void TGmail::setBrowserOpener(std::function<void(const QUrl &)> opener)
{
    browserOpener() = std::move(opener);
}

void TGmail::setDefaultTimeout(int milliseconds)
{
    defaultTimeoutMs() = milliseconds;
}

int TGmail::defaultTimeout()
{
    return defaultTimeoutMs();
}

// ---- requests -------------------------------------------------------------

TGmail::Reply TGmail::run(QNetworkRequest request, const QByteArray &verb, const QByteArray &body)
{
    // A stalled transfer is aborted after m_timeoutMs; the reply then finishes with an error and
    // status 0.
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply *reply = m_network.sendCustomRequest(request, verb, body);
    // The window takes no input meanwhile; the cursor says why.
    const bool cursor = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A local loop blocks the caller until the reply finishes, while timers and network events
    // still run. User input is held back, so no second request can start meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (cursor)
        QGuiApplication::restoreOverrideCursor();

    Reply r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->isOpen())
        r.body = reply->readAll();
    // An error text is made only when no HTTP status came back; an HTTP error keeps its status and
    // body for the caller. The wait is rounded up to seconds: 10000 ms reads 10, 10500 reads 11.
    if (reply->error() != QNetworkReply::NoError && r.status == 0) {
        const QString host = request.url().host();
        r.error = reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError
                      ? QStringLiteral("Google svaraði ekki (%1, beðið í %2 sek.). Athugaðu nettenginguna og reyndu aftur síðar.")
                            .arg(host)
                            .arg((m_timeoutMs + 999) / 1000)
                      : QStringLiteral("Ekki náðist samband við Google (%1: %2). Athugaðu nettenginguna og reyndu aftur síðar.")
                            .arg(host, reply->errorString());
    }
    reply->deleteLater();
    return r;
}

void TGmail::loadTokens()
{
    const IniFile store(tokenFileName());
    // Tokens of another Google application are of no use to this one.
    if (store.readString(QLatin1String(kSection), QStringLiteral("client_id"), QString()) != m_key) {
        m_accessToken.clear();
        m_refreshToken.clear();
    } else {
        m_accessToken = store.readString(QLatin1String(kSection), QStringLiteral("access_token"), QString());
        m_refreshToken = store.readString(QLatin1String(kSection), QStringLiteral("refresh_token"), QString());
    }
    // Marks the tokens as read, so SendMail loads them only when Connect has not.
    m_tokensLoaded = true;
}

void TGmail::saveTokens()
{
    IniFile store(tokenFileName());
    store.setOwnerOnly(true);
    store.writeString(QLatin1String(kSection), QStringLiteral("client_id"), m_key);
    store.writeString(QLatin1String(kSection), QStringLiteral("access_token"), m_accessToken);
    store.writeString(QLatin1String(kSection), QStringLiteral("refresh_token"), m_refreshToken);
    store.save();
}

bool TGmail::testTokens()
{
    if (m_accessToken.isEmpty())
        return false;
    // The profile read is an authorized call; status 200 shows that the access token still works.
    QNetworkRequest request(joined(m_endpoints.api, QStringLiteral("/gmail/v1/users/me/profile")));
    request.setRawHeader("Authorization", "Bearer " + m_accessToken.toUtf8());
    const Reply r = run(request, "GET");
    if (r.status == 200)
        return true;
    // Status 0 means no answer at all; Connect then stops rather than refresh or open the browser.
    m_unreachable = r.status == 0;
    m_lastError = r.status ? QStringLiteral("Gmail hafnaði aðganginum (HTTP %1).").arg(r.status) : r.error;
    return false;
}

bool TGmail::takeTokens(const Reply &reply)
{
    const QJsonObject json = QJsonDocument::fromJson(reply.body).object();
    // A 200 answer without an access token also fails. The OAuth error code, if any, joins the
    // message, for example "(HTTP 400, invalid_grant)".
    if (reply.status != 200 || json.value(QStringLiteral("access_token")).toString().isEmpty()) {
        m_unreachable = reply.status == 0;
        if (reply.status == 0)
            m_lastError = reply.error;
        else {
            const QString why = json.value(QStringLiteral("error")).toString();
            m_lastError = QStringLiteral("Google hafnaði beiðninni (HTTP %1%2).")
                              .arg(reply.status)
                              .arg(why.isEmpty() ? QString() : QStringLiteral(", ") + why);
        }
        return false;
    }
    m_accessToken = json.value(QStringLiteral("access_token")).toString();
    // A refresh answer need not repeat the refresh token.
    const QString refresh = json.value(QStringLiteral("refresh_token")).toString();
    if (!refresh.isEmpty())
        m_refreshToken = refresh;
    try {
        saveTokens();
    } catch (const IniFileError &e) {
        // Usable now, but the next start would have to sign in again.
        m_lastError = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

bool TGmail::refreshTokens()
{
    if (m_refreshToken.isEmpty())
        return false;
    // Trades the stored refresh token, with the application key and secret, for a new access
    // token; takeTokens keeps the old refresh token when the answer lacks one.
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    form.addQueryItem(QStringLiteral("refresh_token"), m_refreshToken);
    form.addQueryItem(QStringLiteral("client_id"), m_key);
    form.addQueryItem(QStringLiteral("client_secret"), m_secret);
    QNetworkRequest request(m_endpoints.token);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    return takeTokens(run(request, "POST", form.toString(QUrl::FullyEncoded).toLatin1()));
}

// ---- Connect and the browser sign-in -------------------------------------------

void TGmail::Connect()
{
    // Connected is false at the start of every call and only a passing test or sign-in sets it;
    // without a key, nothing is tried.
    Connected = false;
    if (m_key.isEmpty())
        return;
    m_lastError.clear();
    m_unreachable = false;
    loadTokens();
    if (testTokens()) {
        Connected = true;
        return;
    }
    // A Google that does not answer is not asked again, nor is the browser
    // sent to its sign-in: lastError() says it did not answer.
    if (m_unreachable)
        return;
    // A refreshed token counts only after it passes the test again; the error set by the first
    // failed test is then cleared.
    if (refreshTokens() && testTokens()) {
        Connected = true;
        m_lastError.clear();
        return;
    }
    if (m_unreachable)
        return;
    // The browser sign-in ends later, in onCallback. Connect returns with Connected still false,
    // and the result arrives by the authorized or authorizationFailed signal.
    startAuthorization();
}

void TGmail::startAuthorization()
{
    // The handler is made when first needed and listens on localhost at RedirectPort;
    // finishAuthorization closes and drops it, so each sign-in makes a new one.
    if (!m_callback) {
        m_callback = new QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, RedirectPort, this);
        m_callback->setCallbackText(QStringLiteral("ZuziduZovozi: innskráning í Gmail móttekin. Þú mátt loka þessum glugga."));
        connect(m_callback, &QAbstractOAuthReplyHandler::callbackReceived, this, &TGmail::onCallback);
    }
    // When the port could not be bound, the attempt ends at once as failed.
    if (!m_callback->isListening()) {
        finishAuthorization(false, QStringLiteral("Ekki tókst að opna 127.0.0.1:%1 fyrir svar Google (er gáttin í notkun?).")
                                       .arg(RedirectPort));
        return;
    }
    // State guards against a forged return; PKCE keeps a caught code useless.
    m_state = randomText(24);
    m_verifier = randomText(48);
    // The S256 challenge is the base64url SHA-256 of the verifier; onCallback sends the verifier
    // itself in the token exchange.
    const QByteArray challenge = QCryptographicHash::hash(m_verifier.toLatin1(), QCryptographicHash::Sha256)
                                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("client_id"), m_key);
    query.addQueryItem(QStringLiteral("redirect_uri"), m_callback->callback());
    query.addQueryItem(QStringLiteral("scope"), QLatin1String(kScope));
    query.addQueryItem(QStringLiteral("state"), m_state);
    query.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    // "offline" asks for a refresh token, and "consent" has Google ask again, so a refresh token
    // comes even after an earlier grant.
    query.addQueryItem(QStringLiteral("access_type"), QStringLiteral("offline"));
    query.addQueryItem(QStringLiteral("prompt"), QStringLiteral("consent"));
    QUrl url = m_endpoints.authorization;
    url.setQuery(query);

    // Set before the browser opens, so that the callback is accepted.
    m_authorizing = true;
    if (browserOpener())
        browserOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

void TGmail::onCallback(const QVariantMap &values)
{
    // Callbacks outside a running sign-in are ignored, including a late one after
    // finishAuthorization.
    if (!m_authorizing)
        return;
    // A state that differs from this request's ends the sign-in as failed, which also closes the
    // port.
    if (values.value(QStringLiteral("state")).toString() != m_state) {
        finishAuthorization(false, QStringLiteral("Svar við innskráningu í Gmail var ekki úr þessari beiðni."));
        return;
    }
    const QString code = values.value(QStringLiteral("code")).toString();
    if (code.isEmpty()) {
        const QString why = values.value(QStringLiteral("error")).toString();
        finishAuthorization(false, QStringLiteral("Google veitti ekki aðgang%1.")
                                       .arg(why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')')));
        return;
    }
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    form.addQueryItem(QStringLiteral("code"), code);
    form.addQueryItem(QStringLiteral("client_id"), m_key);
    form.addQueryItem(QStringLiteral("client_secret"), m_secret);
    // Must equal the redirect URI sent in the authorization request, so it is read from the same
    // handler.
    form.addQueryItem(QStringLiteral("redirect_uri"), m_callback->callback());
    form.addQueryItem(QStringLiteral("code_verifier"), m_verifier);
    QNetworkRequest request(m_endpoints.token);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const Reply reply = run(request, "POST", form.toString(QUrl::FullyEncoded).toLatin1());
    if (!takeTokens(reply)) {
        finishAuthorization(false, m_lastError);
        return;
    }
    finishAuthorization(true, QString());
}

void TGmail::finishAuthorization(bool ok, const QString &reason)
{
    // Every end of a sign-in clears the state and verifier and turns m_authorizing off.
    m_authorizing = false;
    m_state.clear();
    m_verifier.clear();
    if (m_callback) {
        // The port is free again for the next sign-in.
        m_callback->close();
        // deleteLater, because this can run inside the handler's own callbackReceived emission.
        m_callback->deleteLater();
        m_callback = nullptr;
    }
    Connected = ok;
    m_lastError = reason;
    if (ok)
        emit authorized();
    else
        emit authorizationFailed(reason);
}

// ---- sending -------------------------------------------------------------------

QByteArray TGmail::encodeHeader(const QString &value)
{
    // Printable ASCII goes as it is; anything else, control characters included, is sent as UTF-8
    // base64 encoded words.
    bool ascii = true;
    for (const QChar c : value)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            ascii = false;
            break;
        }
    if (ascii)
        return value.toLatin1();
    // Encoded words of at most 75 characters, never splitting a character.
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < value.size(); ++i) {
        // A surrogate pair counts as one character, so its four UTF-8 bytes stay in one word.
        int len = value.at(i).isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        const QByteArray ch = value.mid(i, len).toUtf8();
        i += len - 1;
        // Flushes when the chunk's base64 would pass 60 characters; with the 12-character
        // "=?UTF-8?B?" and "?=" wrapper, a word stays at 72 or less. For example, 45 bytes make 60
        // characters, and a 46th byte would make 64.
        if ((chunk.size() + ch.size() + 2) / 3 * 4 > 60)
            flush();
        chunk += ch;
    }
    flush();
    return out;
}

QByteArray TGmail::buildMessage(const QString &to, const QString &subject, bool isBodyHTML, const QString &body,
                                const QStringList &attachments)
{
    requireOneLine(to, QStringLiteral("Netfang viðtakanda má ekki vera á fleiri en einni línu: "
                                      "fjarlægðu línuskilin úr því."));
    requireOneLine(subject, QStringLiteral("Efni bréfsins má ekki vera á fleiri en einni línu: "
                                           "fjarlægðu línuskilin úr því."));

    QByteArray head;
    head += "To: " + to.trimmed().toUtf8() + "\r\n";
    head += "Subject: " + encodeHeader(subject) + "\r\n";
    head += "Date: " + rfc5322Date(QDateTime::currentDateTime()) + "\r\n";
    // A fresh UUID gives each message its own Message-ID.
    head += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@zuziduzovozi>\r\n";
    head += "MIME-Version: 1.0\r\n";

    QByteArray text;
    text += "Content-Type: " + QByteArray(isBodyHTML ? "text/html" : "text/plain") + "; charset=UTF-8\r\n";
    text += "Content-Transfer-Encoding: base64\r\n\r\n";
    text += base64Lines(body.toUtf8());
    // Without attachments, the text part's headers follow the main headers directly, giving a
    // single-part message.
    if (attachments.isEmpty())
        return head + text;

    // '_' is not in the base64 alphabet, so the boundary cannot occur inside any encoded part.
    const QByteArray boundary = "=_zz_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    QByteArray out = head;
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + text;
    // Made once; the type is guessed from the file's name and content, for example application/pdf
    // for a PDF.
    static const QMimeDatabase mimes;
    for (const QString &path : attachments) {
        QFile file(path);
        // One unreadable attachment stops the whole message, and SendMail reports the text.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Ekki tókst að lesa viðhengið %1: %2")
                                         .arg(path, file.errorString())
                                         .toStdString());
        const QByteArray data = file.readAll();
        const QString name = QFileInfo(path).fileName();
        const QByteArray type = mimes.mimeTypeForFile(path).name().toLatin1();
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + type + "; " + fileParameter("name", name) + "\r\n";
        out += "Content-Disposition: attachment; " + fileParameter("filename", name) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += base64Lines(data);
    }
    // The closing boundary ends with two extra dashes.
    out += "--" + boundary + "--\r\n";
    return out;
}

bool TGmail::SendMail(const QString &rTo, const QString &rSubject, bool isBodyHTML, const QString &rBody,
                      const QStringList &attachments)
{
    m_lastError.clear();
    if (m_key.isEmpty()) {
        m_lastError = QStringLiteral("Gmail lykill er ekki skráður í stillingum.");
        return false;
    }
    // Besides the one-line rule in buildMessage, this is the only check on the address.
    if (!rTo.contains(QLatin1Char('@'))) {
        m_lastError = QStringLiteral("Netfang viðtakanda vantar.");
        return false;
    }
    QByteArray message;
    try {
        message = buildMessage(rTo, rSubject, isBodyHTML, rBody, attachments);
    } catch (const std::exception &e) {
        m_lastError = QString::fromUtf8(e.what());
        return false;
    }
    // Tokens are read here when Connect has not run; no refresh is tried, so an expired token ends
    // in the HTTP error text.
    if (!m_tokensLoaded)
        loadTokens();

    QJsonObject json;
    // The whole MIME text goes, base64url-encoded, into the JSON "raw" field.
    json.insert(QStringLiteral("raw"), QString::fromLatin1(message.toBase64(QByteArray::Base64UrlEncoding)));
    QNetworkRequest request(joined(m_endpoints.api, QStringLiteral("/gmail/v1/users/me/messages/send")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + m_accessToken.toUtf8());
    const Reply r = run(request, "POST", QJsonDocument(json).toJson(QJsonDocument::Compact));
    if (r.status == 200)
        return true;
    // An HTTP status gives its number; no status gives the connection text from run.
    m_lastError = r.status ? QStringLiteral("Gmail tók ekki við bréfinu (HTTP %1).").arg(r.status) : r.error;
    return false;
}
