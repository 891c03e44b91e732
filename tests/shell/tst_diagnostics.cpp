// The diagnostics dialog against listeners of the test's own on 127.0.0.1
// (the test database server answering, a closed port refusing, a listener
// that stays silent until the time-out), never another address: the captions
// and ticks of each check, the LAN scan's bounds, the window staying
// responsive, and closing during the checks.

#include "StandIns.h"
#include "TestDb.h"
#include "TestMain.h"

#include "shell/U_KestarHelp.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QStringList listed(const QListWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

} // namespace

class TestDiagnostics : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    QTcpServer silent; // accepts and never says a word

    DiagnosticsConfig base() const
    {
        DiagnosticsConfig c;
        c.internetHost = QStringLiteral("127.0.0.1");
        c.internetPort = TestDb::port();
        c.pingProgram = folder.filePath("no-such-ping");
        c.teamViewerFolders = {folder.filePath("none")};
        c.lanRange = QStringLiteral("127.0.0.1");
        c.lanPort = TestDb::port();
        c.lanTimeoutMs = 500;
        return c;
    }

    // Shows the dialog and waits for its checks to end.
    static bool runChecks(TF_KestarHelp &dlg, int timeoutMs = 10000)
    {
        dlg.show();
        if (!dlg.checking())
            return false;
        QElapsedTimer t;
        t.start();
        while (dlg.checking() && t.elapsed() < timeoutMs)
            QTest::qWait(20);
        return !dlg.checking();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        QVERIFY(silent.listen(QHostAddress::LocalHost));
    }

    void allAnswering()
    {
        TF_KestarHelp dlg;
        dlg.config = base();
        dlg.databaseServer = QStringLiteral("127.0.0.1");
        // A stand-in remote-support program in the second folder searched.
        QDir(folder.path()).mkpath("tv");
        QFile program(folder.filePath("tv/teamviewer"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\nexit 0\n");
        program.close();
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        dlg.config.teamViewerFolders = {folder.filePath("none"), folder.filePath("tv")};
        // A ping stand-in that answers, run with its arguments (no shell between).
        QFile ping(folder.filePath("ping-ok"));
        QVERIFY(ping.open(QIODevice::WriteOnly));
        ping.write("#!/bin/sh\n[ \"$1\" = -c ] && [ \"$2\" = 1 ] && [ \"$5\" = 127.0.0.1 ] && exit 0\nexit 1\n");
        ping.close();
        ping.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        dlg.config.pingProgram = ping.fileName();

        QVERIFY(runChecks(dlg));
        QCOMPARE(dlg.cbCheckInternet->text(), QString("Internet - OK"));
        QVERIFY(dlg.cbCheckInternet->isChecked());
        QCOMPARE(dlg.cbPing->text(), QString("Ping Database - 127.0.0.1 - OK"));
        QVERIFY(dlg.cbPing->isChecked());
        QCOMPARE(dlg.cbTeamviewer->text(), QString("Check Teamviewer - OK"));
        QVERIFY(dlg.cbTeamviewer->isChecked());
        QVERIFY(!dlg.SpeedButton1->isHidden());
        QCOMPARE(listed(dlg.ListBox1), QStringList({"127.0.0.1"}));
        QVERIFY(dlg.CheckBox1->isChecked());
        QCOMPARE(dlg.lbInformation->text(), QString());
    }

    void refusingAndSilent_data()
    {
        QTest::addColumn<bool>("silentListener");
        QTest::addRow("refusing") << false;
        QTest::addRow("silent until the time-out") << true;
    }
    void refusingAndSilent()
    {
        QFETCH(bool, silentListener);
        TF_KestarHelp dlg;
        dlg.config = base();
        const quint16 port = silentListener ? silent.serverPort() : closedPort();
        dlg.config.internetPort = silentListener ? closedPort() : port;
        dlg.config.lanPort = port;
        dlg.databaseServer = QStringLiteral("db.example.invalid");
        QElapsedTimer t;
        t.start();
        QVERIFY(runChecks(dlg));
        QCOMPARE(dlg.cbCheckInternet->text(), QString("Internet - Failed"));
        QVERIFY(!dlg.cbCheckInternet->isChecked());
        QCOMPARE(dlg.cbPing->text(), QString("Ping Database - db.example.invalid - FAILED"));
        QCOMPARE(dlg.cbTeamviewer->text(), QString("Check Teamviewer"));
        QVERIFY(dlg.SpeedButton1->isHidden());
        // Neither a refusal nor silence is a database server.
        QCOMPARE(listed(dlg.ListBox1), QStringList());
        QVERIFY(dlg.CheckBox1->isChecked());
        if (silentListener)
            QVERIFY2(t.elapsed() >= dlg.config.lanTimeoutMs * 9 / 10, "the silent listener was waited for"); // timers may fire 5% early
    }

    void staysResponsiveAndClosesDuringTheChecks()
    {
        auto *dlg = new TF_KestarHelp;
        dlg->config = base();
        dlg->config.lanPort = silent.serverPort();
        dlg->config.lanTimeoutMs = 3000;
        dlg->NotCloseOnExit = true;
        dlg->show();
        QVERIFY(dlg->checking());
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(50);
        QTRY_COMPARE_WITH_TIMEOUT(dlg->lbInformation->text(), QString("Searching for DB..."), 5000);
        QTest::qWait(500);
        QVERIFY2(ticks >= 5, "the main thread kept running while the scan waited");
        QVERIFY(dlg->checking());
        QTest::mouseClick(dlg->findChild<QPushButton *>("btnClose"), Qt::LeftButton);
        QVERIFY(!dlg->isVisible());
        QElapsedTimer t;
        t.start();
        delete dlg; // waits for the task, which stops soon
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QTest::qWait(100); // results posted late go nowhere
    }

    void theScanIsBounded()
    {
        TF_KestarHelp dlg;
        dlg.config = base();
        dlg.config.lanRange = QStringLiteral("127.0.0.0/16");
        dlg.config.lanMaxAddresses = 256;
        QVERIFY(runChecks(dlg));
        QVERIFY(!dlg.CheckBox1->isChecked());
        QCOMPARE(listed(dlg.ListBox1), QStringList({"Of mörg vistföng til að leita á (mest 256): 127.0.0.0/16"}));

        // The whole scan stops at its time limit.
        TF_KestarHelp slow;
        slow.config = base();
        slow.config.lanPort = silent.serverPort();
        slow.config.lanTimeoutMs = 5000;
        slow.config.lanTimeLimitMs = 300;
        QElapsedTimer t;
        t.start();
        QVERIFY(runChecks(slow));
        QVERIFY(t.elapsed() < 3000);
        QVERIFY(!slow.CheckBox1->isChecked());
        QCOMPARE(slow.ListBox1->count(), 1);
        QVERIFY2(slow.ListBox1->item(0)->text().startsWith("Leit hætt eftir 300 ms"), qPrintable(slow.ListBox1->item(0)->text()));
    }

    void ranges_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("addresses");
        QTest::addRow("single") << "10.1.2.3" << QStringList{"10.1.2.3"};
        QTest::addRow("span") << "10.1.2.254-10.1.3.1" << QStringList{"10.1.2.254", "10.1.2.255", "10.1.3.0", "10.1.3.1"};
        QTest::addRow("/30 without network and broadcast") << "192.168.5.9/30" << QStringList{"192.168.5.9", "192.168.5.10"};
        QTest::addRow("list") << " 10.0.0.1 , 10.0.0.5" << QStringList{"10.0.0.1", "10.0.0.5"};
        QTest::addRow("/24") << "192.168.1.77/24" << QStringList();
        QTest::addRow("backwards") << "10.0.0.9-10.0.0.1" << QStringList{"!"};
        QTest::addRow("not an address") << "server.local" << QStringList{"!"};
        QTest::addRow("too many") << "10.0.0.0/8" << QStringList{"!"};
    }
    void ranges()
    {
        QFETCH(QString, range);
        QFETCH(QStringList, addresses);
        if (addresses == QStringList{"!"}) {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, diagnosticsAddresses(range, 1024));
            return;
        }
        const QStringList got = diagnosticsAddresses(range, 1024);
        if (range.endsWith("/24")) {
            QCOMPARE(got.size(), 254);
            QCOMPARE(got.first(), QString("192.168.1.1"));
            QCOMPARE(got.last(), QString("192.168.1.254"));
        } else {
            QCOMPARE(got, addresses);
        }
    }

    void aHostLookingLikeAnOptionIsNotPinged()
    {
        DiagnosticsConfig c = base();
        QFile marker(folder.filePath("ran"));
        QFile ping(folder.filePath("ping-any"));
        QVERIFY(ping.open(QIODevice::WriteOnly));
        ping.write(("#!/bin/sh\ntouch '" + marker.fileName() + "'\nexit 0\n").toUtf8());
        ping.close();
        ping.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        c.pingProgram = ping.fileName();
        QVERIFY(!TF_KestarHelp::IPExists(c, "-f"));
        QVERIFY(!marker.exists());
        // A name with shell characters reaches the program as one argument.
        QVERIFY(TF_KestarHelp::IPExists(c, "a;touch x"));
        QVERIFY(marker.exists());
        QVERIFY(!QFile::exists("x"));
    }
};

ZZ_TEST_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"
