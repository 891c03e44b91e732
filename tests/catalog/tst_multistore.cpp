// The multi-store item search in a main window, over store databases on the
// test server listed in the server list (and stores that fail or never
// answer), driven as a user does: tick stores, type a pattern, search, read
// the grid while the stores answer; close the tab mid-search; the ribbon's
// PDF of it.

#include "DialogRecorder.h"
#include "KeyInput.h"
#include "StandIns.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "catalog/CatalogForms.h"
#include "catalog/U_ItemSearchMultiLocation.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Format.h"
#include "platform/TabHost.h"
#include "shell/u_PortalIniFile.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

// Store A: 1001 sold in the period (2, plus 1 before it), 1002 sold on the
// last day of the period in the evening, 2001 without a retail price.
// Store B: 1001 never sold, 1003 sold only before the period, 1004 with two
// retail price rows.
static const char *kStoreA =
    "INSERT INTO items (id, name, qty) VALUES ('1001','Kaffi',5),('1002','Te',0),('2001','Sykur',9);"
    "INSERT INTO salesprice (itemId, salesCode, unitPrice) VALUES ('1001','SMASALA',100),('1002','SMASALA',200),"
    " ('2001','HEILDSALA',50),('1001','HEILDSALA',80);"
    "INSERT INTO kvittanir_items (date, kvitt_id, vorunr, magn) VALUES ('2026-03-10 12:00:00',1,'1001',2),"
    " ('2026-02-28 23:59:59',2,'1001',1),('2026-03-31 21:30:00',3,'1002',4),('2026-04-01 00:00:00',4,'1002',9);";
// Store B: 1004 has two retail price rows, 160 and 150, and so is shown twice. 1001 has no sale
// lines and 1003's only line is in January, so both show 0 sold for March.
static const char *kStoreB =
    "INSERT INTO items (id, name, qty) VALUES ('1001','Kaffi',7),('1003','Kakó',1),('1004','Mjólk',3);"
    "INSERT INTO salesprice (itemId, salesCode, unitPrice) VALUES ('1001','SMASALA',110),('1003','SMASALA',300),"
    " ('1004','SMASALA',160),('1004','SMASALA',150);"
    "INSERT INTO kvittanir_items (date, kvitt_id, vorunr, magn) VALUES ('2026-01-15 10:00:00',1,'1003',5);";

// Longer than the 30 characters the store column shows; a30() is what the grid holds for it.
static const char *kLongName = "Búðin í Kringlunni á þriðju hæð til vinstri";

// The server list, in its order (entry 0 is the settings file's own server).
enum Store {
    // The values are positions in cxCheckListBox1, which lists the server list in order. With
    // CutNames at 8 and five cut names, the list holds 13 entries, as storesListedUnticked checks.
    Local,
    LongNamed,     // store A
    Smaralind,     // store B
    Closed,        // a database that does not exist
    BadPort,       // store B, port not a number
    Hung,          // a server that accepts and never answers
    HungToo,       // the same server again
    Compared,      // the store of the rows-and-sums comparison
    CutNames,      // store B under names cut to the column's width, from here on
};

// Names longer than the 30 characters of "Lagerstaðsetning", and what is shown.
static QList<std::pair<QString, QString>> cutNames()
{
    // Each pair is a name and the 30 characters expected in the grid, counted as the user sees
    // them. k29 plus 🛒 is 30. The thumb with its skin tone counts as one, so 28 k's, the thumb and
    // "a" make 30. An e with the combining acute also counts as one.
    const QString k29(29, QLatin1Char('k'));
    return {
        {k29 + QStringLiteral("🛒xyz"), k29 + QStringLiteral("🛒")},
        {k29 + QStringLiteral("k🛒"), k29 + QStringLiteral("k")},
        {QString(28, QLatin1Char('k')) + QStringLiteral("👍🏽abc"), QString(28, QLatin1Char('k')) + QStringLiteral("👍🏽a")},
        {k29 + QStringLiteral("e\u0301x"), k29 + QStringLiteral("e\u0301")},
        {k29 + QStringLiteral("ðþæ"), k29 + QStringLiteral("ð")},
    };
}

/// The event loop's longest pause while it runs: a timer that should tick
/// every 10 ms notes the longest time between two ticks.
class LoopWatch {
public:
    LoopWatch()
    {
        // A tick can only run when the loop is free, so a gap well above 10 ms is time the loop
        // was blocked.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = qMax(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    // The time since the last tick counts too, so a stall still going on when asked is included.
    // For example, ticks at 10 and 20 ms followed by a block until 1200 ms give 1180.
    qint64 longestPauseMs() const { return qMax(m_longest, m_clock.elapsed() - m_last); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// One shell and one server list serve every slot. dialogs collects the messages shown and is
// cleared in init(); cleanup() waits out any search still running before closing all tabs.
class TestMultiStore : public QObject {
    Q_OBJECT

    DialogRecorder dialogs;
    std::unique_ptr<TestShell::Shell> shell;
    std::unique_ptr<StandInServer> silent;
    QString m_storeA;
    QString m_storeB;
    QString m_storeC;
    // Holds servers.xml, and lives for the whole run since the shell is started with that file's
    // path.
    std::unique_ptr<QTemporaryDir> m_folder;

    // Set on every screen by open(), and the waits below derive from it. For example, the
    // answering stores' rows are awaited for 2500 ms, less than the 3000 ms the silent store is
    // given.
    static constexpr int HungTimeoutSeconds = 3;

    // Builds one <Connections> element of the server list. The name and the encoded password are
    // HTML-escaped, and host and port fall back to the test server's. The port is written as
    // given, so "abc" reaches the screen unchanged.
    QString entry(const QString &name, const QString &database, const QString &port = QString(),
                  const QString &host = QString())
    {
        return QStringLiteral("<Connections><Name>%1</Name><IP>%2</IP><Username>%3</Username><Password>%4</Password>"
                              "<PORT>%5</PORT><database>%6</database></Connections>")
            .arg(name.toHtmlEscaped(), host.isEmpty() ? TestDb::host() : host, TestDb::user(),
                 TPortalClientSetting::EnDeCrypt(TestDb::password()).toHtmlEscaped(),
                 port.isEmpty() ? QString::number(TestDb::port()) : port, database);
    }

    TF_ItemSearchMultiLocation *open()
    {
        // Opened as the user does, through the main form's menu action. The short time-out is set
        // only when a screen came back, and callers QVERIFY the pointer.
        auto *s = TestShell::openFromMenu<TF_ItemSearchMultiLocation>(*shell, &TForm2::ProcessMultiSearchItems);
        if (s)
            s->storeConnectTimeoutSeconds = HungTimeoutSeconds;
        return s;
    }

    static void tick(TF_ItemSearchMultiLocation &s, const QList<int> &stores)
    {
        // Every entry is set, so any store not listed ends up unticked.
        for (int i = 0; i < s.cxCheckListBox1->count(); ++i)
            s.cxCheckListBox1->item(i)->setCheckState(stores.contains(i) ? Qt::Checked : Qt::Unchecked);
    }

    /// Ticks the stores, types the pattern and, with sales, the period.
    static void ask(TF_ItemSearchMultiLocation &s, const QList<int> &stores, const QString &pattern, bool sales = false,
                    const QDate &from = QDate(2026, 3, 1), const QDate &to = QDate(2026, 3, 31))
    {
        tick(s, stores);
        s.cxTextEdit1->setText(pattern);
        s.cxCheckBox1->setChecked(sales);
        // Dates are set only for a sales search; otherwise the date boxes keep what they held.
        if (sales) {
            s.cxDateEdit1->setDate(from);
            s.cxDateEdit2->setDate(to);
        }
    }

    /// Waits until every store of the running search is done.
    static bool finished(TF_ItemSearchMultiLocation &s, int ms = 20000)
    {
        // Returns at once when no search runs, because a spy created after searchFinished was
        // emitted would wait the whole 20 s and fail.
        if (!s.searching())
            return true;
        QSignalSpy done(&s, &TF_ItemSearchMultiLocation::searchFinished);
        return done.wait(ms);
    }

    /// "Leita", and wait for the answer.
    static bool searchAndWait(TF_ItemSearchMultiLocation &s)
    {
        QTest::mouseClick(s.cxButton2, Qt::LeftButton);
        return finished(s);
    }

    // The rows as shown: store|number|name|stock|price[|sold].
    static QStringList shown(const TF_ItemSearchMultiLocation &s, bool sold, bool withStore = true)
    {
        QStringList out;
        const DataGrid &g = *s.cxGrid1;
        // Numbers go through QString::number, so a stock of 5.0 reads "5" and 1.25 reads "1.25".
        // With withStore false, the columns match the plain statement's, which has no store.
        for (int r = 0; r < g.rowCount(); ++r) {
            QStringList cells{g.value(r, "itemid").toString(), g.value(r, "itemName").toString(),
                              QString::number(g.value(r, "itemQty").toDouble()),
                              QString::number(g.value(r, "RetailPrice").toDouble())};
            if (withStore)
                cells.prepend(g.value(r, "lager").toString());
            if (sold)
                cells << QString::number(g.value(r, "ItemsSold").toDouble());
            out << cells.join('|');
        }
        return out;
    }

    /// Closes the screen's tab with the tab's close button, as the user does.
    void closeTab(QWidget *screen)
    {
        TabHost *tabs = shell->form->cxPageControl1;
        const int index = tabs->indexOf(screen);
        QVERIFY(index >= 0);
        // The close button may sit on either side of the tab, so both sides are tried. A failed
        // QVERIFY here returns only from this helper.
        QWidget *button = tabs->tabBar()->tabButton(index, QTabBar::RightSide);
        if (!button)
            button = tabs->tabBar()->tabButton(index, QTabBar::LeftSide);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The long name has no characters outside the basic plane, so its first 30 code units are its
    // first 30 characters.
    static QString a30() { return QString::fromUtf8(kLongName).left(30); }
    static QStringList storeARows() { return {a30() + "|1001|Kaffi|5|100", a30() + "|1002|Te|0|200"}; }
    // Store B's rows in grid order: 1004 appears twice, the 160 price row before the 150 one, as
    // they were inserted.
    static QStringList storeBRows()
    {
        return {"Smáralind|1001|Kaffi|7|110", "Smáralind|1003|Kakó|1|300", "Smáralind|1004|Mjólk|3|160",
                "Smáralind|1004|Mjólk|3|150"};
    }

    // The comparison store: items and sale lines chosen to meet every rule
    // of matching a sale line to an item (letter case, trailing spaces,
    // accented letters, lines of items not in the register, lines without a
    // date, the period's first and last moments), then many more from a
    // fixed pseudo-random sequence.
    static QString comparedStoreSql()
    {
        // The hand-written part: ab-2 has only a wholesale price, so it falls out of a retail
        // search. AB-1 has two retail rows, and B_1 and B%1 hold the wildcard characters
        // literally.
        QStringList items{"('A1','Alfa',1)", "('Á1','Álfur',2)", "('AB-1','Ab',3)", "('ab-2','ab tveir',4)",
                          "('B_1','B',5)", "('B%1','Bp',6)"};
        QStringList prices{"('A1','SMASALA',10)", "('Á1','SMASALA',20)", "('AB-1','SMASALA',30)", "('AB-1','SMASALA',31)",
                           "('ab-2','HEILDSALA',40)", "('B_1','SMASALA',50)", "('B%1','SMASALA',60)"};
        // Sale lines for each matching rule: a1 in lower case, A1 with a trailing space, Á1, ab-1
        // against AB-1, BX1 and X999 with no item, a NULL date, and the period's edges. The
        // expected sums come from the plain statement, so whatever the server matches, both sides
        // must agree.
        QStringList lines{"('2026-03-01 00:00:00','a1',1.25)",  "('2026-03-31 23:59:59','A1',2)",
                          "('2026-04-01 00:00:00','A1',100)",   "('2026-02-28 23:59:59','A1',100)",
                          "('2026-03-05 10:00:00','Á1',3)",     "('2026-03-05 10:00:00','A1 ',0.5)",
                          "('2026-03-06 10:00:00','ab-1',-1)",  "('2026-03-06 11:00:00','AB-1',4)",
                          "('2026-03-07 10:00:00','ab-2',7)",   "(NULL,'A1',100)",
                          "('2026-03-08 10:00:00','B_1',0.75)", "('2026-03-08 10:00:00','BX1',100)",
                          "('2026-03-09 10:00:00','X999',9)"};
        // A linear congruential step with a fixed seed, so each run builds the same data. next(n)
        // drops the low 8 bits and returns 0 to n-1.
        quint32 seed = 20260301;
        const auto next = [&seed](quint32 n) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % n;
        };
        const int itemCount = 240;
        QStringList ids;
        for (int i = 0; i < itemCount; ++i) {
            // The ids run 5000, 5007, 5014 and so on up to 6673, every third with a V in front:
            // i=0 gives V5000, i=1 gives 5007, i=3 gives V5021.
            const QString id = (i % 3 == 0 ? QStringLiteral("V") : QString()) + QString::number(5000 + i * 7);
            ids << id;
            items << QStringLiteral("('%1','Vara %2',%3)").arg(id).arg(i).arg(next(50));
            // Price rows vary by index. i=7 gets two retail rows, while i=11 gets none and so
            // shows no row at all. i=0 gets one retail row from the i%7 branch and a wholesale row
            // from the i%5 branch.
            if (i % 11 != 0)
                prices << QStringLiteral("('%1','SMASALA',%2)").arg(id).arg(100 + next(900));
            if (i % 7 == 0)
                prices << QStringLiteral("('%1','SMASALA',%2)").arg(id).arg(100 + next(900));
            if (i % 5 == 0)
                prices << QStringLiteral("('%1','HEILDSALA',%2)").arg(id).arg(50 + next(50));
        }
        for (int n = 0; n < 2500; ++n) {
            QString vorunr = ids[int(next(quint32(ids.size())))];
            // next(10) values 0, 1 and 2 give a lower-cased number, two trailing spaces, or a Y in
            // front that matches no item; the other seven values leave the number as it is.
            switch (next(10)) {
            case 0: vorunr = vorunr.toLower(); break;
            case 1: vorunr += QStringLiteral("  "); break;
            case 2: vorunr = QStringLiteral("Y") + vorunr; break; // an item not in the register
            default: break;
            }
            // Adds minutes from 2026-01-01 00:00 across 181 days, so every line falls between
            // January and the end of June 2026.
            const QDateTime at = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(qint64(next(181 * 24 * 60)) * 60);
            // Quantities run from -1 to 3 in steps of 0.25: next(17) giving 0 yields -1, 4 yields
            // 0, and 16 yields 3.
            const double qty = (int(next(17)) - 4) * 0.25;
            lines << QStringLiteral("('%1','%2',%3)").arg(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), vorunr)
                         .arg(qty);
        }
        // These lines carry no kvitt_id. The order of next() calls fixes every value, so changing
        // any branch above changes all the data generated after it.
        return QStringLiteral("INSERT INTO items (id, name, qty) VALUES %1;"
                              "INSERT INTO salesprice (itemId, salesCode, unitPrice) VALUES %2;"
                              "INSERT INTO kvittanir_items (date, vorunr, magn) VALUES %3;")
            .arg(items.join(','), prices.join(','), lines.join(','));
    }

private slots:
    void initTestCase()
    {
        registerCatalogForms();
        // Each store is a separate company; the name with an "m" in front is what runSql and the
        // server list are given.
        m_storeA = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Búð A"));
        TestDb::runSql(m_storeA, QString::fromUtf8(kStoreA));
        m_storeB = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Búð B"));
        TestDb::runSql(m_storeB, QString::fromUtf8(kStoreB));
        m_storeC = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Búð C"));
        TestDb::runSql(m_storeC, comparedStoreSql());
        // Started before the list is written, since its port goes into the two hung entries.
        silent = std::make_unique<StandInServer>(StandInServer::Mode::Silent);

        // The entries follow the Store enum after Local: the long name and Smáralind on stores A
        // and B, a database that does not exist, store B with port "abc", the silent server twice,
        // and the comparison store. The cut names follow, all on store B.
        QString entries = entry(QString::fromUtf8(kLongName), m_storeA) + entry(QStringLiteral("Smáralind"), m_storeB)
                          + entry(QStringLiteral("Lokuð búð"), QStringLiteral("no_such_store"))
                          + entry(QStringLiteral("Röng gátt"), m_storeB, QStringLiteral("abc"))
                          + entry(QStringLiteral("Hangandi búð"), m_storeB, QString::number(silent->port()),
                                  QStringLiteral("127.0.0.1"))
                          + entry(QStringLiteral("Hangandi lager"), m_storeB, QString::number(silent->port()),
                                  QStringLiteral("127.0.0.1"))
                          + entry(QStringLiteral("Samanburður"), m_storeC);
        for (const auto &[name, shownName] : cutNames())
            entries += entry(name, m_storeB);
        // The list is written as UTF-8 with the store names in it, and the shell reads it through
        // General/DBServerFile.
        m_folder.reset(new QTemporaryDir);
        const QString list = m_folder->filePath(QStringLiteral("servers.xml"));
        QFile xml(list);
        QVERIFY(xml.open(QIODevice::WriteOnly));
        xml.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Servers>%1</Servers>").arg(entries).toUtf8());
        xml.close();
        shell = TestShell::start(QStringLiteral("Höfuðstöðvar ehf."), {{"General/DBServerFile", list}});
        TestShell::showSignedIn(*shell);
    }

    void cleanupTestCase() { shell.reset(); }
    void init() { dialogs.clear(); }
    void cleanup()
    {
        // A search left running could finish into the next slot's screens and messages, so every
        // search screen is waited for before all tabs close.
        for (QWidget *screen : shell->form->cxPageControl1->screens())
            if (auto *s = qobject_cast<TF_ItemSearchMultiLocation *>(screen))
                QVERIFY(finished(*s));
        shell->form->cxPageControl1->closeAllTabs();
    }

    void storesListedUnticked()
    {
        auto *s = open();
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), QStringLiteral("Leit Fjölverslun"));
        // The eight entries before CutNames plus the five cut names make 13.
        QCOMPARE(s->cxCheckListBox1->count(), CutNames + int(cutNames().size())); // the local server first
        QCOMPARE(s->cxCheckListBox1->item(LongNamed)->text(), QString::fromUtf8(kLongName));
        QCOMPARE(s->cxCheckListBox1->item(Smaralind)->text(), QStringLiteral("Smáralind"));
        for (int i = 0; i < s->cxCheckListBox1->count(); ++i)
            QCOMPARE(s->cxCheckListBox1->item(i)->checkState(), Qt::Unchecked);
        // The start date shows empty; refusedBeforeSearching relies on that for its "sales without
        // dates" row.
        QCOMPARE(s->cxDateEdit1->date(), TF_ItemSearchMultiLocation::emptyDate());
        QCOMPARE(s->cxDateEdit1->text().trimmed(), QString());
        QVERIFY(s->cxSearchProgress->isHidden());
    }

    void search_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QStringList>("rows");
        const QString a = a30();
        // Worked through: "100%" takes 1001 and 1002 in store A but not 2001, and store B gives
        // 1001, 1003 and 1004, the last twice. For March, A's 1001 sold 2, since the line at
        // 2026-02-28 23:59:59 is outside; 1002 sold 4 at 21:30 on the last day, while the 9 on 1
        // April is outside.
        QTest::newRow("stock and price") << "100%" << false << storeARows() + storeBRows();
        QTest::newRow("sold in March") << "100%" << true
                                       << QStringList{a + "|1001|Kaffi|5|100|2", a + "|1002|Te|0|200|4",
                                                      "Smáralind|1001|Kaffi|7|110|0", "Smáralind|1003|Kakó|1|300|0",
                                                      "Smáralind|1004|Mjólk|3|160|0", "Smáralind|1004|Mjólk|3|150|0"};
        // 2001 exists in store A but has only a wholesale price, so no row shows. The quote is
        // matched as text, no message may appear, and no row comes back.
        QTest::newRow("one number") << "2001" << false << QStringList{};
        QTest::newRow("empty pattern") << "" << false << QStringList{};
        QTest::newRow("quote in the pattern") << "1' or '1'='1" << true << QStringList{};
    }
    void search()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, sales);
        QFETCH(QStringList, rows);
        auto *s = open();
        QVERIFY(s);
        ask(*s, {LongNamed, Smaralind}, pattern, sales);
        QVERIFY(searchAndWait(*s));
        // No message may appear for a search that succeeds in every store.
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        QCOMPARE(shown(*s, sales), rows);
        QCOMPARE(s->cxGrid1->isColumnVisible(QStringLiteral("ItemsSold")), sales);
        QVERIFY(s->cxSearchProgress->isHidden());
        // The status line reports the row count, e.g. "Línur: 6" for the March row.
        QVERIFY2(s->cxSearchStatus->text().contains(QStringLiteral("Línur: %1").arg(rows.size())),
                 qPrintable(s->cxSearchStatus->text()));
    }

    // The rows and sums the search shows are those of the plain statement
    // that says what they mean: every retail price row of a matching item,
    // with the sum of the item's sale lines in the period.
    void sameRowsAndSumsAsThePlainStatement_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("all, March") << "%" << true << QDate(2026, 3, 1) << QDate(2026, 3, 31);
        QTest::newRow("all, half a year") << "%" << true << QDate(2026, 1, 1) << QDate(2026, 6, 30);
        QTest::newRow("all, one day") << "%" << true << QDate(2026, 3, 31) << QDate(2026, 3, 31);
        QTest::newRow("all, no sales then") << "%" << true << QDate(2025, 1, 1) << QDate(2025, 12, 31);
        QTest::newRow("letter case") << "a%" << true << QDate(2026, 3, 1) << QDate(2026, 3, 31);
        QTest::newRow("one character wild") << "_1" << true << QDate(2026, 3, 1) << QDate(2026, 3, 31);
        QTest::newRow("prefix") << "V5%" << true << QDate(2026, 2, 1) << QDate(2026, 4, 30);
        QTest::newRow("plain, all") << "%" << false << QDate() << QDate();
        QTest::newRow("plain, prefix") << "51%" << false << QDate() << QDate();
    }
    void sameRowsAndSumsAsThePlainStatement()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, sales);
        QFETCH(QDate, from);
        QFETCH(QDate, to);

        auto connection = TestDb::connect(m_storeC);
        // The inner join keeps only items with a retail price row, one output row per price row
        // through the group by salesprice.id. The left join sums only the sale lines whose number
        // equals the id, from the first day's start up to but not including the bound after the
        // last day.
        SqlQuery plain(*connection,
                       QStringLiteral("select items.id, items.name, items.qty, salesprice.unitPrice, "
                                      "Sum(kvittanir_items.magn) from items "
                                      "inner join salesprice on salesprice.itemId = items.id "
                                      "left join kvittanir_items on kvittanir_items.vorunr = items.id "
                                      "and kvittanir_items.date >= :dateFrom and kvittanir_items.date < :dateTo "
                                      "where items.id like :ids and salesprice.salesCode = 'SMASALA' "
                                      "group by salesprice.id, items.id, items.name, items.qty, salesprice.unitPrice "
                                      "order by items.id, salesprice.id"));
        plain.bind("ids", pattern).bind("dateFrom", Format::dayStart(from)).bind("dateTo", Format::dayAfter(to)).exec();
        QStringList expected;
        // Formatted like shown() without the store, so the two lists compare line by line in the
        // same order.
        while (plain.next()) {
            QStringList cells{plain.asString(0), plain.asString(1), QString::number(plain.asFloat(2)),
                              QString::number(plain.asFloat(3))};
            if (sales)
                cells << QString::number(plain.asFloat(4));
            expected << cells.join('|');
        }
        // For "%" the data must yield more than two rows, so a match against a near-empty result
        // cannot pass by chance.
        QVERIFY(expected.size() > 2 || pattern != QLatin1String("%"));

        auto *s = open();
        QVERIFY(s);
        ask(*s, {Compared}, pattern, sales, from, to);
        QVERIFY(searchAndWait(*s));
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        QCOMPARE(shown(*s, sales, false), expected);
    }

    // The number is a pattern as typed: "%" and "_" its wildcards, a
    // backslash an ordinary character.
    void backslashInTheNumber_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("numbers");
        // 5\1 finds only itself, not 51. With "%" after the backslash, % keeps its wildcard
        // meaning. "5_1" takes 5\1 and 5x1 but not the two-character 51.
        QTest::newRow("as stored") << "5\\1" << QStringList{"5\\1"};
        QTest::newRow("backslash before a wildcard") << "5\\%" << QStringList{"5\\1"};
        QTest::newRow("wildcards") << "5_1" << QStringList{"5\\1", "5x1"};
    }
    void backslashInTheNumber()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, numbers);
        // Added to store B and removed by the guard below by the 5 prefix, which no other store B
        // item has.
        TestDb::runSql(m_storeB, QStringLiteral("INSERT INTO items (id, name, qty) VALUES ('5\\\\1','Skál',1),('51','Diskur',1),('5x1','Glas',1);"
                                                "INSERT INTO salesprice (itemId, salesCode, unitPrice) VALUES"
                                                " ('5\\\\1','SMASALA',10),('51','SMASALA',20),('5x1','SMASALA',30);"));
        const auto cleanUp = qScopeGuard([this] {
            TestDb::runSql(m_storeB, QStringLiteral("DELETE FROM salesprice WHERE itemId LIKE '5%';"
                                                    "DELETE FROM items WHERE id LIKE '5%';"));
        });
        auto *s = open();
        QVERIFY(s);
        // 2 is Smaralind, store B.
        tick(*s, {2});
        s->cxTextEdit1->setText(pattern);
        QVERIFY(searchAndWait(*s));
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        QStringList found;
        for (int r = 0; r < s->cxGrid1->rowCount(); ++r)
            found << s->cxGrid1->value(r, "itemid").toString();
        found.sort();
        QCOMPARE(found, numbers);
    }

    // The empty date boxes of the sales search take dates typed as a clerk
    // types them, with or without leading zeros, and the search runs on them.
    void salesPeriodTyped()
    {
        auto *s = open();
        QVERIFY(s);
        // The main window must be active for the typed keys to reach it.
        QApplication::setActiveWindow(shell->form.get());
        QVERIFY(QTest::qWaitForWindowActive(shell->form.get()));
        tick(*s, {LongNamed});
        s->cxTextEdit1->setText(QStringLiteral("1001"));
        s->cxCheckBox1->setChecked(true);
        // The click focuses the empty start date. "1.3.2026" without leading zeros, Tab to the end
        // date, and "31.03.26" with a two-digit year must give 1 and 31 March 2026.
        QTest::mouseClick(s->cxDateEdit1, Qt::LeftButton);
        QCoreApplication::processEvents();
        KeyInput::type(QStringLiteral("1.3.2026"));
        KeyInput::press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s->cxDateEdit2);
        KeyInput::type(QStringLiteral("31.03.26"));
        QVERIFY(searchAndWait(*s));
        QCOMPARE(s->cxDateEdit1->date(), QDate(2026, 3, 1));
        QCOMPARE(s->cxDateEdit2->date(), QDate(2026, 3, 31));
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        // 1001 in store A sold 2 in March.
        QCOMPARE(shown(*s, true), QStringList{a30() + "|1001|Kaffi|5|100|2"});
    }

    void failingStoresKeepTheRowsOfTheOthers_data()
    {
        QTest::addColumn<QList<int>>("stores");
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("failed");
        QTest::newRow("unknown database") << QList<int>{LongNamed, Closed} << false << storeARows()
                                          << QStringList{"Lokuð búð"};
        QTest::newRow("port not a number") << QList<int>{Smaralind, BadPort} << false << storeBRows()
                                           << QStringList{"Röng gátt"};
        QTest::newRow("two of four fail") << QList<int>{LongNamed, Smaralind, Closed, BadPort} << false
                                          << storeARows() + storeBRows() << QStringList{"Lokuð búð", "Röng gátt"};
        QTest::newRow("with sales") << QList<int>{LongNamed, Closed} << true
                                    << QStringList{a30() + "|1001|Kaffi|5|100|2", a30() + "|1002|Te|0|200|4"}
                                    << QStringList{"Lokuð búð"};
    }
    void failingStoresKeepTheRowsOfTheOthers()
    {
        QFETCH(QList<int>, stores);
        QFETCH(bool, sales);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, failed);
        auto *s = open();
        QVERIFY(s);
        ask(*s, stores, QStringLiteral("%"), sales);
        QVERIFY(searchAndWait(*s));
        QCOMPARE(shown(*s, sales), rows);
        QCOMPARE(dialogs.texts().size(), 1); // one message for them all
        // The message names every failed store in quotes and none that answered, and a port that
        // is not a number is called out by the word "gáttarnúmer".
        const QString message = dialogs.texts().first();
        for (const QString &name : failed)
            QVERIFY2(message.contains(QStringLiteral("\"%1\"").arg(name)), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("Smáralind")) && !message.contains(a30()), qPrintable(message));
        if (failed.contains(QStringLiteral("Röng gátt")))
            QVERIFY2(message.contains(QStringLiteral("gáttarnúmer")), qPrintable(message));
    }

    // A store that takes the connection and never answers holds up neither
    // the window nor the other stores; it is named when its time is up.
    void silentStoreKeepsTheWindowAnswering()
    {
        auto *s = open();
        QVERIFY(s);
        ask(*s, {LongNamed, Smaralind, Hung}, QStringLiteral("100%"));
        // Started before the click, so the pause measured spans the whole search.
        LoopWatch loop;
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);

        // The answering stores' rows, while the silent one is still awaited.
        QTRY_COMPARE_WITH_TIMEOUT(shown(*s, false), storeARows() + storeBRows(), HungTimeoutSeconds * 1000 - 500);
        // The rows came before the time-out while the search still runs. The progress bar counts 2
        // of 3 stores done, and the status names the store still awaited, not one that answered.
        QVERIFY(s->searching());
        QVERIFY(!s->cxSearchProgress->isHidden());
        QCOMPARE(s->cxSearchProgress->maximum(), 3);
        QCOMPARE(s->cxSearchProgress->value(), 2);
        QVERIFY2(s->cxSearchStatus->text().contains(QStringLiteral("Hangandi búð")), qPrintable(s->cxSearchStatus->text()));
        QVERIFY2(!s->cxSearchStatus->text().contains(QStringLiteral("Smáralind")), qPrintable(s->cxSearchStatus->text()));
        QVERIFY(dialogs.texts().isEmpty());

        // The silent store takes its 3 s time-out. The loop never stalled for a second meanwhile,
        // and the single message names that store.
        QVERIFY(finished(*s, HungTimeoutSeconds * 4000));
        QVERIFY2(loop.longestPauseMs() < 1000, qPrintable(QString::number(loop.longestPauseMs())));
        QVERIFY(clock.elapsed() >= HungTimeoutSeconds * 1000 - 500);
        QCOMPARE(shown(*s, false), storeARows() + storeBRows());
        QVERIFY(s->cxSearchProgress->isHidden());
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY2(dialogs.texts().first().contains(QStringLiteral("\"Hangandi búð\"")), qPrintable(dialogs.texts().first()));
    }

    // Stores are searched side by side: two silent stores cost one time-out.
    void silentStoresAreWaitedForTogether()
    {
        auto *s = open();
        QVERIFY(s);
        ask(*s, {Smaralind, Hung, HungToo}, QStringLiteral("%"));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(searchAndWait(*s));
        // Searched one after the other, two silent stores would take at least 6 s; under 5.5 s
        // shows that their time-outs ran at the same time.
        QVERIFY2(clock.elapsed() < 2 * HungTimeoutSeconds * 1000 - 500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(shown(*s, false), storeBRows());
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY(dialogs.texts().first().contains(QStringLiteral("\"Hangandi búð\"")));
        QVERIFY(dialogs.texts().first().contains(QStringLiteral("\"Hangandi lager\"")));
    }

    // A new search drops the one still running: its rows go at once, and
    // nothing of it is shown or reported afterwards.
    void laterSearchReplacesARunningOne()
    {
        auto *s = open();
        QVERIFY(s);
        ask(*s, {LongNamed, Hung}, QStringLiteral("100%"));
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(shown(*s, false), storeARows(), HungTimeoutSeconds * 1000 - 500);
        QVERIFY(s->searching());

        // The second click empties the grid at once, and then only the 1003 row of the new search
        // shows.
        ask(*s, {Smaralind}, QStringLiteral("1003"));
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        QCOMPARE(s->cxGrid1->rowCount(), 0); // nothing of the first search looks current
        QVERIFY(finished(*s));
        QCOMPARE(shown(*s, false), QStringList{"Smáralind|1003|Kakó|1|300"});

        QTest::qWait(HungTimeoutSeconds * 1000 + 500); // the first search's silent store gives up meanwhile
        // After the first search's silent store has given up, neither its rows nor a failure
        // message may appear.
        QCOMPARE(shown(*s, false), QStringList{"Smáralind|1003|Kakó|1|300"});
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
    }

    // Closing the tab mid-search: the stores still searched finish without
    // touching the closed screen, nothing is reported, and the window goes on.
    void closingTheTabMidSearch_data()
    {
        QTest::addColumn<QList<int>>("stores");
        QTest::addColumn<bool>("sales");
        QTest::addColumn<bool>("afterFirstRows");
        QTest::newRow("while the stores answer") << QList<int>{LongNamed, Smaralind, Compared, Closed} << false << false;
        QTest::newRow("sales, while the stores answer") << QList<int>{LongNamed, Smaralind, Compared} << true << false;
        QTest::newRow("while a silent store is awaited") << QList<int>{LongNamed, Hung} << true << true;
    }
    void closingTheTabMidSearch()
    {
        QFETCH(QList<int>, stores);
        QFETCH(bool, sales);
        QFETCH(bool, afterFirstRows);
        TabHost *tabs = shell->form->cxPageControl1;
        const int tabsBefore = tabs->count();
        // A QPointer, so the screen's deletion on closing is seen as null rather than left
        // dangling.
        QPointer<TF_ItemSearchMultiLocation> s = open();
        QVERIFY(s);
        ask(*s, stores, QStringLiteral("%"), sales, QDate(2026, 1, 1), QDate(2026, 12, 31));
        if (afterFirstRows) {
            QTest::mouseClick(s->cxButton2, Qt::LeftButton);
            // The silent store keeps the search running, so the tab closes after rows are in but
            // before the search ends.
            QTRY_VERIFY_WITH_TIMEOUT(s->cxGrid1->rowCount() > 0, HungTimeoutSeconds * 1000 - 500);
            QVERIFY(s->searching());
            closeTab(s);
        } else {
            // The close is already waiting when the search starts.
            QTimer::singleShot(0, this, [this, s] {
                // The screen may already be gone when the timer fires, hence the check.
                if (s)
                    closeTab(s);
            });
            QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        }
        // Closing the tab deletes the screen, and the tab count returns to what it was.
        QTRY_VERIFY(s.isNull());
        QCOMPARE(tabs->count(), tabsBefore);
        QTest::qWait(HungTimeoutSeconds * 1000 + 500); // every store has answered or given up
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));

        // The window goes on: a new search screen searches as before.
        auto *again = open();
        QVERIFY(again);
        ask(*again, {Smaralind}, QStringLiteral("100%"));
        QVERIFY(searchAndWait(*again));
        QCOMPARE(shown(*again, false), storeBRows());
    }

    // "Loka" mid-search drops the search with the screen: nothing of it is
    // reported later, and the screen, shown again, holds no half result.
    void lokaMidSearchDropsTheSearch()
    {
        auto *s = open();
        QVERIFY(s);
        ask(*s, {LongNamed, Hung}, QStringLiteral("100%"));
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(shown(*s, false), storeARows(), HungTimeoutSeconds * 1000 - 500);
        // cxButton1 is "Loka" on this screen. It hides the screen and stops the search at once,
        // while the screen object itself stays in use below.
        QTest::mouseClick(s->cxButton1, Qt::LeftButton);
        QVERIFY(s->isHidden());
        QVERIFY(!s->searching());
        QTest::qWait(HungTimeoutSeconds * 1000 + 500);
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        // Once the silent store's time would have run out, no message and no progress bar are left
        // over.
        QVERIFY(s->cxSearchProgress->isHidden());
    }

    // "Lagerstaðsetning" holds 30 characters of the store's name: whole
    // characters, an emoji or an accented letter is never cut in two.
    void storeNamesCutByWholeCharacters_data()
    {
        QTest::addColumn<int>("store");
        QTest::addColumn<QString>("expected");
        const auto names = cutNames();
        // One row per cut name, the store index being CutNames plus its position.
        for (int i = 0; i < names.size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("name %1").arg(i))) << CutNames + i << names[i].second;
    }
    void storeNamesCutByWholeCharacters()
    {
        QFETCH(int, store);
        QFETCH(QString, expected);
        auto *s = open();
        QVERIFY(s);
        // Store B holds 1001 once, with one retail price, so exactly one row shows the cut name.
        ask(*s, {store}, QStringLiteral("1001"));
        QVERIFY(searchAndWait(*s));
        QCOMPARE(s->cxGrid1->rowCount(), 1);
        QCOMPARE(s->cxGrid1->value(0, "lager").toString(), expected);
        // The shown text must hold no replacement character.
        QVERIFY(!s->cxGrid1->displayText(0, "lager").contains(QChar(0xFFFD)));
    }

    void refusedBeforeSearching_data()
    {
        QTest::addColumn<QList<int>>("stores");
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QString>("message");
        // Nothing ticked, or a sales search with the date boxes left empty, is refused with one
        // message and no search.
        QTest::newRow("no store ticked") << QList<int>{} << false << "Veldu lagerstaðsetningu";
        QTest::newRow("sales without dates") << QList<int>{LongNamed} << true << "Veldu tímabil";
    }
    void refusedBeforeSearching()
    {
        QFETCH(QList<int>, stores);
        QFETCH(bool, sales);
        QFETCH(QString, message);
        auto *s = open();
        QVERIFY(s);
        tick(*s, stores);
        s->cxTextEdit1->setText(QStringLiteral("%"));
        s->cxCheckBox1->setChecked(sales);
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        QVERIFY(!s->searching());
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY2(dialogs.texts().first().contains(message), qPrintable(dialogs.texts().first()));
    }

    void ribbonPdf()
    {
        auto *s = open();
        QVERIFY(s);
        ask(*s, {Smaralind}, QStringLiteral("100%"));
        QVERIFY(searchAndWait(*s));
        const QString pdf = shell->path(QStringLiteral("leit.pdf"));
        // The next file dialog is answered with this path, and the ribbon's PDF export then writes
        // there.
        dialogs.fileNext(pdf);
        shell->form->PdfExportClick();
        QProcess p;
        // pdftotext writes the PDF's text as UTF-8 to standard output, laid out as on the page.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                              QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const char *expected : {"Vöruleit Fjölverslun", "Lagerstaðsetning", "Smásöluverð", "Smáralind", "Kakó", "Mjólk"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
        // Mjólk appears twice, once for each retail price row of 1004.
        QCOMPARE(text.count(QStringLiteral("Mjólk")), 2);
    }
};

ZZ_TEST_MAIN(TestMultiStore)
#include "tst_multistore.moc"
