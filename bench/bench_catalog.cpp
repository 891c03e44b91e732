// The catalog lists of a large shop on a private MariaDB server, each at
// 100,000 rows and at a tenth of that (a second company database), side by
// side with its floor in one run:
//  - the item list "Vörulisti" (both search boxes empty: every item with the
//    web item it is attached to), against the raw fetch of its statement;
//  - the web item list "Vefverslunarvörur" (every web item), the same way;
//  - the stock value "Verðmæti birgða" (GetInventoryWorth of every item),
//    against the raw call with the same session settings; printed beside it
//    the call as the tills' server runs it by default (derived_merge on) and
//    two rewritten procedures that give the same rows;
//  - the item selection dialog: "Velja" caption marking and unmarking all
//    rows, one check box clicked, against a repaint of the grid alone.
// A raw fetch is MariaDB Connector/C's mysql_use_result over the screen's own
// connection, rows thrown away; the statements are the screens' own, their
// parameters written in. Every timing is taken nine times (the stock value
// three) after a warm-up; min, median and max are printed, and the ratio of
// the medians. Goals: each list within 1.2 times its floor at full size;
// marking or unmarking all under 200 ms and one mark under 20 ms; the time
// per row at full size within 1.5 times that at a tenth; no table of a
// statement read whole while its rows are tested against a condition
// (EXPLAIN, printPlan).
// The exit code is 1 when a goal is missed. Arguments name the parts to run
// (itemlist webitems stock selection); none runs them all. A number among
// them gives another full size.

#include "BenchServer.h"
#include "BenchStats.h"
#include "TestDb.h"
#include "TestShell.h"

#include "catalog/CatalogForms.h"
#include "catalog/ItemsSelectionsFormU.h"
#include "catalog/UItemsList.h"
#include "catalog/U_StockValueReport.h"
#include "catalog/U_WebStoreItem.h"
#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/RowStore.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int Runs = 9;
constexpr int StockRuns = 3;

// ---- Data of each part ------------------------------------------------------

// Items (number, name, vendor, VAT class, stock) for the item list and the
// selection dialog; a tenth of them attached to web items, ten to each.
QString itemsSql(int items)
{
    return QStringLiteral(R"(
INSERT INTO vsk_flokkar (id, name, VSK) VALUES (1,'Almennt',24),(2,'Lægra þrep',11),(3,'Undanþegið',0);
INSERT INTO birgi (id, company) SELECT LPAD(seq, 10, '0'), CONCAT('Birgir ', seq, ' ehf.') FROM seq_1_to_60;
INSERT INTO items (id, name, birgi, qty, VSK, Description)
  SELECT LPAD(seq, 7, '0'),
         CONCAT(ELT(1 + seq MOD 8, 'Kaffi', 'Mjólk', 'Skyr', 'Brauð', 'Ostur', 'Þvottaefni', 'Ávaxtasafi', 'Súkkulaði'),
                ' ', seq MOD 997, ' g nr. ', seq),
         LPAD(1 + seq MOD 60, 10, '0'), CAST(seq MOD 250 AS SIGNED) - 10 + (seq MOD 4) * 0.25, 1 + seq MOD 2,
         CONCAT('<p>Lýsing á vöru ', seq, '</p>')
  FROM seq_1_to_%1;
INSERT INTO internetheaditemvariations (internetheadid, itemid, terms0, terms1, webstoreid)
  SELECT CONCAT('W', LPAD((seq - 1) DIV 10, 6, '0')), LPAD(seq, 7, '0'), '0', '0', CAST(50000 + seq AS CHAR)
  FROM seq_1_to_%2;
ANALYZE TABLE items, internetheaditemvariations;
)").arg(items).arg(items / 10);
}

// Web items with descriptions, as the web item card writes them.
QString webItemsSql(int webItems)
{
    return QStringLiteral(R"(
INSERT INTO internetheaditem (itemid, itemname, description, webstoreid)
  SELECT CONCAT('W', LPAD(seq, 7, '0')),
         CONCAT(ELT(1 + seq MOD 6, 'Peysa', 'Bolur', 'Húfa', 'Úlpa', 'Vettlingar', 'Trefill'), ' nr. ', seq),
         CONCAT('<p>', REPEAT(CONCAT('Vönduð vara úr íslenskri ull, nr. ', seq, '. '), 1 + seq MOD 8), '</p>'),
         CAST(1000 + seq AS CHAR)
  FROM seq_1_to_%1;
ANALYZE TABLE internetheaditem;
)").arg(webItems);
}

// Items with prices of two price groups (retail in two periods, wholesale)
// and three sales each in the first half of 2026, for the stock value on
// 1 April 2026.
QString stockSql(int items)
{
    return QStringLiteral(R"(
INSERT INTO vsk_flokkar (id, name, VSK) VALUES (1,'Almennt',24),(2,'Lægra þrep',11),(3,'Undanþegið',0);
INSERT INTO birgi (id, company) SELECT LPAD(seq, 10, '0'), CONCAT('Birgir ', seq, ' ehf.') FROM seq_1_to_60;
INSERT INTO customerpricegroup (id, description) VALUES ('SMASALA','Smásala'),('HEILDSALA','Heildsala');
INSERT INTO items (id, name, birgi, qty, VSK)
  SELECT LPAD(seq, 7, '0'), CONCAT('Vara nr. ', seq), LPAD(1 + seq MOD 60, 10, '0'), 5 + seq MOD 20, 1 + seq MOD 3
  FROM seq_1_to_%1;
INSERT INTO salesprice (itemId, salesType, salesCode, startingDate, endingDate, unitPrice)
  SELECT LPAD(seq, 7, '0'), 1, 'SMASALA', '2025-01-01', '2025-12-31', 100 + seq MOD 4999 FROM seq_1_to_%1;
INSERT INTO salesprice (itemId, salesType, salesCode, startingDate, endingDate, unitPrice)
  SELECT LPAD(seq, 7, '0'), 1, 'SMASALA', '2026-01-01', NULL, 110 + seq MOD 4999 FROM seq_1_to_%1;
INSERT INTO salesprice (itemId, salesType, salesCode, startingDate, endingDate, unitPrice)
  SELECT LPAD(seq, 7, '0'), 1, 'HEILDSALA', NULL, NULL, 80 + seq MOD 4999 FROM seq_1_to_%1;
INSERT INTO items_INN (vorunr, magn, fyrir, eftir, dags, tegund, pontun)
  SELECT LPAD(1 + (seq - 1) MOD %1, 7, '0'), 1 + seq MOD 3, 0, 0,
         TIMESTAMP'2026-01-01 09:00:00' + INTERVAL (seq MOD 180) DAY + INTERVAL (seq MOD 600) MINUTE, 4, CAST(seq AS CHAR)
  FROM seq_1_to_%2;
ANALYZE TABLE items, salesprice, items_INN, vsk_flokkar;
)").arg(items).arg(3 * items);
}

// A rewrite of GetInventoryWorth that gives the same rows (only in the
// benchmark's databases: the tills own the procedure): the sales after the
// reference date summed by a grouped join, the price of each item looked up
// once. (The other one measured, "Materialised", is the tills' own body with
// its derived table made once: see materialisedCopy.)
const char *const GroupedProcedure = R"(
DELIMITER $$
CREATE OR REPLACE PROCEDURE GetInventoryWorthGrouped(IN salesPriceCode VARCHAR(30), IN VendorID VARCHAR(255),
                                                     IN itemQty INT, IN destDate DATE, IN includeVAT INT)
BEGIN
  SELECT x.id AS vorunr, x.name AS itemName, COALESCE(v.VSK, 0) AS Vaskur,
         IF(includeVAT <> 0, x.price, x.price / (1 + COALESCE(v.VSK, 0) / 100)) AS unitPrice,
         x.stock AS qty,
         IF(includeVAT <> 0, x.price, x.price / (1 + COALESCE(v.VSK, 0) / 100)) * x.stock AS total
  FROM (SELECT i.id, i.name, i.VSK, i.qty + COALESCE(SUM(m.magn), 0) AS stock,
               COALESCE((SELECT sp.unitPrice FROM salesprice sp
                         WHERE sp.itemId = i.id AND sp.salesCode = salesPriceCode
                           AND (sp.startingDate IS NULL OR sp.startingDate <= destDate)
                           AND (sp.endingDate IS NULL OR sp.endingDate >= destDate)
                         ORDER BY sp.startingDate DESC, sp.id DESC LIMIT 1), 0) AS price
        FROM items i
        LEFT JOIN items_INN m ON m.vorunr = i.id AND m.tegund = 4 AND m.dags >= destDate + INTERVAL 1 DAY
        WHERE i.birgi LIKE VendorID
        GROUP BY i.id) x
  LEFT JOIN vsk_flokkar v ON v.id = x.VSK
  WHERE x.stock >= itemQty
  ORDER BY x.id;
END$$
DELIMITER ;
)";

// ---- The screens' statements, their parameters written in -------------------

const char *const ItemListSql =
    "select items.name, items.id, internetheaditemvariations.internetheadid, items.qty from items"
    " left join internetheaditemvariations on internetheaditemvariations.itemid = items.id"
    " where items.id like '%1%' escape '!' and items.name like '%%2%' escape '!' order by items.id asc";
const char *const WebItemsSql = "select webstoreid as id, itemname as name, itemid as sku from internetheaditem"
                                " where ItemID like '%1%' escape '!' and ItemName like '%%2%' escape '!'";
const char *const WebItemsAllColumnsSql = "select * from internetheaditem where ItemID like '%' and ItemName like '%%'";
const char *const SelectionSql = "select items.name, items.id, items.qty from items where items.id like '%1%' escape '!'";
const char *const StockCallSql = "CALL %1('SMASALA', '%', 1, DATE'2026-04-01', -1)";
// The procedure's statement with its arguments written in (for EXPLAIN).
const char *const StockStatementSql = R"(
SELECT x.id AS vorunr, x.name AS itemName, COALESCE(v.VSK, 0) AS Vaskur, x.price AS unitPrice, x.stock AS qty,
       x.price * x.stock AS total
FROM (SELECT i.id, i.name, i.VSK,
             i.qty + COALESCE((SELECT SUM(m.magn) FROM items_INN m
                               WHERE m.vorunr = i.id AND m.tegund = 4
                                 AND m.dags >= DATE'2026-04-01' + INTERVAL 1 DAY), 0) AS stock,
             COALESCE((SELECT sp.unitPrice FROM salesprice sp
                       WHERE sp.itemId = i.id AND sp.salesCode = 'SMASALA'
                         AND (sp.startingDate IS NULL OR sp.startingDate <= DATE'2026-04-01')
                         AND (sp.endingDate IS NULL OR sp.endingDate >= DATE'2026-04-01')
                       ORDER BY sp.startingDate DESC, sp.id DESC LIMIT 1), 0) AS price
      FROM items i WHERE i.birgi LIKE '0000000007') x
LEFT JOIN vsk_flokkar v ON v.id = x.VSK
WHERE x.stock >= 1 ORDER BY x.id)";

QByteArray statement(const char *sql, const QString &a = QString(), const QString &b = QString())
{
    QString s = QString::fromUtf8(sql);
    s.replace(QLatin1String("%1"), a).replace(QLatin1String("%2"), b);
    return s.toUtf8();
}

// GetInventoryWorthMaterialised: the procedure as the server holds it, its
// statement run with derived_merge off (SET STATEMENT ... FOR in its body),
// so each item's subqueries run once without any setting of the caller's.
bool materialisedCopy(MYSQL *mysql)
{
    if (mysql_query(mysql, "SHOW CREATE PROCEDURE GetInventoryWorth") != 0)
        return false;
    MYSQL_RES *r = mysql_store_result(mysql);
    MYSQL_ROW row = r ? mysql_fetch_row(r) : nullptr;
    QString create = row && row[2] ? QString::fromUtf8(row[2]) : QString();
    if (r)
        mysql_free_result(r);
    const int name = create.indexOf(QLatin1String("`GetInventoryWorth`"));
    const int body = create.indexOf(QLatin1String("BEGIN"));
    if (name < 0 || body < 0)
        return false;
    create.insert(body + 5, QLatin1String("\n  SET STATEMENT optimizer_switch = 'derived_merge=off' FOR"));
    create.replace(name, int(std::strlen("`GetInventoryWorth`")), QLatin1String("`GetInventoryWorthMaterialised`"));
    create.replace(QRegularExpression(QStringLiteral("^CREATE DEFINER=\\S+ ")), QStringLiteral("CREATE OR REPLACE "));
    const QByteArray sql = create.toUtf8();
    return mysql_real_query(mysql, sql.constData(), static_cast<unsigned long>(sql.size())) == 0;
}

// Says how long a part of the benchmark took, its data included.
struct PartClock {
    QElapsedTimer clock;
    PartClock() { clock.start(); }
    ~PartClock() { std::printf("  (this part took %.0f s, filling included)\n\n", clock.elapsed() / 1000.0); }
};

// Company databases of both sizes; the screens work on Form2's connection,
// pointed at one or the other.
struct Sizes {
    QString full, tenth;

    void use(const QString &database) const
    {
        DbConnection &db = *Form2->LocalDBConnection;
        if (db.params.database != database) {
            db.params.database = database;
            db.Connect();
        }
    }
    MYSQL *raw() const { return handleOf(*Form2->LocalDBConnection); }
};

// Time per row at full size against that at a tenth; prints it and tells
// whether it stays within 1.5 times.
bool linear(const char *what, const Timings &full, int fullRows, const Timings &tenth, int tenthRows, bool goal = true)
{
    const double perFull = full.median() / fullRows, perTenth = tenth.median() / tenthRows;
    const double ratio = perFull / perTenth;
    std::printf("  %s per 1,000 rows: %.2f ms at a tenth, %.2f ms at full size: %.2f%s\n", what, perTenth * 1000,
                perFull * 1000, ratio, goal ? " (goal at most 1.5)" : "");
    return ratio <= 1.5;
}

// Times the screen's load against the raw fetch of its statement at both
// sizes; `load` returns the rows the screen shows.
bool listSideBySide(const char *what, const Sizes &sizes, int runs, const std::function<int()> &load,
                    const std::function<QByteArray()> &statement, const std::function<void(MYSQL *)> &beforeRaw = {},
                    const std::function<void(MYSQL *)> &afterRaw = {})
{
    bool ok = true;
    Timings ours[2], floor[2];
    int rows[2] = {0, 0};
    const QString databases[2] = {sizes.tenth, sizes.full};
    for (int size = 0; size < 2; ++size) {
        sizes.use(databases[size]);
        MYSQL *raw = sizes.raw();
        long long rawRows = 0;
        sideBySide(
            runs, [&] { rows[size] = load(); },
            [&] {
                if (beforeRaw)
                    beforeRaw(raw);
                rawRows = rawFetch(raw, statement());
                if (afterRaw)
                    afterRaw(raw);
            },
            ours[size], floor[size]);
        if (rows[size] != rawRows || rows[size] == 0) {
            std::fprintf(stderr, "%s: the screen shows %d rows, the raw fetch %lld\n", what, rows[size], rawRows);
            std::exit(2);
        }
        const QString title = QStringLiteral("%1, %2 rows").arg(QString::fromUtf8(what)).arg(rows[size]);
        const double ratio = report(qPrintable(title), ours[size], "raw", floor[size]);
        if (size == 1) {
            std::printf("  goal: within 1.2 times the raw fetch: %s\n", ratio <= 1.2 ? "met" : "MISSED");
            ok = ratio <= 1.2;
        }
    }
    ok = linear("the screen", ours[1], rows[1], ours[0], rows[0]) && ok;
    linear("the raw fetch", floor[1], rows[1], floor[0], rows[0], false);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication app(argc, argv);
    registerCatalogForms();
    Clock::set(QDateTime(QDate(2026, 4, 1), QTime(12, 0)));

    int items = 100000;
    QStringList parts;
    for (const QString &arg : app.arguments().mid(1)) {
        if (arg.toInt() > 0)
            items = arg.toInt();
        else
            parts << arg;
    }
    if (parts.isEmpty())
        parts = {QStringLiteral("itemlist"), QStringLiteral("webitems"), QStringLiteral("stock"), QStringLiteral("selection")};
    auto wanted = [&parts](const char *name) { return parts.contains(QLatin1String(name)); };

    BenchServer server;
    if (!server.start())
        return 2;
    auto shell = TestShell::start(QStringLiteral("Vörulistar ehf."));
    const int tenth = items / 10;
    bool ok = true;
    // Each part on two company databases of its own, full size and a tenth;
    // how its statement reads its tables is printed (EXPLAIN at full size,
    // with a search that has a range).
    auto prepare = [&](const char *part, const std::function<QString(int)> &data, const char *explained,
                       const QByteArray &explainedSql) {
        Sizes sizes{QStringLiteral("m") + TestDb::createCompany(QStringLiteral("%1, allt").arg(QLatin1String(part))),
                    QStringLiteral("m") + TestDb::createCompany(QStringLiteral("%1, tíundi hluti").arg(QLatin1String(part)))};
        std::printf("Filling %d and %d rows for %s...", items, tenth, part);
        std::fflush(stdout);
        const double ms = timeMs([&] {
            TestDb::runSql(sizes.full, data(items));
            TestDb::runSql(sizes.tenth, data(tenth));
        });
        std::printf(" %.1f s\n", ms / 1000);
        sizes.use(sizes.full);
        std::printf("  %s\n", explained);
        ok = printPlan(sizes.raw(), explainedSql) && ok;
        return sizes;
    };

    // Item list "Vörulisti": both boxes empty.
    if (wanted("itemlist")) {
        const PartClock clock;
        const Sizes sizes = prepare("itemlist", itemsSql, "How the item list reads its tables, \"Vörunúmer\" 00123:",
                                    statement(ItemListSql, QStringLiteral("00123")));
        TItemsList list;
        list.resize(1000, 700);
        list.show();
        app.processEvents();
        ok = listSideBySide(
                 "Item list \"Vörulisti\"", sizes, Runs,
                 [&] {
                     list.cxButton5Click();
                     app.processEvents();
                     return list.cxGrid1->rowCount();
                 },
                 [] { return statement(ItemListSql); })
            && ok;
    }

    // Web item list "Vefverslunarvörur": both boxes empty.
    if (wanted("webitems")) {
        const PartClock clock;
        const Sizes sizes = prepare("webitems", webItemsSql, "How the web item list reads its table, \"Vörunúmer\" W00123:",
                                    statement(WebItemsSql, QStringLiteral("W00123")));
        TF_WebStoreItem list;
        list.resize(1000, 700);
        ok = listSideBySide(
                 "Web item list \"Vefverslunarvörur\"", sizes, Runs,
                 [&] {
                     if (!list.isVisible())
                         list.show(); // the first showing searches
                     else
                         list.cxButton5Click();
                     app.processEvents();
                     return list.cxGrid1->rowCount();
                 },
                 [] { return statement(WebItemsSql); })
            && ok;
        sizes.use(sizes.full);
        Timings all;
        for (int i = 0; i < Runs; ++i)
            all.add(timeMs([&] { rawFetch(sizes.raw(), WebItemsAllColumnsSql); }));
        std::printf("  (raw fetch of \"select *\", descriptions and all: median %.1f ms)\n", all.median());
    }

    // Stock value "Verðmæti birgða": every item, retail prices with VAT, on
    // 1 April 2026.
    if (wanted("stock")) {
        const PartClock clock;
        const Sizes sizes = prepare(
            "stock", [](int n) { return stockSql(n) + QString::fromUtf8(GroupedProcedure); },
            "How GetInventoryWorth's statement reads its tables, one vendor:", QByteArray(StockStatementSql));
        if (!materialisedCopy(sizes.raw())) {
            std::fprintf(stderr, "GetInventoryWorthMaterialised was not made: %s\n", mysql_error(sizes.raw()));
            return 2;
        }
        auto setSwitch = [](MYSQL *raw) { mysql_query(raw, "SET SESSION optimizer_switch = 'derived_merge=off'"); };
        auto resetSwitch = [](MYSQL *raw) { mysql_query(raw, "SET SESSION optimizer_switch = DEFAULT"); };
        TStockValueReport screen;
        screen.resize(1000, 700);
        auto load = [&] {
            if (screen.SalesGroupComboBox->currentText() != QStringLiteral("Smásala")) {
                screen.show(); // fills the look-ups
                screen.SalesGroupComboBox->setCurrentText(QStringLiteral("Smásala"));
                screen.cxDateEdit1->setDate(QDate(2026, 4, 1));
            }
            screen.cxButton2Click(); // "Sækja"
            app.processEvents();
            return screen.StockValueReportGrid->rowCount();
        };
        ok = listSideBySide(
                 "Stock value \"Verðmæti birgða\"", sizes, StockRuns, load,
                 [] { return statement(StockCallSql, QStringLiteral("GetInventoryWorth")); }, setSwitch, resetSwitch)
            && ok;
        // Beside it, raw at full size: the same call as the server runs it
        // by default, and the rewritten procedures (their rows checked
        // against the tills' own).
        sizes.use(sizes.full);
        RowStore reference;
        auto rowsOf = [](const char *procedure, RowStore &into) {
            SqlQuery q = SqlQuery::procedure(*Form2->LocalDBConnection, QLatin1String(procedure),
                                             {{QStringLiteral("salesPriceCode"), QStringLiteral("SMASALA")},
                                              {QStringLiteral("VendorID"), QStringLiteral("%")},
                                              {QStringLiteral("itemQty"), 1},
                                              {QStringLiteral("destDate"), QDate(2026, 4, 1)},
                                              {QStringLiteral("includeVAT"), -1}});
            q.setSessionVariable(QStringLiteral("optimizer_switch"), QStringLiteral("derived_merge=off"));
            q.fetchAll(into);
        };
        rowsOf("GetInventoryWorth", reference);
        for (const char *procedure : {"GetInventoryWorth", "GetInventoryWorthMaterialised", "GetInventoryWorthGrouped"}) {
            Timings t;
            long long rows = 0;
            for (int i = 0; i < StockRuns; ++i)
                t.add(timeMs([&] { rows = rawFetch(sizes.raw(), statement(StockCallSql, QLatin1String(procedure))); }));
            RowStore same;
            rowsOf(procedure, same);
            bool equal = same.rowCount() == reference.rowCount() && same.columnCount() == reference.columnCount();
            for (int r = 0; equal && r < same.rowCount(); ++r)
                for (int c = 0; equal && c < same.columnCount(); ++c)
                    equal = same.raw(r, c) == reference.raw(r, c);
            std::printf("  raw %-30s min %9.1f  median %9.1f  max %9.1f ms, %lld rows%s\n",
                        procedure == QLatin1String("GetInventoryWorth") ? "call, derived_merge on" : procedure, t.min(),
                        t.median(), t.max(), rows, equal ? "" : ", OTHER ROWS");
        }
    }

    // Item selection dialog: every item listed; the "Velja" caption marks
    // all and again none, a click on a check box marks one and again none.
    if (wanted("selection")) {
        const PartClock clock;
        const Sizes sizes = prepare("selection", itemsSql, "How the selection dialog reads its table, search 00123:",
                                    statement(SelectionSql, QStringLiteral("00123")));
        Timings markAll[2], unmarkAll[2], markOne[2], repaint[2], search[2], searchRaw[2];
        int rows[2] = {0, 0};
        const QString databases[2] = {sizes.tenth, sizes.full};
        for (int size = 0; size < 2; ++size) {
            sizes.use(databases[size]);
            TItemsSelectionsForm dialog;
            dialog.resize(916, 604);
            dialog.show();
            if (!QTest::qWaitForWindowExposed(&dialog)) {
                std::fprintf(stderr, "The dialog was not shown\n");
                return 2;
            }
            MYSQL *raw = sizes.raw();
            sideBySide(
                Runs,
                [&] {
                    dialog.SearchForItem(QString());
                    app.processEvents();
                },
                [&] { rawFetch(raw, statement(SelectionSql)); }, search[size], searchRaw[size]);
            DataGrid *g = dialog.cxGrid1;
            rows[size] = g->rowCount();
            QHeaderView *header = g->view()->horizontalHeader();
            const int box = g->columnIndex(QStringLiteral("Velja"));
            const QPoint caption(header->sectionViewportPosition(box) + header->sectionSize(box) / 2, header->height() / 2);
            auto clickCaption = [&] {
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
                app.processEvents();
            };
            const QPoint checkBox = g->view()->visualRect(g->view()->model()->index(5, box)).center();
            auto clickCheckBox = [&] {
                QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, checkBox);
                app.processEvents();
            };
            auto repaintOnly = [&] {
                g->view()->viewport()->update();
                app.processEvents();
            };
            auto marked = [&](int expected, const char *after) {
                if (dialog.markedRows().size() == expected)
                    return true;
                std::fprintf(stderr, "%s: %d of %d rows marked, not %d\n", after, int(dialog.markedRows().size()),
                             rows[size], expected);
                return false;
            };
            clickCaption(); // warm-up
            clickCaption();
            for (int i = 0; i < Runs; ++i) {
                markAll[size].add(timeMs(clickCaption));
                repaint[size].add(timeMs(repaintOnly));
                unmarkAll[size].add(timeMs(clickCaption));
                markOne[size].add(timeMs(clickCheckBox));
                if (!marked(1, "A click on a check box") || (clickCheckBox(), !marked(0, "A second click")))
                    return 2;
            }
            clickCaption();
            if (!marked(rows[size], "The caption of \"Velja\""))
                return 2;
            std::printf("Item selection dialog, %d rows\n", rows[size]);
            auto line = [](const char *what, const Timings &t) {
                std::printf("  %-22s min %9.1f  median %9.1f  max %9.1f ms\n", what, t.min(), t.median(), t.max());
            };
            line("mark all", markAll[size]);
            line("unmark all", unmarkAll[size]);
            line("one mark", markOne[size]);
            line("floor: repaint", repaint[size]);
            std::printf("  ratio (medians) mark all / repaint %.2f\n", markAll[size].median() / repaint[size].median());
            line("search, every item", search[size]);
            line("floor: raw fetch", searchRaw[size]);
            std::printf("  ratio (medians) search / raw %.2f\n", search[size].median() / searchRaw[size].median());
        }
        const bool fast = markAll[1].median() < 200 && unmarkAll[1].median() < 200 && markOne[1].median() < 20;
        std::printf("  goal: marking and unmarking all under 200 ms, one mark under 20 ms: %s\n", fast ? "met" : "MISSED");
        ok = fast && ok;
        ok = linear("marking all", markAll[1], rows[1], markAll[0], rows[0]) && ok;
        ok = linear("unmarking all", unmarkAll[1], rows[1], unmarkAll[0], rows[0]) && ok;
        std::printf("  one mark: %.1f ms at a tenth, %.1f ms at full size (medians)\n", markOne[0].median(),
                    markOne[1].median());
    }

    shell.reset();
    std::printf("%s\n", ok ? "All goals met." : "A goal was missed.");
    return ok ? 0 : 1;
}
