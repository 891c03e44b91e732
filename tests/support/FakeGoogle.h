#pragma once
// The Google stand-in of the tests (tests/support/fake_google.py) run as a
// child process on a free port of 127.0.0.1: OAuth 2 consent, token and
// Gmail endpoints, a control endpoint that makes it refuse or hang, and a log
// of what it was sent (every message as Python's email parser read it).

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QUrl>

class FakeGoogle {
public:
    FakeGoogle();
    ~FakeGoogle();
    FakeGoogle(const FakeGoogle &) = delete;
    FakeGoogle &operator=(const FakeGoogle &) = delete;

    /// Starts the stand-in for this Google application; the reason is
    /// returned when it cannot start ("" on success).
    QString start(const QString &clientId, const QString &clientSecret);

    QUrl base() const { return m_base; }
    QUrl authorizationUrl() const { return m_base.resolved(QUrl(QStringLiteral("/o/oauth2/v2/auth"))); }
    QUrl tokenUrl() const { return m_base.resolved(QUrl(QStringLiteral("/token"))); }
    QUrl apiUrl() const { return m_base; }

    /// {"refuse_refresh": .., "refuse_code": .., "expire_access": true, "hang": ..}
    void control(const QJsonObject &settings);
    /// {"requests": [{method, path}], "messages": [...]}
    QJsonObject log();
    int requestsTo(const QString &path);

    /// A browser for the consent page: follows its redirect to the return
    /// address, as a person's browser does.
    void openInBrowser(const QUrl &url);

private:
    QJsonObject call(const QByteArray &verb, const QString &path, const QJsonObject &body = {});

    QProcess m_process;
    QUrl m_base;
    QNetworkAccessManager m_network;
};
