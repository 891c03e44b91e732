#include "TestMain.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "shell/u_PortalIniFile.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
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
    void emptyFileGivesDefaults()
    {
        writeAll(dir.filePath("empty.ini"), "");
        for (const QString name : {QStringLiteral("empty.ini"), QStringLiteral("missing.ini")}) {
            TPortalClientSetting s(dir.filePath(name));
            QCOMPARE(s.PortalConnectionName, QString("Portal"));
            QCOMPARE(s.LocalConnectionName, QString("Local"));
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
            QCOMPARE(s.LocalPortnumber, 0);
            QCOMPARE(s.LocalPassword, QString());
            QCOMPARE(s.DBServerFile, QString());
            QCOMPARE(s.WebstoreAuthType, 0);
            QCOMPARE(s.GmailActive, false);
            QVERIFY(!s.G_LastUpdateFromPortal.isValid());
        }
    }

    void valueForms_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("boolean 2 is true") << QByteArray("[General]\nConnectToLocalDB=2") << "ConnectTolocalDB" << "1";
        QTest::newRow("boolean word true gives default") << QByteArray("[General]\nConnectToLocalDB=true") << "ConnectTolocalDB" << "0";
        QTest::newRow("hexadecimal") << QByteArray("[ScreenItemsList]\nLimitDataRows=0x100") << "ScreenItemListLimitDataRows" << "256";
        QTest::newRow("text in a number") << QByteArray("[General]\nStoreID=abc") << "StoreID" << "1";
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
        QCOMPARE(Cp1252::encode(TPortalClientSetting::EnDeCrypt("abc")), QByteArray("\x9E\x9D\x9C"));
        QCOMPARE(TPortalClientSetting::EnDeCrypt(TPortalClientSetting::EnDeCrypt("Lykilorð 123")), QString("Lykilorð 123"));
        QCOMPARE(TPortalClientSetting::EnDeCrypt(QString()), QString());
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = Cp1252::decode(all);
        QCOMPARE(Cp1252::encode(TPortalClientSetting::EnDeCrypt(TPortalClientSetting::EnDeCrypt(text))), all);
    }

    void passwordsAreReadUsable()
    {
        const QString path = dir.filePath("pw.ini");
        writeAll(path, "[LocalServerConnection]\r\nPassword=" + QByteArray("\x9E\x9D\x9C") + "\r\n"
                       "[PortalServerConnection]\r\nPassword=" + QByteArray("\xCE\xCD\xCC") + "\r\n");
        TPortalClientSetting s(path);
        QCOMPARE(s.LocalPassword, QString("abc"));
        QCOMPARE(s.StaticLocalPassword, QString("abc"));
        QCOMPARE(s.PortalPassword, QString("123"));
    }

    void saveWritesItsKeysInOrder()
    {
        const QString path = dir.filePath("order.ini");
        QFile::remove(path);
        TPortalClientSetting s(path);
        s.LocalPassword = "abc";
        s.SaveToInIFile();
        IniFile ini(path);
        QCOMPARE(ini.sections(), QStringList({"PortalServerConnection", "LocalServerConnection", "General",
                                              "NavisionExportToXMLFiles", "Webstore", "ReplicateLegacy",
                                              "ScreenPortalLog", "ScreenItemsList", "Gmail"}));
        QCOMPARE(ini.keys("General"), QStringList({"ConnectToPortalDB", "ConnectToLocalDB", "StoreID", "TillNo", "Theme"}));
        QCOMPARE(ini.keys("Webstore").first(), QString("Type"));
        QCOMPARE(ini.keys("Webstore").last(), QString("ItemType"));
        QCOMPARE(ini.keys("Webstore").size(), 25);
        int total = 0;
        for (const QString &sec : ini.sections())
            total += ini.keys(sec).size();
        QCOMPARE(total, 57);
        QVERIFY(readAll(path).contains(QByteArray("Password=\x9E\x9D\x9C\r\n")));
        QCOMPARE(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }

    void saveKeepsWhatItDoesNotWrite()
    {
        const QString path = dir.filePath("keep.ini");
        writeAll(path, "[General]\r\nAskForConnectionsAtStartup=1\r\nDBServerFile=servers.xml\r\nConnectToLocalDB=2\r\n"
                       "MultipleTillsOnLocalDB=1\r\n[Webstore]\r\nauthtype=1\r\nUpdateQtyVariations=1\r\n"
                       "[Backup]\r\nActive=1\r\n[ReplicateLegacy]\r\nCheckOnServerIfModified=1\r\n"
                       "[Custom]\r\nMine=yes\r\n");
        TPortalClientSetting s(path);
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
        QVERIFY(!ini.hasKey("Backup", "Type"));
    }

    void saveWritesLocalNotStaticLocal()
    {
        const QString path = dir.filePath("local.ini");
        writeAll(path, "[LocalServerConnection]\r\nServername=file-server\r\nDatabase=m1\r\n");
        TPortalClientSetting s(path);
        s.LocalServername = "chosen-server";
        s.LocalDatabase = "m2";
        QCOMPARE(s.StaticLocalServername, QString("file-server"));
        s.SaveToInIFile();
        TPortalClientSetting again(path);
        QCOMPARE(again.LocalServername, QString("chosen-server"));
        QCOMPARE(again.StaticLocalServername, QString("chosen-server"));
        QCOMPARE(again.LocalDatabase, QString("m2"));
    }

    void failedSaveNamesTheFileAndKeepsIt()
    {
        // The settings path is a folder: nothing can be written there.
        const QString path = dir.filePath("afolder.ini");
        QDir().mkpath(path);
        TPortalClientSetting s(path);
        try {
            s.SaveToInIFile();
            QFAIL("no error");
        } catch (const IniFileError &e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(path));
        }
        QVERIFY(QFileInfo(path).isDir());
    }

    void passwordOutsideCodePageIsRefused()
    {
        const QString path = dir.filePath("refuse.ini");
        writeAll(path, "[LocalServerConnection]\r\nUsername=old\r\n");
        TPortalClientSetting s(path);
        s.LocalUsername = "new";
        s.LocalPassword = QStringLiteral("пароль");
        QVERIFY_THROWS_EXCEPTION(IniFileError, s.SaveToInIFile());
        QCOMPARE(readAll(path), QByteArray("[LocalServerConnection]\r\nUsername=old\r\n"));
    }

    void lastPortalUpdateInRegistry()
    {
        TPortalClientSetting s(dir.filePath("none.ini"));
        const QDateTime t(QDate(2026, 12, 1), QTime(13, 45, 10));
        s.WriteLastUpdateFromPortalToRegistry(t);
        s.ReadLastPortalUpdateFromRegistry();
        QCOMPARE(s.G_LastUpdateFromPortal, t);
    }
};

ZZ_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
