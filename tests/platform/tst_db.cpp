/*
 * Runs the SQL helper classes against a test database that initTestCase creates once, with table
 * t, procedure p and one connection c shared by every slot. Queries bind named parameters, run
 * with exec or fetchAll, and are read by field name or index, and failures surface as DbError.
 * Rows one slot inserts into t stay there for the next, so transactionRollsBackUnlessCommitted
 * compares counts before and after instead of fixed numbers.
 */
#include "TestDb.h"
#include "TestMain.h"
#include "platform/Db.h"
#include "platform/RowStore.h"

class TestDbHelper : public QObject {
    Q_OBJECT
    QString db;
    std::unique_ptr<DbConnection> c;

private slots:
    void initTestCase()
    {
        db = TestDb::createDatabase("dbhelper");
        // p returns its text argument as x and its number plus one as y, which
        // storedProcedureThenOtherQueries reads back as 42 from 41.
        TestDb::runSql(db, "CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(50), amount DOUBLE, "
                           "stamp DATETIME NULL, n INT NULL);\n"
                           "DELIMITER //\nCREATE PROCEDURE p(IN a VARCHAR(50), IN b INT) BEGIN SELECT a AS x, b + 1 AS y; END//\n"
                           "DELIMITER ;\n");
        c = TestDb::connect(db);
    }

    void bindsParametersAndReadsNulls()
    {
        SqlQuery ins(*c, "insert into t (name, amount) values (:name, :amount)");
        // Bound names work with or without the leading colon, and the quote and backslash in the
        // name must come back unchanged from the select below.
        ins.bind("name", QString("O'Brien \\ Þór")).bind(":amount", 12.5).exec();
        const qulonglong id = SqlQuery::lastInsertId(*c);
        QVERIFY(id > 0);
        SqlQuery q(*c, "select * from t where id = :id");
        q.bind("id", id).exec();
        QVERIFY(q.next());
        // Field lookup ignores letter case, since the column is called name.
        QCOMPARE(q.asString("NAME"), QString("O'Brien \\ Þór"));
        QCOMPARE(q.asFloat("amount"), 12.5);
        // stamp and n were not inserted and are NULL: the text reads as empty, the date-time as
        // invalid and the integer as 0.
        QCOMPARE(q.asString("stamp"), QString());
        QVERIFY(!q.asDateTime("stamp").isValid());
        QCOMPARE(q.asInteger("n"), 0);
        QCOMPARE(q.asString("n"), QString());
        QVERIFY_THROWS_EXCEPTION(DbError, q.value("nosuchfield"));
    }

    void emptyTextIsTextAndInvalidIsNull()
    {
        TestDb::runSql(db, "CREATE TABLE notnull (a VARCHAR(10) NOT NULL, b VARCHAR(10) NULL);");
        SqlQuery ins(*c, "insert into notnull (a, b) values (:a, :b)");
        // A null QString binds as empty text, which the NOT NULL column accepts, while an invalid
        // QVariant binds SQL NULL, read back as 1 from b is null.
        ins.bind("a", QString()).bind("b", QVariant()).exec();
        SqlQuery q(*c, "select a, b is null from notnull");
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.asString(0), QString(""));
        QCOMPARE(q.asInteger(1), 1);
    }

    void storedProcedureThenOtherQueries()
    {
        SqlQuery r = SqlQuery::callProcedure(*c, "p", {{"a", QString("x'y")}, {"b", 41}});
        QVERIFY(r.next());
        QCOMPARE(r.asString("x"), QString("x'y"));
        QCOMPARE(r.asInteger("y"), 42);
        // The connection stays usable.
        SqlQuery q(*c, "select count(*) from t");
        q.exec();
        QVERIFY(q.next());
    }

    void transactionRollsBackUnlessCommitted()
    {
        SqlQuery count(*c, "select count(*) from t");
        count.exec();
        count.next();
        const int before = count.asInteger(0);
        {
            DbTransaction tx(*c);
            // The transaction goes out of scope without a commit, so this insert must be rolled
            // back.
            SqlQuery(*c, "insert into t (name) values ('lost')").exec();
        }
        SqlQuery again(*c, "select count(*) from t");
        again.exec();
        again.next();
        QCOMPARE(again.asInteger(0), before);
    }

    // A list asked for while another still streams (a screen lets the user
    // act between blocks) is read whole, and the first goes on unharmed.
    void listsReadWhileAnotherStreams()
    {
        TestDb::runSql(db, "CREATE TABLE many (id INT PRIMARY KEY, name VARCHAR(20));"
                           "INSERT INTO many SELECT seq, CONCAT('nafn ', seq) FROM seq_1_to_5000;");
        RowStore outer;
        QVector<int> innerRows;
        SqlQuery first(*c, "select id, name from many where name like :p order by id");
        first.bind("p", QStringLiteral("nafn%"));
        // Rows come in blocks of 1000, and after the second block, with 2000 rows read, two more
        // queries run on the same connection before the first goes on.
        first.fetchAll(outer, 1000, [&](int rowsSoFar) {
            if (rowsSoFar != 2000)
                return;
            for (const char *pattern : {"nafn 1%", "nafn 2%"}) {
                RowStore inner;
                SqlQuery second(*c, "select id from many where name like :p");
                second.bind("p", QString::fromLatin1(pattern));
                second.fetchAll(inner);
                innerRows << inner.rowCount();
            }
        });
        QVERIFY(first.lastFetchStreamed());
        QCOMPARE(outer.rowCount(), 5000);
        QCOMPARE(outer.value(4999, 1).toString(), QStringLiteral("nafn 5000"));
        // For nafn 1% the matching ids are 1, 10 to 19, 100 to 199 and 1000 to 1999, that is 1 +
        // 10 + 100 + 1000 = 1111 rows, and likewise for nafn 2%.
        QCOMPARE(innerRows, (QVector<int>{1111, 1111}));
        // The streaming session is free again.
        RowStore after;
        SqlQuery third(*c, "select id from many where id > :n");
        third.bind("n", 4990).fetchAll(after);
        QVERIFY(third.lastFetchStreamed());
        // Ids 4991 to 5000 are ten rows, and they stream as well, so the first query left no
        // stream open.
        QCOMPARE(after.rowCount(), 10);
        TestDb::runSql(db, "DROP TABLE many;");
    }

    void failuresThrowWithServerMessage()
    {
        try {
            SqlQuery(*c, "select * from no_such_table").exec();
            QFAIL("no exception");
        } catch (const DbError &e) {
            QVERIFY(e.message().contains("no_such_table"));
            // 1146 is the server's error code for a table that does not exist.
            QCOMPARE(e.code(), 1146);
        }
        // The server's message keeps its Icelandic letters.
        try {
            SqlQuery(*c, "select * from `Þórður_ætt`").exec();
            QFAIL("no exception");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("þórður_ætt"), Qt::CaseInsensitive), qPrintable(e.message()));
        }
        try {
            // SQLSTATE 45000 raises a user error whose message is exactly message_text, so the
            // whole text is compared.
            SqlQuery(*c, "signal sqlstate '45000' set message_text = 'Strikamerki í notkun: ÞÆÖ'").exec();
            QFAIL("no exception");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), QStringLiteral("Strikamerki í notkun: ÞÆÖ"));
        }
        DbConnection bad("bad");
        bad.params = TestDb::params(db);
        bad.params.password = "wrong";
        // A wrong password makes Connect throw, and the connection is left marked as not
        // connected.
        QVERIFY_THROWS_EXCEPTION(DbError, bad.Connect());
        QVERIFY(!bad.Connected());
    }
};

ZZ_TEST_MAIN(TestDbHelper)
#include "tst_db.moc"
