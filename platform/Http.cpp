/*
 * Performs one blocking GET on a local event loop. A single-shot timer, restarted on each progress
 * signal, aborts the reply on silence, and a size check aborts it when the cap is passed. After
 * the loop the reply's outcome is turned into HttpError in a fixed order: time-out, size,
 * transport error, HTTP status, then the body size again.
 */
#include "platform/Http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace Http {

QByteArray get(const QUrl &url, int timeoutMs, qint64 maxBytes,
               const std::function<void(qint64, qint64)> &progress)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        throw HttpError(QStringLiteral("The address is not a valid http address"));

    QNetworkAccessManager nam;
    nam.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    // Redirects are not followed, so a 301 or 302 surfaces below as a non-200 status.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("ZuziduZovozi"));
    QNetworkReply *reply = nam.get(request);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    // The flag is set before `abort()`, because the abort finishes the reply with an ordinary
    // error and only the flag tells a time-out apart.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        // A server-announced total counts too, so an oversized answer is stopped at its first
        // chunk; a total of -1 never passes the cap.
        if (received > maxBytes || total > maxBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        timer.start(timeoutMs); // the time-out counts silence, not the whole download
        if (progress)
            progress(received, total);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // A reply that has already finished would emit no further finished signal, so the loop is
    // skipped.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    // Declared after `nam`, so every throw below deletes the reply before the manager is
    // destroyed.
    const std::unique_ptr<QNetworkReply> owner(reply);
    if (timedOut)
        throw HttpError(QStringLiteral("The server did not answer within %1 seconds").arg(timeoutMs / 1000.0));
    if (tooLarge)
        throw HttpError(QStringLiteral("The server's answer is larger than %1 bytes").arg(maxBytes));
    // Only the QNetworkReply errors that come before ContentAccessDenied are reported as
    // unreachable; HTTP-level errors fall through to the status check.
    if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied) {
        QString reason = reply->errorString();
        // The full address is replaced before the host, because the host also appears inside the
        // address text.
        reason.replace(url.toString(), QStringLiteral("the address")); // messages name no address
        reason.replace(url.host(), QStringLiteral("the server"));
        throw HttpError(QStringLiteral("The server could not be reached: %1").arg(reason));
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        throw HttpError(QStringLiteral("The server answered with HTTP status %1").arg(status));
    const QByteArray body = reply->readAll();
    // The whole body is checked again against the cap once it has been read.
    if (body.size() > maxBytes)
        throw HttpError(QStringLiteral("The server's answer is larger than %1 bytes").arg(maxBytes));
    return body;
}

} // namespace Http
