// The fake web store and our OAuth 1.0a signer, each checked against a signer
// that knows nothing of either: the npm package "oauth-1.0a" (installed into
// the build by scripts/fakestore-oracle.sh, checksum pinned in its lock file).
// A request it signs is accepted by the strict store; the same request with a
// parameter changed after signing, sent twice, signed with another secret or
// at a time far off is refused. For fixed nonces and timestamps its signature
// is the one our signer makes.
#include "TestDb.h"
#include "TestMain.h"
#include "fakestore/FakeStore.h"

#include "platform/OAuth1.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QUrl>

namespace {

QJsonArray paramsJson(const OAuth1::Parameters &params)
{
    QJsonArray out;
    for (const auto &p : params)
        out.append(QJsonArray{p.first, p.second});
    return out;
}

} // namespace

class TestFakeStore : public QObject {
    Q_OBJECT
    QString m_oracle;

    /// Runs the independent signer; one JSON object per line of its output.
    QList<QJsonObject> oracle(const QJsonObject &job)
    {
        QProcess node;
        node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        node.start(QStringLiteral("node"), {m_oracle + QStringLiteral("/sign_and_send.js"),
                                            QString::fromUtf8(QJsonDocument(job).toJson(QJsonDocument::Compact))});
        if (!node.waitForFinished(30000))
            qFatal("the OAuth signer did not finish");
        QList<QJsonObject> out;
        for (const QByteArray &line : node.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                out << QJsonDocument::fromJson(line).object();
        return out;
    }

    QJsonObject job(const FakeStore &store, const QString &method, const QString &resource, const OAuth1::Parameters &params)
    {
        return {{"method", method}, {"url", store.base() + resource}, {"params", paramsJson(params)},
                {"key", store.options().key}, {"secret", store.options().secret}};
    }

private slots:
    void initTestCase()
    {
        for (const char *name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        // The signer is installed by the project's own script, into the build.
        m_oracle = QCoreApplication::applicationDirPath() + QStringLiteral("/fakestore-oracle");
        QProcess install;
        install.setProcessChannelMode(QProcess::ForwardedChannels);
        install.start(QStringLiteral("bash"), {TestDb::sourceDir() + QStringLiteral("/scripts/fakestore-oracle.sh"), m_oracle});
        QVERIFY(install.waitForFinished(300000));
        QCOMPARE(install.exitCode(), 0);
    }

    void requests_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<OAuth1::Parameters>("params");
        QTest::addColumn<QString>("tamperName");
        QTest::addColumn<QString>("tamperValue");

        QTest::newRow("sku with space, plus, tilde, Icelandic")
            << "GET" << "products" << OAuth1::Parameters{{"sku", QString::fromUtf8("a b+c~ð Þ")}} << "sku" << "a b+c~ð";
        QTest::newRow("empty value") << "GET" << "products" << OAuth1::Parameters{{"sku", ""}} << "sku" << "0";
        QTest::newRow("reserved characters")
            << "GET" << "products" << OAuth1::Parameters{{"sku", "a&b=c/d?e%f*'()!"}} << "sku" << "a&b=c/d?e%f*'()";
        QTest::newRow("two parameters") << "GET" << "orders" << OAuth1::Parameters{{"per_page", "10"}, {"status", "any"}}
                                        << "per_page" << "100";
        QTest::newRow("delete with force") << "DELETE" << "products/attributes/7" << OAuth1::Parameters{{"force", "true"}}
                                           << "force" << "false";
        QTest::newRow("post without parameters") << "POST" << "products/attributes" << OAuth1::Parameters{} << "sku" << "x";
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
        FakeStore store({.strict = true});
        store.seed(QJsonDocument::fromJson(R"({"attributes": [{"id": 7, "name": "Litur", "slug": "pa_litur"}]})").object());

        const QList<QJsonObject> good = oracle(job(store, method, resource, params));
        QCOMPARE(good.size(), 1);
        QVERIFY2(good[0].value("status").toInt() != 401, qPrintable(good[0].value("body").toString()));
        QJsonObject auth = store.requests().last().toObject().value("auth").toObject();
        QVERIFY2(auth.value("ok").toBool(), qPrintable(auth.value("reason").toString()));

        QJsonObject bad = job(store, method, resource, params);
        bad.insert("tamper", QJsonObject{{"name", tamperName}, {"value", tamperValue}});
        const QList<QJsonObject> refused = oracle(bad);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused[0].value("status").toInt(), 401);
        auth = store.requests().last().toObject().value("auth").toObject();
        QVERIFY(!auth.value("ok").toBool());
        QVERIFY2(QStringList({"signature does not match", "unknown consumer key", "unsupported signature method"})
                     .contains(auth.value("reason").toString()),
                 qPrintable(auth.value("reason").toString()));
    }

    void replayWrongSecretAndClock()
    {
        FakeStore store({.strict = true});
        QJsonObject twice = job(store, "GET", "products", {{"sku", "VEF-1"}});
        twice.insert("repeat", 2);
        const QList<QJsonObject> answers = oracle(twice);
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answers[0].value("status").toInt(), 200);
        QCOMPARE(answers[1].value("status").toInt(), 401);
        QCOMPARE(store.requests().last().toObject().value("auth").toObject().value("reason").toString(), QStringLiteral("nonce used before"));

        QJsonObject otherSecret = job(store, "GET", "products", {});
        otherSecret.insert("secret", "cs_annad");
        QCOMPARE(oracle(otherSecret)[0].value("status").toInt(), 401);

        for (int offset : {-16 * 60, 16 * 60}) {
            QJsonObject late = job(store, "GET", "products", {});
            late.insert("timestampOffset", offset);
            QCOMPARE(oracle(late)[0].value("status").toInt(), 401);
            QCOMPARE(store.requests().last().toObject().value("auth").toObject().value("reason").toString(),
                     QStringLiteral("timestamp outside the window"));
        }
        QJsonObject nearEnough = job(store, "GET", "products", {});
        nearEnough.insert("timestampOffset", -14 * 60);
        QCOMPARE(oracle(nearEnough)[0].value("status").toInt(), 200);
    }

    // Our signer and the independent one agree, byte for byte.
    void ourSignatureMatches_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<OAuth1::Parameters>("params");
        QTest::addColumn<QString>("secret");
        QTest::newRow("plain") << "GET" << "http://127.0.0.1:8080/wp-json/wc/v3/products" << OAuth1::Parameters{{"sku", "VEF-1"}} << "cs_abc";
        QTest::newRow("icelandic and spaces") << "GET" << "http://127.0.0.1:8080/wp-json/wc/v3/products"
                                              << OAuth1::Parameters{{"sku", QString::fromUtf8("Þórður ð æ + ~ *")}} << "cs_abc";
        // (oauth-1.0a leaves host case and a default port as given; ours
        // normalises them as RFC 5849 says, checked in tst_oauth1.)
        QTest::newRow("host name") << "DELETE" << "http://vefur.example.is/wp-json/wc/v3/products/attributes/7"
                                              << OAuth1::Parameters{{"force", "true"}} << "cs_abc";
        QTest::newRow("secret with & and letters") << "POST" << "http://127.0.0.1:8080/wp-json/wc/v3/products"
                                                   << OAuth1::Parameters{} << QString::fromUtf8("cs_&ð~ x");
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
        QJsonObject j{{"method", method}, {"url", url}, {"params", paramsJson(params)}, {"key", "ck_xyz"},
                      {"secret", secret}, {"nonce", nonce}, {"timestamp", timestamp}, {"signOnly", true}};
        const QList<QJsonObject> theirs = oracle(j);
        QCOMPARE(theirs.size(), 1);

        OAuth1::Parameters all = params;
        all.append({QStringLiteral("oauth_consumer_key"), QStringLiteral("ck_xyz")});
        all.append({QStringLiteral("oauth_nonce"), nonce});
        all.append({QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")});
        all.append({QStringLiteral("oauth_timestamp"), timestamp});
        all.append({QStringLiteral("oauth_version"), QStringLiteral("1.0")});
        const QByteArray ours = OAuth1::hmacSha1(OAuth1::signatureBaseString(method.toLatin1(), QUrl(url), all), secret);
        QCOMPARE(QString::fromLatin1(ours), theirs[0].value("signature").toString());
    }
};

ZZ_TEST_MAIN(TestFakeStore)
#include "tst_fakestore.moc"
