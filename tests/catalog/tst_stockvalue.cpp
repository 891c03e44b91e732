// The stock value screen in a main window against GetInventoryWorth of
// db/company.sql: the value on a reference date per price group and vendor,
// with and without VAT, the footer sums, the report; and, through a spy
// procedure, exactly what the screen passes.

#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "catalog/CatalogForms.h"
#include "catalog/U_StockValueReport.h"
#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Db.h"
#include "platform/RowStore.h"
#include "platform/TabHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

// Clock: 17 December 2026. Kaffi (24 %) from Ölgerðin, stock 10, of which 3
// were sold on 10 December and 2 on 1 December; Te (11 %) from Innnes,
// stock 4; Sykur (24 %) from Innnes with no stock. Smásala prices: Kaffi
// 1240 until 5 December and 1488 from then on; Te 555.
static const char *kFixture =
    "INSERT INTO vsk_flokkar VALUES (1,'Almennt',24),(2,'Lægra þrep',11);"
    "INSERT INTO birgi (id, company) VALUES ('5501692829','Ölgerðin'),('6602693399','Innnes');"
    "INSERT INTO customerpricegroup VALUES ('SMASALA','Smásala'),('HEILDSALA','Heildsala');"
    "INSERT INTO items (id, name, birgi, qty, VSK) VALUES ('100','Kaffi','5501692829',10,1),"
    " ('200','Te','6602693399',4,2),('300','Sykur','6602693399',0,1);"
    "INSERT INTO salesprice (itemId, salesCode, startingDate, endingDate, unitPrice) VALUES"
    " ('100','SMASALA','2026-01-01','2026-12-04',1240),('100','SMASALA','2026-12-05',NULL,1488),"
    " ('200','SMASALA',NULL,NULL,555),('100','HEILDSALA',NULL,NULL,1000);"
    "INSERT INTO items_INN (vorunr, magn, fyrir, eftir, dags, tegund, pontun) VALUES"
    " ('100',2,15,13,'2026-12-01 12:00:00',4,'1'),('100',3,13,10,'2026-12-10 09:00:00',4,'2');";

// Each private slot is a QtTest case. The slots share one shell and one fixture for the whole run,
// so any test that replaces GetInventoryWorth must reload db/company.sql before it ends.
class TestStockValue : public QObject {
    Q_OBJECT

    DialogRecorder dialogs;
    // Created in initTestCase and reset in cleanupTestCase. Every test opens its screen inside
    // this one main window and database.
    std::unique_ptr<TestShell::Shell> shell;

    // Opens the screen through the main window's menu action, the same way a user does. cleanup
    // closes every tab, so each call gets a fresh screen with its default inputs.
    TStockValueReport *open()
    {
        return TestShell::openFromMenu<TStockValueReport>(*shell, &TForm2::GetStockValueReport);
    }

    // Flattens each grid row into its display texts joined by '|'. A whole row can then be
    // compared as one string, which also checks the formatting: a dot between thousands and a
    // comma before two decimals.
    static QStringList shown(const TStockValueReport &s)
    {
        QStringList out;
        const DataGrid &g = *s.StockValueReportGrid;
        for (int r = 0; r < g.rowCount(); ++r) {
            QStringList cells;
            // This column order must match the row strings in value_data and
            // derivedMergeIsOffForTheCallAlone.
            for (const char *c : {"vorunr", "itemName", "Vaskur", "unitPrice", "qty", "total"})
                cells << g.displayText(r, QLatin1String(c));
            out << cells.join('|');
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        registerCatalogForms();
        // The clock is set before the shell starts, so the date box opens on 17 December 2026, as
        // startValues expects.
        Clock::set(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        shell = TestShell::start(QStringLiteral("Birgðir ehf."));
        // The fixture is loaded once for all tests. Tests that swap in a spy procedure restore the
        // real one afterwards rather than reloading this data.
        TestDb::runSql(shell->database, QString::fromUtf8(kFixture));
        TestShell::showSignedIn(*shell);
    }
    void cleanupTestCase()
    {
        shell.reset();
        // An empty QDateTime puts the clock back to its unset state for anything run after this
        // test case.
        Clock::set(QDateTime());
    }
    // Each test then sees only the dialogs raised during that test.
    void init() { dialogs.clear(); }
    // Closing every tab means the next open() builds a new screen instead of reusing one with
    // changed inputs.
    void cleanup() { shell->form->cxPageControl1->closeAllTabs(); }

    void startValues()
    {
        auto *s = open();
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), QStringLiteral("Verðmæti birgða"));
        // The first price group the table gives.
        QCOMPARE(s->SalesGroupComboBox->currentText(), QStringLiteral("Heildsala"));
        // The fixture defines exactly two price groups.
        QCOMPARE(s->SalesGroupComboBox->count(), 2);
        QCOMPARE(s->vendorComboBox->currentText(), QStringLiteral("Allir"));
        // "Allir" plus the two vendors from the fixture.
        QCOMPARE(s->vendorComboBox->count(), 3);
        QCOMPARE(s->FloorItemQty->value(), 1);
        QCOMPARE(s->cxDateEdit1->date(), QDate(2026, 12, 17));
        QVERIFY(s->cbIncludeVAT->isChecked());
        // Not exported by the ribbon: the grid is not named cxGrid1.
        QVERIFY(!s->findChild<DataGrid *>(QStringLiteral("cxGrid1")));
    }

    void value_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<int>("floor");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("vat");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("qtyFooter");
        QTest::addColumn<QString>("totalFooter");
        // Kaffi costs 1488 from 5 December, so 1488 × 10 = 14880. Te is 555 × 4 = 2220. The
        // footers are 10 + 4 = 14 units and 14880 + 2220 = 17100.
        QTest::newRow("today, with VAT") << "Smásala" << "Allir" << 1 << QDate(2026, 12, 17) << true
                                         << QStringList{"100|Kaffi|24|1.488,00|10|14.880,00", "200|Te|11|555,00|4|2.220,00"}
                                         << "Magn: 14" << "Samtals: 17.100,00";
        // Without VAT the prices are divided by their rates: 1488 / 1.24 = 1200 and 555 / 1.11 =
        // 500. That gives 12000 + 2000 = 14000.
        QTest::newRow("without VAT") << "Smásala" << "Allir" << 1 << QDate(2026, 12, 17) << false
                                     << QStringList{"100|Kaffi|24|1.200,00|10|12.000,00", "200|Te|11|500,00|4|2.000,00"}
                                     << "Magn: 14" << "Samtals: 14.000,00";
        // On 4 December the 3 units sold on 10 December are added back, giving 13. The 2 sold on 1
        // December come before the date and are not added. The old price 1240 still holds, so 1240
        // × 13 = 16120, plus 2220 makes 18340. The units are 13 + 4 = 17.
        QTest::newRow("before the last sale and the new price")
            << "Smásala" << "Allir" << 1 << QDate(2026, 12, 4) << true
            << QStringList{"100|Kaffi|24|1.240,00|13|16.120,00", "200|Te|11|555,00|4|2.220,00"} << "Magn: 17"
            << "Samtals: 18.340,00";
        // Only Kaffi belongs to Ölgerðin, so Te drops out of both the rows and the sums.
        QTest::newRow("one vendor") << "Smásala" << "Ölgerðin" << 1 << QDate(2026, 12, 17) << true
                                    << QStringList{"100|Kaffi|24|1.488,00|10|14.880,00"} << "Magn: 10" << "Samtals: 14.880,00";
        // Heildsala has a price only for Kaffi, which is not an Innnes item, so both Innnes rows
        // show 0. With a floor of 0, Sykur appears despite having no stock.
        QTest::newRow("floor of 0 takes the empty shelf")
            << "Heildsala" << "Innnes" << 0 << QDate(2026, 12, 17) << true
            << QStringList{"200|Te|11|0,00|4|0,00", "300|Sykur|24|0,00|0|0,00"} << "Magn: 4" << "Samtals: 0,00";
    }
    void value()
    {
        QFETCH(QString, group);
        QFETCH(QString, vendor);
        QFETCH(int, floor);
        QFETCH(QDate, date);
        QFETCH(bool, vat);
        QFETCH(QStringList, rows);
        QFETCH(QString, qtyFooter);
        QFETCH(QString, totalFooter);
        auto *s = open();
        QVERIFY(s);
        s->SalesGroupComboBox->setCurrentText(group);
        s->vendorComboBox->setCurrentText(vendor);
        s->FloorItemQty->setValue(floor);
        s->cxDateEdit1->setDate(date);
        s->cbIncludeVAT->setChecked(vat);
        // cxButton2 runs the fetch with the inputs set above.
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        // An error from the fetch would appear as a recorded dialog. Printing the dialog texts
        // makes such a failure readable.
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        QCOMPARE(shown(*s), rows);
        QCOMPARE(s->StockValueReportGrid->footerText(QStringLiteral("qty")), qtyFooter);
        QCOMPARE(s->StockValueReportGrid->footerText(QStringLiteral("total")), totalFooter);
    }

    // The grand total reads whole under its column within the grid's width
    // after a fetch, and still when the user has widened the column past
    // the view's edge.
    void grandTotalIsReadable_data()
    {
        QTest::addColumn<int>("widenBy");
        QTest::newRow("after a fetch") << 0;
        QTest::newRow("widened by hand past the edge") << 2;
    }
    void grandTotalIsReadable()
    {
        QFETCH(int, widenBy);
        auto *s = open();
        QVERIFY(s);
        QVERIFY(QTest::qWaitForWindowExposed(s));
        s->SalesGroupComboBox->setCurrentText(QStringLiteral("Smásala"));
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        DataGrid &g = *s->StockValueReportGrid;
        QHeaderView *header = g.view()->horizontalHeader();
        const int total = g.columnIndex(QStringLiteral("total"));
        // The right edge of the total column must lie within the viewport before any manual
        // resizing.
        QVERIFY2(header->sectionViewportPosition(total) + header->sectionSize(total) <= g.view()->viewport()->width(),
                 "the total column lies outside the grid");
        if (widenBy) {
            // With widenBy 2, the column becomes twice the viewport's width, so it extends past
            // the visible edge.
            header->resizeSection(total, widenBy * g.view()->viewport()->width());
            // Lets the header resize and the footer relayout happen before the footer lines are
            // read.
            QCoreApplication::processEvents();
        }
        // shownFooterLines is compared rather than footerText, so the check covers what is
        // actually drawn and not just the stored value.
        QCOMPARE(g.shownFooterLines(QStringLiteral("total")), QStringList{"Samtals: 17.100,00"});
        QCOMPARE(g.shownFooterLines(QStringLiteral("qty")), QStringList{"Magn: 14"});
    }

    void report()
    {
        auto *s = open();
        QVERIFY(s);
        // Before any result: an empty report, not an error.
        QCOMPARE(s->prepareReport().pageCount(), 1);
        s->SalesGroupComboBox->setCurrentText(QStringLiteral("Smásala"));
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        const ReportDocument doc = s->prepareReport();
        QStringList texts;
        for (const ReportItem &item : doc.page(0).items)
            texts << item.lines.join(' ');
        const QString all = texts.join('\n');
        // The fragments cover the report's parts: the price group in the title, the reference date
        // as dd.MM.yyyy, the vendor, one item and its row total, the grand total, and the page
        // number.
        for (const char *expected : {"Smásala Birgða", "Viðmiðunardagur: 17.12.2026", "Birgi: Allir", "Kaffi", "14.880,00",
                                     "Heildartölur", "17.100,00", "Síða 1"})
            QVERIFY2(all.contains(QString::fromUtf8(expected)), qPrintable(all));
        QCOMPARE(s->report().element<ReportLabel>(QStringLiteral("QRLabel6"))->text(), QStringLiteral("1"));
    }

    void passedArguments_data()
    {
        QTest::addColumn<bool>("vat");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("expected");
        // Each expected string is salesPriceCode|VendorID|itemQty|destDate|includeVAT. "Allir" is
        // passed as '%'. A ticked box is passed as -1 and an unticked one as 0.
        QTest::newRow("ticked, all vendors") << true << "Allir" << "SMASALA|%|1|2026-12-17|-1";
        // A chosen vendor is passed by its id from the birgi table, not by its name.
        QTest::newRow("unticked, one vendor") << false << "Innnes" << "SMASALA|6602693399|1|2026-12-17|0";
    }
    void passedArguments()
    {
        QFETCH(bool, vat);
        QFETCH(QString, vendor);
        QFETCH(QString, expected);
        // The spy replaces GetInventoryWorth. It logs its arguments to worth_calls and returns a
        // row with all six columns the screen reads, so the fetch does not fail. The table is kept
        // across data rows, which is why the query reads only the newest entry.
        TestDb::runSql(shell->database, QStringLiteral(
            "CREATE TABLE IF NOT EXISTS worth_calls (n INT AUTO_INCREMENT PRIMARY KEY, a TEXT);\n"
            "DELIMITER $$\n"
            "CREATE OR REPLACE PROCEDURE GetInventoryWorth(IN salesPriceCode VARCHAR(30), IN VendorID VARCHAR(255),"
            " IN itemQty INT, IN destDate DATE, IN includeVAT INT)\n"
            "BEGIN\n"
            "  INSERT INTO worth_calls (a) VALUES (CONCAT_WS('|', salesPriceCode, VendorID, itemQty, destDate, includeVAT));\n"
            "  SELECT '1' AS vorunr, 'x' AS itemName, 0 AS Vaskur, 0 AS unitPrice, 0 AS qty, 0 AS total;\n"
            "END$$\n"
            "DELIMITER ;\n"));
        auto *s = open();
        QVERIFY(s);
        s->SalesGroupComboBox->setCurrentText(QStringLiteral("Smásala"));
        s->cbIncludeVAT->setChecked(vat);
        s->vendorComboBox->setCurrentText(vendor);
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        // A separate "spy" connection reads the log outside the screen's own session.
        auto db = TestDb::connect(shell->database, QStringLiteral("spy"));
        SqlQuery q(*db, QStringLiteral("select a from worth_calls order by n desc limit 1"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.asString(0), expected);
        // Reloading company.sql brings back the real procedure for the tests that follow.
        TestDb::runSqlFile(shell->database, TestDb::sourceDir() + QStringLiteral("/db/company.sql"));
    }

    // The tills' procedure runs with derived_merge off (its derived table is
    // made once instead of its subqueries running again per reference); the
    // session's own settings are back after the call, also after a call that
    // fails. The rows are streamed.
    void derivedMergeIsOffForTheCallAlone_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("call succeeds") << false;
        QTest::newRow("call fails") << true;
    }
    void derivedMergeIsOffForTheCallAlone()
    {
        QFETCH(bool, fails);
        // The argument %1 chooses between the two paths. With 1, the procedure raises its error
        // after it has already logged optimizer_switch, so a log row exists in both cases.
        TestDb::runSql(shell->database, QStringLiteral(
            "CREATE TABLE IF NOT EXISTS worth_switches (n INT AUTO_INCREMENT PRIMARY KEY, a TEXT);\n"
            "DELIMITER $$\n"
            "CREATE OR REPLACE PROCEDURE GetInventoryWorth(IN salesPriceCode VARCHAR(30), IN VendorID VARCHAR(255),"
            " IN itemQty INT, IN destDate DATE, IN includeVAT INT)\n"
            "BEGIN\n"
            "  INSERT INTO worth_switches (a) VALUES (@@SESSION.optimizer_switch);\n"
            "  IF %1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Birgðir ekki tiltækar'; END IF;\n"
            "  SELECT '1' AS vorunr, 'x' AS itemName, 0 AS Vaskur, 2 AS unitPrice, 3 AS qty, 6 AS total;\n"
            "END$$\n"
            "DELIMITER ;\n").arg(fails ? 1 : 0));
        // This is the connection the screen itself uses, so the session settings checked here are
        // the ones the call runs under.
        DbConnection &db = *Form2->LocalDBConnection;
        // The sessions' own settings, other than the server's.
        auto onStreamingSession = [&db](const QString &sql) {
            SqlQuery q(db, sql);
            RowStore rows;
            q.fetchAll(rows);
            return rows.rowCount() ? rows.text(0, 0) : QString();
        };
        // Turning index_merge off makes this session's setting differ from the server default. The
        // procedure's own view of the settings can then show that it inherited the session's
        // values.
        onStreamingSession(QStringLiteral("set session optimizer_switch = 'index_merge=off'"));
        const QString before = onStreamingSession(QStringLiteral("select @@SESSION.optimizer_switch"));
        QVERIFY2(before.contains(QStringLiteral("index_merge=off,")) && before.contains(QStringLiteral("derived_merge=on")),
                 qPrintable(before));

        auto *s = open();
        QVERIFY(s);
        // Taking the count just before the click means the difference counts only the fetches
        // caused by this call.
        const int streamed = db.streamedFetches();
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        const int streamedByTheCall = db.streamedFetches() - streamed;
        auto spy = TestDb::connect(shell->database, QStringLiteral("spy"));
        SqlQuery seen(*spy, QStringLiteral("select a from worth_switches order by n desc limit 1"));
        seen.exec();
        QVERIFY(seen.next());
        QVERIFY2(seen.asString(0).contains(QStringLiteral("derived_merge=off")), qPrintable(seen.asString(0)));
        // Only derived_merge changes for the call; the session's index_merge=off is still in
        // effect inside it.
        QVERIFY2(seen.asString(0).contains(QStringLiteral("index_merge=off,")), qPrintable(seen.asString(0)));
        // After the call, even one that failed, the session's settings read back exactly as
        // before.
        QCOMPARE(onStreamingSession(QStringLiteral("select @@SESSION.optimizer_switch")), before);
        // Checks the same thing through the plain exec path, not just the streaming one.
        SqlQuery own(db, QStringLiteral("select @@SESSION.optimizer_switch"));
        own.exec();
        QVERIFY(own.next());
        QVERIFY2(own.asString(0).contains(QStringLiteral("derived_merge=on")), qPrintable(own.asString(0)));
        if (fails) {
            // A failed call raises exactly one dialog carrying the procedure's message and leaves
            // the grid empty.
            QCOMPARE(dialogs.texts().size(), 1);
            QVERIFY2(dialogs.texts().first().contains(QStringLiteral("Birgðir ekki tiltækar")), qPrintable(dialogs.texts().first()));
            QCOMPARE(s->StockValueReportGrid->rowCount(), 0);
        } else {
            QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
            // A successful call streams its rows in one fetch.
            QCOMPARE(streamedByTheCall, 1);
            QCOMPARE(shown(*s), QStringList{"1|x|0|2,00|3|6,00"});
        }
        // Resetting to default means the next data row and later tests start from the server's
        // settings.
        onStreamingSession(QStringLiteral("set session optimizer_switch = default"));
        TestDb::runSqlFile(shell->database, TestDb::sourceDir() + QStringLiteral("/db/company.sql"));
    }

    void resultWithoutAColumnIsReported()
    {
        // This result has every column except Vaskur.
        TestDb::runSql(shell->database, QStringLiteral(
            "DELIMITER $$\n"
            "CREATE OR REPLACE PROCEDURE GetInventoryWorth(IN salesPriceCode VARCHAR(30), IN VendorID VARCHAR(255),"
            " IN itemQty INT, IN destDate DATE, IN includeVAT INT)\n"
            "BEGIN SELECT '1' AS vorunr, 'x' AS itemName, 0 AS unitPrice, 0 AS qty, 0 AS total; END$$\n"
            "DELIMITER ;\n"));
        auto *s = open();
        QVERIFY(s);
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        // The real procedure is restored before any assertion, because a failing QCOMPARE returns
        // early and would otherwise leave the broken procedure installed.
        TestDb::runSqlFile(shell->database, TestDb::sourceDir() + QStringLiteral("/db/company.sql"));
        // The missing column is reported in one dialog that names it, and no rows are shown.
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY2(dialogs.texts().first().contains(QLatin1String("Vaskur")), qPrintable(dialogs.texts().first()));
        QCOMPARE(s->StockValueReportGrid->rowCount(), 0);
    }
};

ZZ_TEST_MAIN(TestStockValue)
#include "tst_stockvalue.moc"
