// "Þjónustusamningar": the list (kind "P" only, ended ones too, an agreement
// whose customer row is missing still listed with an empty name), the
// cancellation dialog's dates and letter, its one dates row per agreement,
// and marking an agreement ended only after the user agrees.

#include "DialogRecorder.h"
#include "KeyInput.h"
#include "MouseInput.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/PickBox.h"
#include "platform/TabHost.h"
#include "sales/SalesForms.h"
#include "sales/U_Subscriptions.h"
#include "sales/U_SubscriptionsCancel.h"

#include <QAction>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

// Exercises the service agreement list and its cancellation dialog against a database that init
// empties and refills from kFixture before every test. Agreements 1 to 3 are kind "P" and are
// listed, while 4 and 5 are other kinds and are not. Agreement 3 names a customer id with no
// customer row, and only agreement 2 starts with a dates row. Each test opens the list as a new
// tab through open(), focuses an agreement with rowOf, and answers the dialog in a whenModal
// handler set before the click. It then checks the database through number() and the messages
// through dialogs. Line totals are 14900 + 12450 = 27350 for agreement 1, 4900 for agreement 2 and
// 2000 for agreement 3, so the footer should read 34250; the 99999 of agreement 4 is not part of
// it.
static const char *kFixture =
    "INSERT INTO customers (id, name, ssn, discount) VALUES ('4101692829', 'Bílaverkstæði Ægis ehf.', '4101692829', ' 10 '),"
    " ('5502694119', 'Þjónustan sf.', '5502694119', '0');"
    "INSERT INTO temp_kvittanir (id, date, customer, tegund, stada, annad) VALUES"
    " (1, '2024-05-02 10:00:00', '4101692829', 'P', 0, 'Tölvuþjónusta'),"
    " (2, '2024-06-01 10:00:00', '5502694119', 'P', 1, 'Afritun'),"
    " (3, '2024-04-01 10:00:00', '9999999999', 'P', 2, 'Viðskiptavinur horfinn'),"
    " (4, '2024-07-01 10:00:00', '4101692829', 'W', 0, 'Verk'),"
    " (5, '2024-07-02 10:00:00', '4101692829', 'V', 0, 'Verk');"
    "INSERT INTO temp_kvittanir_items (kvitt_name, magn, samtals) VALUES"
    " (1, 1, 14900), (1, 5, 12450), (2, 1, 4900), (3, 2, 2000), (4, 1, 99999);"
    "INSERT INTO temp_kvittanir_options (kvitt_name, optionDate1, optionDate2) VALUES (2, '2024-03-14', '2024-07-01');";

class TestSubscriptions : public QObject {
    Q_OBJECT

    DialogRecorder dialogs;
    // Made once in initTestCase and kept for the whole test case; each test adds tabs to its main
    // form, and cleanup closes them.
    std::unique_ptr<TestShell::Shell> shell;

    // GetSubscriptions adds a tab, so the widget at the old tab count is the new one; the cast
    // gives null when that tab is not the list form.
    TF_Subscriptions *open()
    {
        TabHost *tabs = shell->form->cxPageControl1;
        const int before = tabs->count();
        shell->form->GetSubscriptions();
        return qobject_cast<TF_Subscriptions *>(tabs->widget(before));
    }

    // Looks a row up by agreement id, because the grid sorts newest first and row indices do not
    // follow ids; returns -1 when the id is not listed.
    static int rowOf(const TF_Subscriptions &s, int id)
    {
        for (int r = 0; r < s.RegisteredTimesGrid->rowCount(); ++r)
            if (s.RegisteredTimesGrid->value(r, QStringLiteral("id")).toInt() == id)
                return r;
        return -1;
    }

    // Reads through a separate connection named "check", so it sees what the form committed rather
    // than its own session's state; counts come back as doubles, hence comparisons such as 1.0.
    double number(const QString &sql)
    {
        auto db = TestDb::connect(shell->database, QStringLiteral("check"));
        SqlQuery q(*db, sql);
        q.exec();
        q.next();
        return q.asFloat(0);
    }

    // Another workstation recording a notice of agreement `id` at the same
    // moment: it holds the agreement, has added its dates row and commits
    // `seconds` later. Returns once its row is made (not yet committed).
    bool otherWorkstationRecording(QProcess &other, int id, double seconds)
    {
        // The password goes to the client through MYSQL_PWD rather than on its command line.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MYSQL_PWD"), TestDb::password());
        other.setProcessEnvironment(env);
        // The client runs one transaction: it locks the agreement row and its dates rows, inserts
        // a dates row of its own, then sleeps before committing, so the lock is held for
        // `seconds`.
        other.start(QStringLiteral("mariadb"),
                    {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"), QStringLiteral("-h"), TestDb::host(),
                     QStringLiteral("-P"), QString::number(TestDb::port()), QStringLiteral("-u"), TestDb::user(),
                     shell->database, QStringLiteral("-e"),
                     QStringLiteral("START TRANSACTION; SELECT id FROM temp_kvittanir WHERE id = %1 FOR UPDATE;"
                                    " SELECT id FROM temp_kvittanir_options WHERE kvitt_name = %1 FOR UPDATE;"
                                    " INSERT INTO temp_kvittanir_options VALUES (NULL, %1, '2025-01-02', '2025-05-01');"
                                    " DO SLEEP(%2); COMMIT;")
                         .arg(id)
                         .arg(seconds)});
        // False when the client has not started within 10 seconds.
        if (!other.waitForStarted(10000))
            return false;
        auto probe = TestDb::connect(shell->database, QStringLiteral("probe"));
        // Read uncommitted lets the probe see the other session's inserted row before its commit;
        // that row is the sign that the locks are taken.
        SqlQuery::execute(*probe, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"));
        QElapsedTimer t;
        t.start();
        // Polls every 20 ms for up to 10 seconds and gives false if the row never shows up.
        while (t.elapsed() < 10000) {
            SqlQuery q(*probe, QStringLiteral("select count(*) from temp_kvittanir_options where kvitt_name = %1").arg(id));
            q.exec();
            if (q.next() && q.asInteger(0) > 0)
                return true;
            QTest::qWait(20);
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        // Forms are registered before the shell starts; cleanup registers them again to undo seams
        // that tests replace.
        registerSalesForms();
        shell = TestShell::start(QStringLiteral("Samningar ehf."));
        TestShell::showSignedIn(*shell);
    }

    void init()
    {
        dialogs.clear();
        // The four tables are emptied before the fixture is inserted, so ids and counts are the
        // same in every test.
        TestDb::runSql(shell->database, QStringLiteral("DELETE FROM customers; DELETE FROM temp_kvittanir;"
                                                       " DELETE FROM temp_kvittanir_items; DELETE FROM temp_kvittanir_options;")
                                            + QString::fromUtf8(kFixture));
    }

    void cleanup()
    {
        shell->form->cxPageControl1->closeAllTabs();
        // Clears the fixed time that several tests set through Clock::set.
        Clock::set(QDateTime());
        registerSalesForms(); // the real seams again, after a test replaced one
    }

    // The end date is the first day of the fourth month after the notice month: 14.03.2024 gives
    // 01.07.2024 and 31.12.2024 gives 01.04.2025. A notice on the first of a month still counts
    // from that month: 01.01.2025 gives 01.05.2025, not 01.04.2025.
    void endDate_data()
    {
        QTest::addColumn<QDate>("notice");
        QTest::addColumn<QDate>("end");
        QTest::newRow("March") << QDate(2024, 3, 14) << QDate(2024, 7, 1);
        QTest::newRow("November") << QDate(2024, 11, 14) << QDate(2025, 3, 1);
        QTest::newRow("December") << QDate(2024, 12, 14) << QDate(2025, 4, 1);
        QTest::newRow("31 December") << QDate(2024, 12, 31) << QDate(2025, 4, 1);
        QTest::newRow("January") << QDate(2025, 1, 31) << QDate(2025, 5, 1);
        QTest::newRow("first of month") << QDate(2025, 1, 1) << QDate(2025, 5, 1);
        QTest::newRow("leap day") << QDate(2024, 2, 29) << QDate(2024, 6, 1);
    }

    void endDate()
    {
        QFETCH(QDate, notice);
        QFETCH(QDate, end);
        QCOMPARE(Subscriptions::endDateFor(notice), end);
        // The first of the notice month plus one month, e.g. 14.12.2024 gives 01.01.2025 across
        // the year end.
        QCOMPARE(Subscriptions::FirstDateOfNextMonth(notice), QDate(notice.year(), notice.month(), 1).addMonths(1));
    }

    // Only stada 1 reads "Hættur"; 0, 2 and a null value all read "Virkur".
    void stateText_data()
    {
        QTest::addColumn<QVariant>("stada");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << QVariant(1) << "Hættur";
        QTest::newRow("0") << QVariant(0) << "Virkur";
        QTest::newRow("2") << QVariant(2) << "Virkur";
        QTest::newRow("empty") << QVariant() << "Virkur";
    }

    void stateText()
    {
        QFETCH(QVariant, stada);
        QFETCH(QString, text);
        QCOMPARE(Subscriptions::stateText(stada), text);
    }

    void list()
    {
        TF_Subscriptions *s = open();
        QVERIFY(s);
        DataGrid &g = *s->RegisteredTimesGrid;
        QCOMPARE(s->windowTitle(), QStringLiteral("Þjónustusamningar"));
        QStringList captions;
        for (const QString &c : g.visibleColumns())
            captions << g.columnCaption(c);
        // Caption order is checked, not only the set of captions.
        QCOMPARE(captions, (QStringList{"Skráður", "Kennitala", "Nafn", "v.afsl", "Samtals", "Staða", "Uppsögn",
                                        "Rennur út", "Lýsing"}));
        QCOMPARE(g.rowCount(), 3); // "W" and "V" left out; the orphan in
        // Sorted by the agreement's date descending: 2 (June), 1 (May), then 3 (April).
        QCOMPARE(g.value(0, QStringLiteral("id")).toInt(), 2); // newest first
        QCOMPARE(g.displayText(0, QStringLiteral("stada")), QStringLiteral("Hættur"));
        // Dates are shown as dd.MM.yyyy, and an agreement with no dates row shows empty text.
        QCOMPARE(g.displayText(0, QStringLiteral("optiondate1")), QStringLiteral("14.03.2024"));
        QCOMPARE(g.displayText(0, QStringLiteral("optiondate2")), QStringLiteral("01.07.2024"));
        QCOMPARE(g.displayText(1, QStringLiteral("name")), QStringLiteral("Bílaverkstæði Ægis ehf."));
        // The stored discount is ' 10 ' with spaces, shown as "10".
        QCOMPARE(g.displayText(1, QStringLiteral("discount")), QStringLiteral("10"));
        // 14900 + 12450 = 27350, shown with a dot as the thousands separator.
        QCOMPARE(g.displayText(1, QStringLiteral("total")), QStringLiteral("27.350"));
        // Quantities are summed over the lines: 1 + 5 = 6.
        QCOMPARE(g.value(1, QStringLiteral("magn")).toDouble(), 6.0);
        QCOMPARE(g.displayText(1, QStringLiteral("stada")), QStringLiteral("Virkur"));
        QCOMPARE(g.displayText(1, QStringLiteral("optiondate1")), QString());
        QCOMPARE(g.displayText(1, QStringLiteral("date")), QStringLiteral("02.05.2024"));
        QCOMPARE(g.value(2, QStringLiteral("id")).toInt(), 3);
        // The orphan agreement 3 is still listed, with an empty name.
        QCOMPARE(g.displayText(2, QStringLiteral("name")), QString());
        QCOMPARE(g.displayText(2, QStringLiteral("stada")), QStringLiteral("Virkur"));
        // 27350 + 4900 + 2000 = 34250 over the three listed agreements.
        QCOMPARE(g.footerText(QStringLiteral("total")), QStringLiteral("34.250"));
        // The saved-filter mechanism is wired: its group is shown.
        QVERIFY(s->cxGroupBox1->isVisible());
    }

    void savedFiltersHookGetsTheListKey()
    {
        QString key;
        DataGrid *grid = nullptr;
        // The hook must be set before open(), since the form hands over its grid and list key
        // while it is built.
        TF_Subscriptions::setSavedFiltersHook(
            [&](QWidget *, DataGrid *g, PickBox *, QPushButton *, QPushButton *, const QString &k) {
                grid = g;
                key = k;
            });
        TF_Subscriptions *s = open();
        // The list key is the form's class name.
        QCOMPARE(key, QStringLiteral("TF_Subscriptions"));
        QCOMPARE(grid, s->RegisteredTimesGrid);
        QVERIFY(s->cxGroupBox1->isVisible());
    }

    // December: notice today, end 1 April next year; one dates row, a second
    // recording updates it; the list shows the dates on the same row.
    void recordNotice()
    {
        // With the clock fixed at 14.12.2024 the notice date defaults to that day and the end date
        // to 01.04.2025 (December plus four months, first day).
        Clock::set(QDateTime(QDate(2024, 12, 14), QTime(9, 0)));
        TF_Subscriptions *s = open();
        const int row = rowOf(*s, 1);
        s->RegisteredTimesGrid->setFocusedRow(row);
        QStringList letter;
        QString name, id;
        // The handler runs while the dialog is open, before the click at the call below returns;
        // the values it captures are checked after that.
        whenModal([&](QDialog *d) {
            auto *c = qobject_cast<TF_SubscriptionsCancel *>(d);
            QVERIFY(c);
            QCOMPARE(c->windowTitle(), QStringLiteral("Samningur - Skrá hættur"));
            name = c->cxCustomerName->text();
            id = c->cxCustomerId->text();
            QCOMPARE(c->deDateFrom->date(), QDate(2024, 12, 14));
            QCOMPARE(c->cxToDateEdit->date(), QDate(2025, 4, 1));
            letter = c->mComments->toPlainText().split(QLatin1Char('\n'));
            // cxButton1 is "Skrá", which records the dates and closes the dialog.
            c->cxButton1->click();
        });
        s->cxButton3->click();
        QCOMPARE(name, QStringLiteral("Bílaverkstæði Ægis ehf."));
        QCOMPARE(id, QStringLiteral("4101692829"));
        // The letter is compared line by line, including its trailing spaces and doubled spaces,
        // so any change to the wording or the date format fails here.
        QCOMPARE(letter, (QStringList{"Góðan dag, ", " ", "Uppsögn þín er hér með staðfest fyrir :  ",
                                      "Nafn : Bílaverkstæði Ægis ehf.", "Kt   : 4101692829", " ",
                                      "3 mánaða uppsögn tekur gildi þann : 14.12.2024",
                                      "Samningur rennur út þann :  01.04.2025 og er síðasti reikningur sendur út þá"}));
        QCOMPARE(dialogs.lastText(), QStringLiteral("Samningur afskráður"));
        // Exactly one dates row exists for agreement 1 after the first recording.
        QCOMPARE(number(QStringLiteral("select count(*) from temp_kvittanir_options where kvitt_name = 1")), 1.0);
        // After the list is refreshed the focus stays on the same agreement.
        QCOMPARE(s->RegisteredTimesGrid->focusedRow(), row);
        QCOMPARE(s->RegisteredTimesGrid->displayText(row, QStringLiteral("optiondate2")), QStringLiteral("01.04.2025"));
        // Recording a notice leaves the agreement's state as "Virkur".
        QCOMPARE(s->RegisteredTimesGrid->displayText(row, QStringLiteral("stada")), QStringLiteral("Virkur"));

        // Again, with another notice date in January: the same row updated.
        whenModal([&](QDialog *d) {
            auto *c = qobject_cast<TF_SubscriptionsCancel *>(d);
            // Changing the notice date recomputes the end date: 20.01.2025 gives 01.05.2025.
            c->deDateFrom->setDate(QDate(2025, 1, 20));
            QCOMPARE(c->cxToDateEdit->date(), QDate(2025, 5, 1));
            c->cxButton1->click();
        });
        s->cxButton3->click();
        // Still one row: the second recording updated the first row instead of adding one.
        QCOMPARE(number(QStringLiteral("select count(*) from temp_kvittanir_options where kvitt_name = 1")), 1.0);
        QCOMPARE(s->RegisteredTimesGrid->displayText(row, QStringLiteral("optiondate1")), QStringLiteral("20.01.2025"));

        // "Loka" stores nothing.
        whenModal([&](QDialog *d) {
            auto *c = qobject_cast<TF_SubscriptionsCancel *>(d);
            c->deDateFrom->setDate(QDate(2025, 6, 1));
            // cxButton2 is "Loka"; the 01.06.2025 set above must not reach the database.
            c->cxButton2->click();
        });
        s->cxButton3->click();
        QCOMPARE(s->RegisteredTimesGrid->displayText(row, QStringLiteral("optiondate1")), QStringLiteral("20.01.2025"));
    }

    // The Enter that ends a date typed in the dialog is the date box's: it
    // shows the date and what follows from it, and stores nothing; the next
    // Enter presses "Skrá".
    void enterAfterATypedDateStoresNothing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("tabbedInto"); // else typed as the dialog opens, the focus in the box
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("notice");
        QTest::addColumn<QDate>("end");
        // The Lokadagur row types only the end date, so the letter keeps the default notice date
        // 14.12.2024 and the typed end 01.06.2025 is kept rather than recomputed.
        QTest::addColumn<QString>("inLetter"); // the letter follows the notice date
        QTest::newRow("Sagði upp") << "deDateFrom" << true << "20.1.2025" << QDate(2025, 1, 20) << QDate(2025, 5, 1)
                                   << "3 mánaða uppsögn tekur gildi þann : 20.01.2025";
        QTest::newRow("Sagði upp, as the dialog opens")
            << "deDateFrom" << false << "20.1.2025" << QDate(2025, 1, 20) << QDate(2025, 5, 1)
            << "3 mánaða uppsögn tekur gildi þann : 20.01.2025";
        QTest::newRow("Lokadagur") << "cxToDateEdit" << true << "1.6.2025" << QDate(2024, 12, 14) << QDate(2025, 6, 1)
                                   << "3 mánaða uppsögn tekur gildi þann : 14.12.2024";
    }
    void enterAfterATypedDateStoresNothing()
    {
        QFETCH(QString, box);
        QFETCH(bool, tabbedInto);
        QFETCH(QString, typed);
        QFETCH(QDate, notice);
        QFETCH(QDate, end);
        QFETCH(QString, inLetter);
        // Same fixed date as recordNotice, so the defaults are 14.12.2024 and 01.04.2025.
        Clock::set(QDateTime(QDate(2024, 12, 14), QTime(9, 0)));
        TF_Subscriptions *s = open();
        s->RegisteredTimesGrid->setFocusedRow(rowOf(*s, 1));
        const QString storedRows = QStringLiteral("select count(*) from temp_kvittanir_options where kvitt_name = 1");
        bool openAfterFirstEnter = false;
        QStringList saidAfterFirstEnter;
        double rowsAfterFirstEnter = -1;
        QDate noticeShown, endShown;
        QString letter;
        QWidget *edit = nullptr;
        QWidget *focusBeforeTyping = nullptr;
        QWidget *focusAfterFirstEnter = nullptr;
        whenModal([&](QDialog *d) {
            auto *c = qobject_cast<TF_SubscriptionsCancel *>(d);
            edit = c->findChild<DateEdit *>(box);
            // Key presses only reach the dialog once it is the active window; if it never becomes
            // active it is rejected, openAfterFirstEnter stays false and the test fails below.
            QApplication::setActiveWindow(c);
            if (!QTest::qWaitForWindowActive(c)) {
                c->reject();
                return;
            }
            if (tabbedInto) {
                // Into the box from the other date box, as the clerk moves on.
                const bool notice = edit == c->deDateFrom;
                (notice ? c->cxToDateEdit : c->deDateFrom)->setFocus(Qt::OtherFocusReason);
                KeyInput::press(notice ? Qt::Key_Backtab : Qt::Key_Tab);
            }
            // Checked below to be the target box, which proves the typing went where intended,
            // including the row where the dialog's own first focus is relied on.
            focusBeforeTyping = QApplication::focusWidget();
            KeyInput::type(typed);
            KeyInput::strike(Qt::Key_Return);
            // A snapshot of everything right after the first Enter: the dialog must still be open,
            // no message shown, no row stored, and focus still in the box.
            openAfterFirstEnter = c->isVisible();
            saidAfterFirstEnter = dialogs.texts();
            rowsAfterFirstEnter = number(storedRows);
            noticeShown = c->deDateFrom->date();
            endShown = c->cxToDateEdit->date();
            letter = c->mComments->toPlainText();
            focusAfterFirstEnter = QApplication::focusWidget();
            if (openAfterFirstEnter)
                KeyInput::strike(Qt::Key_Return); // nothing typed now: "Skrá"
            // Rejecting a dialog that is still open lets the click that opened it return, so the
            // test reports a failure instead of hanging.
            if (c->isVisible())
                c->reject();
        });
        s->cxButton3->click();
        QVERIFY(openAfterFirstEnter);
        QVERIFY(edit);
        QCOMPARE(focusBeforeTyping, edit);
        QCOMPARE(focusAfterFirstEnter, edit);
        QCOMPARE(saidAfterFirstEnter, QStringList());
        QCOMPARE(rowsAfterFirstEnter, 0.0);
        QCOMPARE(noticeShown, notice);
        QCOMPARE(endShown, end);
        QVERIFY2(letter.contains(inLetter), qPrintable(letter));
        // Exactly one message, given by the second Enter.
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Samningur afskráður")});
        // The stored row must carry exactly the dates shown after the first Enter.
        QCOMPARE(number(QStringLiteral("select count(*) from temp_kvittanir_options where kvitt_name = 1"
                                       " and optionDate1 = '%1' and optionDate2 = '%2'")
                            .arg(notice.toString(Qt::ISODate), end.toString(Qt::ISODate))),
                 1.0);
    }

    // In "Skrá uppsögn" Alt+Down opens the calendar at the notice date, and
    // Enter there keeps it: the key never steps the date a year back. "Skrá"
    // pressed and released over a notice that is no date stores nothing: the
    // dialog stays with the text to mend and says why.
    void noticeDateAsItIsLeft_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("calendarKeys");
        QTest::addColumn<QDate>("stored"); // invalid: nothing stored
        // Nothing is typed: Alt+Down opens the calendar on 14.12.2024 and Enter keeps that day,
        // which must be what is stored.
        QTest::newRow("Alt+Down, Enter, Skrá") << QString() << true << QDate(2024, 12, 14);
        // 31.11.2024 is not a date, since November has 30 days.
        QTest::newRow("no date typed, Skrá") << "31.11.2024" << false << QDate();
    }
    void noticeDateAsItIsLeft()
    {
        QFETCH(QString, typed);
        QFETCH(bool, calendarKeys);
        QFETCH(QDate, stored);
        Clock::set(QDateTime(QDate(2024, 12, 14), QTime(9, 0)));
        TF_Subscriptions *s = open();
        s->RegisteredTimesGrid->setFocusedRow(rowOf(*s, 1));
        bool calendarOpened = false, keptOpen = false;
        QString textAfterSkra;
        whenModal([&](QDialog *d) {
            auto *c = qobject_cast<TF_SubscriptionsCancel *>(d);
            QApplication::setActiveWindow(c);
            if (!QTest::qWaitForWindowActive(c)) {
                c->reject();
                return;
            }
            // Focus is put on the notice box directly, with no Tab key.
            c->deDateFrom->setFocus(Qt::TabFocusReason);
            if (!typed.isEmpty())
                KeyInput::type(typed);
            if (calendarKeys) {
                KeyInput::strike(Qt::Key_Down, Qt::AltModifier);
                calendarOpened = c->deDateFrom->calendarWidget()->isVisible();
                KeyInput::press(Qt::Key_Return); // the day marked
            }
            // A real mouse press and release on "Skrá" rather than a programmatic click.
            MouseInput::click(c->cxButton1);
            keptOpen = c->isVisible();
            textAfterSkra = c->deDateFrom->text();
            if (c->isVisible())
                c->reject();
        });
        s->cxButton3->click();
        // False in the row that never opens the calendar.
        QCOMPARE(calendarOpened, calendarKeys);
        const double rows = number(QStringLiteral("select count(*) from temp_kvittanir_options where kvitt_name = 1"));
        if (stored.isValid()) {
            QVERIFY(!keptOpen);
            QCOMPARE(rows, 1.0);
            QCOMPARE(number(QStringLiteral("select count(*) from temp_kvittanir_options where kvitt_name = 1"
                                           " and optionDate1 = '%1'")
                                .arg(stored.toString(Qt::ISODate))),
                     1.0);
            QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Samningur afskráður")});
        } else {
            QVERIFY(keptOpen);
            // The invalid text is left in the box as typed so the user can correct it.
            QCOMPARE(textAfterSkra, typed);
            QCOMPARE(rows, 0.0);
            // One message only, quoting the typed text.
            QCOMPARE(dialogs.messages.size(), 1);
            QVERIFY2(dialogs.lastText().contains(QStringLiteral("„31.11.2024“ er ekki dagsetning")), qPrintable(dialogs.lastText()));
        }
    }

    // A customer that is not there: empty labels, the dates still recorded.
    void noticeForMissingCustomer()
    {
        // Fixed at 05.01.2025, which gives an end date of 01.05.2025.
        Clock::set(QDateTime(QDate(2025, 1, 5), QTime(9, 0)));
        TF_Subscriptions *s = open();
        s->RegisteredTimesGrid->setFocusedRow(rowOf(*s, 3));
        // Starting at "?" means an empty result proves the handler ran and found all three values
        // empty.
        QString name = QStringLiteral("?");
        whenModal([&](QDialog *d) {
            auto *c = qobject_cast<TF_SubscriptionsCancel *>(d);
            // Customer name, customer id and internal id joined, so the result is empty only when
            // each of them is empty.
            name = c->cxCustomerName->text() + c->cxCustomerId->text() + c->InternalcustomerID;
            c->cxButton1->click();
        });
        s->cxButton3->click();
        QCOMPARE(name, QString());
        // The dates are stored for agreement 3 although it has no customer row.
        QCOMPARE(number(QStringLiteral("select count(*) from temp_kvittanir_options where kvitt_name = 3"
                                       " and optionDate1 = '2025-01-05' and optionDate2 = '2025-05-01'")), 1.0);
    }

    // An agreement with more than one dates row is listed once, with the
    // newest row's dates, and its total is counted once in the footer.
    void agreementWithSeveralDatesRowsListedOnce_data()
    {
        QTest::addColumn<QString>("extraRows");
        // Agreement 2 already has one dates row (14.03.2024 to 01.07.2024) from the fixture, so
        // these give it two or three rows in all.
        QTest::newRow("two rows") << "(2, '2024-04-02', '2024-08-01')";
        QTest::newRow("three rows") << "(2, '2024-01-05', '2024-05-01'), (2, '2024-04-02', '2024-08-01')";
    }
    void agreementWithSeveralDatesRowsListedOnce()
    {
        QFETCH(QString, extraRows);
        TestDb::runSql(shell->database,
                       QStringLiteral("INSERT INTO temp_kvittanir_options (kvitt_name, optionDate1, optionDate2) VALUES %1;")
                           .arg(extraRows));
        TF_Subscriptions *s = open();
        DataGrid &g = *s->RegisteredTimesGrid;
        // Still three rows: extra dates rows do not duplicate the agreement in the list.
        QCOMPARE(g.rowCount(), 3);
        const int row = rowOf(*s, 2);
        QCOMPARE(g.displayText(row, QStringLiteral("optiondate1")), QStringLiteral("02.04.2024"));
        QCOMPARE(g.displayText(row, QStringLiteral("optiondate2")), QStringLiteral("01.08.2024"));
        // 4900 once, not once per dates row, and the footer stays at 34250.
        QCOMPARE(g.displayText(row, QStringLiteral("total")), QStringLiteral("4.900"));
        QCOMPARE(g.footerText(QStringLiteral("total")), QStringLiteral("34.250"));
    }

    // "Skrá uppsögn" on an agreement deleted after the list was read says so
    // and writes no dates row for it.
    void noticeForADeletedAgreement()
    {
        // 05.01.2025 would give an end date of 01.05.2025 if anything were stored.
        Clock::set(QDateTime(QDate(2025, 1, 5), QTime(9, 0)));
        TF_Subscriptions *s = open();
        s->RegisteredTimesGrid->setFocusedRow(rowOf(*s, 1));
        bool stayedOpen = false;
        whenModal([&](QDialog *d) {
            auto *c = qobject_cast<TF_SubscriptionsCancel *>(d);
            // The agreement is deleted while the dialog is open, after the list has read it.
            TestDb::runSql(shell->database, QStringLiteral("DELETE FROM temp_kvittanir WHERE id = 1;"));
            c->cxButton1->click();
            // The dialog must stay open after the failed "Skrá"; "Loka" then closes it so the
            // click returns.
            stayedOpen = c->isVisible();
            c->cxButton2->click();
        });
        s->cxButton3->click();
        // The message names both the agreement id and the name read when the list was loaded.
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Samningur nr. 1 (Bílaverkstæði Ægis ehf.) er ekki lengur til; "
                                                             "honum hefur verið eytt. Ekkert var skráð.")});
        QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Error);
        QVERIFY(stayedOpen);
        // No dates row was written for the deleted agreement.
        QCOMPARE(number(QStringLiteral("select count(*) from temp_kvittanir_options where kvitt_name = 1")), 0.0);
    }

    // Two workstations recording a notice of the same agreement at once: the
    // second waits for the first and changes its dates row, so the agreement
    // keeps one row, with the dates recorded last.
    void noticeRecordedAtOnceOnTwoWorkstations()
    {
        // 10.02.2025 gives 01.06.2025, dates that differ from the other process's 2025-01-02 and
        // 2025-05-01.
        Clock::set(QDateTime(QDate(2025, 2, 10), QTime(9, 0)));
        TF_Subscriptions *s = open();
        s->RegisteredTimesGrid->setFocusedRow(rowOf(*s, 1));
        QProcess other;
        bool started = false;
        whenModal([&](QDialog *d) {
            auto *c = qobject_cast<TF_SubscriptionsCancel *>(d);
            // Returns once the other process holds the locks and has inserted its row; "Skrá" is
            // then clicked while that transaction is still open for about 1.5 seconds.
            started = otherWorkstationRecording(other, 1, 1.5);
            c->cxButton1->click();
        });
        s->cxButton3->click();
        QVERIFY(started);
        // The other client must end within 20 seconds and exit with code 0, which shows its
        // transaction ran to completion.
        QVERIFY(other.waitForFinished(20000));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(dialogs.lastText(), QStringLiteral("Samningur afskráður"));
        // One row, holding the form's dates: its write came after the other commit and replaced
        // those dates.
        QCOMPARE(number(QStringLiteral("select count(*) from temp_kvittanir_options where kvitt_name = 1")), 1.0);
        QCOMPARE(number(QStringLiteral("select count(*) from temp_kvittanir_options where kvitt_name = 1"
                                       " and optionDate1 = '2025-02-10' and optionDate2 = '2025-06-01'")), 1.0);
    }

    // Ending asks first: No leaves it live, Yes ends it and the list says so.
    void endAgreementAsksFirst()
    {
        TF_Subscriptions *s = open();
        const int row = rowOf(*s, 1);
        s->RegisteredTimesGrid->setFocusedRow(row);
        // The context menu holds exactly one action, which ends the agreement.
        QCOMPARE(s->PopupMenu1->actions().size(), 1);
        QAction *end = s->PopupMenu1->actions().first();
        QCOMPARE(end->text(), QStringLiteral("Skrá hættur ( older version )"));

        // Queues the answer for the next confirmation the form asks for.
        dialogs.answerNext(Dialogs::No);
        end->trigger();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, Dialogs::Kind::Confirmation);
        QVERIFY(dialogs.messages[0].text.contains(QStringLiteral("Bílaverkstæði Ægis ehf.")));
        // Answering No leaves stada at 0.
        QCOMPARE(number(QStringLiteral("select stada from temp_kvittanir where id = 1")), 0.0);

        dialogs.answerNext(Dialogs::Yes);
        end->trigger();
        QCOMPARE(number(QStringLiteral("select stada from temp_kvittanir where id = 1")), 1.0);
        // All five fixture rows remain: ending sets stada and deletes nothing.
        QCOMPARE(number(QStringLiteral("select count(*) from temp_kvittanir")), 5.0); // never deleted
        // The list row is refreshed in place and keeps the focus.
        QCOMPARE(s->RegisteredTimesGrid->displayText(row, QStringLiteral("stada")), QStringLiteral("Hættur"));
        QCOMPARE(s->RegisteredTimesGrid->focusedRow(), row);
    }

    // Without the screens built elsewhere the buttons say so and change nothing.
    void editAndNewThroughTheirSeams()
    {
        int edited = -1;
        // The seam is replaced by a lambda that records the id it is given; cleanup registers the
        // real one again.
        TF_Subscriptions::setEditScreen([&](int id, QWidget *) { edited = id; });
        TF_Subscriptions *s = open();
        s->RegisteredTimesGrid->setFocusedRow(rowOf(*s, 3));
        s->cxButton2->click();
        // The seam receives the agreement id 3, not the row index.
        QCOMPARE(edited, 3);
        QCOMPARE(s->RegisteredTimesGrid->focusedRow(), rowOf(*s, 3));
        TF_Subscriptions::setEditScreen({});
    }
};

ZZ_TEST_MAIN(TestSubscriptions)
#include "tst_subscriptions.moc"
