#pragma once
// Plain HTTP GET for the few outside services the program asks (IP echo,
// update server): waits on a local event loop with a short time-out, refuses
// answers larger than a cap, follows no redirect and uses no proxy. Failures
// throw HttpError with a message that names no address.

#include <QByteArray>
#include <QUrl>
#include <functional>
#include <stdexcept>

class HttpError : public std::runtime_error {
public:
    explicit HttpError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

namespace Http {

/// The body of a 200 answer to a GET of `url` (http or https only).
/// `progress(received, total)` is called as data arrives (total -1 when the
/// server does not say).
QByteArray get(const QUrl &url, int timeoutMs, qint64 maxBytes,
               const std::function<void(qint64 received, qint64 total)> &progress = {});

} // namespace Http
