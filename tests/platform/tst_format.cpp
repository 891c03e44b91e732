#include "TestMain.h"
#include "platform/Format.h"

class TestFormat : public QObject {
    Q_OBJECT
private slots:
    void amounts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("thousands") << 1234567.0 << "1.234.567";
        QTest::newRow("half up") << 1234.5 << "1.235";
        QTest::newRow("half away negative") << -2.5 << "-3";
        QTest::newRow("below half") << 999.49 << "999";
        QTest::newRow("negative thousands") << -1500.0 << "-1.500";
    }
    void amounts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Format::amount(value), text);
    }
    void amountsWithDecimals()
    {
        QCOMPARE(Format::amount2(1234.565), QString("1.234,57"));
        QCOMPARE(Format::amount2(-0.5), QString("-0,50"));
    }
    void dates()
    {
        QCOMPARE(Format::date(QDate(2026, 2, 3)), QString("03.02.2026"));
        QCOMPARE(Format::date(QDate()), QString());
        QCOMPARE(Format::date(QDateTime()), QString());
        QCOMPARE(Format::date(QDate(1899, 12, 30)), QString());
        QCOMPARE(Format::dayAfter(QDate(2024, 2, 28)), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    }
};

ZZ_TEST_MAIN(TestFormat)
#include "tst_format.moc"
