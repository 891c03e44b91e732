// The web item card against the fake web store and the test database: the
// whole request sequence of "Stofna Vöru" and "Vista Breytingu" as the store
// recorded it (bodies compared as text, members in order), the local mirror
// tables after each, a refused creation, a store with a third attribute,
// unchosen terms, failed variations, ids typed into the card, the clean-up
// of a card whose product never reached the store, and the description
// editor (HTML in and out, nothing loaded from outside).
#include "DialogRecorder.h"
#include "GridRows.h"
#include "KeyInput.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"
#include "fakestore/FakeStore.h"

#include "catalog/CatalogForms.h"
#include "catalog/ItemsSelectionsFormU.h"
#include "catalog/U_WebStoreItemCard.h"
#include "catalog/u_WooCommerceAPI.h"
#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/PickBox.h"
#include "platform/RichTextDocument.h"
#include "shell/ScreenRegistry.h"
#include "shell/u_PortalIniFile.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace {

const QString P = QStringLiteral("/wp-json/wc/v3/");

QJsonObject obj(const char *json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json));
    return doc.object();
}

// A JSON string as our writer and Qt's both write it (quotes included).
QString jsonText(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString line(const QJsonObject &r)
{
    const QString query = FakeStore::queryWithoutOAuth(r);
    return r.value(QStringLiteral("method")).toString() + QLatin1Char(' ') + r.value(QStringLiteral("path")).toString()
           + (query.isEmpty() ? QString() : QLatin1Char('?') + query);
}

QStringList lines(const QJsonArray &requests)
{
    QStringList out;
    for (const QJsonValue &r : requests)
        out << line(r.toObject());
    return out;
}

QString body(const QJsonArray &requests, int i) { return requests.at(i).toObject().value(QStringLiteral("body")).toString(); }

// The attributes of the store: Litur (3) and Stærðir (4); `withThird` adds
// Efni (10), which sorts before both when ids are compared as text.
void seedAttributes(FakeStore &store, bool withThird = false)
{
    QJsonArray attributes{
        obj(R"({"id": 3, "name": "Litur", "slug": "pa_litur", "type": "select", "order_by": "menu_order", "has_archives": false})"),
        obj(R"({"id": 4, "name": "Stærðir", "slug": "pa_staerdir", "type": "select", "order_by": "menu_order", "has_archives": false})")};
    if (withThird)
        attributes.append(obj(R"({"id": 10, "name": "Efni", "slug": "pa_efni", "type": "select", "order_by": "menu_order", "has_archives": false})"));
    store.seed({{QStringLiteral("attributes"), attributes}});
}

QStringList rowsOf(const QString &headId)
{
    SqlQuery q(*Form2->LocalDBConnection,
               QStringLiteral("select itemid, terms0, terms1, webstoreid from internetheaditemvariations"
                              " where internetheadid = :h order by itemid, webstoreid"));
    q.bind(QStringLiteral("h"), headId).exec();
    QStringList out;
    while (q.next())
        out << QStringList{q.asString(0), q.asString(1), q.asString(2), q.asString(3)}.join(QLatin1Char('|'));
    return out;
}

QString sql1(const QString &sql)
{
    SqlQuery q(*Form2->LocalDBConnection, sql);
    q.exec();
    return q.next() ? q.asString(0) : QStringLiteral("(none)");
}

int rowOf(const DataGrid *g, const QString &id)
{
    return GridRows::rowWith(*g, QStringLiteral("id"), id);
}

// Clicks the check box "Velja" of a data row.
void clickRow(DataGrid *g, int row)
{
    GridRows::clickCell(*g, row, QStringLiteral("Velja"));
}

// "Bæta við vörum" as the user does it: the items searched by the card's SKU
// are listed; clear the search, list all, mark `ids`, "Velja".
void attach(TF_WebStoreItemCard &card, const QStringList &ids)
{
    bool ran = false;
    whenModal([&](QDialog *d) {
        auto *dlg = qobject_cast<TItemsSelectionsForm *>(d);
        if (!dlg) {
            d->reject();
            return;
        }
        ran = true;
        dlg->cxTextEdit1->clear();
        QTest::mouseClick(dlg->cxButton1, Qt::LeftButton);
        for (const QString &id : ids)
            clickRow(dlg->cxGrid1, rowOf(dlg->cxGrid1, id));
        QTest::mouseClick(dlg->cxButton2, Qt::LeftButton);
    });
    QTest::mouseClick(card.cxButton2, Qt::LeftButton);
    QVERIFY(ran);
}

// Makes the card's window the active one (a modal dialog may just have
// closed over it) and closes a cell editor left open.
void readyForKeys(TF_WebStoreItemCard &card)
{
    card.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    if (card.cxGrid1->cellEditor())
        KeyInput::press(Qt::Key_Escape);
    QTRY_VERIFY(!card.cxGrid1->cellEditor());
}

// Leaves the cell after Enter: the grid moves on and may open the next
// cell's list; close it.
void leaveCell(TF_WebStoreItemCard &card, const QString &column)
{
    DataGrid *g = card.cxGrid1;
    QTRY_VERIFY(!g->cellEditor() || g->focusedColumn() != column);
    if (g->cellEditor())
        KeyInput::press(Qt::Key_Escape);
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QTRY_VERIFY(!g->cellEditor());
}

// Picks the `index`-th term of a term column in the grid, as the user does:
// into the cell, down the list that opens, Enter.
void pickTerm(TF_WebStoreItemCard &card, const QString &itemId, const QString &column, int index)
{
    readyForKeys(card);
    DataGrid *g = card.cxGrid1;
    const int row = rowOf(g, itemId);
    QVERIFY(row >= 0);
    g->view()->setFocus();
    g->setFocusedCell(row, column);
    QVERIFY(g->editFocusedCell());
    QTRY_VERIFY(qobject_cast<PickBox *>(g->cellEditor()));
    for (int i = 0; i <= index; ++i)
        KeyInput::press(Qt::Key_Down);
    KeyInput::press(Qt::Key_Return);
    leaveCell(card, column);
}

// Types into a grid cell and presses Enter.
void typeInCell(TF_WebStoreItemCard &card, const QString &itemId, const QString &column, const QString &text)
{
    readyForKeys(card);
    DataGrid *g = card.cxGrid1;
    g->view()->setFocus();
    g->setFocusedCell(rowOf(g, itemId), column);
    QVERIFY(g->editFocusedCell());
    QTRY_VERIFY(g->cellEditor());
    g->cellEditor()->setFocus(); // as a click into the cell
    KeyInput::type(text);
    KeyInput::press(Qt::Key_Return);
    leaveCell(card, column);
}

} // namespace

class TestWebStoreItemCard : public QObject {
    Q_OBJECT
    std::unique_ptr<TestShell::Shell> m_shell;

    void useStore(const FakeStore &store, int authType = 0)
    {
        TPortalClientSetting &s = *Form2->Settings;
        s.ApiPath = store.base();
        s.ApiConsumerKey = store.options().key;
        s.ApiConsumerSecret = store.options().secret;
        s.WebstoreAuthType = authType;
        s.WebstorePostItemStatus = QStringLiteral("draft");
    }

private slots:
    void initTestCase()
    {
        for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        DialogRecorder startDialogs;
        m_shell = TestShell::start(QStringLiteral("Netverslunin ehf."));
        QVERIFY(Form2);
        TestDb::runSql(m_shell->database, QStringLiteral(
            "INSERT INTO items (id, name, qty) VALUES ('1001','Peysa rauð',4),('1002','Peysa blá',2),('1003','Húfa',9);"
            "INSERT INTO attributesterms (id, name, slug, menu_order, description, attribID) VALUES"
            " ('31','Rauður','raudur','0','','3'),('32','Blár','blar','1','','3'),"
            " ('41','S','s','0','','4'),('42','small/medium','small-medium','1','','4'),"
            " ('101','Ull','ull','0','','10');"));
    }

    void cleanupTestCase() { m_shell.reset(); }

    void init()
    {
        TestDb::runSql(m_shell->database,
                       QStringLiteral("DELETE FROM internetheaditemvariations; DELETE FROM internetheaditem;"));
    }

    void registered()
    {
        registerCatalogForms();
        std::unique_ptr<QWidget> form(ScreenRegistry::create(QStringLiteral("TF_WebStoreItemCard")));
        auto *card = qobject_cast<TF_WebStoreItemCard *>(form.get());
        QVERIFY(card);
        QCOMPARE(card->cxPageControl1->currentIndex(), 1);
        QCOMPARE(card->cxPageControl1->tabText(0), QStringLiteral("Almennt"));
        QCOMPARE(card->cxPageControl1->tabText(1), QStringLiteral("Vöruafbrigði"));
        QVERIFY(card->lbAttributes->isHidden());
    }

    // A new web item from two items, one with both terms chosen and one with
    // none; then a second press, which updates instead of creating again.
    void createSequence()
    {
        FakeStore store({.strict = true});
        seedAttributes(store);
        useStore(store, 1);
        DialogRecorder dialogs;

        TF_WebStoreItemCard card;
        card.PrepareForNewItem();
        QCOMPARE(card.cxButton1->text(), QStringLiteral("Stofna Vöru"));
        QVERIFY(card.createsProduct());
        QCOMPARE(card.lbAttributes->count(), 2);
        QCOMPARE(card.lbAttributes->item(0)->text(), QStringLiteral("Litur"));
        card.edSku->setText(QStringLiteral("VEF-9"));
        card.edName->setText(QStringLiteral("Peysa \"Hlý\""));
        card.reDescription->setHtml(QStringLiteral("<p>Hlý <b>peysa</b> úr ull</p>"));
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));

        attach(card, {"1001", "1002"});
        QCOMPARE(rowsOf("VEF-9"), (QStringList{"1001|0|0|", "1002|0|0|"}));
        QCOMPARE(card.cxGrid1->rowCount(), 2);
        QCOMPARE(card.cxGrid1->columnCaption("terms0"), QStringLiteral("Litur"));
        QCOMPARE(card.cxGrid1->columnCaption("terms1"), QStringLiteral("Stærðir"));
        pickTerm(card, "1001", "terms0", 0); // Rauður
        pickTerm(card, "1001", "terms1", 1); // small/medium
        QCOMPARE(card.cxGrid1->displayText(rowOf(card.cxGrid1, "1001"), "terms0"), QStringLiteral("Rauður"));
        QCOMPARE(card.cxGrid1->displayText(rowOf(card.cxGrid1, "1001"), "terms1"), QStringLiteral("small/medium"));
        // Unchosen terms ("0") show empty.
        QCOMPARE(card.cxGrid1->displayText(rowOf(card.cxGrid1, "1002"), "terms0"), QString());
        QCOMPARE(card.cxGrid1->displayText(rowOf(card.cxGrid1, "1002"), "terms1"), QString());

        const QString description = card.descriptionHtml();
        QVERIFY(description.startsWith(QStringLiteral("<div")));
        QVERIFY(description.contains(QStringLiteral("úr ull")));
        QVERIFY(!description.contains(QStringLiteral("<html")));
        store.clear();
        QTest::mouseClick(card.cxButton1, Qt::LeftButton);

        const QJsonArray seen = store.requests();
        QCOMPARE(seen.size(), 3);
        const QString id = card.edWooID->text();
        QVERIFY(!id.isEmpty());
        QCOMPARE(lines(seen), (QStringList{"POST " + P + "products", "POST " + P + "products/" + id + "/variations",
                                           "POST " + P + "products/" + id + "/variations"}));
        for (const QJsonValue &r : seen)
            QVERIFY(r.toObject().value("auth").toObject().value("ok").toBool());
        const QString d = jsonText(description);
        QCOMPARE(body(seen, 0),
                 QString::fromUtf8(R"({"name":"Peysa \u0022Hlý\u0022","type":"variable","regular_price":"","description":@D,"short_description":@D,"sku":"VEF-9","stock_quantity":"0","status":"draft","attributes":[{"name":"Litur","id":"3","position":"0","visible":"True","variation":"True","options":["Rauður","Blár"]},{"name":"Stærðir","id":"4","position":"0","visible":"True","variation":"True","options":["S","small/medium"]}]})")
                     .replace(QStringLiteral("\\u0022"), QStringLiteral("\\\""))
                     .replace(QStringLiteral("@D"), d));
        QCOMPARE(body(seen, 1),
                 QString::fromUtf8(R"({"name":"Peysa rauð","regular_price":"0","sku":"1001","stock_quantity":"0","manage_stock":"true","attributes":[{"name":"Litur","id":"3","option":"Rauður"},{"name":"Stærðir","id":"4","option":"small/medium"}]})"));
        // Unchosen terms go as empty options.
        QCOMPARE(body(seen, 2),
                 QString::fromUtf8(R"({"name":"Peysa blá","regular_price":"0","sku":"1002","stock_quantity":"0","manage_stock":"true","attributes":[{"name":"Litur","id":"3","option":""},{"name":"Stærðir","id":"4","option":""}]})"));

        QCOMPARE(dialogs.lastText(), QStringLiteral("Vara stofnuð á netsíðu"));
        QCOMPARE(card.cxButton1->text(), QStringLiteral("Vista Breytingu"));
        QVERIFY(!card.createsProduct());
        QCOMPARE(sql1("select concat(itemid, '|', itemname, '|', webstoreid) from internetheaditem"),
                 QStringLiteral("VEF-9|Peysa \"Hlý\"|") + id);
        QCOMPARE(sql1("select description from internetheaditem"), description);
        const QStringList rows = rowsOf("VEF-9");
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0].startsWith(QStringLiteral("1001|31|42|")));
        QVERIFY(rows[1].startsWith(QStringLiteral("1002|0|0|")));
        const QString v1Id = rows[0].section(QLatin1Char('|'), 3);
        const QString v2Id = rows[1].section(QLatin1Char('|'), 3);
        QCOMPARE(store.product(v1Id.toInt()).value("sku").toString(), QStringLiteral("1001"));
        QCOMPARE(store.product(v2Id.toInt()).value("parent_id").toInt(), id.toInt());

        // The second press updates: no second product, no second variations.
        store.clear();
        dialogs.clear();
        QTest::mouseClick(card.cxButton1, Qt::LeftButton);
        const QJsonArray again = store.requests();
        QCOMPARE(lines(again), (QStringList{"PUT " + P + "products/" + id, "PUT " + P + "products/" + id + "/variations/" + v1Id,
                                            "PUT " + P + "products/" + id + "/variations/" + v2Id}));
        QCOMPARE(body(again, 1),
                 QString::fromUtf8(R"({"name":"Peysa rauð","sku":"1001","attributes":[{"name":"Litur","id":"3","option":"Rauður"},{"name":"Stærðir","id":"4","option":"small/medium"}]})"));
        QCOMPARE(dialogs.lastText(), QStringLiteral("Vara uppfærð"));

        // Closed after publishing: the rows stay.
        QTest::mouseClick(card.cxButton3, Qt::LeftButton);
        QVERIFY(!card.isVisible());
        QCOMPARE(rowsOf("VEF-9").size(), 2);
    }

    // An existing web item: looked up by SKU, then saved: PUT for the
    // variation the store has, POST for the new one; price and stock set on
    // the store stay; another web item's row of the same item is untouched.
    void updateSequence()
    {
        FakeStore store;
        seedAttributes(store);
        store.seed(obj(R"({"products": [
          {"id": 500, "name": "Peysa", "sku": "VEF-1", "type": "variable", "price": "8990",
           "description": "<p>Hlý peysa</p>",
           "attributes": [{"id": 3, "name": "Litur", "position": 0, "visible": true, "variation": true, "options": ["Rauður", "Blár"]},
                          {"id": 4, "name": "Stærðir", "position": 1, "visible": true, "variation": true, "options": ["S"]}]},
          {"id": 501, "parent_id": 500, "name": "Peysa rauð", "sku": "1001", "price": "8990", "regular_price": "8990",
           "stock_quantity": 5, "manage_stock": true}]})"));
        useStore(store);
        TestDb::runSql(m_shell->database, QStringLiteral(
            "INSERT INTO internetheaditem (itemid, itemname, description, webstoreid) VALUES ('VEF-1','Peysa','','500');"
            "INSERT INTO internetheaditemvariations (internetheadid, itemid, terms0, terms1, webstoreid) VALUES"
            " ('VEF-1','1001','31','41','501'),('VEF-1','1002','32','0',''),('VEF-2','1001','0','0','777');"));
        DialogRecorder dialogs;

        TF_WebStoreItemCard card;
        card.HeadItemID = QStringLiteral("VEF-1");
        card.PrepareForCreatedItem();
        QCOMPARE(lines(store.requests()), (QStringList{"GET " + P + "products?sku=VEF-1", "GET " + P + "products/attributes"}));
        QCOMPARE(card.cxButton1->text(), QStringLiteral("Vista Breytingu"));
        QCOMPARE(card.edSku->text(), QStringLiteral("VEF-1"));
        QCOMPARE(card.edName->text(), QStringLiteral("Peysa"));
        QCOMPARE(card.edWooID->text(), QStringLiteral("500"));
        QCOMPARE(card.reDescription->toPlainText(), QStringLiteral("Hlý peysa"));
        QCOMPARE(card.lbAttributes->count(), 2);
        QCOMPARE(card.cxGrid1->rowCount(), 2);
        QCOMPARE(card.cxGrid1->displayText(rowOf(card.cxGrid1, "1001"), "webstoreid"), QStringLiteral("501"));

        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QCOMPARE(card.windowTitle(), QStringLiteral("Netvara : Peysa"));
        QCOMPARE(card.lblTitle->text(), QStringLiteral("Peysa"));
        card.edName->setText(QStringLiteral("Peysa úr ull"));
        QCOMPARE(card.windowTitle(), QStringLiteral("Netvara : Peysa")); // as it was shown

        pickTerm(card, "1001", "terms1", 1); // small/medium
        const QString d = jsonText(card.descriptionHtml());
        store.clear();
        QTest::mouseClick(card.cxButton1, Qt::LeftButton);

        const QJsonArray seen = store.requests();
        QCOMPARE(lines(seen), (QStringList{"PUT " + P + "products/500", "PUT " + P + "products/500/variations/501",
                                           "POST " + P + "products/500/variations"}));
        QCOMPARE(body(seen, 0),
                 QString::fromUtf8(R"({"name":"Peysa úr ull","type":"variable","regular_price":"","description":@D,"short_description":@D,"sku":"VEF-1","attributes":[{"name":"Litur","id":"3","position":"0","visible":"true","variation":"true","options":["Rauður","Blár"]},{"name":"Stærðir","id":"4","position":"1","visible":"true","variation":"true","options":["S"]}]})")
                     .replace(QStringLiteral("@D"), d));
        QCOMPARE(body(seen, 1),
                 QString::fromUtf8(R"({"name":"Peysa rauð","sku":"1001","attributes":[{"name":"Litur","id":"3","option":"Rauður"},{"name":"Stærðir","id":"4","option":"small/medium"}]})"));
        QCOMPARE(body(seen, 2),
                 QString::fromUtf8(R"({"name":"Peysa blá","regular_price":"0","sku":"1002","stock_quantity":"0","manage_stock":"true","attributes":[{"name":"Litur","id":"3","option":"Blár"},{"name":"Stærðir","id":"4","option":""}]})"));
        QCOMPARE(dialogs.lastText(), QStringLiteral("Vara uppfærð"));

        // The store keeps its price and stock for the existing variation.
        const QJsonObject kept = store.product(501);
        QCOMPARE(kept.value("price").toString(), QStringLiteral("8990"));
        QCOMPARE(kept.value("stock_quantity").toInt(), 5);
        const QStringList rows = rowsOf("VEF-1");
        QCOMPARE(rows[0], QStringLiteral("1001|31|42|501"));
        QVERIFY(rows[1].startsWith(QStringLiteral("1002|32|0|")));
        const QString newId = rows[1].section(QLatin1Char('|'), 3);
        QVERIFY(!newId.isEmpty());
        QCOMPARE(store.product(newId.toInt()).value("parent_id").toInt(), 500);
        // The same item under another web item keeps its own values.
        QCOMPARE(rowsOf("VEF-2"), QStringList{"1001|0|0|777"});
    }

    // The store refuses the product: no variation is sent, store ids stay,
    // the chosen terms are stored, and the card still creates.
    void refusedCreate()
    {
        FakeStore store;
        seedAttributes(store);
        useStore(store);
        DialogRecorder dialogs;
        TF_WebStoreItemCard card;
        card.PrepareForNewItem();
        card.edSku->setText(QStringLiteral("VEF-R"));
        card.show();
        attach(card, {"1001", "1003"});
        TestDb::runSql(m_shell->database,
                       QStringLiteral("UPDATE internetheaditemvariations SET webstoreid = '999' WHERE itemid = '1003';"));
        card.getData();
        pickTerm(card, "1001", "terms0", 1); // Blár

        store.clear();
        store.script({FakeStore::answer(400, QStringLiteral(R"({"code":"product_invalid_sku","message":"Ógilt vörunúmer.","data":{"status":400}})"))});
        QTest::mouseClick(card.cxButton1, Qt::LeftButton);
        QCOMPARE(lines(store.requests()), QStringList{"POST " + P + "products"});
        QCOMPARE(dialogs.lastText(), QStringLiteral("Villa : Create Error Response : product_invalid_sku = Ógilt vörunúmer."));
        QCOMPARE(card.edWooID->text(), QString());
        QCOMPARE(card.cxButton1->text(), QStringLiteral("Stofna Vöru"));
        QCOMPARE(rowsOf("VEF-R"), (QStringList{"1001|32|0|", "1003|0|0|999"}));
        QCOMPARE(sql1("select count(*) from internetheaditem"), QStringLiteral("0"));
    }

    // Store attributes 3, 4 and 10: the columns show 10 and 3 (ids as text),
    // and the variations are tagged with exactly those two.
    void thirdAttribute()
    {
        FakeStore store;
        seedAttributes(store, true);
        useStore(store);
        DialogRecorder dialogs;
        TF_WebStoreItemCard card;
        card.PrepareForNewItem();
        QCOMPARE(card.lbAttributes->count(), 3);
        QCOMPARE(card.lbAttributes->item(0)->text(), QStringLiteral("Efni"));
        card.edSku->setText(QStringLiteral("VEF-3"));
        card.show();
        attach(card, {"1003"});
        QCOMPARE(card.cxGrid1->columnCaption("terms0"), QStringLiteral("Efni"));
        QCOMPARE(card.cxGrid1->columnCaption("terms1"), QStringLiteral("Litur"));
        pickTerm(card, "1003", "terms0", 0); // Ull
        pickTerm(card, "1003", "terms1", 0); // Rauður
        store.clear();
        QTest::mouseClick(card.cxButton1, Qt::LeftButton);
        const QJsonArray seen = store.requests();
        QCOMPARE(seen.size(), 2);
        QVERIFY(body(seen, 0).contains(QString::fromUtf8(R"("attributes":[{"name":"Efni","id":"10","position":"0","visible":"True","variation":"True","options":["Ull"]},{"name":"Litur","id":"3",)")));
        QCOMPARE(body(seen, 1),
                 QString::fromUtf8(R"({"name":"Húfa","regular_price":"0","sku":"1003","stock_quantity":"0","manage_stock":"true","attributes":[{"name":"Efni","id":"10","option":"Ull"},{"name":"Litur","id":"3","option":"Rauður"}]})"));
        QCOMPARE(rowsOf("VEF-3").value(0).section(QLatin1Char('|'), 0, 2), QStringLiteral("1003|101|31"));
    }

    // A variation the store refuses is named after the loop with its error.
    void failedVariationsSummarised()
    {
        FakeStore store;
        seedAttributes(store);
        // The store already has a product with the SKU 1002: that variation is refused.
        store.seed(obj(R"({"products": [{"id": 800, "name": "Annað", "sku": "1002", "type": "simple"}]})"));
        useStore(store);
        DialogRecorder dialogs;
        TF_WebStoreItemCard card;
        card.PrepareForNewItem();
        card.edSku->setText(QStringLiteral("VEF-F"));
        card.show();
        attach(card, {"1001", "1002"});
        QTest::mouseClick(card.cxButton1, Qt::LeftButton);
        QCOMPARE(dialogs.messages.last().text,
                 QStringLiteral("Vara stofnuð á netsíðu\n\nEkki tókst að senda þessi afbrigði:\n"
                                "1002: Create Error Response : product_invalid_sku = Invalid or duplicated SKU."));
        const QStringList rows = rowsOf("VEF-F");
        QVERIFY(!rows[0].section(QLatin1Char('|'), 3).isEmpty());
        QCOMPARE(rows[1], QStringLiteral("1002|0|0|"));
    }

    // The store stops answering in the middle of the variations: what was
    // sent is stored, the rest is named as not sent, nothing waits for it.
    void storeStopsAnswering()
    {
        FakeStore store;
        seedAttributes(store);
        useStore(store);
        DialogRecorder dialogs;
        TF_WebStoreItemCard card;
        card.PrepareForNewItem();
        card.edSku->setText(QStringLiteral("VEF-S"));
        card.show();
        attach(card, {"1001", "1002", "1003"});
        store.clear();
        // Qt sends once more when a connection closes without an answer.
        store.script({FakeStore::answer(201, QStringLiteral(R"({"id": 900, "sku": "VEF-S"})")),
                      FakeStore::answer(201, QStringLiteral(R"({"id": 901, "sku": "1001"})")),
                      FakeStore::closeConnection(), FakeStore::closeConnection()});
        QTest::mouseClick(card.cxButton1, Qt::LeftButton);
        QCOMPARE(lines(store.requests()),
                 (QStringList{"POST " + P + "products", "POST " + P + "products/900/variations",
                              "POST " + P + "products/900/variations", "POST " + P + "products/900/variations"}));
        const QString text = dialogs.lastText();
        QVERIFY2(text.startsWith(QStringLiteral("Vara stofnuð á netsíðu\n\nEkki tókst að senda þessi afbrigði:\n1002: ")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\n1 afbrigði voru ekki send.")), qPrintable(text));
        QCOMPARE(rowsOf("VEF-S"), (QStringList{"1001|0|0|901", "1002|0|0|", "1003|0|0|"}));
        QCOMPARE(card.cxButton1->text(), QStringLiteral("Vista Breytingu"));
    }

    // Ids typed into the card go into addresses only as digits.
    void typedIdsAreChecked()
    {
        FakeStore store;
        // no attributes: no term columns to move into
        useStore(store);
        TestDb::runSql(m_shell->database, QStringLiteral(
            "INSERT INTO internetheaditemvariations (internetheadid, itemid, terms0, terms1, webstoreid) VALUES"
            " ('VEF-T','1001','0','0','');"));
        DialogRecorder dialogs;
        TF_WebStoreItemCard card;
        card.HeadItemID = QStringLiteral("VEF-T"); // the store does not know it
        card.PrepareForCreatedItem();
        card.edSku->setText(QStringLiteral("VEF-T"));
        card.getData();
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));

        typeInCell(card, "1001", "webstoreid", QStringLiteral("12/../3"));
        QCOMPARE(dialogs.lastText(), QStringLiteral("wooID \"12/../3\" er ekki tala."));
        QCOMPARE(card.cxGrid1->displayText(0, "webstoreid"), QString());
        typeInCell(card, "1001", "webstoreid", QStringLiteral("77"));
        QCOMPARE(card.cxGrid1->displayText(0, "webstoreid"), QStringLiteral("77"));

        card.edWooID->setText(QStringLiteral("500?force=true"));
        store.clear();
        dialogs.clear();
        QTest::mouseClick(card.cxButton1, Qt::LeftButton);
        QCOMPARE(store.requests().size(), 0);
        QCOMPARE(dialogs.lastText(), QStringLiteral("WooID \"500?force=true\" er ekki tala. Ekkert var sent."));
    }

    // Closing a card whose product never reached the store removes the rows
    // it attached, whichever way it is closed, under the SKU they were
    // attached under; nothing else.
    void closingNeverPublished_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Loka") << "Loka";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("window closed") << "close";
        QTest::newRow("SKU edited after attaching") << "edited";
    }

    void closingNeverPublished()
    {
        QFETCH(QString, how);
        FakeStore store;
        seedAttributes(store);
        useStore(store);
        TestDb::runSql(m_shell->database, QStringLiteral(
            "INSERT INTO internetheaditem (itemid, itemname, description, webstoreid) VALUES ('VEF-100','Gjafabréf','','1201');"
            "INSERT INTO internetheaditemvariations (internetheadid, itemid, terms0, terms1, webstoreid) VALUES"
            " ('VEF-100','1003','0','0','1202'),('NY-2','1002','0','0',''),('','1003','0','0','');"));
        DialogRecorder dialogs;
        {
            TF_WebStoreItemCard card;
            card.PrepareForNewItem();
            card.edSku->setText(QStringLiteral("NY-1"));
            card.show();
            QVERIFY(QTest::qWaitForWindowExposed(&card));
            attach(card, {"1001", "1002"});
            QCOMPARE(rowsOf("NY-1").size(), 2);
            if (how == "Loka") {
                QTest::mouseClick(card.cxButton3, Qt::LeftButton);
            } else if (how == "Escape") {
                QTest::keyClick(&card, Qt::Key_Escape);
            } else if (how == "close") {
                card.close();
            } else {
                card.edSku->setText(QStringLiteral("NY-X"));
                card.close();
            }
            QVERIFY(!card.isVisible());
        }
        QCOMPARE(rowsOf("NY-1"), QStringList{});
        QCOMPARE(rowsOf("NY-2"), QStringList{"1002|0|0|"});
        QCOMPARE(rowsOf("VEF-100"), QStringList{"1003|0|0|1202"});
        QCOMPARE(rowsOf(QString()), QStringList{"1003|0|0|"});
    }

    // A new card given the SKU of a web item that exists: closing it does
    // not take that item's variations with it.
    void cleanUpSparesCreatedWebItems()
    {
        FakeStore store;
        seedAttributes(store);
        useStore(store);
        TestDb::runSql(m_shell->database, QStringLiteral(
            "INSERT INTO internetheaditem (itemid, itemname, description, webstoreid) VALUES ('VEF-100','Gjafabréf','','1201');"
            "INSERT INTO internetheaditemvariations (internetheadid, itemid, terms0, terms1, webstoreid) VALUES"
            " ('VEF-100','1003','0','0','1202');"));
        DialogRecorder dialogs;
        TF_WebStoreItemCard card;
        card.PrepareForNewItem();
        card.edSku->setText(QStringLiteral("VEF-100"));
        card.show();
        attach(card, {"1001"});
        QCOMPARE(card.cxGrid1->rowCount(), 2);
        QTest::mouseClick(card.cxButton3, Qt::LeftButton);
        QCOMPARE(rowsOf("VEF-100"), (QStringList{"1001|0|0|", "1003|0|0|1202"}));
    }

    // A web item the store no longer knows: empty boxes, the rows under the
    // empty SKU, and "Loka" removes only those.
    void unknownSku()
    {
        FakeStore store;
        seedAttributes(store);
        useStore(store);
        TestDb::runSql(m_shell->database, QStringLiteral(
            "INSERT INTO internetheaditemvariations (internetheadid, itemid, terms0, terms1, webstoreid) VALUES"
            " ('HORFIN','1001','31','0','55'),('','1002','0','0','');"));
        DialogRecorder dialogs;
        TF_WebStoreItemCard card;
        card.HeadItemID = QStringLiteral("HORFIN");
        card.PrepareForCreatedItem();
        QCOMPARE(card.edSku->text(), QString());
        QCOMPARE(card.edWooID->text(), QString());
        QCOMPARE(card.reDescription->toPlainText(), QString());
        QCOMPARE(card.cxGrid1->rowCount(), 1);
        card.show();
        QTest::mouseClick(card.cxButton3, Qt::LeftButton);
        QCOMPARE(rowsOf(QString()), QStringList{});
        QCOMPARE(rowsOf("HORFIN"), QStringList{"1001|31|0|55"});
    }

    // The description: HTML in and out; nothing is read from a file or an
    // address named in it, an inline image is shown, no script survives.
    void descriptionLoadsNothingFromOutside()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("mynd.png"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(png));
        QByteArray inlineData;
        QBuffer buffer(&inlineData);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const QString dataUrl = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(inlineData.toBase64());

        TF_WebStoreItemCard card;
        const QString fileUrl = QUrl::fromLocalFile(png).toString();
        card.reDescription->setHtml(QStringLiteral("<p>Texti <img src=\"%1\"> <img src=\"%2\"> <img src=\"%3\"></p>"
                                                   "<script>alert('x')</script><p>Meira</p>")
                                        .arg(fileUrl, png, dataUrl));
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTextDocument *doc = card.reDescription->document();
        QVERIFY(qobject_cast<RichTextDocument *>(doc));
        card.grab(); // lays out and paints the images
        const auto imageOf = [doc](const QString &url) {
            return doc->resource(QTextDocument::ImageResource, QUrl(url)).value<QImage>();
        };
        // Only the inline image is the picture; the file's stays unread.
        QCOMPARE(imageOf(dataUrl).size(), QSize(4, 4));
        QCOMPARE(imageOf(fileUrl).size(), QSize(1, 1));
        QCOMPARE(imageOf(png).size(), QSize(1, 1));

        const QString out = card.descriptionHtml();
        QVERIFY(out.startsWith(QStringLiteral("<div")));
        QVERIFY(out.endsWith(QStringLiteral("</div>")));
        QVERIFY(!out.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        QVERIFY(!out.contains(QStringLiteral("<head"), Qt::CaseInsensitive));
        QVERIFY(out.contains(QStringLiteral("Meira")));
        // What goes out comes back in as the same text.
        TF_WebStoreItemCard again;
        again.reDescription->setHtml(out);
        QCOMPARE(again.reDescription->toPlainText(), card.reDescription->toPlainText());
        // An empty editor gives an empty description.
        TF_WebStoreItemCard empty;
        QCOMPARE(empty.descriptionHtml(), QString());
    }

    // The formatting buttons as the user uses them: typed text comes out bold,
    // italic, underlined and as a list item.
    void descriptionFormatting()
    {
        TF_WebStoreItemCard card;
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        card.cxPageControl1->setCurrentIndex(0);
        card.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&card));
        card.reDescription->setFocus();
        KeyInput::type(QStringLiteral("Venjulegt "));
        QTest::mouseClick(card.btnBold, Qt::LeftButton);
        KeyInput::type(QStringLiteral("feitt"));
        QTest::mouseClick(card.btnBold, Qt::LeftButton);
        QTest::mouseClick(card.btnItalic, Qt::LeftButton);
        KeyInput::type(QStringLiteral(" skáletrað"));
        QTest::mouseClick(card.btnItalic, Qt::LeftButton);
        KeyInput::press(Qt::Key_Return);
        QTest::mouseClick(card.btnUnderline, Qt::LeftButton);
        KeyInput::type(QStringLiteral("undir"));
        QTest::mouseClick(card.findChild<QToolButton *>(QStringLiteral("btnBullets")), Qt::LeftButton);
        const QString out = card.descriptionHtml();
        QVERIFY2(out.contains(QStringLiteral("font-weight:700;\">feitt</span>")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("font-style:italic;\"> skáletrað</span>")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("text-decoration: underline;\">undir</span>")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("<ul")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral(">Venjulegt <")), qPrintable(out));
    }
};

ZZ_TEST_MAIN(TestWebStoreItemCard)
#include "tst_webstoreitemcard.moc"
