#pragma once
// The private MariaDB server of a benchmark (scripts/db-start.sh in a folder
// under /tmp), stopped however the benchmark ends. start() points the test
// support code (TestDb, TestShell) at it.

#include "TestDb.h"

#include <QProcess>
#include <QTemporaryDir>

struct BenchServer {
    QTemporaryDir dir{QStringLiteral("/tmp/zzb-XXXXXX")};
    bool started = false;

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
