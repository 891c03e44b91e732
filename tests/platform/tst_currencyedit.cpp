// The amount box: what typed text becomes, what it reports, and its form.
#include "TestMain.h"

#include "platform/CurrencyEdit.h"

#include <QSignalSpy>

// Types text key by key (Icelandic letters too).
static void typeText(QWidget *w, const QString &text)
{
    // Each character is sent as its own key event, with Qt::Key_unknown and the character as text.
    // This lets letters outside the keyboard layout reach the box as typed input.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class TestCurrencyEdit : public QObject {
    Q_OBJECT
private slots:
    void typedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shownAfter"); // once the box is left
        QTest::newRow("whole") << "1000" << true << 1000.0 << "1.000,00";
        QTest::newRow("decimal comma") << "806,45" << true << 806.45 << "806,45";
        QTest::newRow("thousands and decimals") << "1.234,5" << true << 1234.5 << "1.234,50";
        QTest::newRow("decimal point") << "2.5" << true << 2.5 << "2,50";
        // The value keeps all four decimals. Only the shown text is rounded to two, so 806,4567 is
        // shown as 806,46.
        QTest::newRow("more decimals than shown") << "806,4567" << true << 806.4567 << "806,46";
        QTest::newRow("negative") << "-15" << true << -15.0 << "-15,00";
        // An emptied box counts as valid with value 0. Once left, it shows 0,00.
        QTest::newRow("emptied") << "" << true << 0.0 << "0,00";
        // Text that is not a number stays as typed after editing ends, and value() reads 0.
        QTest::newRow("letters") << "12a" << false << 0.0 << "12a";
        QTest::newRow("two commas") << "1,2,3" << false << 0.0 << "1,2,3";
        QTest::newRow("Icelandic word") << "tíu" << false << 0.0 << "tíu";
    }
    void typedText()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(double, value);
        QFETCH(QString, shownAfter);
        CurrencyEdit box;
        // Starting at 99 makes the emptied and invalid rows prove a change, since value() must
        // read 0 and not 99.
        box.setValue(99);
        QSignalSpy edited(&box, &CurrencyEdit::valueEdited);
        QSignalSpy invalid(&box, &CurrencyEdit::invalidEdited);
        box.selectAll();
        // With everything selected, Delete empties the box. Typing an empty string would send no
        // key at all.
        if (typed.isEmpty())
            QTest::keyClick(&box, Qt::Key_Delete);
        else
            typeText(&box, typed);
        QCOMPARE(box.isValid(), valid);
        QCOMPARE(box.value(), value);
        // Each key reports (a half-typed "1." is not a number yet); the last
        // report is the whole text's.
        if (valid) {
            QVERIFY(!edited.isEmpty());
            QCOMPARE(edited.last().first().toDouble(), value);
        } else {
            QVERIFY(!invalid.isEmpty());
            QCOMPARE(invalid.last().first().toString(), typed);
        }
        // The signal is emitted directly instead of moving focus. The box then shows its text in
        // the formatted form the shownAfter column expects.
        emit box.editingFinished();
        QCOMPARE(box.text(), shownAfter);
    }

    void valueSetByTheProgramReportsNothing()
    {
        CurrencyEdit box;
        QSignalSpy edited(&box, &CurrencyEdit::valueEdited);
        // At two decimals 999.998 rounds up to 1.000,00, with '.' between thousands and a decimal
        // comma.
        box.setValue(999.998);
        QCOMPARE(box.text(), QStringLiteral("1.000,00"));
        QCOMPARE(box.value(), 999.998); // held exactly, shown rounded
        // setValue from code emits no valueEdited.
        QVERIFY(edited.isEmpty());
        box.setDecimals(0);
        QCOMPARE(box.text(), QStringLiteral("1.000"));
        box.setValue(1234.5);
        // With no decimals, 1234.5 is shown as 1.235, so the half is rounded up.
        QCOMPARE(box.text(), QStringLiteral("1.235"));
        // A value set mends a box left invalid.
        typeText(&box, QStringLiteral("x"));
        QVERIFY(!box.isValid());
        box.setValue(5);
        QVERIFY(box.isValid());
        QCOMPARE(box.text(), QStringLiteral("5"));
    }
};

ZZ_TEST_MAIN(TestCurrencyEdit)
#include "tst_currencyedit.moc"
