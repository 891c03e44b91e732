/*
 * Works a MariaDB server for tests by running the mariadb command-line client as a child process,
 * with server values read once from the key=value file named by ZZ_TEST_DB_ENV. Every SQL helper
 * goes through startClient, which passes the file's DB_CNF value as --defaults-file and writes the
 * SQL to the client's stdin. runClient waits for the client and turns a failed exit into an
 * exception. Database names combine the process id with a shared counter. OwnServer wraps the
 * shell scripts that start and stop a separate server in a temporary folder, and can point the env
 * lookup at it.
 */
#include "TestDb.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <stdexcept>

namespace {

// The file is parsed on the first call and cached in a static. While it yields no entries it is
// read again on later calls. A missing variable or an unreadable file aborts the process through
// qFatal. Lines without '=', or starting with it, are skipped.
QHash<QString, QString> &env()
{
    static QHash<QString, QString> values;
    if (values.isEmpty()) {
        const QString path = qEnvironmentVariable("ZZ_TEST_DB_ENV");
        QFile f(path);
        if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
            qFatal("The test database is not running (ZZ_TEST_DB_ENV=%s); run the tests through ctest",
                   qPrintable(path));
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            const int eq = line.indexOf('=');
            if (eq > 0)
                values.insert(line.left(eq), line.mid(eq + 1));
        }
    }
    return values;
}

// createDatabase and createCompany both increment this counter, so their names never repeat within
// one process.
int g_counter = 0;

std::unique_ptr<QProcess> startClient(const QString &database, const QByteArray &input)
{
    auto p = std::make_unique<QProcess>();
    QStringList args{QStringLiteral("--defaults-file=") + env().value("DB_CNF")};
    if (!database.isEmpty())
        args << database;
    p->start(QStringLiteral("mariadb"), args);
    if (!p->waitForStarted(10000))
        throw std::runtime_error("cannot start the mariadb client");
    // Closing stdin after the write lets the client see the end of its input and exit once the SQL
    // has run.
    p->write(input);
    p->waitForBytesWritten(10000);
    p->closeWriteChannel();
    return p;
}

void runClient(const QString &database, const QByteArray &input)
{
    const auto p = startClient(database, input);
    // Waits up to ten minutes, which leaves room for large schema files.
    p->waitForFinished(600000);
    if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
        throw std::runtime_error(("mariadb client failed: " + p->readAllStandardError()).toStdString());
}

} // namespace

namespace TestDb {

QString host() { return QStringLiteral("127.0.0.1"); }
int port() { return env().value("DB_PORT").toInt(); }
QString user() { return env().value("DB_USER"); }
QString password() { return env().value("DB_PASSWORD"); }

QString sourceDir()
{
    const QString dir = qEnvironmentVariable("ZZ_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(ZZ_SOURCE_DIR_DEFAULT) : dir;
}

QString createDatabase(const QString &prefix)
{
    // For example, prefix "acc", pid 4121 and a counter value of 3 give acc_4121_3.
    const QString name = QStringLiteral("%1_%2_%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(++g_counter);
    runSql(QString(), QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET utf8mb4 "
                                     "COLLATE utf8mb4_icelandic_ci;").arg(name));
    return name;
}

void runSqlFile(const QString &database, const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + file).toStdString());
    runClient(database, f.readAll());
}

void runSql(const QString &database, const QString &sql)
{
    runClient(database, sql.toUtf8());
}

void dropDatabase(const QString &database)
{
    runSql(QString(), QStringLiteral("DROP DATABASE IF EXISTS `%1`;").arg(database));
}

QString createCompany(const QString &name, const QString &givenId)
{
    // Ten digits, unique to this process and call, unless the test gives one.
    const QString id = !givenId.isEmpty() ? givenId
                                          : QStringLiteral("%1%2")
                                                .arg(QCoreApplication::applicationPid() % 100000, 5, 10, QLatin1Char('0'))
                                                .arg(++g_counter, 5, 10, QLatin1Char('0'));
    // The last five digits of the pid, zero-padded, followed by the counter, zero-padded, form the
    // id. For example, pid 4121 and counter 7 give id 0412100007 and database m0412100007. A
    // counter above 99999 makes the id longer than ten digits.
    const QString db = QStringLiteral("m") + id;
    runSql(QString(), QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET utf8mb4 "
                                     "COLLATE utf8mb4_icelandic_ci;").arg(db));
    runSqlFile(db, sourceDir() + QStringLiteral("/db/company.sql"));
    // The system database and its schema are loaded on every call, even when they already exist.
    runSql(QString(), QStringLiteral("CREATE DATABASE IF NOT EXISTS `system` CHARACTER SET utf8mb4 COLLATE utf8mb4_icelandic_ci;"));
    runSqlFile(QStringLiteral("system"), sourceDir() + QStringLiteral("/db/system.sql"));
    QString escaped = name;
    // Doubling single quotes keeps a name with an apostrophe inside the SQL string literal.
    escaped.replace('\'', QStringLiteral("''"));
    runSql(QStringLiteral("system"),
           QStringLiteral("REPLACE INTO company (id, name) VALUES ('%1', '%2');").arg(id, escaped));
    return id;
}

DbConnection::Params params(const QString &database)
{
    DbConnection::Params p;
    p.server = host();
    p.port = port();
    p.username = user();
    p.password = password();
    p.database = database;
    return p;
}

std::unique_ptr<QProcess> startSql(const QString &database, const QString &sql)
{
    return startClient(database, sql.toUtf8());
}

void killSessions(const QString &database)
{
    QString name = database;
    name.replace('\'', QStringLiteral("''"));
    // The batch kills every other connection using the database, then polls up to 1000 times at 10
    // ms, about ten seconds, until the process list shows none. The DELIMITER change lets the
    // client send the whole block as one statement.
    runSql(QString(), QStringLiteral(
        "DELIMITER //\n"
        "BEGIN NOT ATOMIC\n"
        "  FOR s IN (SELECT id FROM information_schema.processlist WHERE db = '%1' AND id <> CONNECTION_ID()) DO\n"
        "    KILL CONNECTION s.id;\n"
        "  END FOR;\n"
        "  waiting: FOR i IN 1 .. 1000 DO\n"
        "    IF NOT EXISTS (SELECT 1 FROM information_schema.processlist WHERE db = '%1' AND id <> CONNECTION_ID()) THEN\n"
        "      LEAVE waiting;\n"
        "    END IF;\n"
        "    DO SLEEP(0.01);\n"
        "  END FOR waiting;\n"
        "END//\n"
        "DELIMITER ;\n").arg(name));
}

OwnServer::OwnServer()
    : m_folder(QStringLiteral("/tmp/zzo-XXXXXX"))
{
    if (!m_folder.isValid())
        throw std::runtime_error("cannot make a folder for the server");
    // The env file read below must exist once this script returns.
    script(QStringLiteral("db-start.sh"), {m_folder.path()});
    // A test that dies without its destructors (a crash, a time-out) must not
    // leave its server running: a watcher stops it once the process is gone.
    QProcess::startDetached(QStringLiteral("bash"),
                            {QStringLiteral("-c"),
                             QStringLiteral("exec </dev/null >/dev/null 2>&1; "
                                            "while kill -0 \"$1\"; do sleep 1; done; exec \"$2\" \"$3\""),
                             QStringLiteral("watch"), QString::number(QCoreApplication::applicationPid()),
                             sourceDir() + QStringLiteral("/scripts/db-stop.sh"), m_folder.path()});
    QFile f(m_folder.filePath(QStringLiteral("env")));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("the server wrote no env file");
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        // Only DB_PORT is taken; mid(8) skips the eight characters of "DB_PORT=".
        if (line.startsWith(QLatin1String("DB_PORT=")))
            m_port = line.mid(8).toInt();
    }
}

OwnServer::~OwnServer()
{
    // An exception leaving a destructor would call std::terminate, so a failed stop is only
    // logged.
    try {
        script(QStringLiteral("db-stop.sh"), {m_folder.path(), QStringLiteral("--keep")});
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    }
}

void OwnServer::usedByTestDb()
{
    qputenv("ZZ_TEST_DB_ENV", m_folder.filePath(QStringLiteral("env")).toUtf8());
}

void OwnServer::stop()
{
    script(QStringLiteral("db-stop.sh"), {m_folder.path(), QStringLiteral("--keep")});
}

void OwnServer::start()
{
    // The port read at construction is passed back, so it stays valid after a restart.
    script(QStringLiteral("db-start.sh"), {m_folder.path(), QString::number(m_port)});
}

void OwnServer::script(const QString &name, const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("bash"), QStringList{sourceDir() + QStringLiteral("/scripts/") + name} + arguments);
    // A script still running after two minutes counts as failed, and its stderr becomes the
    // exception text.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((name + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError()))
                                     .toStdString());
}

std::unique_ptr<DbConnection> connect(const QString &database, const QString &objectName)
{
    auto c = std::make_unique<DbConnection>(objectName);
    c->params = params(database);
    c->Connect();
    return c;
}

} // namespace TestDb
