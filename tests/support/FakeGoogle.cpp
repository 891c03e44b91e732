#include "FakeGoogle.h"

#include "TestDb.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QStandardPaths>

FakeGoogle::FakeGoogle()
{
    m_network.setProxy(QNetworkProxy::NoProxy);
}

FakeGoogle::~FakeGoogle()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString FakeGoogle::start(const QString &clientId, const QString &clientSecret)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return QStringLiteral("python3 is needed for the Google stand-in (scripts/install-deps.sh)");
    const QString script = TestDb::sourceDir() + QStringLiteral("/tests/support/fake_google.py");
    if (!QFile::exists(script))
        return script + QStringLiteral(" is missing");
    // Only stdout is read, so the first line is the port line; the script's errors go straight to
    // the test output.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(python, {script, QStringLiteral("--client-id"), clientId, QStringLiteral("--client-secret"), clientSecret,
                             QStringLiteral("--lifetime"), QStringLiteral("300")});
    if (!m_process.waitForStarted() || !m_process.waitForReadyRead(15000))
        return QStringLiteral("the Google stand-in did not start");
    const QByteArray line = m_process.readLine().trimmed();
    if (!line.startsWith("PORT "))
        return QString::fromUtf8(line);
    m_base = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(QString::fromLatin1(line.mid(5))));
    return QString();
}

QJsonObject FakeGoogle::call(const QByteArray &verb, const QString &path, const QJsonObject &body)
{
    QNetworkRequest request(m_base.resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = m_network.sendCustomRequest(request, verb, QJsonDocument(body).toJson());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A local event loop makes the call blocking; a reply that is not a JSON object gives an empty
    // object.
    loop.exec();
    const QJsonObject out = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return out;
}

void FakeGoogle::control(const QJsonObject &settings)
{
    call("POST", QStringLiteral("/_control"), settings);
}

QJsonObject FakeGoogle::log()
{
    return call("GET", QStringLiteral("/_log"));
}

int FakeGoogle::requestsTo(const QString &path)
{
    int n = 0;
    for (const auto &r : log().value(QStringLiteral("requests")).toArray())
        n += r.toObject().value(QStringLiteral("path")).toString() == path;
    return n;
}

void FakeGoogle::openInBrowser(const QUrl &url)
{
    QNetworkRequest request(url);
    // The reply follows redirects unless they go from HTTPS to HTTP, as a browser would on the
    // consent page.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network.get(request);
    // Fire and forget: nothing reads the reply, and it deletes itself when it finishes.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}
