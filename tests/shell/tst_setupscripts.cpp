#include "TestDb.h"
#include "TestMain.h"
#include "platform/Db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>

// The set-up scripts as a developer runs them: each test starts servers of
// its own on 127.0.0.1 and stops them again.
class TestSetupScripts : public QObject {
    Q_OBJECT

    static QString script(const QString &name) { return TestDb::sourceDir() + QStringLiteral("/scripts/") + name; }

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
    void serverStartedAgainOnItsDataFolderTakesTheNewPassword()
    {
        // Short: the server's socket lives in it.
        QTemporaryDir base(QStringLiteral("/tmp/zzss.XXXXXX"));
        const QString run = base.filePath("db");
        QVERIFY(TestSetupScripts::run(script("db-start.sh"), {run}));
        const auto first = readEnv(run + "/env");
        QVERIFY(TestSetupScripts::run(script("db-stop.sh"), {run, "--keep"}));
        QVERIFY(TestSetupScripts::run(script("db-start.sh"), {run}));
        const auto second = readEnv(run + "/env");
        QVERIFY(first.value("DB_PASSWORD") != second.value("DB_PASSWORD"));
        QString error;
        {
            DbConnection c("second-start");
            c.params = {QStringLiteral("127.0.0.1"), second.value("DB_PORT").toInt(), second.value("DB_USER"),
                        second.value("DB_PASSWORD"), QString()};
            try {
                c.Connect();
            } catch (const DbError &e) {
                error = e.message();
            }
        }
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
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZZ_DEMO_NO_BUILD", "1");
        env.insert("ZZ_DEMO_HOME", home);
        env.insert("ZZ_DEMO_PROGRAM", program);
        env.insert("DISPLAY", ":zz-none");
        const mode_t old = umask(022);
        const bool ok = run(script("demo.sh"), {}, env);
        umask(old);
        QVERIFY(ok);
        auto mode = [&](const QString &name) {
            return QFileInfo(home + "/" + name).permissions()
                   & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther);
        };
        QCOMPARE(mode("demo.ini"), QFileDevice::Permissions());
        QCOMPARE(mode("servers.xml"), QFileDevice::Permissions());
        QFile mask(home + "/umask.txt");
        QVERIFY(mask.open(QIODevice::ReadOnly));
        QCOMPARE(mask.readAll().trimmed(), QByteArray("0022"));
        QCOMPARE(mode("export.pdf"), QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
};

ZZ_TEST_MAIN(TestSetupScripts)
#include "tst_setupscripts.moc"
