#include "CloudTestData.h"
#include "DialogRecorder.h"
#include "StandIns.h"
#include "TestMain.h"
#include "platform/FileVersion.h"
#include "platform/Program.h"
#include "platform/WebUpdate.h"
#include "shell/UOnlineLogin.h"
#include "shell/UUpdateSoftware.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

class TestWebUpdate : public QObject {
    Q_OBJECT
    std::unique_ptr<DialogRecorder> dialogs;
    // Holds the openssl key files and the scratch files that sign() and sha256Hex() write; these
    // are deleted when the test object is destroyed.
    QTemporaryDir keys;
    // Both the program being replaced and the update log live here, so leftovers() and the log
    // checks look only at what the updater wrote.
    QTemporaryDir folder;
    QByteArray publicKey;
    QByteArray otherKeyFile;
    std::unique_ptr<StandInServer> server;

    static QByteArray run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        // Any openssl or sha256sum failure, or a run longer than 20 s, stops the whole test
        // program, because every later check depends on these keys and hashes.
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            qFatal("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
        return p.readAllStandardOutput();
    }
    QByteArray makeKey(const QString &name)
    {
        const QString pem = keys.filePath(name + ".pem");
        run("openssl", {"genpkey", "-algorithm", "ed25519", "-out", pem});
        return pem.toUtf8();
    }
    QByteArray sign(const QByteArray &data, const QByteArray &keyFile)
    {
        const QString in = keys.filePath("data");
        QFile f(in);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        f.close();
        // With -rawin, pkeyutl signs the bytes themselves; Ed25519 needs that, since it does not
        // sign a digest.
        run("openssl", {"pkeyutl", "-sign", "-inkey", QString::fromUtf8(keyFile), "-rawin", "-in", in, "-out", in + ".sig"});
        QFile s(in + ".sig");
        s.open(QIODevice::ReadOnly);
        return s.readAll();
    }
    QByteArray sha256Hex(const QByteArray &data)
    {
        const QString in = keys.filePath("file");
        QFile f(in);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        f.close();
        // sha256sum prints the 64 hex digits and then the file name, so left(64) keeps only the
        // digest.
        return run("sha256sum", {in}).left(64);
    }
    QByteArray information(const QString &version, const QByteArray &name, const QByteArray &content,
                           const QByteArray &publishedContent)
    {
        // Size and SHA256 come from publishedContent, not from what the server serves; the
        // checksum tests rely on this to make the two differ.
        return "[Update]\r\nVersion=" + version.toLatin1() + "\r\nDate=17/12/2026\r\nTime=10:30\r\n"
               "[Files]\r\nCount=1\r\n[File1]\r\nName=" + name + "\r\nURL=files/" + name + "-new\r\nSize="
               + QByteArray::number(publishedContent.size()) + "\r\nSHA256=" + sha256Hex(publishedContent) + "\r\n";
    }
    // Publishes `version` with one file; the server serves `served` for it.
    void publish(const QString &version, const QByteArray &served = "new program", const QByteArray &name = "ZuziduZovozi",
                 const QByteArray &published = QByteArray())
    {
        // With no `published` given, the served bytes are the published ones, so size and hash
        // match and the update is valid.
        const QByteArray info = information(version, name, served, published.isNull() ? served : published);
        server->setAnswer("/upd/zuziduzovozi.inf", {200, info});
        // The signature always comes from the release key whose public half initTestCase() loads,
        // so this answer verifies unless a test replaces it.
        server->setAnswer("/upd/zuziduzovozi.inf.sig", {200, sign(info, keys.filePath("release.pem").toUtf8())});
        server->setAnswer("/upd/files/" + name + "-new", {200, served});
    }
    QString programFile() const { return QDir(folder.path()).filePath("ZuziduZovozi"); }
    void resetProgram()
    {
        // A ".old" file left by an earlier install would make the later checks that none was made
        // fail, so it is removed before each test.
        QFile::remove(programFile() + ".old");
        QFile f(programFile());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("old program");
        f.close();
        // Without the owner execute bit here, the check in goodUpdateReplacesAndRestarts that the
        // new file is executable could pass only because the old file already was.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(TWebUpdate::logFileName(folder.path()));
    }
    QByteArray contentOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    std::unique_ptr<TWebUpdate> updater(const QString &current, QStringList *restarts = nullptr)
    {
        auto u = std::make_unique<TWebUpdate>();
        u->URL = QString::fromLatin1(server->baseUrl()) + "/upd/zuziduzovozi.inf";
        u->PublicKey = publicKey;
        u->CurrentVersion = current;
        u->ProgramFile = programFile();
        u->TargetFolder = folder.path();
        u->LogFolder = folder.path();
        u->TimeoutMs = 2000;
        // The updater never really restarts anything in these tests; when a test passes a list,
        // each program it asks to restart is added to it, and an empty list afterwards means no
        // restart was asked for.
        u->Restart = [restarts](const QString &program) {
            if (restarts)
                *restarts << program;
        };
        return u;
    }
    QStringList leftovers()
    {
        // Hidden is needed because the names begin with a dot; an empty list after an install, or
        // after a refused one, means no temporary file was left behind.
        return QDir(folder.path()).entryList({".update-*"}, QDir::AllEntries | QDir::Hidden);
    }

private slots:
    void initTestCase()
    {
        // The recorder goes in first, so any dialog the forms show is answered and recorded and
        // never blocks the run.
        dialogs = std::make_unique<DialogRecorder>();
        const QByteArray release = makeKey("release");
        otherKeyFile = makeKey("other");
        run("openssl", {"pkey", "-in", QString::fromUtf8(release), "-pubout", "-outform", "DER", "-out", keys.filePath("pub.der")});
        // A DER Ed25519 public key ends with the raw 32-byte key, so the last 32 bytes are the key
        // the updater expects.
        publicKey = contentOf(keys.filePath("pub.der")).right(32);
        QCOMPARE(publicKey.size(), 32);
        server = std::make_unique<StandInServer>(StandInServer::Mode::Http);
        qputenv("ZUZIDUZOVOZI_HOME", folder.path().toUtf8());
        InstallConfig c;
        c.updateUrl = QString::fromLatin1(server->baseUrl()) + "/upd";
        c.updateLogFolder = folder.path();
        CloudTestData::writeInstallation(folder.path(), c);
    }
    void cleanupTestCase()
    {
        // An empty array undoes the key override that the form tests put in place.
        TWebUpdate::replaceBuiltInPublicKeyForTests(QByteArray());
        server.reset();
        dialogs.reset();
    }
    void init()
    {
        dialogs->clear();
        Program::resetEnd();
        resetProgram();
    }

    void versions_data()
    {
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("newer");
        // The versions are compared as numbers, part by part: 10 > 9 in the second part, whereas
        // comparing them as text would put "1.10" before "1.9".
        QTest::newRow("newer, numbers not text") << "1.10.0.0" << "1.9.9.9" << true;
        QTest::newRow("same") << "1.2.3.4" << "1.2.3.4" << false;
        QTest::newRow("older") << "1.2.3.3" << "1.2.3.4" << false;
        // When the running version is unknown, no update is offered, even a much newer one;
        // NewVersion() still reports what was published.
        QTest::newRow("running version unknown") << "9.0.0.0" << "" << false;
    }
    void versions()
    {
        QFETCH(QString, published);
        QFETCH(QString, running);
        QFETCH(bool, newer);
        publish(published);
        auto u = updater(running);
        QCOMPARE(u->NewVersionAvailable(), newer);
        QCOMPARE(u->NewVersion(), published);
    }

    void malformedPublishedVersion()
    {
        publish("1.x.0.0");
        auto u = updater("1.0.0.0");
        try {
            u->NewVersionAvailable();
            QFAIL("a malformed version was accepted");
        } catch (const UpdateError &e) {
            // The version check throws and does not simply answer false, so a malformed file never
            // counts as "no update".
            QVERIFY(e.message().contains("no valid version"));
        }
    }

    void badSignature_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("signed with another key") << "other key";
        QTest::newRow("file changed after signing") << "changed";
        QTest::newRow("signature cut short") << "short";
        QTest::newRow("no signature published") << "missing";
    }
    void badSignature()
    {
        QFETCH(QString, how);
        publish("2.0.0.0");
        const QByteArray info = information("2.0.0.0", "ZuziduZovozi", "new program", "new program");
        // Each row breaks exactly one thing. With "changed", the file's version text is edited
        // after signing, so the signature no longer matches it. With "short", the 64-byte Ed25519
        // signature is cut to 63 bytes. With "missing", the server answers 404 for the signature.
        if (how == "other key")
            server->setAnswer("/upd/zuziduzovozi.inf.sig", {200, sign(info, otherKeyFile)});
        else if (how == "changed")
            server->setAnswer("/upd/zuziduzovozi.inf", {200, QByteArray(info).replace("2.0.0.0", "3.0.0.0")});
        else if (how == "short")
            server->setAnswer("/upd/zuziduzovozi.inf.sig", {200, sign(info, keys.filePath("release.pem").toUtf8()).left(63)});
        else
            server->setAnswer("/upd/zuziduzovozi.inf.sig", {404, "no"});
        QStringList restarts;
        auto u = updater("1.0.0.0", &restarts);
        QVERIFY_THROWS_EXCEPTION(UpdateError, u->NewVersionAvailable());
        // DoUpdate must verify again by itself: it may not rely on an earlier check, and here it
        // must leave the program, the ".old" file and the restarts untouched.
        QVERIFY_THROWS_EXCEPTION(UpdateError, u->DoUpdate());
        QCOMPARE(contentOf(programFile()), QByteArray("old program"));
        QVERIFY(!QFile::exists(programFile() + ".old"));
        QVERIFY(restarts.isEmpty());
        // A version read from an unverified file is never reported.
        QVERIFY(u->NewVersion().isEmpty());
    }

    void goodUpdateReplacesAndRestarts()
    {
        // About 300 KB, so the download reports progress more than once; the shell header is there
        // so the executable bit can matter.
        const QByteArray newProgram = QByteArray("#!/bin/sh\necho ny\n") + QByteArray(300000, 'z');
        publish("2.0.0.0", newProgram);
        QStringList restarts;
        auto u = updater("1.9.9.9", &restarts);
        QList<qint64> positions;
        qint64 size = -1;
        connect(u.get(), &TWebUpdate::FileProgress, this, [&](const QString &name, qint64 s, qint64 position) {
            QCOMPARE(name, QString("ZuziduZovozi"));
            size = s;
            positions << position;
        });
        u->DoUpdate();
        QCOMPARE(contentOf(programFile()), newProgram);
        QCOMPARE(contentOf(programFile() + ".old"), QByteArray("old program"));
        QVERIFY(QFile::permissions(programFile()) & QFile::ExeOwner);
        QCOMPARE(restarts, QStringList({programFile()}));
        QCOMPARE(size, qint64(newProgram.size()));
        // At least two reports, starting at 0 and ending at the full size, so a listener can draw
        // the bar from empty to full.
        QVERIFY(positions.size() >= 2);
        QCOMPARE(positions.first(), qint64(0));
        QCOMPARE(positions.last(), qint64(newProgram.size()));
        QVERIFY(leftovers().isEmpty());
        const QByteArray log = contentOf(TWebUpdate::logFileName(folder.path()));
        QVERIFY2(log.contains("Version 2.0.0.0 installed"), log.constData());
        // The log records the installed version but not the server's host or port.
        QVERIFY(!log.contains("127.0.0.1"));
        QVERIFY(!log.contains(QByteArray::number(server->port())));
    }

    void checksumMismatchChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<QByteArray>("published");
        // Each row differs in another way: equal size with different bytes, so only the hash
        // catches it; more bytes than published; fewer bytes than published.
        QTest::newRow("other content, same size") << QByteArray("new progrXm") << QByteArray("new program");
        QTest::newRow("longer than published") << QByteArray("new program and more") << QByteArray("new program");
        QTest::newRow("shorter than published") << QByteArray("new") << QByteArray("new program");
    }
    void checksumMismatchChangesNothing()
    {
        QFETCH(QByteArray, served);
        QFETCH(QByteArray, published);
        publish("2.0.0.0", served, "ZuziduZovozi", published);
        QStringList restarts;
        auto u = updater("1.0.0.0", &restarts);
        try {
            u->DoUpdate();
            QFAIL("a file that fails its check was installed");
        } catch (const UpdateError &e) {
            // The file is checked before anything is replaced, so a failure leaves the old program
            // in place with no backup made and no temporary file left.
            QVERIFY(e.message().contains("nothing was changed"));
        }
        QCOMPARE(contentOf(programFile()), QByteArray("old program"));
        QVERIFY(!QFile::exists(programFile() + ".old"));
        QVERIFY(restarts.isEmpty());
        QVERIFY(leftovers().isEmpty());
    }

    void unsafeFileNameRefused()
    {
        // A file named ".." would point outside the target folder, so the information is refused
        // while it is still being checked, before any download.
        publish("2.0.0.0", "evil", "..");
        auto u = updater("1.0.0.0");
        QVERIFY_THROWS_EXCEPTION(UpdateError, u->NewVersionAvailable());
    }

    void serverThatDoesNotAnswer()
    {
        StandInServer silent(StandInServer::Mode::Silent);
        auto u = updater("1.0.0.0");
        u->URL = QString::fromLatin1(silent.baseUrl()) + "/upd/zuziduzovozi.inf";
        // With a 500 ms timeout, the check must fail well within 5 s, however long the silent
        // server keeps the connection open.
        u->TimeoutMs = 500;
        QElapsedTimer clock;
        clock.start();
        try {
            u->NewVersionAvailable();
            QFAIL("no answer was taken for one");
        } catch (const UpdateError &e) {
            QVERIFY2(e.message().contains("did not answer"), qPrintable(e.message()));
        }
        QVERIFY(clock.elapsed() < 5000);
    }

    void buildWithoutKeyRefuses()
    {
        publish("2.0.0.0");
        auto u = updater("1.0.0.0");
        // With no key, the updater refuses to check at all; it does not skip the signature check.
        u->PublicKey.clear();
        try {
            u->NewVersionAvailable();
            QFAIL("checked without a key");
        } catch (const UpdateError &e) {
            QVERIFY(e.message().contains("without an update key"));
        }
    }

    void updateManager_data()
    {
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("newVersionText");
        QTest::addColumn<bool>("updateShown");
        QTest::newRow("newer") << "1.0.0.1" << "New update available : 1.0.0.1" << true;
        // The "same" row publishes the version this build reports, which the test below requires
        // to be 1.0.0.0.
        QTest::newRow("same") << FileVersion::built() << "Your software is up to date." << false;
    }
    void updateManager()
    {
        QFETCH(QString, published);
        QFETCH(QString, newVersionText);
        QFETCH(bool, updateShown);
        QCOMPARE(FileVersion::built(), QString("1.0.0.0"));
        // The form makes its own updater, so the test key must replace the key built into the
        // program.
        TWebUpdate::replaceBuiltInPublicKeyForTests(publicKey);
        publish(published);
        TFUpdateSoftware dlg;
        QCOMPARE(dlg.windowTitle(), QString("Update Manager"));
        dlg.show();
        QCOMPARE(dlg.lblNewVersion->text(), newVersionText);
        QCOMPARE(dlg.lblCurrentVersion->text(), QString("Current version : 1.0.0.0"));
        QCOMPARE(!dlg.cxButton1->isHidden(), updateShown);
        QVERIFY(dlg.cxProgressBar1->isHidden());
        // Neither the "up to date" answer nor the "update available" answer may open a dialog;
        // each is shown only on the form.
        QVERIFY(dialogs->messages.isEmpty());

        // The sign-in offers the update exactly then.
        TFOnlineLogin login;
        login.show();
        // The sign-in form shows the update link in the same cases where the Update Manager shows
        // its button.
        QCOMPARE(!login.cxlblUpdate->isHidden(), updateShown);
        QCOMPARE(login.cxlblUpdate->text().contains("Ný uppfærsla, smelltu hér til að uppfæra..."), true);
        QVERIFY(dialogs->messages.isEmpty());
    }

    void updateButtonShowsProgressAndInstalls()
    {
        TWebUpdate::replaceBuiltInPublicKeyForTests(publicKey);
        publish("1.0.0.1", QByteArray(100000, 'n'));
        TFUpdateSoftware dlg;
        QStringList restarts;
        // The form's updater is pointed at the temporary program, and its restart is recorded, so
        // clicking does not touch the real program or restart it.
        dlg.WebUpdate1->ProgramFile = programFile();
        dlg.WebUpdate1->TargetFolder = folder.path();
        dlg.WebUpdate1->Restart = [&restarts](const QString &p) { restarts << p; };
        dlg.show();
        QTest::mouseClick(dlg.cxButton1, Qt::LeftButton);
        QVERIFY(dialogs->messages.isEmpty());
        QCOMPARE(restarts, QStringList({programFile()}));
        QVERIFY(!dlg.cxProgressBar1->isHidden());
        // The bar must be full when the install ends, which the progress reports from 0 to the
        // full size make possible.
        QCOMPARE(dlg.cxProgressBar1->value(), dlg.cxProgressBar1->maximum());
        QCOMPARE(dlg.lblStatus->text(), QString("Downloading update...."));
        QCOMPARE(contentOf(programFile()), QByteArray(100000, 'n'));
    }

    void unreachableServerIsReportedOnTheForm()
    {
        TWebUpdate::replaceBuiltInPublicKeyForTests(publicKey);
        InstallConfig c;
        // Nothing listens on port 1, so the connection fails at once and does not wait for the
        // timeout.
        c.updateUrl = "http://127.0.0.1:1/upd";
        CloudTestData::writeInstallation(folder.path(), c);
        TFUpdateSoftware dlg;
        dlg.show();
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].kind, Dialogs::Kind::Error);
        QVERIFY(dlg.cxButton1->isHidden());
        QVERIFY(!dlg.lblStatus->isHidden());
        // The error is reported in one dialog, but neither that dialog nor the log may show the
        // server's host.
        QVERIFY2(!dialogs->lastText().contains("127.0.0.1"), qPrintable(dialogs->lastText()));
        QVERIFY(!contentOf(TWebUpdate::logFileName(folder.path())).contains("127.0.0.1"));
        c.updateUrl = QString::fromLatin1(server->baseUrl()) + "/upd";
        CloudTestData::writeInstallation(folder.path(), c);
    }

    void noUpdateServerSaysWhatToDo()
    {
        CloudTestData::writeInstallation(folder.path(), InstallConfig{}); // names no update server
        TFUpdateSoftware dlg;
        dlg.show();
        const QString said = QStringLiteral("Enginn uppfærsluþjónn er skráður fyrir þessa uppsetningu, svo ekki er hægt "
                                            "að leita að uppfærslu. Biddu þjónustuaðila KestarPOS að skrá hann ([Update] "
                                            "URL í installation.ini).");
        // Only this one message is shown, and the same text goes to the form's status line.
        QCOMPARE(dialogs->texts(), QStringList{said});
        QCOMPARE(dlg.lblStatus->text(), said);
        QVERIFY(dlg.cxButton1->isHidden());
        InstallConfig c;
        c.updateUrl = QString::fromLatin1(server->baseUrl()) + "/upd";
        c.updateLogFolder = folder.path();
        // The full installation is written again, log folder included, for any test run after this
        // one.
        CloudTestData::writeInstallation(folder.path(), c);
    }
};

ZZ_TEST_MAIN(TestWebUpdate)
#include "tst_webupdate.moc"
