/*
 * Runs the TF_Login dialog against a company database that initTestCase fills with staff rows at
 * access levels 0 to 5 and 7, including two rows that share one password. Passwords are typed into
 * ePassw or entered with the keypad buttons, then confirmed with Button11 or Return. The outcome
 * is read from LoginOK, the dialog result, the messages DialogRecorder caught, and Program's end
 * request. init clears both the messages and the end request before each test. The shell and its
 * database connection are shared by all tests, so tests that disconnect it reconnect it at their
 * end.
 */
#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"
#include "platform/Program.h"
#include "shell/U_Login.h"

#include <QLineEdit>
#include <QPushButton>

class TestLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<TestShell::Shell> shell;
    std::unique_ptr<DialogRecorder> dialogs;

    // Buttons are found by object name. A name that does not exist gives a null pointer.
    QPushButton *button(TF_Login &dlg, const QString &name) { return dlg.findChild<QPushButton *>(name); }
    void signIn(TF_Login &dlg, const QString &password)
    {
        // Focus is set first so the typed digits land in the password field.
        dlg.ePassw->setFocus();
        QTest::keyClicks(dlg.ePassw, password);
        QTest::mouseClick(button(dlg, "Button11"), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        dialogs = std::make_unique<DialogRecorder>();
        shell = TestShell::start("Innskráning ehf.");
        // tvi1 and tvi2 share the password 8888 at levels 3 and 1, for the "first row decides"
        // case.
        TestDb::runSql(shell->database,
                       "INSERT INTO solumenn (name, fullnafn, passw, adgangur) VALUES "
                       "('anna', 'Anna Jónsdóttir', '1111', 3), ('bjarni', 'Bjarni', '2222', 1),"
                       "('gunna', 'Guðrún', '3333', 2), ('dagur', 'Dagur', '4444', 4), ('eva', 'Eva', '5555', 5),"
                       "('nonni', 'Jón', '0000', 0), ('sjo', 'Sjöundi', '7777', 7),"
                       "('tvi1', 'Fyrri', '8888', 3), ('tvi2', 'Seinni', '8888', 1);");
    }
    void cleanupTestCase()
    {
        shell.reset();
        dialogs.reset();
    }
    void init()
    {
        dialogs->clear();
        // Program's end request outlives a single test, so each test starts with it cleared.
        Program::resetEnd();
    }

    void levels_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("level 3") << "1111" << "" << true;
        // Only level 3 signs in. Levels 1, 2, 4 and 5 get the message about missing rights, level
        // 0 gets the same message as an unknown password, and level 7 is refused without any
        // message.
        QTest::newRow("level 1") << "2222" << "Notandi hefur ekki réttindi" << false;
        QTest::newRow("level 2") << "3333" << "Notandi hefur ekki réttindi" << false;
        QTest::newRow("level 4") << "4444" << "Notandi hefur ekki réttindi" << false;
        QTest::newRow("level 5") << "5555" << "Notandi hefur ekki réttindi" << false;
        QTest::newRow("level 0") << "0000" << "Notandi ekki til!" << false;
        QTest::newRow("level 7") << "7777" << "" << false;
        QTest::newRow("unknown password") << "9999" << "Notandi ekki til!" << false;
        // 8888 matches a level 3 row and a level 1 row. The sign-in succeeds, so the level 3 row
        // is the one used.
        QTest::newRow("first row decides") << "8888" << "" << true;
    }
    void levels()
    {
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(bool, signedIn);
        TF_Login dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        signIn(dlg, password);
        QCOMPARE(dlg.LoginOK, signedIn);
        QCOMPARE(dlg.result() == QDialog::Accepted, signedIn);
        QCOMPARE(dialogs->texts(), message.isEmpty() ? QStringList() : QStringList({message}));
        // The field is emptied after every attempt, whether it succeeds or not.
        QCOMPARE(dlg.ePassw->text(), QString());
        if (!signedIn) {
            QVERIFY(dlg.isVisible());
            // A failed attempt keeps the dialog open and puts focus back in the password field for
            // the next try.
            QVERIFY(dlg.ePassw->hasFocus());
        }
        // None of these outcomes asks the program to end.
        QCOMPARE(Program::endRequested(), false);
    }

    void enterSignsIn()
    {
        TF_Login dlg;
        dlg.show();
        QTest::keyClicks(dlg.ePassw, "1111");
        // Return confirms the password just as Button11 does.
        QTest::keyClick(dlg.ePassw, Qt::Key_Return);
        QVERIFY(dlg.LoginOK);
        QVERIFY(dialogs->messages.isEmpty());
    }

    void keypadAppendsDigits()
    {
        TF_Login dlg;
        // The result 123450 shows that Button10 enters 0 and each other button enters its own
        // digit.
        for (const char *name : {"Button1", "Button2", "Button3", "Button4", "Button5", "Button10"})
            QTest::mouseClick(button(dlg, name), Qt::LeftButton);
        QCOMPARE(dlg.ePassw->text(), QString("123450"));
        // Digits from the keypad stay hidden as a password.
        QCOMPARE(dlg.ePassw->echoMode(), QLineEdit::Password);
    }

    void emptyPasswordAsksNothing()
    {
        // With the connection closed, any query would fail with an error.
        shell->form->LocalDBConnection->Disconnect();
        TF_Login dlg;
        // An empty password gives level 0 without a query, so the click reports an unknown user
        // instead of a database error.
        QCOMPARE(dlg.checkLoginTouch(QString()), 0);
        QTest::mouseClick(button(dlg, "Button11"), Qt::LeftButton);
        QCOMPARE(dialogs->texts(), QStringList({"Notandi ekki til!"}));
        shell->form->LocalDBConnection->Connect();
    }

    void databaseFailureKeepsTheText()
    {
        shell->form->LocalDBConnection->Disconnect();
        TF_Login dlg;
        dlg.show();
        QTest::keyClicks(dlg.ePassw, "1111");
        QTest::mouseClick(button(dlg, "Button11"), Qt::LeftButton);
        // With the connection closed the query fails. There is exactly one error message, and the
        // typed password stays so the user can retry.
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].kind, Dialogs::Kind::Error);
        QCOMPARE(dlg.ePassw->text(), QString("1111"));
        QVERIFY(!dlg.LoginOK);
        QVERIFY(dlg.isVisible());
        shell->form->LocalDBConnection->Connect();
    }

    void closingWithoutSignInEnds()
    {
        TF_Login dlg;
        dlg.show();
        dlg.close();
        // Closing without signing in asks the program to end, with exit code 0.
        QVERIFY(Program::endRequested());
        QCOMPARE(Program::exitCode(), 0);
    }

    void closingAfterSignInGoesOn()
    {
        TF_Login dlg;
        dlg.show();
        signIn(dlg, "1111");
        // A successful sign-in hides the dialog without ending the program.
        QVERIFY(!dlg.isVisible());
        QVERIFY(!Program::endRequested());
    }

    void oddStaffTables_data()
    {
        QTest::addColumn<QString>("ddl");
        // Each row leaves a staff table that no whole-number level can be read from: too few
        // columns, or a level stored as "3.5" or as text.
        QTest::newRow("fewer than eleven columns") << "DROP TABLE solumenn; CREATE TABLE solumenn (id INT, name VARCHAR(20), "
                                                      "passw VARCHAR(20)); INSERT INTO solumenn VALUES (1, 'a', '1234');";
        QTest::newRow("level not a whole number") << "ALTER TABLE solumenn MODIFY adgangur VARCHAR(10); "
                                                     "INSERT INTO solumenn (name, passw, adgangur) VALUES ('a', '1234', '3.5');";
        QTest::newRow("level is text") << "ALTER TABLE solumenn MODIFY adgangur VARCHAR(10); "
                                          "INSERT INTO solumenn (name, passw, adgangur) VALUES ('a', '1234', 'þrír');";
    }
    void oddStaffTables()
    {
        QFETCH(QString, ddl);
        const QString id = TestDb::createCompany("Skrýtin ehf.");
        // The statements run in the new company's database, whose name is m followed by the id.
        TestDb::runSql("m" + id, ddl);
        auto conn = TestDb::connect("m" + id);
        // The shell's connection is swapped in only for the single call and put back before any
        // comparison. A failing check therefore cannot leave the shell pointing at a database that
        // is about to be dropped.
        DbConnection *saved = shell->form->LocalDBConnection;
        shell->form->LocalDBConnection = conn.get();
        TF_Login dlg;
        const int level = dlg.checkLoginTouch("1234");
        shell->form->LocalDBConnection = saved;
        // A table the level cannot be read from gives level 0 instead of an error.
        QCOMPARE(level, 0);
        TestDb::dropDatabase("m" + id);
    }
};

ZZ_TEST_MAIN(TestLogin)
#include "tst_login.moc"
