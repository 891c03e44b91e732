#pragma once
// OAuth 1.0a request signing (RFC 5849), one-legged or with a token: the
// percent-encoding of section 3.6, the base string URI and signature base
// string of section 3.4.1 and the HMAC-SHA1 signature of section 3.4.2.
// The caller sends the parameters exactly as they were signed.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace OAuth1 {

using Parameters = QList<QPair<QString, QString>>;

/// UTF-8, every byte outside ALPHA / DIGIT / "-" / "." / "_" / "~" as "%XX"
/// with upper-case hex (also RFC 3986's form for query values).
QByteArray percentEncode(const QString &text);
/// "name=value&..." with both sides percent-encoded, in the given order.
QByteArray encodeQuery(const Parameters &parameters);

/// Scheme and host in lower case, the port only when it is not the scheme's
/// default, the path as it goes on the wire; no query, no fragment.
QByteArray baseStringUri(const QUrl &url);
/// METHOD & encoded base string URI & encoded normalised parameters (sorted
/// by encoded name, then encoded value).
QByteArray signatureBaseString(const QByteArray &method, const QUrl &url, const Parameters &parameters);
/// Base64 of HMAC-SHA1 over the base string, keyed by the encoded consumer
/// secret + "&" + the encoded token secret.
QByteArray hmacSha1(const QByteArray &baseString, const QString &consumerSecret, const QString &tokenSecret = QString());

/// A fresh random nonce (32 letters and digits).
QString nonce();

} // namespace OAuth1
