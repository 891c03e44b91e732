// The working-hours screen "Tímaskráningar" in a signed-in main window:
// opened from the menu on the current month, the employee list and its
// counts, all employees grouped with their sums and the overall sums,
// one employee, printing (the time-sheet report for one employee, the grid
// for all, each read back from its PDF with pdftotext), the record card, the
// weekday-window settings, a window table that names a weekday twice, and
// "Email" signing in, against a Google that does not answer and without a key.

#include "DialogRecorder.h"
#include "FakeGoogle.h"
#include "KeyInput.h"
#include "MouseInput.h"
#include "StandIns.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/GridModel.h"
#include "platform/IniFile.h"
#include "platform/PickBox.h"
#include "platform/Report.h"
#include "platform/TabHost.h"
#include "sales/SalesForms.h"
#include "sales/U_WorkingHoursCard.h"
#include "sales/U_WorkingHoursList.h"
#include "sales/U_WorkingHoursSettings.h"
#include "sales/UWorkingSheet.h"
#include "shell/Gmail.h"
#include "shell/u_PortalIniFile.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>

// November 2026; 1 November is a Sunday. Windows 08:00-16:00 on weekdays.
static const char *kFixture =
    "INSERT INTO solumenn (name, fullnafn, adgangur) VALUES ('anna','Anna Sigríður Jónsdóttir',1),"
    " ('bjarni','Bjarni Þór Guðmundsson',1), ('gudrun','Guðrún Ósk Helgadóttir',1), ('dadi','Daði Már Ásgeirsson',1),"
    " ('ragnar','Ragnar Óli Pétursson',1);"
    "INSERT INTO timaskraningworkinghours VALUES (1,'Sunnudagur','00:00','00:00'),(2,'Mánudagur','08:00','16:00'),"
    " (3,'Þriðjudagur','08:00','16:00'),(4,'Miðvikudagur','08:00','16:00'),(5,'Fimmtudagur','08:00','16:00'),"
    " (6,'Föstudagur','08:00','16:00'),(7,'Laugardagur','00:00','00:00');"
    "INSERT INTO timaskraning (id, salesperson, timi_in, timi_ut, ath) VALUES"
    " (1,'anna','2026-11-03 08:00:00','2026-11-03 16:00:00','Venjulegur dagur'),"
    " (2,'anna','2026-11-10 07:00:00','2026-11-10 08:00:00',''),"
    " (9,'anna','2026-11-16 08:00:00',NULL,'Enn að vinna'),"
    " (16,'anna','2026-11-30 22:00:00','2026-12-01 02:00:00',''),"
    " (4,'bjarni','2026-11-04 06:00:00','2026-11-04 18:00:00','Vörutalning'),"
    " (5,'bjarni','2026-11-07 10:00:00','2026-11-07 14:00:00',''),"
    " (6,'gudrun','2026-11-09 22:00:00','2026-11-10 06:00:00','Næturvakt'),"
    " (11,'dadi','2026-11-01 00:00:00','2026-11-01 04:00:00',''),"
    " (12,'dadi','2026-12-01 08:00:00','2026-12-01 16:00:00',''),"
    " (13,'dadi','2026-10-31 23:00:00','2026-11-01 03:00:00','');";

// One signed-in shell and one fixture serve every test function. initTestCase inserts the rows
// once, so tests that change a record write its fixture values back with SQL before they end.
// cleanup closes every tab, so each test opens a new screen. The DialogRecorder member records
// every message box and is cleared in init, so message counts are per test function.
class TestWorkingHoursList : public QObject {
    Q_OBJECT

    DialogRecorder dialogs;
    std::unique_ptr<TestShell::Shell> shell;
    // Documents handed to ReportDocument's output handler, appended by the handler set in
    // initTestCase, so a print can be inspected from the test.
    QList<ReportDocument> previews;

    TF_WorkingHoursList *open()
    {
        // Opens the screen through the main form's GetWorkingHourList menu action, as a user
        // would.
        return TestShell::openFromMenu<TF_WorkingHoursList>(*shell, &TForm2::GetWorkingHourList);
    }

    static int rowOfId(const TF_WorkingHoursList &w, int id)
    {
        // Linear search over the grid's rows by the record's id column, returning -1 when no row
        // has it. Tests use it because grouping and sorting move rows.
        for (int r = 0; r < w.cxGrid1->rowCount(); ++r)
            if (w.cxGrid1->value(r, QStringLiteral("id")).toInt() == id)
                return r;
        return -1;
    }

    static QStringList employeeList(const TF_WorkingHoursList &w)
    {
        QStringList out;
        const DataSet &s = w.salesPersons();
        // One "full name=count" entry per row of the employee list behind lcbSalesPersons, in that
        // list's order. The count is that employee's records in the chosen period.
        for (int r = 0; r < s.rowCount(); ++r)
            out << s.asString(r, QStringLiteral("fullnafn")) + QLatin1Char('=') + s.asString(r, QStringLiteral("inoutcount"));
        return out;
    }

    // Group captions and their three sums, in the grid's order.
    static QStringList groups(const TF_WorkingHoursList &w)
    {
        QStringList out;
        const GridProxy &p = *w.cxGrid1->proxy();
        // Walks the grid's expanded groups in display order. For each group it reads the summary
        // of the day, night and total columns by their model column indexes.
        const GridProxy::ExpandedView v = p.expandedView();
        const GridModel &m = *p.model();
        for (const auto &g : v.groups)
            out << g.text + QStringLiteral(" | ")
                       + p.groupSummaryText(g, m.columnIndex(QStringLiteral("DayWorkHoursInt"))) + QStringLiteral(" | ")
                       + p.groupSummaryText(g, m.columnIndex(QStringLiteral("NightWorkHoursInt"))) + QStringLiteral(" | ")
                       + p.groupSummaryText(g, m.columnIndex(QStringLiteral("TotalWorkHoursInt")));
        return out;
    }

    static QString pdfText(const ReportDocument &doc)
    {
        QTemporaryDir dir;
        // The PDF lives in a temporary folder that is removed when dir goes out of scope, after
        // the text has been read.
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        doc.toPdf(pdf);
        QProcess p;
        // -layout keeps a line's columns side by side, which the totals regex in oneEmployee
        // relies on; "-" sends the text to standard output. If pdftotext cannot run, the result is
        // empty and every text check fails.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                               QStringLiteral("-")});
        // Waits at most 30 seconds for the tool.
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    void initTestCase()
    {
        registerSalesForms();
        // Fixes the program's clock inside the fixture's month, so the screen opens on that month.
        // cleanupTestCase sets an invalid date-time afterwards.
        Clock::set(QDateTime(QDate(2026, 11, 20), QTime(10, 0)));
        shell = TestShell::start(QStringLiteral("Verslunin Hekla ehf."));
        TestDb::runSql(shell->database, QString::fromUtf8(kFixture));
        TestShell::showSignedIn(*shell);
        // The handler's first member appends each output document to previews. Its second member
        // is left empty.
        ReportDocument::setOutputHandler({[this](const ReportDocument &d) { previews << d; }, {}});
    }

    void cleanupTestCase()
    {
        // The handler captures this, so it is removed before the shell goes away.
        ReportDocument::clearOutputHandler();
        shell.reset();
        Clock::set(QDateTime());
    }

    void init()
    {
        dialogs.clear();
        previews.clear();
    }

    // Closing every tab after each test function leaves the next one to open its own screen from
    // the menu.
    void cleanup() { shell->form->cxPageControl1->closeAllTabs(); }

    void opensOnTheCurrentMonthWithoutAFetch()
    {
        TF_WorkingHoursList *w = open();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Tímaskráningar"));
        // The period opens on the first and last day of the clock's month. There is no fetch yet,
        // so the grid is empty and WorkSheet is null.
        QCOMPARE(w->cxDateFrom->date(), QDate(2026, 11, 1));
        QCOMPARE(w->cxDateTo->date(), QDate(2026, 11, 30));
        QCOMPARE(w->cxGrid1->rowCount(), 0);
        QVERIFY(!w->WorkSheet);
        // The employee box and its label stay hidden until CheckBox1 is ticked.
        QVERIFY(!w->lcbSalesPersons->isVisible());
        QVERIFY(!w->cxLabelSalesperson->isVisible());
        // The same whole days as the sheet: Anna's clock-in late on the 30th counts.
        QCOMPARE(employeeList(*w), (QStringList{"Anna Sigríður Jónsdóttir=4", "Bjarni Þór Guðmundsson=2",
                                                "Daði Már Ásgeirsson=1", "Guðrún Ósk Helgadóttir=1"}));
        // In the list above, the first employee has 4 records: ids 1, 2, 9 and 16, the last
        // clocking out in the next month. The employee with ids 11, 12 and 13 has only 1, because
        // 12 lies in the next month and 13 clocks in the day before the period. The fifth employee
        // has no record and is not listed.
        QCOMPARE(w->lcbSalesPersons->text(), QStringLiteral("Anna Sigríður Jónsdóttir"));
    }

    void allEmployeesGroupedWithSums()
    {
        TF_WorkingHoursList *w = open();
        // cxButton1 fetches every employee, and no message box may appear.
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        QVERIFY(dialogs.messages.isEmpty());
        // 8 rows, from 4 + 2 + 1 + 1 records, grouped by the Name column.
        QCOMPARE(w->cxGrid1->rowCount(), 8);
        QCOMPARE(w->cxGrid1->groupColumns(), QStringList{QStringLiteral("Name")});
        // Sums with weekday windows 08:00-16:00 and empty weekend windows. Record 1 (08-16) is 8 h
        // of day work. Record 2 (07-08, 1 h) and record 16 (22-02, 4 h) fall outside the window,
        // and open record 9 adds 0, giving 8 + 5 = 13. Record 4 (06-18) splits into 8 day and 4
        // night hours, and the weekend record 5 is 4 h night, giving 8 + 8. The 22-06 record and
        // the 00-04 Sunday record lie wholly outside their days' windows.
        QCOMPARE(groups(*w), (QStringList{
                                 "Starfsmaður : Anna Sigríður Jónsdóttir | Dagvinnutími: 08:00:00 | Yfirvinnutími: 05:00:00 | Samtals: 13:00:00",
                                 "Starfsmaður : Bjarni Þór Guðmundsson | Dagvinnutími: 08:00:00 | Yfirvinnutími: 08:00:00 | Samtals: 16:00:00",
                                 "Starfsmaður : Daði Már Ásgeirsson | Dagvinnutími: 00:00:00 | Yfirvinnutími: 04:00:00 | Samtals: 04:00:00",
                                 "Starfsmaður : Guðrún Ósk Helgadóttir | Dagvinnutími: 00:00:00 | Yfirvinnutími: 08:00:00 | Samtals: 08:00:00"}));
        // The footers add up the groups: day 8 + 8 + 0 + 0 = 16, night 5 + 8 + 4 + 8 = 25, total
        // 41.
        QCOMPARE(w->cxGrid1->footerText(QStringLiteral("TotalWorkHoursInt")), QStringLiteral("Samtals: 41:00:00"));
        QCOMPARE(w->cxGrid1->footerText(QStringLiteral("DayWorkHoursInt")), QStringLiteral("Dagvinnutími: 16:00:00"));
        QCOMPARE(w->cxGrid1->footerText(QStringLiteral("NightWorkHoursInt")), QStringLiteral("Yfirvinnutími: 25:00:00"));

        const int r = rowOfId(*w, 4);
        QCOMPARE(w->cxGrid1->displayText(r, QStringLiteral("date")), QStringLiteral("04.11.2026"));
        QCOMPARE(w->cxGrid1->displayText(r, QStringLiteral("nameday")), QStringLiteral("miðvikudagur"));
        QCOMPARE(w->cxGrid1->displayText(r, QStringLiteral("TimeIn")), QStringLiteral("06:00:00"));
        QCOMPARE(w->cxGrid1->displayText(r, QStringLiteral("DayWorkHoursInt")), QStringLiteral("08:00:00"));
        QCOMPARE(w->cxGrid1->displayText(r, QStringLiteral("NightWorkHoursInt")), QStringLiteral("04:00:00"));
        // Record 9 has no clock-out, so it shows a blank time out and zero hours.
        const int open = rowOfId(*w, 9);
        QCOMPARE(w->cxGrid1->displayText(open, QStringLiteral("TimeOut")), QString());
        QCOMPARE(w->cxGrid1->displayText(open, QStringLiteral("TotalWorkHoursInt")), QStringLiteral("00:00:00"));
        QStringList captions;
        for (const QString &c : w->cxGrid1->visibleColumns())
            captions << w->cxGrid1->columnCaption(c);
        // Nine visible columns, in this order.
        QCOMPARE(captions, (QStringList{"Starfsmaður", "Dagsetning", "Dagur", "Tími in", "Timi út", "Dagvinnutími",
                                        "Yfirvinnutími", "Samtals", "Athugasemd"}));
    }

    void oneEmployee()
    {
        TF_WorkingHoursList *w = open();
        // Ticking before any fetch only changes what is shown.
        QTest::mouseClick(w->CheckBox1, Qt::LeftButton);
        QVERIFY(w->lcbSalesPersons->isVisible());
        QVERIFY(w->cxLabelSalesperson->isVisible());
        // With CheckBox1 ticked only one employee is shown, so the Name column is hidden.
        QVERIFY(!w->cxGrid1->isColumnVisible(QStringLiteral("Name")));
        QCOMPARE(w->cxGrid1->rowCount(), 0);

        // Printing before a fetch does nothing.
        QTest::mouseClick(w->cxButton2, Qt::LeftButton);
        QVERIFY(previews.isEmpty());

        // Picking Bjarni fetches his sheet, ungrouped.
        w->lcbSalesPersons->showPopup();
        // The popup is opened to fill the list. The loop takes the shown position i as the row of
        // salesPersons() that has the wanted login.
        const QVariantList keys = w->lcbSalesPersons->shownKeys();
        int bjarni = -1;
        for (int i = 0; i < keys.size(); ++i)
            if (w->salesPersons().asString(i, QStringLiteral("name")) == QLatin1String("bjarni"))
                bjarni = i;
        QVERIFY(bjarni >= 0);
        // Picking an employee fetches at once, without cxButton1: two records, ungrouped, 16 h in
        // total.
        w->lcbSalesPersons->pickShown(bjarni);
        QCOMPARE(w->cxGrid1->rowCount(), 2);
        QVERIFY(w->cxGrid1->groupColumns().isEmpty());
        QCOMPARE(w->cxGrid1->footerText(QStringLiteral("TotalWorkHoursInt")), QStringLiteral("Samtals: 16:00:00"));

        // The report of one employee, read back from its PDF.
        QTest::mouseClick(w->cxButton2, Qt::LeftButton);
        QCOMPARE(previews.size(), 1);
        // The one-employee report is portrait, unlike the grid printed for all employees.
        QVERIFY(!previews.first().isLandscape());
        const QString text = pdfText(previews.first());
        for (const char *expected : {"Tímaskýrsla", "Verslunin Hekla ehf.", "Bjarni Þór Guðmundsson", "01.11.2026", "30.11.2026",
                                     "04.11.2026", "miðvikudagur", "06:00:00", "18:00:00", "Vörutalning", "laugardagur",
                                     "16:00:00"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // The summary line gives day, night and total in that order: 8, 8 and 16 hours.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Samtals :\\s+08:00:00\\s+08:00:00\\s+16:00:00"))));

        // Unticking fetches every employee at once.
        QTest::mouseClick(w->CheckBox1, Qt::LeftButton);
        QVERIFY(!w->lcbSalesPersons->isVisible());
        QVERIFY(w->cxGrid1->isColumnVisible(QStringLiteral("Name")));
        // The fetch for all employees brings back the 8 rows and the grouping by Name.
        QCOMPARE(w->cxGrid1->rowCount(), 8);
        QCOMPARE(w->cxGrid1->groupColumns(), QStringList{QStringLiteral("Name")});
    }

    void printsTheGridOfAll()
    {
        TF_WorkingHoursList *w = open();
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        QTest::mouseClick(w->cxButton2, Qt::LeftButton);
        QCOMPARE(previews.size(), 1);
        const ReportDocument &doc = previews.first();
        // With every employee shown, printing outputs the grid in landscape with a 12.7 mm left
        // margin. The text carries the period, the group captions, one group's sum and the overall
        // footer sums.
        QVERIFY(doc.isLandscape());
        QCOMPARE(doc.marginsMm().left(), 12.7);
        const QString text = pdfText(doc);
        for (const char *expected : {"Verslunin Hekla ehf.", "Tímaskýrsla", "Tímabil", "Frá : 01.11.2026", "Til : 30.11.2026",
                                     "Starfsmaður : Anna Sigríður Jónsdóttir", "Starfsmaður : Guðrún Ósk Helgadóttir",
                                     "mánudagur - þriðjudagur", "Næturvakt", "Samtals: 13:00:00", "Samtals: 41:00:00",
                                     "Dagvinnutími: 16:00:00"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }

    void changeOneRecord()
    {
        TF_WorkingHoursList *w = open();
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        const int row = rowOfId(*w, 2); // Anna, Tuesday 07:00-08:00
        // cxButton3 opens the card of the focused row.
        w->cxGrid1->setFocusedRow(row);

        // A clock-out before the clock-in is refused; then 07:00-09:00 is stored.
        whenModal([this](QDialog *d) {
            auto *card = qobject_cast<TF_WorkingHoursCard *>(d);
            QVERIFY(card);
            QCOMPARE(card->cxLabelName->text(), QStringLiteral("Anna Sigríður Jónsdóttir"));
            QCOMPARE(card->deTimeFrom->time(), QTime(7, 0));
            card->deTimeTo->setTime(QTime(6, 0));
            QTest::mouseClick(card->cxButton1, Qt::LeftButton);
            // A refused save leaves the card open and adds one message.
            QVERIFY(card->isVisible());
            QCOMPARE(dialogs.messages.size(), 1);
            card->deTimeTo->setTime(QTime(9, 0));
            // 300 copies of one letter exceed the comment column, so this save is refused too,
            // with a second message.
            card->mComments->setPlainText(QString(300, QChar(0x00F0))); // longer than the column holds
            QTest::mouseClick(card->cxButton1, Qt::LeftButton);
            QVERIFY(card->isVisible());
            QCOMPARE(dialogs.messages.size(), 2);
            card->mComments->setPlainText(QStringLiteral("Leiðrétt: mætti á réttum tíma"));
            QTest::mouseClick(card->cxButton1, Qt::LeftButton);
        });
        // The card is modal, so this click returns only once it has closed. The typing happens in
        // the handler given to whenModal above.
        QTest::mouseClick(w->cxButton3, Qt::LeftButton);
        QCOMPARE(w->cxGrid1->focusedRow(), row);
        QCOMPARE(w->cxGrid1->value(row, QStringLiteral("id")).toInt(), 2);
        // 07:00-09:00 against the 08:00 window start gives 1 h of day work (08-09) and 1 h outside
        // (07-08). The overall total rises from 41 to 42 h, and the focus stays on the same row.
        QCOMPARE(w->cxGrid1->displayText(row, QStringLiteral("DayWorkHoursInt")), QStringLiteral("01:00:00"));
        QCOMPARE(w->cxGrid1->displayText(row, QStringLiteral("Comments")), QStringLiteral("Leiðrétt: mætti á réttum tíma"));
        QCOMPARE(w->cxGrid1->footerText(QStringLiteral("TotalWorkHoursInt")), QStringLiteral("Samtals: 42:00:00"));

        // The open record keeps an empty clock-out when only its comment changes.
        w->cxGrid1->setFocusedRow(rowOfId(*w, 9));
        whenModal([](QDialog *d) {
            auto *card = qobject_cast<TF_WorkingHoursCard *>(d);
            // clockOutEmpty reports the blank clock-out that open record 9 has.
            QVERIFY(card->clockOutEmpty());
            card->mComments->setPlainText(QStringLiteral("Á vakt"));
            QTest::mouseClick(card->cxButton1, Qt::LeftButton);
        });
        QTest::mouseClick(w->cxButton3, Qt::LeftButton);
        // A separate "check" connection reads back what the card wrote.
        auto db = TestDb::connect(shell->database, QStringLiteral("check"));
        SqlQuery q(*db, QStringLiteral("select timi_ut is null, ath from timaskraning where id = 9"));
        q.exec();
        QVERIFY(q.next());
        // timi_ut is still null: saving only a comment did not fill in a clock-out.
        QCOMPARE(q.asInteger(0), 1);
        QCOMPARE(q.asString(1), QStringLiteral("Á vakt"));
        // Record 2 gets back its fixture clock-out and an empty comment, since later tests read
        // it.
        TestDb::runSql(shell->database, QStringLiteral("UPDATE timaskraning SET timi_ut='2026-11-10 08:00:00', ath='' WHERE id=2;"));
    }

    // The card is kept for the program's life. However its last use ended
    // ("Loka" or "Breyta" clicked, Escape in "Til", the window closed with
    // a date typed in "Til" and not taken), the next opening starts as the
    // first: the focus in "Frá" with its whole date selected, so a date typed
    // at once goes there, and "Til" shows the record's own clock-out.
    void cardOpensAsTheFirstTime_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("Loka clicked") << "Loka";
        QTest::newRow("Breyta clicked") << "Breyta";
        QTest::newRow("Escape in Til") << "Escape";
        QTest::newRow("closed with a date typed in Til") << "typed";
    }
    void cardOpensAsTheFirstTime()
    {
        QFETCH(QString, ending);
        TF_WorkingHoursList *w = open();
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        w->cxGrid1->setFocusedRow(rowOfId(*w, 2)); // Anna, 10.11.2026 07:00-08:00

        whenModal([&ending](QDialog *d) {
            auto *card = static_cast<TF_WorkingHoursCard *>(d);
            // Every ending starts with the focus moved to "Til" (deDateTo), away from "Frá".
            card->deDateTo->setFocus(Qt::TabFocusReason);
            if (ending == QLatin1String("Loka")) {
                QTest::mouseClick(card->cxButton2, Qt::LeftButton);
            } else if (ending == QLatin1String("Breyta")) {
                QTest::mouseClick(card->cxButton1, Qt::LeftButton);
            } else if (ending == QLatin1String("Escape")) {
                QTest::keyClick(card->deDateTo, Qt::Key_Escape);
            } else {
                // The typed text is no valid date. The card is then closed by its own close button
                // without taking it.
                QTest::keyClicks(card->deDateTo, QStringLiteral("31.11.2026"));
                card->close(); // the window's own close button
            }
        });
        QTest::mouseClick(w->cxButton3, Qt::LeftButton);
        // F_WorkingHoursCard() returns the kept card, which must be hidden after every ending.
        QVERIFY(!F_WorkingHoursCard()->isVisible());

        QWidget *focusedAsItOpens = nullptr;
        QString selected, clockOutShown;
        QDate typedAtOnce;
        whenModal([&](QDialog *d) {
            auto *card = static_cast<TF_WorkingHoursCard *>(d);
            // Read as the card opens, before any input reaches it.
            focusedAsItOpens = card->focusWidget();
            selected = card->deDateFrom->selectedText();
            clockOutShown = card->deDateTo->text();
            // KeyInput sends keys to whatever has the focus, so they are typed only once the
            // window is active with the focus in "Frá". Otherwise typedAtOnce stays invalid and
            // its comparison fails.
            if (QTest::qWaitForWindowActive(card) && QApplication::focusWidget() == card->deDateFrom) {
                KeyInput::type(QStringLiteral("11.11.2026"));
                KeyInput::press(Qt::Key_Return);
                typedAtOnce = card->deDateFrom->date();
            }
            QTest::mouseClick(card->cxButton2, Qt::LeftButton); // "Loka": nothing is stored
        });
        QTest::mouseClick(w->cxButton3, Qt::LeftButton);
        TF_WorkingHoursCard *card = F_WorkingHoursCard();
        QCOMPARE(focusedAsItOpens, card->deDateFrom);
        // Record 2 clocks in and out on the same day, so the whole selected text of "Frá" and the
        // text of "Til" are the same date string.
        QCOMPARE(selected, QStringLiteral("10.11.2026"));
        QCOMPARE(clockOutShown, QStringLiteral("10.11.2026"));
        QCOMPARE(typedAtOnce, QDate(2026, 11, 11));
        // No message appears in any ending, including the invalid date typed before closing.
        QCOMPARE(dialogs.texts(), QStringList());
    }

    // "Breyta" clicked (press and release apart, as a hand does) with a
    // clock-in that is no date: the card stays open with the text to mend,
    // says why, and stores nothing; mended, the same click stores it.
    void changeWithNoDateTyped()
    {
        TF_WorkingHoursList *w = open();
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        w->cxGrid1->setFocusedRow(rowOfId(*w, 2));
        bool keptOpen = false;
        QString kept;
        whenModal([&](QDialog *d) {
            auto *card = static_cast<TF_WorkingHoursCard *>(d);
            card->deDateFrom->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(card->deDateFrom, QStringLiteral("31.11.2026"));
            // MouseInput::click sends press and release as separate events. A save refused on that
            // click must leave the card open with the typed text still in it.
            MouseInput::click(card->cxButton1);
            keptOpen = card->isVisible();
            kept = card->deDateFrom->text();
            // Selecting everything and typing replaces the text. The second click stores the new
            // day and keeps the clock-in time at 07:00.
            card->deDateFrom->selectAll();
            QTest::keyClicks(card->deDateFrom, QStringLiteral("9.11.2026"));
            QTest::mouseClick(card->cxButton1, Qt::LeftButton);
        });
        QTest::mouseClick(w->cxButton3, Qt::LeftButton);
        QVERIFY(keptOpen);
        QCOMPARE(kept, QStringLiteral("31.11.2026"));
        QCOMPARE(dialogs.messages.size(), 1);
        // The message quotes the text that was typed.
        QVERIFY2(dialogs.lastText().contains(QStringLiteral("„31.11.2026“ er ekki dagsetning")), qPrintable(dialogs.lastText()));
        auto db = TestDb::connect(shell->database, QStringLiteral("check"));
        SqlQuery q(*db, QStringLiteral("select timi_in from timaskraning where id = 2"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.asDateTime(0), QDateTime(QDate(2026, 11, 9), QTime(7, 0)));
        // Record 2's clock-in is put back for later tests.
        TestDb::runSql(shell->database, QStringLiteral("UPDATE timaskraning SET timi_in='2026-11-10 07:00:00' WHERE id=2;"));
    }

    // Two cards on one record, as on two workstations: a save over a value
    // the other card changed meanwhile is refused and keeps what was typed;
    // changes of different values both stand; in either order.
    void twoCardsOnOneRecord_data()
    {
        QTest::addColumn<QString>("onA"); // what card A changes: "in", "out" or "comment"
        QTest::addColumn<QString>("onB");
        QTest::addColumn<bool>("aFirst");
        QTest::newRow("different values, A first") << "comment" << "out" << true;
        QTest::newRow("different values, B first") << "comment" << "out" << false;
        QTest::newRow("clock-in and comment, B first") << "in" << "comment" << false;
        QTest::newRow("same comment, A first") << "comment" << "comment" << true;
        QTest::newRow("same comment, B first") << "comment" << "comment" << false;
        QTest::newRow("same clock-out, A first") << "out" << "out" << true;
        QTest::newRow("same clock-in, B first") << "in" << "in" << false;
    }
    void twoCardsOnOneRecord()
    {
        QFETCH(QString, onA);
        QFETCH(QString, onB);
        QFETCH(bool, aFirst);
        // Bjarni, Saturday 7 November 10:00-14:00, as the fixture has it.
        TestDb::runSql(shell->database, QStringLiteral("UPDATE timaskraning SET timi_in='2026-11-07 10:00:00', "
                                                       "timi_ut='2026-11-07 14:00:00', ath='' WHERE id=5;"));
        // Both cards read record 5 before either saves. The UPDATE above gives every data row the
        // same starting values.
        TF_WorkingHoursCard a, b;
        a.GetTimeSheet(5);
        b.GetTimeSheet(5);
        a.show();
        b.show();
        // What each card makes of a field, and how the database shows it.
        const auto change = [](TF_WorkingHoursCard &card, const QString &field, bool isA) {
            // A and B always choose different values for a field, so which card's value was stored
            // can be told apart.
            if (field == QLatin1String("in"))
                card.deTimeFrom->setTime(isA ? QTime(9, 30) : QTime(8, 45));
            else if (field == QLatin1String("out"))
                card.deTimeTo->setTime(isA ? QTime(15, 0) : QTime(16, 15));
            else
                card.mComments->setPlainText(isA ? QStringLiteral("Talning A") : QStringLiteral("Talning B"));
        };
        const auto stored = [](const QString &field, bool isA) {
            if (field == QLatin1String("in"))
                return isA ? QStringLiteral("2026-11-07 09:30:00") : QStringLiteral("2026-11-07 08:45:00");
            if (field == QLatin1String("out"))
                return isA ? QStringLiteral("2026-11-07 15:00:00") : QStringLiteral("2026-11-07 16:15:00");
            return isA ? QStringLiteral("Talning A") : QStringLiteral("Talning B");
        };
        // Reads the column through a separate connection. Date-times are formatted in the layout
        // stored() uses, so the strings compare.
        const auto column = [this](const QString &field) {
            const QString c = field == QLatin1String("in") ? QStringLiteral("timi_in")
                              : field == QLatin1String("out") ? QStringLiteral("timi_ut") : QStringLiteral("ath");
            auto db = TestDb::connect(shell->database, QStringLiteral("check"));
            SqlQuery q(*db, QStringLiteral("select %1 from timaskraning where id = 5").arg(c));
            q.exec();
            q.next();
            return q.value(0).typeId() == QMetaType::QDateTime
                       ? q.asDateTime(0).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                       : q.asString(0);
        };
        change(a, onA, true);
        change(b, onB, false);
        TF_WorkingHoursCard &first = aFirst ? a : b;
        TF_WorkingHoursCard &second = aFirst ? b : a;
        const QString firstField = aFirst ? onA : onB, secondField = aFirst ? onB : onA;

        // The first save must succeed without a message and close its card.
        QTest::mouseClick(first.cxButton1, Qt::LeftButton);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(" / ")));
        QVERIFY(!first.isVisible());
        // Kept before the second save, to show that a refused save leaves the typed comment in
        // place.
        const QString typedOnSecond = second.mComments->toPlainText();
        QTest::mouseClick(second.cxButton1, Qt::LeftButton);
        // Whatever happens next, the first card's value stays in the database.
        QCOMPARE(column(firstField), stored(firstField, aFirst));
        // Only when both cards changed the same field is the second save refused. The Error
        // message names the field's caption, the record and its original clock-in, and the card
        // stays open. Changes to different fields, clock-in on one card and comment on the other
        // for instance, both stand.
        if (onA == onB) {
            QCOMPARE(dialogs.messages.size(), 1);
            QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Error);
            const QString caption = secondField == QLatin1String("in") ? QStringLiteral("Frá")
                                    : secondField == QLatin1String("out") ? QStringLiteral("Til") : QStringLiteral("Athugasemd");
            QVERIFY2(dialogs.lastText().startsWith(QStringLiteral("Tímaskráningin hefur breyst síðan spjaldið var opnað: "
                                                                  "Bjarni Þór Guðmundsson, 07.11.2026 10:00 (nr. 5) "
                                                                  "(breytt: %1)").arg(caption)),
                     qPrintable(dialogs.lastText()));
            QVERIFY(second.isVisible()); // to be redone after reading it again
            QCOMPARE(second.mComments->toPlainText(), typedOnSecond);
        } else {
            QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(" / ")));
            QVERIFY(!second.isVisible());
            // The second card's value is stored alongside the first.
            QCOMPARE(column(secondField), stored(secondField, !aFirst));
        }
    }

    // "Breyta" on a record deleted after the card read it says so, writes
    // nothing and does not close as if it had saved.
    void changeOfADeletedRecord_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("comment changed") << true;
        QTest::newRow("nothing changed") << false;
    }
    void changeOfADeletedRecord()
    {
        QFETCH(bool, changed);
        TestDb::runSql(shell->database, QStringLiteral("INSERT INTO timaskraning (id, salesperson, timi_in, timi_ut, ath) "
                                                       "VALUES (40, 'gudrun', '2026-11-12 08:00:00', '2026-11-12 12:00:00', '');"));
        // The card reads record 40, which is then deleted while the card is open.
        TF_WorkingHoursCard card;
        card.GetTimeSheet(40);
        card.show();
        TestDb::runSql(shell->database, QStringLiteral("DELETE FROM timaskraning WHERE id = 40;"));
        if (changed)
            card.mComments->setPlainText(QStringLiteral("Læknisheimsókn"));
        // With or without a change, the save is refused with that one message and the card stays
        // open.
        QTest::mouseClick(card.cxButton1, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Tímaskráningin er ekki lengur til: Guðrún Ósk Helgadóttir, "
                                                             "12.11.2026 08:00 (nr. 40). Henni hefur verið eytt; ekkert "
                                                             "var vistað.")});
        QVERIFY(card.isVisible());
        auto db = TestDb::connect(shell->database, QStringLiteral("check"));
        // Zero: the record was not recreated, and the comment was written to no row.
        SqlQuery q(*db, QStringLiteral("select count(*) from timaskraning where id = 40 or ath = 'Læknisheimsókn'"));
        q.exec();
        q.next();
        QCOMPARE(q.asInteger(0), 0);
    }

    // The comment is counted in characters, as its column holds them: an
    // emoji is one, not its two UTF-16 units.
    void commentCountedInCharacters_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("stored");
        // An emoji is one character but two UTF-16 units. So 255 emoji, 510 units, still fit,
        // while 256 are refused, as are 256 single-unit letters.
        const QString emoji = QStringLiteral("\U0001F600");
        QTest::newRow("255 emoji") << emoji.repeated(255) << true;
        QTest::newRow("256 emoji") << emoji.repeated(256) << false;
        QTest::newRow("255 letters") << QString(255, QChar(0x00F0)) << true;
        QTest::newRow("256 letters") << QString(256, QChar(0x00F0)) << false;
    }
    void commentCountedInCharacters()
    {
        QFETCH(QString, comment);
        QFETCH(bool, stored);
        // Record 41 is deleted first, so each data row starts clean even after an earlier row left
        // it behind.
        TestDb::runSql(shell->database, QStringLiteral("DELETE FROM timaskraning WHERE id = 41; "
                                                       "INSERT INTO timaskraning (id, salesperson, timi_in, timi_ut, ath) "
                                                       "VALUES (41, 'gudrun', '2026-11-12 08:00:00', '2026-11-12 12:00:00', '');"));
        TF_WorkingHoursCard card;
        card.GetTimeSheet(41);
        card.show();
        card.mComments->setPlainText(comment);
        QTest::mouseClick(card.cxButton1, Qt::LeftButton);
        if (stored)
            QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join(QLatin1Char('\n'))));
        else
            QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Athugasemd má mest vera 255 stafir.")});
        // A stored comment closes the card. A refused one keeps it open and leaves the column
        // empty.
        QCOMPARE(card.isVisible(), !stored);
        auto db = TestDb::connect(shell->database, QStringLiteral("check"));
        SqlQuery q(*db, QStringLiteral("select ath from timaskraning where id = 41"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.asString(0), stored ? comment : QString());
        // Removed again so it cannot affect later tests.
        TestDb::runSql(shell->database, QStringLiteral("DELETE FROM timaskraning WHERE id = 41;"));
    }

    void weekdayWindows()
    {
        TF_WorkingHoursList *w = open();
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        // This handler acts on the settings dialog that the cxButton4 click below opens.
        whenModal([this](QDialog *d) {
            auto *s = qobject_cast<TF_WorkingHoursSettings *>(d);
            QVERIFY(s);
            QCOMPARE(s->windowTitle(), QStringLiteral("Stillingar fyrir dagvinnu og yfirvinnutíma"));
            // One row per weekday.
            QCOMPARE(s->GridTimeSheetConfigure->rowCount(), 7);
            // Wednesday (row 3) starts at 06:00; a time that is no time is refused.
            emit s->GridTimeSheetConfigure->cellEdited(3, QStringLiteral("StartTime"), QStringLiteral("25:99"));
            // "25:99" is refused with one message. "6:00" is accepted and shown as "06:00:00".
            QCOMPARE(dialogs.messages.size(), 1);
            emit s->GridTimeSheetConfigure->cellEdited(3, QStringLiteral("StartTime"), QStringLiteral("6:00"));
            QCOMPARE(s->GridTimeSheetConfigure->displayText(3, QStringLiteral("StartTime")), QStringLiteral("06:00:00"));
            QTest::mouseClick(s->cxButton1, Qt::LeftButton);
        });
        // When the settings close, the list is fetched again: the check below reads new hours
        // without another click on cxButton1.
        QTest::mouseClick(w->cxButton4, Qt::LeftButton);
        // Bjarni's Wednesday 06:00-18:00 now has ten hours of day work.
        QCOMPARE(w->cxGrid1->displayText(rowOfId(*w, 4), QStringLiteral("DayWorkHoursInt")), QStringLiteral("10:00:00"));
        // Grid row 3 is DayOfTheWeekInNumber 4 in the fixture. Its start goes back to 08:00 for
        // later tests.
        TestDb::runSql(shell->database,
                       QStringLiteral("UPDATE timaskraningworkinghours SET StartTime='08:00' WHERE DayOfTheWeekInNumber=4;"));
    }

    // The settings window is kept for the program's life too: closed with
    // "Loka", it opens the next time with the focus in its grid again.
    void settingsOpenAsTheFirstTime()
    {
        TF_WorkingHoursList *w = open();
        QList<QWidget *> focusedAsItOpens;
        // Two openings, each closed with cxButton2 ("Loka").
        for (int opening = 0; opening < 2; ++opening) {
            whenModal([&focusedAsItOpens](QDialog *d) {
                auto *s = static_cast<TF_WorkingHoursSettings *>(d);
                focusedAsItOpens << s->focusWidget();
                QTest::mouseClick(s->cxButton2, Qt::LeftButton);
            });
            QTest::mouseClick(w->cxButton4, Qt::LeftButton);
        }
        // The grid's inner QTableView must hold the focus at both openings.
        QWidget *grid = F_WorkingHoursSettings()->GridTimeSheetConfigure->findChild<QTableView *>();
        QVERIFY(grid);
        QCOMPARE(focusedAsItOpens, (QList<QWidget *>{grid, grid}));
    }

    void weekdayGivenTwiceKeepsTheGrid()
    {
        TF_WorkingHoursList *w = open();
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        // Adds a second row for weekday 3 after a good fetch. The next fetch shows one message
        // naming the table and leaves the 8 rows from the first fetch in place.
        TestDb::runSql(shell->database, QStringLiteral("INSERT INTO timaskraningworkinghours VALUES (3,'Þriðjudagur','09:00','17:00');"));
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.lastText().contains(QStringLiteral("timaskraningworkinghours")), qPrintable(dialogs.lastText()));
        QCOMPARE(w->cxGrid1->rowCount(), 8);
        // Only the added row starts at 09:00, so this removes that row alone.
        TestDb::runSql(shell->database, QStringLiteral("DELETE FROM timaskraningworkinghours WHERE StartTime='09:00:00';"));
    }

    void emptyPeriodAndRefilledList()
    {
        TF_WorkingHoursList *w = open();
        // A period with no records.
        w->cxDateFrom->setDate(QDate(2026, 6, 1));
        w->cxDateTo->setDate(QDate(2026, 6, 30));
        // Called directly. With no employee in the period, the box shows the "no records" text.
        w->FillSalesPersonComboBox();
        QCOMPARE(w->lcbSalesPersons->lineEdit()->text(), QStringLiteral("Enginn tímaskráning á þessu tímabili"));
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        QCOMPARE(w->cxGrid1->rowCount(), 0);
        // The fetch creates WorkSheet even without rows, but its TotalTime stays empty and the
        // footer stays blank.
        QVERIFY(w->WorkSheet->TotalTime.isEmpty());
        QCOMPARE(w->cxGrid1->footerText(QStringLiteral("TotalWorkHoursInt")), QString());

        // The list is filled again when it drops down: Ragnar's first record shows.
        w->cxDateFrom->setDate(QDate(2026, 11, 1));
        w->cxDateTo->setDate(QDate(2026, 11, 30));
        // This gives the fifth employee a first record in the fixture month. The list is filled
        // again when the popup opens, so that employee appears with count 1.
        TestDb::runSql(shell->database, QStringLiteral("INSERT INTO timaskraning (salesperson, timi_in, timi_ut) VALUES"
                                                       " ('ragnar','2026-11-19 09:00:00','2026-11-19 12:00:00');"));
        w->CheckBox1->click();
        w->lcbSalesPersons->showPopup();
        QVERIFY(employeeList(*w).contains(QStringLiteral("Ragnar Óli Pétursson=1")));
        w->lcbSalesPersons->hidePopup();
        // Removed so later tests keep the fixture's counts.
        TestDb::runSql(shell->database, QStringLiteral("DELETE FROM timaskraning WHERE salesperson='ragnar';"));
    }

    // The employee list dropped down over a period without records: the box
    // says so instead of keeping the employee chosen before, while the list
    // is open and after it has closed without a choice; a period with
    // records brings the employees back.
    void employeeListOverAnEmptyPeriod_data()
    {
        QTest::addColumn<int>("closeKey");
        QTest::newRow("closed with Escape") << int(Qt::Key_Escape);
        QTest::newRow("closed with F4") << int(Qt::Key_F4);
    }
    void employeeListOverAnEmptyPeriod()
    {
        QFETCH(int, closeKey);
        const QString none = QStringLiteral("Enginn tímaskráning á þessu tímabili");
        TF_WorkingHoursList *w = open();
        // Ticking shows the box, which starts on the first employee.
        QTest::mouseClick(w->CheckBox1, Qt::LeftButton);
        QLineEdit *box = w->lcbSalesPersons->lineEdit();
        QCOMPARE(box->text(), QStringLiteral("Anna Sigríður Jónsdóttir"));

        w->cxDateFrom->setDate(QDate(2026, 6, 1));
        w->cxDateTo->setDate(QDate(2026, 6, 30));
        box->setFocus();
        // Alt+Down opens the popup, which refills the list for the new, empty period.
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(w->lcbSalesPersons->isPopupVisible());
        QCOMPARE(box->text(), none);
        // Escape or F4 closes the popup without a choice. The box keeps the "no records" text and
        // no row is current.
        QTest::keyClick(box, Qt::Key(closeKey));
        QVERIFY(!w->lcbSalesPersons->isPopupVisible());
        QCOMPARE(box->text(), none);
        QCOMPARE(w->lcbSalesPersons->currentRow(), -1);

        w->cxDateFrom->setDate(QDate(2026, 11, 1));
        w->cxDateTo->setDate(QDate(2026, 11, 30));
        // Back in a period with records, opening and closing the popup again brings back the first
        // employee.
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(box, Qt::Key(closeKey));
        QCOMPARE(box->text(), QStringLiteral("Anna Sigríður Jónsdóttir"));
    }

    // "Email" signs the Gmail account in: the first time through the browser,
    // then from the stored tokens.
    void emailSignsIn()
    {
        const QString key = QStringLiteral("42-zz.apps.googleusercontent.com");
        const QString secret = QStringLiteral("leyndarmál");
        FakeGoogle google;
        // A non-empty result from start is the failure text, printed with the check.
        const QString failure = google.start(key, secret);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        TPortalClientSetting &settings = *shell->form->Settings;
        settings.GmailApiConsumerKey = key;
        settings.GmailApiConsumerSecret = secret;
        // The ini entries point the authorization, token and API URLs at the fake server.
        settings.iniFile->writeString(QStringLiteral("Gmail"), QStringLiteral("AuthorizationUrl"), google.authorizationUrl().toString());
        settings.iniFile->writeString(QStringLiteral("Gmail"), QStringLiteral("TokenUrl"), google.tokenUrl().toString());
        settings.iniFile->writeString(QStringLiteral("Gmail"), QStringLiteral("ApiUrl"), google.apiUrl().toString());
        const QString oldFolder = QDir::currentPath();
        // The working directory moves to the shell's folder for this test and is restored at the
        // end. The token file is removed first, so the first click has no stored tokens.
        QDir::setCurrent(shell->folder.path());
        QFile::remove(TGmail::tokenFileName());
        // The opener passes the sign-in URL to the fake, which completes the sign-in without a
        // browser.
        TGmail::setBrowserOpener([&google](const QUrl &url) { google.openInBrowser(url); });

        TF_WorkingHoursList *w = open();
        // cxButton5 ("Email") creates the Gmail object at once. The success message arrives later,
        // so QTRY waits up to 10 seconds, and the first message mentions the browser.
        QTest::mouseClick(w->cxButton5, Qt::LeftButton);
        QVERIFY(w->gmail());
        QTRY_VERIFY_WITH_TIMEOUT(dialogs.texts().contains(QStringLiteral("Gmail er tengt.")), 10000);
        QVERIFY(dialogs.texts().first().contains(QStringLiteral("vafranum")));
        // The sign-in wrote the token file.
        QVERIFY(QFile::exists(TGmail::tokenFileName()));

        dialogs.clear();
        // The second click uses the stored tokens. Only the success message appears, and the token
        // endpoint has still been asked just once in total.
        QTest::mouseClick(w->cxButton5, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Gmail er tengt.")});
        QCOMPARE(google.requestsTo(QStringLiteral("/token")), 1);

        // The opener, working directory and key are put back for the following tests.
        TGmail::setBrowserOpener({});
        QDir::setCurrent(oldFolder);
        settings.GmailApiConsumerKey.clear();
    }

    // A Google that never answers: one bounded wait, then the screen says so;
    // no second wait, and no browser sent to a sign-in page it cannot reach.
    void emailWhenGoogleDoesNotAnswer()
    {
        StandInServer google(StandInServer::Mode::Silent);
        const QString key = QStringLiteral("42-zz.apps.googleusercontent.com");
        const QString base = QString::fromLatin1(google.baseUrl());
        TPortalClientSetting &settings = *shell->form->Settings;
        settings.GmailApiConsumerKey = key;
        settings.GmailApiConsumerSecret = QStringLiteral("leyndarmál");
        settings.iniFile->writeString(QStringLiteral("Gmail"), QStringLiteral("AuthorizationUrl"), base + QStringLiteral("/o/oauth2/v2/auth"));
        settings.iniFile->writeString(QStringLiteral("Gmail"), QStringLiteral("TokenUrl"), base + QStringLiteral("/token"));
        settings.iniFile->writeString(QStringLiteral("Gmail"), QStringLiteral("ApiUrl"), base);
        const QString oldFolder = QDir::currentPath();
        QDir::setCurrent(shell->folder.path());
        {
            IniFile tokens(TGmail::tokenFileName()); // stored tokens, so Google is asked
            tokens.writeString(QStringLiteral("tokens"), QStringLiteral("client_id"), key);
            tokens.writeString(QStringLiteral("tokens"), QStringLiteral("access_token"), QStringLiteral("at-1"));
            tokens.writeString(QStringLiteral("tokens"), QStringLiteral("refresh_token"), QStringLiteral("rt-1"));
            tokens.save();
        }
        QList<QUrl> opened;
        // Every URL sent to the browser is recorded, and none may be.
        TGmail::setBrowserOpener([&opened](const QUrl &url) { opened << url; });
        const int wait = TGmail::defaultTimeout();
        // The wait is cut to 1000 ms, and the old value is kept so it can be put back.
        TGmail::setDefaultTimeout(1000);

        TF_WorkingHoursList *w = open();
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(w->cxButton5, Qt::LeftButton);
        // Measures the whole click, including any waits it makes.
        const qint64 waited = timer.elapsed();

        // Everything changed is put back before the checks, since a failing check returns from the
        // function at once.
        TGmail::setDefaultTimeout(wait);
        TGmail::setBrowserOpener({});
        QFile::remove(TGmail::tokenFileName());
        QDir::setCurrent(oldFolder);
        settings.GmailApiConsumerKey.clear();

        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Error);
        QVERIFY2(dialogs.lastText().contains(QStringLiteral("Google svaraði ekki")), qPrintable(dialogs.lastText()));
        QVERIFY(opened.isEmpty());
        // One connection and under 1900 ms: a single wait of about 1000 ms, where a second wait
        // would pass the limit.
        QCOMPARE(google.connections(), 1);
        QVERIFY2(waited < 1900, qPrintable(QString::number(waited)));
    }

    void emailWithoutAKey()
    {
        // The previous email tests clear GmailApiConsumerKey at their end, so this click has no
        // key. It gives one Warning and creates no Gmail object.
        TF_WorkingHoursList *w = open();
        QTest::mouseClick(w->cxButton5, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Warning);
        QVERIFY(!w->gmail());
    }
};

ZZ_TEST_MAIN(TestWorkingHoursList)
#include "tst_workinghourslist.moc"
