/*
 * Tests IniFile against files written into a temporary folder. It covers lookups that ignore case,
 * strict integer and boolean parsing with fallbacks, in-place edits that keep the rest of the file
 * byte for byte, and write-back in the encoding the file was read in. Each test writes raw bytes
 * with write(), lets IniFile read or change them, and after save() compares the exact bytes with
 * read(). Failures are checked through the error text: a save cut off by a file-size limit must
 * leave the old file whole, and a file that cannot be read must raise IniFileError naming its
 * path.
 */
#include "FileSizeLimit.h"
#include "TestMain.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <cerrno>
#include <cstring>

class TestIniFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // WriteOnly truncates, so a row that reuses a name starts from exactly these bytes. f is
    // destroyed at return, which flushes and closes the file before the caller opens the path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Returns the raw bytes, so comparisons see line endings and encoding exactly as saved.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void readsWithoutRegardToCase()
    {
        // Lookups differ from the stored names only in case. The stored " 7 " has blanks around it
        // and still reads as 7, and the quoted path comes back without its quotes.
        IniFile ini = IniFile::fromBytes("[General]\r\nStoreID = 7 \r\n[webstore]\r\napipath=\"https://x\"\r\n");
        QCOMPARE(ini.readInteger("GENERAL", "storeid", 1), 7);
        QCOMPARE(ini.readString("Webstore", "ApiPath", "d"), QString("https://x"));
        // A missing key and a missing section both give the supplied default.
        QCOMPARE(ini.readString("Webstore", "Missing", "d"), QString("d"));
        QCOMPARE(ini.readString("Nosection", "ApiPath", "d"), QString("d"));
    }

    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << "42" << 42;
        QTest::newRow("negative") << "-3" << -3;
        QTest::newRow("hex 0x") << "0x1A" << 26;
        QTest::newRow("hex 0X") << "0XfF" << 255;
        QTest::newRow("hex dollar") << "$10" << 16;
        // Every row whose text is not a whole int expects the default 99. So "12abc" is rejected
        // rather than read as 12, "99999999999" is beyond int range and not wrapped, and a bare
        // "0x" has no digits.
        QTest::newRow("text") << "abc" << 99;
        QTest::newRow("word true") << "true" << 99;
        QTest::newRow("empty") << "" << 99;
        QTest::newRow("trailing text") << "12abc" << 99;
        QTest::newRow("too large") << "99999999999" << 99;
        QTest::newRow("bare 0x") << "0x" << 99;
    }
    void integers()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        // The line is built through Cp1252::encode, as a file on disk would hold it.
        IniFile ini = IniFile::fromBytes(Cp1252::encode("[S]\nK=" + text + "\n"));
        QCOMPARE(ini.readInteger("S", "K", 99), expected);
    }

    void booleans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("def");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << "1" << false << true;
        QTest::newRow("0") << "0" << true << false;
        // Any non-zero integer is true, and words are not numbers. So "true" and "yes" give back
        // whatever default was passed.
        QTest::newRow("2 is true") << "2" << false << true;
        QTest::newRow("word true gives default false") << "true" << false << false;
        QTest::newRow("word gives default true") << "yes" << true << true;
    }
    void booleans()
    {
        QFETCH(QString, text);
        QFETCH(bool, def);
        QFETCH(bool, expected);
        IniFile ini = IniFile::fromBytes(Cp1252::encode("[S]\nK=" + text + "\n"));
        QCOMPARE(ini.readBool("S", "K", def), expected);
    }

    void writeReplacesInPlaceAndAppends()
    {
        const QString path = write("a.ini", "; comment\r\n[One]\r\nA=1\r\nb=2\r\n\r\n[Two]\r\nX=old\r\n");
        IniFile ini(path);
        ini.writeString("two", "x", "new");     // replaced where it stands, spelling kept
        ini.writeString("One", "C", "3");       // new key after the last entry of its section
        ini.writeBool("Three", "Flag", true);   // new section at the end
        ini.save();
        // The comment line, the CRLF endings and the blank line between sections all survive. C
        // goes after b and before that blank line, a new section is preceded by a blank line, and
        // a written true is stored as 1.
        QCOMPARE(read(path), QByteArray("; comment\r\n[One]\r\nA=1\r\nb=2\r\nC=3\r\n\r\n[Two]\r\nX=new\r\n\r\n[Three]\r\nFlag=1\r\n"));
    }

    void keepsCodePageBytes()
    {
        // The password is bytes above 0x7F that must be decoded by Cp1252 on reading and left
        // untouched on saving.
        const QByteArray stored = QByteArray("[S]\r\nPassword=") + QByteArray("\x9E\x9D\x9C\xFE") + "\r\n";
        const QString path = write("b.ini", stored);
        IniFile ini(path);
        QCOMPARE(ini.readString("S", "Password", ""), Cp1252::decode("\x9E\x9D\x9C\xFE"));
        ini.writeString("S", "Other", "Þórður");
        ini.save();
        // The untouched line must match byte for byte. The new value must be stored one byte per
        // letter in the file's code page, not as UTF-8.
        QVERIFY(read(path).contains(QByteArray("Password=\x9E\x9D\x9C\xFE\r\n")));
        QVERIFY(read(path).contains(QByteArray("Other=\xDE\xF3r\xF0ur\r\n")));
    }

    void newFileIsCreatedOwnerOnly()
    {
        const QString path = dir.filePath("new.ini");
        IniFile ini(path);
        // The file does not exist until save(), so owner-only must apply to the file save()
        // creates.
        ini.setOwnerOnly(true);
        ini.writeInteger("S", "K", 5);
        ini.save();
        // A fresh IniFile reads the value back, proving save() wrote it.
        QCOMPARE(IniFile(path).readInteger("S", "K", 0), 5);
        QCOMPARE(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    void failedSaveLeavesOldFileWhole()
    {
        // A file-size limit makes the write fail half way, as a full disk would.
        const QString path = write("c.ini", "[S]\r\nK=1\r\n");
        IniFile ini(path);
        // The new content is far larger than the ten bytes now on disk.
        ini.writeString("S", "K", QString(200, QLatin1Char('x')));
        // ini is captured by reference so save() acts on the edited object. failingWrite returns
        // the error text as a QString.
        const QString message = failingWrite([&] { ini.save(); });
        QVERIFY2(message.contains(path), qPrintable(message));
        // The message keeps the cause, not the text of the cancelled write.
        QVERIFY2(message.contains(QString::fromLocal8Bit(strerror(EFBIG))), qPrintable(message));
        QVERIFY2(!message.contains("canceled", Qt::CaseInsensitive), qPrintable(message));
        // The target must still hold its original ten bytes, so save() must not have truncated it
        // or overwritten part of it.
        QCOMPARE(read(path), QByteArray("[S]\r\nK=1\r\n"));
    }

    void writtenBackInTheEncodingItWasReadIn_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<bool>("bom");
        QTest::newRow("UTF-8 with mark") << QByteArray("UTF-8") << true;
        QTest::newRow("UTF-16LE with mark") << QByteArray("UTF-16LE") << true;
        QTest::newRow("UTF-16BE with mark") << QByteArray("UTF-16BE") << true;
        QTest::newRow("UTF-16LE without mark") << QByteArray("UTF-16LE") << false;
        QTest::newRow("UTF-16BE without mark") << QByteArray("UTF-16BE") << false;
    }
    // A UTF-8 file with a mark, or a UTF-16 file in either byte order with or without a mark, must
    // be recognised, read and written back in the same form.
    void writtenBackInTheEncodingItWasReadIn()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(bool, bom);
        // Text outside Windows-1252 in a key the program never writes.
        const QString text = QStringLiteral("[Other]\r\nNote=Привет € ✓ Þórður\r\n[S]\r\nK=1\r\n");
        // Each call uses a fresh encoder, so a requested byte-order mark starts both the input
        // file and the expected output.
        auto encode = [&](const QString &t) {
            QStringEncoder e(encoding.constData(), bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
            return QByteArray(e(t));
        };
        const QString path = write("enc.ini", encode(text));
        IniFile ini(path);
        QCOMPARE(ini.readString("Other", "Note", ""), QStringLiteral("Привет € ✓ Þórður"));
        QCOMPARE(ini.readInteger("S", "K", 0), 1);
        ini.writeString("S", "K", QStringLiteral("Ægir"));
        ini.save();
        // The whole file is compared. The Note line keeps its characters outside Windows-1252 only
        // if the file was not re-encoded.
        QCOMPARE(read(path), encode(QStringLiteral("[Other]\r\nNote=Привет € ✓ Þórður\r\n[S]\r\nK=Ægir\r\n")));
    }

    void fileThatCannotBeReadIsAnErrorByName_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: the name is a folder
        QTest::newRow("a folder") << QByteArray();
        QTest::newRow("UTF-8 mark, bytes that are not UTF-8") << QByteArray("\xEF\xBB\xBF[S]\r\nK=\xFF\xFE\xC3\r\n");
        // The explicit length 9 keeps the embedded NUL bytes. Two mark bytes plus seven leave the
        // last UTF-16 unit incomplete.
        QTest::newRow("UTF-16 mark, odd length") << QByteArray("\xFF\xFE[\0S\0]\0\r", 9);
    }
    void fileThatCannotBeReadIsAnErrorByName()
    {
        QFETCH(QByteArray, bytes);
        QString path;
        if (bytes.isEmpty()) {
            path = dir.filePath("folder.ini");
            QDir().mkpath(path);
        } else {
            path = write("unreadable.ini", bytes);
        }
        QString message;
        try {
            IniFile ini(path);
        } catch (const IniFileError &e) {
            message = QString::fromUtf8(e.what());
        }
        // If the constructor throws nothing, message stays empty and this check fails.
        QVERIFY2(message.contains(path), qPrintable(message));
    }

    void lineBreaksInValuesDoNotEndTheLine_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("CR LF") << "Búð A\r\n - Fyrirtæki" << "Búð A  - Fyrirtæki";
        QTest::newRow("LF") << "a\nb" << "a b";
        QTest::newRow("CR") << "a\rb" << "a b";
        QTest::newRow("several") << "a\n\n\r\nb" << "a b";
        // Each run of CR and LF becomes one blank. "a\n\n\r\nb" gives "a b", and in the first row
        // the blank already after the break makes two blanks. A header inside a value stays text.
        QTest::newRow("a section header after it") << "x\n[General]\nStoreID=9" << "x [General] StoreID=9";
    }
    void lineBreaksInValuesDoNotEndTheLine()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        const QString path = write("breaks.ini", "[S]\r\nName=old\r\nAfter=kept\r\n[General]\r\nStoreID=3\r\n");
        IniFile ini(path);
        ini.writeString("S", "Name", value);
        ini.save();
        IniFile again(path);
        QCOMPARE(again.readString("S", "Name", ""), written);
        QCOMPARE(again.readString("S", "After", ""), QString("kept"));
        // StoreID must still read 3, so the header inside the value did not start a second
        // [General] section.
        QCOMPARE(again.readInteger("General", "StoreID", 0), 3);
        // Only Name and After, in file order, show that no extra key was parsed out of the value.
        QCOMPARE(again.keys("S"), QStringList({"Name", "After"}));
    }

    void saveIntoMissingFolderFails()
    {
        IniFile ini(dir.filePath("no/such/folder/x.ini"));
        ini.writeString("S", "K", "1");
        // save() must throw IniFileError when the folder of the target path does not exist.
        QVERIFY_THROWS_EXCEPTION(IniFileError, ini.save());
    }
};

ZZ_TEST_MAIN(TestIniFile)
#include "tst_inifile.moc"
