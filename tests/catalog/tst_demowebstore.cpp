// The demo's web store as scripts/demo.sh sets it up: the demo company
// (db/company.sql and db/demo/*.sql) and the store's stand-in filled from
// db/demo/webstore/store.json, strict about every request's signature. Every
// web-store screen works on them: the attribute screen and its terms window,
// the web item list with the card (save, delete) and "Útbúa netvöru" from the
// item list, which publishes a new web item.

#include "DialogRecorder.h"
#include "GridRows.h"
#include "fakestore/FakeStore.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "catalog/CatalogForms.h"
#include "catalog/ItemsSelectionsFormU.h"
#include "catalog/UItemsList.h"
#include "catalog/U_WebItemAttribute.h"
#include "catalog/U_WebItemAttributeTerms.h"
#include "catalog/U_WebStoreItem.h"
#include "catalog/U_WebStoreItemCard.h"
#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/TabHost.h"
#include "shell/u_PortalIniFile.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using GridRows::column;
using GridRows::focus;

// Runs every web-store screen against the demo company's data and a store seeded from the demo's
// store.json. The tests share the company database and the store across tests, so the later ones
// see what the earlier ones left.
class TestDemoWebStore : public QObject {
    Q_OBJECT

    DialogRecorder dialogs;
    std::unique_ptr<TestShell::Shell> shell;
    std::unique_ptr<FakeStore> store;

    // Opens a screen through the main form's menu action, for example &TForm2::GetWebAttributes,
    // and casts it to Screen.
    template <class Screen> Screen *open(void (TForm2::*action)()) { return TestShell::openFromMenu<Screen>(*shell, action); }

    /// Every request the store has seen passed its signature check.
    bool allSigned()
    {
        // Each request the store has recorded carries auth.ok. A test that sent no request at all
        // returns false, so it cannot pass without doing anything.
        const QJsonArray seen = store->requests();
        for (const QJsonValue &r : seen)
            if (!r.toObject().value(QStringLiteral("auth")).toObject().value(QStringLiteral("ok")).toBool())
                return false;
        return !seen.isEmpty();
    }
    // Returns the first column of the first row from the shell's company connection, or "(none)"
    // when the query yields no row.
    static QString sql1(const QString &sql)
    {
        SqlQuery q(*Form2->LocalDBConnection, sql);
        q.exec();
        return q.next() ? q.asString(0) : QStringLiteral("(none)");
    }
    QJsonObject storeProductBySku(const QString &sku)
    {
        // Scans the store's products one by one and returns the first whose sku matches, or an
        // empty object when none does.
        for (const QJsonValue &p : store->state().value(QStringLiteral("products")).toArray())
            if (p.toObject().value(QStringLiteral("sku")).toString() == sku)
                return p.toObject();
        return {};
    }

private slots:
    void initTestCase()
    {
        // Clears the proxy variables so that requests to the store's local address are not sent
        // through a proxy taken from the environment.
        for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        registerCatalogForms();
        shell = TestShell::start(QStringLiteral("Verslunin Hekla ehf."));
        // Only files whose names start with a digit are run, sorted by name, so the numbered demo
        // scripts run in the order of their names.
        for (const QFileInfo &f : QDir(TestDb::sourceDir() + QStringLiteral("/db/demo")).entryInfoList({"[0-9]*.sql"}, QDir::Files, QDir::Name))
            TestDb::runSqlFile(shell->database, f.filePath());
        TestShell::showSignedIn(*shell);

        // The store as the demo starts it: its own key and secret, strict.
        store = std::make_unique<FakeStore>(FakeStore::Options{.strict = true, .key = QStringLiteral("ck_hekla_demo"),
                                                               .secret = QStringLiteral("cs_hekla_demo")});
        QFile seed(TestDb::sourceDir() + QStringLiteral("/db/demo/webstore/store.json"));
        QVERIFY(seed.open(QIODevice::ReadOnly));
        store->seed(QJsonDocument::fromJson(seed.readAll()).object());
        TPortalClientSetting &s = *Form2->Settings;
        s.ApiPath = store->base();
        s.ApiConsumerKey = store->options().key;
        s.ApiConsumerSecret = store->options().secret;
        s.WebstoreAuthType = 1;
    }

    void cleanupTestCase()
    {
        // The terms window is a window of its own that closing tabs does not remove, so it is
        // deleted before the store and the shell go.
        delete F_WebItemAttributeTerms;
        store.reset();
        shell.reset();
    }

    void init()
    {
        dialogs.clear();
        store->clear();
    }
    // All tabs are closed after each test, so the next test opens its screens fresh.
    void cleanup() { shell->form->cxPageControl1->closeAllTabs(); }

    // The store's attributes and terms are the ones of the demo's mirror tables.
    void attributesAndTerms()
    {
        auto *screen = open<TF_WebItemAttribute>(&TForm2::GetWebAttributes);
        QVERIFY(screen);
        QCOMPARE(column(*screen->cxGrid1, "name"), (QStringList{"Upphæð", "Litur", "Stærð"}));
        // The ids 21–23 come from the demo's mirror tables.
        QCOMPARE(column(*screen->cxGrid1, "id"), (QStringList{"21", "22", "23"}));
        focus(*screen->cxGrid1, "name", QStringLiteral("Stærð"));
        // With "Stærð" focused, this button opens that attribute's terms window, reached through
        // the global F_WebItemAttributeTerms.
        QTest::mouseClick(screen->cxButton4, Qt::LeftButton);
        QVERIFY(F_WebItemAttributeTerms);
        QCOMPARE(column(*F_WebItemAttributeTerms->cxGrid1, "name"), (QStringList{"S", "M", "L", "small/medium"}));
        F_WebItemAttributeTerms->cxButton4->click();
        QVERIFY(allSigned());
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join('\n')));
    }

    // The demo's gift cards: the card shows the store's product with its two
    // variations, and saving it is accepted by the store.
    void webItemCardSaved()
    {
        auto *screen = open<TF_WebStoreItem>(&TForm2::GetWebStoreItem);
        QVERIFY(screen);
        QCOMPARE(column(*screen->cxGrid1, "sku"), QStringList{"VEF-100"});
        focus(*screen->cxGrid1, "sku", "VEF-100");
        QString wooId, name, firstTerm;
        int variations = -1;
        // Runs when the card opens modally: it reads the fields, clicks save (cxButton1), then
        // rejects the card to close it. Any other modal dialog is rejected.
        whenModal([&](QDialog *dlg) {
            if (auto *card = qobject_cast<TF_WebStoreItemCard *>(dlg)) {
                wooId = card->edWooID->text();
                name = card->edName->text();
                variations = card->cxGrid1->rowCount();
                firstTerm = card->cxGrid1->displayText(0, QStringLiteral("terms0"));
                QTest::mouseClick(card->cxButton1, Qt::LeftButton);
            }
            dlg->reject();
        });
        QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
        QCOMPARE(wooId, QStringLiteral("1201"));
        QCOMPARE(name, QStringLiteral("Gjafabréf Verslunarinnar Heklu"));
        QCOMPARE(variations, 2);
        QCOMPARE(firstTerm, QStringLiteral("5.000 kr."));
        QCOMPARE(dialogs.texts(), QStringList{"Vara uppfærð"});
        QVERIFY(allSigned());
        // Product 1202 is expected to be a variation whose parent is 1201.
        QCOMPARE(store->product(1202).value("parent_id").toInt(), 1201);
    }

    // "Útbúa netvöru" on the item list opens a new web item's card; two
    // breads added there ("Bæta við vörum") become its variations when it is
    // published.
    void newWebItemPublished()
    {
        auto *screen = open<TItemsList>(&TForm2::GetItemList);
        QVERIFY(screen);
        screen->edItemID->setText(QStringLiteral("1101"));
        // Filters the list to item 1101. Row 0 is then both focused and selected, so "Útbúa
        // netvöru" (cxButton2) acts on it.
        QTest::mouseClick(screen->cxButton5, Qt::LeftButton);
        QCOMPARE(column(*screen->cxGrid1, "id"), QStringList{"1101"});
        screen->cxGrid1->setFocusedRow(0);
        screen->cxGrid1->view()->selectRow(0);
        bool created = false;
        whenModal([&](QDialog *dlg) {
            auto *card = qobject_cast<TF_WebStoreItemCard *>(dlg);
            if (!card) {
                dlg->reject();
                return;
            }
            // Nested handler for the selection dialog that the card's cxButton2 opens. It empties
            // the text filter, lists the items with cxButton1, ticks "Velja" for 1101 and 1102,
            // and confirms with cxButton2.
            whenModal([&](QDialog *d) {
                if (auto *pick = qobject_cast<TItemsSelectionsForm *>(d)) {
                    pick->cxTextEdit1->clear();
                    QTest::mouseClick(pick->cxButton1, Qt::LeftButton);
                    for (const QString &id : {QStringLiteral("1101"), QStringLiteral("1102")}) {
                        DataGrid *g = pick->cxGrid1;
                        const int row = column(*g, "id").indexOf(id);
                        QVERIFY2(row >= 0, qPrintable(id));
                        // The source row is mapped through the proxy because the view may show
                        // rows in a different order from the model.
                        const QModelIndex at = g->proxy()->mapFromSource(g->model()->index(row, g->columnIndex(QStringLiteral("Velja"))));
                        g->view()->scrollTo(at);
                        QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, g->view()->visualRect(at).center());
                    }
                    QTest::mouseClick(pick->cxButton2, Qt::LeftButton);
                } else {
                    d->reject();
                }
            });
            QTest::mouseClick(card->cxButton2, Qt::LeftButton);
            card->edSku->setText(QStringLiteral("VEF-110"));
            card->edName->setText(QStringLiteral("Brauð dagsins"));
            QTest::mouseClick(card->cxButton1, Qt::LeftButton);
            // Once the save has published the product, the card no longer creates one, which is
            // what marks success here.
            created = !card->createsProduct();
            dlg->reject();
        });
        QTest::mouseClick(screen->cxButton2, Qt::LeftButton);
        QVERIFY2(created, qPrintable(dialogs.texts().join('\n')));
        QCOMPARE(dialogs.texts().last(), QStringLiteral("Vara stofnuð á netsíðu"));
        QVERIFY(allSigned());
        const QJsonObject product = storeProductBySku(QStringLiteral("VEF-110"));
        QCOMPARE(product.value("name").toString(), QStringLiteral("Brauð dagsins"));
        const int parent = product.value("id").toInt();
        // Both breads become variations of the new product, found in the store by their item ids
        // used as sku.
        QCOMPARE(storeProductBySku(QStringLiteral("1101")).value("parent_id").toInt(), parent);
        QCOMPARE(storeProductBySku(QStringLiteral("1102")).value("parent_id").toInt(), parent);
        // The local header row has to record the store's id for the new web item.
        QCOMPARE(sql1(QStringLiteral("select webstoreid from internetheaditem where itemid = 'VEF-110'")), QString::number(parent));
    }

    // Deleting the gift cards removes them from the store and the list.
    void webItemDeleted()
    {
        auto *screen = open<TF_WebStoreItem>(&TForm2::GetWebStoreItem);
        QVERIFY(screen);
        focus(*screen->cxGrid1, "sku", "VEF-100");
        // Answers Yes to the delete confirmation.
        dialogs.answerNext(Dialogs::Yes);
        QTest::mouseClick(screen->cxButton4, Qt::LeftButton);
        QCOMPARE(dialogs.texts().last(), QStringLiteral("Vöru hefur verið eytt"));
        QVERIFY(allSigned());
        const QJsonObject gone = store->product(1201); // without force the store keeps it in its trash
        QVERIFY(gone.isEmpty() || gone.value("status").toString() == QStringLiteral("trash"));
        QCOMPARE(sql1(QStringLiteral("select count(*) from internetheaditem where itemid = 'VEF-100'")), QStringLiteral("0"));
        // The deleted item must also be gone from the list on screen.
        QVERIFY(!column(*screen->cxGrid1, "sku").contains(QStringLiteral("VEF-100")));
    }
};

ZZ_TEST_MAIN(TestDemoWebStore)
#include "tst_demowebstore.moc"
