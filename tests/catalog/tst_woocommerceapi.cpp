// The web-store client against the fake web store (tests/support/fakestore):
// what each operation sends (method, path, query, body as the store recorded
// them), OAuth 1.0a signatures checked by the store with python3-oauthlib,
// Basic authentication over https only, the result and error texts, and a
// web item's way from creation to deletion with the local tables.
#include "DialogRecorder.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"
#include "fakestore/FakeStore.h"

#include "catalog/u_WooCommerceAPI.h"
#include "platform/Clock.h"
#include "platform/DataSet.h"
#include "platform/OAuth1.h"
#include "shell/u_PortalIniFile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

using u_WooCommerceAPI::WebStoreError;
using WebProduct = u_WooCommerceAPI::TProduct;

namespace {

// Every recorded request path starts with this prefix, so each expected line in requestForms_data
// is the method, a space, this prefix and the resource, such as "GET /wp-json/wc/v3/products".
const QString P = QStringLiteral("/wp-json/wc/v3/");

// Raw strings here write an escaped quote as \u0022 (moc cannot read \" in
// them); an expected body turns it back into the \" our writer makes.
QString expectedBody(const char *raw)
{
    return QString::fromUtf8(raw).replace(QStringLiteral("\\u0022"), QStringLiteral("\\\""));
}

QJsonObject obj(const char *json)
{
    // A text that does not parse gives a null document, and object() then returns an empty object.
    // A slip in the seed JSON therefore leaves the store empty instead of failing here.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The store's content that most tests start from: a web item "VEF-1" (500)
// with a variation "1001" (501), attribute "Litur" (7) with a term (70).
void seedStore(FakeStore &store)
{
    store.seed(obj(R"({
      "products": [
        {"id": 500, "name": "Peysa", "sku": "VEF-1", "type": "variable", "price": "8990",
         "description": "<p>Hlý peysa</p>",
         "attributes": [{"id": 7, "name": "Litur", "position": 0, "visible": true, "variation": true,
                         "options": ["Rauður", "small/medium \u0022stór\u0022"]}]},
        {"id": 501, "parent_id": 500, "name": "Peysa rauð", "sku": "1001", "price": "8990"}
      ],
      "attributes": [{"id": 7, "name": "Litur", "slug": "pa_litur", "type": "select", "order_by": "menu_order", "has_archives": false}],
      "terms": {"7": [{"id": 70, "name": "Rauður", "slug": "raudur", "description": "", "menu_order": 0, "count": 1}]}
    })"));
}

// Each test that needs a client builds it here, after the store exists, because the address and
// the key pair come from that store's options.
std::unique_ptr<TWooCommerceAPI> newApi(const FakeStore &store)
{
    // As a screen does it: the three values from the settings, in this order.
    Form2->Settings->ApiPath = store.base();
    // The strict store checks signatures against this same key and secret, so a signed request
    // succeeds only while the client keeps them.
    Form2->Settings->ApiConsumerKey = store.options().key;
    Form2->Settings->ApiConsumerSecret = store.options().secret;
    auto api = std::make_unique<TWooCommerceAPI>();
    api->ApiURL = Form2->Settings->ApiPath;
    api->ConsumerKey = Form2->Settings->ApiConsumerKey;
    api->ConsumerSecret = Form2->Settings->ApiConsumerSecret;
    // Ten seconds keeps slow machines from timing out. errorAnswers lowers this to one second so
    // that a delayed answer runs past it.
    api->TimeoutMs = 10000;
    return api;
}

// A product with two attributes of three and two terms.
void fillProduct(WebProduct &p, const QString &sku)
{
    // These fields become the create body shown in requestForms_data. The price is sent as
    // regular_price, the description fills both description and short_description, and qty 5 goes
    // out as the string "5".
    p.sku = sku;
    p.name = QStringLiteral("Úlpa");
    p.price = QStringLiteral("12990");
    p.description = QStringLiteral("<p>Hlý & góð \"úlpa\"</p>");
    p.qty = 5;
    TAttribute &colour = p.AddAttribute();
    colour.id = QStringLiteral("7");
    colour.name = QStringLiteral("Litur");
    colour.position = QStringLiteral("0");
    colour.visible = QStringLiteral("true");
    colour.variation = QStringLiteral("true");
    colour.AddTerm(QStringLiteral("Rauður"));
    colour.AddTerm(QStringLiteral("Blár"));
    colour.AddTerm(QStringLiteral("Grænn"));
    TAttribute &size = p.AddAttribute();
    size.id = QStringLiteral("8");
    size.name = QStringLiteral("Stærð");
    size.position = QStringLiteral("1");
    // The capitalised "True" reaches the body unchanged ("visible":"True"), which shows that the
    // client passes attribute flags through without normalising them.
    size.visible = QStringLiteral("True");
    size.variation = QStringLiteral("true");
    size.AddTerm(QStringLiteral("small/medium"));
    size.AddTerm(QStringLiteral("L"));
}

// Only the attribute's first term is sent, as the single "option" of the variation. The second
// term, "ekki sendur", is there so the expected bodies can show that it is left out.
void fillVariation(WebProduct &v, const QString &sku, const QString &colour)
{
    v.sku = sku;
    v.name = QStringLiteral("Úlpa ") + colour;
    v.price = QStringLiteral("8990");
    v.qty = 3;
    TAttribute &a = v.AddAttribute();
    a.id = QStringLiteral("7");
    a.name = QStringLiteral("Litur");
    a.AddTerm(colour);
    a.AddTerm(QStringLiteral("ekki sendur"));
}

QString line(const QJsonObject &r)
{
    // The OAuth parameters are dropped from the query, so the same expected lines hold whether a
    // request was signed or not. A request with no other parameters prints without a '?'.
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

QStringList oauthOrder()
{
    // This is the order in which the client appends its OAuth parameters after the operation's own
    // ones. signedOperations and signatureTable compare the whole name list, so both the order and
    // the count of six matter.
    return {QStringLiteral("oauth_consumer_key"), QStringLiteral("oauth_timestamp"), QStringLiteral("oauth_nonce"),
            QStringLiteral("oauth_signature_method"), QStringLiteral("oauth_version"), QStringLiteral("oauth_signature")};
}

QString sql1(DbConnection &db, const QString &sql)
{
    SqlQuery q(db, sql);
    q.exec();
    // Reads the first column of the first row. If there is no row it returns "(none)", so a
    // missing row differs from a row holding empty text.
    return q.next() ? q.asString(0) : QStringLiteral("(none)");
}

} // namespace

class TestWooCommerceApi : public QObject {
    Q_OBJECT
    std::unique_ptr<TestShell::Shell> m_shell;

private slots:
    // Runs once, before every other test. The shell and Form2 it creates are shared by all tests
    // until cleanupTestCase.
    void initTestCase()
    {
        // Local stand-ins only: no proxy from the environment.
        for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        DialogRecorder startDialogs; // no menu file here: its message is answered
        m_shell = TestShell::start(QStringLiteral("Vefverslunin ehf."));
        // Every test reads or writes Form2->Settings, and some use its local database connection,
        // so the shell must have made Form2.
        QVERIFY(Form2);
    }

    // Runs before each test and each data row. It puts back every setting a test may change, so no
    // test inherits another's authentication type, post status or quantity flags.
    void init()
    {
        TPortalClientSetting &s = *Form2->Settings;
        // Type 0 sends Basic credentials over https only, as httpsBasicAuthentication shows, and
        // nothing at all over http, as requestForms checks. Type 1 signs the query with OAuth.
        s.WebstoreAuthType = 0;
        s.WebstorePostItemStatus = QStringLiteral("draft");
        s.WebstoreOrderStatus = QStringLiteral("any");
        // GetOrders sends this value as per_page and WebstoreOrderStatus as status, which gives
        // "orders?per_page=10&status=any".
        s.WebstoreOrdersNoOrders = 10;
        s.WebstoreUpdateQtyIncludePrice = false;
        s.WebstoreUpdateQtyIncludeDiscount = false;
        // An invalid date-time clears any clock that nonceAndTimestamp moved back.
        Clock::set(QDateTime());
    }

    void cleanupTestCase() { m_shell.reset(); }

    // Each operation's requests as the store recorded them (authtype 0, http).
    void requestForms_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QStringList>("expected");
        // The body is compared only for the last recorded request, because DeleteProduct and
        // UpdateItemQtyOnWeb send a look-up first.
        QTest::addColumn<QString>("body"); // of the last request

        // "draft" comes from WebstorePostItemStatus as set in init. Price, quantity and flags are
        // sent as JSON strings, not as numbers.
        QTest::newRow("CreateProduct") << "CreateProduct" << QStringList{"POST " + P + "products"}
            << expectedBody(R"({"name":"Úlpa","type":"variable","regular_price":"12990","description":"<p>Hlý & góð \u0022úlpa\u0022</p>","short_description":"<p>Hlý & góð \u0022úlpa\u0022</p>","sku":"VEF-2","stock_quantity":"5","status":"draft","attributes":[{"name":"Litur","id":"7","position":"0","visible":"true","variation":"true","options":["Rauður","Blár","Grænn"]},{"name":"Stærð","id":"8","position":"1","visible":"True","variation":"true","options":["small/medium","L"]}]})");
        // Same body as the create body, but without stock_quantity and status. It is sent with PUT
        // to the wooID set on the product.
        QTest::newRow("UpdateProduct") << "UpdateProduct" << QStringList{"PUT " + P + "products/500"}
            << expectedBody(R"({"name":"Úlpa","type":"variable","regular_price":"12990","description":"<p>Hlý & góð \u0022úlpa\u0022</p>","short_description":"<p>Hlý & góð \u0022úlpa\u0022</p>","sku":"VEF-1","attributes":[{"name":"Litur","id":"7","position":"0","visible":"true","variation":"true","options":["Rauður","Blár","Grænn"]},{"name":"Stærð","id":"8","position":"1","visible":"True","variation":"true","options":["small/medium","L"]}]})");
        // A variation body has no description or type, adds "manage_stock":"true", and carries one
        // "option" per attribute in place of an options list.
        QTest::newRow("CreateProductVariations") << "CreateProductVariations" << QStringList{"POST " + P + "products/500/variations"}
            << QString::fromUtf8(R"({"name":"Úlpa Blár","regular_price":"8990","sku":"1002","stock_quantity":"3","manage_stock":"true","attributes":[{"name":"Litur","id":"7","option":"Blár"}]})");
        QTest::newRow("UpdateProductVariations") << "UpdateProductVariations" << QStringList{"PUT " + P + "products/500/variations/501"}
            << QString::fromUtf8(R"({"name":"Úlpa Rauður","regular_price":"8990","sku":"1001","stock_quantity":"3","manage_stock":"true","attributes":[{"name":"Litur","id":"7","option":"Rauður"}]})");
        // The product holds only its SKU. The client first looks up the id (500) by SKU and then
        // sends DELETE to it. The recorded DELETE body is built from that otherwise empty product,
        // which is why name and price are empty and the quantity is "0".
        QTest::newRow("DeleteProduct") << "DeleteProduct"
            << QStringList{"GET " + P + "products?sku=VEF-1", "DELETE " + P + "products/500"}
            << R"({"name":"","type":"simple","regular_price":"","description":"","short_description":"","sku":"VEF-1","stock_quantity":"0"})";
        QTest::newRow("GetProductFromWeb") << "GetProductFromWeb" << QStringList{"GET " + P + "products?sku=VEF-1"} << "";
        // The look-up finds the variation 501 under parent 500, so the PUT goes to the variations
        // path. With both include flags on, the sale price is 1990 × 0.85 = 1691.5, which rounds
        // half to even to 1692.
        QTest::newRow("UpdateItemQtyOnWeb") << "UpdateItemQtyOnWeb"
            << QStringList{"GET " + P + "products?sku=1001", "PUT " + P + "products/500/variations/501"}
            << R"({"stock_quantity":"4","regular_price":"1990","price":"1990","sale_price":"1692"})";
        // The store holds item 500 and its variation 501, yet the dataset gets one row.
        QTest::newRow("WebItemsAllToDataset") << "WebItemsAllToDataset" << QStringList{"GET " + P + "products"} << "";
        // Only one page of at most 100 items is asked for; onePageOfProducts shows that no second
        // page follows.
        QTest::newRow("getAllItemsOnWebStore") << "getAllItemsOnWebStore" << QStringList{"GET " + P + "products?per_page=100"} << "";
        QTest::newRow("AttributesAllToDataset") << "AttributesAllToDataset" << QStringList{"GET " + P + "products/attributes"} << "";
        // The slug is sent empty and filled in from the store's answer. has_archives goes out as
        // the text "true".
        QTest::newRow("AttributesCreate") << "AttributesCreate" << QStringList{"POST " + P + "products/attributes"}
            << R"({"name":"Efni","type":"select","slug":"","order_by":"menu_order","has_archives":"true"})";
        // force=true is part of both delete forms, the attribute and the term.
        QTest::newRow("AttributesDelete") << "AttributesDelete" << QStringList{"DELETE " + P + "products/attributes/7?force=true"} << "";
        QTest::newRow("AttributesTermsAllToDataset") << "AttributesTermsAllToDataset" << QStringList{"GET " + P + "products/attributes/7/terms"} << "";
        QTest::newRow("AttributesTermsCreate") << "AttributesTermsCreate" << QStringList{"POST " + P + "products/attributes/7/terms"}
            << R"({"name":"Ull"})";
        QTest::newRow("AttributesTermsDelete") << "AttributesTermsDelete" << QStringList{"DELETE " + P + "products/attributes/7/terms/70?force=true"} << "";
        QTest::newRow("GetOrders") << "GetOrders" << QStringList{"GET " + P + "orders?per_page=10&status=any"} << "";
    }

    void requestForms()
    {
        QFETCH(QString, op);
        QFETCH(QStringList, expected);
        QFETCH(QString, body);
        FakeStore store;
        seedStore(store);
        auto api = newApi(store);
        // The include flags are set on only here and not in init, so every row in this test sees
        // them on. Only the UpdateItemQtyOnWeb row is affected by them.
        Form2->Settings->WebstoreUpdateQtyIncludePrice = true;
        Form2->Settings->WebstoreUpdateQtyIncludeDiscount = true;

        bool result = false;
        WebProduct p;
        TAttribute attribute;
        TAttributeTerms term;
        DataSet ds;
        // One dataset carries the columns that any of the dataset operations fills, so a single
        // setup serves every row.
        for (const char *f : {"id", "sku", "name", "slug", "order_by", "terms", "menu_order", "description"})
            ds.addField(QString::fromLatin1(f), QMetaType::QString);
        TProductList products;
        TCustomersOrders orders;
        bool found = false;
        if (op == "CreateProduct") {
            fillProduct(p, QStringLiteral("VEF-2"));
            result = api->CreateProduct(p);
            QCOMPARE(p.JsonErrorMessage, QStringLiteral("Create Success"));
            // CreateProduct copies the id from the store's answer into wooID. The store then holds
            // a product with that id and the SKU that was sent.
            QVERIFY(!p.wooID.isEmpty());
            QCOMPARE(store.product(p.wooID.toInt()).value("sku").toString(), QStringLiteral("VEF-2"));
        } else if (op == "UpdateProduct") {
            fillProduct(p, QStringLiteral("VEF-1"));
            p.wooID = QStringLiteral("500");
            result = api->UpdateProduct(p);
            QCOMPARE(p.JsonErrorMessage, QStringLiteral("Update Success"));
        } else if (op == "CreateProductVariations") {
            fillVariation(p, QStringLiteral("1002"), QStringLiteral("Blár"));
            result = api->CreateProductVariations(QStringLiteral("500"), p);
            QCOMPARE(p.JsonErrorMessage, QStringLiteral("Create Success"));
            // The new variation's id points at a store product whose parent_id is 500, the id
            // given in the call.
            QCOMPARE(store.product(p.wooID.toInt()).value("parent_id").toInt(), 500);
        } else if (op == "UpdateProductVariations") {
            fillVariation(p, QStringLiteral("1001"), QStringLiteral("Rauður"));
            p.wooID = QStringLiteral("501");
            result = api->UpdateProductVariations(QStringLiteral("500"), p);
            QCOMPARE(p.JsonErrorMessage, QStringLiteral("Update Success"));
            QCOMPARE(p.wooID, QStringLiteral("501"));
        } else if (op == "DeleteProduct") {
            p.sku = QStringLiteral("VEF-1");
            result = api->DeleteProduct(p);
            QCOMPARE(p.JsonErrorMessage, QStringLiteral("Delete Success"));
        } else if (op == "GetProductFromWeb") {
            result = api->GetProductFromWeb(QStringLiteral("VEF-1"), found, p);
            // found only reports that the look-up succeeded. The product's fields come from the
            // first element of the list answer.
            QVERIFY(found);
            QCOMPARE(p.JsonErrorMessage, QStringLiteral("Lookup Items ok :"));
            QCOMPARE(p.wooID, QStringLiteral("500"));
            QCOMPARE(p.name, QStringLiteral("Peysa"));
            QCOMPARE(p.description, QStringLiteral("<p>Hlý peysa</p>"));
            QCOMPARE(int(p.Attributes.size()), 1);
            QCOMPARE(p.Attributes[0]->id, QStringLiteral("7"));
            QCOMPARE(p.Attributes[0]->position, QStringLiteral("0"));
            QCOMPARE(p.Attributes[0]->visible, QStringLiteral("true"));
            QCOMPARE(int(p.Attributes[0]->AttributesTerms.size()), 2);
            // The option text with its quotes comes back intact as the second term.
            QCOMPARE(p.Attributes[0]->AttributesTerms[1]->name, QStringLiteral("small/medium \"stór\""));
        } else if (op == "UpdateItemQtyOnWeb") {
            p.sku = QStringLiteral("1001");
            p.qty = 4;
            p.price = QStringLiteral("1990");
            p.discount = 15;
            result = api->UpdateItemQtyOnWeb(p);
            QCOMPARE(p.JsonErrorMessage, QStringLiteral("Update QTY Success"));
            QCOMPARE(store.product(501).value("stock_quantity").toInt(), 4);
        } else if (op == "WebItemsAllToDataset") {
            result = api->WebItemsAllToDataset(ds);
            // One row, not two, even though the store also holds the variation 501.
            QCOMPARE(ds.rowCount(), 1);
            QCOMPARE(ds.asString(0, "sku"), QStringLiteral("VEF-1"));
            QCOMPARE(ds.asString(0, "id"), QStringLiteral("500"));
        } else if (op == "getAllItemsOnWebStore") {
            result = api->getAllItemsOnWebStore(products);
            QCOMPARE(int(products.size()), 1);
            QCOMPARE(products[0]->price, QStringLiteral("8990"));
        } else if (op == "AttributesAllToDataset") {
            // The extra empty row shows that the call appends rows after those already present, so
            // the store's attribute lands in row 1.
            ds.appendRow(); // rows are appended to what the dataset holds
            result = api->AttributesAllToDataset(ds);
            QCOMPARE(ds.rowCount(), 2);
            QCOMPARE(ds.asString(1, "name"), QStringLiteral("Litur"));
            QCOMPARE(ds.asString(1, "order_by"), QStringLiteral("menu_order"));
            // The attribute list answer carries no terms, so that column stays a null string.
            QCOMPARE(ds.value(1, "terms"), QVariant(QString()));
        } else if (op == "AttributesCreate") {
            attribute.name = QStringLiteral("Efni");
            attribute.attype = QStringLiteral("select");
            attribute.order_by = QStringLiteral("menu_order");
            attribute.has_archives = QStringLiteral("true");
            result = api->AttributesCreate(attribute);
            // The slug and id are copied from the store's answer back into the attribute passed
            // in.
            QCOMPARE(attribute.slug, QStringLiteral("pa_efni"));
            QVERIFY(!attribute.id.isEmpty());
        } else if (op == "AttributesDelete") {
            result = api->AttributesDelete(QStringLiteral("7"));
        } else if (op == "AttributesTermsAllToDataset") {
            result = api->AttributesTermsAllToDataset(QStringLiteral("7"), ds);
            QCOMPARE(ds.rowCount(), 1);
            QCOMPARE(ds.asString(0, "name"), QStringLiteral("Rauður"));
            QCOMPARE(ds.asString(0, "menu_order"), QStringLiteral("0"));
        } else if (op == "AttributesTermsCreate") {
            term.name = QStringLiteral("Ull");
            result = api->AttributesTermsCreate(term, QStringLiteral("7"));
            // The slug and menu_order are read from the store's answer, not computed by the
            // client.
            QCOMPARE(term.slug, QStringLiteral("ull"));
            QCOMPARE(term.menu_order, QStringLiteral("1"));
        } else if (op == "AttributesTermsDelete") {
            result = api->AttributesTermsDelete(QStringLiteral("70"), QStringLiteral("7"));
        } else if (op == "GetOrders") {
            result = api->GetOrders(orders);
            // jsonDATA keeps the raw answer text. With no orders seeded that text is the empty
            // list.
            QCOMPARE(orders.jsonDATA, QStringLiteral("[]"));
        }
        // Every row must report success. A false result from any operation fails here, after its
        // own checks.
        QVERIFY(result);

        const QJsonArray seen = store.requests();
        // The whole sequence must match the expected lines exactly, so an extra request, a missing
        // one or a different order fails.
        QCOMPARE(lines(seen), expected);
        const QJsonObject last = seen.last().toObject();
        QCOMPARE(last.value("body").toString(), body);
        // Only requests with a body are checked for the JSON content type. GET requests and
        // bodiless DELETE requests are not.
        if (!body.isEmpty())
            QVERIFY(FakeStore::header(last, "Content-Type").startsWith("application/json"));
        for (const QJsonValue &r : seen) {
            // authtype 0 over http: no OAuth parameter, and no credentials at all.
            for (const QString &name : FakeStore::queryNames(r.toObject()))
                QVERIFY2(!name.startsWith("oauth_"), qPrintable(name));
            QVERIFY(!FakeStore::hasHeader(r.toObject(), "Authorization"));
        }
    }

    // Query values with spaces, "+", "~", Icelandic letters, reserved
    // characters and empty text: encoded by RFC 3986, signed, and accepted by
    // the strict store, whose oauthlib-made base string equals ours.
    void signatureTable_data()
    {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("encoded");
        // Each expected value is the raw first query pair as it arrived. A space becomes %20
        // rather than '+', '+' itself becomes %2B, and '~', '.', '_' and '-' stay as they are.
        QTest::newRow("plain") << "VEF-1" << "VEF-1";
        QTest::newRow("space") << "a b" << "a%20b";
        QTest::newRow("plus") << "a+b" << "a%2Bb";
        QTest::newRow("tilde") << "a~b._-" << "a~b._-";
        // Non-ASCII letters are encoded as their UTF-8 bytes, each written as %XX in capitals.
        QTest::newRow("icelandic") << QString::fromUtf8("Þórður ðæ") << "%C3%9E%C3%B3r%C3%B0ur%20%C3%B0%C3%A6";
        // An empty SKU still sends "sku=" and must still be signed and accepted.
        QTest::newRow("empty") << "" << "";
        // Every reserved character, '%' included, is encoded, so the value cannot end the pair or
        // start a path, a fragment or another parameter.
        QTest::newRow("reserved") << "a&b=c/d?e%f#g" << "a%26b%3Dc%2Fd%3Fe%25f%23g";
    }

    void signatureTable()
    {
        QFETCH(QString, sku);
        QFETCH(QString, encoded);
        // The store is not seeded, so each look-up finds nothing. Only the signature and the
        // encoding are under test here.
        FakeStore store({.strict = true});
        // Set before newApi, although the client is not shown reading it there.
        Form2->Settings->WebstoreAuthType = 1;
        auto api = newApi(store);
        WebProduct p;
        bool found = false;
        api->GetProductFromWeb(sku, found, p);
        // found is true even though no product matches. It means the store gave a list answer, an
        // empty one here, not that the SKU exists.
        QVERIFY2(found, qPrintable(p.JsonErrorMessage));

        const QJsonObject r = store.requests().first().toObject();
        const QJsonObject auth = r.value("auth").toObject();
        // reason carries the store's own explanation when it rejects the signature.
        QVERIFY2(auth.value("ok").toBool(), qPrintable(auth.value("reason").toString()));
        // The operation's own parameter comes first and the six OAuth ones follow in fixed order.
        QCOMPARE(FakeStore::queryNames(r), QStringList{"sku"} + oauthOrder());
        QCOMPARE(r.value("query").toString().section('&', 0, 0), "sku=" + encoded);
        QCOMPARE(FakeStore::queryValue(r, "oauth_version"), QStringLiteral("1"));
        QCOMPARE(FakeStore::queryValue(r, "oauth_signature_method"), QStringLiteral("HMAC-SHA1"));

        // Our base string for the parameters that arrived is the store's.
        OAuth1::Parameters params;
        // The values are fully decoded first, because the base string encodes them again.
        // oauth_signature is left out because a signature is never part of its own base string.
        for (const auto &item : QUrlQuery(r.value("query").toString()).queryItems(QUrl::FullyDecoded))
            if (item.first != "oauth_signature")
                params.append(item);
        // The URL is built without a query because the parameters are passed separately to
        // signatureBaseString.
        const QUrl url(store.base() + "products");
        QCOMPARE(QString::fromLatin1(OAuth1::signatureBaseString("GET", url, params)), auth.value("base_string").toString());
    }

    // Every request form signed: the six OAuth parameters follow the
    // operation's own, in the fixed order, and the strict store accepts them.
    void signedOperations_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("create") << "create" << oauthOrder();
        // Each delete keeps its force parameter in front of the OAuth ones.
        QTest::newRow("attribute delete") << "attrdelete" << QStringList{"force"} + oauthOrder();
        QTest::newRow("term delete") << "termdelete" << QStringList{"force"} + oauthOrder();
        QTest::newRow("all items") << "allitems" << QStringList{"per_page"} + oauthOrder();
        QTest::newRow("orders") << "orders" << QStringList{"per_page", "status"} + oauthOrder();
        // The variation update has no parameters of its own, so only the six OAuth names appear.
        QTest::newRow("variation update") << "varupdate" << oauthOrder();
    }

    void signedOperations()
    {
        QFETCH(QString, op);
        QFETCH(QStringList, names);
        FakeStore store({.strict = true});
        seedStore(store);
        Form2->Settings->WebstoreAuthType = 1;
        // The comma in this status must be encoded as %2C, as the check on the orders row expects.
        Form2->Settings->WebstoreOrderStatus = QStringLiteral("processing,on-hold");
        auto api = newApi(store);
        bool result = false;
        WebProduct p;
        TProductList list;
        TCustomersOrders orders;
        if (op == "create") {
            fillProduct(p, QStringLiteral("VEF-3"));
            result = api->CreateProduct(p);
        } else if (op == "attrdelete") {
            result = api->AttributesDelete(QStringLiteral("7"));
        } else if (op == "termdelete") {
            result = api->AttributesTermsDelete(QStringLiteral("70"), QStringLiteral("7"));
        } else if (op == "allitems") {
            result = api->getAllItemsOnWebStore(list);
        } else if (op == "orders") {
            result = api->GetOrders(orders);
        } else if (op == "varupdate") {
            fillVariation(p, QStringLiteral("1001"), QStringLiteral("Rauður"));
            p.wooID = QStringLiteral("501");
            result = api->UpdateProductVariations(QStringLiteral("500"), p);
        }
        // The last request is checked because a delete could otherwise be preceded by a look-up.
        // Each operation here sends just one request.
        const QJsonObject r = store.requests().last().toObject();
        // If the operation failed, the store's rejection reason is shown with the failure.
        QVERIFY2(result, qPrintable(r.value("auth").toObject().value("reason").toString()));
        QCOMPARE(FakeStore::queryNames(r), names);
        if (op == "orders")
            QVERIFY(r.value("query").toString().startsWith("per_page=10&status=processing%2Con-hold&"));
    }

    // Error answers give the texts the screens show; answers that are not
    // what the operation expects give a clear error, never an empty success.
    void errorAnswers_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QJsonObject>("answer");
        // Operations that report an error in their result text put it in JsonErrorMessage or
        // LastErrorText. Those that throw carry it in WebStoreError's message.
        QTest::addColumn<QString>("text");      // result text, or the start of the exception's text
        QTest::addColumn<bool>("throws");
        // Only the look-up opens a message box of its own, and only when the transport fails.
        QTest::addColumn<QString>("dialog");    // start of a message box's text

        const QString icelandic = QString::fromUtf8(R"({"code":"product_invalid_sku","message":"Vörunúmer er þegar í notkun: ð æ","data":{"status":400}})");
        const QString denied = QString::fromUtf8(R"({"code":"woocommerce_rest_cannot_view","message":"Því miður, þú mátt ekki skoða þetta.","data":{"status":401}})");
        const QString html = "<html><body><h1>Internal Server Error</h1></body></html>";

        // An error object gives "<prefix> : <code> = <message>", with the Icelandic letters kept
        // as they are.
        QTest::newRow("create: error object") << "create" << FakeStore::answer(400, icelandic)
            << QString::fromUtf8("Create Error Response : product_invalid_sku = Vörunúmer er þegar í notkun: ð æ") << false << "";
        // Without a JSON code, the HTTP status number and its reason phrase are used, as in 500 =
        // Internal Server Error.
        QTest::newRow("create: HTML error page") << "create" << FakeStore::answer(500, html, "text/html")
            << "Create Error Response : 500 = Internal Server Error" << false << "";
        // An empty body is treated like the HTML page: the status and reason phrase become the
        // text, here 502 = Bad Gateway.
        QTest::newRow("create: empty body") << "create" << FakeStore::answer(502, "")
            << "Create Error Response : 502 = Bad Gateway" << false << "";
        // Create throws on a dropped connection. The look-up rows further down instead return
        // false and show a dialog.
        QTest::newRow("create: closed connection") << "create" << FakeStore::closeConnection()
            << "Ekki náðist samband við vefverslunina" << true << "";
        // The delay outlasts the one-second TimeoutMs set in errorAnswers, and the text names that
        // limit in seconds.
        QTest::newRow("create: time-out") << "create" << FakeStore::delayed(4)
            << "Vefverslunin svaraði ekki innan 1 sekúndna" << true << "";
        // A success status with a body that is not a JSON object throws rather than passing as a
        // creation with no id.
        QTest::newRow("create: success that is not JSON") << "create" << FakeStore::answer(201, html, "text/html")
            << "The web store's answer to POST products is not a JSON object" << true << "";
        // A JSON object answer that lacks "id" throws and names the missing member.
        QTest::newRow("create: success without id") << "create" << FakeStore::answer(201, R"({"name":"x"})")
            << "The web store's answer to products has no member \"id\"" << true << "";
        QTest::newRow("update: error object") << "update" << FakeStore::answer(404, R"({"code":"woocommerce_rest_product_invalid_id","message":"Invalid ID.","data":{"status":404}})")
            << "Update Response : woocommerce_rest_product_invalid_id = Invalid ID." << false << "";
        // A status of 200 does not make an HTML body acceptable. The text names the method and the
        // path.
        QTest::newRow("update: a proxy's page with 200") << "update" << FakeStore::answer(200, html, "text/html")
            << "The web store's answer to PUT products/500 is not a JSON object" << true << "";
        QTest::newRow("attribute delete: a proxy's page with 200") << "attrdelete" << FakeStore::answer(200, html, "text/html")
            << "The web store's answer to DELETE products/attributes/7 is not a JSON object" << true << "";
        // Attribute delete texts come from LastErrorText and carry no operation prefix.
        QTest::newRow("attribute delete: refused") << "attrdelete" << FakeStore::answer(403, denied)
            << QString::fromUtf8("woocommerce_rest_cannot_view = Því miður, þú mátt ekki skoða þetta.") << false << "";
        QTest::newRow("lookup: 401") << "lookup" << FakeStore::answer(401, denied)
            << QString::fromUtf8("Lookup Items Response : woocommerce_rest_cannot_view = Því miður, þú mátt ekki skoða þetta.") << false << "";
        // A transport failure on look-up is given status code 0 in its text, and the same message
        // is shown once in a dialog.
        QTest::newRow("lookup: closed connection") << "lookup" << FakeStore::closeConnection()
            << "Lookup Items Response : 0 = Ekki náðist samband við vefverslunina" << false << "Ekki náðist samband við vefverslunina";
        QTest::newRow("lookup: time-out") << "lookup" << FakeStore::delayed(4)
            << "Lookup Items Response : 0 = Vefverslunin svaraði ekki" << false << "Vefverslunin svaraði ekki";
        // The look-up needs a JSON list, so a JSON object throws even with status 200.
        QTest::newRow("lookup: object for a list") << "lookup" << FakeStore::answer(200, R"({"code":"x"})")
            << "The web store's answer to the look-up of SKU VEF-1 is not a JSON list" << true << "";
        QTest::newRow("lookup: HTML page with 200") << "lookup" << FakeStore::answer(200, html, "text/html")
            << "The web store's answer to the look-up of SKU VEF-1 is not a JSON list" << true << "";
        // When the look-up is refused, the delete reports the look-up's own text and goes no
        // further.
        QTest::newRow("delete: look-up refused") << "delete" << FakeStore::answer(401, denied)
            << QString::fromUtf8("Lookup Items Response : woocommerce_rest_cannot_view = Því miður, þú mátt ekki skoða þetta.") << false << "";
        QTest::newRow("delete: closed connection") << "delete" << FakeStore::closeConnection()
            << "Ekki náðist samband við vefverslunina" << true << "";
        // An empty list means the SKU is unknown. The result is false with "Item not found", and
        // no DELETE is sent.
        QTest::newRow("delete: unknown SKU") << "delete" << FakeStore::answer(200, "[]")
            << "Item not found : VEF-1" << false << "";
        // A 403 answer is reported as an error and its body is not read as a list, so the dataset
        // stays empty.
        QTest::newRow("list: 403 is not walked") << "list" << FakeStore::answer(403, denied)
            << QString::fromUtf8("woocommerce_rest_cannot_view = Því miður, þú mátt ekki skoða þetta.") << false << "";
        // An empty body with status 200 throws, and the text shows "(empty)" where the body would
        // be.
        QTest::newRow("list: empty body with 200") << "list" << FakeStore::answer(200, "")
            << "The web store's answer to the attribute list is not a JSON list: (empty)" << true << "";
        // An element missing a member the dataset needs throws and names the member, here
        // order_by.
        QTest::newRow("list: element without a member") << "list" << FakeStore::answer(200, R"([{"id":1,"name":"a","slug":"pa_a"}])")
            << "The web store's answer to the attribute list has no member \"order_by\"" << true << "";
        QTest::newRow("attribute create: error") << "attrcreate" << FakeStore::answer(400, R"({"code":"woocommerce_rest_cannot_create","message":"Slug \u0022pa_litur\u0022 is already in use.","data":{"status":400}})")
            << "Create Error Response : woocommerce_rest_cannot_create = Slug \"pa_litur\" is already in use." << false << "";
    }

    void errorAnswers()
    {
        QFETCH(QString, op);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, text);
        QFETCH(bool, throws);
        QFETCH(QString, dialog);
        FakeStore store;
        // Qt sends a request again once when the connection closes before any
        // answer, so a dropped connection is dropped twice.
        store.script(answer.value("close").toBool() ? QJsonArray{answer, answer} : QJsonArray{answer});
        auto api = newApi(store);
        api->TimeoutMs = 1000;
        // Records every message box raised from here to the end of the test, so the dialog checks
        // can count them.
        DialogRecorder dialogs;

        WebProduct p;
        p.sku = QStringLiteral("VEF-1");
        // The look-up and delete rows start with wooID 500, so a failure that wrongly filled or
        // kept an id would show.
        p.wooID = QStringLiteral("500");
        TAttribute attribute;
        // "keep" must survive a failed AttributesCreate, which proves that id and slug are copied
        // only from a successful answer.
        attribute.id = QStringLiteral("keep");
        attribute.slug = QStringLiteral("keep");
        // Both start true so the test shows that the operation itself sets them false.
        bool found = true;
        bool result = true;
        DataSet ds;
        for (const char *f : {"id", "name", "slug", "order_by", "terms"})
            ds.addField(QString::fromLatin1(f), QMetaType::QString);
        QString outcome;
        try {
            if (op == "create") {
                fillProduct(p, QStringLiteral("VEF-1"));
                p.wooID = QStringLiteral("500");
                result = api->CreateProduct(p);
                QCOMPARE(p.wooID, QStringLiteral("500")); // unchanged on failure
                outcome = p.JsonErrorMessage;
            } else if (op == "update") {
                fillProduct(p, QStringLiteral("VEF-1"));
                result = api->UpdateProduct(p);
                outcome = p.JsonErrorMessage;
            } else if (op == "lookup") {
                result = api->GetProductFromWeb(QStringLiteral("VEF-1"), found, p);
                // The look-up returns the same value it puts in found.
                QCOMPARE(found, result);
                QVERIFY(p.wooID.isEmpty());
                outcome = p.JsonErrorMessage;
            } else if (op == "delete") {
                result = api->DeleteProduct(p);
                outcome = p.JsonErrorMessage;
                QCOMPARE(store.requests().size(), 1); // no DELETE sent
            } else if (op == "list") {
                result = api->AttributesAllToDataset(ds);
                QCOMPARE(ds.rowCount(), 0);
                outcome = api->LastErrorText();
            } else if (op == "attrdelete") {
                result = api->AttributesDelete(QStringLiteral("7"));
                outcome = api->LastErrorText();
            } else if (op == "attrcreate") {
                attribute.name = QStringLiteral("Litur");
                result = api->AttributesCreate(attribute);
                QCOMPARE(attribute.id, QStringLiteral("keep"));
                QCOMPARE(attribute.slug, QStringLiteral("keep"));
                outcome = attribute.JsonErrorMessage;
            }
            // Reaching this point means nothing was thrown, which a throwing row must not allow.
            QVERIFY2(!throws, "an exception was expected");
            QVERIFY(!result);
            if (op == "lookup")
                QVERIFY(!found);
            QVERIFY2(outcome.startsWith(text), qPrintable(outcome));
        } catch (const WebStoreError &e) {
            QVERIFY2(throws, qPrintable(e.message()));
            QVERIFY2(e.message().startsWith(text), qPrintable(e.message()));
        }
        if (dialog.isEmpty()) {
            QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.lastText()));
        } else {
            QCOMPARE(dialogs.messages.size(), 1);
            QVERIFY2(dialogs.lastText().startsWith(dialog), qPrintable(dialogs.lastText()));
            QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Error);
        }
        // Whatever went wrong, the secret is in no text the user sees.
        QVERIFY(!outcome.contains(store.options().secret));
        QVERIFY(!dialogs.lastText().contains(store.options().secret));
    }

    // A web item with two variations: created, saved locally, looked up,
    // updated and deleted, signed with OAuth 1.0a against the strict store.
    void productWithVariations()
    {
        FakeStore store({.strict = true});
        Form2->Settings->WebstoreAuthType = 1;
        Form2->Settings->WebstorePostItemStatus = QStringLiteral("publish");
        // The local rows inserted here stay in the shared database for the rest of the run.
        DbConnection &db = *Form2->LocalDBConnection;
        // Two items attached to the web item "VEF-7", as the selection dialog leaves them.
        SqlQuery::execute(db, QStringLiteral("INSERT INTO items (id, name) VALUES ('2001','Úlpa rauð'),('2002','Úlpa blá')"));
        SqlQuery::execute(db, QStringLiteral("INSERT INTO internetheaditemvariations (internetheadid, itemid, terms0, terms1)"
                                             " VALUES ('VEF-7','2001','0','0'),('VEF-7','2002','0','0')"));

        auto api = newApi(store);
        WebProduct product;
        fillProduct(product, QStringLiteral("VEF-7"));
        // fillProduct added "Stærð" second, so pop_back leaves only "Litur" with its three terms.
        product.Attributes.pop_back(); // one variation attribute, "Litur"
        QVERIFY2(api->CreateProduct(product), qPrintable(product.JsonErrorMessage));
        QCOMPARE(product.JsonErrorMessage, QStringLiteral("Create Success"));
        QCOMPARE(product.apiMessage, QStringLiteral("Created"));
        QVERIFY(product.jsonDATA.contains("\"VEF-7\""));
        // The request body is placed on the clipboard as it is sent. Its first 16 characters are
        // the start of the JSON for the name Úlpa.
        QCOMPARE(QGuiApplication::clipboard()->text().left(16), QStringLiteral("{\"name\":\"Úlpa\",\""));
        const QString productId = product.wooID;
        // The status "publish" set before the client was made reaches the store.
        QCOMPARE(store.product(productId.toInt()).value("status").toString(), QStringLiteral("publish"));
        // Writes the item number, name, description and the store's id into internetheaditem, in
        // that order in the concat.
        api->ProductSaveToDatabase(product);
        QCOMPARE(sql1(db, "select concat_ws('|', itemid, itemname, description, webstoreid) from internetheaditem"),
                 QString::fromUtf8("VEF-7|Úlpa|<p>Hlý & góð \"úlpa\"</p>|") + productId);

        const QStringList colours{QStringLiteral("Rauður"), QStringLiteral("Blár")};
        QStringList variationIds;
        for (int i = 0; i < 2; ++i) {
            WebProduct v;
            // SKUs 2001 and 2002 pair with the colours Rauður and Blár.
            fillVariation(v, QString::number(2001 + i), colours[i]);
            QVERIFY2(api->CreateProductVariations(productId, v), qPrintable(v.JsonErrorMessage));
            variationIds << v.wooID;
            // The card keeps the variation's id by item number.
            SqlQuery(db, QStringLiteral("update internetheaditemvariations set webstoreid = :w where itemid = :i"))
                .bind("w", v.wooID).bind("i", v.sku).exec();
        }
        QCOMPARE(store.product(productId.toInt()).value("variations").toArray().size(), 2);
        // Ordering by itemid gives 2001 and then 2002, which is creation order, so the stored ids
        // equal variationIds joined with commas.
        QCOMPARE(sql1(db, "select group_concat(webstoreid order by itemid) from internetheaditemvariations"), variationIds.join(','));

        // Looked up by SKU on a new object, as the card does when it opens.
        auto api2 = newApi(store);
        WebProduct seen;
        bool found = false;
        QVERIFY(api2->GetProductFromWeb(QStringLiteral("VEF-7"), found, seen));
        QCOMPARE(seen.wooID, productId);
        QCOMPARE(seen.name, QStringLiteral("Úlpa"));
        QCOMPARE(int(seen.Attributes.size()), 1);
        // The three terms are the ones fillProduct gave "Litur", read back in the same order.
        QCOMPARE(int(seen.Attributes[0]->AttributesTerms.size()), 3);
        QCOMPARE(seen.Attributes[0]->AttributesTerms[2]->name, QStringLiteral("Grænn"));

        // Updated: product name and one variation's price.
        product.name = QStringLiteral("Vetrarúlpa");
        // product still holds the wooID CreateProduct set, so the PUT reaches the same store item.
        QVERIFY2(api->UpdateProduct(product), qPrintable(product.JsonErrorMessage));
        QCOMPARE(store.product(productId.toInt()).value("name").toString(), QStringLiteral("Vetrarúlpa"));
        WebProduct v;
        fillVariation(v, QStringLiteral("2002"), QStringLiteral("Blár"));
        v.wooID = variationIds[1];
        v.price = QStringLiteral("7990");
        QVERIFY2(api->UpdateProductVariations(productId, v), qPrintable(v.JsonErrorMessage));
        QCOMPARE(store.product(variationIds[1].toInt()).value("regular_price").toString(), QStringLiteral("7990"));
        // Updating on the store adds no local row.
        QCOMPARE(sql1(db, "select count(*) from internetheaditem"), QStringLiteral("1"));

        // Deleted by SKU; the list screen then removes the local rows.
        WebProduct gone;
        gone.sku = QStringLiteral("VEF-7");
        QVERIFY2(api->DeleteProduct(gone), qPrintable(gone.JsonErrorMessage));
        // DeleteProduct fills wooID from its look-up, since only the SKU was given.
        QCOMPARE(gone.wooID, productId);
        // The store keeps the item, marked as trash, yet the next look-up by SKU yields no id.
        QCOMPARE(store.product(productId.toInt()).value("status").toString(), QStringLiteral("trash"));
        WebProduct after;
        QVERIFY(api2->GetProductFromWeb(QStringLiteral("VEF-7"), found, after));
        QVERIFY(after.wooID.isEmpty());
        // DeleteProduct leaves the local row in place.
        QCOMPARE(sql1(db, "select count(*) from internetheaditem"), QStringLiteral("1"));

        for (const QJsonValue &r : store.requests()) {
            QVERIFY(r.toObject().value("auth").toObject().value("ok").toBool());
            // The whole recorded request, query and headers included, must not contain the secret.
            // With OAuth only the signature derived from it is sent.
            QVERIFY(!QJsonDocument(r.toObject()).toJson().contains(store.options().secret.toUtf8()));
        }
    }

    // Over https the key and secret go as Basic authentication, and only to a
    // certificate that is trusted; certificate checks stay on.
    void httpsBasicAuthentication()
    {
        // Authentication type 0 is left from init, so the key pair goes only as Basic over https.
        FakeStore store({.strict = true, .tls = true});
        seedStore(store);
        auto api = newApi(store);
        DialogRecorder dialogs;
        WebProduct p;
        bool found = true;
        // The certificate is not trusted yet, so the TLS handshake fails. The look-up returns
        // false with a status-0 text and one error dialog.
        QVERIFY(!api->GetProductFromWeb(QStringLiteral("VEF-1"), found, p));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(p.JsonErrorMessage.startsWith("Lookup Items Response : 0 = Ekki náðist samband við vefverslunina"), qPrintable(p.JsonErrorMessage));
        QCOMPARE(store.requests().size(), 0); // nothing was sent to the untrusted peer
        WebProduct create;
        fillProduct(create, QStringLiteral("VEF-9"));
        // Create reports the same transport failure by throwing.
        QVERIFY_THROWS_EXCEPTION(WebStoreError, api->CreateProduct(create));

        store.trustCertificate();
        // The client is built again after the store's certificate has been marked trusted.
        auto trusted = newApi(store);
        QVERIFY2(trusted->GetProductFromWeb(QStringLiteral("VEF-1"), found, p), qPrintable(p.JsonErrorMessage));
        QCOMPARE(p.wooID, QStringLiteral("500"));
        const QJsonObject r = store.requests().last().toObject();
        QVERIFY(r.value("auth").toObject().value("ok").toBool());
        // The header is "Basic " followed by base64 of key, colon and secret, encoded as UTF-8.
        QCOMPARE(FakeStore::header(r, "Authorization"),
                 "Basic " + QString::fromLatin1((store.options().key + ":" + store.options().secret).toUtf8().toBase64()));
        // On https with Basic authentication, no OAuth parameter is added to the query.
        QCOMPARE(FakeStore::queryNames(r), QStringList{"sku"});

        // A wrong secret is refused by the store and reported as such.
        trusted->ConsumerSecret = QStringLiteral("rangt");
        QVERIFY(!trusted->GetProductFromWeb(QStringLiteral("VEF-1"), found, p));
        QVERIFY2(p.JsonErrorMessage.startsWith("Lookup Items Response : woocommerce_rest_authentication_error = "), qPrintable(p.JsonErrorMessage));
    }

    // Every request its own nonce and timestamp; a clock far off is refused.
    void nonceAndTimestamp()
    {
        FakeStore store({.strict = true});
        Form2->Settings->WebstoreAuthType = 1;
        auto api = newApi(store);
        WebProduct p;
        bool found = false;
        QVERIFY(api->GetProductFromWeb(QStringLiteral("A"), found, p));
        // Timestamps are whole seconds, so waiting over one second guarantees that the second
        // request's timestamp differs.
        QThread::msleep(1100);
        QVERIFY(api->GetProductFromWeb(QStringLiteral("A"), found, p));
        const QJsonArray seen = store.requests();
        QVERIFY(FakeStore::queryValue(seen[0].toObject(), "oauth_nonce") != FakeStore::queryValue(seen[1].toObject(), "oauth_nonce"));
        QVERIFY(FakeStore::queryValue(seen[0].toObject(), "oauth_timestamp") != FakeStore::queryValue(seen[1].toObject(), "oauth_timestamp"));
        // With the clock reset in init, the timestamp is within two seconds of the real time.
        QVERIFY(qAbs(FakeStore::queryValue(seen[1].toObject(), "oauth_timestamp").toLongLong() - QDateTime::currentSecsSinceEpoch()) <= 2);

        // Another secret: refused by the store's own check.
        api->ConsumerSecret = QStringLiteral("cs_rangt");
        QVERIFY(!api->GetProductFromWeb(QStringLiteral("A"), found, p));
        QCOMPARE(p.JsonErrorMessage, QStringLiteral("Lookup Items Response : woocommerce_rest_authentication_error = Invalid signature - signature does not match."));
        api->ConsumerSecret = store.options().secret;

        // The client takes its timestamp from Clock. Twenty minutes back falls outside the window
        // the store accepts, even though the signature itself is correct.
        Clock::set(QDateTime::currentDateTime().addSecs(-20 * 60));
        QVERIFY(!api->GetProductFromWeb(QStringLiteral("A"), found, p));
        QCOMPARE(p.JsonErrorMessage, QStringLiteral("Lookup Items Response : woocommerce_rest_authentication_error = Invalid signature - timestamp outside the window."));
        // Put back here so the later checks in this run use real time, as init also does before
        // each test.
        Clock::set(QDateTime());
    }

    // Ids that go into a path are digits; nothing is sent otherwise.
    void idsInPathsAreDigits_data()
    {
        QTest::addColumn<QString>("id");
        // An id that would change the path if placed in it.
        QTest::newRow("path") << "5/../6";
        // An id that would add a query if placed in the path.
        QTest::newRow("query") << "5?force=true";
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "12a";
        // Digits from another script count as digits in Unicode. The check must refuse them
        // because they are not ASCII digits.
        QTest::newRow("other digits") << QString::fromUtf8("١٢");
    }

    void idsInPathsAreDigits()
    {
        QFETCH(QString, id);
        FakeStore store;
        auto api = newApi(store);
        WebProduct p;
        fillProduct(p, QStringLiteral("VEF-1"));
        p.wooID = id;
        // The id is refused before any request. The message quotes it and uses the code
        // invalid_id.
        QVERIFY(!api->UpdateProduct(p));
        QCOMPARE(p.JsonErrorMessage, QStringLiteral("Update Response : invalid_id = The web-store id \"%1\" is not a number").arg(id));
        WebProduct v;
        fillVariation(v, QStringLiteral("1001"), QStringLiteral("Rauður"));
        QVERIFY(!api->CreateProductVariations(id, v));
        QVERIFY(v.JsonErrorMessage.startsWith("Create Error Response : invalid_id = "));
        v.wooID = id;
        QVERIFY(!api->UpdateProductVariations(QStringLiteral("500"), v));
        QVERIFY(!api->AttributesDelete(id));
        QVERIFY(!api->AttributesTermsDelete(id, QStringLiteral("7")));
        QVERIFY(!api->AttributesTermsDelete(QStringLiteral("70"), id));
        // None of the six refused calls reached the store.
        QCOMPARE(store.requests().size(), 0);
    }

    void variationAttributeWithoutTermIsRefused()
    {
        FakeStore store;
        auto api = newApi(store);
        WebProduct v;
        v.sku = QStringLiteral("1001");
        v.AddAttribute().name = QStringLiteral("Litur");
        // A variation attribute with no term has no option to send, so the client throws before
        // sending anything.
        QVERIFY_THROWS_EXCEPTION(WebStoreError, api->CreateProductVariations(QStringLiteral("500"), v));
        QCOMPARE(store.requests().size(), 0);
    }

    // The request body is on the clipboard even when the store cannot be reached.
    void clipboardAfterTransportFailure()
    {
        // A different clipboard text beforehand makes sure the check below reads the body written
        // by this call.
        QGuiApplication::clipboard()->setText(QStringLiteral("áður"));
        TWooCommerceAPI api;
        // Port 1 on loopback has no listener here, so the request fails at the transport.
        api.ApiURL = QStringLiteral("http://127.0.0.1:1/wp-json/wc/v3/");
        WebProduct p;
        fillProduct(p, QStringLiteral("VEF-5"));
        QVERIFY_THROWS_EXCEPTION(WebStoreError, api.CreateProduct(p));
        const QJsonObject body = QJsonDocument::fromJson(QGuiApplication::clipboard()->text().toUtf8()).object();
        QCOMPARE(body.value("sku").toString(), QStringLiteral("VEF-5"));
        // The quantity 5 from fillProduct appears as the string "5", the same form the body takes
        // when the store is reached.
        QCOMPARE(body.value("stock_quantity").toString(), QStringLiteral("5"));
    }

    void badAddressIsAClearError_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << "";
        // Without a scheme the address is not accepted as an http or https URL.
        QTest::newRow("no scheme") << "vefur.is/wp-json/wc/v3/";
        QTest::newRow("ftp") << "ftp://127.0.0.1/";
    }

    void badAddressIsAClearError()
    {
        QFETCH(QString, address);
        TWooCommerceAPI api;
        // Only the address is set. The message comes from checking it before any request, so no
        // store is needed.
        api.ApiURL = address;
        DataSet ds;
        try {
            api.AttributesAllToDataset(ds);
            QFAIL("no error");
        } catch (const WebStoreError &e) {
            // Says what is wrong and where the clerk sets the address.
            const QString what = address.isEmpty() ? QStringLiteral("Vefslóð vefverslunarinnar vantar.")
                                                   : QStringLiteral("„%1“, er ekki gild http- eða https-slóð.").arg(address);
            QVERIFY2(e.message().contains(what), qPrintable(e.message()));
            // The message also names the settings path where the address is entered.
            QVERIFY2(e.message().contains("Stillingar → Netverslun → ApiPath"), qPrintable(e.message()));
        }
    }

    // Stock update: body and sale price (halves to the even neighbour).
    void stockUpdate_data()
    {
        QTest::addColumn<bool>("withPrice");
        QTest::addColumn<bool>("withDiscount");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("discount");
        QTest::addColumn<QString>("body");
        // With both flags off, only the quantity is sent, whatever the price and discount are.
        QTest::newRow("quantity only") << false << false << "1990" << 15 << R"({"stock_quantity":"4"})";
        QTest::newRow("with price") << true << false << "1990" << 15 << R"({"stock_quantity":"4","regular_price":"1990","price":"1990"})";
        // 1990 × 0.85 = 1691.5, and the even neighbour is 1692.
        QTest::newRow("half to even up") << false << true << "1990" << 15 << R"({"stock_quantity":"4","sale_price":"1692"})";
        // 1010 × 0.75 = 757.5, and the even neighbour is 758.
        QTest::newRow("half to even down") << false << true << "1010" << 25 << R"({"stock_quantity":"4","sale_price":"758"})";
        // 1000 × 0.75 = 750 exactly, so no rounding takes place.
        QTest::newRow("quarter off") << false << true << "1000" << 25 << R"({"stock_quantity":"4","sale_price":"750"})";
        // A discount of 0 with the discount flag on sends an empty sale_price.
        QTest::newRow("no discount") << true << true << "1990" << 0 << R"({"stock_quantity":"4","regular_price":"1990","price":"1990","sale_price":""})";
    }

    void stockUpdate()
    {
        QFETCH(bool, withPrice);
        QFETCH(bool, withDiscount);
        QFETCH(QString, price);
        QFETCH(int, discount);
        QFETCH(QString, body);
        FakeStore store;
        seedStore(store);
        Form2->Settings->WebstoreUpdateQtyIncludePrice = withPrice;
        Form2->Settings->WebstoreUpdateQtyIncludeDiscount = withDiscount;
        auto api = newApi(store);
        WebProduct p;
        p.sku = QStringLiteral("1001");
        p.qty = 4;
        p.price = price;
        p.discount = discount;
        QVERIFY2(api->UpdateItemQtyOnWeb(p), qPrintable(p.JsonErrorMessage));
        QCOMPARE(store.requests().last().toObject().value("body").toString(), body);
    }

    void stockUpdateRefusals()
    {
        FakeStore store;
        seedStore(store);
        Form2->Settings->WebstoreUpdateQtyIncludeDiscount = true;
        auto api = newApi(store);
        WebProduct p;
        p.sku = QStringLiteral("1001");
        // A price with decimals, with the discount flag on, throws after the look-up and before
        // any PUT.
        p.price = QStringLiteral("1990.5");
        p.discount = 10;
        QVERIFY_THROWS_EXCEPTION(WebStoreError, api->UpdateItemQtyOnWeb(p));
        QCOMPARE(store.requests().size(), 1); // the look-up only
        WebProduct unknown;
        unknown.sku = QStringLiteral("ekki-til");
        // An unknown SKU gives false and sends only its look-up, which raises the count to two.
        QVERIFY(!api->UpdateItemQtyOnWeb(unknown));
        QCOMPARE(unknown.JsonErrorMessage, QStringLiteral("Item not found : ekki-til"));
        QCOMPARE(store.requests().size(), 2);
    }

    void onePageOfProducts()
    {
        FakeStore store;
        QJsonArray many;
        for (int i = 0; i < 150; ++i)
            many.append(QJsonObject{{"id", 1000 + i}, {"sku", QString("S%1").arg(i)}, {"name", QString("Vara %1").arg(i)}, {"price", 100.5 + i}});
        store.seed({{"products", many}});
        auto api = newApi(store);
        TProductList products;
        QVERIFY(api->getAllItemsOnWebStore(products));
        // Only the first 100 of the 150 items arrive, from a single request.
        QCOMPARE(int(products.size()), 100);
        QCOMPARE(products[3]->price, QStringLiteral("103.5"));
        QCOMPARE(store.requests().size(), 1);
    }

    // Attributes and terms on the store and in the local tables.
    void attributesAndTerms()
    {
        FakeStore store({.strict = true});
        Form2->Settings->WebstoreAuthType = 1;
        DbConnection &db = *Form2->LocalDBConnection;
        auto api = newApi(store);
        DataSet ds;
        for (const char *f : {"id", "name", "slug", "order_by", "terms"})
            ds.addField(QString::fromLatin1(f), QMetaType::QString);
        QVERIFY(api->AttributesAllToDataset(ds));
        QCOMPARE(ds.rowCount(), 0);

        TAttribute a;
        a.name = QStringLiteral("Stærðir");
        a.attype = QStringLiteral("select");
        a.order_by = QStringLiteral("menu_order");
        a.has_archives = QStringLiteral("true");
        QVERIFY2(api->AttributesCreate(a), qPrintable(a.JsonErrorMessage));
        // The slug comes from the store's answer, in which each non-ASCII letter of the name has
        // become '-'.
        QCOMPARE(a.slug, QStringLiteral("pa_st-r-ir"));
        api->AttributesSaveToDatabase(a);
        QCOMPARE(sql1(db, "select concat_ws('|', id, name, slug, order_by) from attributes"),
                 a.id + QString::fromUtf8("|Stærðir|pa_st-r-ir|menu_order"));

        TAttribute twin;
        twin.name = QStringLiteral("Stærðir");
        // A second attribute with the same name collides on its slug. The store refuses it and no
        // id is set.
        QVERIFY(!api->AttributesCreate(twin));
        QVERIFY2(twin.JsonErrorMessage.startsWith("Create Error Response : woocommerce_rest_cannot_create = Slug"), qPrintable(twin.JsonErrorMessage));
        QVERIFY(twin.id.isEmpty());

        TAttributeTerms term;
        term.name = QStringLiteral("small/medium");
        QVERIFY2(api->AttributesTermsCreate(term, a.id), qPrintable(term.JsonErrorMessage));
        QVERIFY(!term.id.isEmpty());
        // The first term of a new attribute is given menu_order "0" by the store.
        QCOMPARE(term.menu_order, QStringLiteral("0"));
        // parent_id is set before saving, since the local term row is read back by the attribute
        // id.
        term.parent_id = a.id;
        api->AttributesTermsSaveToDatabase(term);
        DataSet terms;
        for (const char *f : {"id", "name", "slug", "menu_order", "description"})
            terms.addField(QString::fromLatin1(f), QMetaType::QString);
        QVERIFY(api->AttributesTermsAllToDatasetFromLocalDB(a.id, terms));
        QCOMPARE(terms.rowCount(), 1);
        QCOMPARE(terms.asString(0, "name"), QStringLiteral("small/medium"));
        QCOMPARE(terms.asString(0, "id"), term.id);
        // An attribute with no local terms still returns true and appends nothing, so the dataset
        // keeps its one row.
        QVERIFY(api->AttributesTermsAllToDatasetFromLocalDB(QStringLiteral("999"), terms));
        QCOMPARE(terms.rowCount(), 1);

        QVERIFY(api->AttributesTermsDelete(term.id, a.id));
        api->AttributesTermsDeleteFromDatabase(term);
        QCOMPARE(sql1(db, "select count(*) from attributesterms"), QStringLiteral("0"));
        QVERIFY(api->AttributesDelete(a.id));
        // The second delete finds no attribute on the store. It returns false and LastStatus holds
        // the 404.
        QVERIFY(!api->AttributesDelete(a.id)); // gone on the store
        QCOMPARE(api->LastStatus(), 404);
        api->AttributesDeleteFromDatabase(a);
        QCOMPARE(sql1(db, "select count(*) from attributes"), QStringLiteral("0"));
    }

    void orders()
    {
        FakeStore store;
        store.seed(obj(R"({"orders": [
          {"id": 9001, "status": "processing", "total": "12990.50", "date_created": "2026-03-05T14:30:07",
           "billing": {"first_name": "Þórunn", "last_name": "Ólafsdóttir", "address_1": "Aðalstræti 1", "phone": "5551234"},
           "line_items": [{"sku": "1001", "name": "Peysa rauð", "quantity": 2, "price": 4495.25},
                          {"sku": "1002", "name": "Húfa", "quantity": 1, "price": 4000}]},
          {"id": 9002, "status": "completed", "total": "990", "date_created": "2026-03-06T08:00:00",
           "billing": {"first_name": "Jón", "last_name": "", "address_1": "", "phone": ""}, "line_items": []}
        ]})"));
        auto api = newApi(store);
        TCustomersOrders orders;
        QVERIFY(api->GetOrders(orders));
        QCOMPARE(int(orders.size()), 2);
        const TwooOrders &first = *orders[0];
        QCOMPARE(first.orderid, QStringLiteral("9001"));
        // The total "12990.50" is read as a number, giving 12990.5.
        QCOMPARE(first.totalSum, 12990.5);
        // The date text carries no zone and is read as local time.
        QCOMPARE(first.orderDate, QDateTime(QDate(2026, 3, 5), QTime(14, 30, 7)));
        QCOMPARE(first.CustomerName, QStringLiteral("Þórunn Ólafsdóttir"));
        QCOMPARE(first.CustomerAddress, QStringLiteral("Aðalstræti 1"));
        QCOMPARE(first.CustomerPhone, QStringLiteral("5551234"));
        QCOMPARE(int(first.Items.size()), 2);
        QCOMPARE(first.Items[0]->qty, 2);
        // Item prices are JSON numbers written back as text: 4495.25 stays "4495.25" and 4000
        // becomes "4000", not "4000.0".
        QCOMPARE(first.Items[0]->price, QStringLiteral("4495.25"));
        QCOMPARE(first.Items[1]->price, QStringLiteral("4000"));
        // The customer name is first name, a space and last name, so an empty last name leaves a
        // trailing space.
        QCOMPARE(orders[1]->CustomerName, QStringLiteral("Jón "));
        QVERIFY(orders.jsonDATA.startsWith("[{"));

        // An order that does not read ends the list; those before it stay.
        store.script({FakeStore::answer(200, R"([{"id":1,"total":"5","date_created":"2026-01-01T00:00:00","billing":{"first_name":"A","last_name":"B","address_1":"","phone":""},"line_items":[]},)"
                                             R"({"id":2,"total":"fimm","date_created":"2026-01-01T00:00:00","billing":{"first_name":"A","last_name":"B","address_1":"","phone":""},"line_items":[]}])")});
        TCustomersOrders broken;
        // The total "fimm" is not a number, so reading the second order throws. The order read
        // before it remains in the list.
        QVERIFY_THROWS_EXCEPTION(WebStoreError, api->GetOrders(broken));
        QCOMPARE(int(broken.size()), 1);
    }

    void getPrice()
    {
        DbConnection &db = *Form2->LocalDBConnection;
        SqlQuery::execute(db, QStringLiteral("INSERT INTO salesprice (itemId, salesCode, unitPrice) VALUES ('3001','SMASALA',1990),('3001','HEILD',1500)"));
        WebProduct p;
        // The price is looked up by item and sales code and returned as text.
        QCOMPARE(p.GetPrice(QStringLiteral("3001"), QStringLiteral("SMASALA")), QStringLiteral("1990"));
        // An item with no row for that sales code gives a null string.
        QCOMPARE(p.GetPrice(QStringLiteral("3001"), QStringLiteral("ANNAD")), QString());
        QVERIFY(!p.AutoFillDefaultAttributes());
    }
};

ZZ_TEST_MAIN(TestWooCommerceApi)
#include "tst_woocommerceapi.moc"
