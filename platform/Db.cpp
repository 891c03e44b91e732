#include "platform/Db.h"

#include "platform/DbSession.h"

#include <QCursor>
#include <QGuiApplication>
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

// ER_LOCK_WAIT_TIMEOUT: a row (InnoDB) or table (metadata lock) another
// session held was not free in time; the statement did nothing.
constexpr int kLockWaitTimeout = 1205;

QString rowBusyText()
{
    return QStringLiteral("Einhver annar (kassi eða annar notandi) er að vista þessa færslu núna. Ekkert var vistað. "
                          "Reyndu aftur eftir andartak; það sem þú skráðir stendur enn.");
}

// Only for the message a lost statement gets: what cannot be recognised as
// a read is taken as a write.
bool isRead(const QString &sql)
{
    int i = 0;
    while (i < sql.size() && (sql[i].isSpace() || sql[i] == QLatin1Char('(')))
        ++i;
    int end = i;
    while (end < sql.size() && sql[end].isLetter())
        ++end;
    const QStringView first = QStringView(sql).mid(i, end - i);
    for (const char *word : {"select", "show", "describe", "desc", "explain", "with"})
        if (first.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    return false;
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
    , m_sessionName(m_qtName)
{
    setObjectName(objectName);
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_sessionName);
}

namespace {

void removeHandle(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

DbConnection::~DbConnection()
{
    closeStreamSession();
    removeHandle(m_sessionName);
    for (const auto &retired : std::as_const(m_retired))
        removeHandle(retired.second);
}

void DbConnection::Connect()
{
    closeStreamSession(); // it follows the new values when next needed
    m_connected = false;
    releaseHandle();
    QSqlDatabase db = database();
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
    // Kept by the handle: a dropped session is opened again with the same.
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
                             .arg(connectTimeoutSeconds)
                             .arg(readWriteTimeoutSeconds > 0 ? readWriteTimeoutSeconds : defaultReadWriteTimeout()));
    openSession();
    m_connected = true;
    m_transactionCut = false;
    m_sessionOfLastWrite = m_session;
}

// The driver sets the session's character set (utf8mb4) as it opens, and the
// time-outs are connect options of the handle, so a session opened again has
// the settings of the first. The program changes no other session setting
// outside a transaction.
void DbConnection::openSession()
{
    releaseHandle();
    QSqlDatabase db = database();
    if (!db.open()) {
        const DbError e = errorOf(db.lastError(), QStringLiteral("Cannot connect to the database server"));
        m_lastError = e.message();
        throw e;
    }
    m_lastError.clear();
    ++m_session;
}

void DbConnection::Disconnect()
{
    closeStreamSession();
    m_connected = false;
    releaseHandle();
}

void DbConnection::releaseHandle(int ownQueries)
{
    {
        QSqlDatabase db = database();
        if (!db.isOpen())
            return;
        if (m_queriesOn.value(m_session) <= ownQueries) {
            db.close();
            return;
        }
    }
    const QString fresh = m_qtName + QLatin1Char('#') + QString::number(++m_handles);
    QSqlDatabase::cloneDatabase(m_sessionName, fresh);
    m_retired.append({m_session, m_sessionName});
    m_sessionName = fresh;
}

void DbConnection::queryLeaving(quint64 session)
{
    if (m_queriesOn.value(session) != 1)
        return;
    for (const auto &retired : std::as_const(m_retired))
        if (retired.first == session) {
            QSqlDatabase db = QSqlDatabase::database(retired.second, false);
            if (db.isOpen())
                db.close();
            return;
        }
}

void DbConnection::queryGone(quint64 session)
{
    const auto it = m_queriesOn.find(session);
    if (it == m_queriesOn.end() || --*it > 0)
        return;
    m_queriesOn.erase(it);
    for (int i = 0; i < m_retired.size(); ++i)
        if (m_retired[i].first == session) {
            removeHandle(m_retired[i].second);
            m_retired.removeAt(i);
            return;
        }
}

bool DbConnection::Connected() const
{
    return m_connected;
}

void DbConnection::readyForStatement(Reopen reopen, int ownQueries)
{
    if (!m_connected)
        throw DbError(QStringLiteral("The connection %1 is not open").arg(objectName()));
    if (m_transactionCut)
        throw DbSession::lostError(true, 2006);
    QSqlDatabase db = database();
    if (db.isOpen()) {
        st_mysql *mysql = DbSession::handle(db);
        if (!mysql || DbSession::alive(mysql))
            return;
        if (dropSession(ownQueries))
            throw DbSession::lostError(true, 2006);
    }
    if (reopen == Reopen::Never)
        throw DbSession::lostError(true, 2006);
    try {
        openSession();
    } catch (const DbError &e) {
        throw DbSession::reopenError(e);
    }
}

bool DbConnection::dropSession(int ownQueries)
{
    QSqlDatabase db = database();
    const st_mysql *mysql = DbSession::handle(db);
    // A transaction opened by a statement of its own (not a DbTransaction)
    // is seen in the server's last answer.
    const bool cut = m_transactions > 0 || (mysql && DbSession::inTransaction(mysql));
    if (m_transactions > 0)
        m_transactionCut = true;
    releaseHandle(ownQueries);
    return cut;
}

void DbConnection::statementDone(bool write)
{
    if (write)
        m_sessionOfLastWrite = m_session;
}

QSqlDatabase DbConnection::database() const
{
    return QSqlDatabase::database(m_sessionName, false);
}

QSqlDatabase DbConnection::streamSession()
{
    if (!m_streamName.isEmpty()) {
        {
            QSqlDatabase s = QSqlDatabase::database(m_streamName, false);
            if (s.isOpen()) {
                st_mysql *mysql = DbSession::handle(s);
                if (!mysql || DbSession::alive(mysql))
                    return s;
            }
        }
        closeStreamSession();
    }
    m_streamName = m_qtName + QStringLiteral("-stream");
    QSqlDatabase s = QSqlDatabase::cloneDatabase(database(), m_streamName);
    if (!s.open()) {
        s = QSqlDatabase(); // no copy may be left when it is removed
        closeStreamSession();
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
    , m_querySession(connection.m_session)
{
    m_query.setForwardOnly(true);
    connection.queryMade(m_querySession);
}

SqlQuery::SqlQuery(SqlQuery &&other) noexcept
    : m_connection(other.m_connection)
    , m_sql(std::move(other.m_sql))
    , m_query(std::move(other.m_query))
    , m_querySession(other.m_querySession)
    , m_binds(std::move(other.m_binds))
    , m_procedure(std::move(other.m_procedure))
    , m_sessionVariables(std::move(other.m_sessionVariables))
    , m_columns(std::move(other.m_columns))
    , m_executed(other.m_executed)
    , m_streamed(other.m_streamed)
{
    other.m_connection = nullptr; // counted once, by this one
}

SqlQuery::~SqlQuery()
{
    leaveSession();
}

void SqlQuery::leaveSession()
{
    if (m_connection)
        m_connection->queryLeaving(m_querySession);
    m_query = QSqlQuery(); // let go of the handle before it may be removed
    if (m_connection)
        m_connection->queryGone(m_querySession);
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
    m_columns.clear();
    if (m_sessionVariables.isEmpty()) {
        runStatement();
        return *this;
    }
    // The variables go on the session that runs the statement: one the
    // server has dropped is opened first. Should it drop in between, the
    // statement runs on a new session without them; they only steer how the
    // server runs it, and there is nothing to put back.
    m_connection->readyForStatement(DbConnection::Reopen::Allowed, onCurrentSession());
    const quint64 sessionSet = m_connection->m_session;
    const QSqlDatabase session = m_connection->database();
    QSqlError error;
    if (!setSessionVariables(session, &error))
        throw errorOf(error, QStringLiteral("Cannot set the session for the query"));
    const auto restore = [&] { return m_connection->m_session != sessionSet || restoreSessionVariables(session); };
    try {
        runStatement();
    } catch (...) {
        restore();
        throw;
    }
    if (!restore())
        throw DbError(QStringLiteral("Cannot put the session's settings back after the query"));
    return *this;
}

void SqlQuery::runStatement()
{
    if (!m_procedure.isEmpty())
        execProcedure();
    else
        run(m_sql, !m_binds.isEmpty(), DbConnection::Reopen::Allowed);
    m_executed = true;
}

void SqlQuery::run(const QString &sql, bool bound, DbConnection::Reopen reopen)
{
    DbConnection &c = *m_connection;
    for (int attempt = 0;; ++attempt) {
        c.readyForStatement(reopen, onCurrentSession());
        if (m_querySession != c.m_session) {
            leaveSession();
            m_query = QSqlQuery(c.database());
            m_query.setForwardOnly(true);
            m_querySession = c.m_session;
            c.queryMade(m_querySession);
        }
        bool sent = true;
        bool ok;
        if (!bound) {
            ok = m_query.exec(sql); // text protocol: fast, and takes any statement
        } else {
            ok = m_query.prepare(sql);
            sent = ok; // preparing never runs the statement
            if (ok) {
                for (const auto &b : m_binds)
                    m_query.bindValue(b.first, b.second);
                ok = m_query.exec();
            }
        }
        const bool write = c.inTransaction() || !isRead(sql);
        if (ok) {
            c.statementDone(write);
            return;
        }
        const int code = m_query.lastError().nativeErrorCode().toInt();
        if (code == kLockWaitTimeout && c.m_briefLockWaits > 0)
            throw DbError(rowBusyText(), code);
        if (!DbSession::isLost(code))
            throw errorOf(m_query.lastError(), sent ? QStringLiteral("The query failed") : QStringLiteral("Cannot prepare the query"));
        const bool cut = c.dropSession(onCurrentSession());
        const bool maybeApplied = sent && !DbSession::notSent(code);
        // Never reached the server: safe to send once on a new session.
        if (!cut && !maybeApplied && reopen == DbConnection::Reopen::Allowed && attempt == 0)
            continue;
        throw DbSession::lostError(write || cut || reopen == DbConnection::Reopen::Never, code);
    }
}

int SqlQuery::onCurrentSession() const
{
    return m_querySession == m_connection->m_session ? 1 : 0;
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
    // The value belongs to the session that wrote: never read it on another.
    if (connection.m_connected && connection.m_sessionOfLastWrite != connection.m_session)
        throw DbSession::lostError(true, 2006);
    SqlQuery q(connection, QStringLiteral("select LAST_INSERT_ID()"));
    q.run(q.m_sql, false, DbConnection::Reopen::Never);
    q.m_executed = true;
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
    // The arguments live on one session until the CALL: a session dropped
    // between them would call with lost values. The SETs are harmless to
    // repeat on a new session; the CALL is never sent twice.
    for (int attempt = 0;; ++attempt) {
        m_connection->readyForStatement(DbConnection::Reopen::Allowed, onCurrentSession());
        try {
            for (const auto &arg : m_binds) {
                SqlQuery set(*m_connection, QStringLiteral("SET %1 = :v").arg(procedureVariable(arg.first)));
                set.bind(QStringLiteral("v"), arg.second);
                set.run(set.m_sql, true, DbConnection::Reopen::Never);
            }
        } catch (const DbError &e) {
            if (attempt == 0 && DbSession::isLost(e.code()) && !m_connection->inTransaction())
                continue;
            throw;
        }
        run(procedureCallText(), false, DbConnection::Reopen::Never); // no bound values: sent unprepared
        return;
    }
}

void SqlQuery::execute(DbConnection &connection, const QString &sql)
{
    SqlQuery q(connection, sql);
    q.exec();
}

DbTransaction::DbTransaction(DbConnection &connection, const QString &lockTables)
    : m_connection(connection)
    , m_locks(!lockTables.isEmpty())
{
    SqlQuery::execute(m_connection, m_locks ? QStringLiteral("SET autocommit = 0") : QStringLiteral("START TRANSACTION"));
    ++m_connection.m_transactions;
    if (m_locks) {
        try {
            SqlQuery::execute(m_connection, lockTables);
        } catch (...) {
            end(false);
            throw;
        }
    }
}

DbTransaction::DbTransaction(DbConnection &connection, LockWait wait)
    : m_connection(connection)
{
    SqlQuery::execute(m_connection, QStringLiteral("START TRANSACTION"));
    ++m_connection.m_transactions;
    if (wait == LockWait::Server)
        return;
    // Set inside the transaction, so a session dropped before it cuts the
    // save instead of letting it run on a new session with the long wait.
    // The session's own values are read before any is set.
    try {
        SqlQuery::execute(m_connection,
                          QStringLiteral("SET %1 = @@SESSION.innodb_lock_wait_timeout, %2 = @@SESSION.lock_wait_timeout, "
                                         "SESSION innodb_lock_wait_timeout = %3, SESSION lock_wait_timeout = %3")
                              .arg(savedValueOf(QStringLiteral("innodb_lock_wait_timeout")),
                                   savedValueOf(QStringLiteral("lock_wait_timeout")))
                              .arg(briefLockWaitSeconds));
    } catch (...) {
        end(false);
        throw;
    }
    m_brief = true;
    ++m_connection.m_briefLockWaits;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

DbTransaction::~DbTransaction()
{
    if (!m_done)
        end(false);
}

void DbTransaction::commit()
{
    SqlQuery::execute(m_connection, QStringLiteral("COMMIT"));
    end(true);
}

void DbTransaction::end(bool committed) noexcept
{
    m_done = true;
    // A cut transaction ended with its session; nothing is left to undo.
    if (!m_connection.m_transactionCut) {
        QStringList statements;
        if (!committed)
            statements << QStringLiteral("ROLLBACK");
        if (m_locks)
            statements << QStringLiteral("UNLOCK TABLES") << QStringLiteral("SET autocommit = 1");
        if (m_brief)
            statements << QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1, SESSION lock_wait_timeout = %2")
                              .arg(savedValueOf(QStringLiteral("innodb_lock_wait_timeout")),
                                   savedValueOf(QStringLiteral("lock_wait_timeout")));
        for (const QString &sql : statements) {
            try {
                SqlQuery::execute(m_connection, sql);
            } catch (const DbError &) {
                // A session dropped now has lost its locks and transaction anyway.
            }
        }
    }
    if (m_brief) {
        // A session dropped meanwhile took its settings with it; the next
        // one starts with the server's own.
        --m_connection.m_briefLockWaits;
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    if (--m_connection.m_transactions == 0)
        m_connection.m_transactionCut = false;
}
