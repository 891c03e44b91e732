// The sales journal "Söludagbók" in a signed-in main window, against the
// procedure TodaySales of db/company.sql: today's sales when the main window
// opens it, ranges from the date fields and from GetData, the arguments the
// procedure receives, one fetch only however often the tab is shown, the
// client-side filter, and errors of the procedure shown as a message.

#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Db.h"
#include "platform/TabHost.h"
#include "sales/SalesForms.h"
#include "sales/U_SalesJournal.h"

#include <QPushButton>
#include <QTableView>

// Clock: 29 February 2024, 10:15. Sales around today's bounds and later.
static const char *kFixture =
    "INSERT INTO solumenn (name, fullnafn, passw, adgangur) VALUES ('anna', 'Anna Sigríður Jónsdóttir', '1234', 3);"
    "INSERT INTO customers (id, name, ssn) VALUES ('5501692829', 'Bílaverkstæði Ægis ehf.', '5501692829');"
    "INSERT INTO greidsluform (id, Nafn) VALUES (1,'Kreditkort'),(2,'Debetkort'),(3,'Peningar'),(4,'Gjafabréf'),"
    " (7,'Reikningur');"
    "INSERT INTO kvittanir (id, date, customer, salesperson, sum, HAfslattur, isLokid, isReikningur, NrKassa, Sma_SEQ)"
    " VALUES "
    "(101,'2024-02-28 23:59:59','','anna',300,1,11,0,1,'5000'),"
    "(102,'2024-02-29 00:00:00','','anna',1000,1,0,0,1,'5001'),"
    "(103,'2024-02-29 09:30:00','5501692829','Bjarki',2000,0.9,0,0,2,'5002'),"
    "(104,'2024-02-29 23:59:59','5501692829','anna',5000,1,0,1,1,'5003'),"
    "(105,'2024-03-01 00:00:00','','anna',400,1,0,0,2,'5004'),"
    "(106,'2024-03-05 12:00:00','','anna',-250,1,0,0,2,'5005');"
    "INSERT INTO kvittanir_greidsla (date, kvittun_nr, greidslu_nr, upphaed) VALUES "
    "('2024-02-28 23:59:59',101,1,300),('2024-02-29 00:00:00',102,3,1000),"
    "('2024-02-29 09:30:00',103,3,1000),('2024-02-29 09:30:00',103,4,800),"
    "('2024-02-29 23:59:59',104,7,5000),('2024-03-01 00:00:00',105,2,400),('2024-03-05 12:00:00',106,3,-250);";

// Records its arguments and returns the journal's columns without rows.
static const char *kSpy =
    "CREATE TABLE IF NOT EXISTS journal_calls (n INT AUTO_INCREMENT PRIMARY KEY, datefrom DATETIME, dateto DATETIME);\n"
    "DELIMITER $$\n"
    "CREATE OR REPLACE PROCEDURE TodaySales(IN datefrom DATETIME, IN dateto DATETIME)\n"
    "BEGIN\n"
    "  INSERT INTO journal_calls (datefrom, dateto) VALUES (datefrom, dateto);\n"
    "  SELECT date, Sma_SEQ, '' AS fullnafn, '' AS textiPayment, sum, isLokid, customer AS Kennitala, NrKassa,"
    "         salesperson, isReikningur, '' AS Nafn, '' AS salespersonname FROM kvittanir WHERE 1 = 0;\n"
    "END$$\n"
    "DELIMITER ;\n";

// Qt Test case whose private slots share one signed-in shell. Each test opens a fresh journal tab
// through the main window's menu. init empties the recorded dialogs and cleanup closes every tab,
// so message checks and procedure-call counts start clean in each test.
class TestSalesJournal : public QObject {
    Q_OBJECT

    DialogRecorder dialogs;
    // Created in initTestCase and reset in cleanupTestCase; every test reaches the database and
    // the main form through it.
    std::unique_ptr<TestShell::Shell> shell;

    // Opens the journal the way a user does, through the main window's ProcessSalesJournal action,
    // instead of constructing the form; every caller checks the result with QVERIFY before using
    // it.
    TF_SalesJournal *openFromMainWindow()
    {
        return TestShell::openFromMenu<TF_SalesJournal>(*shell, &TForm2::ProcessSalesJournal);
    }

    // Receipt numbers as the grid shows them, top to bottom.
    static QStringList shownReceipts(const TF_SalesJournal &j)
    {
        QStringList out;
        // Reads the view's model rather than the grid's own rows, so the list follows the rows and
        // order the table displays.
        const QTableView *view = j.cxGrid1->view();
        // The column is looked up by field name, so the result does not depend on where Sma_SEQ
        // sits among the columns.
        const int column = j.cxGrid1->columnIndex(QStringLiteral("Sma_SEQ"));
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, column).data().toString();
        return out;
    }

    // Only sets the fields; nothing is fetched until cxButton1 is clicked. Dates carry no time, so
    // both bounds fall at 00:00, and equal dates give an empty range.
    static void setRange(TF_SalesJournal &j, const QDate &from, const QDate &to)
    {
        j.cxDateEdit1->setDate(from);
        j.cxDateEdit2->setDate(to);
    }

    QList<QPair<QDateTime, QDateTime>> spyCalls()
    {
        // A separate connection named "spy" reads what the spy procedure recorded, independent of
        // the form's own connection.
        auto db = TestDb::connect(shell->database, QStringLiteral("spy"));
        // Ordered by the auto-increment n, so last() in the tests is the most recent call.
        SqlQuery q(*db, QStringLiteral("select datefrom, dateto from journal_calls order by n"));
        q.exec();
        QList<QPair<QDateTime, QDateTime>> calls;
        while (q.next())
            calls << qMakePair(q.asDateTime(0), q.asDateTime(1));
        return calls;
    }

    // Dropping journal_calls first makes CREATE TABLE IF NOT EXISTS build an empty table, so call
    // counts start at zero. The spy then replaces TodaySales with a version that logs its
    // arguments and returns no rows.
    void useSpy() { TestDb::runSql(shell->database, QStringLiteral("DROP TABLE IF EXISTS journal_calls;") + QString::fromUtf8(kSpy)); }
    // Reloads company.sql to bring back the real TodaySales. Tests call this before their
    // QCOMPAREs, because a failing QCOMPARE returns early and would otherwise leave the spy in
    // place for later tests.
    void restoreProcedure() { TestDb::runSqlFile(shell->database, TestDb::sourceDir() + QStringLiteral("/db/company.sql")); }

private slots:
    void initTestCase()
    {
        registerSalesForms();
        // The clock is fixed before the shell starts, so "today" is 29 February 2024. Because 2024
        // is a leap year, tomorrow is 1 March.
        Clock::set(QDateTime(QDate(2024, 2, 29), QTime(10, 15)));
        shell = TestShell::start(QStringLiteral("Söludagbók ehf."));
        // Fixture rows are inserted before the window is shown signed in.
        TestDb::runSql(shell->database, QString::fromUtf8(kFixture));
        TestShell::showSignedIn(*shell);
        QVERIFY(shell->form->isVisible());
    }

    void cleanupTestCase()
    {
        // The shell is destroyed before the fixed clock is cleared.
        shell.reset();
        Clock::set(QDateTime());
    }

    // Clears dialogs left over from a previous test, so checks on dialogs.messages see only this
    // test's messages.
    void init() { dialogs.clear(); }

    void cleanup() { shell->form->cxPageControl1->closeAllTabs(); }

    // From today 00:00 up to, not including, tomorrow 00:00.
    void openedFromTheMainWindowShowsToday()
    {
        TF_SalesJournal *j = openFromMainWindow();
        QVERIFY(j);
        QVERIFY(j->isVisible());
        QCOMPARE(j->windowTitle(), QStringLiteral("Söludagbók"));
        QCOMPARE(shell->form->cxPageControl1->tabText(shell->form->cxPageControl1->indexOf(j)), QStringLiteral("Söludagbók"));
        // Today's range is 29 Feb to 1 Mar, with the end shown as the next day rather than 29 Feb
        // 23:59:59.
        QCOMPARE(j->cxDateEdit1->date(), QDate(2024, 2, 29));
        QCOMPARE(j->cxDateEdit2->date(), QDate(2024, 3, 1));
        QCOMPARE(j->cxDateEdit1->displayFormat(), QStringLiteral("dd.MM.yyyy"));

        // Newest first, midnight of today in, midnight of tomorrow out.
        QCOMPARE(shownReceipts(*j), (QStringList{"5003", "5002", "5001"}));
        // Nafn, salespersonname, salesperson and isReikningur are not visible but are still read
        // below through value().
        QCOMPARE(j->cxGrid1->visibleColumns(),
                 (QStringList{"date", "Sma_SEQ", "fullnafn", "textiPayment", "sum", "isLokid", "Kennitala", "NrKassa"}));
        QStringList captions;
        for (const QString &c : j->cxGrid1->visibleColumns())
            captions << j->cxGrid1->columnCaption(c);
        QCOMPARE(captions, (QStringList{"Dagseting", "Kvittun nr", "Sölumaður", "Greiðslumáti", "Samtals", "Uppgjör nr",
                                        "Kennitala", "Kassi"}));

        // The row of the part-paid sale: paid amount after the whole-receipt
        // discount, both payment types, an unknown salesperson by name.
        int row = -1;
        for (int r = 0; r < j->cxGrid1->rowCount(); ++r)
            if (j->cxGrid1->value(r, "Sma_SEQ").toString() == "5002")
                row = r;
        QVERIFY(row >= 0);
        // 2000 × discount factor 0.9 = 1800, which matches the two payments of 1000 and 800. The
        // separator is a dot and the unit is "kr".
        QCOMPARE(j->cxGrid1->displayText(row, "sum"), QStringLiteral("1.800 kr"));
        QCOMPARE(j->cxGrid1->value(row, "textiPayment").toString(), QStringLiteral("Peningar, Gjafabréf"));
        QCOMPARE(j->cxGrid1->value(row, "fullnafn").toString(), QStringLiteral("Bjarki"));
        QCOMPARE(j->cxGrid1->value(row, "Kennitala").toString(), QStringLiteral("5501692829"));
        QCOMPARE(j->cxGrid1->value(row, "Nafn").toString(), QStringLiteral("Bílaverkstæði Ægis ehf."));
        QCOMPARE(j->cxGrid1->displayText(row, "date"), QStringLiteral("29.02.2024 09:30:00"));
        // With three rows the 5002 row is not the only one, and both other rows (5003, 5001) are
        // sales by anna. This picks one of them.
        const int anna = row == 0 ? 1 : 0;
        QCOMPARE(j->cxGrid1->value(anna, "fullnafn").toString(), QStringLiteral("Anna Sigríður Jónsdóttir"));
        QCOMPARE(j->cxGrid1->value(anna, "salespersonname").toString(), QStringLiteral("anna"));

        // The footer sums the sum column: 5000 + 1800 + 1000 = 7800.
        QCOMPARE(j->cxGrid1->footerText(QStringLiteral("sum")), QStringLiteral("7.800 kr"));
    }

    void rangeFromTheDateFields_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("receipts");
        QTest::addColumn<QString>("footer");
        QTest::newRow("yesterday") << QDate(2024, 2, 28) << QDate(2024, 2, 29) << QStringList{"5000"} << "300 kr";
        // 5005 to 5001: −250 + 400 + 5000 + 1800 + 1000 = 7950, so a negative sale lowers the
        // footer.
        QTest::newRow("a week") << QDate(2024, 2, 29) << QDate(2024, 3, 6)
                                << QStringList{"5005", "5004", "5003", "5002", "5001"} << "7.950 kr";
        // Both bounds at 00:00 of the same day: nothing.
        QTest::newRow("one day in both fields") << QDate(2024, 2, 29) << QDate(2024, 2, 29) << QStringList{} << "0 kr";
        // The first moment of 1 March is a sale of its own.
        QTest::newRow("midnight sale") << QDate(2024, 3, 1) << QDate(2024, 3, 2) << QStringList{"5004"} << "400 kr";
    }
    // Each data row opens a fresh journal, sets the dates and presses the fetch button, expecting
    // no dialog.
    void rangeFromTheDateFields()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, receipts);
        QFETCH(QString, footer);
        TF_SalesJournal *j = openFromMainWindow();
        QVERIFY(j);
        setRange(*j, from, to);
        QTest::mouseClick(j->cxButton1, Qt::LeftButton);
        QCOMPARE(shownReceipts(*j), receipts);
        QCOMPARE(j->cxGrid1->footerText(QStringLiteral("sum")), footer);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Callers pass date-times; the time parts count.
    void getDataWithTimes()
    {
        TF_SalesJournal *j = openFromMainWindow();
        QVERIFY(j);
        // The bounds 09:00 and 00:00:01 admit 5002 (09:30) and 5004 (00:00:00), but shut out 5001
        // (00:00:00 on the 29th).
        j->GetData(QDateTime(QDate(2024, 2, 29), QTime(9, 0)), QDateTime(QDate(2024, 3, 1), QTime(0, 0, 1)));
        // The date fields show only the date parts of the bounds passed in.
        QCOMPARE(j->cxDateEdit1->date(), QDate(2024, 2, 29));
        QCOMPARE(j->cxDateEdit2->date(), QDate(2024, 3, 1));
        QCOMPARE(shownReceipts(*j), (QStringList{"5004", "5003", "5002"}));
        // The last row of the result (the newest sale) is focused.
        QCOMPARE(j->cxGrid1->focusedValue(QStringLiteral("Sma_SEQ")).toString(), QStringLiteral("5004"));
    }

    void callArguments_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::newRow("opened from the main window")
            << "open" << QDateTime(QDate(2024, 2, 29), QTime(0, 0)) << QDateTime(QDate(2024, 3, 1), QTime(0, 0));
        QTest::newRow("Sækja") << "button" << QDateTime(QDate(2024, 1, 1), QTime(0, 0))
                               << QDateTime(QDate(2024, 2, 1), QTime(0, 0));
        // Non-midnight times with seconds check that GetData passes the time parts through
        // unchanged.
        QTest::newRow("GetData") << "getdata" << QDateTime(QDate(2020, 3, 2), QTime(18, 0, 5))
                                 << QDateTime(QDate(2020, 9, 18), QTime(18, 0, 5));
    }
    void callArguments()
    {
        QFETCH(QString, how);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        // The spy is installed before opening, so the fetch done on opening is also counted.
        useSpy();
        TF_SalesJournal *j = openFromMainWindow();
        QVERIFY(j);
        if (how == QLatin1String("button")) {
            setRange(*j, from.date(), to.date());
            QTest::mouseClick(j->cxButton1, Qt::LeftButton);
        } else if (how == QLatin1String("getdata")) {
            j->GetData(from, to);
        }
        const auto calls = spyCalls();
        // The real procedure is restored before any assertion can return early.
        restoreProcedure();
        QVERIFY(!calls.isEmpty());
        QCOMPARE(calls.last().first, from);
        QCOMPARE(calls.last().second, to);
        // Opening fetches once. The button and GetData each add a second call on top of it, and
        // last() is that second call.
        QCOMPARE(calls.size(), how == QLatin1String("open") ? 1 : 2);
    }

    // Showing the tab again does not run the procedure again; a caller that
    // filled the screen before it was shown keeps its rows.
    void noSecondFetch()
    {
        useSpy();
        TF_SalesJournal *first = openFromMainWindow();
        QVERIFY(first);
        // Brings another tab to the front, hiding the journal without closing it.
        shell->form->GetSettings(); // another tab in front
        QVERIFY(!first->isVisible());
        shell->form->cxPageControl1->setCurrentWidget(first);
        QVERIFY(first->isVisible());
        // Showing the tab again left the count at the one call made on opening.
        QCOMPARE(spyCalls().size(), 1);

        auto *second = new TF_SalesJournal;
        // The form is filled by GetData before it is shown by OpenForm.
        second->GetData(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QDateTime(QDate(2020, 2, 1), QTime(0, 0)));
        shell->form->OpenForm(second);
        QVERIFY(second->isVisible());
        const auto calls = spyCalls();
        restoreProcedure();
        // One call from the first form's opening and one from the second's GetData; OpenForm's
        // showing added none.
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.last().first, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        // The date field keeps the GetData range instead of being reset to today.
        QCOMPARE(second->cxDateEdit1->date(), QDate(2020, 1, 1));
    }

    // The filter on the fetched rows; "Sækja" switches it off.
    void clientFilter()
    {
        TF_SalesJournal *j = openFromMainWindow();
        QVERIFY(j);
        // 28 Feb to 6 Mar 00:00 admits all six fixture sales.
        j->GetData(QDateTime(QDate(2024, 2, 28), QTime(0, 0)), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
        QCOMPARE(j->cxGrid1->rowCount(), 6);
        // The field name is written in lower case and still matches isLokid. Only 5000 has isLokid
        // 11.
        j->setFilter(QStringLiteral("islokid='11'"));
        j->setFiltered(true);
        QCOMPARE(shownReceipts(*j), QStringList{"5000"});
        // The footer follows the filter and sums only the visible row.
        QCOMPARE(j->cxGrid1->footerText(QStringLiteral("sum")), QStringLiteral("300 kr"));
        // While filtering is on, a new filter expression applies at once without another
        // setFiltered call.
        j->setFilter(QStringLiteral("Sma_SEQ='5003'"));
        QCOMPARE(shownReceipts(*j), QStringList{"5003"});
        // A doubled apostrophe is accepted as a quote inside the value; no row matches it.
        j->setFilter(QStringLiteral("fullnafn='O''Brien'"));
        QCOMPARE(shownReceipts(*j), QStringList{});
        // A compound expression is rejected with std::invalid_argument.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, j->setFilter(QStringLiteral("islokid=11 or 1=1")));
        setRange(*j, QDate(2024, 2, 28), QDate(2024, 3, 6));
        // A fresh fetch turns the filter off, so all six rows show again.
        QTest::mouseClick(j->cxButton1, Qt::LeftButton);
        QVERIFY(!j->filtered());
        QCOMPARE(j->cxGrid1->rowCount(), 6);
    }

    // One Z report's sales are asked of the server by its number; the screen
    // shows what the client-side filter on `isLokid` showed, and dropping or
    // changing the filter reads the whole range again.
    void salesOfOneZReport_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("filter off") << "off" << QStringList{"5005", "5004", "5003", "5002", "5001", "5000"};
        QTest::newRow("other filter") << "other" << QStringList{"5003"};
        QTest::newRow("same filter again") << "same" << QStringList{"5000"};
    }
    void salesOfOneZReport()
    {
        QFETCH(QString, then);
        QFETCH(QStringList, after);
        // TodaySalesOfZ logs the Z number it receives, then calls SalesJournalRows. DELETE FROM
        // z_calls empties the log for each data row, because the table survives between rows.
        TestDb::runSql(shell->database, QStringLiteral(
            "CREATE TABLE IF NOT EXISTS z_calls (n INT AUTO_INCREMENT PRIMARY KEY, znumber INT);\n"
            "DELETE FROM z_calls;\n"
            "DELIMITER $$\n"
            "CREATE OR REPLACE PROCEDURE TodaySalesOfZ(IN datefrom DATETIME, IN dateto DATETIME, IN zNumber INT)\n"
            "BEGIN\n"
            "  INSERT INTO z_calls (znumber) VALUES (zNumber);\n"
            "  CALL SalesJournalRows(datefrom, dateto, zNumber);\n"
            "END$$\n"
            "DELIMITER ;\n"));
        TF_SalesJournal *j = openFromMainWindow();
        QVERIFY(j);
        // The number is passed as the string "11"; the log below shows it reached the server once,
        // as 11.
        j->GetDataOfZ(QDateTime(QDate(2024, 2, 28), QTime(0, 0)), QDateTime(QDate(2024, 3, 6), QTime(0, 0)),
                      QStringLiteral("11"));
        QStringList calls;
        {
            auto conn = TestDb::connect(shell->database);
            SqlQuery q(*conn, QStringLiteral("select znumber from z_calls order by n"));
            q.exec();
            while (q.next())
                calls << q.asString(0);
        }
        QCOMPARE(calls, QStringList{"11"});
        // GetDataOfZ leaves behind the same lower-case filter that clientFilter set by hand, and
        // turns it on.
        QCOMPARE(j->filter(), QStringLiteral("islokid='11'"));
        QVERIFY(j->filtered());
        QCOMPARE(shownReceipts(*j), QStringList{"5000"});
        QCOMPARE(j->cxDateEdit1->date(), QDate(2024, 2, 28));
        QCOMPARE(j->cxDateEdit2->date(), QDate(2024, 3, 6));
        // "off" turns filtering off; "other" replaces the filter; "same" sets the same condition
        // with different case in the field name.
        if (then == QLatin1String("off"))
            j->setFiltered(false);
        else if (then == QLatin1String("other"))
            j->setFilter(QStringLiteral("Sma_SEQ='5003'"));
        else
            j->setFilter(QStringLiteral("isLokid='11'"));
        // The real procedure is back before the rows are compared.
        restoreProcedure();
        QCOMPARE(shownReceipts(*j), after);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void procedureErrorShownAsMessage_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("message");
        // Each row breaks TodaySales in a different way. The expected message is a substring: the
        // procedure name, the text of the SIGNAL, or the quoted name of the missing column.
        QTest::newRow("missing procedure") << "DROP PROCEDURE TodaySales;" << "TodaySales";
        QTest::newRow("error raised by the procedure")
            << "DELIMITER $$\nCREATE OR REPLACE PROCEDURE TodaySales(IN datefrom DATETIME, IN dateto DATETIME)\n"
               "BEGIN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Söluskráin er læst'; END$$\nDELIMITER ;\n"
            << "Söluskráin er læst";
        QTest::newRow("a column missing")
            << "DELIMITER $$\nCREATE OR REPLACE PROCEDURE TodaySales(IN datefrom DATETIME, IN dateto DATETIME)\n"
               "BEGIN SELECT date, Sma_SEQ, sum FROM kvittanir WHERE date >= datefrom AND date < dateto; END$$\nDELIMITER ;\n"
            << "\"fullnafn\"";
    }
    // A first, successful fetch fills six rows, so the test can show that a failed fetch empties
    // the grid.
    void procedureErrorShownAsMessage()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, message);
        TF_SalesJournal *j = openFromMainWindow();
        QVERIFY(j);
        setRange(*j, QDate(2024, 2, 28), QDate(2024, 3, 6));
        QTest::mouseClick(j->cxButton1, Qt::LeftButton);
        QCOMPARE(j->cxGrid1->rowCount(), 6);

        TestDb::runSql(shell->database, procedure);
        // The second click runs the broken procedure; restoreProcedure follows at once, before any
        // assertion.
        QTest::mouseClick(j->cxButton1, Qt::LeftButton);
        restoreProcedure();
        // Exactly one dialog is recorded, and it is of kind Error.
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Error);
        QVERIFY2(dialogs.messages.first().text.contains(message), qPrintable(dialogs.messages.first().text));
        QCOMPARE(j->cxGrid1->rowCount(), 0); // not the rows of the last fetch

        // The connection is still usable.
        QTest::mouseClick(j->cxButton1, Qt::LeftButton);
        // After the error, one more click with the restored procedure fetches the six rows again.
        QCOMPARE(j->cxGrid1->rowCount(), 6);
    }

    void closeButton()
    {
        TF_SalesJournal *j = openFromMainWindow();
        QVERIFY(j);
        // cxButton2 hides the form, and its tab stops being visible in the page control.
        QTest::mouseClick(j->cxButton2, Qt::LeftButton);
        QVERIFY(!j->isVisible());
        QVERIFY(!shell->form->cxPageControl1->isTabVisible(shell->form->cxPageControl1->indexOf(j)));
    }
};

ZZ_TEST_MAIN(TestSalesJournal)
#include "tst_salesjournal.moc"
