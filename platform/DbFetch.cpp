// SqlQuery::fetchAll: reading large results into a RowStore.
//
// Qt's driver buffers a whole result in the client library and then makes a
// QVariant per cell, which costs about three times what the rows themselves
// cost to transfer. For lists of many rows we stream the result instead: the
// statement runs on a session of its own (a clone of the connection), and the
// rows are read with the client library's unbuffered row calls straight into
// the store. The second session is kept by the connection, so a list pays no
// new login per fetch. Numbers and dates are written into the statement as
// literals by the code below; a procedure's arguments are bound on that
// session with a prepared SET; a statement with text parameters is read
// through Qt, bound. We link the same client library (MariaDB Connector/C)
// that Qt's driver uses, so the driver's connection handle is one of ours;
// when anything is not as expected we read through Qt instead.

#include "platform/Db.h"
#include "platform/DbSession.h"
#include "platform/RowStore.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QUuid>
#include <cmath>
#include <cstring>
#include <mariadb/mysql.h>
#include <type_traits>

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

// The statement with its number and date parameters written in as literals.
// Returns false when a parameter is of another kind (text goes through Qt,
// bound).
bool withLiteralParameters(const QString &sql, const QVector<std::pair<QString, QVariant>> &binds, QString *out)
{
    if (binds.isEmpty()) {
        *out = sql;
        return true;
    }
    auto literal = [&](const QString &name, QString *text) {
        for (const auto &b : binds)
            if (b.first.mid(1).compare(name, Qt::CaseInsensitive) == 0)
                return literalOf(b.second, text);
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

} // namespace

void SqlQuery::fetchAll(RowStore &into, int blockSize, const std::function<void(int)> &beforeBlock, int expectedRows)
{
    if (!m_connection->Connected())
        throw DbError(QStringLiteral("The connection %1 is not open").arg(m_connection->objectName()));
    m_streamed = false;
    if (!m_executed && fetchStreamed(into, blockSize, beforeBlock, expectedRows)) {
        m_streamed = true;
        return;
    }
    fetchThroughQt(into, blockSize, beforeBlock);
}

bool SqlQuery::fetchStreamed(RowStore &into, int blockSize, const std::function<void(int)> &beforeBlock,
                             int expectedRows)
{
    if (!m_connection->database().driverName().startsWith(QLatin1String("QM")))
        return false;
    QString sql;
    if (!m_procedure.isEmpty())
        sql = procedureCallText();
    else if (!withLiteralParameters(m_sql, m_binds, &sql))
        return false;
    const QByteArray text = sql.toUtf8();

    MYSQL *mysql = nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlDatabase session = m_connection->streamSession();
        mysql = DbSession::handle(session);
        if (!mysql)
            return false;
        // A procedure's arguments are bound on the session that calls it.
        bool argumentsSet = true;
        for (const auto &arg : m_procedure.isEmpty() ? decltype(m_binds)() : m_binds) {
            QSqlQuery set(session);
            if (!set.prepare(QStringLiteral("SET %1 = ?").arg(procedureVariable(arg.first))))
                throw DbError(set.lastError().text(), set.lastError().nativeErrorCode().toInt());
            const QVariant &v = arg.second;
            set.addBindValue(v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QStringLiteral("")) : v);
            if (!set.exec()) {
                argumentsSet = false;
                break;
            }
        }
        if (argumentsSet && mysql_real_query(mysql, text.constData(), static_cast<unsigned long>(text.size())) == 0)
            break;
        // Not sent (or only its arguments were): safe on a new session.
        const bool retry = attempt == 0 && (!argumentsSet || DbSession::notSent(int(mysql_errno(mysql))));
        const DbError error = readError(mysql);
        session = QSqlDatabase(); // closed below: no copy may be left
        if (retry || DbSession::isLost(error.code()))
            m_connection->closeStreamSession();
        if (retry)
            continue;
        throw error;
    }

    RowStore store;
    bool knownTypes = true;
    try {
        ResultGuard guard{mysql_use_result(mysql)};
        if (!guard.result) {
            if (mysql_field_count(mysql) != 0 || mysql_errno(mysql) != 0)
                throw readError(mysql);
        } else {
            const unsigned int columns = mysql_num_fields(guard.result);
            for (unsigned int i = 0; i < columns && knownTypes; ++i) {
                const MYSQL_FIELD *f = mysql_fetch_field_direct(guard.result, i);
                RowStore::Type type;
                knownTypes = f && f->name && storeTypeOf(*f, &type);
                if (knownTypes)
                    store.addColumn(QString::fromUtf8(f->name, int(f->name_length)), type);
            }
            if (knownTypes) {
                if (expectedRows > 0)
                    store.reserveRows(expectedRows);
                int rows = 0;
                const int block = blockSize > 0 ? blockSize : 0;
                for (;;) {
                    if (block && rows % block == 0 && beforeBlock)
                        beforeBlock(rows);
                    MYSQL_ROW row = mysql_fetch_row(guard.result);
                    if (!row)
                        break;
                    store.appendRaw(row, mysql_fetch_lengths(guard.result));
                    ++rows;
                }
                if (mysql_errno(mysql) != 0)
                    throw readError(mysql);
            }
        } // the guard frees (and so drains) the rows
        // The rest of a procedure's results, so the session is ready for its
        // next statement.
        while (mysql_more_results(mysql) && mysql_next_result(mysql) == 0)
            if (MYSQL_RES *r = mysql_use_result(mysql))
                mysql_free_result(r);
    } catch (...) {
        // Left in an unknown state (an error, or a screen closed between
        // blocks): the next read opens a new session.
        m_connection->closeStreamSession();
        throw;
    }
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
