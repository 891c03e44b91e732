#pragma once
// The private MariaDB server of the test run (started by the ctest fixture
// "testdb", see scripts/db-start.sh). Each test makes databases of its own,
// with names unique to its process, and loads the schemas of db/ into them.

#include "platform/Db.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace TestDb {

/// Server values from the fixture's env file; QSKIP-free: a missing server
/// makes the test fail loudly.
QString host();
int port();
QString user();
QString password();
/// The folder of the source tree (for db/ and test data).
QString sourceDir();

/// A new database named `<prefix>_<pid>_<n>`, empty, with utf8mb4.
QString createDatabase(const QString &prefix);
/// Runs an SQL file (DELIMITER allowed) through the mariadb client on `database`.
void runSqlFile(const QString &database, const QString &file);
/// Runs SQL text through the mariadb client on `database` (empty: no database).
void runSql(const QString &database, const QString &sql);
void dropDatabase(const QString &database);

/// A company database "m<id>" with db/company.sql loaded, and its row in
/// `system`.`company` (the `system` database is created when missing).
/// Returns the id; the id is unique to this process.
QString createCompany(const QString &name, const QString &id = QString());

/// Runs `sql` on `database` when it goes out of scope: the rows a test added
/// for itself are removed however the test ends.
struct RunSqlAtExit {
    QString database;
    QString sql;
    ~RunSqlAtExit() { runSql(database, sql); }
};

/// A connection object to `database` on the private server, opened.
std::unique_ptr<DbConnection> connect(const QString &database, const QString &objectName = QStringLiteral("test"));
/// Fills connection values for `database` without opening.
DbConnection::Params params(const QString &database);

} // namespace TestDb
