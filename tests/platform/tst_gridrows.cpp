// The pieces under the grid: the compact row store, reading query results
// into it (streamed and through Qt), and the display formats.
#include "TestDb.h"
#include "TestMain.h"
#include "platform/DataSet.h"
#include "platform/Db.h"
#include "platform/GridFormat.h"
#include "platform/RowStore.h"

// Qt Test runs the private slots below in the order they are declared, with initTestCase first and
// cleanupTestCase last; each slot named with _data supplies the rows for the slot of the same name
// without it. All slots share one database and one connection, so what one slot leaves behind
// (tables, procedures, session settings) is there for the next.
class TestGridRows : public QObject {
    Q_OBJECT

    QString m_db;
    // The one connection every slot queries through; several slots check that it stays usable
    // after streamed reads and after a streaming session is killed.
    std::unique_ptr<DbConnection> m_conn;

private slots:
    // Builds table t: four hand-written rows cover non-ASCII text, quotes and backslashes, empty
    // and zero values, the zero date, NULL in every nullable column and bytes. Then ids 101 to
    // 2596 get generated names "Vara n" and prices, leaving every other column NULL. That makes
    // 2500 rows in all, the count later slots expect. The Icelandic case-insensitive collation
    // decides how names compare and match patterns.
    void initTestCase()
    {
        m_db = TestDb::createDatabase(QStringLiteral("gridrows"));
        TestDb::runSql(m_db, QStringLiteral(R"(
CREATE TABLE t (
  id INT NOT NULL PRIMARY KEY,
  name VARCHAR(100) NULL,
  price DOUBLE NULL,
  amount DECIMAL(10,2) NULL,
  flag TINYINT NULL,
  day DATE NULL,
  stamp DATETIME NULL,
  memo MEDIUMTEXT NULL,
  data BLOB NULL
) CHARACTER SET utf8mb4 COLLATE utf8mb4_icelandic_ci;
INSERT INTO t VALUES
 (1, 'Þórður Ásgeirsson', 1234.5, 12.50, 1, '2024-03-05', '2024-03-05 14:30:15', 'Lýsing\tmeð\nlínum', x'00FF10'),
 (2, '', 0, 0, 0, '0000-00-00', '0000-00-00 00:00:00', '', ''),
 (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (4, 'it''s "quoted" \\ text', -0.25, -1.05, 0, '1999-12-31', '1999-12-31 23:59:59', 'ö', x'41');
INSERT INTO t (id, name, price) SELECT 100 + seq, CONCAT('Vara ', seq), seq * 1.5 FROM seq_1_to_2496;
)"));
        // Connects only once the schema and rows are in place.
        m_conn = TestDb::connect(m_db);
    }
    void cleanupTestCase()
    {
        // The connection is closed before its database is dropped.
        m_conn.reset();
        TestDb::dropDatabase(m_db);
    }

    // Reads rows 1 to 4 along both paths. Query a has only a number bound and has not run, so
    // fetchAll streams it. Query b is run first, so fetchAll reads through Qt. Its where clause
    // groups as (id < 10 and name <> 'x') or name is null: rows 1, 2 and 4 pass the first part (''
    // <> 'x' holds) and row 3 the second, so both stores hold the same four rows.
    void streamedAndQtReadsGiveTheSameRows()
    {
        const QString sql = QStringLiteral("select * from t where id < :upto order by id");
        RowStore streamed;
        SqlQuery a(*m_conn, sql);
        a.bind(QStringLiteral("upto"), 10); // a number: streamed
        a.fetchAll(streamed);
        RowStore viaQt;
        SqlQuery b(*m_conn, QStringLiteral("select * from t where id < :upto and name <> :none or name is null order by id"));
        b.bind(QStringLiteral("upto"), 10);
        b.bind(QStringLiteral("none"), QStringLiteral("x"));
        b.exec(); // run already: read through Qt
        b.fetchAll(viaQt);
        QVERIFY(!b.lastFetchStreamed());
        QCOMPARE(streamed.rowCount(), 4);
        QCOMPARE(viaQt.rowCount(), 4);
        QCOMPARE(streamed.columnNames(), viaQt.columnNames());
        for (int c = 0; c < streamed.columnCount(); ++c) {
            // The column types are compared as plain numbers.
            QCOMPARE(int(streamed.column(c).type), int(viaQt.column(c).type));
            for (int r = 0; r < 4; ++r) {
                // NULL flags and values must agree cell by cell, across all nine columns.
                QCOMPARE(streamed.isNull(r, c), viaQt.isNull(r, c));
                QCOMPARE(streamed.value(r, c), viaQt.value(r, c));
            }
        }
        // What the cells hold.
        const int name = streamed.columnIndex(QStringLiteral("NAME"));
        // The lookup with "NAME" finds the column "name", so column lookup ignores letter case.
        QCOMPARE(streamed.text(0, name), QStringLiteral("Þórður Ásgeirsson"));
        QCOMPARE(streamed.text(3, name), QStringLiteral("it's \"quoted\" \\ text"));
        QVERIFY(!streamed.isNull(1, name)); // empty text is not NULL
        QVERIFY(streamed.isNull(2, name));
        // The DECIMAL 12.50 reads back as the number 12.5.
        QCOMPARE(streamed.number(0, streamed.columnIndex(QStringLiteral("amount"))), 12.5);
        QCOMPARE(streamed.number(3, streamed.columnIndex(QStringLiteral("price"))), -0.25);
        QCOMPARE(streamed.dateTime(0, streamed.columnIndex(QStringLiteral("stamp"))),
                 QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)));
        QVERIFY(streamed.value(1, streamed.columnIndex(QStringLiteral("day"))).isNull()); // the zero date
        // The bytes are compared with an explicit length of 3, so the leading zero byte does not
        // end the expected value.
        QCOMPARE(streamed.value(0, streamed.columnIndex(QStringLiteral("data"))).toByteArray(), QByteArray("\x00\xFF\x10", 3));
        // BLOB columns are typed as bytes, while MEDIUMTEXT columns are typed as text.
        QCOMPARE(int(streamed.column(streamed.columnIndex(QStringLiteral("data"))).type), int(RowStore::Type::Bytes));
        QCOMPARE(int(streamed.column(streamed.columnIndex(QStringLiteral("memo"))).type), int(RowStore::Type::Text));
        // The tab and newline inside the memo come back unchanged.
        QCOMPARE(streamed.text(0, streamed.columnIndex(QStringLiteral("memo"))), QStringLiteral("Lýsing\tmeð\nlínum"));
    }

    // With blocks of 1000 rows, the callback gets the row count so far before each block. 2500
    // rows give 0, 1000 and 2000. Exactly 2000 rows still give a call at 2000, although no rows
    // follow. No rows at all still give the single call at 0.
    void blocksAreReportedBeforeEachBlock_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<int>>("calls");
        QTest::newRow("2500 rows") << 2500 << QList<int>{0, 1000, 2000};
        QTest::newRow("exactly two blocks") << 2000 << QList<int>{0, 1000, 2000};
        QTest::newRow("none") << 0 << QList<int>{0};
    }
    // The query has only a number bound, so it is streamed in blocks. The callback runs another
    // query on the same connection between blocks.
    void blocksAreReportedBeforeEachBlock()
    {
        QFETCH(int, limit);
        QFETCH(QList<int>, calls);
        SqlQuery q(*m_conn, QStringLiteral("select id, name from t order by id limit :n"));
        q.bind(QStringLiteral("n"), limit);
        QList<int> seen;
        RowStore rows;
        // fetchAll takes the target store, the block size in rows and the callback.
        q.fetchAll(rows, 1000, [&](int soFar) {
            seen << soFar;
            // The connection stays usable between blocks.
            SqlQuery other(*m_conn, QStringLiteral("select count(*) from t"));
            other.exec();
            QVERIFY(other.next());
        });
        QCOMPARE(rows.rowCount(), limit);
        QCOMPARE(seen, calls);
    }

    // Dates and numbers are written into the statement by our own code and
    // streamed; the rows are those the driver's bound statement gives, at the
    // bounds to the millisecond. Text stays bound, streamed as well.
    void parametersOfEveryKind_data()
    {
        QTest::addColumn<QVariant>("from");
        QTest::addColumn<QVariant>("to");
        QTest::addColumn<bool>("streamed");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("date-times, whole day") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0)))
                                               << QVariant(QDateTime(QDate(2024, 3, 6), QTime(0, 0))) << true << QList<int>{1};
        QTest::newRow("end to the millisecond") << QVariant(QDateTime(QDate(1999, 12, 31), QTime(0, 0)))
                                                << QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)))
                                                << true << QList<int>{4};
        QTest::newRow("end before the last second") << QVariant(QDateTime(QDate(1999, 12, 31), QTime(0, 0)))
                                                    << QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58, 999)))
                                                    << true << QList<int>{};
        QTest::newRow("dates") << QVariant(QDate(1999, 1, 1)) << QVariant(QDate(2024, 3, 5)) << true << QList<int>{4};
        QTest::newRow("invalid date is NULL") << QVariant(QDateTime()) << QVariant(QDate(2030, 1, 1)) << true
                                              << QList<int>{};
        QTest::newRow("text stays bound") << QVariant(QStringLiteral("1999-12-31' or '1'='1"))
                                          << QVariant(QStringLiteral("2030-01-01")) << true << QList<int>{1, 4}; // the server reads the date it starts with
    }
    void parametersOfEveryKind()
    {
        QFETCH(QVariant, from);
        QFETCH(QVariant, to);
        QFETCH(bool, streamed);
        QFETCH(QList<int>, ids);
        // The id < 100 condition keeps the generated rows out, and their stamps are NULL anyway.
        const QString sql = QStringLiteral("select id from t where stamp >= :from and stamp <= :to and id < :upto order by id");
        SqlQuery q(*m_conn, sql);
        q.bind(QStringLiteral("from"), from);
        q.bind(QStringLiteral("to"), to);
        q.bind(QStringLiteral("upto"), 100);
        RowStore rows;
        q.fetchAll(rows);
        // Every row of the data expects a streamed read, including the one with a text parameter.
        QCOMPARE(q.lastFetchStreamed(), streamed);
        QList<int> got;
        for (int r = 0; r < rows.rowCount(); ++r)
            got << int(rows.integer(r, 0));
        QCOMPARE(got, ids);

        // The same statement run by the driver, bound, agrees.
        SqlQuery b(*m_conn, sql);
        b.bind(QStringLiteral("from"), from);
        b.bind(QStringLiteral("to"), to);
        b.bind(QStringLiteral("upto"), 100);
        b.exec();
        QList<int> bound;
        while (b.next())
            bound << b.asInteger(0);
        QCOMPARE(got, bound);
    }

    // A procedure's result is streamed; its arguments (text too) are bound on
    // the streaming session, and the session serves the next read.
    void procedureResultsAreStreamed()
    {
        TestDb::runSql(m_db, QStringLiteral(
            "DELIMITER $$\n"
            "CREATE OR REPLACE PROCEDURE named(IN who VARCHAR(100), IN after DATETIME)\n"
            "BEGIN\n"
            "  SELECT id, name, stamp FROM t WHERE (name = who OR who = '') AND stamp > after ORDER BY id;\n"
            "END$$\n"
            "DELIMITER ;\n"));
        // Two rounds of the same call check that the streaming session can run the procedure again
        // once the first result has been read.
        for (int round = 0; round < 2; ++round) {
            // The text argument holds a quote, double quotes and a backslash, and it must match
            // row 4's name exactly.
            SqlQuery q = SqlQuery::procedure(*m_conn, QStringLiteral("named"),
                                             {{QStringLiteral("who"), QStringLiteral("it's \"quoted\" \\ text")},
                                              {QStringLiteral("after"), QDateTime(QDate(1990, 1, 1), QTime(0, 0))}});
            RowStore rows;
            q.fetchAll(rows);
            QVERIFY(q.lastFetchStreamed());
            QCOMPARE(rows.rowCount(), 1);
            QCOMPARE(rows.integer(0, 0), 4);
            QCOMPARE(rows.dateTime(0, 2), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)));
        }
        // A null QString for who gives rows 1 and 4, so it reaches the procedure as empty text. As
        // NULL, both tests on who would be unknown and no row would pass. Row 2's zero stamp is
        // not after 1990, and row 3's stamp is NULL.
        SqlQuery all = SqlQuery::procedure(*m_conn, QStringLiteral("named"),
                                           {{QStringLiteral("who"), QString()},
                                            {QStringLiteral("after"), QDateTime(QDate(1990, 1, 1), QTime(0, 0))}});
        RowStore rows;
        all.fetchAll(rows);
        QCOMPARE(rows.rowCount(), 2);
        // The connection's own session is untouched and free.
        SqlQuery other(*m_conn, QStringLiteral("select count(*) from t"));
        other.exec();
        QVERIFY(other.next());
        QCOMPARE(other.asInteger(0), 2500);
    }

    // The streaming session is opened again when the server dropped it.
    void aDroppedStreamingSessionIsOpenedAgain()
    {
        SqlQuery first(*m_conn, QStringLiteral("select connection_id()"));
        RowStore a;
        first.fetchAll(a);
        QVERIFY(first.lastFetchStreamed());
        const qint64 streamId = a.integer(0, 0);
        SqlQuery kill(*m_conn, QStringLiteral("kill connection :id"));
        // The id is bound as a 64-bit integer.
        kill.bind(QStringLiteral("id"), streamId);
        kill.exec();
        SqlQuery second(*m_conn, QStringLiteral("select connection_id(), count(*) from t where id < :n"));
        second.bind(QStringLiteral("n"), 10);
        RowStore b;
        second.fetchAll(b);
        QVERIFY(second.lastFetchStreamed());
        QCOMPARE(b.integer(0, 1), 4);
        QVERIFY(b.integer(0, 0) != streamId);
    }

    // Cells of every length survive the store's length prefixes, and rows
    // larger than a block are kept whole.
    void cellsOfEveryLength_data()
    {
        QTest::addColumn<int>("length");
        for (int n : {0, 1, 250, 251, 252, 65535, 65536, 16777215, 16777216})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    // Three columns per row: a text cell of the given length, "mið" or NULL (on row 1), and the
    // row number written as digits in an integer column.
    void cellsOfEveryLength()
    {
        QFETCH(int, length);
        RowStore s;
        s.addColumn(QStringLiteral("a"), RowStore::Type::Text);
        s.addColumn(QStringLiteral("b"), RowStore::Type::Text);
        s.addColumn(QStringLiteral("c"), RowStore::Type::Integer);
        const QByteArray big(length, 'x');
        for (int r = 0; r < 3; ++r) {
            const QByteArray tail = QByteArray::number(r);
            // A null pointer marks a NULL cell. Its length of 4 is passed but not counted, as the
            // byte total below shows.
            const char *cells[] = {big.constData(), r == 1 ? nullptr : "mið", tail.constData()};
            const unsigned long lengths[] = {static_cast<unsigned long>(big.size()), 4, static_cast<unsigned long>(tail.size())};
            // appendRaw takes the cells and their byte lengths in column order.
            s.appendRaw(cells, lengths);
        }
        QCOMPARE(s.rowCount(), 3);
        // "mið" is 4 bytes in UTF-8 and each digit is 1 byte; the NULL cell adds nothing. For a
        // length of 251 that gives 3 × 251 + 4 + 4 + 3 = 764 bytes.
        QCOMPARE(s.textBytes(), qint64(3) * length + 4 + 4 + 3);
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(s.raw(r, 0).size(), qsizetype(length));
            QVERIFY(s.raw(r, 0) == QByteArrayView(big));
            QCOMPARE(s.isNull(r, 1), r == 1);
            // A NULL cell reads as a null QString.
            QCOMPARE(s.text(r, 1), r == 1 ? QString() : QStringLiteral("mið"));
            // The integer column is read back from the digits "0", "1" and "2".
            QCOMPARE(s.integer(r, 2), r);
        }
        // The copy gets the same columns first, and then row 1 alone (the one with the NULL).
        RowStore copy;
        for (int c = 0; c < 3; ++c)
            copy.addColumn(s.column(c).name, s.column(c).type);
        copy.appendRowOf(s, 1);
        QVERIFY(copy.isNull(0, 1));
        QCOMPARE(copy.integer(0, 2), 1);
        QCOMPARE(copy.raw(0, 0).size(), qsizetype(length));

        // Whole lists joined after rows already there, twice.
        copy.appendRowsOf(s);
        copy.appendRowsOf(s);
        QCOMPARE(copy.rowCount(), 7);
        // The first copied row adds length + 1 bytes (the big cell and the digit "1", with the
        // NULL adding none). Each full append adds s's total again. For a length of 0 that is 0 +
        // 1 + 2 × 11 = 23 bytes.
        QCOMPARE(copy.textBytes(), qint64(length) + 1 + 2 * s.textBytes());
        for (int r = 1; r < 7; ++r) {
            // Copy rows 1 to 6 map back to source rows 0, 1, 2, 0, 1, 2.
            const int from = (r - 1) % 3;
            QVERIFY(copy.raw(r, 0) == QByteArrayView(big));
            QCOMPARE(copy.isNull(r, 1), from == 1);
            QCOMPARE(copy.text(r, 1), s.text(from, 1));
            QCOMPARE(copy.integer(r, 2), from);
        }
    }

    // Short rows after a row larger than a block, and rows added to a copy
    // of a store, each keep their own bytes.
    void rowsAroundALargeRow()
    {
        RowStore s;
        s.addColumn(QStringLiteral("a"), RowStore::Type::Text);
        const QByteArray large((8 << 20) + 1000, 'L');
        QList<QByteArray> rows;
        for (int r = 0; r < 6; ++r)
            rows << (r == 2 ? large : QByteArray(100 + r, char('a' + r)));
        // Appends one single-column row holding the given bytes.
        auto append = [](RowStore &store, const QByteArray &cell) {
            const char *cells[] = {cell.constData()};
            const unsigned long lengths[] = {static_cast<unsigned long>(cell.size())};
            store.appendRaw(cells, lengths);
        };
        for (const QByteArray &row : rows)
            append(s, row);
        // The copy is taken before either store grows. The same later row is then appended to each
        // separately, and both must read back all seven rows as written.
        RowStore copy = s;
        const QByteArray later(3000, 'z');
        append(copy, later);
        append(s, later);
        for (const RowStore *store : {&s, &copy}) {
            QCOMPARE(store->rowCount(), 7);
            for (int r = 0; r < 6; ++r)
                QVERIFY2(store->raw(r, 0) == QByteArrayView(rows[r]), qPrintable(QString::number(r)));
            QVERIFY(store->raw(6, 0) == QByteArrayView(later));
        }
    }

    // Only :n is a parameter. The :nope in single quotes, in double quotes and after the "-- "
    // comment is left alone, and no value is ever bound to it.
    void placeholdersInTextAndCommentsAreLeftAlone()
    {
        SqlQuery q(*m_conn, QStringLiteral("select ':nope' as a, \":nope\" as b, :n as c -- :nope\n"));
        q.bind(QStringLiteral("n"), 7);
        RowStore rows;
        q.fetchAll(rows);
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.text(0, 0), QStringLiteral(":nope"));
        QCOMPARE(rows.text(0, 1), QStringLiteral(":nope"));
        QCOMPARE(rows.integer(0, 2), 7);
    }

    // exec() runs the query first, so fetchAll reads it through Qt and still gives the whole row.
    void anExecutedQueryIsReadThroughQt()
    {
        SqlQuery q(*m_conn, QStringLiteral("select id, name from t where id = 1"));
        q.exec();
        RowStore rows;
        q.fetchAll(rows);
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.text(0, 1), QStringLiteral("Þórður Ásgeirsson"));
    }

    // One query has only a number, which is written into the statement. The other has a text
    // value, which is bound to a prepared statement. The missing table must give the same error
    // both ways.
    void errorsAreReported_data()
    {
        QTest::addColumn<bool>("textBind");
        QTest::newRow("number written in") << false;
        QTest::newRow("text bound, prepared") << true;
    }
    void errorsAreReported()
    {
        QFETCH(bool, textBind);
        SqlQuery q(*m_conn, QStringLiteral("select * from no_such_table where x = :v"));
        q.bind(QStringLiteral("v"), textBind ? QVariant(QStringLiteral("a")) : QVariant(1));
        RowStore rows;
        try {
            q.fetchAll(rows);
            // The slot fails here if fetchAll returned without throwing.
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("no_such_table")), qPrintable(e.message()));
            // DbError carries the server's error number as well as its message.
            QCOMPARE(e.code(), 1146);
        }
    }

    // Text parameters go to the server as bound values (of session
    // variables the streaming session executes its prepared statement with):
    // whatever they hold arrives as it is (the server gives the very bytes
    // back and compares with them), and the rows are those Qt's driver gives
    // for the same bound statement.
    void textParametersReachTheServerUnchanged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << QStringLiteral("it's \"quoted\" `x`");
        QTest::newRow("backslashes") << QStringLiteral("C:\\vörur\\n\\\\ og \\'");
        QTest::newRow("Icelandic letters") << QStringLiteral("Þórður Ásgeirsson æðarfugl ÖÐÝ");
        QTest::newRow("emoji") << QStringLiteral("Kaffi ☕ 😀 👩‍👩‍👧");
        QTest::newRow("wildcards as text") << QStringLiteral("100%_afsláttur");
        QTest::newRow("statement text") << QStringLiteral("x' or '1'='1'; drop table t; -- :n ?");
        QTest::newRow("empty") << QString();
    }
    // Rebuilds table named with three fixed rows each time, so every data row starts from the same
    // contents. Row 9 is then inserted with the text under test.
    void textParametersReachTheServerUnchanged()
    {
        QFETCH(QString, text);
        TestDb::runSql(m_db, QStringLiteral("CREATE TABLE IF NOT EXISTS named (id INT PRIMARY KEY, name VARCHAR(100))"
                                            " CHARACTER SET utf8mb4 COLLATE utf8mb4_icelandic_ci;"
                                            "DELETE FROM named;"
                                            "INSERT INTO named VALUES (1, 'annað'), (2, 'Þórður'), (3, '100 kr.');"));
        {
            SqlQuery put(*m_conn, QStringLiteral("insert into named values (9, :text)"));
            // bind returns the query, so exec can follow on the same line.
            put.bind(QStringLiteral("text"), text).exec();
        }
        // Three checks on what the server received. The hex of the parameter must equal the hex of
        // the text's UTF-8 bytes. It must equal the stored name. Its character count must equal
        // the number of code points. For the empty row these are '', 1 and 0, which also shows
        // that a null QString arrives as empty text, not NULL.
        SqlQuery echo(*m_conn, QStringLiteral("select hex(:text) as sent, :text = name as same, char_length(:text) as n"
                                              " from named where id = :id"));
        echo.bind(QStringLiteral("text"), text).bind(QStringLiteral("id"), 9);
        RowStore echoed;
        echo.fetchAll(echoed);
        QVERIFY(echo.lastFetchStreamed());
        QCOMPARE(echoed.rowCount(), 1);
        QCOMPARE(echoed.text(0, 0), QString::fromLatin1(text.toUtf8().toHex().toUpper()));
        QCOMPARE(echoed.integer(0, 1), 1);
        QCOMPARE(echoed.integer(0, 2), text.toUcs4().size());

        // None of the test texts equals any of the three fixed names, so the rows are always 1 (id
        // < 2) and 9 (the name).
        const QString sql = QStringLiteral("select id, name from named where name = :text or id < :upto order by id");
        // Both runs get the same binds from this one place.
        auto bound = [&](SqlQuery &q) {
            q.bind(QStringLiteral("text"), text).bind(QStringLiteral("upto"), 2);
        };
        SqlQuery q(*m_conn, sql);
        bound(q);
        RowStore rows;
        q.fetchAll(rows);
        QVERIFY(q.lastFetchStreamed());
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.integer(0, 0), 1);
        QCOMPARE(rows.integer(1, 0), 9);
        QCOMPARE(rows.text(1, 1), text);

        // Qt's driver, given the same bound statement, reads the same rows.
        SqlQuery viaQt(*m_conn, sql);
        bound(viaQt);
        viaQt.exec();
        RowStore expected;
        viaQt.fetchAll(expected);
        QVERIFY(!viaQt.lastFetchStreamed());
        QCOMPARE(rows.columnNames(), expected.columnNames());
        QCOMPARE(rows.rowCount(), expected.rowCount());
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int c = 0; c < rows.columnCount(); ++c)
                QCOMPARE(rows.value(r, c), expected.value(r, c));
    }

    // "%" and "_" in a bound pattern are the server's "like" wildcards, and a
    // pattern holding them matches as it does through Qt.
    void boundPatternsMatchAsLike_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("beginning") << QStringLiteral("Vara 10%") << QList<int>{110, 200, 201, 202};
        QTest::newRow("one character") << QStringLiteral("Vara 1_")
                                       << QList<int>{110, 111, 112, 113, 114, 115, 116, 117, 118, 119};
        QTest::newRow("inside, any case") << QStringLiteral("%ÁSGEIR%") << QList<int>{1};
        QTest::newRow("no wildcard: the whole text") << QStringLiteral("Vara 10") << QList<int>{110};
        QTest::newRow("backslash escapes") << QStringLiteral("%\\\\ t_xt") << QList<int>{4};
        QTest::newRow("escaped wildcard") << QStringLiteral("Vara 1\\_") << QList<int>{};
        QTest::newRow("no match") << QStringLiteral("Vörur%") << QList<int>{};
    }
    void boundPatternsMatchAsLike()
    {
        QFETCH(QString, pattern);
        QFETCH(QList<int>, ids);
        const QString sql = QStringLiteral("select id from t where name like :p and id < :upto order by id");
        SqlQuery q(*m_conn, sql);
        // The pattern is text, yet the read is still streamed.
        q.bind(QStringLiteral("p"), pattern).bind(QStringLiteral("upto"), 203);
        RowStore rows;
        q.fetchAll(rows);
        QVERIFY(q.lastFetchStreamed());
        QList<int> got;
        for (int r = 0; r < rows.rowCount(); ++r)
            got << int(rows.integer(r, 0));
        QCOMPARE(got, ids);
        // The driver's bound run of the same statement must select the same ids.
        SqlQuery b(*m_conn, sql);
        b.bind(QStringLiteral("p"), pattern).bind(QStringLiteral("upto"), 203).exec();
        QList<int> bound;
        while (b.next())
            bound << b.asInteger(0);
        QCOMPARE(got, bound);
    }

    // A statement with text parameters gives each kind of column in the same
    // stored form as one without: numbers, decimals, dates with fractions,
    // times, the zero date, bytes, NULL and long texts, read in blocks.
    void preparedRowsEqualTheTextProtocolRows()
    {
        TestDb::runSql(m_db, QStringLiteral(R"(
CREATE TABLE kinds (
  id INT NOT NULL PRIMARY KEY, big BIGINT UNSIGNED NULL, small SMALLINT NULL, f FLOAT NULL, d DOUBLE NULL,
  dec2 DECIMAL(12,2) NULL, day DATE NULL, at DATETIME(3) NULL, t TIME NULL, y YEAR NULL, bits BIT(12) NULL,
  memo MEDIUMTEXT NULL, raw BLOB NULL, tag VARCHAR(10) NULL
) CHARACTER SET utf8mb4 COLLATE utf8mb4_icelandic_ci;
INSERT INTO kinds VALUES
 (1, 18446744073709551615, -32768, 1.1, 0.1, -12345678.05, '2024-02-29', '2024-03-05 14:30:15.250', '-12:30:05', 2024,
  b'101010101010', REPEAT('Þó', 40000), x'00FF00', 'a'),
 (2, 0, 0, -0.5, 1e300, 0, '0000-00-00', '0000-00-00 00:00:00', '00:00:00', 1999, b'0', '', '', ''),
 (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (4, 1, 1, 1234567, 100000, 0.01, NULL, '2024-03-05 14:30:15.000', '838:59:59', NULL, NULL, NULL, NULL, NULL),
 (5, 2, 2, 0.1, 1e15, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (6, 3, 3, 3.4e38, 1e16, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (7, 4, 4, 1e-7, 1e-5, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (8, 5, 5, 123.456, 123456789012.5, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (9, 6, 6, -2.5e-3, 0.30000000000000004, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO kinds (id, f, d) VALUES (10, 1e0 / 3, 1e0 / 3);
INSERT INTO kinds (id, memo, tag) SELECT 10 + seq, REPEAT(CHAR(64 + seq MOD 26), seq * 7), 'b' FROM seq_1_to_1500;
)"));
        // Query a, with only a number, is read as text. Query b adds a text parameter and is read
        // in blocks of 500. The tag condition keeps every row: the tags are 'a', '', 'b' or NULL.
        RowStore asText, prepared;
        SqlQuery a(*m_conn, QStringLiteral("select * from kinds where id < :upto order by id"));
        a.bind(QStringLiteral("upto"), 100000);
        a.fetchAll(asText);
        QVERIFY(a.lastFetchStreamed());
        SqlQuery b(*m_conn, QStringLiteral("select * from kinds where id < :upto and (tag <> :none or tag is null) order by id"));
        b.bind(QStringLiteral("upto"), 100000).bind(QStringLiteral("none"), QStringLiteral("ekkert"));
        QList<int> blocks;
        b.fetchAll(prepared, 500, [&](int soFar) { blocks << soFar; });
        QVERIFY(b.lastFetchStreamed());
        // 1510 rows in blocks of 500 give calls at 0, 500, 1000 and 1500. The last block holds 10
        // rows.
        QCOMPARE(blocks, (QList<int>{0, 500, 1000, 1500}));
        QCOMPARE(prepared.rowCount(), 1510);
        QCOMPARE(prepared.columnNames(), asText.columnNames());
        for (int c = 0; c < asText.columnCount(); ++c) {
            QCOMPARE(int(prepared.column(c).type), int(asText.column(c).type));
            for (int r = 0; r < asText.rowCount(); ++r) {
                QCOMPARE(prepared.isNull(r, c), asText.isNull(r, c));
                // The stored bytes must match exactly, not just the parsed values. A failure
                // prints the row, the column and the first 40 bytes of each side.
                QVERIFY2(prepared.raw(r, c) == asText.raw(r, c),
                         qPrintable(QStringLiteral("row %1, %2: %3 against %4")
                                        .arg(r)
                                        .arg(asText.column(c).name, prepared.raw(r, c).toByteArray().left(40),
                                             asText.raw(r, c).toByteArray().left(40))));
            }
        }
        // REPEAT('Þó', 40000) is 80000 characters, all of which survive the prepared path.
        QCOMPARE(prepared.text(0, prepared.columnIndex(QStringLiteral("memo"))).size(), 80000);
        // The largest unsigned BIGINT is kept as its full digits.
        QCOMPARE(prepared.text(0, prepared.columnIndex(QStringLiteral("big"))), QStringLiteral("18446744073709551615"));
        // The DOUBLE 100000 is stored as "100000", not in exponent form.
        QCOMPARE(prepared.text(3, prepared.columnIndex(QStringLiteral("d"))), QStringLiteral("100000"));
        QCOMPARE(prepared.number(0, prepared.columnIndex(QStringLiteral("f"))), 1.1);
        QCOMPARE(prepared.dateTime(0, prepared.columnIndex(QStringLiteral("at"))), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 250)));
        QVERIFY(prepared.value(1, QStringLiteral("day")).isNull()); // the zero date
        // The session serves the next read.
        SqlQuery next(*m_conn, QStringLiteral("select count(*) from kinds where tag = :tag"));
        next.bind(QStringLiteral("tag"), QStringLiteral("b"));
        RowStore count;
        next.fetchAll(count);
        QCOMPARE(count.integer(0, 0), 1500);
    }

    // A session variable set for one statement is in force while it runs
    // and has its earlier value again after it, on the session that ran it
    // (the streaming one, or the connection's own through Qt), also when the
    // statement fails.
    void sessionVariablesHoldForTheStatementAlone_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::addColumn<bool>("fails");
        QTest::newRow("streamed") << true << false;
        QTest::newRow("streamed, failing") << true << true;
        QTest::newRow("through Qt") << false << false;
        QTest::newRow("through Qt, failing") << false << true;
    }
    // The procedure spy records the optimizer_switch and lock_wait_timeout it runs under into
    // table seen, before it may signal an error. Otherwise it selects its who argument.
    void sessionVariablesHoldForTheStatementAlone()
    {
        QFETCH(bool, streamed);
        QFETCH(bool, fails);
        TestDb::runSql(m_db, QStringLiteral(
            "CREATE TABLE IF NOT EXISTS seen (n INT AUTO_INCREMENT PRIMARY KEY, switches TEXT, waits INT);\n"
            "DELIMITER $$\n"
            "CREATE OR REPLACE PROCEDURE spy(IN fail INT, IN who VARCHAR(20))\n"
            "BEGIN\n"
            "  INSERT INTO seen (switches, waits) VALUES (@@SESSION.optimizer_switch, @@SESSION.lock_wait_timeout);\n"
            "  IF fail <> 0 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Bilun'; END IF;\n"
            "  SELECT who AS who, 1 AS one;\n"
            "END$$\n"
            "DELIMITER ;\n"));
        // The session's own values: not the server's defaults.
        int onOtherSession = 0;
        // Runs a statement on the session under test. Calling exec() first forces the Qt path,
        // while leaving it out streams the read. Each read that took the other path is counted.
        auto onSession = [&](const QString &sql) {
            SqlQuery q(*m_conn, sql);
            RowStore rows;
            if (!streamed)
                q.exec(); // read through Qt on the connection's own session
            q.fetchAll(rows);
            onOtherSession += q.lastFetchStreamed() != streamed;
            return rows;
        };
        // Gives the session values of its own first, so "its earlier value" can be told apart from
        // the server's default.
        onSession(QStringLiteral("set session optimizer_switch = 'index_merge=off', session lock_wait_timeout = 77"));
        auto current = [&] {
            const RowStore r = onSession(QStringLiteral("select @@SESSION.optimizer_switch, @@SESSION.lock_wait_timeout"));
            return r.text(0, 0) + QLatin1Char('|') + r.text(0, 1);
        };
        // The values seen before the call. derived_merge=on is still in force alongside
        // index_merge=off.
        const QString before = current();
        QVERIFY2(before.contains(QStringLiteral("index_merge=off")) && before.contains(QStringLiteral("derived_merge=on"))
                     && before.endsWith(QStringLiteral("|77")),
                 qPrintable(before));

        SqlQuery call = SqlQuery::procedure(*m_conn, QStringLiteral("spy"),
                                            {{QStringLiteral("fail"), fails ? 1 : 0}, {QStringLiteral("who"), QStringLiteral("Ég")}});
        // These settings are meant to apply to this call alone.
        call.setSessionVariable(QStringLiteral("optimizer_switch"), QStringLiteral("derived_merge=off"));
        call.setSessionVariable(QStringLiteral("lock_wait_timeout"), 5);
        RowStore rows;
        try {
            // The streamed case reads the result with fetchAll. The Qt case runs it with exec()
            // and steps with next() below.
            if (streamed)
                call.fetchAll(rows);
            else
                call.exec();
            // Reached only when nothing was thrown, which must mean the call was not meant to
            // fail.
            QVERIFY(!fails);
        } catch (const DbError &e) {
            QVERIFY2(fails, qPrintable(e.message()));
            // The text given to SIGNAL comes back as the whole error message.
            QCOMPARE(e.message(), QStringLiteral("Bilun"));
        }
        if (!fails && streamed) {
            QVERIFY(call.lastFetchStreamed());
            QCOMPARE(rows.text(0, 0), QStringLiteral("Ég"));
        }
        if (!fails && !streamed) {
            QVERIFY(call.next());
            QCOMPARE(call.asString(0), QStringLiteral("Ég"));
        }
        // The row spy recorded. Setting optimizer_switch to 'derived_merge=off' changed that one
        // flag, and the session's own index_merge=off stayed. The timeout of 5 was also in force,
        // and both hold in the failing case too.
        SqlQuery seen(*m_conn, QStringLiteral("select switches, waits from seen order by n desc limit 1"));
        seen.exec();
        QVERIFY(seen.next());
        QVERIFY2(seen.asString(0).contains(QStringLiteral("derived_merge=off")), qPrintable(seen.asString(0)));
        QVERIFY2(seen.asString(0).contains(QStringLiteral("index_merge=off")), qPrintable(seen.asString(0)));
        QCOMPARE(seen.asInteger(1), 5);
        // After the call, the session again reports exactly the values it had before.
        QCOMPARE(current(), before);
        // Puts the server defaults back for the slots that follow.
        onSession(QStringLiteral("set session optimizer_switch = default, session lock_wait_timeout = default"));
        QCOMPARE(onOtherSession, 0);
    }

    // A query handed on (returned from a function, say) keeps its settings.
    void sessionVariablesMoveWithTheQuery()
    {
        // The session setting is made on q, and then q is moved into a new query before it runs.
        SqlQuery q(*m_conn, QStringLiteral("select @@SESSION.lock_wait_timeout"));
        q.setSessionVariable(QStringLiteral("lock_wait_timeout"), 7);
        SqlQuery moved(std::move(q));
        moved.exec();
        QVERIFY(moved.next());
        // The moved query runs with the setting, so the value 7 comes back.
        QCOMPARE(moved.asInteger(0), 7);
    }

    void sessionVariableNamesAreChecked()
    {
        SqlQuery q(*m_conn, QStringLiteral("select 1"));
        // A name holding statement text, or an empty name, makes setSessionVariable itself throw.
        QVERIFY_THROWS_EXCEPTION(DbError, q.setSessionVariable(QStringLiteral("optimizer_switch = 'x'; drop table t; --"), QString()));
        QVERIFY_THROWS_EXCEPTION(DbError, q.setSessionVariable(QString(), 1));
    }

    // Converts typed DataSet rows into the store and back. The first row has a value of every
    // type, and true is read back as the integer 1. The second row has an empty string (kept, not
    // NULL), a null QVariant, an invalid date and an invalid date-time.
    void storeKeepsDataSetValues()
    {
        DataSet ds;
        ds.addField(QStringLiteral("s"), QMetaType::QString);
        ds.addField(QStringLiteral("i"), QMetaType::Int);
        ds.addField(QStringLiteral("d"), QMetaType::Double);
        ds.addField(QStringLiteral("day"), QMetaType::QDate);
        ds.addField(QStringLiteral("at"), QMetaType::QDateTime);
        ds.addField(QStringLiteral("b"), QMetaType::Bool);
        ds.appendRow({QStringLiteral("Ö"), 42, 0.1, QDate(2024, 2, 29), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 600)), true});
        ds.appendRow({QString(""), QVariant(), 1e-7, QDate(), QDateTime(), false});
        const RowStore s = RowStore::fromDataSet(ds);
        QCOMPARE(s.text(0, 0), QStringLiteral("Ö"));
        QCOMPARE(s.integer(0, 1), 42);
        QCOMPARE(s.number(0, 2), 0.1);
        QCOMPARE(s.number(1, 2), 1e-7);
        QCOMPARE(s.date(0, 3), QDate(2024, 2, 29));
        QCOMPARE(s.dateTime(0, 4), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 600)));
        QCOMPARE(s.integer(0, 5), 1);
        QVERIFY(!s.isNull(1, 0));
        QVERIFY(s.isNull(1, 1));
        QVERIFY(s.isNull(1, 3)); // an invalid date is kept as NULL
        // The day and the NULL integer survive the way back into a DataSet.
        const DataSet back = s.toDataSet();
        QCOMPARE(back.rowCount(), 2);
        QCOMPARE(back.value(0, QStringLiteral("day")).toDate(), QDate(2024, 2, 29));
        QVERIFY(back.value(1, QStringLiteral("i")).isNull());
    }

    // Output uses "." between thousands and "," before decimals. Halves round away from zero, so
    // 1234.5 and -1234.5 give 1.235 and -1.235. 2.675 and 0.005 round up as written, although
    // their binary doubles lie a little below. Sections split by ";" give the positive, negative
    // and zero forms, and a negative section writes its own sign. -0.2 shows as "0" with no sign.
    // An empty pattern gives the shortest form.
    void numberFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouped") << 1234567.0 << "#,##0" << "1.234.567";
        QTest::newRow("half away") << 1234.5 << "#,##0" << "1.235";
        QTest::newRow("negative half away") << -1234.5 << "#,##0" << "-1.235";
        QTest::newRow("two decimals") << 1234.567 << "#,##0.00" << "1.234,57";
        QTest::newRow("no grouping") << 1234.0 << "0" << "1234";
        QTest::newRow("optional decimals") << 1.5 << "#,##0.##" << "1,5";
        QTest::newRow("optional decimals whole") << 1000000.0 << "#,##0.##" << "1.000.000";
        QTest::newRow("text around") << 1234.5 << "Samtals : #,##0 kr" << "Samtals : 1.235 kr";
        QTest::newRow("delphi sections") << 1234.0 << ",0. kr;-,0. kr" << "1.234 kr";
        QTest::newRow("delphi negative") << -1234.0 << ",0. kr;-,0. kr" << "-1.234 kr";
        QTest::newRow("zero section") << 0.0 << "#,##0;-#,##0;núll" << "núll";
        QTest::newRow("natural") << 12.5 << "" << "12,5";
        QTest::newRow("tiny negative rounds to zero") << -0.2 << "#,##0" << "0";
        QTest::newRow("binary half") << 2.675 << "#,##0.00" << "2,68";
        QTest::newRow("half a cent") << 0.005 << "0.00" << "0,01";
        QTest::newRow("large") << 123456789012.5 << "#,##0" << "123.456.789.013";
        QTest::newRow("many decimals") << 1.0 / 3.0 << "0.000000000000" << "0,333333333333";
    }
    void numberFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, shown);
        QCOMPARE(GridFormat::number(value, pattern), shown);
    }

    // In date patterns, mm is the month, except directly after hh, where it stays minutes; nn is
    // minutes and hh becomes 24-hour HH. An empty pattern gives day.month.year with hours, minutes
    // and seconds. For the export format, a leading comma becomes #,##0 and literal text is put in
    // double quotes.
    void dateAndExcelPatterns()
    {
        QCOMPARE(GridFormat::qtDatePattern(QStringLiteral("dd.mm.yyyy")), QStringLiteral("dd.MM.yyyy"));
        QCOMPARE(GridFormat::qtDatePattern(QStringLiteral("dd.mm.yyyy hh:nn:ss")), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        QCOMPARE(GridFormat::qtDatePattern(QStringLiteral("hh:mm")), QStringLiteral("HH:mm"));
        QCOMPARE(GridFormat::dateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 1)), QString()),
                 QStringLiteral("05.03.2024 09:07:01"));
        QCOMPARE(GridFormat::date(QDate(1899, 12, 30), QString()), QString()); // the empty date of old data
        QCOMPARE(GridFormat::excelNumberFormat(QStringLiteral("#,##0.00")), QStringLiteral("#,##0.00"));
        QCOMPARE(GridFormat::excelNumberFormat(QStringLiteral(",0. kr;-,0. kr")),
                 QStringLiteral("#,##0\" kr\";\"-\"#,##0\" kr\""));
        QCOMPARE(GridFormat::excelDatePattern(QStringLiteral("dd.mm.yyyy hh:nn")), QStringLiteral("dd.mm.yyyy hh:mm"));
    }
};

ZZ_TEST_MAIN(TestGridRows)
#include "tst_gridrows.moc"
