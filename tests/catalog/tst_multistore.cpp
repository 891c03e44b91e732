// The multi-store item search in a main window, over two store databases on
// the test server listed in the server list, driven as a user does: tick
// stores, type a pattern, search, read the grid; the ribbon's PDF of it.

#include "DialogRecorder.h"
#include "KeyInput.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "catalog/CatalogForms.h"
#include "catalog/U_ItemSearchMultiLocation.h"
#include "platform/DataGrid.h"
#include "platform/TabHost.h"
#include "shell/u_PortalIniFile.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

// Store A: 1001 sold in the period (2, plus 1 before it), 1002 sold on the
// last day of the period in the evening, 2001 without a retail price.
// Store B: 1001 never sold, 1003 sold only before the period, 1004 with two
// retail price rows.
static const char *kStoreA =
    "INSERT INTO items (id, name, qty) VALUES ('1001','Kaffi',5),('1002','Te',0),('2001','Sykur',9);"
    "INSERT INTO salesprice (itemId, salesCode, unitPrice) VALUES ('1001','SMASALA',100),('1002','SMASALA',200),"
    " ('2001','HEILDSALA',50),('1001','HEILDSALA',80);"
    "INSERT INTO kvittanir_items (date, kvitt_id, vorunr, magn) VALUES ('2026-03-10 12:00:00',1,'1001',2),"
    " ('2026-02-28 23:59:59',2,'1001',1),('2026-03-31 21:30:00',3,'1002',4),('2026-04-01 00:00:00',4,'1002',9);";
static const char *kStoreB =
    "INSERT INTO items (id, name, qty) VALUES ('1001','Kaffi',7),('1003','Kakó',1),('1004','Mjólk',3);"
    "INSERT INTO salesprice (itemId, salesCode, unitPrice) VALUES ('1001','SMASALA',110),('1003','SMASALA',300),"
    " ('1004','SMASALA',150),('1004','SMASALA',160);"
    "INSERT INTO kvittanir_items (date, kvitt_id, vorunr, magn) VALUES ('2026-01-15 10:00:00',1,'1003',5);";

static const char *kLongName = "Búðin í Kringlunni á þriðju hæð til vinstri";

class TestMultiStore : public QObject {
    Q_OBJECT

    DialogRecorder dialogs;
    std::unique_ptr<TestShell::Shell> shell;
    QString m_storeA;
    QString m_storeB;
    std::unique_ptr<QTemporaryDir> m_folder;

    QString entry(const QString &name, const QString &database)
    {
        return QStringLiteral("<Connections><Name>%1</Name><IP>%2</IP><Username>%3</Username><Password>%4</Password>"
                              "<PORT>%5</PORT><database>%6</database></Connections>")
            .arg(name, TestDb::host(), TestDb::user(), TPortalClientSetting::EnDeCrypt(TestDb::password()))
            .arg(TestDb::port())
            .arg(database);
    }

    TF_ItemSearchMultiLocation *open()
    {
        return TestShell::openFromMenu<TF_ItemSearchMultiLocation>(*shell, &TForm2::ProcessMultiSearchItems);
    }

    static void tick(TF_ItemSearchMultiLocation &s, const QList<int> &stores)
    {
        for (int i = 0; i < s.cxCheckListBox1->count(); ++i)
            s.cxCheckListBox1->item(i)->setCheckState(stores.contains(i) ? Qt::Checked : Qt::Unchecked);
    }

    // The rows as shown: store|number|name|stock|price[|sold].
    static QStringList shown(const TF_ItemSearchMultiLocation &s, bool sold)
    {
        QStringList out;
        const DataGrid &g = *s.cxGrid1;
        for (int r = 0; r < g.rowCount(); ++r) {
            QStringList cells{g.value(r, "lager").toString(), g.value(r, "itemid").toString(),
                              g.value(r, "itemName").toString(), QString::number(g.value(r, "itemQty").toDouble()),
                              QString::number(g.value(r, "RetailPrice").toDouble())};
            if (sold)
                cells << QString::number(g.value(r, "ItemsSold").toDouble());
            out << cells.join('|');
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        registerCatalogForms();
        m_storeA = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Búð A"));
        TestDb::runSql(m_storeA, QString::fromUtf8(kStoreA));
        m_storeB = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Búð B"));
        TestDb::runSql(m_storeB, QString::fromUtf8(kStoreB));
        m_folder.reset(new QTemporaryDir);
        const QString list = m_folder->filePath(QStringLiteral("servers.xml"));
        QFile xml(list);
        QVERIFY(xml.open(QIODevice::WriteOnly));
        xml.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Servers>%1%2%3</Servers>")
                      .arg(entry(QString::fromUtf8(kLongName), m_storeA), entry(QStringLiteral("Smáralind"), m_storeB),
                           entry(QStringLiteral("Lokuð búð"), QStringLiteral("no_such_store")))
                      .toUtf8());
        xml.close();
        shell = TestShell::start(QStringLiteral("Höfuðstöðvar ehf."), {{"General/DBServerFile", list}});
        TestShell::showSignedIn(*shell);
    }

    void cleanupTestCase() { shell.reset(); }
    void init() { dialogs.clear(); }
    void cleanup() { shell->form->cxPageControl1->closeAllTabs(); }

    void storesListedUnticked()
    {
        auto *s = open();
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), QStringLiteral("Leit Fjölverslun"));
        QCOMPARE(s->cxCheckListBox1->count(), 4); // the local server first
        QCOMPARE(s->cxCheckListBox1->item(1)->text(), QString::fromUtf8(kLongName));
        QCOMPARE(s->cxCheckListBox1->item(2)->text(), QStringLiteral("Smáralind"));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(s->cxCheckListBox1->item(i)->checkState(), Qt::Unchecked);
        QCOMPARE(s->cxDateEdit1->date(), TF_ItemSearchMultiLocation::emptyDate());
        QCOMPARE(s->cxDateEdit1->text().trimmed(), QString());
    }

    void search_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QStringList>("rows");
        const QString a = QString::fromUtf8(kLongName).left(30);
        QTest::newRow("stock and price") << "100%" << false
                                         << QStringList{a + "|1001|Kaffi|5|100", a + "|1002|Te|0|200",
                                                        "Smáralind|1001|Kaffi|7|110", "Smáralind|1003|Kakó|1|300",
                                                        "Smáralind|1004|Mjólk|3|150", "Smáralind|1004|Mjólk|3|160"};
        QTest::newRow("sold in March") << "100%" << true
                                       << QStringList{a + "|1001|Kaffi|5|100|2", a + "|1002|Te|0|200|4",
                                                      "Smáralind|1001|Kaffi|7|110|0", "Smáralind|1003|Kakó|1|300|0",
                                                      "Smáralind|1004|Mjólk|3|150|0", "Smáralind|1004|Mjólk|3|160|0"};
        QTest::newRow("one number") << "2001" << false << QStringList{};
        QTest::newRow("empty pattern") << "" << false << QStringList{};
        QTest::newRow("quote in the pattern") << "1' or '1'='1" << true << QStringList{};
    }
    void search()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, sales);
        QFETCH(QStringList, rows);
        auto *s = open();
        QVERIFY(s);
        tick(*s, {1, 2});
        s->cxTextEdit1->setText(pattern);
        s->cxCheckBox1->setChecked(sales);
        s->cxDateEdit1->setDate(QDate(2026, 3, 1));
        s->cxDateEdit2->setDate(QDate(2026, 3, 31));
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        QCOMPARE(shown(*s, sales), rows);
        QCOMPARE(s->cxGrid1->isColumnVisible(QStringLiteral("ItemsSold")), sales);
    }

    // The number is a pattern as typed: "%" and "_" its wildcards, a
    // backslash an ordinary character.
    void backslashInTheNumber_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("as stored") << "5\\1" << QStringList{"5\\1"};
        QTest::newRow("backslash before a wildcard") << "5\\%" << QStringList{"5\\1"};
        QTest::newRow("wildcards") << "5_1" << QStringList{"5\\1", "5x1"};
    }
    void backslashInTheNumber()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, numbers);
        TestDb::runSql(m_storeB, QStringLiteral("INSERT INTO items (id, name, qty) VALUES ('5\\\\1','Skál',1),('51','Diskur',1),('5x1','Glas',1);"
                                                "INSERT INTO salesprice (itemId, salesCode, unitPrice) VALUES"
                                                " ('5\\\\1','SMASALA',10),('51','SMASALA',20),('5x1','SMASALA',30);"));
        const auto cleanUp = qScopeGuard([this] {
            TestDb::runSql(m_storeB, QStringLiteral("DELETE FROM salesprice WHERE itemId LIKE '5%';"
                                                    "DELETE FROM items WHERE id LIKE '5%';"));
        });
        auto *s = open();
        QVERIFY(s);
        tick(*s, {2});
        s->cxTextEdit1->setText(pattern);
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        QStringList found;
        for (int r = 0; r < s->cxGrid1->rowCount(); ++r)
            found << s->cxGrid1->value(r, "itemid").toString();
        found.sort();
        QCOMPARE(found, numbers);
    }

    // The empty date boxes of the sales search take dates typed as a clerk
    // types them, with or without leading zeros, and the search runs on them.
    void salesPeriodTyped()
    {
        auto *s = open();
        QVERIFY(s);
        QApplication::setActiveWindow(shell->form.get());
        QVERIFY(QTest::qWaitForWindowActive(shell->form.get()));
        tick(*s, {1});
        s->cxTextEdit1->setText(QStringLiteral("1001"));
        s->cxCheckBox1->setChecked(true);
        QTest::mouseClick(s->cxDateEdit1, Qt::LeftButton);
        QCoreApplication::processEvents();
        KeyInput::type(QStringLiteral("1.3.2026"));
        KeyInput::press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s->cxDateEdit2);
        KeyInput::type(QStringLiteral("31.03.26"));
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        QCOMPARE(s->cxDateEdit1->date(), QDate(2026, 3, 1));
        QCOMPARE(s->cxDateEdit2->date(), QDate(2026, 3, 31));
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        QCOMPARE(shown(*s, true), QStringList{QString::fromUtf8(kLongName).left(30) + "|1001|Kaffi|5|100|2"});
    }

    void failingStoreClearsTheGrid()
    {
        auto *s = open();
        QVERIFY(s);
        tick(*s, {1});
        s->cxTextEdit1->setText(QStringLiteral("%"));
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        QCOMPARE(s->cxGrid1->rowCount(), 2);

        tick(*s, {1, 3});
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY2(dialogs.texts().first().contains(QStringLiteral("Lokuð búð")), qPrintable(dialogs.texts().first()));
        QCOMPARE(s->cxGrid1->rowCount(), 0);
    }

    void refusedBeforeSearching_data()
    {
        QTest::addColumn<QList<int>>("stores");
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QString>("message");
        QTest::newRow("no store ticked") << QList<int>{} << false << "Veldu lagerstaðsetningu";
        QTest::newRow("sales without dates") << QList<int>{1} << true << "Veldu tímabil";
    }
    void refusedBeforeSearching()
    {
        QFETCH(QList<int>, stores);
        QFETCH(bool, sales);
        QFETCH(QString, message);
        auto *s = open();
        QVERIFY(s);
        tick(*s, stores);
        s->cxTextEdit1->setText(QStringLiteral("%"));
        s->cxCheckBox1->setChecked(sales);
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY2(dialogs.texts().first().contains(message), qPrintable(dialogs.texts().first()));
    }

    void ribbonPdf()
    {
        auto *s = open();
        QVERIFY(s);
        tick(*s, {2});
        s->cxTextEdit1->setText(QStringLiteral("100%"));
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        const QString pdf = shell->path(QStringLiteral("leit.pdf"));
        dialogs.fileNext(pdf);
        shell->form->PdfExportClick();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                              QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const char *expected : {"Vöruleit Fjölverslun", "Lagerstaðsetning", "Smásöluverð", "Smáralind", "Kakó", "Mjólk"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("Mjólk")), 2);
    }
};

ZZ_TEST_MAIN(TestMultiStore)
#include "tst_multistore.moc"
