/*
 * Checks FileVersion in two ways: compare orders dotted version numbers part by part as integers,
 * and of reads the version record kept inside a file, which built gives for this program. Reading
 * must find a record split across the 1 MB read blocks and return empty text when a file has no
 * record or does not exist.
 */
#include "TestMain.h"
#include "platform/FileVersion.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>

class TestFileVersion : public QObject {
    Q_OBJECT
private slots:
    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("valid");
        QTest::newRow("two digits beat one") << "1.10.0.0" << "1.9.9.9" << 1 << true;
        QTest::newRow("older") << "1.9.9.9" << "1.10.0.0" << -1 << true;
        QTest::newRow("same") << "2.0.1.3" << "2.0.1.3" << 0 << true;
        QTest::newRow("missing parts are 0") << "1.2" << "1.2.0.0" << 0 << true;
        QTest::newRow("last part") << "1.0.0.10" << "1.0.0.9" << 1 << true;
        QTest::newRow("leading zeros") << "1.02.0.0" << "1.2.0.0" << 0 << true;
        QTest::newRow("letters") << "1.x.0.0" << "1.0.0.0" << 0 << false;
        QTest::newRow("empty part") << "1..0.0" << "1.0.0.0" << 0 << false;
        QTest::newRow("empty") << "" << "1.0.0.0" << 0 << false;
        QTest::newRow("sign") << "1.-1.0.0" << "1.0.0.0" << 0 << false;
        QTest::newRow("blank inside") << "1. 2.0.0" << "1.2.0.0" << 0 << false;
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QFETCH(bool, valid);
        // ok starts opposite to the expected answer, so the check below passes only if compare
        // writes it.
        bool ok = !valid;
        const int r = FileVersion::compare(a, b, &ok);
        QCOMPARE(ok, valid);
        // Only the sign of the result counts, and invalid input compares as 0.
        QCOMPARE(r < 0 ? -1 : r > 0 ? 1 : 0, expected);
    }

    void readsTheRecordOfThisProgram()
    {
        QVERIFY(!FileVersion::built().isEmpty());
        // The running test binary carries the record of the build it came from.
        QCOMPARE(FileVersion::of(QCoreApplication::applicationFilePath()), FileVersion::built());
    }

    void fileWithoutRecord()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("plain"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The value text without the record's marker is not a record, so this file gives empty
        // text, as does a file that does not exist.
        f.write(QByteArray(5000, 'x') + "FileVersion=9.9.9.9" + QByteArray(1, '\0'));
        f.close();
        QCOMPARE(FileVersion::of(f.fileName()), QString());
        QCOMPARE(FileVersion::of(dir.filePath("missing")), QString());
    }

    void recordAcrossBlockBoundary()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("prog"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The marker starts a few bytes before the first 1 MB block ends.
        f.write(QByteArray((1 << 20) - 7, 'y'));
        // Spelled backwards, so this test program itself holds no such record.
        QByteArray record = QByteArray("\0006.5.4.3=noisreVeliF\000DROCERNOISREVZZ\000", 37);
        // The explicit length of 37 keeps the embedded zero bytes, and reversing puts the record
        // in order, its digits reading 3.4.5.6.
        std::reverse(record.begin(), record.end());
        // After (1 << 20) - 7 filler bytes, the 37-byte record runs 30 bytes past the 1 MB mark.
        f.write(record);
        f.close();
        QCOMPARE(FileVersion::of(f.fileName()), QString("3.4.5.6"));
    }
};

ZZ_TEST_MAIN(TestFileVersion)
#include "tst_fileversion.moc"
