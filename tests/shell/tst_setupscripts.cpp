#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"
#include "platform/Db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <sys/stat.h>

// The set-up scripts as a developer runs them: each test starts servers of
// its own on 127.0.0.1 and stops them again.
class TestSetupScripts : public QObject {
    Q_OBJECT

    static QString script(const QString &name) { return TestDb::sourceDir() + QStringLiteral("/scripts/") + name; }

    // Success needs all three: the process finishes within the timeout (120 s by default), exits
    // normally, and returns code 0. Output and errors share one channel, so a failure warning
    // prints everything the script wrote, in order. A process still running at the timeout is
    // killed when the QProcess is destroyed.
    static bool run(const QString &program, const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                    int timeoutMs = 120000)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        const bool ok = p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok)
            qWarning("%s failed: %s", qPrintable(program), p.readAll().constData());
        return ok;
    }

    // Each line is split at its first '='. A line with no '=', or one starting with '=', is
    // skipped. Only the value is trimmed, which drops a trailing \r or spaces. For example,
    // "DB_PORT=3307\r" gives DB_PORT → "3307". A later line with the same key replaces the earlier
    // one, and a file that cannot be opened gives an empty hash.
    static QHash<QString, QString> readEnv(const QString &path)
    {
        QHash<QString, QString> values;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        for (const QByteArray &line : f.readAll().split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0)
                values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)).trimmed());
        }
        return values;
    }

private slots:
    // Start, stop with --keep so the data folder survives, then start again. The env file must now
    // hold a different password, and that password must open a connection.
    void serverStartedAgainOnItsDataFolderTakesTheNewPassword()
    {
        // Short: the server's socket lives in it.
        QTemporaryDir base(QStringLiteral("/tmp/zzss.XXXXXX"));
        // This local name hides the static run, which is why the calls below are written
        // TestSetupScripts::run.
        const QString run = base.filePath("db");
        QVERIFY(TestSetupScripts::run(script("db-start.sh"), {run}));
        const auto first = readEnv(run + "/env");
        QVERIFY(TestSetupScripts::run(script("db-stop.sh"), {run, "--keep"}));
        QVERIFY(TestSetupScripts::run(script("db-start.sh"), {run}));
        const auto second = readEnv(run + "/env");
        QVERIFY(first.value("DB_PASSWORD") != second.value("DB_PASSWORD"));
        QString error;
        {
            // The inner block ends the connection's lifetime before the server is stopped below.
            DbConnection c("second-start");
            // Host, the port parsed from the env file, user, password, and an empty last field.
            c.params = {QStringLiteral("127.0.0.1"), second.value("DB_PORT").toInt(), second.value("DB_USER"),
                        second.value("DB_PASSWORD"), QString()};
            try {
                c.Connect();
            } catch (const DbError &e) {
                error = e.message();
            }
        }
        // The server is stopped before the check on the connection, because a failing QVERIFY
        // returns at once and would leave it running.
        QVERIFY(TestSetupScripts::run(script("db-stop.sh"), {run}));
        QVERIFY2(error.isEmpty(), qPrintable(error)); // the env file's password is the server's
    }

    void demoWritesPasswordFilesOwnerOnlyAndNothingElse()
    {
        QTemporaryDir base(QStringLiteral("/tmp/zzdm.XXXXXX"));
        const QString home = base.filePath("home");
        // Stands in for the program: notes the mask it runs under and writes
        // an export the way the program does.
        const QString program = base.filePath("program.sh");
        {
            QFile f(program);
            f.open(QIODevice::WriteOnly);
            f.write("#!/bin/bash\numask > \"$ZUZIDUZOVOZI_HOME/umask.txt\"\necho x > \"$ZUZIDUZOVOZI_HOME/export.pdf\"\n");
        }
        QProcessEnvironment env = TestShell::demoScriptEnvironment(home, program);
        // umask returns the previous mask, which is set back straight after the run, before any
        // check can return early.
        const mode_t old = umask(022);
        const bool ok = run(script("demo.sh"), {}, env);
        umask(old);
        QVERIFY(ok);
        // Keeps only the group and other read and write bits, so an empty result means the file is
        // readable and writable by its owner alone.
        auto mode = [&](const QString &name) {
            return QFileInfo(home + "/" + name).permissions()
                   & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther);
        };
        QCOMPARE(mode("demo.ini"), QFileDevice::Permissions());
        QCOMPARE(mode("servers.xml"), QFileDevice::Permissions());
        QFile mask(home + "/umask.txt");
        QVERIFY(mask.open(QIODevice::ReadOnly));
        QCOMPARE(mask.readAll().trimmed(), QByteArray("0022"));
        // The program's own export keeps the group and other read bits that a 022 mask allows.
        QCOMPARE(mode("export.pdf"), QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }

    // The demo starts the web store's stand-in with the demo's web items and
    // points the settings at it, in both modes; it stops with the demo. The
    // program is stood in for by a script that reads the settings as the
    // program would (the settings file, or the tenant's text in the cloud
    // database) and asks the store, signing with python3-oauthlib.
    void demoWebStore_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("local") << "local";
        QTest::newRow("cloud") << "cloud";
    }
    void demoWebStore()
    {
        QFETCH(QString, mode);
        QTemporaryDir base(QStringLiteral("/tmp/zzdw.XXXXXX"));
        const QString home = base.filePath("home");
        const QString program = base.filePath("program.py");
        {
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(R"PY(#!/usr/bin/python3
import configparser, json, os, subprocess, sys, urllib.request
from oauthlib import oauth1
home = os.environ["ZUZIDUZOVOZI_HOME"]
def ini(text):
    c = configparser.ConfigParser(interpolation=None)
    c.read_string(text)
    return c
if len(sys.argv) > 1:
    settings = ini(open(os.path.join(home, sys.argv[1]), encoding="latin-1").read())
else:
    db = ini(open(os.path.join(home, "installation.ini")).read())["CloudDatabase"]
    text = subprocess.run(["mariadb", "--protocol=TCP", "-h", db["Server"], "-P", db["Port"], "-u", db["Username"],
                           "-p" + db["Password"], "-N", "-B", "-r", "-e",
                           "SELECT ConfigInIText FROM tenants WHERE id = 1", db["Database"]],
                          check=True, capture_output=True, text=True).stdout
    settings = ini(text)
web = settings["Webstore"]
client = oauth1.Client(web["ApiConsumerKey"], client_secret=web["ApiConsumerSecret"],
                       signature_type=oauth1.SIGNATURE_TYPE_QUERY)
opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
def get(resource):
    uri, headers, _ = client.sign(web["ApiPath"] + resource)
    with opener.open(urllib.request.Request(uri, headers=headers), timeout=10) as answer:
        return json.load(answer)
seen = {"base": web["ApiPath"], "authtype": web.get("authtype", ""),
        "products": get("products?sku=VEF-100"), "attributes": get("products/attributes")}
json.dump(seen, open(os.path.join(home, "webstore-seen.json"), "w"))
)PY");
        }
        QProcessEnvironment env = TestShell::demoScriptEnvironment(home, program);
        for (const char *name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            env.remove(QString::fromLatin1(name));
        // Local mode passes no argument to demo.sh; cloud mode passes "cloud".
        QVERIFY(run(script("demo.sh"), mode == "local" ? QStringList() : QStringList{mode}, env));

        QFile seenFile(home + "/webstore-seen.json");
        QVERIFY2(seenFile.open(QIODevice::ReadOnly), "the demo's program could not reach the web store");
        const QJsonObject seen = QJsonDocument::fromJson(seenFile.readAll()).object();
        QCOMPARE(seen.value("authtype").toString(), QStringLiteral("1"));
        const QJsonArray products = seen.value("products").toArray();
        QCOMPARE(products.size(), 1);
        QCOMPARE(products[0].toObject().value("id").toInt(), 1201);
        // The single product must carry exactly variations 1202 and 1203, in that order.
        QCOMPARE(products[0].toObject().value("variations").toArray(), (QJsonArray{1202, 1203}));
        QStringList attributes;
        for (const QJsonValue &a : seen.value("attributes").toArray())
            attributes << a.toObject().value("name").toString();
        // The attribute names are compared in order, so the store must list them in this order.
        QCOMPARE(attributes, (QStringList{QString::fromUtf8("Upphæð"), QString::fromUtf8("Litur"), QString::fromUtf8("Stærð")}));

        // Gone with the demo.
        const QUrl url(seen.value("base").toString());
        QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
        QTcpSocket probe;
        probe.connectToHost(url.host(), quint16(url.port()));
        // The demo has ended by now, so nothing may accept a connection on the store's port within
        // 3 s.
        QVERIFY(!probe.waitForConnected(3000));
    }
};

ZZ_TEST_MAIN(TestSetupScripts)
#include "tst_setupscripts.moc"
