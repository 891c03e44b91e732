// Scripts of several statements, run through the client library's
// multi-statement mode on the connection's own session, so that the result of
// every statement is read and a failure in any of them is seen.

#include "platform/Db.h"

#include <QSqlDriver>
#include <cstring>
#include <mariadb/mysql.h>

namespace {

MYSQL *handleOf(DbConnection &connection)
{
    const QVariant h = connection.database().driver()->handle();
    const char *type = h.typeName();
    if (!type || (std::strcmp(type, "MYSQL*") != 0 && std::strcmp(type, "st_mysql*") != 0))
        return nullptr;
    return *static_cast<MYSQL *const *>(h.constData());
}

// Multi-statement mode only for the batch: ordinary queries keep one statement each.
struct MultiStatements {
    MYSQL *mysql;
    explicit MultiStatements(MYSQL *m)
        : mysql(m)
    {
        if (mysql_set_server_option(mysql, MYSQL_OPTION_MULTI_STATEMENTS_ON) != 0)
            throw DbError(QString::fromUtf8(mysql_error(mysql)), int(mysql_errno(mysql)));
    }
    ~MultiStatements() { mysql_set_server_option(mysql, MYSQL_OPTION_MULTI_STATEMENTS_OFF); }
};

DbError statementError(MYSQL *mysql, int statement)
{
    return DbError(QStringLiteral("Statement %1 of the script failed: %2")
                       .arg(statement)
                       .arg(QString::fromUtf8(mysql_error(mysql))),
                   int(mysql_errno(mysql)));
}

} // namespace

int SqlQuery::executeBatch(DbConnection &connection, const QString &sql)
{
    if (!connection.Connected())
        throw DbError(QStringLiteral("The connection %1 is not open").arg(connection.objectName()));
    if (sql.trimmed().isEmpty())
        throw DbError(QStringLiteral("The script is empty"));
    MYSQL *mysql = handleOf(connection);
    if (!mysql)
        throw DbError(QStringLiteral("The connection %1 cannot run scripts").arg(connection.objectName()));
    MultiStatements mode(mysql);
    const QByteArray text = sql.toUtf8();
    int statement = 1;
    if (mysql_real_query(mysql, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        throw statementError(mysql, statement);
    for (;;) {
        // Read (and drop) the statement's rows, if it gave any.
        if (MYSQL_RES *result = mysql_store_result(mysql))
            mysql_free_result(result);
        else if (mysql_field_count(mysql) != 0)
            throw statementError(mysql, statement);
        const int more = mysql_next_result(mysql);
        if (more == -1)
            break;
        ++statement;
        if (more > 0)
            throw statementError(mysql, statement);
    }
    return statement;
}
