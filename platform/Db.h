#pragma once
// The one way this program talks to MySQL/MariaDB (Qt's QMYSQL driver):
//  - DbConnection: a named connection object whose values (server, port, user,
//    password, database) are set first and take effect at Connect();
//  - SqlQuery: one statement with named parameters (":name") that are always
//    bound, never pasted into the text; NULL reads as "" (text), 0 (number)
//    and an invalid date-time;
//  - SqlQuery::lastInsertId: "select LAST_INSERT_ID()" on the same connection;
//  - SqlQuery::callProcedure: "SET @p = ?" then an unprepared CALL, because a
//    prepared CALL leaves the Qt 6.4 driver out of sync;
//  - DbTransaction: all or nothing for writes that must not be left half done.
// Failures throw DbError carrying the server's message and error number.
//
// A session the server has dropped (killed, idle past its wait_timeout,
// restarted) is opened again with the same values and options before the
// next statement. A statement that may have reached the server is never sent
// again: its loss is reported (DbError with the error number of the loss,
// such as 2006 or 2013), and so is a transaction the drop cut, whose
// statements are all refused until the DbTransaction ends. The client
// library's own reconnect option is not used: it would silently drop the
// session's state.

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <stdexcept>
#include <functional>
#include <utility>

class QSqlError;
class RowStore;

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, int code = 0);
    QString message() const { return m_message; }
    /// The server's (or client library's) error number; 0 when unknown.
    int code() const { return m_code; }

private:
    QString m_message;
    int m_code;
};

class DbConnection : public QObject {
    Q_OBJECT
public:
    struct Params {
        QString server;
        int port = 0; // 0 means the default port 3306
        QString username;
        QString password; // the usable form
        QString database;
    };

    explicit DbConnection(const QString &objectName, QObject *parent = nullptr);
    ~DbConnection() override;
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    Params params;
    int connectTimeoutSeconds = 15;
    /// How long a server may stay silent while a statement is sent or its
    /// answer read, before the call fails with an error instead of freezing
    /// the window for ever.
    int readWriteTimeoutSeconds = defaultReadWriteTimeout();

    /// The read/write time-out of connections made from now on (30 s unless
    /// the settings give another).
    static void setDefaultReadWriteTimeout(int seconds);
    static int defaultReadWriteTimeout();

    /// A TCP port: 1 to 65535.
    static bool isValidPort(int port) { return port >= 1 && port <= 65535; }
    /// A port typed or read as text: a whole number 1 to 65535, else false.
    static bool parsePort(const QString &text, int *port);

    /// Closes any open session and opens one with `params`; throws DbError,
    /// also for a port out of range (0 means the default port 3306).
    void Connect();
    void Disconnect();
    /// From a successful Connect() until Disconnect(), also while a dropped
    /// session waits to be opened again by the next statement.
    bool Connected() const;

    /// The Qt database handle of this connection (for models and the driver).
    QSqlDatabase database() const;
    QString lastErrorText() const { return m_lastError; }
    /// How many SqlQuery::fetchAll calls on this connection streamed their
    /// rows (for tests and benchmarks).
    int streamedFetches() const { return m_streamedFetches; }

private:
    friend class SqlQuery;
    friend class DbTransaction;
    /// A second session with the same values for streamed reads, opened on
    /// first use and kept, so a list does not pay a new login per fetch; one
    /// the server has dropped is opened again. Invalid when it cannot be opened.
    QSqlDatabase streamSession();
    void closeStreamSession();

    enum class Reopen { Allowed, Never };
    /// Before a statement on the connection's own session. Throws DbError
    /// when not connected, while a transaction cut by a drop is still open,
    /// and when the session was dropped inside a transaction; otherwise a
    /// dropped session is opened again, unless `reopen` is Never.
    /// `ownQueries`: queries of the session that belong to the caller and
    /// need no rows of it any more (see releaseHandle).
    void readyForStatement(Reopen reopen, int ownQueries = 0);
    /// The session is gone: closes it. Returns true when that cut a
    /// transaction (the statement in hand is then reported as a write).
    bool dropSession(int ownQueries = 0);
    void openSession();
    /// Gives up the current session's handle: closed at once, or, while
    /// other queries made on it still read their rows through it (a prepared
    /// statement fetches each row through the handle), kept until the last
    /// of them goes; the connection goes on with a fresh handle.
    void releaseHandle(int ownQueries = 0);
    void queryMade(quint64 session) { ++m_queriesOn[session]; }
    /// Before the last query of a kept handle lets go of its statement: the
    /// handle is closed first, so the statement is not closed over the dead
    /// session (which fails and warns).
    void queryLeaving(quint64 session);
    void queryGone(quint64 session);
    /// A statement ran; `write` when it may have changed something.
    void statementDone(bool write);
    bool inTransaction() const { return m_transactions > 0; }

    QString m_qtName;      // the base of its Qt connection names
    QString m_sessionName; // the Qt connection of the current session
    int m_handles = 0;     // Qt connections made after the first
    QHash<quint64, int> m_queriesOn;                // live SqlQuery objects per session
    QVector<std::pair<quint64, QString>> m_retired; // handles kept for their queries
    QString m_streamName;
    QString m_lastError;
    bool m_connected = false;
    quint64 m_session = 0;            // counts the sessions opened
    quint64 m_sessionOfLastWrite = 0; // LAST_INSERT_ID() belongs to it
    int m_transactions = 0;           // DbTransaction scopes open
    bool m_transactionCut = false;    // a drop ended their transaction
    int m_briefLockWaits = 0;         // of them, LockWait::Brief ones
    int m_streamedFetches = 0;
    bool m_streaming = false; // a result is being read on the streaming session
};

class SqlQuery {
public:
    SqlQuery(DbConnection &connection, const QString &sql);
    SqlQuery(SqlQuery &&other) noexcept;
    ~SqlQuery();

    /// Binds the named parameter `name` (with or without the leading colon).
    /// Text is always sent as text (an empty QString too); an invalid
    /// QVariant binds NULL.
    SqlQuery &bind(const QString &name, const QVariant &value);
    /// Sets a session variable of the server for this statement alone
    /// ("optimizer_switch" to "derived_merge=off", say): set on the session
    /// that runs it, and the session's own value put back after it, also
    /// when it fails. `name` is a variable's name (letters, digits, "_");
    /// the value is bound. Throws DbError for a name that is none.
    SqlQuery &setSessionVariable(const QString &name, const QVariant &value);
    /// Runs the statement; throws DbError. Returns *this for chaining.
    SqlQuery &exec();

    bool next();
    int columnCount() const;
    QString columnName(int column) const;
    /// Column index by name, without regard to case; -1 when absent.
    int columnIndex(const QString &name) const;
    QStringList columnNames() const;

    QVariant value(int column) const;
    QVariant value(const QString &column) const;
    bool isNull(int column) const;
    bool isNull(const QString &column) const;
    QString asString(int column) const;
    QString asString(const QString &column) const;
    double asFloat(int column) const;
    double asFloat(const QString &column) const;
    qint64 asLargeInt(int column) const;
    qint64 asLargeInt(const QString &column) const;
    int asInteger(int column) const;
    int asInteger(const QString &column) const;
    QDateTime asDateTime(int column) const;
    QDateTime asDateTime(const QString &column) const;

    /// Rows changed by an INSERT, UPDATE or DELETE.
    int rowsAffected() const;
    QSqlQuery &raw() { return m_query; }

    /// "select LAST_INSERT_ID()" on the same connection; throws DbError.
    static qulonglong lastInsertId(DbConnection &connection);

    /// Calls a stored procedure and returns its (first) result set.
    static SqlQuery callProcedure(DbConnection &connection, const QString &procedure,
                                  const QVector<std::pair<QString, QVariant>> &arguments);
    /// The same call, not run yet: exec() runs it, and fetchAll() streams its
    /// result (the arguments are bound on the streaming session).
    static SqlQuery procedure(DbConnection &connection, const QString &procedure,
                              const QVector<std::pair<QString, QVariant>> &arguments);

    /// Runs one statement without parameters (DDL, SET, scripts of one statement).
    static void execute(DbConnection &connection, const QString &sql);

    /// Runs a script of several statements (separated by ";") as one batch on
    /// the connection's own session and reads every statement's result. The
    /// first statement that fails stops the batch: DbError names its number
    /// (from 1) and the server's message. Returns the number of statements.
    static int executeBatch(DbConnection &connection, const QString &sql);

    /// Reads every row of the statement into `into` (its columns and rows are
    /// replaced), for grids of many rows. `beforeBlock(rowsSoFar)` is called
    /// before each block of `blockSize` rows, so a screen can show progress
    /// and process window events between blocks.
    /// A statement not run yet, and a procedure() call, is streamed on a
    /// session of its own with the same connection values, straight into the
    /// store without a Qt value per cell; the connection itself stays free
    /// for other queries meanwhile. Numbers and dates are written into the
    /// statement; text and bytes stay bound (their values bound to session
    /// variables, the statement prepared on that session and executed with
    /// them). A statement run already, or one with parameters of other
    /// kinds, or one asked for while another list of the connection is still
    /// streaming, is read through Qt. `expectedRows` (when known, e.g.
    /// from a count) sizes the store once. Throws DbError.
    void fetchAll(RowStore &into, int blockSize = 0, const std::function<void(int rowsSoFar)> &beforeBlock = {},
                  int expectedRows = -1);
    /// True when the last fetchAll streamed its rows (for tests).
    bool lastFetchStreamed() const { return m_streamed; }

private:
    int requireColumn(const QString &name) const;
    /// Runs `sql` (with the bound values when `bound`) on the connection's
    /// own session, opened again first if the server dropped it.
    void run(const QString &sql, bool bound, DbConnection::Reopen reopen);
    /// 1 when this query counts among the current session's queries.
    int onCurrentSession() const;
    /// Lets go of m_query and of the session it was made on.
    void leaveSession();
    bool fetchStreamed(RowStore &into, int blockSize, const std::function<void(int)> &beforeBlock, int expectedRows);
    void execProcedure();
    QString procedureCallText() const;
    static QString procedureVariable(const QString &boundName);
    void fetchThroughQt(RowStore &into, int blockSize, const std::function<void(int)> &beforeBlock);
    void runStatement();
    /// Sets this statement's session variables on `session`, each saved
    /// first; on failure the ones set are put back and `error` says why.
    bool setSessionVariables(const QSqlDatabase &session, QSqlError *error) const;
    /// Puts the saved values back; false when the server refused.
    bool restoreSessionVariables(const QSqlDatabase &session) const;

    QPointer<DbConnection> m_connection;
    QString m_sql;
    QSqlQuery m_query;
    quint64 m_querySession = 0; // the session m_query was made on
    QVector<std::pair<QString, QVariant>> m_binds;
    QString m_procedure; // set for procedure(): m_binds are its arguments in order
    QVector<std::pair<QString, QVariant>> m_sessionVariables; // name, value for this statement
    mutable QStringList m_columns;
    bool m_executed = false;
    bool m_streamed = false;
};

/// Rolls back unless committed. With `lockTables` (a "LOCK TABLES ..."
/// statement) the tables stay locked until the end: autocommit is switched
/// off before the locks are taken (START TRANSACTION would release them),
/// and the locks are released and autocommit switched on again at the end.
/// A drop of the session cuts the transaction: the server rolls it back, and
/// every statement until the scope ends throws instead of running outside it.
///
/// A card's save is a transaction of the kind LockWait::Brief: a row or
/// table another session holds locked (a till posting a sale, another clerk
/// saving the same row) is waited for `briefLockWaitSeconds` at most, with
/// the wait cursor shown meanwhile, instead of the server's 50 seconds,
/// which the read time-out would cut as a dropped connection. When the wait
/// runs out, the statement throws DbError (code 1205) saying that someone
/// else is saving the row and nothing was saved; the transaction is rolled
/// back, so nothing is. The session's own lock waits are put back at the end.
class DbTransaction {
public:
    enum class LockWait {
        Server, // as the session is set (the server's own 50 s)
        Brief,  // briefLockWaitSeconds: a save the user waits for
    };
    static constexpr int briefLockWaitSeconds = 5;

    explicit DbTransaction(DbConnection &connection, const QString &lockTables = QString());
    DbTransaction(DbConnection &connection, LockWait wait);
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;
    void commit();

private:
    /// Never throws: it runs on the way out of a failure too.
    void end(bool committed) noexcept;

    DbConnection &m_connection;
    bool m_locks = false;
    bool m_brief = false;
    bool m_done = false;
};
