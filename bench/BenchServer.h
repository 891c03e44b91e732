#pragma once
// The private MariaDB server of a benchmark (scripts/db-start.sh in a folder
// under /tmp), stopped however the benchmark ends. start() points the test
// support code (TestDb, TestShell) at it. Also the application object every
// benchmark with screens starts with.

#include "TestDb.h"
#include "platform/Dialogs.h"
#include "platform/LayoutClasses.h"
#include "platform/Program.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <memory>
#include <vector>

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

/// Our application object, offscreen unless QT_QPA_PLATFORM says otherwise,
/// with the standard paths of a test user (the grids' layout store), the
/// layout classes registered and dialogs printed on stderr (a benchmark may
/// set a handler of its own after it).
class BenchApplication : public Application {
public:
    BenchApplication(int &argc, char **argv)
        : Application(prepared(argc), argv)
    {
        LayoutClasses::registerAll();
        printDialogsOnStderr();
    }

private:
    static int &prepared(int &argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        return argc;
    }
};

/// The benchmark's server: the test support's own server (TestDb::OwnServer,
/// which a watcher stops also when the benchmark is killed), with TestDb
/// pointed at it.
struct BenchServer {
    std::unique_ptr<TestDb::OwnServer> server;

    /// Starts the server, saying so; false (with a message) when it did not start.
    bool start()
    {
        std::printf("Starting a private MariaDB server...\n");
        std::fflush(stdout);
        try {
            server = std::make_unique<TestDb::OwnServer>();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "The server did not start: %s\n", e.what());
            return false;
        }
        server->usedByTestDb();
        return true;
    }
};

/// The floor of a list: the MariaDB command-line client reading the rows of
/// `sql` with --quick to /dev/null, over TCP as the program connects; with
/// several databases, one client for each, all at once. Milliseconds until
/// the last has read its rows, or -1 when a client failed.
inline double clientQuickMs(const QStringList &databases, const QString &sql)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), TestDb::password());
    std::vector<std::unique_ptr<QProcess>> clients;
    QElapsedTimer t;
    t.start();
    for (const QString &database : databases) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setStandardOutputFile(QStringLiteral("/dev/null"));
        p->start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("--quick"), QStringLiteral("--protocol=tcp"),
                                             QStringLiteral("-h"), TestDb::host(), QStringLiteral("-P"), QString::number(TestDb::port()),
                                             QStringLiteral("-u"), TestDb::user(), database, QStringLiteral("-e"), sql});
        clients.push_back(std::move(p));
    }
    bool ok = true;
    for (auto &p : clients) {
        p->waitForFinished(300000);
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
            std::fprintf(stderr, "mariadb failed: %s\n", p->readAllStandardError().constData());
            ok = false;
        }
    }
    const double ms = t.nsecsElapsed() / 1e6;
    return ok ? ms : -1;
}

inline double clientQuickMs(const QString &database, const QString &sql)
{
    return clientQuickMs(QStringList{database}, sql);
}
