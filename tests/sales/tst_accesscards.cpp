// The access-card screens in a main window: the sold-card search on an
// access-card database reached through the settings file's own section, and
// the check-in list on the portal database, both driven as a user does.

#include "DialogRecorder.h"
#include "KeyInput.h"
#include "StandIns.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/Clock.h"
#include "platform/DateEdit.h"
#include "platform/Db.h"
#include "platform/DataGrid.h"
#include "platform/TabHost.h"
#include "sales/SalesForms.h"
#include "sales/U_AccessCard_Access.h"
#include "sales/U_AccessCardsList.h"
#include "shell/u_PortalIniFile.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QScopeGuard>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

// Cards: owners 0101302989 Þórður (two cards), 1203755559 Þóra, 2304861119
// Ásta; card 5003 was sold at a location the table does not name; a card of
// an owner missing from `customers` is never listed.
static const char *kCards =
    "INSERT INTO customers VALUES ('0101302989','Þórður Ásgeirsson'),('1203755559','Þóra Björk'),"
    " ('2304861119','Ásta Þórðardóttir');"
    "INSERT INTO accesscardlocations VALUES (1,'Laugardalslaug'),(2,'Vesturbæjarlaug');"
    "INSERT INTO invoicelinesoptions (storeId, OptionString7, OptionString8, kvittanir_ItemId, OptionDateTime1,"
    " OptionInteger2, OptionInteger3) VALUES"
    " (1,'10 miða kort','0101302989','5001','2026-03-05 00:00:00',10,3),"
    " (2,'Árskort','0101302989','5002','2027-01-31 00:00:00',365,0),"
    " (9,'5 miða kort','1203755559','5003','2026-12-24 00:00:00',5,7),"
    " (1,'10 miða kort','2304861119','6001','2026-11-01 00:00:00',10,10),"
    " (1,'10 miða kort','9999999999','7001','2026-11-01 00:00:00',10,0);";

// Clock: Thursday 17 December 2026, 10:00. Check-ins on the edges of the
// default window (seven days back to the end of today) and of 08:00-17:00.
static const char *kCheckIns =
    "INSERT INTO storenames VALUES (1,'Laugardalslaug'),(2,'Vesturbæjarlaug');"
    "INSERT INTO accesslog (StoreID, ItemName, soldStoreID, `when`, Granted, AccessCardId) VALUES"
    " (1,'10 miða kort',1,'2026-12-09 23:59:59',1,'5001'),"  // before the window
    " (1,'10 miða kort',1,'2026-12-10 00:00:00',1,'5001'),"  // first moment of the window
    " (2,'Árskort',2,'2026-12-15 07:00:00',1,'5002'),"
    " (2,'Árskort',2,'2026-12-16 12:30:00',0,'5002'),"
    " (1,'10 miða kort',1,'2026-12-17 23:59:59.500',1,'5001')," // last half second of "Til"
    " (3,'Gestakort',1,'2026-12-16 12:00:00',1,'8001'),"      // location not named: not listed
    // Earlier, on the edges of time-of-day windows to the second.
    " (1,'10 miða kort',1,'2026-12-02 07:59:59',1,'5001'),"
    " (1,'10 miða kort',1,'2026-12-02 08:00:00',1,'5001'),"
    " (2,'Árskort',2,'2026-12-03 17:00:00',1,'5002'),"
    " (2,'Árskort',2,'2026-12-03 17:00:01',1,'5002'),"
    " (1,'10 miða kort',1,'2026-12-04 00:00:00',1,'5001'),"
    " (1,'10 miða kort',1,'2026-12-04 23:59:59',1,'5001');";

// Every slot opens its screen from the menu of the single shell started in initTestCase, so the
// slots depend on init clearing the recorded dialogs and on cleanup closing every tab before the
// next slot runs.
class TestAccessCards : public QObject {
    Q_OBJECT

    DialogRecorder dialogs;
    // This is the main window on a settings file that points at both test databases. It is created
    // in initTestCase and released in cleanupTestCase.
    std::unique_ptr<TestShell::Shell> shell;
    // These are the database names returned by TestDb::createDatabase: m_cards for the sold cards,
    // m_portal for the check-in log.
    QString m_cards;
    QString m_portal;

    // Opens a Screen by running the given TForm2 menu action on the shell. Every caller checks the
    // result with QVERIFY, so a null pointer fails the slot.
    template <typename Screen>
    Screen *open(void (TForm2::*action)())
    {
        return TestShell::openFromMenu<Screen>(*shell, action);
    }

    // Reads a column by name through the view's model, so values come out in the order the view
    // shows them (after any header sort) and as display-role text, such as formatted dates, rather
    // than as raw stored values.
    static QStringList column(const DataGrid &g, const QString &name)
    {
        QStringList out;
        const QTableView *view = g.view();
        const int c = g.columnIndex(name);
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, c).data().toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        registerSalesForms();
        // Fixing the clock makes the check-in screen's default window predictable. checkInDefaults
        // and the default-window data row expect dates counted back from this moment.
        Clock::set(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        m_cards = TestDb::createDatabase(QStringLiteral("cards"));
        // The schema is loaded before kCards because the inserts need its tables. The portal
        // database below follows the same order.
        TestDb::runSqlFile(m_cards, TestDb::sourceDir() + QStringLiteral("/db/accesscard.sql"));
        TestDb::runSql(m_cards, QString::fromUtf8(kCards));
        m_portal = TestDb::createDatabase(QStringLiteral("portal"));
        TestDb::runSqlFile(m_portal, TestDb::sourceDir() + QStringLiteral("/db/portal.sql"));
        TestDb::runSql(m_portal, QString::fromUtf8(kCheckIns));

        // These keys give the portal and the access-card connections their own sections of the
        // settings file. settingsDefaultPort and cardServerFailures read the values back through
        // shell->form->Settings, and a failure message must name the [AccessCardServerConnection]
        // section.
        shell = TestShell::start(QStringLiteral("Sundlaugin ehf."),
                                 {{"General/ConnectToPortalDB", "1"},
                                  {"PortalServerConnection/Servername", TestDb::host()},
                                  {"PortalServerConnection/Portnumber", QString::number(TestDb::port())},
                                  {"PortalServerConnection/Username", TestDb::user()},
                                  {"PortalServerConnection/Password", TestDb::password()},
                                  {"PortalServerConnection/Database", m_portal},
                                  {"AccessCardServerConnection/Servername", TestDb::host()},
                                  {"AccessCardServerConnection/Portnumber", QString::number(TestDb::port())},
                                  {"AccessCardServerConnection/Username", TestDb::user()},
                                  {"AccessCardServerConnection/Password", TestDb::password()},
                                  {"AccessCardServerConnection/Database", m_cards}});
        TestShell::showSignedIn(*shell);
    }

    void cleanupTestCase()
    {
        // The shell is released first, which frees the main window and any screens left in it,
        // before the clock is cleared for whatever runs next.
        shell.reset();
        Clock::set(QDateTime());
    }

    // Each slot asserts only on the dialogs raised during that slot, so the recorder starts empty
    // every time.
    void init() { dialogs.clear(); }
    // Closing all tabs after each slot means the next open builds a fresh screen with default
    // fields and no earlier results.
    void cleanup() { shell->form->cxPageControl1->closeAllTabs(); }

    void settingsDefaultPort()
    {
        // A settings file that does not exist yields port 3307 for the card server. The shell's
        // own settings must still carry the database and password written in initTestCase.
        TPortalClientSetting none(shell->path(QStringLiteral("missing.ini")));
        QCOMPARE(none.AccessCardPortnumber, 3307);
        QCOMPARE(shell->form->Settings->AccessCardDatabase, m_cards);
        QCOMPARE(shell->form->Settings->AccessCardPassword, TestDb::password());
    }

    void search_data()
    {
        QTest::addColumn<QString>("kennitala");
        QTest::addColumn<QString>("nafn");
        QTest::addColumn<QString>("numer");
        QTest::addColumn<QStringList>("cards");
        // With no criteria, every card whose owner has a customers row is listed, highest card
        // number first. Card 7001 is absent because its owner 9999999999 is not in customers.
        QTest::newRow("all fields empty") << "" << "" << "" << QStringList{"6001", "5003", "5002", "5001"};
        // "0375" occurs only inside 1203755559, in the middle of the number, so the kennitala
        // field matches anywhere in the number.
        QTest::newRow("part of the number, anywhere") << "0375" << "" << "" << QStringList{"5003"};
        // The name field matches only at the start of a name. "Þór" starts the names of the owners
        // of 5001, 5002 and 5003, while "Björk" appears only after a space and finds nothing.
        QTest::newRow("name begins with") << "" << "Þór" << "" << QStringList{"5003", "5002", "5001"};
        QTest::newRow("name only contains") << "" << "Björk" << "" << QStringList{};
        QTest::newRow("card number") << "" << "" << "600" << QStringList{"6001"};
        // A quote, an SQL comment and a backslash must be taken as plain text: no card matches and
        // no error dialog appears.
        QTest::newRow("quote and backslash") << "' or 1=1 -- \\" << "" << "" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, kennitala);
        QFETCH(QString, nafn);
        QFETCH(QString, numer);
        QFETCH(QStringList, cards);
        auto *s = open<TF_AccessCardsList>(&TForm2::ProcessAccessCardsList);
        QVERIFY(s);
        QCOMPARE(shell->form->cxPageControl1->tabText(shell->form->cxPageControl1->indexOf(s)),
                 QStringLiteral("F_AccessCardsList"));
        s->cxTextEdit1->setText(kennitala);
        s->cxTextEdit2->setText(nafn);
        s->cxTextEdit3->setText(numer);
        // Enter in a search field searches as "Leita" does.
        QTest::keyClick(s->cxTextEdit3, Qt::Key_Return);
        // Any dialog here means the typed values broke the search. Its text is printed when the
        // check fails.
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        QCOMPARE(column(*s->cxGrid1, QStringLiteral("kvittanir_ItemId")), cards);
        // The activity indicator must be hidden again once the search has returned.
        QVERIFY(!s->dxActivityIndicator1->isVisible());
    }

    // What is typed is found as typed: a backslash is an ordinary character,
    // "%" and "_" stay wildcards.
    void searchTakesABackslashAsTyped_data()
    {
        QTest::addColumn<QString>("nafn");
        QTest::addColumn<QString>("numer");
        QTest::addColumn<QStringList>("cards");
        // The stored card number is 8\1 with one backslash. Customer 0000000002 owns card 81, so a
        // search that treated the backslash as an escape and dropped it would wrongly list 81 as
        // well.
        QTest::newRow("number as stored") << "" << "8\\1" << QStringList{"8\\1"};
        // Taken as an escape, a trailing backslash would escape nothing. Taken as typed, "8\"
        // matches 8\1 and not 81.
        QTest::newRow("number ends with a backslash") << "" << "8\\" << QStringList{"8\\1"};
        QTest::newRow("name with a backslash") << "Jón \\" << "" << QStringList{"8\\1"};
        // "_" still matches exactly one character: it stands for the backslash in 8\1, but it
        // cannot match 81, which has nothing between 8 and 1.
        QTest::newRow("underscore is one character") << "" << "8_1" << QStringList{"8\\1"};
    }
    void searchTakesABackslashAsTyped()
    {
        QFETCH(QString, nafn);
        QFETCH(QString, numer);
        QFETCH(QStringList, cards);
        // Each backslash is doubled twice, once for C++ and once for the server's string literal,
        // so the stored values hold a single backslash. The two rows are added again for every
        // data row.
        TestDb::runSql(m_cards, QStringLiteral(
            "INSERT INTO customers VALUES ('0000000001','Jón \\\\ Jónsson'),('0000000002','Jón Jónsson');"
            "INSERT INTO invoicelinesoptions (storeId, OptionString7, OptionString8, kvittanir_ItemId, OptionDateTime1,"
            " OptionInteger2, OptionInteger3) VALUES (1,'Kort','0000000001','8\\\\1','2027-01-01',1,0),"
            " (1,'Kort','0000000002','81','2027-01-01',1,0);"));
        // The guard deletes the added rows when the slot returns, including an early return from a
        // failed check, so the other slots still see their four cards.
        const auto cleanUp = qScopeGuard([this] {
            // '000000000_' matches exactly the two kennitala values added above and none of those
            // in kCards.
            TestDb::runSql(m_cards, QStringLiteral("DELETE FROM invoicelinesoptions WHERE OptionString8 LIKE '000000000_';"
                                                   "DELETE FROM customers WHERE id LIKE '000000000_';"));
        });
        auto *s = open<TF_AccessCardsList>(&TForm2::ProcessAccessCardsList);
        QVERIFY(s);
        s->cxTextEdit2->setText(nafn);
        s->cxTextEdit3->setText(numer);
        QTest::mouseClick(s->cxButton1, Qt::LeftButton);
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        QCOMPARE(column(*s->cxGrid1, QStringLiteral("kvittanir_ItemId")), cards);
    }

    void cardColumns()
    {
        auto *s = open<TF_AccessCardsList>(&TForm2::ProcessAccessCardsList);
        QVERIFY(s);
        QTest::mouseClick(s->cxButton1, Qt::LeftButton);
        const DataGrid &g = *s->cxGrid1;
        // These are the visible columns in display order. The data checks below rely on column()
        // finding each by name.
        QCOMPARE(g.visibleColumns(),
                 (QStringList{"Keypt", "kvittanir_ItemId", "id", "name", "utrunnid", "fjoldi", "OptionString7"}));
        // Newest card number first: 6001, 5003, 5002, 5001.
        QCOMPARE(column(g, "Keypt"), (QStringList{"Laugardalslaug", "9", "Vesturbæjarlaug", "Laugardalslaug"}));
        // utrunnid is OptionDateTime1 shown as day.month.year without leading zeros.
        QCOMPARE(column(g, "utrunnid"), (QStringList{"1.11.2026", "24.12.2026", "31.1.2027", "5.3.2026"}));
        // fjoldi equals OptionInteger2 minus OptionInteger3: 10−10=0 for 6001, 5−7=−2 for 5003,
        // 365−0=365 for 5002 and 10−3=7 for 5001.
        QCOMPARE(column(g, "fjoldi"), (QStringList{"0", "-2", "365", "7"}));
        QCOMPARE(column(g, "name").at(1), QStringLiteral("Þóra Björk"));
        QCOMPARE(column(g, "OptionString7").at(2), QStringLiteral("Árskort"));
    }

    // Expiry dates sort as dates, shown as day.month.year without leading
    // zeros: a click on "utrunnid" puts 5.3.2026 before 1.11.2026 before
    // 31.1.2027, the second click the other way.
    void expiryDatesSortAsDates_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("expiries");
        QTest::newRow("one click") << 1 << QStringList{"5.3.2026", "1.11.2026", "24.12.2026", "31.1.2027"};
        QTest::newRow("two clicks") << 2 << QStringList{"31.1.2027", "24.12.2026", "1.11.2026", "5.3.2026"};
    }
    void expiryDatesSortAsDates()
    {
        QFETCH(int, clicks);
        QFETCH(QStringList, expiries);
        auto *s = open<TF_AccessCardsList>(&TForm2::ProcessAccessCardsList);
        QVERIFY(s);
        QTest::mouseClick(s->cxButton1, Qt::LeftButton);
        QHeaderView *header = s->cxGrid1->view()->horizontalHeader();
        const int section = s->cxGrid1->columnIndex(QStringLiteral("utrunnid"));
        // The point is the horizontal middle of the utrunnid section, 6 pixels down in the header
        // viewport, so each click lands on that column's caption. Each further click reverses the
        // order.
        const QPoint caption(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, 6);
        for (int i = 0; i < clicks; ++i)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
        QCOMPARE(column(*s->cxGrid1, QStringLiteral("utrunnid")), expiries);
    }

    void searchWithoutTheServer()
    {
        // A card database that cannot be reached: the message names the
        // failure, the grid is empty, the indicator off, and the next search
        // on a server that answers works.
        auto *s = open<TF_AccessCardsList>(&TForm2::ProcessAccessCardsList);
        QVERIFY(s);
        const QString database = shell->form->Settings->AccessCardDatabase;
        // The live settings are pointed at a database that does not exist, so the next search
        // fails to connect. The original name is put back before the second search.
        shell->form->Settings->AccessCardDatabase = QStringLiteral("no_such_database");
        QTest::mouseClick(s->cxButton1, Qt::LeftButton);
        // The failure is reported exactly once, and the text must name the database that could not
        // be reached.
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY2(dialogs.texts().first().contains(QLatin1String("no_such_database")), qPrintable(dialogs.texts().first()));
        QCOMPARE(s->cxGrid1->rowCount(), 0);
        QVERIFY(!s->dxActivityIndicator1->isVisible());
        shell->form->Settings->AccessCardDatabase = database;
        QTest::mouseClick(s->cxButton1, Qt::LeftButton);
        // Four rows from a second click on the same screen show that a failed search leaves the
        // screen usable without reopening it.
        QCOMPARE(s->cxGrid1->rowCount(), 4);
    }

    // A card server that fails says it is the card server, and where its
    // values are set; the grid stays empty and the indicator goes off.
    void cardServerFailures_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("detail");
        QTest::newRow("unknown database") << "Database" << "engin_kort" << "Ekki náðist samband við aðgangskortaþjóninn"
                                          << "engin_kort";
        QTest::newRow("wrong password") << "Password" << "rangt-lykilord" << "Ekki náðist samband við aðgangskortaþjóninn"
                                        << "Access denied";
        // "closed" only marks the row. The test body puts closedPort() into the settings instead
        // of this value.
        QTest::newRow("nothing listens") << "Portnumber" << "closed" << "Ekki náðist samband við aðgangskortaþjóninn"
                                         << "Can't connect";
        // The portal database accepts the connection but has no card tables, so the failure comes
        // from the query and its message opens differently from the three connection failures.
        QTest::newRow("no card tables") << "Database" << "portal" << "Leitin á aðgangskortaþjóninum"
                                        << "doesn't exist";
    }
    void cardServerFailures()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, start);
        QFETCH(QString, detail);
        // This is a reference to the shell's live settings, which the screen reads when it
        // searches. The old values are saved so that they can be restored.
        TPortalClientSetting &s = *shell->form->Settings;
        const QString database = s.AccessCardDatabase;
        const QString password = s.AccessCardPassword;
        const int port = s.AccessCardPortnumber;
        if (key == QLatin1String("Database"))
            s.AccessCardDatabase = value == QLatin1String("portal") ? m_portal : value;
        else if (key == QLatin1String("Password"))
            s.AccessCardPassword = value;
        else
            s.AccessCardPortnumber = closedPort();
        auto *screen = open<TF_AccessCardsList>(&TForm2::ProcessAccessCardsList);
        QVERIFY(screen);
        QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
        // The values are restored right after the click, before any check that could return early,
        // so a failing row cannot leave broken settings for the next slot.
        s.AccessCardDatabase = database;
        s.AccessCardPassword = password;
        s.AccessCardPortnumber = port;
        // Exactly one error must appear. Its text must start with the row's opening, contain the
        // server's detail, name the settings section to fix, and never repeat the password that
        // was set.
        QCOMPARE(dialogs.messages.size(), 1);
        const QString text = dialogs.lastText();
        QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Error);
        QVERIFY2(text.startsWith(start), qPrintable(text));
        QVERIFY2(text.contains(detail), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("[AccessCardServerConnection]")), qPrintable(text));
        QVERIFY(!text.contains(QLatin1String("rangt-lykilord")));
        QCOMPARE(screen->cxGrid1->rowCount(), 0);
        QVERIFY(!screen->dxActivityIndicator1->isVisible());
    }

    void checkInDefaults()
    {
        auto *a = open<TF_AccessCard_Access>(&TForm2::ProcessAccessCardsAccess);
        QVERIFY(a);
        QCOMPARE(a->windowTitle(), QStringLiteral("Aðgangskerfi - Innskráningar"));
        // With the clock at 10:00 on its day, the window runs from seven days back to that same
        // day, from 00:00:00 to 23:59:59.
        QCOMPARE(a->cxDateFrom->date(), QDate(2026, 12, 10));
        QCOMPARE(a->cxDateTo->date(), QDate(2026, 12, 17));
        QCOMPARE(a->cxTimeFrom->time(), QTime(0, 0, 0));
        QCOMPARE(a->cxTimeTo->time(), QTime(23, 59, 59));
        QCOMPARE(a->cxGrid1->visibleColumns(), (QStringList{"storename", "ItemName", "magn", "when"}));
    }

    void checkIns_data()
    {
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("shown");
        const QDate weekBack(2026, 12, 10), today(2026, 12, 17);
        // In the default window, the 23:59:59 check-in just before the window and the one at
        // unnamed location 3 are left out. The entry at 23:59:59.500 is listed at whole seconds,
        // and the entry with Granted 0 is still listed. Check-in times are shown with leading
        // zeros, newest first.
        QTest::newRow("default window") << QTime(0, 0) << QTime(23, 59, 59) << weekBack << today
                                        << QStringList{"17.12.2026 23:59:59", "16.12.2026 12:30:00", "15.12.2026 07:00:00",
                                                       "10.12.2026 00:00:00"};
        // The time of day is applied to every day. Only 12:30 falls between 08:00 and 17:00, so
        // 07:00 and both midnight-edge entries drop out.
        QTest::newRow("office hours") << QTime(8, 0) << QTime(17, 0) << weekBack << today
                                      << QStringList{"16.12.2026 12:30:00"};
        // A start time later than the end time selects nothing rather than wrapping over midnight.
        QTest::newRow("start after end") << QTime(17, 0) << QTime(8, 0) << weekBack << today << QStringList{};
        // The window ends on the day after its first day, which has no check-ins, so only the
        // entry at the first moment of the window is left.
        QTest::newRow("a day with none") << QTime(0, 0) << QTime(23, 59, 59) << weekBack << QDate(2026, 12, 11)
                                         << QStringList{"10.12.2026 00:00:00"};
        // Both ends of the window count, to the second.
        const QDate early(2026, 12, 1), earlyEnd(2026, 12, 5);
        // 08:00:00 and 17:00:00 fall inside, and 07:59:59 and 17:00:01 fall just outside.
        QTest::newRow("office hours, ends included") << QTime(8, 0) << QTime(17, 0) << early << earlyEnd
                                                     << QStringList{"03.12.2026 17:00:00", "02.12.2026 08:00:00"};
        // Equal start and end times select exactly that one second.
        QTest::newRow("one second") << QTime(17, 0) << QTime(17, 0) << early << earlyEnd
                                    << QStringList{"03.12.2026 17:00:00"};
        QTest::newRow("after hours") << QTime(17, 0, 1) << QTime(23, 59, 59) << early << earlyEnd
                                     << QStringList{"04.12.2026 23:59:59", "03.12.2026 17:00:01"};
        QTest::newRow("night") << QTime(0, 0) << QTime(7, 59, 59) << early << earlyEnd
                               << QStringList{"04.12.2026 00:00:00", "02.12.2026 07:59:59"};
        // Milliseconds in the time edits are dropped: 07:59:59.900 to 08:00:00.900 acts as
        // 07:59:59 to 08:00:00, so both whole-second entries are listed.
        QTest::newRow("a fraction of a second is not shown") << QTime(7, 59, 59, 900) << QTime(8, 0, 0, 900) << early
                                                             << earlyEnd
                                                             << QStringList{"02.12.2026 08:00:00", "02.12.2026 07:59:59"};
    }
    void checkIns()
    {
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, shown);
        auto *a = open<TF_AccessCard_Access>(&TForm2::ProcessAccessCardsAccess);
        QVERIFY(a);
        a->cxTimeFrom->setTime(from);
        a->cxTimeTo->setTime(to);
        a->cxDateFrom->setDate(first);
        a->cxDateTo->setDate(last);
        QTest::mouseClick(a->cxButton1, Qt::LeftButton);
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        QCOMPARE(column(*a->cxGrid1, QStringLiteral("when")), shown);
    }

    // The check-ins stream from the server on a session of their own (a list
    // of many check-ins is read without a value per cell), so the portal
    // connection's own session is not the only one the list has used.
    void checkInsStreamFromTheServer()
    {
        auto *a = open<TF_AccessCard_Access>(&TForm2::ProcessAccessCardsAccess);
        QVERIFY(a);
        QTest::mouseClick(a->cxButton1, Qt::LeftButton);
        QCOMPARE(a->cxGrid1->rowCount(), 4);
        // A separate connection lists the server's sessions on the portal database. Excluding this
        // connection's own id leaves only the sessions opened for the screen.
        std::unique_ptr<DbConnection> probe = TestDb::connect(m_portal);
        SqlQuery q(*probe, QStringLiteral("select count(*) from information_schema.processlist "
                                          "where db = :db and id <> connection_id()"));
        q.bind(QStringLiteral("db"), m_portal);
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.asInteger(0), 2); // the portal connection and its streaming session
    }

    void checkInsGroupedCountEntries()
    {
        auto *a = open<TF_AccessCard_Access>(&TForm2::ProcessAccessCardsAccess);
        QVERIFY(a);
        QTest::mouseClick(a->cxButton1, Qt::LeftButton);
        // Grouping by storename gives one group row per named location, and expanding them puts
        // every group row into the model the loop reads.
        a->cxGrid1->setGroupColumns({QStringLiteral("storename")});
        a->cxGrid1->expandAllGroups();
        // Group rows carry "Fjöldi" with the granted entries of the group.
        QStringList groupTexts;
        const QAbstractItemModel *m = a->cxGrid1->view()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            // The magn cell of a group row holds text with Samtals=<n>, which an ordinary row's
            // cell does not contain.
            const QString row = m->index(r, a->cxGrid1->columnIndex(QStringLiteral("magn"))).data().toString();
            if (row.contains(QLatin1String("Samtals=")))
                groupTexts << row;
        }
        // The default window has two locations. Location 1 has two granted entries for 5001.
        // Location 2 has one granted entry for 5002, because its 12:30 entry was not granted.
        QVERIFY2(groupTexts.size() == 2, qPrintable(groupTexts.join('|')));
        QVERIFY2(groupTexts.join('|').contains(QLatin1String("Samtals=2")), qPrintable(groupTexts.join('|')));
        QVERIFY2(groupTexts.join('|').contains(QLatin1String("Samtals=1")), qPrintable(groupTexts.join('|')));
    }

    void closeButtonHidesTheScreen()
    {
        auto *a = open<TF_AccessCard_Access>(&TForm2::ProcessAccessCardsAccess);
        QVERIFY(a);
        QVERIFY(a->isVisible());
        QTest::mouseClick(a->cxButton2, Qt::LeftButton);
        QVERIFY(!a->isVisible());
    }

    // "Leita" pauses once (the indicator shows) before it connects to the
    // card database; a tab closed by then stops the search before it
    // connects: no message (the database named here does not exist), no tab,
    // the screen freed once the search has returned.
    void closingTheTabBeforeTheSearchConnects()
    {
        auto *opened = open<TF_AccessCardsList>(&TForm2::ProcessAccessCardsList);
        QVERIFY(opened);
        // The QPointer becomes null once the screen is deleted, which the last check relies on.
        QPointer<TF_AccessCardsList> s = opened;
        TabHost *tabs = shell->form->cxPageControl1;
        const int before = tabs->count();
        const QString database = shell->form->Settings->AccessCardDatabase;
        // The database does not exist, so a search that went on to connect would raise an error
        // dialog. An empty dialog list shows that the search stopped first.
        shell->form->Settings->AccessCardDatabase = QStringLiteral("no_such_database");
        bool closed = false;
        QObject probe;
        // The zero-delay timer fires in the event loop that runs during the search's pause, so the
        // tab is closed while the click is still being handled. Using probe as the context drops
        // the timer if probe is gone.
        QTimer::singleShot(0, &probe, [&] { closed = TestShell::clickTabClose(*shell, s); });
        // The click returns only after the search has stopped, so the checks below see its final
        // state.
        QTest::mouseClick(s->cxButton1, Qt::LeftButton);
        shell->form->Settings->AccessCardDatabase = database;
        QVERIFY(closed);
        QCOMPARE(tabs->count(), before - 1);
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        // Delivering pending deferred deletes lets a screen scheduled with deleteLater actually be
        // freed before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(s.isNull());
    }
};

ZZ_TEST_MAIN(TestAccessCards)
#include "tst_accesscards.moc"
