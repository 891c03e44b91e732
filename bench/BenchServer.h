#pragma once
// The private MariaDB server of a benchmark (scripts/db-start.sh in a folder
// under /tmp), stopped however the benchmark ends. start() points the test
// support code (TestDb, TestShell) at it.

#include "TestDb.h"
#include "platform/Dialogs.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

struct BenchServer {
    QTemporaryDir dir{QStringLiteral("/tmp/zzb-XXXXXX")};
    bool started = false;

    /// start(), saying so on stdout, and on stderr when it failed.
    bool startSaying()
    {
        std::printf("Starting a private MariaDB server...\n");
        if (start())
            return true;
        std::fprintf(stderr, "The server did not start\n");
        return false;
    }
    bool start()
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral("bash"), {TestDb::sourceDir() + QStringLiteral("/scripts/db-start.sh"), dir.path()});
        p.waitForFinished(120000);
        started = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (started)
            qputenv("ZZ_TEST_DB_ENV", (dir.path() + QStringLiteral("/env")).toUtf8());
        return started;
    }
    ~BenchServer()
    {
        if (started)
            QProcess::execute(QStringLiteral("bash"), {TestDb::sourceDir() + QStringLiteral("/scripts/db-stop.sh"),
                                                       dir.path(), QStringLiteral("--keep")});
    }
};

/// The floor of a list: the MariaDB command-line client reading the rows of
/// `sql` with --quick to /dev/null, over TCP as the program connects.
/// Milliseconds, or -1 when the client failed.
inline double clientQuickMs(const QString &database, const QString &sql)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), TestDb::password());
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QStringLiteral("/dev/null"));
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("--quick"), QStringLiteral("--protocol=tcp"),
                                        QStringLiteral("-h"), TestDb::host(), QStringLiteral("-P"), QString::number(TestDb::port()),
                                        QStringLiteral("-u"), TestDb::user(), database, QStringLiteral("-e"), sql});
    p.waitForFinished(300000);
    const double ms = t.nsecsElapsed() / 1e6;
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "mariadb failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return ms;
}

/// Before the application object of a benchmark with windows: offscreen
/// unless QT_QPA_PLATFORM says otherwise, and the standard paths of a test
/// run.
inline void prepareWindowlessRun()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
}

/// A benchmark has nobody to answer dialogs: messages go to stderr with Ok,
/// file dialogs are cancelled.
inline void printDialogsOnStderr()
{
    Dialogs::setHandler({[](const Dialogs::Message &m) {
                             std::fprintf(stderr, "(message) %s\n", qPrintable(m.text));
                             return int(Dialogs::Ok);
                         },
                         [](const Dialogs::FileRequest &) { return QString(); }});
}
