// "Aldursgreining krafna": balances of credit customers by age, each entry on
// a bucket bound counted in exactly one bucket, customers without entries
// listed with empty sums, the screen's load with its progress display,
// "Loka", and its tab closed while it loads.

#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/DataGrid.h"
#include "platform/RowStore.h"
#include "platform/StatusPanels.h"
#include "platform/TabHost.h"
#include "sales/I_UnpaidInvoices.h"
#include "sales/SalesForms.h"

#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

// Ages are measured from this moment in the model tests.
static const QDateTime kNow(QDate(2024, 6, 15), QTime(12, 0, 0));

// Runs against one company database created once, which every test function and data row starts
// empty. The two screen tests start shells with their own databases instead.
class TestUnpaidInvoices : public QObject {
    Q_OBJECT

    QString database;
    // Connection the model tests use to call UnpaidInvoices::fetch directly, without the screen.
    std::unique_ptr<DbConnection> db;

    // The bucket each one-entry customer's amount lands in; "" = total only.
    static QString bucketOf(const RowStore &rows, int row)
    {
        QString found;
        // Walks every bucket column. A second non-zero bucket returns "twice", which never equals
        // an expected bucket name, so an entry counted in two buckets fails the comparison instead
        // of passing on its first match.
        for (const QString &b : UnpaidInvoices::bucketColumns()) {
            const double v = rows.number(row, rows.columnIndex(b));
            if (v != 0) {
                if (!found.isEmpty())
                    return QStringLiteral("twice");
                found = b;
            }
        }
        // Stays empty when no bucket holds the amount. The data rows expect that for entries older
        // than 100 years and for entries in the future.
        return found;
    }

private slots:
    void initTestCase()
    {
        database = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Krafa ehf."));
        db = TestDb::connect(database);
    }

    // Runs before every test function and every data row. That lets the fixed customer id in
    // entryLandsInOneBucket be inserted again, and each model test sees only its own rows.
    void init() { TestDb::runSql(database, QStringLiteral("DELETE FROM customers; DELETE FROM accountingjournal;")); }

    void entryLandsInOneBucket_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("bucket");
        auto row = [](const char *name, const QDateTime &d, const char *bucket) {
            QTest::newRow(name) << d << QString::fromLatin1(bucket);
        };
        // Each bound is tested exactly on it and one second past it. An entry exactly 30 days old
        // stays in "30days", while 30 days and a second moves to "60days". The same pair repeats
        // at 60, 90, 365 and 730 days and at 100 years, so every bound belongs to the younger
        // bucket.
        row("now", kNow, "30days");
        row("10 days", kNow.addDays(-10), "30days");
        row("exactly 30 days", kNow.addDays(-30), "30days");
        row("30 days and a second", kNow.addDays(-30).addSecs(-1), "60days");
        row("45 days", kNow.addDays(-45), "60days");
        row("exactly 60 days", kNow.addDays(-60), "60days");
        row("60 days and a second", kNow.addDays(-60).addSecs(-1), "90days");
        row("exactly 90 days", kNow.addDays(-90), "90days");
        row("90 days and a second", kNow.addDays(-90).addSecs(-1), "Older90days");
        row("exactly 365 days", kNow.addDays(-365), "Older90days");
        row("365 days and a second", kNow.addDays(-365).addSecs(-1), "Older365days");
        row("exactly 730 days", kNow.addDays(-730), "Older365days");
        row("730 days and a second", kNow.addDays(-730).addSecs(-1), "Older730days");
        row("3 years", kNow.addYears(-3), "Older730days");
        row("exactly 100 years", kNow.addYears(-100), "Older730days");
        // Past 100 years, and for a date after kNow, the amount still counts in TotalAmount but in
        // no bucket.
        row("100 years and a second", kNow.addYears(-100).addSecs(-1), "");
        row("a second in the future", kNow.addSecs(1), "");
    }

    void entryLandsInOneBucket()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, bucket);
        // The date keeps its seconds so the one-second steps reach the database. fetch is then
        // given kNow, so every age is measured from the same moment.
        TestDb::runSql(database,
                       QStringLiteral("INSERT INTO customers (id, name, allowCredit) VALUES ('0101302989', 'Þórður', 1);"
                                      "INSERT INTO accountingjournal (CustomerID, Amount, date) VALUES ('0101302989', 1250.5, '%1');")
                           .arg(date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        RowStore rows;
        UnpaidInvoices::fetch(*db, rows, kNow);
        QCOMPARE(rows.rowCount(), 1);
        // The total holds the amount whatever its bucket, including the two rows that land in
        // none.
        QCOMPARE(rows.number(0, rows.columnIndex(QStringLiteral("TotalAmount"))), 1250.5);
        QCOMPARE(bucketOf(rows, 0), bucket);
        // Only rows that expect a bucket have a bucket column whose value can be read back.
        if (!bucket.isEmpty())
            QCOMPARE(rows.number(0, rows.columnIndex(bucket)), 1250.5);
    }

    // Buckets of one customer add up; credit only; no entries: empty sums
    // and first in the ascending order.
    void customersAndOrder()
    {
        // Customer 2 has 1000 and 500 entered 5 and 14 days before kNow, so "30days" holds 1500.
        // Its 300 from 56 days before lands in "60days", and its 200 from years back lands in
        // "Older730days", for a total of 2000. Customer 3's -700 is a credit balance and is still
        // listed. Customer 4 has allowCredit 0 and is left out despite its 99999, leaving three
        // rows.
        TestDb::runSql(database, QStringLiteral(
            "INSERT INTO customers (id, name, contactName, mobileNo, phoneNo, email, allowCredit) VALUES"
            " ('1', 'Án færslna', '', '', '', '', 1),"
            " ('2', 'Skuldari', 'Jón', '8881234', '5551234', 'jon@example.is', 1),"
            " ('3', 'Inneign', '', '', '', '', 1),"
            " ('4', 'Staðgreiðsla', '', '', '', '', 0);"
            "INSERT INTO accountingjournal (CustomerID, Amount, date) VALUES"
            " ('2', 1000, '2024-06-10 08:00:00'), ('2', 500, '2024-06-01 08:00:00'), ('2', 300, '2024-04-20 08:00:00'),"
            " ('2', 200, '2020-01-01 00:00:00'), ('3', -700, '2024-06-14 00:00:00'), ('4', 99999, '2024-06-14 00:00:00');"));
        RowStore rows;
        UnpaidInvoices::fetch(*db, rows, kNow);
        // The order runs: the customer without entries first, then -700, then 2000. That matches
        // ascending TotalAmount with the null total sorting first.
        QCOMPARE(rows.rowCount(), 3);
        QCOMPARE(rows.text(0, rows.columnIndex(QStringLiteral("id"))), QStringLiteral("1"));
        // A customer without journal entries gets null in the total and in every bucket, not zero.
        QVERIFY(rows.isNull(0, rows.columnIndex(QStringLiteral("TotalAmount"))));
        for (const QString &b : UnpaidInvoices::bucketColumns())
            QVERIFY2(rows.isNull(0, rows.columnIndex(b)), qPrintable(b));
        QCOMPARE(rows.text(1, rows.columnIndex(QStringLiteral("name"))), QStringLiteral("Inneign"));
        QCOMPARE(rows.number(1, rows.columnIndex(QStringLiteral("TotalAmount"))), -700.0);
        QCOMPARE(rows.text(2, rows.columnIndex(QStringLiteral("email"))), QStringLiteral("jon@example.is"));
        QCOMPARE(rows.number(2, rows.columnIndex(QStringLiteral("TotalAmount"))), 2000.0);
        QCOMPARE(rows.number(2, rows.columnIndex(QStringLiteral("30days"))), 1500.0);
        QCOMPARE(rows.number(2, rows.columnIndex(QStringLiteral("60days"))), 300.0);
        QCOMPARE(rows.number(2, rows.columnIndex(QStringLiteral("Older730days"))), 200.0);
        // An empty bucket of a customer that does have entries reads 0, unlike the null sums of
        // customer 1.
        QCOMPARE(rows.number(2, rows.columnIndex(QStringLiteral("90days"))), 0.0);
    }

    // The screen in the main window: empty until "Sækja", the thirteen
    // captions, progress at rest after the load, "Loka" closes the tab.
    void screen()
    {
        // Records every message box shown while it lives.
        DialogRecorder dialogs;
        registerSalesForms();
        auto shell = TestShell::start(QStringLiteral("Aldursgreining ehf."));
        // This entry is dated by the database's own NOW() because the screen is not given kNow. At
        // 40 days old it belongs in "60days".
        TestDb::runSql(shell->database, QStringLiteral(
            "INSERT INTO customers (id, name, allowCredit) VALUES ('2', 'Skuldari', 1), ('1', 'Nýr', 1);"
            "INSERT INTO accountingjournal (CustomerID, Amount, date) VALUES ('2', 4200, DATE_SUB(NOW(), INTERVAL 40 DAY));"));
        TestShell::showSignedIn(*shell);
        TabHost *tabs = shell->form->cxPageControl1;
        const int before = tabs->count();
        // The menu action adds exactly one tab at index before. The screen shows no rows until
        // cxButton1 is clicked.
        shell->form->GetCustomerInvoiceStatus();
        QCOMPARE(tabs->count(), before + 1);
        auto *s = qobject_cast<TF_UnpaidInvoices *>(tabs->widget(before));
        QVERIFY(s);
        QCOMPARE(tabs->tabText(before), QStringLiteral("Aldursgreining krafna"));
        QCOMPARE(s->cxGrid1->rowCount(), 0);
        QStringList captions;
        for (const QString &c : s->cxGrid1->visibleColumns())
            captions << s->cxGrid1->columnCaption(c);
        // Thirteen visible columns: six customer columns, the total, then the six buckets from
        // youngest to oldest.
        QCOMPARE(captions, (QStringList{"Kennitala", "Viðskiptavinur", "Tengiliður", "GSM", "Sími", "Netfang", "Heildarstaða",
                                        "30 daga", "60 daga", "90 daga", "90 - 365 dagar", "1 - 2 ára", "Eldri en 2ár"}));

        // cxButton1 ("Sækja") loads two rows. The customer without entries comes first with a
        // blank total, then 4200 in "60days", displayed with a dot thousands separator and "kr".
        s->cxButton1->click();
        QCOMPARE(s->cxGrid1->rowCount(), 2);
        QCOMPARE(s->cxGrid1->value(0, QStringLiteral("id")).toString(), QStringLiteral("1"));
        QCOMPARE(s->cxGrid1->displayText(0, QStringLiteral("TotalAmount")), QString());
        QCOMPARE(s->cxGrid1->value(1, QStringLiteral("60days")).toDouble(), 4200.0);
        QCOMPARE(s->cxGrid1->displayText(1, QStringLiteral("60days")), QStringLiteral("4.200 kr"));
        // Once the load has returned, the status bar's progress is hidden and its first panel is
        // empty again.
        QVERIFY(!shell->form->dxRibbonStatusBar1->progressVisible());
        QCOMPARE(shell->form->dxRibbonStatusBar1->panelText(0), QString());

        // cxButton2 ("Loka"). QTRY_VERIFY keeps processing events until the screen is hidden, so a
        // close that completes after the click returns still passes.
        s->cxButton2->click();
        QTRY_VERIFY(!s->isVisible());
        QVERIFY(!tabs->isTabVisible(before));
    }

    // The tab closed while "Sækja" loads, by an event at its first pause or
    // by a click between blocks of rows: the load stops there (no further
    // block), the screen is freed once it has returned, the status bar is at
    // rest and nothing is shown.
    void closingTheTabWhileItLoads_data()
    {
        // -1 closes through a zero-time timer. Any other value is the progress value at which the
        // tab's close is clicked.
        QTest::addColumn<int>("closeAtRow"); // -1: by an event at the first pause
        QTest::newRow("at the first pause") << -1;
        // Closing at FetchBlockSize means at least one whole block has been fetched before the
        // close.
        QTest::newRow("between blocks of rows") << TF_UnpaidInvoices::FetchBlockSize;
    }
    void closingTheTabWhileItLoads()
    {
        QFETCH(int, closeAtRow);
        DialogRecorder dialogs;
        registerSalesForms();
        auto shell = TestShell::start(QStringLiteral("Lokun krafna ehf."));
        // 1600 credit customers, each with one entry seq days old. The load therefore needs
        // several blocks of FetchBlockSize rows and reports progress between them.
        TestDb::runSql(shell->database, QStringLiteral(
            "INSERT INTO customers (id, name, allowCredit)"
            " SELECT LPAD(seq, 10, '0'), CONCAT('Viðskiptavinur ', seq), 1 FROM seq_1_to_1600;"
            "INSERT INTO accountingjournal (CustomerID, Amount, date)"
            " SELECT LPAD(seq, 10, '0'), seq, NOW() - INTERVAL seq DAY FROM seq_1_to_1600;"));
        TestShell::showSignedIn(*shell);
        // Cleared so the final check sees only messages shown during the load and the close.
        dialogs.clear(); // what the start showed
        TabHost *tabs = shell->form->cxPageControl1;
        StatusPanels *status = shell->form->dxRibbonStatusBar1;
        const int before = tabs->count();
        shell->form->GetCustomerInvoiceStatus();
        // The QPointer turns null once the screen is deleted, which is how the end of the test
        // sees that it was freed.
        QPointer<TF_UnpaidInvoices> s = qobject_cast<TF_UnpaidInvoices *>(tabs->widget(before));
        QVERIFY(s);

        bool closed = false;
        QList<int> afterClose; // progress shown once the tab was closed
        // s is checked right after clickTabClose. The screen is still inside its own load handler
        // there, so it must not be deleted yet.
        auto close = [&] {
            closed = TestShell::clickTabClose(*shell, s);
            QVERIFY2(s, "freed under its own load");
        };
        // probe is the context of both the connection and the timer. Deleting it after the click
        // cuts them off before the locals they capture by reference go out of scope.
        QObject *probe = new QObject(this);
        // Before the close, a progress value reaching closeAtRow triggers it once, and closed then
        // stays true. After the close, every further value is kept in afterClose.
        connect(status->progressBar(), &QProgressBar::valueChanged, probe, [&](int value) {
            if (closed)
                afterClose << value;
            else if (closeAtRow >= 0 && value >= closeAtRow)
                close();
        });
        // A zero-time single shot fires at the first event processing inside the load, the "first
        // pause".
        if (closeAtRow < 0)
            QTimer::singleShot(0, probe, close);
        // The click returns only once the load handler has returned, whether it finished or
        // stopped.
        QTest::mouseClick(s->cxButton1, Qt::LeftButton);
        delete probe;

        QVERIFY(closed);
        QCOMPARE(tabs->count(), before);
        // Only a reset to 0 may follow the close. Any other value means another block was fetched.
        for (int value : afterClose)
            QVERIFY2(value == 0, "rows were still fetched after the tab was closed");
        QVERIFY(!status->progressVisible());
        QCOMPARE(status->panelText(0), QString());
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(" / ")));
        // Deferred deletions are run explicitly, since the screen is freed only after it has
        // returned. s must be null afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(s.isNull());
    }
};

ZZ_TEST_MAIN(TestUnpaidInvoices)
#include "tst_unpaidinvoices.moc"
