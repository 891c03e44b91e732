/*
 * Runs a real database server and checks how DbConnection recovers when its sessions vanish: they
 * are killed from another connection, left idle past wait_timeout, or cut by the client's read
 * time-out while a statement runs. Tests act through c, which init rebuilds, or through a
 * DbConnection of their own, and check the results through check, whose sessions are never the
 * ones killed. After a drop the next action must succeed under a new CONNECTION_ID. A statement
 * that may have reached the server must fail with a DbError whose message holds kLostWrite or
 * kLostRead. The counter row, reset to 0 before each test, shows how often a write really ran.
 */
#include "TestDb.h"
#include "TestMain.h"
#include "platform/Db.h"
#include "platform/RowStore.h"

#include <QElapsedTimer>

// Sessions the server drops under a connection (killed from another
// connection, idle past wait_timeout, cut while a statement runs): the next
// action opens a new session with the same settings, and a statement that
// may have reached the server is reported, never sent again.

namespace {

// Text a DbError message must contain when a write was cut and may or may not have been saved;
// cutTransaction and insertIdOfALostSession expect it too.
const QString kLostWrite = QStringLiteral("óvíst er hvort breytingin vistaðist");
// Text a DbError message must contain when a read was cut or timed out.
const QString kLostRead = QStringLiteral("á meðan gögnin voru sótt");

// One value per kind of statement that actionAfterKill runs after the kill; each value has its own
// case in that slot's switch.
enum class Action {
    PreparedSelect,
    TextSelect,
    InsertAndId,
    Procedure,
    StreamedProcedure,
    StreamedWithText,
    SessionVariable,
    Script,
    Transaction
};

// The only error codes accepted as a lost session in cutStatementReportedNotRepeated; any other
// code from DbError::code() fails that test.
bool lostCode(int code)
{
    return code == 2006 || code == 2013 || code == 1927;
}

} // namespace

// Lets Action be used with QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Action)

class TestReconnect : public QObject {
    Q_OBJECT
    QString db;
    // The connection under test, recreated in init and destroyed in cleanup so that no session or
    // error state carries over between tests.
    std::unique_ptr<DbConnection> c;
    // Connected to no database, so killing the sessions on `db` spares it.
    std::unique_ptr<DbConnection> check;

    // Runs sql on check and returns the first column of the first row, or -1 when there is no row.
    // check has no current database, so "DB." is replaced by the quoted database name: "from DB.t"
    // becomes "from `<db>`.t".
    qint64 number(const QString &sql)
    {
        SqlQuery q(*check, QString(sql).replace(QLatin1String("DB."), QLatin1Char('`') + db + QStringLiteral("`.")));
        q.exec();
        return q.next() ? q.asLargeInt(0) : -1;
    }

    // The server goes on with a statement whose client gave up or was cut.
    void waitForSleepsToEnd()
    {
        // Polls until no session of db is in the 'User sleep' state, for at most 15 seconds. A cut
        // SLEEP keeps running on the server, so the counter is read only after any write it still
        // makes, and later processlist counts do not see it.
        QTRY_COMPARE_WITH_TIMEOUT(number(QStringLiteral("select count(*) from information_schema.processlist "
                                                        "where db = '%1' and state = 'User sleep'").arg(db)),
                                  0, 15000);
    }

    // The server's id for the session the connection uses at that moment; a different value after
    // a drop proves that a new session was opened.
    static qint64 sessionId(DbConnection &connection)
    {
        SqlQuery q(connection, QStringLiteral("select CONNECTION_ID()"));
        q.exec();
        q.next();
        return q.asLargeInt(0);
    }

    // The sessions of `db` that run SLEEP() are killed from another
    // connection as soon as one is seen; the test meanwhile blocks in it.
    std::unique_ptr<QProcess> killWhenSleeping()
    {
        // Runs as a separate process on no database. Every 10 ms, for at most 1000 rounds (about
        // 10 seconds), it looks for the lowest id among the sleeping sessions of db and kills that
        // connection. It ends without a kill if none appears.
        return TestDb::startSql(QString(), QStringLiteral(
            "DELIMITER //\n"
            "BEGIN NOT ATOMIC\n"
            "  DECLARE victim BIGINT DEFAULT NULL;\n"
            "  waiting: FOR i IN 1 .. 1000 DO\n"
            "    SELECT MIN(id) INTO victim FROM information_schema.processlist WHERE db = '%1' AND state = 'User sleep';\n"
            "    IF victim IS NOT NULL THEN LEAVE waiting; END IF;\n"
            "    DO SLEEP(0.01);\n"
            "  END FOR waiting;\n"
            "  IF victim IS NOT NULL THEN KILL CONNECTION victim; END IF;\n"
            "END//\n"
            "DELIMITER ;\n").arg(db));
    }

private slots:
    void initTestCase()
    {
        db = TestDb::createDatabase("reconnect");
        // bump updates the counter before it sleeps, so a kill during the sleep comes after its
        // write. shortwait lowers wait_timeout on whichever session runs it.
        TestDb::runSql(db, "CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(50)) ENGINE=InnoDB;\n"
                           "CREATE TABLE counter (id INT PRIMARY KEY, n INT NOT NULL) ENGINE=InnoDB;\n"
                           "INSERT INTO t (name) VALUES ('first'), ('second');\n"
                           "DELIMITER //\n"
                           "CREATE PROCEDURE p(IN a VARCHAR(50), IN b INT) BEGIN SELECT a AS x, b + 1 AS y; END//\n"
                           "CREATE PROCEDURE bump() BEGIN UPDATE counter SET n = n + 1 WHERE id = 1; SELECT SLEEP(10) AS s; END//\n"
                           "CREATE PROCEDURE shortwait() BEGIN SET SESSION wait_timeout = 1; SELECT 1 AS x; END//\n"
                           "DELIMITER ;\n");
        // check is opened once for the whole run and is spared by killSessions because it is on no
        // database.
        check = TestDb::connect(QString(), QStringLiteral("check"));
    }

    void init()
    {
        c = TestDb::connect(db, QStringLiteral("program"));
        // Counter row 1 starts at n = 0 in every test, so the expected counts are absolute.
        SqlQuery::execute(*check, QStringLiteral("DELETE FROM `%1`.counter").arg(db));
        SqlQuery::execute(*check, QStringLiteral("INSERT INTO `%1`.counter VALUES (1, 0)").arg(db));
    }

    void cleanup() { c.reset(); }

    // Every kind of statement works after both sessions of the connection
    // (its own and the one lists stream on) were killed, on a new session,
    // and a write found dead before it was sent runs exactly once.
    void actionAfterKill_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("select with parameters") << Action::PreparedSelect;
        QTest::newRow("select without parameters") << Action::TextSelect;
        QTest::newRow("insert and its id") << Action::InsertAndId;
        QTest::newRow("procedure") << Action::Procedure;
        QTest::newRow("streamed procedure") << Action::StreamedProcedure;
        QTest::newRow("streamed list with a text parameter") << Action::StreamedWithText;
        QTest::newRow("statement with a session variable") << Action::SessionVariable;
        QTest::newRow("script") << Action::Script;
        QTest::newRow("transaction") << Action::Transaction;
    }

    void actionAfterKill()
    {
        QFETCH(Action, action);
        RowStore warm;
        // A plain fetchAll opens the second, streaming session, so the kill below drops both
        // sessions and not only the main one.
        SqlQuery(*c, QStringLiteral("select * from t")).fetchAll(warm); // opens the streaming session
        const qint64 before = sessionId(*c);
        // Taken beforehand through check, so that write cases can expect exactly rows + 1 or rows
        // + 2, which shows the write ran once and was not repeated.
        const qint64 rows = number(QStringLiteral("select count(*) from DB.t"));
        TestDb::killSessions(db);
        // No session of db may survive the kill before the action runs.
        QCOMPARE(number(QStringLiteral("select count(*) from information_schema.processlist where db = '%1'").arg(db)), 0);

        switch (action) {
        case Action::PreparedSelect: {
            SqlQuery q(*c, QStringLiteral("select name from t where id = :id"));
            q.bind(QStringLiteral("id"), 2).exec();
            QVERIFY(q.next());
            QCOMPARE(q.asString(0), QStringLiteral("second"));
            break;
        }
        case Action::TextSelect: {
            SqlQuery q(*c, QStringLiteral("select count(*) from t"));
            q.exec();
            QVERIFY(q.next());
            QCOMPARE(q.asLargeInt(0), rows);
            break;
        }
        case Action::InsertAndId: {
            SqlQuery(*c, QStringLiteral("insert into t (name) values (:name)")).bind(QStringLiteral("name"), QStringLiteral("Þóra")).exec();
            // The id must come from the new session that ran the insert, so it must equal the
            // table's highest id.
            const qulonglong id = SqlQuery::lastInsertId(*c);
            QCOMPARE(qint64(id), number(QStringLiteral("select max(id) from DB.t")));
            QCOMPARE(number(QStringLiteral("select count(*) from DB.t")), rows + 1);
            break;
        }
        case Action::Procedure: {
            SqlQuery r = SqlQuery::callProcedure(*c, QStringLiteral("p"), {{QStringLiteral("a"), QStringLiteral("Ævar")}, {QStringLiteral("b"), 41}});
            QVERIFY(r.next());
            QCOMPARE(r.asString(QStringLiteral("x")), QStringLiteral("Ævar"));
            QCOMPARE(r.asInteger(QStringLiteral("y")), 42);
            break;
        }
        case Action::StreamedProcedure: {
            SqlQuery q = SqlQuery::procedure(*c, QStringLiteral("p"), {{QStringLiteral("a"), QStringLiteral("Örn")}, {QStringLiteral("b"), 1}});
            RowStore rowsRead;
            q.fetchAll(rowsRead);
            QVERIFY(q.lastFetchStreamed());
            QCOMPARE(rowsRead.rowCount(), 1);
            QCOMPARE(rowsRead.value(0, 0).toString(), QStringLiteral("Örn"));
            // These streamed cases return instead of breaking, so the session-id check at the end
            // of the slot is not made for them.
            return;
        }
        case Action::StreamedWithText: {
            SqlQuery q(*c, QStringLiteral("select id, name from t where name like :name"));
            q.bind(QStringLiteral("name"), QStringLiteral("sec%"));
            RowStore rowsRead;
            q.fetchAll(rowsRead);
            QVERIFY(q.lastFetchStreamed());
            QCOMPARE(rowsRead.rowCount(), 1);
            QCOMPARE(rowsRead.value(0, 1).toString(), QStringLiteral("second"));
            return;
        }
        case Action::SessionVariable: {
            SqlQuery q(*c, QStringLiteral("select @@SESSION.optimizer_switch like '%derived_merge=off%'"));
            // The variable applies to this statement only; the next query must find
            // derived_merge=on again on the same new session.
            q.setSessionVariable(QStringLiteral("optimizer_switch"), QStringLiteral("derived_merge=off")).exec();
            QVERIFY(q.next());
            QCOMPARE(q.asInteger(0), 1);
            SqlQuery after(*c, QStringLiteral("select @@SESSION.optimizer_switch like '%derived_merge=on%'"));
            after.exec();
            QVERIFY(after.next());
            QCOMPARE(after.asInteger(0), 1); // put back
            break;
        }
        case Action::Script:
            // executeBatch reports 2 statements run, and the table grows by exactly 2 rows.
            QCOMPARE(SqlQuery::executeBatch(*c, QStringLiteral("insert into t (name) values ('s1'); insert into t (name) values ('s2')")), 2);
            QCOMPARE(number(QStringLiteral("select count(*) from DB.t")), rows + 2);
            break;
        case Action::Transaction: {
            // The transaction starts on a new session; after commit its insert must be in the
            // table.
            DbTransaction tx(*c);
            SqlQuery(*c, QStringLiteral("insert into t (name) values ('in a transaction')")).exec();
            tx.commit();
            QCOMPARE(number(QStringLiteral("select count(*) from DB.t")), rows + 1);
            break;
        }
        }
        // Every case that breaks out of the switch must have run on a session other than the
        // killed one.
        QVERIFY(sessionId(*c) != before);
    }

    // Rows already read from the server stay readable after their session
    // was dropped and a new one opened for a statement in between (a list
    // walked while each row is looked up or written).
    void rowsOfADroppedSessionStayReadable_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::newRow("select with parameters") << true;
        QTest::newRow("select without parameters") << false;
    }

    void rowsOfADroppedSessionStayReadable()
    {
        QFETCH(bool, bound);
        // Three more rows, so the loop makes at least five passes and kills the sessions on each
        // one.
        SqlQuery::execute(*check, QStringLiteral("insert into `%1`.t (name) values ('x1'), ('x2'), ('x3')").arg(db));
        SqlQuery outer(*c, bound ? QStringLiteral("select id, name from t where id >= :from order by id")
                                 : QStringLiteral("select id, name from t order by id"));
        if (bound)
            outer.bind(QStringLiteral("from"), 1);
        outer.exec();
        const qint64 before = sessionId(*c);
        QStringList names;
        // Each pass reads a row of outer, kills every session of db and runs an update on c on a
        // new session, while outer goes on reading its rows.
        while (outer.next()) {
            names << outer.asString(QStringLiteral("name"));
            TestDb::killSessions(db);
            SqlQuery(*c, QStringLiteral("update counter set n = n + 1 where id = :id")).bind(QStringLiteral("id"), 1).exec();
        }
        // Every row was read in id order despite the kills, and n equals the row count because
        // each update ran exactly once.
        QCOMPARE(qint64(names.size()), number(QStringLiteral("select count(*) from DB.t")));
        QCOMPARE(names.first(), QStringLiteral("first"));
        QCOMPARE(names.last(), QStringLiteral("x3"));
        QCOMPARE(number(QStringLiteral("select n from DB.counter where id = 1")), qint64(names.size()));
        QVERIFY(sessionId(*c) != before);
    }

    // The new session has the settings of the first: the character set and
    // the read time-out.
    void newSessionKeepsSettings()
    {
        DbConnection slow(QStringLiteral("slow"));
        slow.params = TestDb::params(db);
        // A 2-second read/write time-out set before Connect, so it must be restored on the session
        // opened after the kill.
        slow.readWriteTimeoutSeconds = 2;
        slow.Connect();
        TestDb::killSessions(db);

        SqlQuery cs(slow, QStringLiteral("select @@character_set_client, @@character_set_connection, @@character_set_results, "
                                         "char_length(:text)"));
        // One Icelandic letter and one emoji: char_length is 2 only if the four-byte character
        // reaches the server intact, which needs utf8mb4 on the new session.
        cs.bind(QStringLiteral("text"), QStringLiteral("Þ😀")).exec();
        QVERIFY(cs.next());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(cs.asString(i), QStringLiteral("utf8mb4"));
        QCOMPARE(cs.asInteger(3), 2);

        QElapsedTimer timer;
        timer.start();
        try {
            // With a 2-second time-out, the wait on sleep(8) must end before 7 seconds and be
            // reported as a cut read.
            SqlQuery(slow, QStringLiteral("select sleep(8)")).exec();
            QFAIL("the read time-out did not end the wait");
        } catch (const DbError &e) {
            QVERIFY2(timer.elapsed() < 7000, qPrintable(QString::number(timer.elapsed())));
            QVERIFY2(e.message().contains(kLostRead), qPrintable(e.message()));
        }
        // The connection recovers from its own time-out and runs the next statement.
        SqlQuery again(slow, QStringLiteral("select 7"));
        again.exec();
        QVERIFY(again.next());
        QCOMPARE(again.asInteger(0), 7);
        // sleep(8) keeps running on the server after the client gave up; this waits for it to end.
        waitForSleepsToEnd();
    }

    // Both sessions idle past their wait_timeout are closed by the server;
    // the next list and the next statement work.
    void idlePastWaitTimeout()
    {
        // The main session gets a 1-second wait_timeout; the streaming session gets the same from
        // shortwait, which sets it on the session that runs the procedure.
        SqlQuery::execute(*c, QStringLiteral("SET SESSION wait_timeout = 1"));
        RowStore rows;
        SqlQuery::procedure(*c, QStringLiteral("shortwait"), {}).fetchAll(rows); // the streaming session's own
        const qint64 before = sessionId(*c);
        // 2.5 seconds is past both time-outs, and the processlist count confirms that the server
        // closed both sessions.
        QTest::qWait(2500);
        QCOMPARE(number(QStringLiteral("select count(*) from information_schema.processlist where db = '%1'").arg(db)), 0);

        SqlQuery list(*c, QStringLiteral("select * from t"));
        list.fetchAll(rows);
        // The list must still be streamed, so the streaming session was reopened.
        QVERIFY(list.lastFetchStreamed());
        QCOMPARE(qint64(rows.rowCount()), number(QStringLiteral("select count(*) from DB.t")));
        SqlQuery(*c, QStringLiteral("update counter set n = n + 1 where id = :id")).bind(QStringLiteral("id"), 1).exec();
        // The update ran exactly once, taking n from 0 to 1.
        QCOMPARE(number(QStringLiteral("select n from DB.counter where id = 1")), 1);
        QVERIFY(sessionId(*c) != before);
    }

    // A statement cut after it was sent is reported, and not sent again: the
    // counter shows it ran at most once (once when its write was done before
    // the cut, never when the cut stopped it). The next action works.
    void cutStatementReportedNotRepeated_data()
    {
        // how is "timeout" or "kill"; sql is a statement or the keyword "bump" or "stream"; bound
        // binds :one; write chooses the expected message; counted is the final value of n.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("counted");
        QTest::newRow("update answered after the time-out")
            << "timeout" << "update counter set n = n + 1 where id = 1 and sleep(4) = 0" << false << true << 1;
        QTest::newRow("update with parameters answered after the time-out")
            << "timeout" << "update counter set n = n + :one where id = 1 and sleep(4) = 0" << true << true << 1;
        // bump has already done its update when the kill lands during its sleep, so n is 1.
        QTest::newRow("procedure killed after its write") << "kill" << "bump" << false << true << 1;
        QTest::newRow("update killed while it runs")
            << "kill" << "update counter set n = n + 1 where id = 1 and sleep(10) = 0" << false << true << 0;
        QTest::newRow("read killed while it runs") << "kill" << "select sleep(10)" << false << false << 0;
        QTest::newRow("streamed read killed while it runs") << "kill" << "stream" << false << false << 0;
    }

    void cutStatementReportedNotRepeated()
    {
        QFETCH(QString, how);
        QFETCH(QString, sql);
        QFETCH(bool, bound);
        QFETCH(bool, write);
        QFETCH(int, counted);
        DbConnection program(QStringLiteral("program"));
        program.params = TestDb::params(db);
        // 30 seconds for the kill rows, so that only the kill can end the wait.
        program.readWriteTimeoutSeconds = how == QLatin1String("timeout") ? 1 : 30;
        program.Connect();
        // The killer starts before the statement and waits for its session to reach the sleep.
        std::unique_ptr<QProcess> killer = how == QLatin1String("kill") ? killWhenSleeping() : nullptr;
        try {
            if (sql == QLatin1String("bump")) {
                SqlQuery::callProcedure(program, sql, {});
            } else if (sql == QLatin1String("stream")) {
                RowStore rows;
                SqlQuery q(program, QStringLiteral("select sleep(10) as s from t where id = :id"));
                q.bind(QStringLiteral("id"), 1);
                q.fetchAll(rows);
            } else {
                SqlQuery q(program, sql);
                if (bound)
                    q.bind(QStringLiteral("one"), 1);
                q.exec();
            }
            QFAIL("the cut statement did not fail");
        } catch (const DbError &e) {
            // The code must be one that lostCode accepts; on failure both the code and the message
            // are printed.
            QVERIFY2(lostCode(e.code()), qPrintable(QString::number(e.code()) + QLatin1Char(' ') + e.message()));
            QVERIFY2(e.message().contains(write ? kLostWrite : kLostRead), qPrintable(e.message()));
        }
        if (killer)
            QVERIFY(killer->waitForFinished(20000) && killer->exitCode() == 0);
        waitForSleepsToEnd();
        // A count of exactly counted shows the statement was not sent again on a new session.
        QCOMPARE(number(QStringLiteral("select n from DB.counter where id = 1")), counted);

        // The same connection then serves both a bound statement and a streamed list.
        SqlQuery next(program, QStringLiteral("select n from counter where id = :id"));
        next.bind(QStringLiteral("id"), 1).exec();
        QVERIFY(next.next());
        QCOMPARE(next.asInteger(0), counted);
        RowStore rows;
        SqlQuery list(program, QStringLiteral("select * from t"));
        list.fetchAll(rows);
        QCOMPARE(qint64(rows.rowCount()), number(QStringLiteral("select count(*) from DB.t")));
    }

    // A transaction cut by a drop: its statements are refused until it ends
    // (none runs outside it on a new session), the server has undone what it
    // wrote, and the next action works on a new session.
    void cutTransaction_data()
    {
        QTest::addColumn<QString>("locks");
        QTest::newRow("transaction") << QString();
        QTest::newRow("transaction holding table locks") << QStringLiteral("LOCK TABLES t WRITE, counter WRITE");
    }

    void cutTransaction()
    {
        QFETCH(QString, locks);
        const qint64 rows = number(QStringLiteral("select count(*) from DB.t"));
        {
            // With locks empty this is a plain transaction; otherwise it also takes the table
            // locks.
            DbTransaction tx(*c, locks);
            SqlQuery(*c, QStringLiteral("insert into t (name) values ('before the cut')")).exec();
            // The kill comes after the first insert, and the server undoes that insert along with
            // the dropped session.
            TestDb::killSessions(db);
            for (const QString &name : {QStringLiteral("after the cut"), QStringLiteral("and again")}) {
                try {
                    // Each later statement must fail with the write message; running it on a new
                    // session in autocommit would save it outside the transaction.
                    SqlQuery(*c, QStringLiteral("insert into t (name) values (:name)")).bind(QStringLiteral("name"), name).exec();
                    QFAIL("a statement of the cut transaction ran");
                } catch (const DbError &e) {
                    QVERIFY2(e.message().contains(kLostWrite), qPrintable(e.message()));
                }
            }
            // Commit also throws, and leaving the block destroys tx.
            QVERIFY_THROWS_EXCEPTION(DbError, tx.commit());
        }
        // The row count is unchanged, so the insert made before the cut was undone.
        QCOMPARE(number(QStringLiteral("select count(*) from DB.t")), rows);

        SqlQuery(*c, QStringLiteral("insert into t (name) values ('next action')")).exec();
        QCOMPARE(qint64(SqlQuery::lastInsertId(*c)), number(QStringLiteral("select max(id) from DB.t")));
        // The new session is in autocommit with no open transaction.
        SqlQuery ac(*c, QStringLiteral("select @@autocommit, @@in_transaction"));
        ac.exec();
        QVERIFY(ac.next());
        QCOMPARE(ac.asInteger(0), 1);
        QCOMPARE(ac.asInteger(1), 0);
        // Not locked: another session writes the tables at once.
        SqlQuery::execute(*check, QStringLiteral("insert into `%1`.t (name) values ('from another session')").arg(db));
        QCOMPARE(number(QStringLiteral("select count(*) from DB.t")), rows + 2);
    }

    // LAST_INSERT_ID() belongs to the session that inserted: after a drop it
    // fails loudly instead of giving the new session's 0.
    void insertIdOfALostSession_data()
    {
        QTest::addColumn<bool>("readBetween");
        QTest::newRow("asked right after the drop") << false;
        QTest::newRow("asked after a read on the new session") << true;
    }

    void insertIdOfALostSession()
    {
        QFETCH(bool, readBetween);
        SqlQuery(*c, QStringLiteral("insert into t (name) values ('numbered')")).exec();
        TestDb::killSessions(db);
        // With readBetween, a select runs on the new session first; lastInsertId must still refuse
        // instead of returning that session's 0.
        if (readBetween)
            SqlQuery(*c, QStringLiteral("select 1")).exec();
        try {
            const qulonglong id = SqlQuery::lastInsertId(*c);
            QFAIL(qPrintable(QStringLiteral("an id was given: %1").arg(id)));
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(kLostWrite), qPrintable(e.message()));
        }
        // After a new insert, the id is given again and matches the highest id.
        SqlQuery(*c, QStringLiteral("insert into t (name) values ('numbered again')")).exec();
        QCOMPARE(qint64(SqlQuery::lastInsertId(*c)), number(QStringLiteral("select max(id) from DB.t")));
    }
};

ZZ_TEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
