#pragma once
// The private MariaDB server of the test run (started by the ctest fixture
// "testdb", see scripts/db-start.sh). Each test makes databases of its own,
// with names unique to its process, and loads the schemas of db/ into them.

#include "platform/Db.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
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

/// Starts SQL text (DELIMITER allowed) through the mariadb client on
/// `database` and returns at once: the client runs while the test blocks in
/// a statement of its own. Wait for it with waitForFinished().
std::unique_ptr<QProcess> startSql(const QString &database, const QString &sql);

/// Ends every session whose current database is `database`, from another
/// connection (as KILL CONNECTION does), and returns once they are gone.
void killSessions(const QString &database);

/// A MariaDB server of the test's own (scripts/db-start.sh in a short folder
/// of /tmp), for tests that stop and restart a server: the run's shared
/// server serves other tests at the same time. usedByTestDb() points TestDb
/// at it; it must be called before any other TestDb call of the process.
class OwnServer {
public:
    OwnServer();
    ~OwnServer();
    OwnServer(const OwnServer &) = delete;
    OwnServer &operator=(const OwnServer &) = delete;
    void usedByTestDb();
    void stop();
    /// Starts it again on the same port with the same data and account.
    void start();
    int port() const { return m_port; }

private:
    void script(const QString &name, const QStringList &arguments);
    QTemporaryDir m_folder;
    int m_port = 0;
};

/// A connection object to `database` on the private server, opened.
std::unique_ptr<DbConnection> connect(const QString &database, const QString &objectName = QStringLiteral("test"));
/// Fills connection values for `database` without opening.
DbConnection::Params params(const QString &database);

} // namespace TestDb
