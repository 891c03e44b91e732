// The fake web store and our OAuth 1.0a signer, each checked against a signer
// that knows nothing of either: Qt's QOAuth1Signature (Qt NetworkAuth; our
// client signs with platform/OAuth1 and never uses it). A request it signs is
// accepted by the strict store; the same request with a parameter changed
// after signing, sent twice, signed with another secret or at a time far off
// is refused. For fixed nonces and timestamps its signature is the one our
// signer makes.
#include "TestDb.h"
#include "TestMain.h"
#include "fakestore/FakeStore.h"

#include "platform/OAuth1.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QOAuth1Signature>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <QUuid>

namespace {

/// One request for the independent signer: the values it is signed with and
/// what is done to it after signing.
struct SignJob {
    QString method;
    // Only scheme, host, port and path are used: the signer and send() both take the URL as given,
    // and the parameters travel separately in the query.
    QString url; // without a query
    // The request's own parameters. They are signed together with the oauth_ ones and sent first
    // in the query, in this order.
    OAuth1::Parameters params;
    QString key;
    QString secret;
    QString nonce;          // empty: a fresh one
    QString timestamp;      // empty: now plus timestampOffset
    // Seconds added to the current time when no timestamp is given. For example, -960 puts the
    // request sixteen minutes in the past.
    qint64 timestampOffset = 0;
    QString tamperName;     // changed (or added) after signing
    QString tamperValue;
};

// The base64 HMAC-SHA1 signature, and the percent-encoded query that carries every parameter,
// oauth_signature included, with any tampering applied.
struct Signed {
    QString signature;
    QByteArray query;
};

// Adds the five oauth_ parameters and has QOAuth1Signature sign everything with the consumer
// secret and an empty token secret. Only then does it append the signature and apply the tamper,
// so the signature always covers the untampered values.
Signed qtSign(const SignJob &job)
{
    using Method = QOAuth1Signature::HttpRequestMethod;
    // A verb outside the four the enum names is signed as Custom, with its text set below, so the
    // base string still starts with that verb.
    const Method method = job.method == QLatin1String("GET")      ? Method::Get
                          : job.method == QLatin1String("POST")   ? Method::Post
                          : job.method == QLatin1String("PUT")    ? Method::Put
                          : job.method == QLatin1String("DELETE") ? Method::Delete
                                                                  : Method::Custom;
    OAuth1::Parameters pairs = job.params;
    pairs.append({QStringLiteral("oauth_consumer_key"), job.key});
    // A fresh 32-hex-digit nonce (Id128 has no braces or dashes) on each call, so two calls for
    // the same job are never a replay of each other.
    pairs.append({QStringLiteral("oauth_nonce"),
                  job.nonce.isEmpty() ? QUuid::createUuid().toString(QUuid::Id128) : job.nonce});
    pairs.append({QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")});
    // The timestamp is in whole seconds since the epoch, as the store compares it with its own
    // clock.
    pairs.append({QStringLiteral("oauth_timestamp"),
                  job.timestamp.isEmpty() ? QString::number(QDateTime::currentSecsSinceEpoch() + job.timestampOffset)
                                          : job.timestamp});
    pairs.append({QStringLiteral("oauth_version"), QStringLiteral("1.0")});
    // QOAuth1Signature takes a multimap, so a name given twice keeps both values.
    QMultiMap<QString, QVariant> map;
    for (const auto &p : pairs)
        map.insert(p.first, p.second);
    // With an empty token secret the signing key is the encoded consumer secret followed by a lone
    // '&', the two-legged form the store checks.
    QOAuth1Signature signature(QUrl(job.url), job.secret, QString(), method, map);
    if (method == Method::Custom)
        signature.setCustomMethodString(job.method.toLatin1());
    Signed out;
    // hmacSha1() returns the raw 20-byte digest. Base64 turns it into the value sent as
    // oauth_signature.
    out.signature = QString::fromLatin1(signature.hmacSha1().toBase64());
    pairs.append({QStringLiteral("oauth_signature"), out.signature});
    // The first pair with that name gets the new value, or the name is added. Because this happens
    // after signing, the store's recomputed signature no longer matches, or a changed oauth_ field
    // is refused for its own reason.
    if (!job.tamperName.isEmpty()) {
        auto it = std::find_if(pairs.begin(), pairs.end(), [&](const auto &p) { return p.first == job.tamperName; });
        if (it != pairs.end())
            it->second = job.tamperValue;
        else
            pairs.append({job.tamperName, job.tamperValue});
    }
    // The defaults of toPercentEncoding leave only letters, digits and -._~ as they are. A space
    // therefore goes as %20 and '+' as %2B, never '+', which keeps the query the same bytes that
    // were signed.
    QByteArrayList encoded;
    for (const auto &p : pairs)
        encoded << QUrl::toPercentEncoding(p.first) + '=' + QUrl::toPercentEncoding(p.second);
    // There is no leading '?'; send() adds it only when the query is not empty.
    out.query = encoded.join('&');
    return out;
}

/// Sends the request as it is written, byte for byte, and gives the answer's
/// status (0 when none came).
int send(const QString &method, const QString &url, const QByteArray &query)
{
    const QUrl u(url);
    QTcpSocket socket;
    socket.connectToHost(u.host(), quint16(u.port()));
    // 0 stands for "no answer", which the tests keep apart from a refusal (401).
    if (!socket.waitForConnected(10000))
        return 0;
    // The request line is written by hand so the query reaches the store exactly as encoded here,
    // with no client re-encoding it. Connection: close makes the store end the connection after
    // answering, which ends the read loop below.
    socket.write(method.toLatin1() + ' ' + u.path(QUrl::FullyEncoded).toLatin1() + (query.isEmpty() ? "" : "?" + query)
                 + " HTTP/1.1\r\nHost: " + u.authority().toLatin1() + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    // The loop reads until the store closes the connection or nothing arrives for ten seconds. The
    // final readAll picks up bytes that came with the close.
    while (socket.waitForReadyRead(10000))
        answer += socket.readAll();
    answer += socket.readAll();
    // The status is the second word of the first line, e.g. "HTTP/1.1 401 Unauthorized" gives 401.
    // An answer without such a line gives 0.
    const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    return statusLine.size() >= 2 ? statusLine.at(1).toInt() : 0;
}

} // namespace

class TestFakeStore : public QObject {
    Q_OBJECT

    static SignJob job(const FakeStore &store, const QString &method, const QString &resource, const OAuth1::Parameters &params)
    {
        // Signed with the store's own key and secret, at the store's base URL, with a fresh nonce
        // and the current time.
        SignJob j;
        j.method = method;
        j.url = store.base() + resource;
        j.params = params;
        j.key = store.options().key;
        j.secret = store.options().secret;
        return j;
    }
    /// Signed by the independent signer and sent; the store's answer status.
    static int signAndSend(const SignJob &j) { return send(j.method, j.url, qtSign(j).query); }

private slots:
    // Proxy settings in the environment are cleared so that nothing stands between the tests and
    // the local store.
    void initTestCase()
    {
        for (const char *name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
    }

    void requests_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<OAuth1::Parameters>("params");
        QTest::addColumn<QString>("tamperName");
        QTest::addColumn<QString>("tamperValue");

        // The tamper drops the trailing " Þ", so the sent sku differs from the signed one only at
        // its end, where an encoding slip would otherwise hide.
        QTest::newRow("sku with space, plus, tilde, Icelandic")
            << "GET" << "products" << OAuth1::Parameters{{"sku", QString::fromUtf8("a b+c~ð Þ")}} << "sku" << "a b+c~ð";
        // The empty value is signed and sent as "sku=". The tamper sends "0" instead.
        QTest::newRow("empty value") << "GET" << "products" << OAuth1::Parameters{{"sku", ""}} << "sku" << "0";
        // Each of these characters must be percent-encoded in both the base string and the query.
        // The tamper only drops the final '!'.
        QTest::newRow("reserved characters")
            << "GET" << "products" << OAuth1::Parameters{{"sku", "a&b=c/d?e%f*'()!"}} << "sku" << "a&b=c/d?e%f*'()";
        QTest::newRow("two parameters") << "GET" << "orders" << OAuth1::Parameters{{"per_page", "10"}, {"status", "any"}}
                                        << "per_page" << "100";
        QTest::newRow("delete with force") << "DELETE" << "products/attributes/7" << OAuth1::Parameters{{"force", "true"}}
                                           << "force" << "false";
        // There is no signed parameter to change, so the tamper adds an unsigned sku.
        QTest::newRow("post without parameters") << "POST" << "products/attributes" << OAuth1::Parameters{} << "sku" << "x";
        // Changing a signed oauth_ field may be refused for the key or the method rather than the
        // signature, which is why the test accepts three reasons.
        QTest::newRow("consumer key changed") << "GET" << "products" << OAuth1::Parameters{{"per_page", "100"}}
                                              << "oauth_consumer_key" << "ck_annar";
        QTest::newRow("method of signature changed") << "GET" << "products" << OAuth1::Parameters{}
                                                     << "oauth_signature_method" << "PLAINTEXT";
    }

    // Signed by the independent signer: accepted; with a changed parameter: refused.
    void requests()
    {
        QFETCH(QString, method);
        QFETCH(QString, resource);
        QFETCH(OAuth1::Parameters, params);
        QFETCH(QString, tamperName);
        QFETCH(QString, tamperValue);
        // A strict store checks every request's signature. The seed gives the DELETE row an
        // attribute with id 7 to act on.
        FakeStore store({.strict = true});
        store.seed(QJsonDocument::fromJson(R"({"attributes": [{"id": 7, "name": "Litur", "slug": "pa_litur"}]})").object());

        // The good request only has to be answered and not refused, so any status other than 0 and
        // 401 passes, e.g. 201 for a POST.
        const int good = signAndSend(job(store, method, resource, params));
        QVERIFY(good != 0);
        QVERIFY(good != 401);
        // The store logs each request with an "auth" object holding ok and reason. last() is the
        // one just sent, since sends run one after another.
        QJsonObject auth = store.requests().last().toObject().value("auth").toObject();
        QVERIFY2(auth.value("ok").toBool(), qPrintable(auth.value("reason").toString()));

        // A fresh nonce, so the refusal comes from the tampering and not from a replay.
        SignJob bad = job(store, method, resource, params);
        bad.tamperName = tamperName;
        bad.tamperValue = tamperValue;
        QCOMPARE(signAndSend(bad), 401);
        auth = store.requests().last().toObject().value("auth").toObject();
        QVERIFY(!auth.value("ok").toBool());
        QVERIFY2(QStringList({"signature does not match", "unknown consumer key", "unsupported signature method"})
                     .contains(auth.value("reason").toString()),
                 qPrintable(auth.value("reason").toString()));
    }

    void replayWrongSecretAndClock()
    {
        FakeStore store({.strict = true});
        const SignJob once = job(store, "GET", "products", {{"sku", "VEF-1"}});
        // The query is built once and sent twice byte for byte, so both requests carry the same
        // nonce and timestamp.
        const QByteArray query = qtSign(once).query;
        QCOMPARE(send(once.method, once.url, query), 200);
        // The second send is refused only for its nonce, since the signature and time are still
        // good.
        QCOMPARE(send(once.method, once.url, query), 401);
        QCOMPARE(store.requests().last().toObject().value("auth").toObject().value("reason").toString(), QStringLiteral("nonce used before"));

        SignJob otherSecret = job(store, "GET", "products", {});
        // The key is still the store's, so only the signature can fail.
        otherSecret.secret = QStringLiteral("cs_annad");
        QCOMPARE(signAndSend(otherSecret), 401);

        // Requests sixteen minutes (960 s) behind or ahead are refused, while fourteen minutes
        // behind (-840 s) is accepted below. The window's edge therefore lies between the two.
        for (int offset : {-16 * 60, 16 * 60}) {
            SignJob late = job(store, "GET", "products", {});
            late.timestampOffset = offset;
            QCOMPARE(signAndSend(late), 401);
            QCOMPARE(store.requests().last().toObject().value("auth").toObject().value("reason").toString(),
                     QStringLiteral("timestamp outside the window"));
        }
        SignJob nearEnough = job(store, "GET", "products", {});
        nearEnough.timestampOffset = -14 * 60;
        QCOMPARE(signAndSend(nearEnough), 200);
    }

    // Our signer and the independent one agree, byte for byte.
    void ourSignatureMatches_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<OAuth1::Parameters>("params");
        QTest::addColumn<QString>("secret");
        // Fixed nonce and timestamp, set in ourSignatureMatches, make both signatures
        // deterministic, so they can be compared exactly.
        QTest::newRow("plain") << "GET" << "http://127.0.0.1:8080/wp-json/wc/v3/products" << OAuth1::Parameters{{"sku", "VEF-1"}} << "cs_abc";
        QTest::newRow("icelandic and spaces") << "GET" << "http://127.0.0.1:8080/wp-json/wc/v3/products"
                                              << OAuth1::Parameters{{"sku", QString::fromUtf8("Þórður ð æ + ~ *")}} << "cs_abc";
        // (The normalising of host case and a default port, as RFC 5849
        // says, is checked in tst_oauth1.)
        QTest::newRow("host name") << "DELETE" << "http://vefur.example.is/wp-json/wc/v3/products/attributes/7"
                                              << OAuth1::Parameters{{"force", "true"}} << "cs_abc";
        // The '&' in the secret must be percent-encoded into the signing key; otherwise it would
        // read as the separator before the empty token secret.
        QTest::newRow("secret with & and letters") << "POST" << "http://127.0.0.1:8080/wp-json/wc/v3/products"
                                                   << OAuth1::Parameters{} << QString::fromUtf8("cs_&ð~ x");
        // An empty value, and names given out of sorted order, so both signers must sort and
        // encode alike.
        QTest::newRow("empty value") << "GET" << "http://127.0.0.1:8080/wp-json/wc/v3/orders"
                                     << OAuth1::Parameters{{"status", "any"}, {"per_page", ""}} << "s";
    }

    void ourSignatureMatches()
    {
        QFETCH(QString, method);
        QFETCH(QString, url);
        QFETCH(OAuth1::Parameters, params);
        QFETCH(QString, secret);
        const QString nonce = QStringLiteral("kllo9940pd9333jh");
        const QString timestamp = QStringLiteral("1797500000");
        SignJob j;
        j.method = method;
        j.url = url;
        j.params = params;
        j.key = QStringLiteral("ck_xyz");
        j.secret = secret;
        j.nonce = nonce;
        j.timestamp = timestamp;
        const QString theirs = qtSign(j).signature;
        QVERIFY(!theirs.isEmpty());

        // The same five oauth_ parameters, with the same values, that qtSign adds, but without
        // oauth_signature, which is never part of what is signed.
        OAuth1::Parameters all = params;
        all.append({QStringLiteral("oauth_consumer_key"), QStringLiteral("ck_xyz")});
        all.append({QStringLiteral("oauth_nonce"), nonce});
        all.append({QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")});
        all.append({QStringLiteral("oauth_timestamp"), timestamp});
        all.append({QStringLiteral("oauth_version"), QStringLiteral("1.0")});
        // Our base string and our HMAC-SHA1 with the same secret. The result is base64 text, so it
        // compares directly with the Qt signature.
        const QByteArray ours = OAuth1::hmacSha1(OAuth1::signatureBaseString(method.toLatin1(), QUrl(url), all), secret);
        QCOMPARE(QString::fromLatin1(ours), theirs);
    }
};

ZZ_TEST_MAIN(TestFakeStore)
#include "tst_fakestore.moc"
