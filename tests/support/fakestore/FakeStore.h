#pragma once
// The fake web store of the tests (fakestore.py beside this file), started as
// a child process on a free port of 127.0.0.1 and driven through its stdin:
// set answers, seed content, read the recorded requests. It stops when this
// object goes (and by itself when the test dies).
//
//   FakeStore store({.strict = true});
//   api.ApiURL = store.base();
//   ... api.GetProductFromWeb(...) ...
//   QJsonArray seen = store.requests();   // method, path, query, headers, body, auth
//
// With `tls` it serves https with a fresh self-signed certificate; call
// trustCertificate() so that Qt (certificate checks on) accepts it.

#include "TestDb.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrlQuery>
#include <stdexcept>

struct FakeStoreOptions {
    bool strict = false; // refuse requests whose authentication fails (401)
    bool tls = false;    // https with a self-signed certificate
    QString key = QStringLiteral("ck_4f1e2d");
    QString secret = QStringLiteral("cs_9a8b7c&ð~");
};

class FakeStore {
public:
    using Options = FakeStoreOptions;

    explicit FakeStore(const Options &options = {}) : m_options(options)
    {
        QStringList args{TestDb::sourceDir() + QStringLiteral("/tests/support/fakestore/fakestore.py"),
                         QStringLiteral("--idle"), QStringLiteral("600")};
        if (options.strict)
            args << QStringLiteral("--strict");
        if (options.tls)
            args << QStringLiteral("--tls");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FAKESTORE_KEY"), options.key);
        env.insert(QStringLiteral("FAKESTORE_SECRET"), options.secret);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's interpreter: python3-oauthlib belongs to it.
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        if (!m_process.waitForStarted(10000))
            throw std::runtime_error("the fake web store did not start");
        const QJsonObject hello = readLine();
        m_base = hello.value(QStringLiteral("base")).toString();
        m_certificate = hello.value(QStringLiteral("cert")).toString().toUtf8();
        if (m_base.isEmpty())
            throw std::runtime_error("the fake web store did not say where it listens");
    }

    ~FakeStore()
    {
        if (m_process.state() == QProcess::Running) {
            m_process.write("{\"cmd\":\"quit\"}\n");
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(2000);
            }
        }
    }

    const Options &options() const { return m_options; }
    /// "http://127.0.0.1:<port>/wp-json/wc/v3/" (https with tls).
    QString base() const { return m_base; }
    QByteArray certificatePem() const { return m_certificate; }

    /// Makes Qt trust the store's self-signed certificate (process-wide).
    void trustCertificate() const
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificates(QSslCertificate::fromData(m_certificate, QSsl::Pem));
        QSslConfiguration::setDefaultConfiguration(config);
    }

    QJsonObject command(const QJsonObject &cmd)
    {
        m_process.write(QJsonDocument(cmd).toJson(QJsonDocument::Compact) + '\n');
        const QJsonObject answer = readLine();
        if (!answer.value(QStringLiteral("ok")).toBool())
            throw std::runtime_error("the fake web store refused a command");
        return answer;
    }

    /// Answers for the next requests, in order (see fakestore.py).
    void script(const QJsonArray &responses)
    {
        command({{QStringLiteral("cmd"), QStringLiteral("script")}, {QStringLiteral("responses"), responses}});
    }
    static QJsonObject answer(int status, const QString &body, const QString &contentType = QStringLiteral("application/json; charset=UTF-8"))
    {
        return {{QStringLiteral("status"), status}, {QStringLiteral("body"), body}, {QStringLiteral("content_type"), contentType}};
    }
    static QJsonObject closeConnection() { return {{QStringLiteral("close"), true}}; }
    static QJsonObject delayed(double seconds, int status = 200, const QString &body = QStringLiteral("[]"))
    {
        QJsonObject a = answer(status, body);
        a.insert(QStringLiteral("delay"), seconds);
        return a;
    }

    /// products / attributes / terms ({attribute id: [terms]}) / orders.
    void seed(const QJsonObject &content)
    {
        QJsonObject cmd = content;
        cmd.insert(QStringLiteral("cmd"), QStringLiteral("seed"));
        command(cmd);
    }
    QJsonObject state() { return command({{QStringLiteral("cmd"), QStringLiteral("state")}}); }
    QJsonArray requests() { return command({{QStringLiteral("cmd"), QStringLiteral("requests")}}).value(QStringLiteral("requests")).toArray(); }
    void clear() { command({{QStringLiteral("cmd"), QStringLiteral("clear")}}); }

    /// The store's product (or variation) with this id; empty when none.
    QJsonObject product(int id)
    {
        for (const QJsonValue &p : state().value(QStringLiteral("products")).toArray())
            if (p.toObject().value(QStringLiteral("id")).toInt() == id)
                return p.toObject();
        return {};
    }

    // Helpers for reading one recorded request.
    static QString header(const QJsonObject &request, const QString &name)
    {
        for (const QJsonValue &h : request.value(QStringLiteral("headers")).toArray())
            if (h.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
                return h.toArray().at(1).toString();
        return {};
    }
    static bool hasHeader(const QJsonObject &request, const QString &name)
    {
        for (const QJsonValue &h : request.value(QStringLiteral("headers")).toArray())
            if (h.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    /// The query parameter names in the order they came.
    static QStringList queryNames(const QJsonObject &request)
    {
        QStringList names;
        const QString query = request.value(QStringLiteral("query")).toString();
        if (query.isEmpty())
            return names;
        for (const QString &pair : query.split(QLatin1Char('&')))
            names << pair.section(QLatin1Char('='), 0, 0);
        return names;
    }
    /// The raw query without the oauth_ parameters.
    static QString queryWithoutOAuth(const QJsonObject &request)
    {
        QStringList kept;
        const QString query = request.value(QStringLiteral("query")).toString();
        if (query.isEmpty())
            return {};
        for (const QString &pair : query.split(QLatin1Char('&')))
            if (!pair.startsWith(QLatin1String("oauth_")))
                kept << pair;
        return kept.join(QLatin1Char('&'));
    }
    /// One parameter's value, percent-decoded.
    static QString queryValue(const QJsonObject &request, const QString &name)
    {
        const QUrlQuery q(request.value(QStringLiteral("query")).toString());
        return q.queryItemValue(name, QUrl::FullyDecoded);
    }

private:
    QJsonObject readLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(15000))
                throw std::runtime_error("the fake web store did not answer");
        }
        const QByteArray line = m_process.readLine();
        return QJsonDocument::fromJson(line).object();
    }

    Options m_options;
    QProcess m_process;
    QString m_base;
    QByteArray m_certificate;
};
