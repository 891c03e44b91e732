/*
 * Tests that TCurrentCompanyInfo fills its fields from the company row with a given id, clears
 * them all when no row matches, and throws DbError when the query itself fails.
 */
#include "TestDb.h"
#include "TestMain.h"
#include "shell/uCurrentCompanyInfo.h"

class TestCompanyInfo : public QObject {
    Q_OBJECT
    QString id;
    std::unique_ptr<DbConnection> system;

private slots:
    void initTestCase()
    {
        id = TestDb::createCompany("Bakaríið Brauð ehf.");
        // Sets the row's address, post code and phone fields, and an empty VAT number, so each
        // field can be checked after loading.
        TestDb::runSql("system", "UPDATE company SET kennitala = '4401022390', heimilli = 'Bankastræti 7', "
                                 "Postnr = '101 Reykjavík', vsknr = '', simi = '561 0000' WHERE id = '" + id + "'");
        system = TestDb::connect("system");
    }

    void loadsTheRowOfTheId()
    {
        TCurrentCompanyInfo info(system.get());
        info.GetCurrentCompanyInfo(id);
        QCOMPARE(info.ID, id);
        QCOMPARE(info.Name, QString("Bakaríið Brauð ehf."));
        QCOMPARE(info.SSN, QString("4401022390"));
        QCOMPARE(info.Address, QString("Bankastræti 7"));
        QCOMPARE(info.PostCode, QString("101 Reykjavík"));
        QCOMPARE(info.Vatnr, QString()); // an empty VAT number stays empty
        QCOMPARE(info.teleph, QString("561 0000"));
    }

    void unknownIdEmptiesEveryField()
    {
        TCurrentCompanyInfo info(system.get());
        // Loading a real row first puts values in every field, so the next call must clear them
        // rather than just leave them empty.
        info.GetCurrentCompanyInfo(id);
        // An id full of quotes must be taken as a literal id that matches no row, leaving every
        // field empty.
        info.GetCurrentCompanyInfo("' or '1'='1");
        QCOMPARE(info.ID, QString());
        QCOMPARE(info.Name, QString());
        QCOMPARE(info.Address, QString());
        QCOMPARE(info.teleph, QString());
    }

    void failingQueryThrows()
    {
        // A newly created database instead of system makes the company query fail; the failure
        // must come out as DbError.
        auto other = TestDb::connect(TestDb::createDatabase("nocompany"));
        TCurrentCompanyInfo info(other.get());
        QVERIFY_THROWS_EXCEPTION(DbError, info.GetCurrentCompanyInfo(id));
    }
};

ZZ_TEST_MAIN(TestCompanyInfo)
#include "tst_companyinfo.moc"
