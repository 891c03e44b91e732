/*
 * Checks how TDBConnections builds its connection list from a TPortalClientSetting. The first
 * entry is the ini's LocalServerConnection section, and the rest come from the XML file that the
 * ini's DBServerFile names. Each test calls settingsFor to write both files into the shared
 * temporary folder, constructs TDBConnections from the settings and inspects TConnectionData. The
 * tests cover field cuts by whole characters, the encoding declared or marked in the XML, nested
 * markup inside a field, and broken or missing files. Those files must raise a ServerListError
 * whose text names servers.xml.
 */
#include "TestMain.h"
#include "platform/Cp1252.h"
#include "shell/ExternalDBConnections.h"
#include "shell/u_PortalIniFile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

// All tests share one temporary folder; settingsFor overwrites the same two files on every call,
// so no test sees an earlier test's data.
class TestServerList : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Writes the given bytes unchanged to servers.xml, so tests control the encoding completely.
    // It then writes s.ini, which points DBServerFile at that file and holds a fixed local server,
    // and returns the settings read from s.ini.
    std::unique_ptr<TPortalClientSetting> settingsFor(const QByteArray &xml)
    {
        const QString xmlPath = dir.filePath("servers.xml");
        QFile f(xmlPath);
        f.open(QIODevice::WriteOnly);
        f.write(xml);
        f.close();
        QFile ini(dir.filePath("s.ini"));
        ini.open(QIODevice::WriteOnly);
        // The Password bytes are the stored form of "abc", as the check on the local entry
        // confirms; the XML path goes in as UTF-8.
        ini.write("[General]\r\nDBServerFile=" + xmlPath.toUtf8() + "\r\n[LocalServerConnection]\r\nConnectionName=Heima\r\n"
                  "Servername=10.0.0.5\r\nPortnumber=3307\r\nUsername=kassi\r\nPassword=\x9E\x9D\x9C\r\nDatabase=m1\r\n");
        ini.close();
        // Returned through a pointer to a mutable object, so a test can change DBServerFile
        // afterwards and build the list again.
        return std::make_unique<TPortalClientSetting>(dir.filePath("s.ini"));
    }

private slots:
    void localServerFirstThenEntries()
    {
        // The element before Connections is expected to be skipped, the comment ignored and the
        // later sibling with another name taken, giving local plus two entries.
        auto s = settingsFor("<?xml version=\"1.0\"?><Servers><Other><Name>skipped</Name></Other>"
                             "<Connections><Name>Búð 1</Name><IP>192.168.1.2</IP><Username>u1</Username>"
                             "<Password>\xC5\xBE\xC2\x9D</Password><PORT>3306</PORT><database>m2</database></Connections>"
                             "<!-- a comment -->"
                             "<AnyName><Name>Búð 2</Name><IP>h2</IP></AnyName></Servers>");
        TDBConnections list(*s);
        QCOMPARE(list.TConnectionData.size(), 3);
        // Entry 0 comes from the ini, not from the XML.
        const Tconnections &local = list.TConnectionData[0];
        QCOMPARE(local.Name, QString("Heima"));
        QCOMPARE(local.IP, QString("10.0.0.5"));
        QCOMPARE(local.PORT, QString("3307"));
        QCOMPARE(local.UN, QString("kassi"));
        // PW keeps the stored form, and EnDeCrypt turns it back into the plain password.
        QCOMPARE(TPortalClientSetting::EnDeCrypt(local.PW), QString("abc"));
        QCOMPARE(local.DB, QString("m1"));
        QCOMPARE(list.TConnectionData[1].Name, QString("Búð 1"));
        // The Password element holds the UTF-8 bytes of a stored form, so the text is decoded as
        // UTF-8 and then kept unchanged in PW.
        QCOMPARE(TPortalClientSetting::EnDeCrypt(list.TConnectionData[1].PW), QString("ab"));
        QCOMPARE(list.TConnectionData[1].DB, QString("m2"));
        QCOMPARE(list.TConnectionData[2].Name, QString("Búð 2"));
        // The AnyName element has no PORT child.
        QCOMPARE(list.TConnectionData[2].PORT, QString()); // a missing element is empty
    }

    void twoConnectionsGiveThreeEntries()
    {
        // Two Connections elements plus the local entry make three.
        auto s = settingsFor("<r><Connections><Name>A</Name></Connections><Connections><Name>B</Name></Connections></r>");
        TDBConnections list(*s);
        QCOMPARE(list.TConnectionData.size(), 3);
        QCOMPARE(list.TConnectionData[1].Name, QString("A"));
        QCOMPARE(list.TConnectionData[2].Name, QString("B"));
    }

    void noConnectionsElement()
    {
        // With no Connections element only the local entry remains, and the Server element is not
        // taken.
        auto s = settingsFor("<r><Server><Name>A</Name></Server></r>");
        QCOMPARE(TDBConnections(*s).TConnectionData.size(), 1);
    }

    void longTextsAreCut()
    {
        // 120 characters are cut to 100 for Name, and the 12-digit port is cut to its first 10
        // digits.
        const QByteArray name(120, 'N');
        auto s = settingsFor("<r><Connections><Name>" + name + "</Name><PORT>123456789012</PORT></Connections></r>");
        TDBConnections list(*s);
        QCOMPARE(list.TConnectionData[1].Name, QString(100, 'N'));
        QCOMPARE(list.TConnectionData[1].PORT, QString("1234567890"));
    }

    // A field's width counts whole characters: an emoji or an accented
    // letter at the cut is kept whole or left out, never halved.
    void longTextsAreCutByWholeCharacters_data()
    {
        // Each name is 99 ASCII letters followed by characters that sit around the 100-character
        // limit.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString n99(99, QLatin1Char('N'));
        // The cart emoji is a surrogate pair, so the kept result is 101 UTF-16 units yet counts as
        // 100 characters.
        QTest::newRow("emoji at the cut") << n99 + QStringLiteral("🛒x") << n99 + QStringLiteral("🛒");
        // The thumb and its tone modifier form one character of four UTF-16 units, kept together.
        QTest::newRow("emoji with a skin tone") << n99 + QStringLiteral("👍🏽x") << n99 + QStringLiteral("👍🏽");
        // The e and its combining acute form one character, so both stay.
        QTest::newRow("combining accent") << n99 + QStringLiteral("e\u0301x") << n99 + QStringLiteral("e\u0301");
        // Here the plain N is the 100th character and the emoji is the 101st, so the emoji goes.
        QTest::newRow("emoji after the cut") << n99 + QStringLiteral("N🛒") << n99 + QStringLiteral("N");
    }
    void longTextsAreCutByWholeCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The declaration matches the UTF-8 bytes produced by toUtf8.
        auto s = settingsFor("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><Connections><Name>" + name.toUtf8()
                             + "</Name></Connections></r>");
        TDBConnections list(*s);
        QCOMPARE(list.TConnectionData[1].Name, expected);
    }

    void windowsCodePageFile()
    {
        // The declaration says windows-1252, so the single bytes of the name are read through that
        // code page.
        auto s = settingsFor("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r><Connections><Name>\xDE\xF3r</Name>"
                             "<Password>\x9E</Password></Connections></r>");
        TDBConnections list(*s);
        QCOMPARE(list.TConnectionData[1].Name, QString("Þór"));
        QCOMPARE(TPortalClientSetting::EnDeCrypt(list.TConnectionData[1].PW), QString("a"));
    }

    void encodingsFromTheFileItself_data()
    {
        // An empty encoding writes the declaration as Latin-1 and the body as Cp1252 bytes.
        QTest::addColumn<QByteArray>("encoding"); // empty: bytes as given
        QTest::addColumn<QByteArray>("declaration");
        QTest::addColumn<bool>("valid");
        // Both UTF-16 rows carry a byte-order mark, so the parser must detect the byte order from
        // the mark.
        QTest::newRow("UTF-16LE with mark") << QByteArray("UTF-16LE") << QByteArray("UTF-16") << true;
        QTest::newRow("UTF-16BE with mark") << QByteArray("UTF-16BE") << QByteArray("UTF-16") << true;
        QTest::newRow("UTF-8 with mark") << QByteArray("UTF-8") << QByteArray("UTF-8") << true;
        QTest::newRow("UTF-8 without declaration") << QByteArray("UTF-8") << QByteArray() << true;
        // The body's Icelandic letters as Cp1252 bytes are not valid UTF-8, so this row must fail
        // rather than be read.
        QTest::newRow("declared UTF-8, bytes of the code page") << QByteArray() << QByteArray("UTF-8") << false;
        // Without a declaration the XML default is UTF-8, so the same Cp1252 bytes must fail here
        // too.
        QTest::newRow("no declaration, bytes of the code page") << QByteArray() << QByteArray() << false;
    }
    void encodingsFromTheFileItself()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, declaration);
        QFETCH(bool, valid);
        // The letters outside ASCII make a wrong decoding visible in Name, and the password is the
        // stored form of "abc".
        const QString body = QStringLiteral("<Servers><Connections><Name>Búð Þórðar</Name><IP>h1</IP><Password>")
                             + TPortalClientSetting::EnDeCrypt("abc") + QStringLiteral("</Password></Connections></Servers>");
        const QString decl = declaration.isEmpty()
                                 ? QString()
                                 : QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QString::fromLatin1(declaration));
        QByteArray bytes;
        if (encoding.isEmpty()) {
            bytes = decl.toLatin1() + Cp1252::encode(body);
        } else {
            // A byte-order mark is written only when there is a declaration, so the undeclared
            // UTF-8 row has no mark.
            QStringEncoder e(encoding.constData(), declaration.isEmpty() ? QStringConverter::Flag::Default
                                                                          : QStringConverter::Flag::WriteBom);
            // The declaration is encoded together with the body, because a UTF-16 file must hold
            // it in UTF-16 as well.
            bytes = e(decl + body);
        }
        auto s = settingsFor(bytes);
        QString message;
        QVector<Tconnections> entries;
        // The error is caught and kept, so that rows expected to pass can print it through
        // QVERIFY2.
        try {
            entries = TDBConnections(*s).TConnectionData;
        } catch (const ServerListError &e) {
            message = QString::fromUtf8(e.what());
        }
        if (valid) {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            // The local entry plus the single Connections element.
            QCOMPARE(entries.size(), 2);
            QCOMPARE(entries[1].Name, QStringLiteral("Búð Þórðar"));
            QCOMPARE(TPortalClientSetting::EnDeCrypt(entries[1].PW), QString("abc"));
        } else {
            QVERIFY2(message.contains("servers.xml"), qPrintable(message)); // never silently replaced
        }
    }

    void nestingInsideFields_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("valid");
        QTest::newRow("a few levels: the text inside is the field") << 5 << true;
        // This many nested elements must be refused with a ServerListError that names the file.
        QTest::newRow("deep enough to overflow the stack") << 200000 << false;
    }
    void nestingInsideFields()
    {
        QFETCH(int, levels);
        QFETCH(bool, valid);
        // The name's text is split around the nested b elements, so for a valid row the field is
        // the joined text, "Búð" plus " 1".
        QByteArray xml = "<r><Connections><Name>";
        for (int i = 0; i < levels; ++i)
            xml += "<b>";
        xml += "Búð";
        for (int i = 0; i < levels; ++i)
            xml += "</b>";
        xml += " 1</Name><IP>h</IP></Connections></r>";
        auto s = settingsFor(xml);
        QString message;
        QVector<Tconnections> entries;
        try {
            entries = TDBConnections(*s).TConnectionData;
        } catch (const ServerListError &e) {
            message = QString::fromUtf8(e.what());
        }
        if (valid) {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QCOMPARE(entries.size(), 2);
            QCOMPARE(entries[1].Name, QStringLiteral("Búð 1"));
            QCOMPARE(entries[1].IP, QStringLiteral("h"));
        } else {
            QVERIFY2(message.contains("servers.xml"), qPrintable(message));
        }
    }

    void brokenOrMissingFileFails()
    {
        // The Connections element is never closed, so the XML is malformed.
        auto s = settingsFor("<r><Connections><Name>A</Name></r>");
        try {
            TDBConnections list(*s);
            QFAIL("no error");
        } catch (const ServerListError &e) {
            QVERIFY(QString::fromUtf8(e.what()).contains("servers.xml"));
        }
        // The second case points at a file that does not exist; it must throw as well.
        s->DBServerFile = dir.filePath("nosuch.xml");
        // Braces are needed because TDBConnections(*s) on its own would declare a variable named s
        // instead of constructing a temporary.
        QVERIFY_THROWS_EXCEPTION(ServerListError, TDBConnections{*s});
    }
};

ZZ_TEST_MAIN(TestServerList)
#include "tst_serverlist.moc"
