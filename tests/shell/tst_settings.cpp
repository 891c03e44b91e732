/*
 * Checks how TPortalClientSetting reads its ini file through IniFile and saves back to it. Each
 * test writes an ini into the shared temporary folder with writeAll and constructs the settings.
 * Many tests then save and construct a second object from the same path to check that values read
 * back. The cases cover defaults, parsing of values, the stored form of passwords from EnDeCrypt
 * and the refusal of passwords that would not read back, and the order and scope of what a save
 * writes. They also cover keeping the file's own encoding, errors that name the file, port limits,
 * the timeout default and the registry timestamp. A refused or failed save raises IniFileError and
 * leaves the file's bytes as they were.
 */
#include "FileSizeLimit.h"
#include "TestMain.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "shell/u_PortalIniFile.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

namespace {
// Gives the exact bytes on disk, so tests can compare them with what was written before a save.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
// WriteOnly truncates the file, and QFile closes it when destroyed, so the bytes are complete
// before any reader opens the path.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}
} // namespace

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // A file with no content and a path that was never created must give the same defaults.
    void emptyFileGivesDefaults()
    {
        writeAll(dir.filePath("empty.ini"), "");
        for (const QString name : {QStringLiteral("empty.ini"), QStringLiteral("missing.ini")}) {
            TPortalClientSetting s(dir.filePath(name));
            QCOMPARE(s.PortalConnectionName, QString("Portal"));
            QCOMPARE(s.LocalConnectionName, QString("Local"));
            // The static copy of the local name starts equal to the local one.
            QCOMPARE(s.StaticLocalConnectionName, QString("Local"));
            QCOMPARE(s.StoreID, 1);
            QCOMPARE(s.TillNo, 1);
            QCOMPARE(s.WebstoreType, 1);
            QCOMPARE(s.SalesPriceCode, QString("SMASALA"));
            QCOMPARE(s.WebstorePostItemStatus, QString("draft"));
            QCOMPARE(s.WebstoreOrderStatus, QString("any"));
            QCOMPARE(s.WebstoreOrdersNoOrders, 10);
            QCOMPARE(s.WebstoreInvoiceCustomerID, QString("0000000000"));
            QCOMPARE(s.WebstoreInvoiceSalespersonID, QString("kerfisstjori"));
            QCOMPARE(s.WebstoreInvoiceTillNo, 1);
            QCOMPARE(s.WebstoreInvoicePaymentID, 3);
            QCOMPARE(s.ScreenPortalLogLimitDataRows, 1000);
            QCOMPARE(s.ScreenItemListLimitDataRows, 1000);
            QCOMPARE(s.BackupPath, QString("C:\\"));
            QCOMPARE(s.BackupSourcePath, QString("C:\\"));
            QCOMPARE(s.NavisionExportToFileDestinationFolder, QString("C:\\"));
            QCOMPARE(s.NavisionExportToXMLFileDestinationFolder, QString("C:\\"));
            QCOMPARE(s.BackupType, 1);
            QCOMPARE(s.ConnectTolocalDB, false);
            QCOMPARE(s.ConnectToPortalDB, false);
            QCOMPARE(s.AskForConnectionsAtStartup, false);
            // The local port defaults to 0 and the password and server file to empty strings.
            QCOMPARE(s.LocalPortnumber, 0);
            QCOMPARE(s.LocalPassword, QString());
            QCOMPARE(s.DBServerFile, QString());
            QCOMPARE(s.WebstoreAuthType, 0);
            QCOMPARE(s.GmailActive, false);
            // The portal timestamp is not read from the ini, so a fresh object holds an invalid
            // date and time.
            QVERIFY(!s.G_LastUpdateFromPortal.isValid());
        }
    }

    void valueForms_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // Any nonzero integer counts as true, while the word "true" is not a number and so leaves
        // the default false.
        QTest::newRow("boolean 2 is true") << QByteArray("[General]\nConnectToLocalDB=2") << "ConnectTolocalDB" << "1";
        QTest::newRow("boolean word true gives default") << QByteArray("[General]\nConnectToLocalDB=true") << "ConnectTolocalDB" << "0";
        // A 0x prefix is read as hexadecimal: 0x100 gives 256.
        QTest::newRow("hexadecimal") << QByteArray("[ScreenItemsList]\nLimitDataRows=0x100") << "ScreenItemListLimitDataRows" << "256";
        QTest::newRow("text in a number") << QByteArray("[General]\nStoreID=abc") << "StoreID" << "1";
        // Section and key names are matched regardless of case.
        QTest::newRow("case of names") << QByteArray("[general]\nstoreid=12") << "StoreID" << "12";
        QTest::newRow("unknown key ignored") << QByteArray("[General]\nWhatever=5\nTillNo=4") << "TillNo" << "4";
    }
    void valueForms()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const QString path = dir.filePath("forms.ini");
        writeAll(path, line);
        TPortalClientSetting s(path);
        // Converts the bool and int fields to text so that one column can hold any expected value;
        // false and true become "0" and "1".
        const QMap<QString, QString> values{
            {"ConnectTolocalDB", QString::number(s.ConnectTolocalDB)},
            {"ScreenItemListLimitDataRows", QString::number(s.ScreenItemListLimitDataRows)},
            {"StoreID", QString::number(s.StoreID)},
            {"TillNo", QString::number(s.TillNo)},
        };
        QCOMPARE(values.value(field), expected);
    }

    void enDeCrypt()
    {
        // The stored form of "abc" as Cp1252 bytes, the same bytes that the server list test puts
        // in its ini.
        QCOMPARE(Cp1252::encode(TPortalClientSetting::EnDeCrypt("abc")), QByteArray("\x9E\x9D\x9C"));
        // Applying EnDeCrypt twice gives back the original text, so one function both stores and
        // reads passwords.
        QCOMPARE(TPortalClientSetting::EnDeCrypt(TPortalClientSetting::EnDeCrypt("Lykilorð 123")), QString("Lykilorð 123"));
        QCOMPARE(TPortalClientSetting::EnDeCrypt(QString()), QString());
        // All 256 bytes decoded through Cp1252 must survive two EnDeCrypt calls and encode back to
        // the same bytes.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = Cp1252::decode(all);
        QCOMPARE(Cp1252::encode(TPortalClientSetting::EnDeCrypt(TPortalClientSetting::EnDeCrypt(text))), all);
    }

    void passwordsAreReadUsable()
    {
        const QString path = dir.filePath("pw.ini");
        // Both values are written as raw bytes in stored form; the portal bytes are expected to
        // read as "123".
        writeAll(path, "[LocalServerConnection]\r\nPassword=" + QByteArray("\x9E\x9D\x9C") + "\r\n"
                       "[PortalServerConnection]\r\nPassword=" + QByteArray("\xCE\xCD\xCC") + "\r\n");
        TPortalClientSetting s(path);
        QCOMPARE(s.LocalPassword, QString("abc"));
        // The static local password is filled from the same key as the local one.
        QCOMPARE(s.StaticLocalPassword, QString("abc"));
        QCOMPARE(s.PortalPassword, QString("123"));
    }

    void saveWritesItsKeysInOrder()
    {
        const QString path = dir.filePath("order.ini");
        // Removed first, so the save starts from nothing and the order comes only from the code.
        QFile::remove(path);
        TPortalClientSetting s(path);
        s.LocalPassword = "abc";
        s.SaveToInIFile();
        IniFile ini(path);
        QCOMPARE(ini.sections(), QStringList({"PortalServerConnection", "LocalServerConnection", "General",
                                              "NavisionExportToXMLFiles", "Webstore", "ReplicateLegacy",
                                              "ScreenPortalLog", "ScreenItemsList", "Gmail"}));
        // A save from nothing writes just these five keys under General; for example DBServerFile
        // and AskForConnectionsAtStartup are not among them.
        QCOMPARE(ini.keys("General"), QStringList({"ConnectToPortalDB", "ConnectToLocalDB", "StoreID", "TillNo", "Theme"}));
        QCOMPARE(ini.keys("Webstore").first(), QString("Type"));
        QCOMPARE(ini.keys("Webstore").last(), QString("ItemType"));
        QCOMPARE(ini.keys("Webstore").size(), 25);
        int total = 0;
        for (const QString &sec : ini.sections())
            total += ini.keys(sec).size();
        // Nine sections hold 57 keys in all, so saving one more field or one fewer changes this
        // count.
        QCOMPARE(total, 57);
        // The password is written in its stored form as raw code-page bytes, followed by CRLF.
        QVERIFY(readAll(path).contains(QByteArray("Password=\x9E\x9D\x9C\r\n")));
        // The saved file must be unreadable by group and others.
        QCOMPARE(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }

    void saveKeepsWhatItDoesNotWrite()
    {
        const QString path = dir.filePath("keep.ini");
        // Every key here is one the save is expected to leave alone, including the whole Backup
        // and Custom sections.
        writeAll(path, "[General]\r\nAskForConnectionsAtStartup=1\r\nDBServerFile=servers.xml\r\nConnectToLocalDB=2\r\n"
                       "MultipleTillsOnLocalDB=1\r\n[Webstore]\r\nauthtype=1\r\nUpdateQtyVariations=1\r\n"
                       "[Backup]\r\nActive=1\r\n[ReplicateLegacy]\r\nCheckOnServerIfModified=1\r\n"
                       "[Custom]\r\nMine=yes\r\n");
        TPortalClientSetting s(path);
        // These fields change only in memory; since the save does not write their keys, the file
        // keeps the values it had.
        s.AskForConnectionsAtStartup = false;
        s.DBServerFile = "other.xml";
        s.WebstoreAuthType = 0;
        s.BackupActive = false;
        s.CheckOnServerIfModified = false;
        s.SaveToInIFile();
        IniFile ini(path);
        QCOMPARE(ini.readString("General", "AskForConnectionsAtStartup", ""), QString("1"));
        QCOMPARE(ini.readString("General", "DBServerFile", ""), QString("servers.xml"));
        QCOMPARE(ini.readString("General", "ConnectToLocalDB", ""), QString("1")); // 2 is written back as 1
        QCOMPARE(ini.readString("General", "MultipleTillsOnLocalDB", ""), QString("1"));
        QCOMPARE(ini.readString("Webstore", "authtype", ""), QString("1"));
        QCOMPARE(ini.readString("Webstore", "UpdateQtyVariations", ""), QString("1"));
        QCOMPARE(ini.readString("Backup", "Active", ""), QString("1"));
        QCOMPARE(ini.readString("ReplicateLegacy", "CheckOnServerIfModified", ""), QString("1"));
        QCOMPARE(ini.readString("Custom", "Mine", ""), QString("yes"));
        // BackupType defaults to 1, yet no Type key appears under Backup, so the save does not
        // write it.
        QVERIFY(!ini.hasKey("Backup", "Type"));
    }

    void saveWritesLocalNotStaticLocal()
    {
        const QString path = dir.filePath("local.ini");
        writeAll(path, "[LocalServerConnection]\r\nServername=file-server\r\nDatabase=m1\r\n");
        TPortalClientSetting s(path);
        s.LocalServername = "chosen-server";
        s.LocalDatabase = "m2";
        // The static copy keeps the value read from the file even after the local field changes.
        QCOMPARE(s.StaticLocalServername, QString("file-server"));
        // The save writes the local fields, so a fresh read gives the chosen server for both the
        // local and the static field.
        s.SaveToInIFile();
        TPortalClientSetting again(path);
        QCOMPARE(again.LocalServername, QString("chosen-server"));
        QCOMPARE(again.StaticLocalServername, QString("chosen-server"));
        QCOMPARE(again.LocalDatabase, QString("m2"));
    }

    void failedSaveNamesTheFileAndKeepsIt()
    {
        // A file-size limit makes the write fail half way, as a full disk would.
        const QString path = dir.filePath("full.ini");
        const QByteArray before = "[General]\r\nStoreID=4\r\n";
        writeAll(path, before);
        TPortalClientSetting s(path);
        // failingWrite runs the save under the size limit it is given and returns the error text;
        // that text must name the path and the system message for EFBIG.
        const QString message = failingWrite([&] { s.SaveToInIFile(); }, 100);
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY2(message.contains(QString::fromLocal8Bit(strerror(EFBIG))), qPrintable(message));
        // The old bytes are still there, so a failed save leaves the file as it was.
        QCOMPARE(readAll(path), before);
    }

    void passwordOutsideCodePageIsRefused()
    {
        const QString path = dir.filePath("refuse.ini");
        writeAll(path, "[LocalServerConnection]\r\nUsername=old\r\n");
        TPortalClientSetting s(path);
        s.LocalUsername = "new";
        // Cyrillic letters are not in the code page, so the save must throw before writing
        // anything, including the new username.
        s.LocalPassword = QStringLiteral("пароль");
        QVERIFY_THROWS_EXCEPTION(IniFileError, s.SaveToInIFile());
        QCOMPARE(readAll(path), QByteArray("[LocalServerConnection]\r\nUsername=old\r\n"));
    }

    // Some characters are refused only at an end of the password or only at both ends, and
    // accepted when they sit inside, as the rows show.
    void passwordsTheFileCannotHoldAreRefused_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("refused");
        QTest::newRow("underscore at the end") << "leyni_" << true;
        QTest::newRow("ö at the end") << "lykilorö" << true;
        QTest::newRow("ó at the end") << "lykilló" << true;
        QTest::newRow("ß at the start") << "ßlykill" << true;
        QTest::newRow("õ anywhere") << "lyk õ ill" << true;
        QTest::newRow("ò anywhere") << "lykòill" << true;
        QTest::newRow("ÿ anywhere") << "aÿb" << true;
        QTest::newRow("Ý at both ends") << "Ýlykill Ý" << true;
        QTest::newRow("Ø at both ends") << "ØabcØ" << true;
        QTest::newRow("outside the code page") << "пароль" << true;
        QTest::newRow("underscore inside") << "leyni_orð" << false;
        QTest::newRow("ö inside") << "lykilöorð" << false;
        QTest::newRow("Ý at one end") << "Ýlykill" << false;
        QTest::newRow("Icelandic letters") << "Þórður Ásgeirsson 123" << false;
    }
    void passwordsTheFileCannotHoldAreRefused()
    {
        QFETCH(QString, password);
        QFETCH(bool, refused);
        // Each row is tried for both the local and the portal password.
        for (const bool portal : {false, true}) {
            const QString path = dir.filePath("pwrefuse.ini");
            const QByteArray before = "[LocalServerConnection]\r\nUsername=old\r\n";
            writeAll(path, before);
            TPortalClientSetting s(path);
            s.LocalUsername = "new";
            (portal ? s.PortalPassword : s.LocalPassword) = password;
            // passwordRefusal returns an empty string for a password that can be saved, and it
            // must agree with what the save does.
            QCOMPARE(s.passwordRefusal(password).isEmpty(), !refused);
            if (refused) {
                QVERIFY_THROWS_EXCEPTION(IniFileError, s.SaveToInIFile());
                QCOMPARE(readAll(path), before); // nothing written
            } else {
                s.SaveToInIFile();
                TPortalClientSetting again(path);
                // A password that was accepted must read back exactly, from whichever field it was
                // saved in.
                QCOMPARE(portal ? again.PortalPassword : again.LocalPassword, password);
            }
        }
    }

    // Every character of the code page, alone, first, last, inside and at
    // both ends: a password is refused exactly when its stored form would not
    // read back the same, and every password that is saved reads back exactly.
    void passwordRoundTripOverEveryCharacter()
    {
        const QString path = dir.filePath("every.ini");
        QStringList refusedAtEnd;
        int saved = 0, refusedCount = 0;
        // Byte 0 is left out. 255 bytes times five shapes make 1275 passwords.
        for (int b = 1; b < 256; ++b) {
            const QString c = Cp1252::decode(QByteArray(1, char(b)));
            for (const QString &pw : {c, "x" + c, c + "x", "x" + c + "x", c + "x" + c}) {
                writeAll(path, "[General]\r\nStoreID=2\r\n");
                // What the file would give back if the stored form were written as it is.
                IniFile raw(path);
                // Saving through IniFile first gives the file in the form IniFile writes, so the
                // section appended below sits in the form a save would write.
                raw.save();
                QFile f(path);
                f.open(QIODevice::Append);
                // The stored form is appended without any check, to see whether the reader would
                // give it back unchanged.
                f.write("[LocalServerConnection]\r\nPassword=" + Cp1252::encode(TPortalClientSetting::EnDeCrypt(pw))
                        + "\r\nDatabase=m1\r\n");
                f.close();
                TPortalClientSetting naive(path);
                // Beyond our own reader: a lone CR ends the line for editors and
                // other readers of the file, and a NUL ends the value for the
                // Windows profile API.
                const QString stored = TPortalClientSetting::EnDeCrypt(pw);
                // The password counts as holding only if it reads back unchanged and the Database
                // key after it survives as well.
                const bool holds = naive.LocalPassword == pw && naive.LocalDatabase == "m1"
                                   && !stored.contains(QLatin1Char('\r')) && !stored.contains(QChar(0));

                writeAll(path, "[General]\r\nStoreID=2\r\n");
                TPortalClientSetting s(path);
                s.LocalPassword = pw;
                s.LocalDatabase = "m1";
                bool refused = false;
                try {
                    s.SaveToInIFile();
                } catch (const IniFileError &) {
                    refused = true;
                }
                if (refused) {
                    ++refusedCount;
                    // A refusal is allowed only when storing the password unchecked would fail;
                    // the other branch checks that every accepted password reads back.
                    QVERIFY2(!holds, qPrintable(QStringLiteral("byte %1 refused needlessly in \"%2\"").arg(b).arg(pw)));
                    // A refused save must leave the file byte for byte as it was.
                    QCOMPARE(readAll(path), QByteArray("[General]\r\nStoreID=2\r\n"));
                    // The "x" + c shape puts the character alone at the end, which collects the
                    // characters refused at an end.
                    if (pw == "x" + c)
                        refusedAtEnd << c;
                } else {
                    ++saved;
                    TPortalClientSetting again(path);
                    QVERIFY2(again.LocalPassword == pw,
                             qPrintable(QStringLiteral("byte %1: \"%2\" read back as \"%3\"").arg(b).arg(pw, again.LocalPassword)));
                    QCOMPARE(again.LocalDatabase, QString("m1"));
                }
            }
        }
        // The characters whose stored form the reader trims at the end of a value.
        QCOMPARE(refusedAtEnd.join(QString()), QStringLiteral("_ßòóôõöÿ"));
        // More than 1200 of the 1275 tries must be saved, so refusals stay rare while still
        // happening.
        QVERIFY(saved > 1200);
        QVERIFY(refusedCount > 0);
    }

    void fileInAnotherEncodingIsWrittenBackInIt_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::newRow("UTF-8 with mark") << QByteArray("UTF-8");
        QTest::newRow("UTF-16LE with mark") << QByteArray("UTF-16LE");
        QTest::newRow("UTF-16BE with mark") << QByteArray("UTF-16BE");
    }
    void fileInAnotherEncodingIsWrittenBackInIt()
    {
        QFETCH(QByteArray, encoding);
        // A new encoder is made for each call, so every piece starts with its own byte-order mark.
        auto encode = [&](const QString &t) {
            QStringEncoder e(encoding.constData(), QStringConverter::Flag::WriteBom);
            return QByteArray(e(t));
        };
        const QString path = dir.filePath("encoded.ini");
        // The Cyrillic letters and the check mark cannot be written in Cp1252, so the save must
        // keep the file's encoding for the Custom section to survive.
        writeAll(path, encode(QStringLiteral("[General]\r\nStoreID=7\r\nConnectToLocalDB=1\r\n[Custom]\r\nNote=Привет ✓\r\n"
                                             "[LocalServerConnection]\r\nServername=þjónn\r\nPassword=")
                              + TPortalClientSetting::EnDeCrypt("abc") + QStringLiteral("\r\n")));
        TPortalClientSetting s(path);
        // If the encoding were not detected, these values would fall back to their defaults.
        QCOMPARE(s.StoreID, 7); // read, not defaults
        QVERIFY(s.ConnectTolocalDB);
        QCOMPARE(s.LocalServername, QStringLiteral("þjónn"));
        QCOMPARE(s.LocalPassword, QString("abc"));
        s.TillNo = 5;
        s.SaveToInIFile();
        const QByteArray bytes = readAll(path);
        // The saved file must begin with the same mark and encoding as before, followed by
        // [General].
        QVERIFY(bytes.startsWith(encode(QStringLiteral("[General]"))));
        // mid drops the mark of the encoded piece, which is 3 bytes in UTF-8 and 2 in UTF-16.
        QVERIFY(bytes.contains(encode(QStringLiteral("Note=Привет ✓\r\n")).mid(encoding == "UTF-8" ? 3 : 2)));
        TPortalClientSetting again(path);
        QCOMPARE(again.TillNo, 5);
        QCOMPARE(again.LocalPassword, QString("abc"));
        QCOMPARE(IniFile(path).readString("Custom", "Note", ""), QStringLiteral("Привет ✓"));
    }

    void fileThatCannotBeReadIsReportedByName_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: the name is a folder
        QTest::newRow("a folder") << QByteArray();
        // After the UTF-8 mark, 0xC3 begins a two-byte sequence but 0x28 is not a continuation
        // byte, so the text is invalid UTF-8.
        QTest::newRow("marked UTF-8 that is not") << QByteArray("\xEF\xBB\xBF[General]\r\nTheme=\xC3\x28\r\n");
    }
    void fileThatCannotBeReadIsReportedByName()
    {
        QFETCH(QByteArray, bytes);
        const QString path = dir.filePath("cannotread.ini");
        // Both a file and a folder left by the other row are cleared before this row's case is set
        // up.
        QFile::remove(path);
        QDir(path).removeRecursively();
        if (bytes.isEmpty())
            QDir().mkpath(path);
        else
            writeAll(path, bytes);
        QString message;
        try {
            TPortalClientSetting s(path);
        } catch (const IniFileError &e) {
            message = QString::fromUtf8(e.what());
        }
        // Constructing the settings must throw, and the message must name the path.
        QVERIFY2(message.contains(path), qPrintable(message));
        // The folder is removed so that it cannot get in the way of later tests that use the
        // shared folder.
        QDir(path).removeRecursively();
    }

    void portsOutOfRangeAreRefusedByName_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("read");
        // 68842 is 65536 + 3306, so a value kept in 16 bits would wrap around to 3306 instead of
        // being refused.
        QTest::newRow("local 65536 + 3306") << "LocalServerConnection" << "68842" << true << 0;
        QTest::newRow("local 65536") << "LocalServerConnection" << "65536" << true << 0;
        QTest::newRow("local negative") << "LocalServerConnection" << "-1" << true << 0;
        // 0x10000 is 65536 in hexadecimal, one more than the highest port.
        QTest::newRow("local hexadecimal out of range") << "LocalServerConnection" << "0x10000" << true << 0;
        QTest::newRow("portal 70000") << "PortalServerConnection" << "70000" << true << 0;
        QTest::newRow("portal negative") << "PortalServerConnection" << "-3306" << true << 0;
        QTest::newRow("local 1") << "LocalServerConnection" << "1" << false << 1;
        QTest::newRow("local 65535") << "LocalServerConnection" << "65535" << false << 65535;
        // 0 is the default for a missing key and is accepted.
        QTest::newRow("0, the file's default") << "LocalServerConnection" << "0" << false << 0;
        // Text that is not a number falls back to the default rather than being refused.
        QTest::newRow("text gives the default") << "LocalServerConnection" << "abc" << false << 0;
    }
    void portsOutOfRangeAreRefusedByName()
    {
        QFETCH(QString, section);
        QFETCH(QString, port);
        QFETCH(bool, refused);
        QFETCH(int, read);
        const QString path = dir.filePath("ports.ini");
        writeAll(path, ("[" + section + "]\r\nPortnumber=" + port + "\r\n").toLatin1());
        QString message;
        // -99 shows up in the comparison if construction threw and no value was read.
        int value = -99;
        try {
            TPortalClientSetting s(path);
            value = section.startsWith("Local") ? s.LocalPortnumber : s.PortalPortnumber;
        } catch (const IniFileError &e) {
            message = QString::fromUtf8(e.what());
        }
        if (refused) {
            // The message must name both the file and the port text exactly as written in it.
            QVERIFY2(message.contains(path) && message.contains(port), qPrintable(message));
        } else {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QCOMPARE(value, read);
        }
    }

    void lineBreakInTheConnectionNameLosesNoKey()
    {
        const QString path = dir.filePath("breakname.ini");
        QFile::remove(path);
        TPortalClientSetting s(path);
        // Each line break, CRLF or a lone LF, turns into one space on read-back, which gives the
        // two spaces after "A" in the expected name.
        s.LocalConnectionName = "Búð A\r\n - Fyrirtæki\n1";
        s.LocalServername = "server";
        s.LocalDatabase = "m77";
        s.StoreID = 9;
        s.SaveToInIFile();
        TPortalClientSetting again(path);
        // The keys saved after the name must still be read, so no line break reached the file.
        QCOMPARE(again.LocalConnectionName, QString("Búð A  - Fyrirtæki 1"));
        QCOMPARE(again.LocalServername, QString("server"));
        QCOMPARE(again.LocalDatabase, QString("m77"));
        QCOMPARE(again.StoreID, 9);
    }

    void timeoutSetting_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("seconds");
        // The default of 30 seconds is used when the key is missing, zero or not a number.
        QTest::newRow("missing") << QByteArray() << 30;
        QTest::newRow("given") << QByteArray("[General]\r\nDBTimeout=7\r\n") << 7;
        QTest::newRow("zero") << QByteArray("[General]\r\nDBTimeout=0\r\n") << 30;
        QTest::newRow("text") << QByteArray("[General]\r\nDBTimeout=abc\r\n") << 30;
    }
    void timeoutSetting()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, seconds);
        const QString path = dir.filePath("timeout.ini");
        writeAll(path, text);
        TPortalClientSetting s(path);
        QCOMPARE(s.DBTimeout, seconds);
        s.SaveToInIFile();
        // A save keeps a DBTimeout key the file already had, but never adds one.
        QCOMPARE(IniFile(path).hasKey("General", "DBTimeout"), !text.isEmpty()); // never written by a save
    }

    void lastPortalUpdateInRegistry()
    {
        // The file is never created, because the timestamp goes to the registry rather than to the
        // ini.
        TPortalClientSetting s(dir.filePath("none.ini"));
        const QDateTime t(QDate(2026, 12, 1), QTime(13, 45, 10));
        s.WriteLastUpdateFromPortalToRegistry(t);
        // Reading the timestamp back fills G_LastUpdateFromPortal with the time that was written.
        s.ReadLastPortalUpdateFromRegistry();
        QCOMPARE(s.G_LastUpdateFromPortal, t);
    }
};

ZZ_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
