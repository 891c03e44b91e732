// OAuth 1.0a signing against the examples of RFC 5849, and the ordered JSON
// writer that builds request bodies.
#include "TestMain.h"

#include "platform/OAuth1.h"
#include "platform/OrderedJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <QUrl>

// Each slot is run by QtTest as one test; a slot ending in _data supplies rows to the slot of the
// same name without the suffix, which reads them with QFETCH.
class TestOAuth1 : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs an input with the exact bytes percentEncode must return: letters, digits and
    // "-._~" stay as they are, and every other byte becomes %XX in uppercase hex.
    void percentEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("unreserved") << "AZaz09-._~" << QByteArray("AZaz09-._~");
        // A space must become %20 and a plus %2B, never the form-encoding "+" for a space.
        QTest::newRow("space and plus") << "a b+c" << QByteArray("a%20b%2Bc");
        QTest::newRow("reserved") << "!*'();:@&=$,/?#[]%" << QByteArray("%21%2A%27%28%29%3B%3A%40%26%3D%24%2C%2F%3F%23%5B%5D%25");
        // Non-ASCII text is encoded byte by byte from its UTF-8 form, so each of these two letters
        // gives two %XX groups.
        QTest::newRow("icelandic") << QString::fromUtf8("Þð") << QByteArray("%C3%9E%C3%B0");
        QTest::newRow("empty") << "" << QByteArray("");
    }

    void percentEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(OAuth1::percentEncode(text), encoded);
    }

    // RFC 5849 section 3.4.1.1: names given twice, encoded values, empty values.
    void baseStringOfTheRfc()
    {
        // "a3" is given twice, and "c@" and "c2" have empty values; the expected string sorts by
        // name and then by value, so "a3=2 q" comes before "a3=a". The value "=%3D" is already
        // encoded and gets encoded again.
        const OAuth1::Parameters params{{"b5", "=%3D"}, {"a3", "a"}, {"c@", ""}, {"a2", "r b"},
                                        {"oauth_consumer_key", "9dagj38o78pch4q4"}, {"oauth_token", "kkg2d1bg8f75shh5"},
                                        {"oauth_signature_method", "HMAC-SHA1"}, {"oauth_timestamp", "137131201"},
                                        {"oauth_nonce", "7d8f3e4a"}, {"c2", ""}, {"a3", "2 q"}};
        // The method is upper-cased, the host lower-cased and the default port 80 dropped. The
        // joined parameter string is percent-encoded a second time, which is why the space in "r
        // b" appears as %2520.
        QCOMPARE(OAuth1::signatureBaseString("post", QUrl("http://EXAMPLE.COM:80/request"), params),
                 QByteArray("POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D"
                            "%26c%2540%3D%26c2%3D%26oauth_consumer_key%3D9dagj38o78pch4q4%26oauth_nonce%3D7d8f3e4a"
                            "%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5"));
    }

    // RFC 5849 section 1.2 (with a token secret).
    void signatureOfTheRfc()
    {
        const OAuth1::Parameters params{{"file", "vacation.jpg"}, {"size", "original"},
                                        {"oauth_consumer_key", "dpx95u4j0o4d8s18"}, {"oauth_token", "nnpp935s01sl7vtp"},
                                        {"oauth_signature_method", "HMAC-SHA1"}, {"oauth_timestamp", "1191242096"},
                                        {"oauth_nonce", "kllo9940pd9333jh"}, {"oauth_version", "1.0"}};
        const QByteArray base = OAuth1::signatureBaseString("GET", QUrl("http://photos.example.net/photos"), params);
        // hmacSha1 takes the consumer secret and the token secret as separate arguments; the
        // expected value is the Base64 of a 20-byte digest, hence 28 characters ending in "=".
        QCOMPARE(OAuth1::hmacSha1(base, "kd94hf93k423kf44", "pfsferu6ol9j7j98"), QByteArray("tR3+Ty81lMeYAr/Fid0kMTYa/WM="));
    }

    void baseStringUri_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("uri");
        // A port other than the default stays in the URI, and the query string is left out of it.
        QTest::newRow("other port kept") << "http://127.0.0.1:8080/wp-json/wc/v3/products?x=1" << QByteArray("http://127.0.0.1:8080/wp-json/wc/v3/products");
        // Scheme and host are lower-cased, and 443 is dropped for https just as 80 is for http.
        QTest::newRow("https default port") << "HTTPS://Vefur.IS:443/a" << QByteArray("https://vefur.is/a");
        // An empty path is written as "/".
        QTest::newRow("no path") << "http://vefur.is" << QByteArray("http://vefur.is/");
        QTest::newRow("space in path") << "http://vefur.is/a b" << QByteArray("http://vefur.is/a%20b");
    }

    void baseStringUri()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, uri);
        QCOMPARE(OAuth1::baseStringUri(QUrl(url)), uri);
    }

    void noncesDiffer()
    {
        // 200 nonces go into a set, so a single repeat would leave fewer than 200 entries.
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i)
            seen.insert(OAuth1::nonce());
        QCOMPARE(seen.size(), 200);
        QCOMPARE(OAuth1::nonce().size(), 32);
    }

    void encodeQueryKeepsOrder()
    {
        // Pairs keep the order given instead of being sorted, and an empty name with an empty
        // value still writes "=".
        QCOMPARE(OAuth1::encodeQuery({{"sku", "a b"}, {"force", "true"}, {"", ""}}), QByteArray("sku=a%20b&force=true&="));
    }

    // Members in the order added (QJsonObject would sort them), strings escaped.
    void orderedJson()
    {
        OrderedJson options = OrderedJson::array();
        options.append(QStringLiteral("small/medium")).append(QString::fromUtf8("\"stór\"\\\n\t\x01"));
        const OrderedJson body = OrderedJson::object()
                                     .add("name", QString::fromUtf8("Úlpa"))
                                     .add("attributes", OrderedJson::array().append(OrderedJson::object().add("options", options)))
                                     .add("empty", QString())
                                     .add("arr", OrderedJson::array());
        const QByteArray json = body.toJson();
        // An empty QString is written as "" and an empty array as []; keys keep the order in which
        // add was called.
        QCOMPARE(json, QByteArray("{\"name\":\"\xC3\x9Alpa\",\"attributes\":[{\"options\":[\"small/medium\",\"\\\"st\xC3\xB3r\\\"\\\\\\n\\t\\u0001\"]}],\"empty\":\"\",\"arr\":[]}"));
        // A standard reader reads it back whole.
        QJsonParseError error{};
        // Parsing with QJsonDocument shows that the escapes are valid JSON and decode back to the
        // original text.
        const QJsonObject back = QJsonDocument::fromJson(json, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(back.value("attributes").toArray().at(0).toObject().value("options").toArray().at(1).toString(),
                 QString::fromUtf8("\"stór\"\\\n\t\x01"));
    }
};

ZZ_TEST_MAIN(TestOAuth1)
#include "tst_oauth1.moc"
