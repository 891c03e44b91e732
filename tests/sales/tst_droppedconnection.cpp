#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "sales/SalesForms.h"
#include "sales/UCustomerList.h"
#include "sales/UCustomerNew.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

// The customer register and card on a database server of the test's own,
// whose sessions are dropped under the program (killed from another
// connection, idle past wait_timeout, the server restarted): the next
// refresh and the next save work, as if nothing had happened.

class TestDroppedConnection : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb::OwnServer> server;
    std::unique_ptr<TestShell::Shell> shell;
    DialogRecorder dialogs;
    TFCustomerList *list = nullptr;

    // Connected to no database, so it is not among the sessions killed.
    std::unique_ptr<DbConnection> check;

    QString name(const QString &id)
    {
        SqlQuery q(*check, QStringLiteral("select name from `%1`.customers where id = :id").arg(shell->database));
        q.bind(QStringLiteral("id"), id).exec();
        return q.next() ? q.asString(0) : QStringLiteral("<none>");
    }

    int programSessions()
    {
        SqlQuery q(*check, QStringLiteral("select count(*) from information_schema.processlist where db = :db"));
        q.bind(QStringLiteral("db"), shell->database).exec();
        return q.next() ? q.asInteger(0) : -1;
    }

    void drop(const QString &how)
    {
        if (how == QLatin1String("kill")) {
            TestDb::killSessions(shell->database);
        } else if (how == QLatin1String("restart")) {
            server->stop();
            server->start();
        } else {
            QTest::qWait(3500); // past the wait_timeout the row set
        }
        QCOMPARE(programSessions(), 0);
    }

private slots:
    void initTestCase()
    {
        server = std::make_unique<TestDb::OwnServer>();
        server->usedByTestDb();
        registerSalesForms();
        shell = TestShell::start(QStringLiteral("Samband ehf."));
        TestDb::runSql(shell->database, QStringLiteral(
            "INSERT INTO customers (id, name, ssn, modified) VALUES ('0101302989', 'Anna Þórðardóttir', '0101302989', "
            "'2024-03-01 10:00:00');"));
        check = TestDb::connect(QString(), QStringLiteral("check"));
        TestShell::showSignedIn(*shell);
        list = TestShell::openFromMenu<TFCustomerList>(*shell, &TForm2::GetCustomerList);
        QVERIFY(list);
        QTRY_COMPARE(list->cxGrid1->rowCount(), 1);
    }

    void cleanupTestCase()
    {
        check.reset();
        shell.reset();
        server.reset();
    }

    void init() { dialogs.clear(); }

    void cleanup() { SqlQuery::execute(*check, QStringLiteral("SET GLOBAL wait_timeout = 28800")); }

    // After the drop a customer added meanwhile shows at "Uppfæra", and the
    // card opened from the list saves a change made after a second drop.
    void refreshAndSaveAfterDrop_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("id");
        QTest::newRow("sessions killed") << "kill" << "1111111119";
        QTest::newRow("sessions idle past wait_timeout") << "idle" << "2222222229";
        QTest::newRow("server restarted") << "restart" << "3333333339";
    }

    void refreshAndSaveAfterDrop()
    {
        QFETCH(QString, how);
        QFETCH(QString, id);
        // Changed later than any other customer, so listed first.
        SqlQuery::execute(*check, QStringLiteral("INSERT INTO `%1`.customers (id, name, ssn, modified) VALUES ('%2', "
                                                 "'Nýr %2', '%2', NOW() + INTERVAL %3 DAY)")
                                      .arg(shell->database, id, id.left(1)));
        if (how == QLatin1String("idle")) {
            // Every session the program opens from now on closes after 2 s idle.
            SqlQuery::execute(*check, QStringLiteral("SET GLOBAL wait_timeout = 2"));
            TestDb::killSessions(shell->database);
        }
        drop(how);

        DataGrid &g = *list->cxGrid1;
        const int before = g.rowCount();
        QTest::mouseClick(list->cxButton3, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList());
        QCOMPARE(g.rowCount(), before + 1);
        QCOMPARE(g.value(0, QStringLiteral("id")).toString(), id); // the newest change first

        g.setFocusedRow(0);
        QString shown;
        bool saved = false;
        whenModal([&](QDialog *dlg) {
            struct Closer {
                QDialog *dialog;
                ~Closer()
                {
                    if (dialog->isVisible())
                        dialog->reject(); // a failed save keeps the card open
                }
            } closer{dlg};
            auto *card = qobject_cast<TFCustomerNew *>(dlg);
            QVERIFY(card);
            shown = card->edName->text();
            drop(how);
            card->edName->setText(QStringLiteral("Breytt ") + id);
            QTest::mouseClick(card->btnSave, Qt::LeftButton);
            saved = !card->isVisible();
        });
        QTest::mouseClick(list->cxButton2, Qt::LeftButton);
        QCOMPARE(shown, QStringLiteral("Nýr ") + id);
        QVERIFY(saved);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Viðskiptavinur vistaður")});
        QCOMPARE(name(id), QStringLiteral("Breytt ") + id);
        QCOMPARE(g.value(g.focusedRow(), QStringLiteral("name")).toString(), QStringLiteral("Breytt ") + id);
    }

    // While the server is down a refresh says what happened; once it is back
    // the next refresh works.
    void serverDownThenBack()
    {
        server->stop();
        QTest::mouseClick(list->cxButton3, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.lastText().contains(QStringLiteral("Sambandið við gagnagrunninn rofnaði og ekki tókst að tengjast honum aftur")),
                 qPrintable(dialogs.lastText()));
        server->start();
        dialogs.clear();
        const int before = list->cxGrid1->rowCount();
        SqlQuery::execute(*check, QStringLiteral("INSERT INTO `%1`.customers (id, name, ssn, modified) VALUES "
                                                 "('4444444449', 'Eftir endurræsingu', '4444444449', NOW())").arg(shell->database));
        QTest::mouseClick(list->cxButton3, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList());
        QCOMPARE(list->cxGrid1->rowCount(), before + 1);
    }
};

ZZ_TEST_MAIN(TestDroppedConnection)
#include "tst_droppedconnection.moc"
