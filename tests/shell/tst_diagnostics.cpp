// The diagnostics dialog against listeners of the test's own on 127.0.0.1
// (the test database server answering, a closed port refusing, a listener
// that stays silent until the time-out), never another address: the captions
// and ticks of each check, the LAN scan's bounds, the window staying
// responsive, and closing during the checks.

#include "DialogRecorder.h"
#include "StandIns.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "shell/ShellForms.h"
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
#include <QThreadPool>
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

    // Aims the internet check and a one-address LAN scan at the test database server on 127.0.0.1.
    // The 500 ms per-address time-out keeps a failing scan short. Tests change single fields of
    // the returned copy.
    DiagnosticsConfig base() const
    {
        DiagnosticsConfig c;
        c.internetHost = QStringLiteral("127.0.0.1");
        c.internetPort = TestDb::port();
        c.lanRange = QStringLiteral("127.0.0.1");
        c.lanPort = TestDb::port();
        c.lanTimeoutMs = 500;
        return c;
    }
    // Both paths lie inside the temporary folder and are never created, so neither the ping check
    // nor the remote-support check finds a program to run.
    DiagnosticsPrograms noPrograms() const
    {
        return {folder.filePath("no-such-ping"), {folder.filePath("none/teamviewer")}};
    }
    // An executable script of the test's own.
    QString script(const QString &name, const QByteArray &text) const
    {
        QFile f(folder.filePath(name));
        // An empty path is returned when the file cannot be created.
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        // The #! line makes the system run the rest with /bin/sh when the file is started
        // directly.
        f.write("#!/bin/sh\n" + text);
        f.close();
        // Only the owner may read, write and execute it. Without the execute bit the file could
        // not be started as a program.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return f.fileName();
    }

    // Shows the dialog and waits for its checks to end.
    static bool runChecks(TF_KestarHelp &dlg, int timeoutMs = 10000)
    {
        dlg.show();
        // A dialog that is not checking right after show() never started its checks. This counts
        // as a failure, not as an instant finish.
        if (!dlg.checking())
            return false;
        QElapsedTimer t;
        t.start();
        // qWait keeps the event loop turning, so results queued by worker tasks are delivered
        // while polling. With the default of 10000 ms, a hung check fails the test instead of
        // blocking it.
        while (dlg.checking() && t.elapsed() < timeoutMs)
            QTest::qWait(20);
        // True only when the checks ended inside the time limit.
        return !dlg.checking();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        // Listens on a loopback port picked by the system. Accepted connections are never read or
        // written, so a check connecting there gets no reply until its own time-out.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
    }

    // Every check succeeds. The remote-support script is found in the second location after the
    // first one is missing. The ping script exits 0 only when it gets -c and 1 as its first two
    // arguments and the host as its fifth.
    void allAnswering()
    {
        TF_KestarHelp dlg;
        dlg.config = base();
        dlg.databaseServer = QStringLiteral("127.0.0.1");
        // A stand-in remote-support program in the second location searched.
        dlg.programs.teamViewerLocations = {folder.filePath("none/teamviewer"), script("teamviewer", "exit 0\n")};
        // A ping stand-in that answers, run with its arguments (no shell between).
        dlg.programs.ping = script("ping-ok", "[ \"$1\" = -c ] && [ \"$2\" = 1 ] && [ \"$5\" = 127.0.0.1 ] && exit 0\nexit 1\n");

        QVERIFY(runChecks(dlg));
        QCOMPARE(dlg.cbCheckInternet->text(), QString("Internet - OK"));
        QVERIFY(dlg.cbCheckInternet->isChecked());
        QCOMPARE(dlg.cbPing->text(), QString("Ping Database - 127.0.0.1 - OK"));
        QVERIFY(dlg.cbPing->isChecked());
        QCOMPARE(dlg.cbTeamviewer->text(), QString("Check Teamviewer - OK"));
        QVERIFY(dlg.cbTeamviewer->isChecked());
        // SpeedButton1 appears only once the remote-support program is found. refusingAndSilent
        // expects it hidden when no program exists.
        QVERIFY(!dlg.SpeedButton1->isHidden());
        QCOMPARE(listed(dlg.ListBox1), QStringList({"127.0.0.1"}));
        // CheckBox1 ticks when the scan ran to its end. It stays ticked even when no server was
        // found, as in refusingAndSilent.
        QVERIFY(dlg.CheckBox1->isChecked());
        // The information label is empty after the checks. While they run it shows progress texts,
        // such as the ones waited for in the tests below.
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
        dlg.programs = noPrograms();
        // The two rows swap which check meets which failure. In "refusing", both the LAN scan and
        // the internet check hit the closed port. With the silent listener, the LAN scan waits on
        // it and the internet check is refused.
        const quint16 port = silentListener ? silent.serverPort() : closedPort();
        dlg.config.internetPort = silentListener ? closedPort() : port;
        dlg.config.lanPort = port;
        // Names under the .invalid top-level domain never resolve, so the ping caption must report
        // FAILED with this host named.
        dlg.databaseServer = QStringLiteral("db.example.invalid");
        QElapsedTimer t;
        t.start();
        QVERIFY(runChecks(dlg));
        QCOMPARE(dlg.cbCheckInternet->text(), QString("Internet - Failed"));
        QVERIFY(!dlg.cbCheckInternet->isChecked());
        QCOMPARE(dlg.cbPing->text(), QString("Ping Database - db.example.invalid - FAILED"));
        // Without a program found, the remote-support caption keeps its plain text, with neither
        // OK nor a failure.
        QCOMPARE(dlg.cbTeamviewer->text(), QString("Check Teamviewer"));
        QVERIFY(dlg.SpeedButton1->isHidden());
        // Neither a refusal nor silence is a database server.
        QCOMPARE(listed(dlg.ListBox1), QStringList());
        QVERIFY(dlg.CheckBox1->isChecked());
        // Only the silent case has to last through the time-out. The least elapsed time accepted
        // is 500 × 9 / 10 = 450 ms.
        if (silentListener)
            QVERIFY2(t.elapsed() >= dlg.config.lanTimeoutMs * 9 / 10, "the silent listener was waited for"); // timers may fire 5% early
    }

    void staysResponsiveAndClosesDuringTheChecks()
    {
        auto *dlg = new TF_KestarHelp;
        dlg->config = base();
        dlg->programs = noPrograms();
        dlg->config.lanPort = silent.serverPort();
        // At 3000 ms per address, the scan of the silent listener is still running well after the
        // half second measured below.
        dlg->config.lanTimeoutMs = 3000;
        dlg->NotCloseOnExit = true;
        dlg->show();
        QVERIFY(dlg->checking());
        int ticks = 0;
        // A 50 ms timer on the main thread counts ticks. 500 ms of waiting would give about ten,
        // so at least five shows the scan did not block the event loop.
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(50);
        // Waits for the progress text of the LAN scan, so the half-second wait below falls inside
        // the scan.
        QTRY_COMPARE_WITH_TIMEOUT(dlg->lbInformation->text(), QString("Searching for DB..."), 5000);
        QTest::qWait(500);
        QVERIFY2(ticks >= 5, "the main thread kept running while the scan waited");
        QVERIFY(dlg->checking());
        // btnClose is looked up by object name and clicked while checking() is still true.
        QTest::mouseClick(dlg->findChild<QPushButton *>("btnClose"), Qt::LeftButton);
        QVERIFY(!dlg->isVisible());
        QElapsedTimer t;
        t.start();
        delete dlg; // waits for the task, which stops soon
        // Deleting must finish long before the 3000 ms per-address time-out would. The elapsed
        // milliseconds are printed on failure.
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QTest::qWait(100); // results posted late go nowhere
    }

    void closingDuringThePingLeavesTheTaskBehind()
    {
        auto *dlg = new TF_KestarHelp;
        dlg->config = base();
        dlg->programs = noPrograms();
        // A ping that sleeps 3 s keeps the ping check busy after the dialog is gone.
        dlg->programs.ping = script("ping-slow", "sleep 3\nexit 0\n");
        dlg->databaseServer = QStringLiteral("127.0.0.1");
        dlg->NotCloseOnExit = true;
        dlg->show();
        // Waits for the progress text shown while the database server is pinged.
        QTRY_COMPARE_WITH_TIMEOUT(dlg->lbInformation->text(), QString("Checking local connection..."), 5000);
        QTest::qWait(200); // the ping runs
        QTest::mouseClick(dlg->findChild<QPushButton *>("btnClose"), Qt::LeftButton);
        QElapsedTimer t;
        t.start();
        delete dlg; // the window goes on at once
        // Unlike the LAN scan, the running ping is not waited for: deleting takes under 500 ms
        // although the script still sleeps.
        QVERIFY2(t.elapsed() < 500, qPrintable(QString::number(t.elapsed())));
        // The task ends by itself; what it still sends finds no dialog.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        // Gives any events posted by the finished task time to be delivered while this test still
        // runs.
        QTest::qWait(100);
    }

    // In cloud mode the settings text is written by others: a program it names
    // is never run, and its limits cannot go above the built-in ones.
    void settingsNameNoProgramAndRaiseNoLimit()
    {
        registerShellForms();
        DialogRecorder dialogs;
        QFile marker(folder.filePath("ran-from-settings"));
        // Both the ping program and the remote-support program named by the settings would create
        // the marker file if started, so its absence shows neither ran.
        const QByteArray touch = "touch '" + marker.fileName().toUtf8() + "'\nexit 0\n";
        QVERIFY(QDir(folder.path()).mkpath("tv-settings"));
        script("tv-settings/teamviewer", touch);
        // One day in milliseconds, 24 × 3600 × 1000 = 86400000. It is used for every time-out and
        // time limit below, so each has to be cut to its built-in ceiling.
        const QString aDay = QString::number(24 * 3600 * 1000);
        // Every setting goes past the built-in limits: a /16 range, a hundred million addresses,
        // 100000 parallel probes and day-long waits. The ports given refuse.
        auto shell = TestShell::start(QStringLiteral("Greining ehf."),
                                      {{"Diagnostics/PingProgram", script("ping-settings", touch)},
                                       {"Diagnostics/TeamViewerFolders", folder.filePath("tv-settings")},
                                       {"Diagnostics/TeamViewerProgram", "teamviewer"},
                                       {"Diagnostics/InternetHost", "127.0.0.1"},
                                       {"Diagnostics/InternetPort", QString::number(closedPort())},
                                       {"Diagnostics/InternetTimeout", aDay},
                                       {"Diagnostics/PingTimeout", aDay},
                                       {"Diagnostics/LanRange", "127.0.0.0/16"},
                                       {"Diagnostics/LanPort", QString::number(closedPort())},
                                       {"Diagnostics/LanMaxAddresses", "100000000"},
                                       {"Diagnostics/LanParallel", "100000"},
                                       {"Diagnostics/LanTimeout", aDay},
                                       {"Diagnostics/LanTimeLimit", aDay}});
        DiagnosticsConfig used;
        QString teamViewer;
        QStringList rows;
        bool finished = false;
        // whenModal hands over the modal dialog. The handler copies the config in effect, asks
        // where the remote-support program would be found, waits up to 30 s for the checks, copies
        // the list and then rejects the dialog.
        whenModal([&](QDialog *d) {
            auto *dlg = qobject_cast<TF_KestarHelp *>(d);
            // Modal dialogs of any other class are left alone.
            if (!dlg)
                return;
            used = dlg->config;
            teamViewer = TF_KestarHelp::TeamviewerInstalled(dlg->programs);
            finished = QTest::qWaitFor([dlg] { return !dlg->checking(); }, 30000);
            rows = listed(dlg->ListBox1);
            dlg->reject();
        });
        shell->form->KestarHelpClick(); // "Athuga tengingar"
        QVERIFY(finished);
        QVERIFY2(!marker.exists(), "a program the settings named was run");
        // The program found must not lie in the temporary folder, so the folder named by the
        // settings was not searched.
        QVERIFY2(!teamViewer.startsWith(folder.path()), qPrintable(teamViewer));
        // The /16 range is far above the ceiling of 1024 addresses, so the scan lists only the
        // refusal row, which names the ceiling and the range.
        QCOMPARE(rows, QStringList{"Of mörg vistföng til að leita á (mest 1024): 127.0.0.0/16"});
        // Each setting is cut to the built-in value: 1024 addresses, 32 in parallel, 500 ms per
        // address, 15000 ms for the whole scan, and 2000 ms each for the internet and ping checks.
        QCOMPARE(used.lanMaxAddresses, 1024);
        QCOMPARE(used.lanParallel, 32);
        QCOMPARE(used.lanTimeoutMs, 500);
        QCOMPARE(used.lanTimeLimitMs, 15000);
        QCOMPARE(used.internetTimeoutMs, 2000);
        QCOMPARE(used.pingTimeoutMs, 2000);
    }

    void theScanIsBounded()
    {
        TF_KestarHelp dlg;
        dlg.config = base();
        dlg.programs = noPrograms();
        // A /16 range holds 65536 addresses, far above the 256 allowed. The scan refuses before
        // probing and leaves CheckBox1 clear.
        dlg.config.lanRange = QStringLiteral("127.0.0.0/16");
        dlg.config.lanMaxAddresses = 256;
        QVERIFY(runChecks(dlg));
        QVERIFY(!dlg.CheckBox1->isChecked());
        QCOMPARE(listed(dlg.ListBox1), QStringList({"Of mörg vistföng til að leita á (mest 256): 127.0.0.0/16"}));

        // The whole scan stops at its time limit.
        TF_KestarHelp slow;
        slow.config = base();
        slow.programs = noPrograms();
        slow.config.lanPort = silent.serverPort();
        // Each address on the silent listener could take 5000 ms, but the whole scan is cut at 300
        // ms. Finishing under 3000 ms shows the per-address time-out was not waited out.
        slow.config.lanTimeoutMs = 5000;
        slow.config.lanTimeLimitMs = 300;
        QElapsedTimer t;
        t.start();
        QVERIFY(runChecks(slow));
        QVERIFY(t.elapsed() < 3000);
        QVERIFY(!slow.CheckBox1->isChecked());
        // After a stop, the list holds a single row naming the limit in milliseconds.
        QCOMPARE(slow.ListBox1->count(), 1);
        QVERIFY2(slow.ListBox1->item(0)->text().startsWith("Leit hætt eftir 300 ms"), qPrintable(slow.ListBox1->item(0)->text()));
    }

    void ranges_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("addresses");
        QTest::addRow("single") << "10.1.2.3" << QStringList{"10.1.2.3"};
        // A span keeps every address between its ends, crossing into the next third octet: .254
        // and .255, then .0 and .1.
        QTest::addRow("span") << "10.1.2.254-10.1.3.1" << QStringList{"10.1.2.254", "10.1.2.255", "10.1.3.0", "10.1.3.1"};
        // A /30 containing .9 covers .8 to .11. Dropping the network address .8 and the broadcast
        // address .11 leaves .9 and .10.
        QTest::addRow("/30 without network and broadcast") << "192.168.5.9/30" << QStringList{"192.168.5.9", "192.168.5.10"};
        // Entries are split at commas and the spaces around them are trimmed.
        QTest::addRow("list") << " 10.0.0.1 , 10.0.0.5" << QStringList{"10.0.0.1", "10.0.0.5"};
        // The /24 is checked by size instead: 256 addresses minus the two ends gives 254, from .1
        // to .254.
        QTest::addRow("/24") << "192.168.1.77/24" << QStringList();
        QTest::addRow("backwards") << "10.0.0.9-10.0.0.1" << QStringList{"!"};
        QTest::addRow("not an address") << "server.local" << QStringList{"!"};
        QTest::addRow("too many") << "10.0.0.0/8" << QStringList{"!"};
    }
    void ranges()
    {
        QFETCH(QString, range);
        QFETCH(QStringList, addresses);
        // A single "!" marks rows where diagnosticsAddresses must throw std::runtime_error. A /8
        // throws because it holds millions of addresses against the limit of 1024.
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
        QFile marker(folder.filePath("ran"));
        const QString ping = script("ping-any", "touch '" + marker.fileName().toUtf8() + "'\nexit 0\n");
        // A host that starts with a dash is refused before the program is started, so it can never
        // be read as an option. The marker stays absent.
        QVERIFY(!TF_KestarHelp::IPExists(ping, 2000, "-f"));
        QVERIFY(!marker.exists());
        // A name with shell characters reaches the program as one argument.
        QVERIFY(TF_KestarHelp::IPExists(ping, 2000, "a;touch x"));
        QVERIFY(marker.exists());
        // No file x appears in the working folder, so no shell split the name at the semicolon.
        QVERIFY(!QFile::exists("x"));
    }
};

ZZ_TEST_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"
