#pragma once
// The client library's side of a Qt MySQL session, for what Qt's driver does
// not offer: streamed rows, scripts, and telling a session the server has
// closed from an idle one. Only platform/Db*.cpp include this.

#include "platform/Db.h"

#include <QSqlDatabase>

struct st_mysql;

namespace DbSession {

/// The client library's handle of an open session; nullptr when the session
/// is closed or the driver is not the one we link.
st_mysql *handle(const QSqlDatabase &session);

/// False when the server has closed the session (killed it, dropped it after
/// its wait_timeout, restarted). Costs no round trip while nothing is waiting
/// on the socket.
bool alive(st_mysql *mysql);

/// True when the session's last answer left a transaction open (or
/// autocommit off), which a new session would silently lose.
bool inTransaction(const st_mysql *mysql);

/// Errors that mean the session is gone: the client's 2006 and 2013, and the
/// server's own notices that it is closing the session.
bool isLost(int code);

/// 2006: the client could not send the statement, so the server never saw it.
bool notSent(int code);

/// What the user reads when a session is lost under a statement: a write
/// (or a transaction) may or may not have been saved; a read may be tried
/// again. The error keeps the client's error number.
DbError lostError(bool write, int code);

/// A session that was lost could not be opened again.
DbError reopenError(const DbError &cause);

} // namespace DbSession
