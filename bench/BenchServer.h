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
#include <QTemporaryDir>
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

struct BenchServer {
    QTemporaryDir dir{QStringLiteral("/tmp/zzb-XXXXXX")};
    bool started = false;

    /// Starts the server, saying so; false (with a message) when it did not start.
    bool start()
    {
        std::printf("Starting a private MariaDB server...\n");
        std::fflush(stdout);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral("bash"), {TestDb::sourceDir() + QStringLiteral("/scripts/db-start.sh"), dir.path()});
        p.waitForFinished(120000);
        started = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (started)
            qputenv("ZZ_TEST_DB_ENV", (dir.path() + QStringLiteral("/env")).toUtf8());
        else
            std::fprintf(stderr, "The server did not start\n");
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
