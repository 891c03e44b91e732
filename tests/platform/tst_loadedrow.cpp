// A card's save against a row that another writer changed meanwhile: only
// the changed columns are written, a column changed by both is refused, a
// change of the same value by both is no conflict, a row that is gone is
// told apart, and a refused save writes nothing.
#include "TestDb.h"
#include "TestMain.h"

#include "platform/Db.h"
#include "platform/LoadedRow.h"

#include <QGuiApplication>

namespace {

// init() runs this before each test, leaving one row with stamp and note NULL, so cases that start
// from NULL can be tested.
const char *const kRow =
    "DELETE FROM t; INSERT INTO t (id, name, amount, stamp, note) VALUES (1, 'kaffi', 10, NULL, NULL);";

// Every value of row 1, or "<gone>".
QString rowText(DbConnection &c)
{
    // Brackets around note make NULL, empty text and a value print differently: "NULL", "[]" and
    // "[opið]".
    SqlQuery q(c, QStringLiteral("select name, amount, coalesce(date_format(stamp, '%Y-%m-%d %H:%i:%s'), 'NULL'), "
                                 "coalesce(concat('[', note, ']'), 'NULL') from t where id = 1"));
    q.exec();
    if (!q.next())
        return QStringLiteral("<gone>");
    // Joined in the order name, amount, stamp, note; the fresh row gives "kaffi|10|NULL|NULL".
    return QStringList{q.asString(0), q.asString(1), q.asString(2), q.asString(3)}.join(QLatin1Char('|'));
}

LoadedRow readRow(DbConnection &c)
{
    // The card's view of row 1, keyed by id; save() judges conflicts against the values remembered
    // here.
    LoadedRow row(QStringLiteral("t"), {{QStringLiteral("id"), 1}});
    SqlQuery q(c, QStringLiteral("select name, amount, stamp, note from t where id = 1"));
    q.exec();
    q.next();
    // All four non-key columns are remembered; namesThatAreNotPlainAreRefused shows a column never
    // remembered cannot be saved.
    for (int i = 0; i < 4; ++i)
        row.remember(q.columnName(i), q.value(i));
    return row;
}

ColumnValues values(const QVariantMap &changes)
{
    ColumnValues v;
    // QVariantMap iterates by key, so amount is passed before name, whatever order the data row
    // wrote them in.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        v.append({it.key(), it.value()});
    return v;
}

} // namespace

// Lets Outcome be a data column read with QFETCH.
Q_DECLARE_METATYPE(LoadedRow::Outcome)

class TestLoadedRow : public QObject {
    Q_OBJECT
    QString db;
    // Two separate sessions, so the other writer's change really comes from someone else and can
    // hold locks against the card.
    std::unique_ptr<DbConnection> card;  // the card's connection
    std::unique_ptr<DbConnection> other; // someone else's

private slots:
    void initTestCase()
    {
        db = TestDb::createDatabase(QStringLiteral("loadedrow"));
        TestDb::runSql(db, QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(50) NOT NULL DEFAULT '', "
                                          "amount DOUBLE NOT NULL DEFAULT 0, stamp DATETIME NULL, note TEXT NULL) "
                                          "DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;"));
        card = TestDb::connect(db, QStringLiteral("card"));
        other = TestDb::connect(db, QStringLiteral("other"));
    }

    // Qt runs this before every test function and every data row, so each starts from the same
    // row.
    void init() { TestDb::runSql(db, QString::fromLatin1(kRow)); }

    void saveAgainstAnotherWriter_data()
    {
        QTest::addColumn<QVariantMap>("changes");   // what the card saves
        QTest::addColumn<QString>("meanwhile");     // what another writer did after the card read the row
        QTest::addColumn<LoadedRow::Outcome>("outcome");
        QTest::addColumn<QStringList>("columns");   // written, or in conflict
        QTest::addColumn<QString>("after");

        const QDateTime noon(QDate(2025, 3, 1), QTime(12, 0, 5));
        using O = LoadedRow::Outcome;
        QTest::newRow("nobody else") << QVariantMap{{"name", "Te"}} << "" << O::Saved << QStringList{"name"}
                                     << "Te|10|NULL|NULL";
        QTest::newRow("different columns both stand")
            << QVariantMap{{"name", "Te"}} << "UPDATE t SET amount = 99 WHERE id = 1" << O::Saved << QStringList{"name"}
            << "Te|99|NULL|NULL";
        QTest::newRow("same column is refused")
            << QVariantMap{{"name", "Te"}} << "UPDATE t SET name = 'Kakó' WHERE id = 1" << O::Conflict
            << QStringList{"name"} << "Kakó|10|NULL|NULL";
        // amount was read as 10 and is now 11, so the whole save is refused. name stays kaffi, and
        // only amount is listed as conflicting.
        QTest::newRow("refused save writes none of its columns")
            << QVariantMap{{"name", "Te"}, {"amount", 20.5}} << "UPDATE t SET amount = 11 WHERE id = 1" << O::Conflict
            << QStringList{"amount"} << "kaffi|11|NULL|NULL";
        // The row already holds what the card wants, so nothing is written.
        QTest::newRow("same change by both is no conflict")
            << QVariantMap{{"name", "Te"}} << "UPDATE t SET name = 'Te' WHERE id = 1" << O::NothingChanged
            << QStringList{} << "Te|10|NULL|NULL";
        // name already equals the wanted value, so only amount, still 10 as read, is written.
        QTest::newRow("one column changed alike, the other written")
            << QVariantMap{{"name", "Te"}, {"amount", 20.5}} << "UPDATE t SET name = 'Te' WHERE id = 1" << O::Saved
            << QStringList{"amount"} << "Te|20.5|NULL|NULL";
        QTest::newRow("a change of letter case is a change")
            << QVariantMap{{"name", "Te"}} << "UPDATE t SET name = 'KAFFI' WHERE id = 1" << O::Conflict
            << QStringList{"name"} << "KAFFI|10|NULL|NULL";
        QTest::newRow("a trailing blank is a change")
            << QVariantMap{{"name", "Te"}} << "UPDATE t SET name = 'kaffi ' WHERE id = 1" << O::Conflict
            << QStringList{"name"} << "kaffi |10|NULL|NULL";
        QTest::newRow("NULL read, set") << QVariantMap{{"note", "opið"}} << "" << O::Saved << QStringList{"note"}
                                        << "kaffi|10|NULL|[opið]";
        // NULL read and empty text found count as the same value (see sameValue), so note is still
        // written.
        QTest::newRow("NULL text made empty meanwhile is the same")
            << QVariantMap{{"note", "opið"}} << "UPDATE t SET note = '' WHERE id = 1" << O::Saved << QStringList{"note"}
            << "kaffi|10|NULL|[opið]";
        QTest::newRow("NULL date set by both differently")
            << QVariantMap{{"stamp", noon}} << "UPDATE t SET stamp = '2025-01-01 08:00:00' WHERE id = 1" << O::Conflict
            << QStringList{"stamp"} << "kaffi|10|2025-01-01 08:00:00|NULL";
        QTest::newRow("date set") << QVariantMap{{"stamp", noon}} << "" << O::Saved << QStringList{"stamp"}
                                  << "kaffi|10|2025-03-01 12:00:05|NULL";
        QTest::newRow("row deleted meanwhile") << QVariantMap{{"name", "Te"}} << "DELETE FROM t WHERE id = 1" << O::Gone
                                               << QStringList{} << "<gone>";
        QTest::newRow("nothing changed, row deleted")
            << QVariantMap{{"name", "kaffi"}} << "DELETE FROM t WHERE id = 1" << O::Gone << QStringList{} << "<gone>";
        // The card changes nothing, so the other writer's new name is neither a conflict nor
        // overwritten.
        QTest::newRow("nothing changed, row changed elsewhere")
            << QVariantMap{{"name", "kaffi"}} << "UPDATE t SET name = 'Kakó' WHERE id = 1" << O::NothingChanged
            << QStringList{} << "Kakó|10|NULL|NULL";
        // An int 10 equals the DOUBLE 10 read, so nothing is written and the other writer's 12
        // stays.
        QTest::newRow("the same number in another type is no change")
            << QVariantMap{{"amount", 10}} << "UPDATE t SET amount = 12 WHERE id = 1" << O::NothingChanged
            << QStringList{} << "kaffi|12|NULL|NULL";
    }

    void saveAgainstAnotherWriter()
    {
        QFETCH(QVariantMap, changes);
        QFETCH(QString, meanwhile);
        QFETCH(LoadedRow::Outcome, outcome);
        QFETCH(QStringList, columns);
        QFETCH(QString, after);

        // The card reads, then the other session writes, then the card saves; this order makes the
        // values read stale.
        LoadedRow row = readRow(*card);
        if (!meanwhile.isEmpty())
            SqlQuery::execute(*other, meanwhile);
        const LoadedRow::Result r = row.save(*card, values(changes));
        QCOMPARE(r.outcome, outcome);
        // A Conflict row lists the conflicting columns; every other outcome lists the columns
        // written.
        QCOMPARE(outcome == LoadedRow::Outcome::Conflict ? r.conflicting : r.written, columns);
        QCOMPARE(rowText(*other), after);
        // A refused save leaves what was read as it was, so it stays refused.
        if (outcome == LoadedRow::Outcome::Conflict) {
            QCOMPARE(row.save(*card, values(changes)).outcome, LoadedRow::Outcome::Conflict);
            QCOMPARE(rowText(*other), after);
        }
    }

    // After a save the written values are the ones read: the next change of
    // the same card is guarded by them, not by the first reading.
    void savedValuesBecomeTheReadOnes()
    {
        LoadedRow row = readRow(*card);
        QCOMPARE(row.save(*card, {{QStringLiteral("name"), QStringLiteral("Te")}}).outcome, LoadedRow::Outcome::Saved);
        QCOMPARE(row.loaded(QStringLiteral("name")).toString(), QStringLiteral("Te"));
        // Had the first reading still guarded the row, name read as kaffi but found as Te would be
        // a conflict.
        QCOMPARE(row.save(*card, {{QStringLiteral("name"), QStringLiteral("Grænt te")}}).outcome,
                 LoadedRow::Outcome::Saved);
        QCOMPARE(rowText(*other), QStringLiteral("Grænt te|10|NULL|NULL"));
    }

    // A refused write inside a larger transaction leaves the row as it was
    // and unlocked once the transaction ends.
    void writeInsideTheCallersTransaction()
    {
        LoadedRow row = readRow(*card);
        SqlQuery::execute(*other, QStringLiteral("UPDATE t SET name = 'Kakó' WHERE id = 1"));
        {
            // tx leaves scope without commit(), which ends the transaction around the refused
            // write.
            DbTransaction tx(*card);
            QCOMPARE(row.write(*card, {{QStringLiteral("name"), QStringLiteral("Te")}}).outcome,
                     LoadedRow::Outcome::Conflict);
        }
        // This would block on a lock that write() kept on row 1.
        SqlQuery::execute(*other, QStringLiteral("UPDATE t SET amount = 1 WHERE id = 1"));
        QCOMPARE(rowText(*other), QStringLiteral("Kakó|1|NULL|NULL"));
    }

    // A row (or its table) another session holds locked, as a till does
    // while it posts a sale: the save waits a few seconds at most, then is
    // refused saying someone else is saving, having written nothing; the
    // session's own lock waits are put back. Once free, the save goes through.
    void saveOfARowAnotherSessionHolds_data()
    {
        QTest::addColumn<QStringList>("hold");
        QTest::addColumn<QString>("release");
        QTest::newRow("the row, in a transaction")
            << QStringList{"START TRANSACTION", "SELECT id FROM t WHERE id = 1 FOR UPDATE"} << "ROLLBACK";
        QTest::newRow("the table") << QStringList{"LOCK TABLES t WRITE"} << "UNLOCK TABLES";
    }
    void saveOfARowAnotherSessionHolds()
    {
        QFETCH(QStringList, hold);
        QFETCH(QString, release);
        LoadedRow row = readRow(*card);
        // The distinct values 17 and 19 let the test see that save() puts the session's waits back
        // after it runs.
        SqlQuery::execute(*card, QStringLiteral("SET SESSION innodb_lock_wait_timeout = 17, SESSION lock_wait_timeout = 19"));
        for (const QString &sql : hold)
            SqlQuery::execute(*other, sql);
        int code = 0;
        QString said;
        try {
            row.save(*card, {{QStringLiteral("name"), QStringLiteral("Te")}});
        } catch (const DbError &e) {
            code = e.code();
            said = e.message();
        }
        // Read while the other session still holds the row, to show the refused save wrote
        // nothing.
        const QString held = rowText(*other);
        SqlQuery::execute(*other, release);
        QCOMPARE(code, 1205);
        QVERIFY2(said.startsWith(QStringLiteral("Einhver annar (kassi eða annar notandi) er að vista þessa færslu núna. "
                                                "Ekkert var vistað.")),
                 qPrintable(said));
        QCOMPARE(held, QStringLiteral("kaffi|10|NULL|NULL"));
        // No override cursor may be left set after the refusal.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        SqlQuery waits(*card, QStringLiteral("select @@SESSION.innodb_lock_wait_timeout, @@SESSION.lock_wait_timeout"));
        waits.exec();
        QVERIFY(waits.next());
        QCOMPARE(waits.asInteger(0), 17);
        QCOMPARE(waits.asInteger(1), 19);

        // The same object saves once the lock is released, because the refused save left its
        // values as read.
        QCOMPARE(row.save(*card, {{QStringLiteral("name"), QStringLiteral("Te")}}).outcome, LoadedRow::Outcome::Saved);
        QCOMPARE(rowText(*other), QStringLiteral("Te|10|NULL|NULL"));
        // Resets the card's session so later tests wait with the server defaults.
        SqlQuery::execute(*card, QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT, SESSION lock_wait_timeout = DEFAULT"));
    }

    void remove_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<LoadedRow::Outcome>("outcome");
        QTest::addColumn<QString>("after");
        QTest::newRow("as read") << "" << LoadedRow::Outcome::Saved << "<gone>";
        QTest::newRow("changed meanwhile") << "UPDATE t SET amount = 3 WHERE id = 1" << LoadedRow::Outcome::Conflict
                                           << "kaffi|3|NULL|NULL";
        QTest::newRow("deleted meanwhile") << "DELETE FROM t WHERE id = 1" << LoadedRow::Outcome::Gone << "<gone>";
    }

    void remove()
    {
        QFETCH(QString, meanwhile);
        QFETCH(LoadedRow::Outcome, outcome);
        QFETCH(QString, after);
        LoadedRow row = readRow(*card);
        if (!meanwhile.isEmpty())
            SqlQuery::execute(*other, meanwhile);
        // remove() runs inside the caller's transaction, which is committed here whatever the
        // outcome.
        DbTransaction tx(*card);
        QCOMPARE(row.remove(*card).outcome, outcome);
        tx.commit();
        QCOMPARE(rowText(*other), after);
    }

    void sameValue_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<bool>("same");
        // NULL equals empty text and an invalid date but not zero. Numbers compare by value across
        // types, and text compares by case. A date equals its midnight date-time, while one second
        // apart differs.
        QTest::newRow("null and empty text") << QVariant() << QVariant(QString("")) << true;
        QTest::newRow("null and zero") << QVariant() << QVariant(0) << false;
        QTest::newRow("int and double") << QVariant(5) << QVariant(5.0) << true;
        QTest::newRow("texts differ in case") << QVariant(QString("a")) << QVariant(QString("A")) << false;
        QTest::newRow("invalid date and null") << QVariant(QDateTime()) << QVariant() << true;
        QTest::newRow("date and its day start") << QVariant(QDate(2025, 1, 2))
                                                << QVariant(QDateTime(QDate(2025, 1, 2), QTime(0, 0))) << true;
        QTest::newRow("times a second apart") << QVariant(QDateTime(QDate(2025, 1, 2), QTime(8, 0, 1)))
                                              << QVariant(QDateTime(QDate(2025, 1, 2), QTime(8, 0))) << false;
    }

    void sameValue()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(bool, same);
        QCOMPARE(LoadedRow::sameValue(a, b), same);
        // The comparison must not depend on argument order, so each pair is checked both ways.
        QCOMPARE(LoadedRow::sameValue(b, a), same);
    }

    void namesThatAreNotPlainAreRefused()
    {
        // Both the table name and a remembered column name are checked when given, before any
        // query runs.
        QVERIFY_THROWS_EXCEPTION(DbError, LoadedRow(QStringLiteral("t; drop table t"), {{QStringLiteral("id"), 1}}));
        LoadedRow row(QStringLiteral("t"), {{QStringLiteral("id"), 1}});
        QVERIFY_THROWS_EXCEPTION(DbError, row.remember(QStringLiteral("name = 1 or 1"), 1));
        // A column whose value was never read cannot be saved blind.
        QVERIFY_THROWS_EXCEPTION(DbError, row.save(*card, {{QStringLiteral("name"), QStringLiteral("x")}}));
    }
};

ZZ_TEST_MAIN(TestLoadedRow)
#include "tst_loadedrow.moc"
