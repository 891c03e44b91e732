#pragma once
// TGmail: sends one e-mail message from the shop's Google account through the
// Gmail API, signing in with OAuth 2.
//
//   TGmail gmail(key, secret);          // the Google application's id and secret
//   gmail.Connect();                    // load, test, refresh the stored tokens
//   if (gmail.Connected)
//       ok = gmail.SendMail(to, subject, false, body, {"/path/file.pdf"});
//
// Tokens are kept in "google.ini" (section "tokens") in the current folder,
// which is the program folder, written readable by the owner only. When the
// stored tokens cannot be made valid, Connect opens Google's consent page in
// the browser and returns at once with Connected false; Google then sends the
// browser back to http://127.0.0.1:8888/, where this object listens (only on
// the loopback address) while it lives, trades the code for tokens, stores
// them and emits authorized() (or authorizationFailed()). A caller that wants
// the sign-in to finish keeps the object until then. When Google does not
// answer, Connect stops after that one wait (10 s), opens no browser, and
// lastError() says that Google did not answer.
//
// Google's addresses are settings of the [Gmail] section of the settings
// file (AuthorizationUrl, TokenUrl, ApiUrl), defaulting to Google's own, so a
// test points them at a server of its own.
//
// The message is RFC 5322 with MIME parts: the body as text/plain or
// text/html in UTF-8, each attachment as a base64 part with its file name;
// headers that are not plain ASCII are encoded as RFC 2047 words.

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class IniFile;
class QNetworkReply;
class QNetworkRequest;
class QOAuthHttpServerReplyHandler;

class TGmail : public QObject {
    Q_OBJECT
public:
    /// Google's addresses; the defaults are Google's own.
    struct Endpoints {
        QUrl authorization{QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth")};
        QUrl token{QStringLiteral("https://oauth2.googleapis.com/token")};
        QUrl api{QStringLiteral("https://gmail.googleapis.com")};

        /// The [Gmail] keys AuthorizationUrl, TokenUrl and ApiUrl of a
        /// settings file; a missing or empty key keeps the default.
        static Endpoints fromSettings(const IniFile &settings);
    };

    /// The port of the sign-in's return address (http://127.0.0.1:8888/).
    static constexpr quint16 RedirectPort = 8888;
    /// The token store, relative to the current folder.
    static QString tokenFileName() { return QStringLiteral("google.ini"); }

    /// Keeps the key and secret; nothing is loaded or contacted yet. The
    /// addresses come from the main window's settings when there is one.
    TGmail(const QString &GAppkey, const QString &GAppSecret, QObject *parent = nullptr);
    ~TGmail() override;

    /// Makes valid tokens ready (see above). Does nothing with an empty key.
    void Connect();
    /// True when the tokens passed the test (set by Connect and by a
    /// finished sign-in).
    bool Connected = false;

    /// Sends one message to one recipient. `attachments` are paths of files
    /// sent as parts of their own. Returns false (reason in lastError())
    /// when the message could not be built or sent; never throws.
    bool SendMail(const QString &rTo, const QString &rSubject, bool isBodyHTML, const QString &rBody,
                  const QStringList &attachments = QStringList());

    /// Why the last Connect, sign-in or send failed ("" when it did not).
    /// Never holds a token or the secret.
    QString lastError() const { return m_lastError; }
    /// True from the moment the browser was sent to Google's consent page
    /// until the sign-in ends.
    bool isAuthorizing() const { return m_authorizing; }

    void setEndpoints(const Endpoints &endpoints) { m_endpoints = endpoints; }
    Endpoints endpoints() const { return m_endpoints; }
    /// How long one request may take before it counts as unanswered.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    /// The time-out of senders made from now on (10 s; tests shorten it).
    static void setDefaultTimeout(int milliseconds);
    static int defaultTimeout();

    /// Opens a URL in the browser (the desktop's browser by default). Tests
    /// replace it with a call of the return address; an empty function
    /// restores the default.
    static void setBrowserOpener(std::function<void(const QUrl &)> opener);

    /// The message as sent (RFC 5322), for the send and for tests. Throws
    /// std::runtime_error when an attachment cannot be read or a header
    /// would carry a line break.
    static QByteArray buildMessage(const QString &to, const QString &subject, bool isBodyHTML, const QString &body,
                                   const QStringList &attachments);
    /// A header value as RFC 2047 encoded words where it is not plain ASCII.
    static QByteArray encodeHeader(const QString &value);

signals:
    /// The browser sign-in finished and the tokens are stored.
    void authorized();
    void authorizationFailed(const QString &reason);

private:
    struct Reply {
        int status = 0; // 0: no answer
        QByteArray body;
        QString error;
    };
    Reply run(QNetworkRequest request, const QByteArray &verb, const QByteArray &body = QByteArray());
    void loadTokens();
    void saveTokens();
    bool testTokens();
    bool refreshTokens();
    bool takeTokens(const Reply &reply);
    void startAuthorization();
    void onCallback(const QVariantMap &values);
    void finishAuthorization(bool ok, const QString &reason);

    QString m_key;
    QString m_secret;
    Endpoints m_endpoints;
    int m_timeoutMs;
    QNetworkAccessManager m_network;
    QString m_accessToken;
    QString m_refreshToken;
    bool m_tokensLoaded = false;
    QString m_lastError;
    bool m_unreachable = false; // the last request got no answer
    bool m_authorizing = false;
    QString m_state;
    QString m_verifier;
    QOAuthHttpServerReplyHandler *m_callback = nullptr;
};
