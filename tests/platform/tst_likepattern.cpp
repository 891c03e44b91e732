/*
 * Checks the LikePattern helpers against a real server table. Ten fixed values go into a utf8mb4
 * table with an Icelandic collation, and each data row turns typed text into a pattern, runs it
 * with '!' as escape mark and compares the values found, in insertion order. Rows run in the
 * default sql_mode and with NO_BACKSLASH_ESCAPES, and read either by exec/next or streamed into a
 * RowStore.
 */
#include "TestDb.h"
#include "TestMain.h"
#include "platform/Db.h"
#include "platform/LikePattern.h"
#include "platform/RowStore.h"

// Typed search text as a "like" pattern on the test server: found as typed,
// a backslash and the escape mark are ordinary characters, "%" and "_" stay
// wildcards, whatever the session's sql_mode says about backslashes; the
// same for a query read at once and for a list streamed in blocks.

namespace {

// Most values have a near miss beside them: A12-R for A\12-R, Sale for Sale!, 1000 for 100% and
// xzy for x_y. This lets a row show whether a character was taken literally or as a wildcard.
const QStringList kValues{QStringLiteral("A\\12-R"), QStringLiteral("A12-R"), QStringLiteral("C:\\"),
                          QStringLiteral("Sale!"), QStringLiteral("Sale"), QStringLiteral("100%"),
                          QStringLiteral("1000"), QStringLiteral("Kaffi 😀"), QStringLiteral("x_y"), QStringLiteral("xzy")};

} // namespace

class TestLikePattern : public QObject {
    Q_OBJECT
    QString db;
    // One connection for all rows; foundAsTyped sets its sql_mode for each row.
    std::unique_ptr<DbConnection> c;

    QStringList found(const QString &pattern, bool streamed)
    {
        // The pattern is bound, not spliced into the SQL, and '!' is fixed as the escape mark the
        // patterns are expected to use. Ordering by id makes the result match kValues order.
        const QString sql = QStringLiteral("select v from t where v like :p escape '!' order by id");
        SqlQuery q(*c, sql);
        q.bind(QStringLiteral("p"), pattern);
        QStringList out;
        if (streamed) {
            RowStore rows;
            // Fetches in blocks of 2, so the ten rows come in several blocks.
            q.fetchAll(rows, 2);
            for (int r = 0; r < rows.rowCount(); ++r)
                out << rows.text(r, 0);
        } else {
            q.exec();
            while (q.next())
                out << q.asString(0);
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        db = TestDb::createDatabase(QStringLiteral("likepattern"));
        // The case-insensitive Icelandic collation is the one the values are searched under.
        TestDb::runSql(db, QStringLiteral("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, v VARCHAR(50)) "
                                          "DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_icelandic_ci;"));
        c = TestDb::connect(db);
        for (const QString &v : kValues) {
            SqlQuery ins(*c, QStringLiteral("insert into t (v) values (:v)"));
            ins.bind(QStringLiteral("v"), v).exec();
        }
    }

    void foundAsTyped_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("values");
        // A list is streamed on a session of its own, in the server's own mode.
        for (const char *mode : {"", "NO_BACKSLASH_ESCAPES"}) {
            for (const char *read : {"at once", "streamed"}) {
                // NO_BACKSLASH_ESCAPES set on c would not reach a streamed list, so that
                // combination is skipped. That leaves three groups of nine rows, 27 in all.
                if (*mode && QByteArray(read) == "streamed")
                    continue;
                // foundAsTyped reads the mode and the read kind back from this tag.
                const QString tag = QStringLiteral("%1, %2").arg(QLatin1String(*mode ? mode : "default mode"), QLatin1String(read));
                auto row = [&](const char *what) -> QTestData & {
                    return QTest::newRow(qPrintable(tag + QStringLiteral(": ") + QLatin1String(what)));
                };
                row("backslash as stored") << "begins" << "A\\12" << QStringList{"A\\12-R"};
                row("backslash at the end") << "contains" << "C:\\" << QStringList{"C:\\"};
                // fromTyped keeps the backslash as a character and % as a wildcard, so A12-R,
                // which has no backslash, is not found.
                row("backslash before a wildcard") << "exact" << "A\\%" << QStringList{"A\\12-R"};
                row("escape mark is a character") << "contains" << "Sale!" << QStringList{"Sale!"};
                row("percent is any text") << "exact" << "A%R" << QStringList{"A\\12-R", "A12-R"};
                row("underscore is one character") << "exact" << "x_y" << QStringList{"x_y", "xzy"};
                row("a percent sign is found by a wildcard") << "begins" << "100" << QStringList{"100%", "1000"};
                row("emoji") << "contains" << "😀" << QStringList{"Kaffi 😀"};
                // Empty text with beginningWith must match all ten values.
                row("nothing typed") << "begins" << "" << kValues;
            }
        }
    }
    void foundAsTyped()
    {
        QFETCH(QString, how);
        QFETCH(QString, typed);
        QFETCH(QStringList, values);
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        SqlQuery mode(*c, QStringLiteral("set session sql_mode = :mode"));
        // An empty mode clears sql_mode for the default rows, so a mode set by an earlier row does
        // not carry into the next.
        mode.bind(QStringLiteral("mode"), tag.startsWith(QLatin1String("NO_BACKSLASH")) ? QStringLiteral("NO_BACKSLASH_ESCAPES")
                                                                                         : QString())
            .exec();
        // "exact" rows use fromTyped, which adds no wildcards around the text.
        const QString pattern = how == QLatin1String("begins")     ? LikePattern::beginningWith(typed)
                                : how == QLatin1String("contains") ? LikePattern::containing(typed)
                                                                   : LikePattern::fromTyped(typed);
        QCOMPARE(found(pattern, tag.contains(QLatin1String("streamed"))), values);
    }
};

ZZ_TEST_MAIN(TestLikePattern)
#include "tst_likepattern.moc"
