// The Gmail sender against a stand-in for Google (tests/support/fake_google.py,
// started on 127.0.0.1 by this test): the first sign-in through the browser
// seam and the return address 127.0.0.1:8888, stored tokens used without a
// refresh, an expired access refreshed, messages with an Icelandic subject
// and a PDF attachment that Python's email parser reads back whole, a refused
// token, a server that does not answer and an empty key.

#include "FakeGoogle.h"
#include "TestMain.h"

#include "shell/Gmail.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrlQuery>

// Runs TGmail against a local OAuth and mail API server from FakeGoogle, started in initTestCase.
// gmail() points each sender at that server. The browser seam records each URL it gets. While
// m_followRedirect is true, it also lets the server walk the consent page back to the return
// address, which completes the sign-in. Tokens are kept in a file in the current folder, so the
// tests share state in order: signIn stores tokens that later tests reuse, and control() switches
// server faults on and off between tests. log() and requestsTo report what the server received.
static const QString kKey = QStringLiteral("123-zz.apps.googleusercontent.com");
// firstConnectAuthorisesInTheBrowser searches the token file for the non-ASCII start of this
// secret, to show the secret is not stored.
static const QString kSecret = QStringLiteral("leyndó-ÞÆ-secret");

class TestGmail : public QObject {
    Q_OBJECT

    FakeGoogle m_google;
    QTemporaryDir m_folder;
    QString m_oldFolder;
    // Each URL handed to the browser seam. Tests that count openings clear it first.
    QList<QUrl> m_opened;
    // When false, the seam only records the URL, so no sign-in through the browser can complete.
    bool m_followRedirect = true;

    void control(const QJsonObject &settings) { m_google.control(settings); }
    QJsonObject log() { return m_google.log(); }
    int requestsTo(const QString &path) { return m_google.requestsTo(path); }

    // Each call builds a new sender that reads the shared token store. Only the client key can
    // vary, and emptyKeyDoesNothing passes an empty one.
    std::unique_ptr<TGmail> gmail(const QString &key = kKey)
    {
        auto g = std::make_unique<TGmail>(key, kSecret);
        TGmail::Endpoints e;
        e.authorization = m_google.authorizationUrl();
        e.token = m_google.tokenUrl();
        e.api = m_google.apiUrl();
        g->setEndpoints(e);
        // 5000 ms per request. serverDoesNotAnswer lowers this to 700.
        g->setTimeout(5000);
        return g;
    }

    // Signs in through the browser seam from an empty token store.
    void signIn()
    {
        // Removing the store makes Connect start the browser sign-in instead of reusing tokens.
        QFile::remove(TGmail::tokenFileName());
        auto g = gmail();
        QSignalSpy done(g.get(), &TGmail::authorized);
        // Connect returns before the sign-in ends. The sender stays authorising until the redirect
        // reaches its return address and authorized is emitted.
        g->Connect();
        QVERIFY(!g->Connected);
        QVERIFY(g->isAuthorizing());
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 10000);
        QVERIFY(g->Connected);
    }

    QString makePdf(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Tímaskýrsla: Þórður Ásgeirsson"));
        painter.end();
        return path;
    }

private slots:
    void initTestCase()
    {
        const QString failure = m_google.start(kKey, kSecret);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // The token store lives in the current folder.
        m_oldFolder = QDir::currentPath();
        // Working in the temporary folder keeps the tokens of this test apart from any other
        // store. cleanupTestCase moves back.
        QDir::setCurrent(m_folder.path());

        // The browser: goes to the consent page, which sends it back to the
        // return address on 127.0.0.1:8888.
        TGmail::setBrowserOpener([this](const QUrl &url) {
            m_opened << url;
            if (m_followRedirect)
                m_google.openInBrowser(url);
        });
    }

    void emptyKeyDoesNothing()
    {
        // Comparing the server's request count before and after shows that an empty key makes no
        // network call at all.
        const int before = log().value(QStringLiteral("requests")).toArray().size();
        auto g = gmail(QString());
        g->Connect();
        QVERIFY(!g->Connected);
        QVERIFY(m_opened.isEmpty());
        QVERIFY(!g->SendMail(QStringLiteral("a@example.is"), QStringLiteral("x"), false, QStringLiteral("y")));
        QCOMPARE(log().value(QStringLiteral("requests")).toArray().size(), before);
    }

    void firstConnectAuthorisesInTheBrowser()
    {
        m_opened.clear();
        signIn();
        QCOMPARE(m_opened.size(), 1);
        const QUrl url = m_opened.first();
        QCOMPARE(url.port(), m_google.base().port());
        const QUrlQuery q(url);
        QCOMPARE(q.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded), kKey);
        QCOMPARE(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), QStringLiteral("http://127.0.0.1:8888/"));
        QCOMPARE(q.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
        QVERIFY(!q.queryItemValue(QStringLiteral("state")).isEmpty());
        QVERIFY(!q.hasQueryItem(QStringLiteral("client_secret")));

        // The tokens are in section "tokens", readable by the owner only; the secret is not there.
        QFile store(TGmail::tokenFileName());
        QVERIFY(store.open(QIODevice::ReadOnly));
        const QByteArray text = store.readAll();
        QVERIFY(text.contains("[tokens]"));
        QVERIFY(text.contains("access_token=at-"));
        QVERIFY(text.contains("refresh_token=rt-"));
        QVERIFY(!text.contains("leyndó"));
        // No read or write bit for group or others may be set on the store.
        QCOMPARE(store.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }

    void storedTokensNeedNoRefresh()
    {
        m_opened.clear();
        const int tokensBefore = requestsTo(QStringLiteral("/token"));
        auto g = gmail();
        g->Connect();
        QVERIFY(g->Connected);
        // No request reached /token: the stored access was used as it is.
        QCOMPARE(requestsTo(QStringLiteral("/token")), tokensBefore);
        QVERIFY(m_opened.isEmpty());
    }

    void expiredAccessIsRefreshed()
    {
        m_opened.clear();
        // With expire_access, the server treats the stored access as expired, so Connect must use
        // the refresh token exactly once.
        control({{QStringLiteral("expire_access"), true}});
        const int tokensBefore = requestsTo(QStringLiteral("/token"));
        auto g = gmail();
        g->Connect();
        QVERIFY2(g->Connected, qPrintable(g->lastError()));
        QCOMPARE(requestsTo(QStringLiteral("/token")), tokensBefore + 1);
        QVERIFY(m_opened.isEmpty());
        // The new access is stored: the next wrapper needs no refresh.
        auto next = gmail();
        next->Connect();
        QVERIFY(next->Connected);
        // Still only one more than before: the refreshed access was written back to the store.
        QCOMPARE(requestsTo(QStringLiteral("/token")), tokensBefore + 1);
    }

    void sendReadsBackWhole_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        // The long non-ASCII subject needs more than one encoded word in its header, and the body
        // has line breaks. The HTML row adds an emoji outside the Basic Multilingual Plane.
        QTest::newRow("plain text") << false
                                    << QStringLiteral("Tímaskýrsla fyrir nóvember – Þórður Ásgeirsson, Ævar Örn og Guðrún Ósk "
                                                      "(löng fyrirsögn sem þarf fleiri en eitt kóðað orð)")
                                    << QStringLiteral("Góðan dag,\nhér er tímaskýrslan í viðhengi.\n\nKveðja,\nÞóra\n");
        QTest::newRow("html") << true << QStringLiteral("Reikningur nr. 5001 😀")
                              << QStringLiteral("<p>Sæl <b>Þórunn</b>,</p><p>Reikningurinn fylgir.</p>");
    }
    void sendReadsBackWhole()
    {
        QFETCH(bool, html);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        // The file name holds non-ASCII letters and a space, and the attachment's filename must
        // keep them unchanged.
        const QString pdf = makePdf(QStringLiteral("Tímaskýrsla nóvember.pdf"));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdfBytes = f.readAll();

        auto g = gmail();
        g->Connect();
        QVERIFY(g->Connected);
        QVERIFY2(g->SendMail(QStringLiteral("thorunn@example.is"), subject, html, body, {pdf}), qPrintable(g->lastError()));

        // The server parses each message it receives and logs its fields. The last entry belongs
        // to this send.
        const QJsonArray messages = log().value(QStringLiteral("messages")).toArray();
        QVERIFY(!messages.isEmpty());
        const QJsonObject m = messages.last().toObject();
        // defects lists what Python's email parser found malformed, and none is allowed.
        QCOMPARE(m.value(QStringLiteral("defects")).toArray().size(), 0);
        QCOMPARE(m.value(QStringLiteral("to")).toString(), QStringLiteral("thorunn@example.is"));
        QCOMPARE(m.value(QStringLiteral("subject")).toString(), subject);
        QVERIFY(m.value(QStringLiteral("date_ok")).toBool());
        QCOMPARE(m.value(QStringLiteral("body_type")).toString(), html ? QStringLiteral("text/html") : QStringLiteral("text/plain"));
        QCOMPARE(m.value(QStringLiteral("body")).toString(), body);
        const QJsonArray attachments = m.value(QStringLiteral("attachments")).toArray();
        QCOMPARE(attachments.size(), 1);
        const QJsonObject a = attachments.first().toObject();
        QCOMPARE(a.value(QStringLiteral("filename")).toString(), QStringLiteral("Tímaskýrsla nóvember.pdf"));
        QCOMPARE(a.value(QStringLiteral("content_type")).toString(), QStringLiteral("application/pdf"));
        // The size and SHA-256 of the decoded attachment match the file read above, so the
        // transfer encoding lost no byte.
        QCOMPARE(a.value(QStringLiteral("size")).toInt(), pdfBytes.size());
        QCOMPARE(a.value(QStringLiteral("sha256")).toString(),
                 QString::fromLatin1(QCryptographicHash::hash(pdfBytes, QCryptographicHash::Sha256).toHex()));
    }

    void headerInjectionIsRefused()
    {
        auto g = gmail();
        g->Connect();
        const int sent = log().value(QStringLiteral("messages")).toArray().size();
        // A line break in the recipient or subject could add a header such as Bcc, so both are
        // refused. So is a send with a missing attachment file. Afterwards the message count is
        // unchanged.
        QVERIFY(!g->SendMail(QStringLiteral("a@example.is\r\nBcc: b@example.is"), QStringLiteral("x"), false, QStringLiteral("y")));
        QVERIFY(!g->SendMail(QStringLiteral("a@example.is"), QStringLiteral("x\nBcc: b@example.is"), false, QStringLiteral("y")));
        QVERIFY(!g->SendMail(QStringLiteral("a@example.is"), QStringLiteral("x"), false, QStringLiteral("y"),
                             {m_folder.filePath(QStringLiteral("not-there.pdf"))}));
        QCOMPARE(log().value(QStringLiteral("messages")).toArray().size(), sent);
    }

    void refusalsSayWhatToDo_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("said");
        QTest::newRow("recipient on two lines")
            << "a@example.is\r\nBcc: b@example.is" << "x"
            << "Netfang viðtakanda má ekki vera á fleiri en einni línu: fjarlægðu línuskilin úr því.";
        QTest::newRow("subject on two lines")
            << "a@example.is" << "x\nBcc: b@example.is"
            << "Efni bréfsins má ekki vera á fleiri en einni línu: fjarlægðu línuskilin úr því.";
    }
    void refusalsSayWhatToDo()
    {
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(QString, said);
        auto g = gmail();
        // This sender never called Connect, so the refusal and its message come before any network
        // use.
        QVERIFY(!g->SendMail(to, subject, false, QStringLiteral("y")));
        QCOMPARE(g->lastError(), said);
    }

    void refusedToken()
    {
        // The access has expired and Google refuses the refresh: the browser sign-in starts.
        control({{QStringLiteral("expire_access"), true}, {QStringLiteral("refuse_refresh"), true}});
        m_opened.clear();
        // The browser only records the URL, so the fallback sign-in never completes.
        m_followRedirect = false;
        auto g = gmail();
        g->Connect();
        QVERIFY(!g->Connected);
        QCOMPARE(m_opened.size(), 1);
        // The server's invalid_grant reply reaches lastError.
        QVERIFY(g->lastError().contains(QStringLiteral("invalid_grant")));
        // A send with the refused access fails and says so.
        QVERIFY(!g->SendMail(QStringLiteral("a@example.is"), QStringLiteral("x"), false, QStringLiteral("y")));
        // The send uses the expired access, the API answers 401, and lastError reports that code.
        QVERIFY(g->lastError().contains(QStringLiteral("401")));

        g.reset(); // gives the return address back

        // Google refuses the code of the sign-in: no tokens, a failure reported.
        control({{QStringLiteral("refuse_code"), true}});
        m_followRedirect = true;
        auto h = gmail();
        QSignalSpy failed(h.get(), &TGmail::authorizationFailed);
        QSignalSpy granted(h.get(), &TGmail::authorized);
        h->Connect();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QCOMPARE(granted.count(), 0);
        QVERIFY(!h->Connected);
        // After the failure the sender is no longer authorising.
        QVERIFY(!h->isAuthorizing());
        // Both refusals are switched off so that signIn can complete and store new tokens.
        control({{QStringLiteral("refuse_code"), false}, {QStringLiteral("refuse_refresh"), false}});
        signIn(); // port 8888 was given back
    }

    void serverDoesNotAnswer()
    {
        // With hang set, the server takes requests without answering them.
        control({{QStringLiteral("hang"), true}});
        m_opened.clear();
        m_followRedirect = false;
        auto g = gmail();
        // 700 ms per request keeps the two timed-out calls well under the 10000 ms checked below.
        g->setTimeout(700);
        QElapsedTimer timer;
        timer.start();
        g->Connect();
        QVERIFY(!g->Connected);
        // Connect and SendMail must each give up at the time-out and report it in lastError, not
        // wait without end.
        QVERIFY2(g->lastError().contains(QStringLiteral("svaraði ekki")), qPrintable(g->lastError()));
        QVERIFY(!g->SendMail(QStringLiteral("a@example.is"), QStringLiteral("x"), false, QStringLiteral("y")));
        QVERIFY2(g->lastError().contains(QStringLiteral("svaraði ekki")), qPrintable(g->lastError()));
        QVERIFY(timer.elapsed() < 10000);
        // The server answers again, and the browser follows the redirect again, for any test after
        // this one.
        control({{QStringLiteral("hang"), false}});
        m_followRedirect = true;
    }

    void cleanupTestCase()
    {
        // An empty opener means the seam no longer refers to this test object once it is gone.
        TGmail::setBrowserOpener({});
        QDir::setCurrent(m_oldFolder);
    }
};

ZZ_TEST_MAIN(TestGmail)
#include "tst_gmail.moc"
