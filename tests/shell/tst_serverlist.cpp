#include "TestMain.h"
#include "platform/Cp1252.h"
#include "shell/ExternalDBConnections.h"
#include "shell/u_PortalIniFile.h"

#include <QFile>
#include <QTemporaryDir>

class TestServerList : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    std::unique_ptr<TPortalClientSetting> settingsFor(const QByteArray &xml)
    {
        const QString xmlPath = dir.filePath("servers.xml");
        QFile f(xmlPath);
        f.open(QIODevice::WriteOnly);
        f.write(xml);
        f.close();
        QFile ini(dir.filePath("s.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[General]\r\nDBServerFile=" + xmlPath.toUtf8() + "\r\n[LocalServerConnection]\r\nConnectionName=Heima\r\n"
                  "Servername=10.0.0.5\r\nPortnumber=3307\r\nUsername=kassi\r\nPassword=\x9E\x9D\x9C\r\nDatabase=m1\r\n");
        ini.close();
        return std::make_unique<TPortalClientSetting>(dir.filePath("s.ini"));
    }

private slots:
    void localServerFirstThenEntries()
    {
        auto s = settingsFor("<?xml version=\"1.0\"?><Servers><Other><Name>skipped</Name></Other>"
                             "<Connections><Name>Búð 1</Name><IP>192.168.1.2</IP><Username>u1</Username>"
                             "<Password>\xC5\xBE\xC2\x9D</Password><PORT>3306</PORT><database>m2</database></Connections>"
                             "<!-- a comment -->"
                             "<AnyName><Name>Búð 2</Name><IP>h2</IP></AnyName></Servers>");
        TDBConnections list(*s);
        QCOMPARE(list.TConnectionData.size(), 3);
        const Tconnections &local = list.TConnectionData[0];
        QCOMPARE(local.Name, QString("Heima"));
        QCOMPARE(local.IP, QString("10.0.0.5"));
        QCOMPARE(local.PORT, QString("3307"));
        QCOMPARE(local.UN, QString("kassi"));
        QCOMPARE(TPortalClientSetting::EnDeCrypt(local.PW), QString("abc"));
        QCOMPARE(local.DB, QString("m1"));
        QCOMPARE(list.TConnectionData[1].Name, QString("Búð 1"));
        QCOMPARE(TPortalClientSetting::EnDeCrypt(list.TConnectionData[1].PW), QString("ab"));
        QCOMPARE(list.TConnectionData[1].DB, QString("m2"));
        QCOMPARE(list.TConnectionData[2].Name, QString("Búð 2"));
        QCOMPARE(list.TConnectionData[2].PORT, QString()); // a missing element is empty
    }

    void twoConnectionsGiveThreeEntries()
    {
        auto s = settingsFor("<r><Connections><Name>A</Name></Connections><Connections><Name>B</Name></Connections></r>");
        TDBConnections list(*s);
        QCOMPARE(list.TConnectionData.size(), 3);
        QCOMPARE(list.TConnectionData[1].Name, QString("A"));
        QCOMPARE(list.TConnectionData[2].Name, QString("B"));
    }

    void noConnectionsElement()
    {
        auto s = settingsFor("<r><Server><Name>A</Name></Server></r>");
        QCOMPARE(TDBConnections(*s).TConnectionData.size(), 1);
    }

    void longTextsAreCut()
    {
        const QByteArray name(120, 'N');
        auto s = settingsFor("<r><Connections><Name>" + name + "</Name><PORT>123456789012</PORT></Connections></r>");
        TDBConnections list(*s);
        QCOMPARE(list.TConnectionData[1].Name, QString(100, 'N'));
        QCOMPARE(list.TConnectionData[1].PORT, QString("1234567890"));
    }

    void windowsCodePageFile()
    {
        auto s = settingsFor("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r><Connections><Name>\xDE\xF3r</Name>"
                             "<Password>\x9E</Password></Connections></r>");
        TDBConnections list(*s);
        QCOMPARE(list.TConnectionData[1].Name, QString("Þór"));
        QCOMPARE(TPortalClientSetting::EnDeCrypt(list.TConnectionData[1].PW), QString("a"));
    }

    void brokenOrMissingFileFails()
    {
        auto s = settingsFor("<r><Connections><Name>A</Name></r>");
        try {
            TDBConnections list(*s);
            QFAIL("no error");
        } catch (const ServerListError &e) {
            QVERIFY(QString::fromUtf8(e.what()).contains("servers.xml"));
        }
        s->DBServerFile = dir.filePath("nosuch.xml");
        QVERIFY_THROWS_EXCEPTION(ServerListError, TDBConnections{*s});
    }
};

ZZ_TEST_MAIN(TestServerList)
#include "tst_serverlist.moc"
