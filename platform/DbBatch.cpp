// Scripts of several statements, run through the client library's
// multi-statement mode on the connection's own session, so that the result of
// every statement is read and a failure in any of them is seen.

#include "platform/Db.h"
#include "platform/DbSession.h"

#include <mariadb/mysql.h>

namespace {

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
    connection.readyForStatement(DbConnection::Reopen::Allowed);
    if (sql.trimmed().isEmpty())
        throw DbError(QStringLiteral("The script is empty"));
    MYSQL *mysql = DbSession::handle(connection.database());
    if (!mysql)
        throw DbError(QStringLiteral("The connection %1 cannot run scripts").arg(connection.objectName()));
    const QByteArray text = sql.toUtf8();
    int statement = 1;
    try {
        MultiStatements mode(mysql);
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
    } catch (const DbError &e) {
        // Some statements of the script may have run: never sent again.
        if (!DbSession::isLost(e.code()))
            throw;
        connection.dropSession();
        throw DbSession::lostError(true, e.code());
    }
    connection.statementDone(true);
    return statement;
}
