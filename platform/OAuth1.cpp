/*
 * Builds the pieces of an OAuth 1.0a signature. percentEncode is the single encoder: encodeQuery,
 * signatureBaseString and hmacSha1 all use it for names, values and secrets. signatureBaseString
 * joins the upper-cased method, the normalised URI from baseStringUri and the sorted parameters,
 * and hmacSha1 signs that text. nonce supplies a random value for each request.
 */
#include "platform/OAuth1.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <algorithm>

namespace OAuth1 {

QByteArray percentEncode(const QString &text)
{
    // QByteArray::toPercentEncoding keeps exactly the unreserved set of RFC 3986.
    return text.toUtf8().toPercentEncoding();
}

QByteArray encodeQuery(const Parameters &parameters)
{
    // Keeps the caller's order; only the signature base string is sorted.
    QByteArray query;
    for (const auto &p : parameters) {
        if (!query.isEmpty())
            query += '&';
        query += percentEncode(p.first) + '=' + percentEncode(p.second);
    }
    return query;
}

QByteArray baseStringUri(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    QByteArray uri = scheme.toLatin1() + "://" + url.host(QUrl::FullyEncoded).toLower().toLatin1();
    const int port = url.port();
    const bool defaultPort = port < 0 || (scheme == QLatin1String("http") && port == 80)
                             || (scheme == QLatin1String("https") && port == 443);
    if (!defaultPort)
        uri += ':' + QByteArray::number(port);
    QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    uri += path.isEmpty() ? QByteArray("/") : path;
    return uri;
}

QByteArray signatureBaseString(const QByteArray &method, const QUrl &url, const Parameters &parameters)
{
    QList<QPair<QByteArray, QByteArray>> encoded;
    encoded.reserve(parameters.size());
    for (const auto &p : parameters)
        encoded.append({percentEncode(p.first), percentEncode(p.second)});
    // QPair compares the first element, then the second, so a=2 and a=1 come out as a=1&a=2.
    std::sort(encoded.begin(), encoded.end());
    QByteArray normalized;
    for (const auto &p : encoded) {
        if (!normalized.isEmpty())
            normalized += '&';
        normalized += p.first + '=' + p.second;
    }
    // Both the URI and the joined parameters are encoded once more, so the '&' and '=' inside them
    // become %26 and %3D and only the two outer '&' separate the three parts.
    return method.toUpper() + '&' + baseStringUri(url).toPercentEncoding() + '&'
           + normalized.toPercentEncoding();
}

QByteArray hmacSha1(const QByteArray &baseString, const QString &consumerSecret, const QString &tokenSecret)
{
    // Without a token secret the key still ends in '&'.
    const QByteArray key = percentEncode(consumerSecret) + '&' + percentEncode(tokenSecret);
    return QMessageAuthenticationCode::hash(baseString, key, QCryptographicHash::Sha1).toBase64();
}

QString nonce()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString value;
    value.reserve(32);
    // bounded(62) yields 0..61, one index for each of the 62 characters in alphabet, leaving out
    // the terminating NUL.
    for (int i = 0; i < 32; ++i)
        value += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(62)]);
    return value;
}

} // namespace OAuth1
