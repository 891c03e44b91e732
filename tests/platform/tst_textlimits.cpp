// Texts cut to a width by whole characters: never half an emoji (a lone
// surrogate, which becomes "?" on its way out) nor a letter without its accent.

#include "TestMain.h"
#include "platform/TextLimits.h"
#include "platform/XlsxWorkbook.h"

#include <QTest>

class TestTextLimits : public QObject {
    Q_OBJECT

private slots:
    // An exported cell keeps what Excel keeps, never half a character.
    void excelCellText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The limit counts UTF-16 code units. max-1 letters plus an emoji's two units makes max+1,
        // so the emoji is dropped whole. With max-2 letters the emoji ends at exactly max and
        // stays.
        const int max = XlsxWorkbook::MaxCellText;
        const QString emoji = QStringLiteral("😀");
        QTest::newRow("emoji across the limit") << QString(max - 1, QLatin1Char('a')) + emoji + QStringLiteral("b")
                                                << QString(max - 1, QLatin1Char('a'));
        QTest::newRow("emoji ending at the limit") << QString(max - 2, QLatin1Char('a')) + emoji + QStringLiteral("b")
                                                   << QString(max - 2, QLatin1Char('a')) + emoji;
        // U+00FE is one UTF-16 unit but two UTF-8 bytes, so keeping max of them shows the limit is
        // not counted in bytes.
        QTest::newRow("letters over the limit") << QString(max + 5, QChar(0xFE)) << QString(max, QChar(0xFE));
        QTest::newRow("short") << QStringLiteral("Þór😀") << QStringLiteral("Þór😀");
    }
    void excelCellText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // cellText returns UTF-8 bytes, which are decoded here for the comparison.
        QCOMPARE(QString::fromUtf8(XlsxWorkbook::cellText(text)), expected);
    }

    void leftCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("shorter") << QStringLiteral("Búð") << 30 << QStringLiteral("Búð");
        QTest::newRow("Icelandic letters") << QStringLiteral("Þórðarbúð á Ísafirði") << 6 << QStringLiteral("Þórðar");
        // The cut counts characters, so at three the emoji is kept whole as the third character.
        QTest::newRow("emoji at the cut") << QStringLiteral("ab🛒cd") << 3 << QStringLiteral("ab🛒");
        QTest::newRow("emoji after the cut") << QStringLiteral("abc🛒") << 3 << QStringLiteral("abc");
        // An emoji with a skin-tone modifier counts as one character.
        QTest::newRow("emoji with a skin tone") << QStringLiteral("a👍🏽b") << 2 << QStringLiteral("a👍🏽");
        // Four people joined by zero-width joiners count as one character.
        QTest::newRow("family of four, one character") << QStringLiteral("a👨‍👩‍👧‍👦b") << 2
                                                       << QStringLiteral("a👨‍👩‍👧‍👦");
        QTest::newRow("flag") << QStringLiteral("IS🇮🇸x") << 3 << QStringLiteral("IS🇮🇸");
        // A letter with a combining accent counts as one character, so the accent stays with the
        // e.
        QTest::newRow("combining accent") << QStringLiteral("Kaffe\u0301hús") << 5 << QStringLiteral("Kaffe\u0301");
        // Four emoji take eight code units; keeping three characters keeps six units.
        QTest::newRow("counted by characters, not code units") << QStringLiteral("🛒🛒🛒🛒") << 3
                                                               << QStringLiteral("🛒🛒🛒");
        // A count of zero gives an empty result, as does an empty text with any count.
        QTest::newRow("none") << QStringLiteral("abc") << 0 << QString();
        QTest::newRow("empty") << QString() << 5 << QString();
    }
    void leftCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, expected);
        const QString cut = TextLimits::leftCharacters(text, count);
        QCOMPARE(cut, expected);
        // A lone surrogate would not survive the UTF-8 round trip, so equality shows that no emoji
        // was split.
        QCOMPARE(QString::fromUtf8(cut.toUtf8()), cut); // nothing lost on the way out
    }
};

ZZ_TEST_MAIN(TestTextLimits)
#include "tst_textlimits.moc"
