/*
 * Checks the single-byte Windows-1252 codec. Each of the 256 bytes must decode to one character
 * and encode back to the same byte with the exact flag set. Chosen bytes must decode to known code
 * points. A character outside the code page must encode as '?' and clear the flag.
 */
#include "TestMain.h"
#include "platform/Cp1252.h"

class TestCp1252 : public QObject {
    Q_OBJECT
private slots:
    void everyByteRoundTrips()
    {
        for (int b = 0; b < 256; ++b) {
            const QByteArray one(1, static_cast<char>(b));
            const QString text = Cp1252::decode(one);
            QCOMPARE(text.size(), 1);
            bool exact = false;
            QCOMPARE(Cp1252::encode(text, &exact), one);
            QVERIFY(exact);
        }
    }
    void knownCharacters_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("codePoint");
        QTest::newRow("euro") << 0x80 << 0x20AC;
        // The five undefined bytes decode to the code point of the same value. That is how they
        // also pass the round trip in everyByteRoundTrips.
        QTest::newRow("undefined 81") << 0x81 << 0x81;
        QTest::newRow("undefined 8D") << 0x8D << 0x8D;
        QTest::newRow("undefined 8F") << 0x8F << 0x8F;
        QTest::newRow("undefined 90") << 0x90 << 0x90;
        QTest::newRow("undefined 9D") << 0x9D << 0x9D;
        QTest::newRow("thorn") << 0xFE << 0xFE;
        QTest::newRow("eth capital") << 0xD0 << 0xD0;
        QTest::newRow("left quote") << 0x93 << 0x201C;
    }
    void knownCharacters()
    {
        QFETCH(int, byte);
        QFETCH(int, codePoint);
        QCOMPARE(Cp1252::decode(QByteArray(1, char(byte))).at(0).unicode(), codePoint);
    }
    void unmappableBecomesQuestionMark()
    {
        // It starts as true, so the check below proves that encode cleared it.
        bool exact = true;
        QCOMPARE(Cp1252::encode(QStringLiteral("a\u0416b"), &exact), QByteArray("a?b"));
        QVERIFY(!exact);
        QVERIFY(Cp1252::canEncode(QStringLiteral("Þórður Ásgeirsson")));
        QVERIFY(!Cp1252::canEncode(QStringLiteral("\u20BD")));
    }
};

ZZ_TEST_MAIN(TestCp1252)
#include "tst_cp1252.moc"
