// "Sölugreiningar": sums and counts of sales by hour, day, week, month and
// year over the edges that matter (23:59:59 and 00:00:00, week 53, a leap
// day, a year change, the "Til" day's midnight), and the screen as the main
// window opens it: today by hour, the five groupings, the journal opened for
// the same range.

#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/RowStore.h"
#include "platform/TabHost.h"
#include "sales/SalesForms.h"
#include "sales/U_Analyctics.h"
#include "sales/U_SalesJournal.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// Most grouping rows cover the first of December up to the day after the leap day, with the "Til"
// midnight excluded. Inside that range are seven receipts totalling 19100. The February receipt of
// the earlier year and the 6400 one fall outside it.
static const char *kSales =
    "INSERT INTO kvittanir (date, sum, Sma_SEQ) VALUES"
    " ('2023-02-15 10:00:00', 25600, '1'),"
    " ('2023-12-01 00:00:00', 12800, '2'),"
    " ('2023-12-31 23:59:59', 1600, '3'),"  // week 53 (week mode 0), last second of the year
    " ('2024-01-01 00:00:00', 3200, '4'),"  // week 0, first second of the next
    " ('2024-02-28 23:59:59', 100, '5'),"
    " ('2024-02-29 00:00:00', 200, '6'),"   // the leap day
    " ('2024-02-29 23:59:59', 400, '7'),"
    " ('2024-03-01 00:00:00', 800, '8'),"
    " ('2024-03-02 00:00:00', 6400, '9');"; // the \"Til\" day's midnight: outside

// The grouping slots query SalesAnalytics directly on one company database. The screen and
// dayGroupingIsReadable slots each start their own shell and drive the screen.
class TestAnalyctics : public QObject {
    Q_OBJECT

    QString database;
    // This connection to the database filled in initTestCase is shared by every grouping row.
    std::unique_ptr<DbConnection> db;

    // "group=sum/count" for every row, in the server's order.
    static QStringList summary(const RowStore &amounts, const RowStore &counts)
    {
        QStringList out;
        // Amounts and counts are two separate row sets that must have the same groups in the same
        // order. Otherwise one marker string makes the comparison fail with a readable cause.
        if (amounts.rowCount() != counts.rowCount())
            return {QStringLiteral("row counts differ")};
        const int a = amounts.columnIndex(SalesAnalytics::amountField());
        const int c = counts.columnIndex(SalesAnalytics::countField());
        for (int r = 0; r < amounts.rowCount(); ++r) {
            if (amounts.text(r, 0) != counts.text(r, 0))
                return {QStringLiteral("groups differ")};
            // The group label is column 0 in both sets. For example, the midnight hour row reads
            // 0=17000/4.
            out << QStringLiteral("%1=%2/%3").arg(amounts.text(r, 0)).arg(amounts.number(r, a)).arg(counts.integer(r, c));
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        database = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Greining ehf."));
        TestDb::runSql(database, QString::fromLatin1(kSales));
        db = TestDb::connect(database);
    }

    void grouping_data()
    {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");
        const QDate dec1(2023, 12, 1), mar2(2024, 3, 2);
        // Hours are grouped across all days: the four 00:00:00 receipts give
        // 12800+3200+200+800=17000, and the three 23:59:59 ones give 1600+100+400=2100.
        QTest::newRow("hour") << int(SalesAnalytics::Hour) << dec1 << mar2
                              << QStringList{"0=17000/4", "23=2100/3"};
        QTest::newRow("day") << int(SalesAnalytics::Day) << dec1 << mar2
                             << QStringList{"2023-12-01=12800/1", "2023-12-31=1600/1", "2024-01-01=3200/1",
                                            "2024-02-28=100/1", "2024-02-29=600/2", "2024-03-01=800/1"};
        // In week mode 0 the year's last day is week 53 and the next year's first day is week 0.
        // Week 8 collects 100+200+400+800=1500 from four receipts.
        QTest::newRow("week") << int(SalesAnalytics::Week) << dec1 << mar2
                              << QStringList{"0=3200/1", "8=1500/4", "48=12800/1", "53=1600/1"};
        // Only the month number is used: December gives 12800+1600=14400, and February's three
        // receipts give 100+200+400=700.
        QTest::newRow("month") << int(SalesAnalytics::Month) << dec1 << mar2
                               << QStringList{"1=3200/1", "2=700/3", "3=800/1", "12=14400/2"};
        QTest::newRow("year") << int(SalesAnalytics::Year) << dec1 << mar2 << QStringList{"2023=14400/2", "2024=4700/5"};
        // The month number alone: both Februaries in one row.
        QTest::newRow("month over two years") << int(SalesAnalytics::Month) << QDate(2023, 2, 1) << mar2
                                              << QStringList{"1=3200/1", "2=26300/4", "3=800/1", "12=14400/2"};
        // "Til" = the day after: the leap day alone, its last second in.
        QTest::newRow("leap day by hour") << int(SalesAnalytics::Hour) << QDate(2024, 2, 29) << QDate(2024, 3, 1)
                                          << QStringList{"0=200/1", "23=400/1"};
        // A range with no receipts gives no rows in either set, not a row of zeros.
        QTest::newRow("no sales") << int(SalesAnalytics::Day) << QDate(2022, 1, 1) << QDate(2022, 2, 1) << QStringList{};
    }

    void grouping()
    {
        QFETCH(int, grouping);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        RowStore amounts, counts;
        // Both ends are midnights. The expected rows show the "from" midnight counted and the
        // "Til" midnight left out.
        SalesAnalytics::fetch(*db, grouping, QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0)), amounts, counts);
        // The group column is named hours in every grouping, and the value columns keep their SQL
        // expression names.
        QCOMPARE(amounts.columnNames(), (QStringList{"hours", "sum(kvittanir.sum)"}));
        QCOMPARE(counts.columnNames(), (QStringList{"hours", "count(kvittanir.sum)"}));
        QCOMPARE(summary(amounts, counts), expected);
    }

    void unknownGroupingIsRefused()
    {
        // Grouping values outside the known ones, here 5 and −1, throw std::invalid_argument
        // instead of producing SQL.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SalesAnalytics::sql(5));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SalesAnalytics::sql(-1));
    }

    void screen()
    {
        DialogRecorder dialogs;
        registerSalesForms();
        // The clock is set to 15:00 on the leap day, so the screen opens on that day, with "Til"
        // the next day, and lists the 200 and 400 receipts by hour.
        Clock::set(QDateTime(QDate(2024, 2, 29), QTime(15, 0)));
        auto shell = TestShell::start(QStringLiteral("Greiningar ehf."));
        TestDb::runSql(shell->database, QString::fromLatin1(kSales));
        TestShell::showSignedIn(*shell);
        TabHost *tabs = shell->form->cxPageControl1;
        const int before = tabs->count();
        shell->form->ProcessAnalyctics();
        auto *a = qobject_cast<TF_Analyctics *>(tabs->widget(before));
        QVERIFY(a);
        QCOMPARE(tabs->tabText(before), QStringLiteral("Greiningar"));

        // Today by hour on opening.
        QCOMPARE(a->cxDateEdit1->date(), QDate(2024, 2, 29));
        QCOMPARE(a->cxDateEdit2->date(), QDate(2024, 3, 1));
        QCOMPARE(a->cxComboBox1->currentText(), QStringLiteral("Klukkutíma"));
        QCOMPARE(a->cxGrid3->rowCount(), 2);
        QCOMPARE(a->cxGrid3->displayText(1, SalesAnalytics::amountField()), QStringLiteral("400 kr"));
        // The footer gives the total and the mean per row: 600 over 2 hour rows is 300.
        QCOMPARE(a->cxGrid3->footerText(SalesAnalytics::amountField()), QStringLiteral("Samtals : 600 kr Meðaltal : 300 kr"));
        QCOMPARE(a->cxGrid4->footerText(SalesAnalytics::countField()), QStringLiteral("Samtals : 2 Meðaltal : 1"));
        QCOMPARE(a->amountChart->chart()->series().size(), 1);

        // Another grouping and range.
        a->cxDateEdit1->setDate(QDate(2023, 12, 1));
        a->cxDateEdit2->setDate(QDate(2024, 3, 2));
        // The combo box index is used directly as the grouping value.
        a->cxComboBox1->setCurrentIndex(SalesAnalytics::Day);
        a->cxButton1->click();
        QCOMPARE(a->cxGrid1Table->rowCount(), 6);
        QCOMPARE(a->cxGrid2Table->rowCount(), 6);
        // 7 receipts over 6 day rows give a mean of about 1.17, shown as 1.
        QCOMPARE(a->cxGrid4->footerText(SalesAnalytics::countField()), QStringLiteral("Samtals : 7 Meðaltal : 1"));

        // The journal for the same range, as the last and current tab.
        a->cxButton2->click();
        QCOMPARE(tabs->count(), before + 2);
        auto *j = qobject_cast<TF_SalesJournal *>(tabs->widget(before + 1));
        QVERIFY(j);
        QCOMPARE(tabs->currentIndex(), before + 1);
        QCOMPARE(j->cxDateEdit1->date(), QDate(2023, 12, 1));
        QCOMPARE(j->cxDateEdit2->date(), QDate(2024, 3, 2));
        tabs->closeAllTabs();
        Clock::set(QDateTime());
    }

    // A month by day on a window of ordinary size: the grids beside the
    // charts show both footer summaries whole, within their width, and the
    // charts' labels are readable, none cut to "..." and none on another.
    void dayGroupingIsReadable_data()
    {
        QTest::addColumn<int>("chart");
        QTest::newRow("columns") << 0;
        QTest::newRow("lines") << 1;
    }
    void dayGroupingIsReadable()
    {
        QFETCH(int, chart);
        DialogRecorder dialogs;
        registerSalesForms();
        Clock::set(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        auto shell = TestShell::start(QStringLiteral("Mánuður ehf."));
        // One extra receipt on the month's first day plus one per day gives 31 receipts spread
        // over 30 day rows.
        QString sales = QStringLiteral("INSERT INTO kvittanir (date, sum, Sma_SEQ) VALUES ('2026-11-01 10:00:00', 1234567, '0')");
        for (int day = 1; day <= 30; ++day)
            sales += QStringLiteral(",('2026-11-%1 12:00:00', %2, '%3')").arg(day, 2, 10, QLatin1Char('0')).arg(1000000 + day * 98765).arg(day);
        TestDb::runSql(shell->database, sales + QLatin1Char(';'));
        TestShell::showSignedIn(*shell);
        shell->form->showNormal();
        // A window of ordinary size means column widths and chart labels are tested against real
        // space limits.
        shell->form->resize(1300, 850);
        auto *a = TestShell::openFromMenu<TF_Analyctics>(*shell, &TForm2::ProcessAnalyctics);
        QVERIFY(a);
        QVERIFY(QTest::qWaitForWindowExposed(a));
        a->chartType->setCurrentIndex(chart);
        a->cxDateEdit1->setDate(QDate(2026, 11, 1));
        a->cxDateEdit2->setDate(QDate(2026, 12, 1));
        a->cxComboBox1->setCurrentIndex(SalesAnalytics::Day);
        QTest::mouseClick(a->cxButton1, Qt::LeftButton);
        // The short wait lets pending layout and paint events run before widths and scene items
        // are read.
        QTest::qWait(50);
        QCOMPARE(a->cxGrid3->rowCount(), 30);

        const struct {
            DataGrid *grid;
            QString field;
            QStringList footer;
        } sideGrids[] = {{a->cxGrid3, SalesAnalytics::amountField(), {"Samtals : 77.160.292 kr", "Meðaltal : 2.572.010 kr"}},
                         {a->cxGrid4, SalesAnalytics::countField(), {"Samtals : 31", "Meðaltal : 1"}}};
        for (const auto &side : sideGrids) {
            QCOMPARE(side.grid->footerLines(side.field), side.footer);
            QCOMPARE(side.grid->shownFooterLines(side.field), side.footer);
            // The visible column widths must add up to no more than the viewport width, so no
            // column is pushed out of view.
            int widths = 0;
            for (const QString &c : side.grid->visibleColumns())
                widths += side.grid->columnWidth(c);
            QVERIFY2(widths <= side.grid->view()->viewport()->width(),
                     qPrintable(QStringLiteral("%1 of %2 pixels").arg(widths).arg(side.grid->view()->viewport()->width())));
        }

        for (QChartView *view : {a->amountChart, a->countChart}) {
            const QRectF plot = view->chart()->plotArea();
            QList<QRectF> placed;
            QStringList xLabels;
            for (QGraphicsItem *item : view->scene()->items(Qt::AscendingOrder)) {
                auto *text = dynamic_cast<QGraphicsTextItem *>(item);
                if (!text || !text->isVisible() || text->toPlainText().isEmpty())
                    continue;
                const QString shown = text->toPlainText();
                // No visible text may contain three dots or the single ellipsis character U+2026.
                QVERIFY2(!shown.contains(QLatin1String("...")) && !shown.contains(QChar(0x2026)), qPrintable(shown));
                const QRectF r = text->sceneBoundingRect();
                // Only text whose top is at or below the bottom of the plot area counts as an
                // x-axis label, and the axis title Tími is skipped.
                if (r.top() < plot.bottom() || shown == QLatin1String("Tími"))
                    continue; // not a label under the plot
                // Each label is checked against every label placed before it, so no two labels
                // overlap.
                for (const QRectF &other : placed)
                    QVERIFY2(!r.intersects(other), qPrintable(shown));
                placed << r;
                xLabels << shown;
            }
            // At least five labels, including the first day's, show the axis was not thinned to
            // almost nothing.
            QVERIFY2(xLabels.size() >= 5, qPrintable(xLabels.join('|')));
            QVERIFY2(xLabels.contains(QStringLiteral("1.11.")), qPrintable(xLabels.join('|')));
        }
        shell->form->cxPageControl1->closeAllTabs();
        Clock::set(QDateTime());
    }
};

ZZ_TEST_MAIN(TestAnalyctics)
#include "tst_analyctics.moc"
