#pragma once
// A cloud `system` database of the test's own on the test server, and the
// installation file that points the program at it.

#include "TestDb.h"
#include "platform/InstallConfig.h"

#include <QDir>
#include <QString>

namespace CloudTestData {

inline QString createCloudDb()
{
    const QString db = TestDb::createDatabase(QStringLiteral("cloud"));
    TestDb::runSqlFile(db, TestDb::sourceDir() + QStringLiteral("/db/cloud.sql"));
    return db;
}

inline InstallConfig installationFor(const QString &cloudDb)
{
    InstallConfig c;
    c.cloudServer = TestDb::host();
    c.cloudPort = TestDb::port();
    c.cloudUsername = TestDb::user();
    c.cloudPassword = TestDb::password();
    c.cloudDatabase = cloudDb;
    c.supportEmail = QStringLiteral("studningur@kestar.is");
    return c;
}

/// Writes installation.ini into the program folder.
inline void writeInstallation(const QString &programFolder, const InstallConfig &c)
{
    c.save(QDir(programFolder).filePath(QStringLiteral("installation.ini")));
}

} // namespace CloudTestData
