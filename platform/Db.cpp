#include "platform/Db.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUuid>

namespace {

// The driver reads the server's message as Latin-1, but the session sends
// it as UTF-8 ("Duplicate entry 'Þ1'" arrived as "Ã\u009E1"). Text that is
// valid UTF-8 read that way is decoded again; anything else stays as it is.
QString serverText(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return text;
    const QByteArray bytes = text.toLatin1();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    return utf8.hasError() ? text : decoded;
}

// Replaces the value of `name` (compared without case), or adds it.
void setByName(QVector<std::pair<QString, QVariant>> &values, const QString &name, const QVariant &value)
{
    for (auto &v : values)
        if (v.first.compare(name, Qt::CaseInsensitive) == 0) {
            v.second = value;
            return;
        }
    values.append({name, value});
}

DbError errorOf(const QSqlError &e, const QString &fallback)
{
    QString text = serverText(e.databaseText()).trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    if (text.isEmpty())
        text = fallback;
    return DbError(text, e.nativeErrorCode().toInt());
}

} // namespace

DbError::DbError(const QString &message, int code)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_code(code)
{
}

namespace {
int g_readWriteTimeout = 30;
}

void DbConnection::setDefaultReadWriteTimeout(int seconds)
{
    g_readWriteTimeout = seconds > 0 ? seconds : 30;
}

int DbConnection::defaultReadWriteTimeout()
{
    return g_readWriteTimeout;
}

bool DbConnection::parsePort(const QString &text, int *port)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || !isValidPort(value))
        return false;
    *port = value;
    return true;
}

DbConnection::DbConnection(const QString &objectName, QObject *parent)
    : QObject(parent)
    , m_qtName(objectName + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    setObjectName(objectName);
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_qtName);
}

DbConnection::~DbConnection()
{
    closeStreamSession();
    {
        QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_qtName);
}

void DbConnection::Connect()
{
    closeStreamSession(); // it follows the new values when next needed
    QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
    if (db.isOpen())
        db.close();
    // "localhost" would make the client library look for a local socket file;
    // the servers are always reached over TCP.
    QString host = params.server.trimmed();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("127.0.0.1");
    if (params.port != 0 && !isValidPort(params.port))
        throw DbError(QStringLiteral("'%1' is not a valid port number (1-65535)").arg(params.port));
    db.setHostName(host);
    db.setPort(params.port > 0 ? params.port : 3306);
    db.setUserName(params.username);
    db.setPassword(params.password);
    db.setDatabaseName(params.database);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
                             .arg(connectTimeoutSeconds)
                             .arg(readWriteTimeoutSeconds > 0 ? readWriteTimeoutSeconds : defaultReadWriteTimeout()));
    if (!db.open()) {
        const DbError e = errorOf(db.lastError(), QStringLiteral("Cannot connect to the database server"));
        m_lastError = e.message();
        throw e;
    }
    m_lastError.clear();
}

void DbConnection::Disconnect()
{
    closeStreamSession();
    QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
    if (db.isOpen())
        db.close();
}

bool DbConnection::Connected() const
{
    return QSqlDatabase::database(m_qtName, false).isOpen();
}

QSqlDatabase DbConnection::database() const
{
    return QSqlDatabase::database(m_qtName, false);
}

QSqlDatabase DbConnection::streamSession()
{
    if (!m_streamName.isEmpty()) {
        QSqlDatabase s = QSqlDatabase::database(m_streamName, false);
        if (s.isOpen())
            return s;
        closeStreamSession();
    }
    m_streamName = m_qtName + QStringLiteral("-stream");
    QSqlDatabase s = QSqlDatabase::cloneDatabase(database(), m_streamName);
    if (!s.open()) {
        closeStreamSession();
        return QSqlDatabase();
    }
    return s;
}

void DbConnection::closeStreamSession()
{
    if (m_streamName.isEmpty())
        return;
    {
        QSqlDatabase s = QSqlDatabase::database(m_streamName, false);
        if (s.isOpen())
            s.close();
    }
    QSqlDatabase::removeDatabase(m_streamName);
    m_streamName.clear();
}

SqlQuery::SqlQuery(DbConnection &connection, const QString &sql)
    : m_connection(&connection)
    , m_sql(sql)
    , m_query(connection.database())
{
    m_query.setForwardOnly(true);
}

SqlQuery &SqlQuery::bind(const QString &name, const QVariant &value)
{
    const QString key = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    // The driver sends a never-filled QString as NULL; text fields of the
    // till's tables are NOT NULL, so text is always sent as text. An invalid
    // QVariant still binds NULL on purpose.
    QVariant bound = value;
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        bound = QVariant(QStringLiteral(""));
    setByName(m_binds, key, bound);
    return *this;
}

SqlQuery &SqlQuery::setSessionVariable(const QString &name, const QVariant &value)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw DbError(QStringLiteral("'%1' is not the name of a session variable").arg(name));
    setByName(m_sessionVariables, name, value);
    return *this;
}

namespace {
// The user variable of the session that keeps a session variable's own value.
QString savedValueOf(const QString &name)
{
    return QStringLiteral("@zzs_") + name;
}
} // namespace

bool SqlQuery::setSessionVariables(const QSqlDatabase &session, QSqlError *error) const
{
    for (qsizetype i = 0; i < m_sessionVariables.size(); ++i) {
        const QString &name = m_sessionVariables[i].first;
        QSqlQuery save(session);
        QSqlQuery set(session);
        if (!save.exec(QStringLiteral("SET %1 = @@SESSION.%2").arg(savedValueOf(name), name))) {
            *error = save.lastError();
        } else if (set.prepare(QStringLiteral("SET SESSION %1 = ?").arg(name))) {
            set.addBindValue(m_sessionVariables[i].second);
            if (set.exec())
                continue;
            *error = set.lastError();
        } else {
            *error = set.lastError();
        }
        for (qsizetype j = 0; j < i; ++j) {
            QSqlQuery restore(session);
            restore.exec(QStringLiteral("SET SESSION %1 = %2").arg(m_sessionVariables[j].first,
                                                                  savedValueOf(m_sessionVariables[j].first)));
        }
        return false;
    }
    return true;
}

bool SqlQuery::restoreSessionVariables(const QSqlDatabase &session) const
{
    bool ok = true;
    for (const auto &v : m_sessionVariables) {
        QSqlQuery restore(session);
        ok = restore.exec(QStringLiteral("SET SESSION %1 = %2").arg(v.first, savedValueOf(v.first))) && ok;
    }
    return ok;
}

SqlQuery &SqlQuery::exec()
{
    if (!m_connection->Connected())
        throw DbError(QStringLiteral("The connection %1 is not open").arg(m_connection->objectName()));
    m_columns.clear();
    if (m_sessionVariables.isEmpty()) {
        runStatement();
        return *this;
    }
    const QSqlDatabase session = m_connection->database();
    QSqlError error;
    if (!setSessionVariables(session, &error))
        throw errorOf(error, QStringLiteral("Cannot set the session for the query"));
    try {
        runStatement();
    } catch (...) {
        restoreSessionVariables(session);
        throw;
    }
    if (!restoreSessionVariables(session))
        throw DbError(QStringLiteral("Cannot put the session's settings back after the query"));
    return *this;
}

void SqlQuery::runStatement()
{
    if (!m_procedure.isEmpty()) {
        execProcedure();
        m_executed = true;
        return;
    }
    bool ok;
    if (m_binds.isEmpty()) {
        ok = m_query.exec(m_sql); // text protocol: fast, and takes any statement
    } else {
        if (!m_query.prepare(m_sql))
            throw errorOf(m_query.lastError(), QStringLiteral("Cannot prepare the query"));
        for (const auto &b : m_binds)
            m_query.bindValue(b.first, b.second);
        ok = m_query.exec();
    }
    if (!ok)
        throw errorOf(m_query.lastError(), QStringLiteral("The query failed"));
    m_executed = true;
}

bool SqlQuery::next()
{
    return m_query.next();
}

int SqlQuery::columnCount() const
{
    return m_query.record().count();
}

QString SqlQuery::columnName(int column) const
{
    return m_query.record().fieldName(column);
}

QStringList SqlQuery::columnNames() const
{
    if (m_columns.isEmpty()) {
        const QSqlRecord r = m_query.record();
        for (int i = 0; i < r.count(); ++i)
            m_columns << r.fieldName(i);
    }
    return m_columns;
}

int SqlQuery::columnIndex(const QString &name) const
{
    const QStringList cols = columnNames();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int SqlQuery::requireColumn(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

QVariant SqlQuery::value(int column) const { return m_query.value(column); }
QVariant SqlQuery::value(const QString &column) const { return m_query.value(requireColumn(column)); }
bool SqlQuery::isNull(int column) const { return m_query.isNull(column); }
bool SqlQuery::isNull(const QString &column) const { return m_query.isNull(requireColumn(column)); }

QString SqlQuery::asString(int column) const
{
    const QVariant v = m_query.value(column);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDateTime().isValid() ? v.toString() : QString();
    return v.toString();
}
QString SqlQuery::asString(const QString &column) const { return asString(requireColumn(column)); }

double SqlQuery::asFloat(int column) const
{
    const QVariant v = m_query.value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}
double SqlQuery::asFloat(const QString &column) const { return asFloat(requireColumn(column)); }

qint64 SqlQuery::asLargeInt(int column) const
{
    const QVariant v = m_query.value(column);
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    return ok ? i : static_cast<qint64>(v.toDouble());
}
qint64 SqlQuery::asLargeInt(const QString &column) const { return asLargeInt(requireColumn(column)); }

int SqlQuery::asInteger(int column) const { return static_cast<int>(asLargeInt(column)); }
int SqlQuery::asInteger(const QString &column) const { return asInteger(requireColumn(column)); }

QDateTime SqlQuery::asDateTime(int column) const
{
    const QVariant v = m_query.value(column);
    if (v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? v.toDate().startOfDay() : QDateTime();
    return v.toDateTime();
}
QDateTime SqlQuery::asDateTime(const QString &column) const { return asDateTime(requireColumn(column)); }

int SqlQuery::rowsAffected() const { return m_query.numRowsAffected(); }

qulonglong SqlQuery::lastInsertId(DbConnection &connection)
{
    SqlQuery q(connection, QStringLiteral("select LAST_INSERT_ID()"));
    q.exec();
    if (!q.next())
        throw DbError(QStringLiteral("LAST_INSERT_ID() returned no row"));
    return q.value(0).toULongLong();
}

SqlQuery SqlQuery::procedure(DbConnection &connection, const QString &procedure,
                             const QVector<std::pair<QString, QVariant>> &arguments)
{
    SqlQuery call(connection, QString());
    call.m_procedure = procedure;
    for (const auto &arg : arguments)
        call.bind(arg.first, arg.second);
    return call;
}

SqlQuery SqlQuery::callProcedure(DbConnection &connection, const QString &procedure,
                                 const QVector<std::pair<QString, QVariant>> &arguments)
{
    SqlQuery call = SqlQuery::procedure(connection, procedure, arguments);
    call.exec();
    return call;
}

// Each argument goes into a session variable with a prepared SET, then the
// CALL is sent unprepared with the variables (a prepared CALL leaves the
// driver out of sync).
QString SqlQuery::procedureVariable(const QString &boundName)
{
    return QStringLiteral("@zzp_") + QString(boundName).remove(QLatin1Char(':'));
}

QString SqlQuery::procedureCallText() const
{
    QStringList vars;
    for (const auto &arg : m_binds)
        vars << procedureVariable(arg.first);
    return QStringLiteral("CALL %1(%2)").arg(m_procedure, vars.join(QLatin1String(", ")));
}

void SqlQuery::execProcedure()
{
    for (const auto &arg : m_binds) {
        SqlQuery set(*m_connection, QStringLiteral("SET %1 = :v").arg(procedureVariable(arg.first)));
        set.bind(QStringLiteral("v"), arg.second);
        set.exec();
    }
    if (!m_query.exec(procedureCallText())) // no bound values: sent unprepared
        throw errorOf(m_query.lastError(), QStringLiteral("The procedure failed"));
}

void SqlQuery::execute(DbConnection &connection, const QString &sql)
{
    SqlQuery q(connection, sql);
    q.exec();
}

DbTransaction::DbTransaction(DbConnection &connection)
    : m_connection(connection)
{
    if (!m_connection.database().transaction())
        throw errorOf(m_connection.database().lastError(), QStringLiteral("Cannot start a transaction"));
}

DbTransaction::~DbTransaction()
{
    if (!m_done)
        m_connection.database().rollback();
}

void DbTransaction::commit()
{
    if (!m_connection.database().commit())
        throw errorOf(m_connection.database().lastError(), QStringLiteral("Cannot commit the transaction"));
    m_done = true;
}
