#include "platform/DbSession.h"

#include <QSqlDriver>
#include <cstring>
#include <mariadb/mysql.h>
#include <poll.h>

namespace DbSession {

st_mysql *handle(const QSqlDatabase &session)
{
    if (!session.isOpen())
        return nullptr;
    const QVariant h = session.driver()->handle();
    const char *type = h.typeName();
    if (!type || (std::strcmp(type, "MYSQL*") != 0 && std::strcmp(type, "st_mysql*") != 0))
        return nullptr;
    return *static_cast<MYSQL *const *>(h.constData());
}

bool alive(st_mysql *mysql)
{
    const my_socket fd = mysql_get_socket(mysql);
    if (fd == MARIADB_INVALID_SOCKET)
        return false; // the library already ended it after a failed read
    // A result still being read is not an idle session; leave it be.
    if (mysql->status != MYSQL_STATUS_READY || (mysql->server_status & SERVER_MORE_RESULTS_EXIST))
        return true;
    // The server speaks only when asked, except on its way out (the end of
    // the stream, or a last error packet). Anything waiting is checked with
    // a ping, which is harmless to send.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return true;
    return mysql_ping(mysql) == 0;
}

bool inTransaction(const st_mysql *mysql)
{
    return (mysql->server_status & SERVER_STATUS_IN_TRANS) || !(mysql->server_status & SERVER_STATUS_AUTOCOMMIT);
}

bool isLost(int code)
{
    switch (code) {
    case 2006: // CR_SERVER_GONE_ERROR
    case 2013: // CR_SERVER_LOST
    case 2055: // CR_SERVER_LOST_EXTENDED (other client libraries)
    case 1053: // ER_SERVER_SHUTDOWN
    case 1927: // ER_CONNECTION_KILLED
    case 4031: // ER_CLIENT_INTERACTION_TIMEOUT (MySQL servers)
        return true;
    default:
        return false;
    }
}

bool notSent(int code)
{
    return code == 2006;
}

DbError lostError(bool write, int code)
{
    return DbError(write ? QStringLiteral("Sambandið við gagnagrunninn rofnaði og óvíst er hvort breytingin vistaðist. "
                                          "Athugaðu hvort hún er komin inn áður en þú reynir aftur.")
                         : QStringLiteral("Sambandið við gagnagrunninn rofnaði á meðan gögnin voru sótt. Reyndu aftur."),
                   code);
}

DbError reopenError(const DbError &cause)
{
    return DbError(QStringLiteral("Sambandið við gagnagrunninn rofnaði og ekki tókst að tengjast honum aftur: %1")
                       .arg(cause.message()),
                   cause.code());
}

} // namespace DbSession
