// SqlQuery::fetchAll: reading large results into a RowStore.
//
// Qt's driver buffers a whole result in the client library and then makes a
// QVariant per cell, which costs about three times what the rows themselves
// cost to transfer. For lists of many rows we stream the result instead: the
// statement runs on a session of its own (a clone of the connection), and the
// rows are read with the client library's unbuffered row calls straight into
// the store. The second session is kept by the connection, so a list pays no
// new login per fetch. Numbers and dates are written into the statement as
// literals by the code below; text (and bytes) stay parameters: their values
// are bound to a prepared SET of session variables on that session, which
// then prepares the statement and executes it USING them, so its rows come
// unbuffered like any other's; a procedure's arguments are bound on that
// session with a prepared SET. We link the same client library
// (MariaDB Connector/C) that Qt's driver uses, so the driver's connection
// handle is one of ours; when anything is not as expected we read through Qt
// instead.

#include "platform/Db.h"
#include "platform/DbSession.h"
#include "platform/RowStore.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <cmath>
#include <cstring>
#include <mariadb/mysql.h>
#include <vector>

namespace {

// Column types of the client protocol.
bool storeTypeOf(const MYSQL_FIELD &f, RowStore::Type *type)
{
    constexpr unsigned int binaryCharset = 63;
    switch (f.type) {
    case 1: case 2: case 3: case 8: case 9: case 13: // TINY SHORT LONG LONGLONG INT24 YEAR
        *type = RowStore::Type::Integer;
        return true;
    case 0: case 4: case 5: case 246: // DECIMAL FLOAT DOUBLE NEWDECIMAL
        *type = RowStore::Type::Float;
        return true;
    case 10: case 14: // DATE NEWDATE
        *type = RowStore::Type::Date;
        return true;
    case 7: case 12: case 17: case 18: // TIMESTAMP DATETIME and their v2 forms
        *type = RowStore::Type::DateTime;
        return true;
    case 11: case 19: // TIME
        *type = RowStore::Type::Time;
        return true;
    case 15: case 245: case 247: case 248: case 253: case 254: // VARCHAR JSON ENUM SET VAR_STRING STRING
    case 249: case 250: case 251: case 252: // BLOB kinds (TEXT when not binary)
        *type = f.charsetnr == binaryCharset && f.type >= 249 ? RowStore::Type::Bytes : RowStore::Type::Text;
        return true;
    case 6: // NULL
        *type = RowStore::Type::Text;
        return true;
    case 16: case 255: // BIT GEOMETRY
        *type = RowStore::Type::Bytes;
        return true;
    default:
        return false;
    }
}

// The literal of a parameter that our own code writes into the statement:
// numbers, and dates and times in the ISO form the server reads (the fields
// of the value as given, as the driver binds them). Returns false for text
// and anything else: text is never written into SQL.
bool literalOf(const QVariant &v, QString *text)
{
    if (v.isNull()) {
        *text = QStringLiteral("NULL");
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        *text = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        return true;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        *text = v.toString();
        return true;
    case QMetaType::Double: case QMetaType::Float:
        if (!std::isfinite(v.toDouble()))
            return false;
        *text = QString::number(v.toDouble(), 'g', 17);
        return true;
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        *text = d.isValid() ? QStringLiteral("DATE'%1'").arg(d.toString(QStringLiteral("yyyy-MM-dd")))
                            : QStringLiteral("NULL");
        return true;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        *text = dt.isValid() ? QStringLiteral("TIMESTAMP'%1 %2'")
                                   .arg(dt.date().toString(QStringLiteral("yyyy-MM-dd")),
                                        dt.time().toString(QStringLiteral("HH:mm:ss.zzz")))
                             : QStringLiteral("NULL");
        return true;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        *text = t.isValid() ? QStringLiteral("TIME'%1'").arg(t.toString(QStringLiteral("HH:mm:ss.zzz")))
                            : QStringLiteral("NULL");
        return true;
    }
    default:
        return false;
    }
}

// A parameter that stays bound: text (UTF-8, as the session reads it) or bytes.
struct BoundText {
    QByteArray data;
    bool binary = false;
};

// The statement with its number and date parameters written in as literals
// and a "?" for each text or bytes parameter, whose values go to
// `placeholders` in order. Returns false when a parameter is of another kind
// or not bound (read through Qt then).
bool withParameters(const QString &sql, const QVector<std::pair<QString, QVariant>> &binds, QString *out,
                    QVector<BoundText> *placeholders)
{
    if (binds.isEmpty()) {
        *out = sql;
        return true;
    }
    auto literal = [&](const QString &name, QString *text) {
        for (const auto &b : binds) {
            if (b.first.mid(1).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const QVariant &v = b.second;
            if (!v.isNull() && v.typeId() == QMetaType::QString) {
                placeholders->append({v.toString().toUtf8(), false});
                *text = QStringLiteral("?");
                return true;
            }
            if (!v.isNull() && v.typeId() == QMetaType::QByteArray) {
                placeholders->append({v.toByteArray(), true});
                *text = QStringLiteral("?");
                return true;
            }
            return literalOf(v, text);
        }
        return false;
    };
    QString result;
    result.reserve(sql.size() + 16);
    const int n = sql.size();
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            int j = i + 1;
            while (j < n && sql[j] != c) {
                if (sql[j] == QLatin1Char('\\') && c != QLatin1Char('`'))
                    ++j;
                ++j;
            }
            result += sql.mid(i, j + 1 - i);
            i = j + 1;
        } else if ((c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) || c == QLatin1Char('#')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j;
            result += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            result += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))
                   && (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            QString text;
            if (!literal(sql.mid(i + 1, j - i - 1), &text))
                return false;
            result += text;
            i = j;
        } else {
            result += c;
            ++i;
        }
    }
    *out = result;
    return true;
}

// The error of a streamed read: a lost session is reported as such (the
// statement is not sent again).
DbError readError(MYSQL *mysql)
{
    const int code = int(mysql_errno(mysql));
    if (DbSession::isLost(code))
        return DbSession::lostError(false, code);
    return DbError(QString::fromUtf8(mysql_error(mysql)), code);
}

// Frees (and so drains) an unbuffered result however the read ends.
struct ResultGuard {
    MYSQL_RES *result;
    ~ResultGuard()
    {
        if (result)
            mysql_free_result(result);
    }
};

// A prepared statement, closed however the call ends.
struct StatementGuard {
    MYSQL_STMT *stmt = nullptr;
    StatementGuard() = default;
    StatementGuard(const StatementGuard &) = delete;
    StatementGuard &operator=(const StatementGuard &) = delete;
    ~StatementGuard() { close(); }
    void close()
    {
        if (stmt)
            mysql_stmt_close(stmt);
        stmt = nullptr;
    }
};

// Reads the rest of a procedure's results, so the session is ready for its
// next statement.
void drainResults(MYSQL *mysql)
{
    while (mysql_more_results(mysql) && mysql_next_result(mysql) == 0)
        if (MYSQL_RES *r = mysql_use_result(mysql))
            mysql_free_result(r);
}

// What the caller asked for while the rows come.
struct Progress {
    int blockSize;
    const std::function<void(int)> &beforeBlock;
    int expectedRows;

    void start(RowStore &store) const
    {
        if (expectedRows > 0)
            store.reserveRows(expectedRows);
    }
    void before(int rows) const
    {
        if (blockSize > 0 && rows % blockSize == 0 && beforeBlock)
            beforeBlock(rows);
    }
};

// The columns of a result; false when one is of a type we do not know.
bool addColumns(MYSQL_RES *meta, RowStore &store)
{
    const unsigned int columns = mysql_num_fields(meta);
    for (unsigned int i = 0; i < columns; ++i) {
        const MYSQL_FIELD *f = mysql_fetch_field_direct(meta, i);
        RowStore::Type type;
        if (!f || !f->name || !storeTypeOf(*f, &type))
            return false;
        store.addColumn(QString::fromUtf8(f->name, int(f->name_length)), type);
    }
    return true;
}

// The rows of a statement sent as text, read unbuffered. False (nothing
// read) when a column is of a type we do not know.
bool readResult(MYSQL *mysql, MYSQL_RES *result, RowStore &store, const Progress &progress)
{
    if (!addColumns(result, store))
        return false;
    progress.start(store);
    for (int rows = 0;; ++rows) {
        progress.before(rows);
        MYSQL_ROW row = mysql_fetch_row(result);
        if (!row)
            break;
        store.appendRaw(row, mysql_fetch_lengths(result));
    }
    if (mysql_errno(mysql) != 0)
        throw readError(mysql);
    return true;
}

// Binds the values of a prepared statement and runs it (it returns no rows).
// False when the server refused it (the statement's error says why).
bool bindAndExecute(MYSQL_STMT *stmt, const QVector<BoundText> &parameters)
{
    std::vector<MYSQL_BIND> binds(size_t(parameters.size()));
    std::vector<unsigned long> lengths(binds.size());
    for (size_t i = 0; i < binds.size(); ++i) {
        const BoundText &p = parameters[qsizetype(i)];
        MYSQL_BIND &b = binds[i];
        b.buffer_type = p.binary ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
        b.buffer = const_cast<char *>(p.data.constData());
        b.buffer_length = lengths[i] = static_cast<unsigned long>(p.data.size());
        b.length = &lengths[i];
    }
    if (!binds.empty() && mysql_stmt_bind_param(stmt, binds.data()) != 0)
        return false;
    return mysql_stmt_execute(stmt) == 0;
}

// Text parameters of a streamed statement: the values are bound to a
// prepared SET of session variables, with the statement itself, which the
// session then prepares from that variable and executes USING them. The
// server treats them as the statement's parameters (the same collation rules
// as a bound value; nothing is pasted into SQL), and the rows come as those
// of any statement sent as text.
QByteArray textParameterSet(int count)
{
    QByteArray sql = "SET @zzt_sql = ?";
    for (int i = 1; i <= count; ++i)
        sql += ", @zzt_" + QByteArray::number(i) + " = ?";
    return sql;
}

QByteArray executeWithTextParameters(int count)
{
    QByteArray sql = "EXECUTE zzt_fetch USING ";
    for (int i = 1; i <= count; ++i)
        sql += (i > 1 ? ", @zzt_" : "@zzt_") + QByteArray::number(i);
    return sql;
}

} // namespace

void SqlQuery::fetchAll(RowStore &into, int blockSize, const std::function<void(int)> &beforeBlock, int expectedRows)
{
    if (!m_connection->Connected())
        throw DbError(QStringLiteral("The connection %1 is not open").arg(m_connection->objectName()));
    m_streamed = false;
    if (!m_executed && fetchStreamed(into, blockSize, beforeBlock, expectedRows)) {
        m_streamed = true;
        ++m_connection->m_streamedFetches;
        return;
    }
    fetchThroughQt(into, blockSize, beforeBlock);
}

bool SqlQuery::fetchStreamed(RowStore &into, int blockSize, const std::function<void(int)> &beforeBlock,
                             int expectedRows)
{
    if (!m_connection->database().driverName().startsWith(QLatin1String("QM")))
        return false;
    // The streaming session reads one result at a time. A list asked for while
    // another is still streaming (its screen lets the user act between
    // blocks) is read through Qt on the connection's own session.
    if (m_connection->m_streaming)
        return false;
    QString sql;
    QVector<BoundText> placeholders;
    if (!m_procedure.isEmpty())
        sql = procedureCallText();
    else if (!withParameters(m_sql, m_binds, &sql, &placeholders))
        return false;
    const QByteArray text = sql.toUtf8();

    // A procedure's arguments and the statement's session variables are set
    // on the session that runs it.
    auto setUp = [this](const QSqlDatabase &session, QSqlError *error) {
        for (const auto &arg : m_procedure.isEmpty() ? decltype(m_binds)() : m_binds) {
            QSqlQuery set(session);
            if (!set.prepare(QStringLiteral("SET %1 = ?").arg(procedureVariable(arg.first))))
                throw DbError(set.lastError().text(), set.lastError().nativeErrorCode().toInt());
            const QVariant &v = arg.second;
            set.addBindValue(v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QStringLiteral("")) : v);
            if (!set.exec()) {
                *error = set.lastError();
                return false;
            }
        }
        return setSessionVariables(session, error);
    };

    // With text parameters the session prepares the statement from a
    // session variable and executes it with the values bound to others.
    QVector<BoundText> setValues;
    QByteArray run = text;
    if (!placeholders.isEmpty()) {
        setValues << BoundText{text, false} << placeholders;
        run = executeWithTextParameters(int(placeholders.size()));
    }
    auto tidyUp = [this, prepared = !placeholders.isEmpty()](MYSQL *session) {
        const bool freed = !prepared || mysql_query(session, "DEALLOCATE PREPARE zzt_fetch") == 0;
        return restoreSessionVariables(m_connection->streamSession()) && freed;
    };

    MYSQL *mysql = nullptr;
    for (int attempt = 0;; ++attempt) {
        QSqlDatabase session = m_connection->streamSession();
        mysql = DbSession::handle(session);
        if (!mysql)
            return false;
        QSqlError setUpError;
        bool ready = setUp(session, &setUpError);
        int error = 0;
        QString message;
        if (ready && !setValues.isEmpty()) {
            StatementGuard set;
            set.stmt = mysql_stmt_init(mysql);
            if (!set.stmt)
                throw readError(mysql);
            const QByteArray setSql = textParameterSet(int(placeholders.size()));
            if (mysql_stmt_prepare(set.stmt, setSql.constData(), static_cast<unsigned long>(setSql.size())) != 0
                || !bindAndExecute(set.stmt, setValues)) {
                ready = false;
                error = int(mysql_stmt_errno(set.stmt));
                message = QString::fromUtf8(mysql_stmt_error(set.stmt));
            } else if (mysql_query(mysql, "PREPARE zzt_fetch FROM @zzt_sql") != 0) {
                error = int(mysql_errno(mysql));
                message = QString::fromUtf8(mysql_error(mysql));
                if (error != 0 && !DbSession::isLost(error)) {
                    // The statement itself is refused (a syntax error, say).
                    if (!restoreSessionVariables(session))
                        m_connection->closeStreamSession();
                    throw DbError(message, error);
                }
                ready = false;
            }
        }
        bool sent = false;
        if (ready) {
            if (mysql_real_query(mysql, run.constData(), static_cast<unsigned long>(run.size())) == 0)
                break;
            error = int(mysql_errno(mysql));
            message = QString::fromUtf8(mysql_error(mysql));
            sent = !DbSession::notSent(error);
        } else if (error == 0) {
            error = setUpError.nativeErrorCode().toInt();
            message = setUpError.text();
        }
        // Only its set-up ran, or nothing reached the server: safe once more
        // on a new session. A statement that may have run is not sent again.
        const bool retry = attempt == 0 && !sent;
        const bool lost = DbSession::isLost(error);
        const bool keep = !retry && !lost && tidyUp(mysql); // refused: the session stays as it was
        session = QSqlDatabase(); // closed below: no copy may be left
        if (!keep)
            m_connection->closeStreamSession();
        if (retry)
            continue;
        throw lost ? DbSession::lostError(false, error) : DbError(message, error);
    }

    struct StreamingMark {
        QPointer<DbConnection> connection;
        explicit StreamingMark(DbConnection *c) : connection(c) { c->m_streaming = true; }
        ~StreamingMark()
        {
            if (connection)
                connection->m_streaming = false;
        }
    } streaming(m_connection);
    RowStore store;
    bool knownTypes = true;
    const Progress progress{blockSize, beforeBlock, expectedRows};
    try {
        {
            ResultGuard result{mysql_use_result(mysql)};
            if (result.result)
                knownTypes = readResult(mysql, result.result, store, progress);
            else if (mysql_field_count(mysql) != 0 || mysql_errno(mysql) != 0)
                throw readError(mysql);
        } // the guard frees (and so drains) the rows
        drainResults(mysql);
    } catch (...) {
        // Left in an unknown state (an error, or a screen closed between
        // blocks): the next read opens a new session.
        m_connection->closeStreamSession();
        throw;
    }
    // A session whose settings could not be put back is not used again.
    if (!tidyUp(mysql))
        m_connection->closeStreamSession();
    if (!knownTypes)
        return false; // a column type we do not know: read through Qt instead
    m_executed = true;
    into = std::move(store);
    return true;
}

void SqlQuery::fetchThroughQt(RowStore &into, int blockSize, const std::function<void(int)> &beforeBlock)
{
    if (!m_executed)
        exec();
    RowStore store;
    const QSqlRecord rec = m_query.record();
    for (int i = 0; i < rec.count(); ++i)
        store.addColumn(rec.fieldName(i), RowStore::typeOf(static_cast<QMetaType::Type>(rec.field(i).metaType().id())));
    QVector<QVariant> values(rec.count());
    int rows = 0;
    for (;;) {
        if (blockSize > 0 && rows % blockSize == 0 && beforeBlock)
            beforeBlock(rows);
        if (!m_query.next())
            break;
        for (int i = 0; i < values.size(); ++i)
            values[i] = m_query.value(i);
        store.appendRow(values);
        ++rows;
    }
    if (m_query.lastError().isValid())
        throw DbError(m_query.lastError().text(), m_query.lastError().nativeErrorCode().toInt());
    into = std::move(store);
}
