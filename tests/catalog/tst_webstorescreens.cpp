// The web-store screens in a main window against the fake web store (strict:
// every request signed with OAuth 1.0a) and a company database of the test
// server: the attribute screen and its terms window, the web item list and
// the item list, and the settings screen's connection test. Requests are
// read back from the store as it recorded them.

#include "DialogRecorder.h"
#include "GridRows.h"
#include "fakestore/FakeStore.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "catalog/CatalogForms.h"
#include "catalog/UItemsList.h"
#include "catalog/U_WebItemAttribute.h"
#include "catalog/U_WebItemAttributeTerms.h"
#include "catalog/U_WebStoreItem.h"
#include "catalog/U_WebStoreItemCard.h"
#include "catalog/WebStoreScreens.h"
#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/TabHost.h"
#include "shell/ShellForms.h"
#include "shell/U_Settings.h"
#include "shell/u_PortalIniFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QDialog>
#include <QTemporaryFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>

namespace {

// Every expected request line is built as "METHOD " + P + resource, because the fake store records
// each path with this REST prefix included.
const QString P = QStringLiteral("/wp-json/wc/v3/");

// Tests use this to hand JSON literals to the store. If the text fails to parse, QJsonDocument
// gives a null document and the result is an empty object.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// "METHOD /path?query" of each request, the OAuth parameters left out.
QStringList lines(const QJsonArray &requests)
{
    // Lines are kept in recorded order, so comparing lists also checks the order of requests. The
    // "?" is added only when a query is left, e.g. "GET /wp-json/wc/v3/products/attributes" but
    // "GET /wp-json/wc/v3/products?sku=1001-".
    QStringList out;
    for (const QJsonValue &v : requests) {
        const QJsonObject r = v.toObject();
        // OAuth 1.0a puts a fresh nonce and timestamp on each request. Dropping the signing
        // parameters keeps the expected lines the same from run to run.
        const QString query = FakeStore::queryWithoutOAuth(r);
        out << r.value(QStringLiteral("method")).toString() + QLatin1Char(' ') + r.value(QStringLiteral("path")).toString()
                   + (query.isEmpty() ? QString() : QLatin1Char('?') + query);
    }
    return out;
}

// A web item number of 60 characters: longer than the list tables' old width.
const QString kLongSku = QStringLiteral("VEF-") + QString(56, QLatin1Char('L'));

// These seed rows are shared by every test for the whole run. The web head items carry store ids
// 500, 510 and 520; the first two match products seeded by startStore. 1001-R is a variation of
// both 1001- and VEF-1, which is why the item list shows it twice. Quantity 2.5 checks a non-whole
// number, and the descriptions feed the card tests.
const char *kCompany =
    "INSERT INTO items (id, name, qty, Description) VALUES"
    " ('1001-R','Bolur rauður',3,'<p>Rauður <b>bolur</b></p>'),('1001-B','Bolur blár',0,'<p>Blár</p>'),"
    " ('1001-G','Bolur grænn',2.5,''),('2001','Húfa',1,''),('2002','Hanskar',4,''),('3000','Trefill',0,'');"
    "INSERT INTO internetheaditem (itemid, itemname, description, webstoreid) VALUES"
    " ('VEF-1','Peysa','',500),('1001-','Bolur','',510),('1002','Bolabók','',520);"
    "INSERT INTO internetheaditemvariations (internetheadid, itemid, webstoreid) VALUES"
    " ('1001-','1001-R','511'),('1001-','1001-B','512'),('VEF-1','1001-R','501');";

} // namespace

using GridRows::column;
using GridRows::focus;

// One shell and one database are shared by all test functions, so rows and settings outlive each
// test. Tests that add rows remove them again, and cleanup closes every tab so the next open makes
// a fresh screen. The dialog recorder stands in for message and input boxes: it gives scripted
// answers and keeps what was asked.
class TestWebStoreScreens : public QObject {
    Q_OBJECT

    DialogRecorder dialogs;
    // Created once in initTestCase and reset last in cleanupTestCase, after the check connection.
    std::unique_ptr<TestShell::Shell> shell;
    // A second connection, named "check", used only by sql1. It reads what the screens wrote
    // without going through the screens' own connection.
    std::unique_ptr<DbConnection> db;
    // Filled by the card opener installed in initTestCase instead of showing the card dialog. It
    // is emptied before each test by init.
    QList<WebStoreScreens::CardRequest> cards;

    // Runs the query and joins the first column of each row with commas. For example, "select name
    // from attributesterms order by name" gives "L,Lítil", and no rows gives an empty string.
    QString sql1(const QString &sql)
    {
        SqlQuery q(*db, sql);
        q.exec();
        QStringList out;
        while (q.next())
            out << q.asString(0);
        return out.join(QLatin1Char(','));
    }

    // Seeds the store with three products, two attributes and their terms (one term for attribute
    // 7, two for attribute 8). It then points the global settings at the store, so any screen
    // opened afterwards talks to it. The returned pointer keeps the store alive until the test
    // function returns.
    std::unique_ptr<FakeStore> startStore(bool strict = true)
    {
        auto store = std::make_unique<FakeStore>(FakeStore::Options{.strict = strict});
        store->seed(obj(R"({
          "products": [
            {"id": 500, "name": "Peysa", "sku": "VEF-1", "type": "variable", "price": "8990"},
            {"id": 501, "parent_id": 500, "name": "Peysa rauð", "sku": "1001-R", "price": "8990"},
            {"id": 510, "name": "Bolur", "sku": "1001-", "type": "variable", "price": "2990"}
          ],
          "attributes": [
            {"id": 7, "name": "Litur", "slug": "pa_litur", "type": "select", "order_by": "menu_order", "has_archives": false},
            {"id": 8, "name": "Stærðir", "slug": "pa_staerdir", "type": "select", "order_by": "name", "has_archives": false}
          ],
          "terms": {"7": [{"id": 70, "name": "Rauður", "slug": "raudur", "description": "", "menu_order": 0, "count": 1}],
                    "8": [{"id": 80, "name": "S", "slug": "s", "description": "", "menu_order": 0, "count": 0},
                          {"id": 81, "name": "M", "slug": "m", "description": "", "menu_order": 1, "count": 0}]}
        })"));
        // The settings are global and outlive the test. A test that overwrites ApiPath after this
        // call gets it reset by the next startStore.
        TPortalClientSetting &s = *Form2->Settings;
        s.ApiPath = store->base();
        s.ApiConsumerKey = store->options().key;
        s.ApiConsumerSecret = store->options().secret;
        s.WebstoreAuthType = 1;
        return store;
    }

    // Opens a screen through the main window's menu action. Every caller checks the result with
    // QVERIFY before using it.
    template <class Screen> Screen *open(void (TForm2::*action)())
    {
        return TestShell::openFromMenu<Screen>(*shell, action);
    }

    // Selects exactly the given ids. The first click is plain, which replaces any selection; later
    // clicks hold Ctrl to add rows. Rows are found by position in the id column, so a repeated id
    // gets its first row.
    static void clickRows(DataGrid &g, const QStringList &ids)
    {
        QTableView *view = g.view();
        const QStringList shown = column(g, QStringLiteral("id"));
        bool first = true;
        for (const QString &id : ids) {
            const int row = shown.indexOf(id);
            QVERIFY2(row >= 0, qPrintable(id));
            // The click lands in the centre of the row's first cell, in viewport coordinates as
            // QTest expects.
            const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, first ? Qt::KeyboardModifiers() : Qt::ControlModifier, at);
            first = false;
        }
    }

    // True when each recorded request has auth.ok set. An empty array also gives true, so callers
    // compare the request lines as well.
    static bool allSigned(const QJsonArray &requests)
    {
        for (const QJsonValue &r : requests)
            if (!r.toObject().value(QStringLiteral("auth")).toObject().value(QStringLiteral("ok")).toBool())
                return false;
        return true;
    }

private slots:
    // Proxy variables from the environment are removed so Qt's requests go straight to the local
    // fake store. The order matters: the company rows are run only after the shell has made its
    // database; the check connection opens on that database; and the card opener records requests
    // instead of opening dialogs.
    void initTestCase()
    {
        for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        registerCatalogForms();
        shell = TestShell::start(QStringLiteral("Vefverslunin ehf."));
        TestDb::runSql(shell->database, QString::fromUtf8(kCompany));
        db = TestDb::connect(shell->database, QStringLiteral("check"));
        TestShell::showSignedIn(*shell);
        registerShellForms(); // the settings screen
        WebStoreScreens::setCardOpener([this](const WebStoreScreens::CardRequest &r) { cards << r; });
    }

    // The card opener is cleared first. The terms window is deleted through its global pointer;
    // deleting a null pointer does nothing. The check connection is closed before the shell that
    // owns its database.
    void cleanupTestCase()
    {
        WebStoreScreens::setCardOpener({});
        delete F_WebItemAttributeTerms;
        db.reset();
        shell.reset();
    }

    // Each test counts messages, inputs and cards from zero.
    void init()
    {
        dialogs.clear();
        cards.clear();
    }
    // Closing every tab means the next open builds a new screen, with empty search boxes.
    void cleanup() { shell->form->cxPageControl1->closeAllTabs(); }

    // ---- Attribute screen -------------------------------------------------

    void attributesListedFromTheStore()
    {
        // The list comes from the store, not the local attributes table, which is empty here.
        // Opening the screen sends exactly one signed GET, and the terms column stays blank for
        // both rows.
        auto store = startStore();
        auto *screen = open<TF_WebItemAttribute>(&TForm2::GetWebAttributes);
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), QStringLiteral("Vöruafbrigði"));
        QCOMPARE(screen->cxLabel1->text(), QStringLiteral("Afbrigði"));
        const DataGrid &g = *screen->cxGrid1;
        QCOMPARE(g.visibleColumns(), (QStringList{"id", "name", "slug", "order_by", "terms"}));
        QCOMPARE(g.columnCaption("name"), QStringLiteral("Nafn"));
        QCOMPARE(column(g, "id"), (QStringList{"7", "8"}));
        QCOMPARE(column(g, "name"), (QStringList{"Litur", "Stærðir"}));
        QCOMPARE(column(g, "order_by"), (QStringList{"menu_order", "name"}));
        QCOMPARE(column(g, "terms"), (QStringList{"", ""}));
        QCOMPARE(lines(store->requests()), QStringList{"GET " + P + "products/attributes"});
        QVERIFY(allSigned(store->requests()));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void attributeCreatedAndDeleted()
    {
        auto store = startStore();
        auto *screen = open<TF_WebItemAttribute>(&TForm2::GetWebAttributes);
        QVERIFY(screen);
        // Clearing the store's record after opening leaves only the create's own requests to
        // compare.
        store->command({{"cmd", "clear"}});

        dialogs.inputNext(QStringLiteral("Efni og áferð"));
        QTest::mouseClick(screen->cxButton2, Qt::LeftButton);
        QCOMPARE(dialogs.inputRequests.size(), 1);
        QCOMPARE(dialogs.inputRequests[0].title, QStringLiteral("Nafn á afbrigði"));
        QCOMPARE(dialogs.inputRequests[0].prompt, QStringLiteral("Nafn á afbrigði:"));
        QCOMPARE(dialogs.texts(), QStringList{"Abrigði stofnað"});
        // A create is a POST followed by a GET that lists the attributes again.
        QJsonArray seen = store->requests();
        QCOMPARE(lines(seen), (QStringList{"POST " + P + "products/attributes", "GET " + P + "products/attributes"}));
        // The whole body is checked: the slug goes empty, order_by is menu_order, and has_archives
        // is the string "true".
        QCOMPARE(seen[0].toObject().value("body").toString(),
                 QString::fromUtf8(R"({"name":"Efni og áferð","type":"select","slug":"","order_by":"menu_order","has_archives":"true"})"));
        QVERIFY(allSigned(seen));
        // The store assigns the new id, so it is read from the last grid row rather than fixed in
        // advance.
        const QString newId = column(*screen->cxGrid1, "id").last();
        QCOMPARE(column(*screen->cxGrid1, "name").last(), QStringLiteral("Efni og áferð"));
        // The local row carries the store's id and slug.
        const QString storeSlug = store->state().value("attributes").toArray().last().toObject().value("slug").toString();
        QCOMPARE(sql1("select concat_ws('|', id, name, slug, order_by) from attributes"),
                 (QStringList{newId, QStringLiteral("Efni og áferð"), storeSlug, QStringLiteral("menu_order")}.join('|')));

        // Cancel at the question: nothing sent, nothing removed.
        store->command({{"cmd", "clear"}});
        dialogs.clear();
        // Focusing the new row makes it the target of the delete button.
        focus(*screen->cxGrid1, "id", newId);
        dialogs.answerNext(Dialogs::Cancel);
        QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, Dialogs::Kind::Confirmation);
        QVERIFY(dialogs.messages[0].text.contains(QStringLiteral("Efni og áferð")));
        // A cancelled confirmation sends nothing and keeps the single local row.
        QCOMPARE(store->requests().size(), 0);
        QCOMPARE(sql1("select count(*) from attributes"), QStringLiteral("1"));

        // Yes: deleted on the store and locally, gone from the list.
        dialogs.clear();
        dialogs.answerNext(Dialogs::Yes);
        // The menu action deletes just as the button does. The recorded texts are the confirmation
        // and then the report. The DELETE carries force=true and is followed by a fresh listing.
        screen->Eya1->trigger();
        QCOMPARE(dialogs.texts().size(), 2);
        QCOMPARE(dialogs.texts().last(), QStringLiteral("Abrigði eytt"));
        QCOMPARE(lines(store->requests()),
                 (QStringList{"DELETE " + P + "products/attributes/" + newId + "?force=true", "GET " + P + "products/attributes"}));
        QCOMPARE(sql1("select count(*) from attributes"), QStringLiteral("0"));
        QCOMPARE(column(*screen->cxGrid1, "name"), (QStringList{"Litur", "Stærðir"}));
    }

    void refusedDeleteIsReportedAndKeepsTheLocalRow()
    {
        auto store = startStore();
        // A local row matching store attribute 7 lets the test show that a refused delete leaves
        // local data alone.
        TestDb::runSql(shell->database, "INSERT INTO attributes (id, name, slug, order_by) VALUES ('7','Litur','pa_litur','menu_order')");
        auto *screen = open<TF_WebItemAttribute>(&TForm2::GetWebAttributes);
        QVERIFY(screen);
        store->command({{"cmd", "clear"}});
        // The scripted 403 answers the next request, which is the DELETE.
        store->script({FakeStore::answer(403, R"({"code":"woocommerce_rest_cannot_delete","message":"Þú mátt ekki eyða þessu.","data":{"status":403}})")});
        focus(*screen->cxGrid1, "id", "7");
        dialogs.answerNext(Dialogs::Yes);
        QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 2);
        QCOMPARE(dialogs.messages[1].kind, Dialogs::Kind::Error);
        // The error shows the store's code and message joined as "code = message".
        QVERIFY2(dialogs.messages[1].text.contains(QStringLiteral("woocommerce_rest_cannot_delete = Þú mátt ekki eyða þessu.")),
                 qPrintable(dialogs.messages[1].text));
        QCOMPARE(lines(store->requests()), QStringList{"DELETE " + P + "products/attributes/7?force=true"});
        QCOMPARE(sql1("select name from attributes where id = '7'"), QStringLiteral("Litur"));
        QCOMPARE(column(*screen->cxGrid1, "name"), (QStringList{"Litur", "Stærðir"}));
        // Later tests expect the attributes table to be empty, so the row is removed here.
        TestDb::runSql(shell->database, "DELETE FROM attributes");
    }

    void emptyOrRefusedNames_data()
    {
        // A null string means the input box was cancelled, and an empty one means OK with nothing
        // typed. Both give the same message and no request.
        QTest::addColumn<QString>("typed"); // null: the box is cancelled
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("requests");
        QTest::newRow("cancelled") << QString() << QStringList{"Ekki hægt að setja tómt í nafn"} << 0;
        QTest::newRow("nothing typed") << QStringLiteral("") << QStringList{"Ekki hægt að setja tómt í nafn"} << 0;
        // Blanks are sent as typed; this store refuses a slug in use.
        QTest::newRow("taken") << QStringLiteral("Litur")
                               << QStringList{"Create Error Response : woocommerce_rest_cannot_create = Slug \"pa_litur\" is already in use. Change it, please."}
                               << 1;
    }
    void emptyOrRefusedNames()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        QFETCH(int, requests);
        auto store = startStore();
        auto *screen = open<TF_WebItemAttribute>(&TForm2::GetWebAttributes);
        QVERIFY(screen);
        store->command({{"cmd", "clear"}});
        dialogs.inputNext(typed);
        QTest::mouseClick(screen->cxButton2, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), messages);
        QCOMPARE(store->requests().size(), requests);
        // No case leaves a local row.
        QCOMPARE(sql1("select count(*) from attributes"), QStringLiteral("0"));
    }

    void blankNameSentAsTyped()
    {
        auto store = startStore();
        auto *screen = open<TF_WebItemAttribute>(&TForm2::GetWebAttributes);
        QVERIFY(screen);
        store->command({{"cmd", "clear"}});
        dialogs.inputNext(QStringLiteral("   "));
        QTest::mouseClick(screen->cxButton2, Qt::LeftButton);
        const QString body = store->requests()[0].toObject().value("body").toString();
        // The three blanks reach the store unchanged as the name.
        QVERIFY2(body.startsWith(QStringLiteral("{\"name\":\"   \",")), qPrintable(body));
        QCOMPARE(dialogs.texts(), QStringList{"Abrigði stofnað"});
        // The brackets make the stored blanks visible: "[   ]".
        QCOMPARE(sql1("select concat('[', name, ']') from attributes"), QStringLiteral("[   ]"));
        TestDb::runSql(shell->database, "DELETE FROM attributes");
    }

    void storeDownKeepsTheList()
    {
        // Not strict: Qt sends a dropped request again with the same nonce.
        auto store = startStore(false);
        auto *screen = open<TF_WebItemAttribute>(&TForm2::GetWebAttributes);
        QVERIFY(screen);
        // Qt sends once more after a dropped connection.
        store->script({FakeStore::closeConnection(), FakeStore::closeConnection()});
        // GetDataFromWeb is called directly to reload the list already shown at open.
        screen->GetDataFromWeb();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, Dialogs::Kind::Error);
        // The error text must not reveal the consumer secret.
        QVERIFY(!dialogs.messages[0].text.contains(store->options().secret));
        // The rows loaded at open stay in place after the failed reload.
        QCOMPARE(column(*screen->cxGrid1, "name"), (QStringList{"Litur", "Stærðir"}));
        // An error answer to the list: named, list kept.
        dialogs.clear();
        store->script({FakeStore::answer(401, R"({"code":"woocommerce_rest_cannot_view","message":"Sorry, you cannot list resources.","data":{"status":401}})")});
        screen->GetDataFromWeb();
        // The error text names the store's code and message after the screen's own lead-in.
        QCOMPARE(dialogs.texts(), (QStringList{"Afbrigðin fengust ekki frá vefversluninni: woocommerce_rest_cannot_view = Sorry, you cannot list resources."}));
        QCOMPARE(column(*screen->cxGrid1, "name"), (QStringList{"Litur", "Stærðir"}));
    }

    void termsWindow()
    {
        auto store = startStore();
        auto *screen = open<TF_WebItemAttribute>(&TForm2::GetWebAttributes);
        QVERIFY(screen);
        // Focusing "Stærðir" (id 8) decides which attribute's terms the window shows.
        focus(*screen->cxGrid1, "name", QStringLiteral("Stærðir"));
        QTest::mouseClick(screen->cxButton4, Qt::LeftButton);
        // The window is reached through a global pointer. It is not modal, so the attribute screen
        // stays usable beside it.
        TF_WebItemAttributeTerms *terms = F_WebItemAttributeTerms;
        QVERIFY(terms);
        QVERIFY(terms->isVisible());
        QVERIFY(!terms->isModal());
        QCOMPARE(terms->GattribID, QStringLiteral("8"));
        QCOMPARE(terms->windowTitle(), QStringLiteral("Afbrigði : Stærðir"));
        QCOMPARE(terms->cxLabel1->text(), QStringLiteral("Afbrigði : Stærðir"));
        QCOMPARE(column(*terms->cxGrid1, "name"), (QStringList{"S", "M"}));

        // A term created on the store and locally, then deleted from both.
        store->command({{"cmd", "clear"}});
        dialogs.inputNext(QStringLiteral("XL"));
        QTest::mouseClick(terms->cxButton1, Qt::LeftButton);
        // A term create is a POST to the attribute's terms, then a GET that lists them again.
        QCOMPARE(lines(store->requests()), (QStringList{"POST " + P + "products/attributes/8/terms", "GET " + P + "products/attributes/8/terms"}));
        QCOMPARE(column(*terms->cxGrid1, "name"), (QStringList{"S", "M", "XL"}));
        const QString xl = column(*terms->cxGrid1, "id").last();
        // The local row keeps the store's id, the slug the store made ("xl") and the attribute id
        // 8.
        QCOMPARE(sql1("select concat_ws('|', id, name, slug, attribID) from attributesterms"), xl + QStringLiteral("|XL|xl|8"));
        store->command({{"cmd", "clear"}});
        focus(*terms->cxGrid1, "name", "XL");
        dialogs.answerNext(Dialogs::Yes);
        QTest::mouseClick(terms->cxButton2, Qt::LeftButton);
        // Only the first request is checked: the DELETE for the term, with force=true.
        QCOMPARE(lines(store->requests()).first(), "DELETE " + P + "products/attributes/8/terms/" + xl + "?force=true");
        QCOMPARE(sql1("select count(*) from attributesterms"), QStringLiteral("0"));
        QCOMPARE(column(*terms->cxGrid1, "name"), (QStringList{"S", "M"}));

        // Terms read in from a file, one a line; the one the store refuses is named.
        QTemporaryFile file;
        QVERIFY(file.open());
        // The lines read "L", "", "  Lítil  \r" and "S". The empty line is skipped, blanks and the
        // carriage return are trimmed, and "S" already exists on attribute 8.
        file.write("L\n\n  Lítil  \r\nS\n");
        file.close();
        dialogs.clear();
        dialogs.fileNext(file.fileName());
        QTest::mouseClick(terms->cxButton3, Qt::LeftButton);
        QCOMPARE(column(*terms->cxGrid1, "name"), (QStringList{"S", "M", "L", "Lítil"}));
        QCOMPARE(dialogs.messages.size(), 1);
        // The report starts with the count of terms created, 2, and names the refused "S" with the
        // store's term_exists code.
        QVERIFY2(dialogs.lastText().startsWith(QStringLiteral("2 gildi stofnuð.")), qPrintable(dialogs.lastText()));
        QVERIFY(dialogs.lastText().contains(QStringLiteral("S: Create Error Response : term_exists")));
        // Only the two terms the store accepted reach the local table.
        QCOMPARE(sql1("select name from attributesterms order by name"), QStringLiteral("L,Lítil"));

        // The same window for another attribute.
        focus(*screen->cxGrid1, "name", "Litur");
        screen->erms1->trigger();
        // The same window object is reused for the other attribute, with its title and terms
        // replaced.
        QCOMPARE(F_WebItemAttributeTerms, terms);
        QCOMPARE(terms->windowTitle(), QStringLiteral("Afbrigði : Litur"));
        QCOMPARE(column(*terms->cxGrid1, "name"), QStringList{"Rauður"});
        terms->cxButton4->click();
        QVERIFY(!terms->isVisible());

        // The window goes with the screen that opened it: hidden when the
        // screen closes itself ("Loka"), gone with its tab.
        screen->erms1->trigger();
        QVERIFY(terms->isVisible());
        QTest::mouseClick(screen->cxButton1, Qt::LeftButton);
        // Closing the screen with its own button only hides the window; the pointer stays valid.
        QVERIFY(!terms->isVisible());
        const QPointer<TF_WebItemAttributeTerms> window = terms;
        TabHost *tabs = shell->form->cxPageControl1;
        tabs->closeTab(tabs->indexOf(screen));
        // The QPointer turns null once the window is destroyed. QTRY_VERIFY keeps polling, so a
        // deferred deletion still passes.
        QTRY_VERIFY(!window);
        QVERIFY(!F_WebItemAttributeTerms);
        TestDb::runSql(shell->database, "DELETE FROM attributesterms");
    }

    // ---- Web item list ----------------------------------------------------

    void webItemsSearched_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("skus");
        // The number must match the start of the item number, and the name may appear anywhere in
        // any case. "10" matches 1001- and 1002 but not VEF-1; "BOL" matches "Bolur" and
        // "Bolabók".
        QTest::newRow("all") << "" << "" << QStringList{"VEF-1", "1001-", "1002"};
        QTest::newRow("number begins") << "10" << "" << QStringList{"1001-", "1002"};
        QTest::newRow("name contains, any case") << "" << "BOL" << QStringList{"1001-", "1002"};
        QTest::newRow("both") << "100" << "bók" << QStringList{"1002"};
        QTest::newRow("none") << "9" << "" << QStringList{};
    }
    // No store is started: this list reads the local web head items.
    void webItemsSearched()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QStringList, skus);
        auto *screen = open<TF_WebStoreItem>(&TForm2::GetWebStoreItem);
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), QStringLiteral("Vefverslunarvörur"));
        QCOMPARE(screen->cxGrid1->visibleColumns(), (QStringList{"sku", "name", "id"}));
        QCOMPARE(screen->cxGrid1->columnCaption("id"), QStringLiteral("WooID"));
        // The list is filled when the screen is first shown, before any search.
        QCOMPARE(column(*screen->cxGrid1, "sku").size(), 3); // listed when first shown
        screen->edItemID->setText(number);
        screen->edItemName->setText(name);
        QTest::mouseClick(screen->cxButton5, Qt::LeftButton);
        // Both lists are sorted because the test does not fix the grid order.
        QStringList shown = column(*screen->cxGrid1, "sku");
        shown.sort();
        skus.sort();
        QCOMPARE(shown, skus);
        // The WooID column shows the local store id, 520 for 1002.
        if (skus.contains("1002"))
            QCOMPARE(screen->rows().value(column(*screen->cxGrid1, "sku").indexOf("1002"), "id").toString(), QStringLiteral("520"));
    }

    // The search boxes' text reaches the server bound and unchanged, in both
    // lists ("%" and "_" are the "like" wildcards), and the rows are streamed.
    void searchTextReachesTheServer_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("ids");
        // The rows carry a quote, an emoji, a percent sign, double quotes, a backslash and
        // "50-50". "100%arabica" matches "100% arabica" because % stands for any text, and "50_50"
        // matches "50-50" because _ stands for one character. The statement-like text finds
        // nothing.
        QTest::newRow("number with a quote") << "Þ'" << "" << QStringList{"Þ'1", "Þ'2"};
        QTest::newRow("emoji in the name") << "" << "☕" << QStringList{"Þ'1"};
        QTest::newRow("quote and backslash in the name") << "" << "o'dýrt \\" << QStringList{"Þ'2"};
        QTest::newRow("double quotes, any case") << "Þ" << "\"GRÆNT\"" << QStringList{"Þ'2"};
        QTest::newRow("percent") << "" << "100%arabica" << QStringList{"Þ'1"};
        QTest::newRow("underscore") << "" << "50_50" << QStringList{"Þ'2"};
        QTest::newRow("statement text") << "' or '1'='1" << "" << QStringList{};
    }
    void searchTextReachesTheServer()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QStringList, ids);
        // A quote inside an SQL literal is doubled, so 'Þ''1' stores Þ'1.
        TestDb::runSql(shell->database, QStringLiteral(
            "INSERT INTO items (id, name, qty) VALUES ('Þ''1','Kaffi ☕ 100% arabica',1),('Þ''2','Te \"grænt\" o''dýrt \\\\ 50-50',2);"
            "INSERT INTO internetheaditem (itemid, itemname, webstoreid) VALUES"
            " ('Þ''1','Kaffi ☕ 100% arabica','901'),('Þ''2','Te \"grænt\" o''dýrt \\\\ 50-50','902');"));
        // The rows are removed when the test ends, on every return path.
        const TestDb::RunSqlAtExit cleanup{
            shell->database,
            QStringLiteral("DELETE FROM items WHERE id LIKE 'Þ''%'; DELETE FROM internetheaditem WHERE itemid LIKE 'Þ''%';")};
        DbConnection &company = *Form2->LocalDBConnection;

        auto *items = open<TItemsList>(&TForm2::GetItemList);
        QVERIFY(items);
        items->edItemID->setText(number);
        items->edItemName->setText(name);
        // Exactly one streamed fetch per search, counted on the company connection, shows the rows
        // came back streamed.
        int streamed = company.streamedFetches();
        QTest::mouseClick(items->cxButton5, Qt::LeftButton);
        QCOMPARE(company.streamedFetches(), streamed + 1);
        QCOMPARE(column(*items->cxGrid1, "id"), ids);

        auto *web = open<TF_WebStoreItem>(&TForm2::GetWebStoreItem);
        QVERIFY(web);
        web->edItemID->setText(number);
        web->edItemName->setText(name);
        streamed = company.streamedFetches();
        QTest::mouseClick(web->cxButton5, Qt::LeftButton);
        // The web item list searches through the same company connection.
        QCOMPARE(company.streamedFetches(), streamed + 1);
        QStringList skus = column(*web->cxGrid1, "sku");
        skus.sort();
        QCOMPARE(skus, ids);
        // Each row's store id matches its own item: 901 for Þ'1 and 902 for Þ'2.
        for (int r = 0; r < web->cxGrid1->rowCount(); ++r)
            QCOMPARE(column(*web->cxGrid1, "id")[r], column(*web->cxGrid1, "sku")[r] == "Þ'1" ? "901" : "902");
    }

    void cardOpenedForTheFocusedItem()
    {
        auto *screen = open<TF_WebStoreItem>(&TForm2::GetWebStoreItem);
        QVERIFY(screen);
        focus(*screen->cxGrid1, "sku", "1002");
        // The card request for an existing item carries the focused head item's number.
        QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
        QCOMPARE(cards.size(), 1);
        QVERIFY(!cards[0].newItem);
        QCOMPARE(cards[0].headItemId, QStringLiteral("1002"));
        // This button asks for a new card, with no item number.
        QTest::mouseClick(screen->cxButton2, Qt::LeftButton);
        QCOMPARE(cards.size(), 2);
        QVERIFY(cards[1].newItem);
        QVERIFY(dialogs.messages.isEmpty());
        // An empty list: no card, a message.
        screen->edItemID->setText("9");
        // Searching for "9" empties the list, so there is no focused item for the card.
        screen->cxButton5Click();
        QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
        QCOMPARE(cards.size(), 2);
        QCOMPARE(dialogs.texts(), QStringList{"Ekki hægt að opna spjald á vöru með engu vörunúmeri"});
    }

    void webItemDeleted()
    {
        auto store = startStore();
        // The extra head item has no store id. It is removed again in the restore step.
        TestDb::runSql(shell->database, "INSERT INTO internetheaditem (itemid, itemname, webstoreid) VALUES ('Z-9','Eyðist','')");
        auto *screen = open<TF_WebStoreItem>(&TForm2::GetWebStoreItem);
        QVERIFY(screen);
        focus(*screen->cxGrid1, "sku", "1001-");
        // Cancel changes nothing.
        dialogs.answerNext(Dialogs::Cancel);
        QTest::mouseClick(screen->cxButton4, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, QStringLiteral("Ertu viss um að þú viljir eyða vöru ?"));
        // The confirmation offers exactly Yes and Cancel.
        QCOMPARE(dialogs.messages[0].buttons, Dialogs::Yes | Dialogs::Cancel);
        QCOMPARE(store->requests().size(), 0);

        dialogs.clear();
        // The name box is filled before the delete so the later reload can show that the filter is
        // kept.
        screen->edItemName->setText("o"); // the search boxes stay for the reload
        QTest::mouseClick(screen->cxButton5, Qt::LeftButton);
        focus(*screen->cxGrid1, "sku", "1001-");
        dialogs.answerNext(Dialogs::Yes);
        QTest::mouseClick(screen->cxButton4, Qt::LeftButton);
        QCOMPARE(dialogs.texts().last(), QStringLiteral("Vöru hefur verið eytt"));
        // The delete first looks up the product by sku to get its store id (510), then deletes
        // /products/510 without force.
        QCOMPARE(lines(store->requests()), (QStringList{"GET " + P + "products?sku=1001-", "DELETE " + P + "products/510"}));
        QVERIFY(allSigned(store->requests()));
        QCOMPARE(sql1("select count(*) from internetheaditem where itemid = '1001-'"), QStringLiteral("0"));
        // The item's two variation rows go with it, while VEF-1's variation stays, which leaves
        // one row in the table.
        QCOMPARE(sql1("select count(*) from internetheaditemvariations where internetheadid = '1001-'"), QStringLiteral("0"));
        QCOMPARE(sql1("select count(*) from internetheaditemvariations"), QStringLiteral("1"));
        // After the reload only "Bolabók" still contains "o"; "Peysa" does not.
        QCOMPARE(column(*screen->cxGrid1, "sku"), QStringList{"1002"}); // still "o" in the name
        QCOMPARE(screen->edItemName->text(), QStringLiteral("o"));

        // Restore for the other tests.
        TestDb::runSql(shell->database, "DELETE FROM internetheaditem WHERE itemid = 'Z-9';"
                                        "INSERT INTO internetheaditem (itemid, itemname, description, webstoreid) VALUES ('1001-','Bolur','',510);"
                                        "INSERT INTO internetheaditemvariations (internetheadid, itemid, webstoreid) VALUES ('1001-','1001-R','511'),('1001-','1001-B','512')");
    }

    void refusedDeleteKeepsTheLocalRows()
    {
        auto store = startStore();
        auto *screen = open<TF_WebStoreItem>(&TForm2::GetWebStoreItem);
        QVERIFY(screen);
        focus(*screen->cxGrid1, "sku", "1001-");
        // Two scripted answers cover both requests: the lookup finds product 510, and the delete
        // is refused with 403.
        store->script({FakeStore::answer(200, R"([{"id":510,"sku":"1001-","name":"Bolur"}])"),
                       FakeStore::answer(403, R"({"code":"woocommerce_rest_cannot_delete","message":"Sorry, you are not allowed to delete this resource.","data":{"status":403}})")});
        dialogs.answerNext(Dialogs::Yes);
        QTest::mouseClick(screen->cxButton4, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 2);
        QCOMPARE(dialogs.messages[1].kind, Dialogs::Kind::Error);
        // The refusal is reported after a "Delete Response : " prefix.
        QVERIFY2(dialogs.messages[1].text.contains(
                     QStringLiteral("Delete Response : woocommerce_rest_cannot_delete = Sorry, you are not allowed to delete this resource.")),
                 qPrintable(dialogs.messages[1].text));
        QCOMPARE(lines(store->requests()), (QStringList{"GET " + P + "products?sku=1001-", "DELETE " + P + "products/510"}));
        // Both the head row and its two variations stay when the store refuses.
        QCOMPARE(sql1("select count(*) from internetheaditem where itemid = '1001-'"), QStringLiteral("1"));
        QCOMPARE(sql1("select count(*) from internetheaditemvariations where internetheadid = '1001-'"), QStringLiteral("2"));
        QVERIFY(column(*screen->cxGrid1, "sku").contains("1001-"));
    }

    void unknownSkuOffersLocalRemoval_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("rowsLeft");
        // "1|1" means the head row and its one variation are both kept; "0|0" means both are
        // removed.
        QTest::newRow("kept") << int(Dialogs::No) << "1|1";
        QTest::newRow("removed") << int(Dialogs::Yes) << "0|0";
    }
    void unknownSkuOffersLocalRemoval()
    {
        QFETCH(int, answer);
        QFETCH(QString, rowsLeft);
        auto store = startStore();
        // Made here, gone from the store since; its number is longer than 50.
        TestDb::runSql(shell->database, QStringLiteral("INSERT INTO internetheaditem (itemid, itemname, webstoreid) VALUES ('%1','Horfin','999');"
                                                       "INSERT INTO internetheaditemvariations (internetheadid, itemid) VALUES ('%1','3000')")
                                            .arg(kLongSku));
        auto *screen = open<TF_WebStoreItem>(&TForm2::GetWebStoreItem);
        QVERIFY(screen);
        focus(*screen->cxGrid1, "sku", kLongSku);
        // Two answers are queued: the first confirms the delete, the second answers the offer to
        // remove the rows locally.
        dialogs.answerNext(Dialogs::Yes);
        dialogs.answerNext(answer);
        QTest::mouseClick(screen->cxButton4, Qt::LeftButton);
        // Only the lookup is sent; with no product found, no DELETE follows.
        QCOMPARE(lines(store->requests()), QStringList{"GET " + P + "products?sku=" + kLongSku});
        QVERIFY(dialogs.messages.size() >= 2);
        QCOMPARE(dialogs.messages[1].kind, Dialogs::Kind::Confirmation);
        QVERIFY2(dialogs.messages[1].text.contains(QStringLiteral("Item not found : ") + kLongSku), qPrintable(dialogs.messages[1].text));
        QCOMPARE(sql1(QStringLiteral("select count(*) from internetheaditem where itemid = '%1'").arg(kLongSku)) + '|'
                     + sql1(QStringLiteral("select count(*) from internetheaditemvariations where internetheadid = '%1'").arg(kLongSku)),
                 rowsLeft);
        // The row leaves the grid only when it was removed locally.
        QCOMPARE(column(*screen->cxGrid1, "sku").contains(kLongSku), rowsLeft != "0|0");
        TestDb::runSql(shell->database, QStringLiteral("DELETE FROM internetheaditem WHERE itemid = '%1';"
                                                       "DELETE FROM internetheaditemvariations WHERE internetheadid = '%1'").arg(kLongSku));
    }

    void deleteOnAnEmptyListSendsNothing()
    {
        auto store = startStore();
        auto *screen = open<TF_WebStoreItem>(&TForm2::GetWebStoreItem);
        QVERIFY(screen);
        // The "9" search empties the list before the delete is tried.
        screen->edItemID->setText("9");
        screen->cxButton5Click();
        dialogs.answerNext(Dialogs::Yes);
        QTest::mouseClick(screen->cxButton4, Qt::LeftButton);
        // One message is shown and nothing is sent.
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(store->requests().size(), 0);
    }

    // No store address, or one that is no http(s) address: the screens say
    // where to set it, in one message; the attribute screen opens its tab
    // all the same and nothing is sent or removed.
    void storeAddressSaysWhereToSetIt_data()
    {
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("said");
        // Tests match these texts inside the shown message, so the screens' wording must keep
        // them.
        const QString missing = QStringLiteral("Vefslóð vefverslunarinnar vantar. Skráðu hana í Stillingar → Netverslun → ApiPath");
        const QString wrong = QStringLiteral("Vefslóð vefverslunarinnar, „%1“, er ekki gild http- eða https-slóð. "
                                             "Leiðréttu hana í Stillingar → Netverslun → ApiPath");
        QTest::newRow("attributes, none") << "attributes" << "" << missing;
        QTest::newRow("attributes, no scheme") << "attributes" << "vefur.is/wp-json/wc/v3/"
                                               << wrong.arg("vefur.is/wp-json/wc/v3/");
        // An address of blanks counts as missing.
        QTest::newRow("web item delete, none") << "delete" << "  " << missing;
        // An ftp address counts as not http(s) and gets the "wrong" message.
        QTest::newRow("web item delete, ftp") << "delete" << "ftp://127.0.0.1/" << wrong.arg("ftp://127.0.0.1/");
    }
    void storeAddressSaysWhereToSetIt()
    {
        QFETCH(QString, screenName);
        QFETCH(QString, address);
        QFETCH(QString, said);
        auto store = startStore();
        // The bad address is set after startStore, because startStore writes ApiPath itself.
        Form2->Settings->ApiPath = address;
        TabHost *tabs = shell->form->cxPageControl1;
        if (screenName == QLatin1String("attributes")) {
            auto *screen = open<TF_WebItemAttribute>(&TForm2::GetWebAttributes);
            QVERIFY(screen);
            // The attribute screen still becomes the current tab, with an empty grid since no
            // listing was tried.
            QCOMPARE(tabs->currentWidget(), screen);
            QVERIFY(screen->isVisible());
            QCOMPARE(screen->cxGrid1->rowCount(), 0);
        } else {
            auto *screen = open<TF_WebStoreItem>(&TForm2::GetWebStoreItem);
            QVERIFY(screen);
            focus(*screen->cxGrid1, "sku", "1001-");
            dialogs.answerNext(Dialogs::Yes);
            QTest::mouseClick(screen->cxButton4, Qt::LeftButton);
            // The delete confirmation comes first. It is dropped so that the checks below see only
            // the error.
            QCOMPARE(dialogs.messages.value(0).kind, Dialogs::Kind::Confirmation);
            dialogs.messages.removeFirst();
            QCOMPARE(sql1("select count(*) from internetheaditem where itemid = '1001-'"), QStringLiteral("1"));
        }
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, Dialogs::Kind::Error);
        QVERIFY2(dialogs.messages[0].text.contains(said), qPrintable(dialogs.messages[0].text));
        QCOMPARE(store->requests().size(), 0);
    }

    // The web item card with no usable store address: one message saying
    // where to set it, and no card that could only fail.
    void cardNeedsTheStoreAddress()
    {
        // The store is started only so the test can show it receives nothing.
        auto store = startStore();
        Form2->Settings->ApiPath = QString();
        auto *screen = open<TF_WebStoreItem>(&TForm2::GetWebStoreItem);
        QVERIFY(screen);
        focus(*screen->cxGrid1, "sku", "1001-");
        // Clearing the opener makes the screen open the real card dialog.
        WebStoreScreens::setCardOpener({});
        bool cardShown = false;
        // If a modal dialog appears, the callback records it and rejects it so the test does not
        // hang.
        whenModal([&](QDialog *dlg) {
            cardShown = true;
            dlg->reject();
        }, 500);
        QTest::mouseClick(screen->cxButton3, Qt::LeftButton);
        // The wait of 600 is longer than the 500 given to whenModal, so a card shown late would
        // still be caught.
        QTest::qWait(600);
        // The recording opener is restored before the checks, so a failing check cannot leave
        // later tests without it.
        WebStoreScreens::setCardOpener([this](const WebStoreScreens::CardRequest &r) { cards << r; });
        QVERIFY(!cardShown);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].text.startsWith(QStringLiteral("Vefslóð vefverslunarinnar vantar. Skráðu hana í "
                                                                    "Stillingar → Netverslun → ApiPath")),
                 qPrintable(dialogs.messages[0].text));
        QCOMPARE(store->requests().size(), 0);
    }

    // A store that cannot be reached while a web item is deleted: one
    // message for the one cause, saying what to check; the rows stay.
    void unreachableStoreOnDeleteIsOneMessage()
    {
        auto store = startStore(false);
        auto *screen = open<TF_WebStoreItem>(&TForm2::GetWebStoreItem);
        QVERIFY(screen);
        focus(*screen->cxGrid1, "sku", "1001-");
        // Qt sends once more after a dropped connection.
        store->script({FakeStore::closeConnection(), FakeStore::closeConnection()});
        dialogs.answerNext(Dialogs::Yes);
        QTest::mouseClick(screen->cxButton4, Qt::LeftButton);
        // The messages are the confirmation and then a single error.
        QCOMPARE(dialogs.messages.size(), 2);
        QCOMPARE(dialogs.messages[1].kind, Dialogs::Kind::Error);
        const QString text = dialogs.messages[1].text;
        QVERIFY2(text.contains(QStringLiteral("Ekki náðist samband við vefverslunina")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Stillingar → Netverslun → ApiPath")), qPrintable(text));
        // The error text must not contain the consumer secret.
        QVERIFY(!text.contains(store->options().secret));
        // The head row and its two variations stay.
        QCOMPARE(sql1("select count(*) from internetheaditem where itemid = '1001-'"), QStringLiteral("1"));
        QCOMPARE(sql1("select count(*) from internetheaditemvariations where internetheadid = '1001-'"), QStringLiteral("2"));
    }

    // ---- Item list --------------------------------------------------------

    void suggestedName_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("suggested");
        // The suggestion is the longest shared beginning: "1001-R", "1001-B" and "1001-G" give
        // "1001-". A trailing blank is kept, as in "Bolur ". One text suggests itself, and an
        // empty text among them gives "".
        QTest::newRow("colours") << QStringList{"1001-R", "1001-B", "1001-G"} << "1001-";
        QTest::newRow("names keep the blank") << QStringList{"Bolur rauður", "Bolur blár", "Bolur grænn"} << "Bolur ";
        QTest::newRow("one") << QStringList{"Húfa"} << "Húfa";
        QTest::newRow("equal") << QStringList{"2001", "2001"} << "2001";
        // A text that is the whole beginning of another is suggested whatever the order, as "100"
        // is for "1005".
        QTest::newRow("first is a beginning") << QStringList{"100", "1005"} << "100";
        QTest::newRow("last is a beginning") << QStringList{"1005", "100"} << "100";
        // Letters are compared case by case, so "ABC" and "abc" share nothing.
        QTest::newRow("case counts") << QStringList{"ABC", "abc"} << "";
        QTest::newRow("nothing shared") << QStringList{"2001", "3000"} << "";
        QTest::newRow("an empty one") << QStringList{"2001", ""} << "";
        QTest::newRow("Icelandic letters") << QStringList{"Þórður-á", "Þórður-é"} << "Þórður-";
        QTest::newRow("long keys whole") << QStringList{kLongSku + "-R", kLongSku + "-B"} << kLongSku + "-";
        // Whole characters: an emoji is two UTF-16 units, and two emoji that
        // begin with the same unit share no character.
        QTest::newRow("different emoji") << QStringList{"Bolur 😀", "Bolur 😎"} << "Bolur ";
        QTest::newRow("emoji first") << QStringList{"😀 Bolur", "😎 Bolur"} << "";
        QTest::newRow("same emoji") << QStringList{"😀 rauður", "😀 blár"} << "😀 ";
        // A combining accent belongs to the letter before it, so the "e" with an accent differs
        // from a plain "e" and the suggestion stops at "Kaf".
        QTest::newRow("accent of its own") << QStringList{QString::fromUtf8("Kafe\u0301"), "Kafe"} << "Kaf";
        // The two family emoji are each one joined character and differ as wholes, even though
        // they share their first members.
        QTest::newRow("family of several emoji") << QStringList{QString::fromUtf8("👨‍👩‍👧"), QString::fromUtf8("👨‍👩‍👦")} << "";
    }
    void suggestedName()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, suggested);
        // FindSuggestedName is static, so no screen has to be opened.
        QCOMPARE(TItemsList::FindSuggestedName(texts), suggested);
    }

    // What is typed in the search boxes of the item list and the web item
    // list is found as typed: a backslash is an ordinary character (not an
    // escape of the server's), "%" and "_" stay wildcards.
    void searchesTakeTheTextAsTyped_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("found");
        for (const char *screen : {"items", "webItems"}) {
            // There are three rows: "A\12-R", "A12-R" and "A!1-R". "A\" and "A\12" match only the
            // row with the backslash. "A%R" matches all three. "A_1" matches "A!1-R" and "A\12-R"
            // but not "A12-R", whose third character is "2". "A!" matches only "A!1-R".
            QTest::addRow("%s: number with a backslash", screen) << screen << "A\\12" << "" << QStringList{"A\\12-R"};
            QTest::addRow("%s: ends with a backslash", screen) << screen << "A\\" << "" << QStringList{"A\\12-R"};
            QTest::addRow("%s: name with a backslash", screen) << screen << "" << "1\\2" << QStringList{"A\\12-R"};
            QTest::addRow("%s: percent is any text", screen) << screen << "A%R" << "" << QStringList{"A!1-R", "A12-R", "A\\12-R"};
            QTest::addRow("%s: underscore is one character", screen) << screen << "A_1" << "" << QStringList{"A!1-R", "A\\12-R"};
            QTest::addRow("%s: the escape mark is a character", screen) << screen << "A!" << "" << QStringList{"A!1-R"};
        }
    }
    void searchesTakeTheTextAsTyped()
    {
        QFETCH(QString, screen);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QStringList, found);
        // Inside the C++ literal each backslash in the SQL text is written twice.
        TestDb::runSql(shell->database, QStringLiteral(
            "INSERT INTO items (id, name, qty) VALUES ('A\\\\12-R','Glas 1\\\\2',1),('A12-R','Glas 12',1),('A!1-R','Glas',1);"
            "INSERT INTO internetheaditem (itemid, itemname, description, webstoreid) VALUES"
            " ('A\\\\12-R','Glas 1\\\\2','',900),('A12-R','Glas 12','',901),('A!1-R','Glas','',902);"));
        // The scope guard removes the rows even when a check returns early.
        const auto cleanUp = qScopeGuard([this] {
            TestDb::runSql(shell->database, QStringLiteral("DELETE FROM items WHERE id LIKE 'A%';"
                                                           "DELETE FROM internetheaditem WHERE itemid LIKE 'A%';"));
        });
        QStringList shown;
        if (screen == QLatin1String("items")) {
            auto *s = open<TItemsList>(&TForm2::GetItemList);
            QVERIFY(s);
            s->edItemID->setText(number);
            s->edItemName->setText(name);
            QTest::mouseClick(s->cxButton5, Qt::LeftButton);
            shown = column(*s->cxGrid1, "id");
        } else {
            auto *s = open<TF_WebStoreItem>(&TForm2::GetWebStoreItem);
            QVERIFY(s);
            s->edItemID->setText(number);
            s->edItemName->setText(name);
            QTest::mouseClick(s->cxButton5, Qt::LeftButton);
            shown = column(*s->cxGrid1, "sku");
        }
        // Any message shown would mean a search failed on the server, so the texts are joined into
        // the failure report.
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('\n')));
        shown.sort();
        QCOMPARE(shown, found);
    }

    void itemsSearched()
    {
        auto *screen = open<TItemsList>(&TForm2::GetItemList);
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), QStringLiteral("Vöruskrá"));
        // The item list stays empty until the first search.
        QCOMPARE(screen->cxGrid1->rowCount(), 0); // empty until the first search
        QCOMPARE(screen->cxGrid1->visibleColumns(), (QStringList{"id", "name", "qty", "internetheadid"}));
        QCOMPARE(screen->cxGrid1->columnCaption("internetheadid"), QStringLiteral("Netvörunúmer"));
        // Searching with empty boxes lists everything: six items, with 1001-R twice, makes 7 rows.
        QTest::mouseClick(screen->cxButton5, Qt::LeftButton);
        // In number order; 1001-R once per web item it belongs to.
        QStringList shown;
        for (int r = 0; r < screen->cxGrid1->rowCount(); ++r)
            shown << column(*screen->cxGrid1, "id")[r] + '|' + column(*screen->cxGrid1, "qty")[r] + '|'
                         + column(*screen->cxGrid1, "internetheadid")[r];
        QCOMPARE(shown.size(), 7);
        // The order is by item number. 1001-B belongs to web item 1001-, and 1001-G belongs to
        // none.
        QCOMPARE(shown.mid(0, 2), (QStringList{"1001-B|0|1001-", "1001-G|2.5|"}));
        // The two 1001-R rows, one for 1001- and one for VEF-1, may come in either order, so they
        // are counted.
        QCOMPARE(shown.mid(2, 2).join(',').count("1001-R|3|"), 2);
        QCOMPARE(shown.mid(4), (QStringList{"2001|1|", "2002|4|", "3000|0|"}));
        // Both boxes apply together, and the name matches in any case.
        screen->edItemName->setText(QStringLiteral("BOLUR"));
        screen->edItemID->setText(QStringLiteral("1001-G"));
        QTest::mouseClick(screen->cxButton5, Qt::LeftButton);
        QCOMPARE(column(*screen->cxGrid1, "id"), QStringList{"1001-G"});
    }

    void newWebItemFromTheSelection()
    {
        auto *screen = open<TItemsList>(&TForm2::GetItemList);
        QVERIFY(screen);
        screen->edItemID->setText("1001-");
        // The "1001-" search lists 1001-B, 1001-G and 1001-R twice; clickRows picks the first
        // 1001-R.
        screen->cxButton5Click();
        clickRows(*screen->cxGrid1, {"1001-R", "1001-G"});
        QCOMPARE(screen->cxGrid1->selectedRows().size(), 2);
        // The new card's number and name come from the suggestion over the selected rows, e.g.
        // "1001-R" and "1001-G" give "1001-" and "Bolur ".
        QTest::mouseClick(screen->cxButton2, Qt::LeftButton);
        QCOMPARE(cards.size(), 1);
        QVERIFY(cards[0].newItem);
        QCOMPARE(cards[0].sku, QStringLiteral("1001-"));
        QCOMPARE(cards[0].name, QStringLiteral("Bolur "));
        // The first selected row in grid order is 1001-G (number order).
        QCOMPARE(cards[0].descriptionHtml, QString());
        cards.clear();
        clickRows(*screen->cxGrid1, {"1001-B", "1001-R"});
        QTest::mouseClick(screen->cxButton2, Qt::LeftButton);
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards[0].sku, QStringLiteral("1001-"));
        QCOMPARE(cards[0].name, QStringLiteral("Bolur "));
        // In grid order 1001-B now comes first, so its description goes to the card.
        QCOMPARE(cards[0].descriptionHtml, QStringLiteral("<p>Blár</p>"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // The real card gets the suggestion in its boxes and the first item's
    // description in its editor.
    void realCardGetsTheSuggestion()
    {
        auto store = startStore();
        auto *screen = open<TItemsList>(&TForm2::GetItemList);
        QVERIFY(screen);
        screen->edItemID->setText("1001-");
        screen->cxButton5Click();
        clickRows(*screen->cxGrid1, {"1001-R", "1001-B"});
        // Clearing the opener makes the real card dialog open as a modal dialog.
        WebStoreScreens::setCardOpener({});
        QString sku, name, description;
        bool creates = false;
        // The card's boxes are read while it is shown, and then it is rejected.
        whenModal([&](QDialog *dlg) {
            if (auto *card = qobject_cast<TF_WebStoreItemCard *>(dlg)) {
                sku = card->edSku->text();
                name = card->edName->text();
                description = card->descriptionHtml();
                creates = card->createsProduct();
            }
            dlg->reject();
        });
        QTest::mouseClick(screen->cxButton2, Qt::LeftButton);
        WebStoreScreens::setCardOpener([this](const WebStoreScreens::CardRequest &r) { cards << r; });
        QCOMPARE(sku, QStringLiteral("1001-"));
        QCOMPARE(name, QStringLiteral("Bolur "));
        QVERIFY(creates);
        // The description is 1001-B's, the first selected in grid order, and not 1001-R's.
        QVERIFY2(description.contains(QStringLiteral("Blár")), qPrintable(description));
        QVERIFY(!description.contains(QStringLiteral("Rauður")));
    }

    void nothingSelected()
    {
        auto *screen = open<TItemsList>(&TForm2::GetItemList);
        QVERIFY(screen);
        screen->cxButton5Click();
        // The selection is cleared after the search so that no row is selected.
        screen->cxGrid1->view()->clearSelection();
        QTest::mouseClick(screen->cxButton2, Qt::LeftButton);
        // Both the new-card button and the find-shared-number action are tried with nothing
        // selected.
        screen->Finnasameiginlegvrunmer1->trigger();
        QCOMPARE(cards.size(), 0);
        // Each of the two gives one error; no card is made and neither the number box nor the list
        // changes.
        QCOMPARE(dialogs.messages.size(), 2);
        QCOMPARE(dialogs.messages[0].kind, Dialogs::Kind::Error);
        QCOMPARE(screen->edItemID->text(), QString());
        QCOMPARE(screen->cxGrid1->rowCount(), 7);
    }

    void similarNumbersFound()
    {
        auto *screen = open<TItemsList>(&TForm2::GetItemList);
        QVERIFY(screen);
        screen->cxButton5Click();
        clickRows(*screen->cxGrid1, {"2001", "2002"});
        // "2001" and "2002" share "200". It goes into the number box and the list is searched
        // again with it.
        screen->Finnasameiginlegvrunmer1->trigger();
        QCOMPARE(screen->edItemID->text(), QStringLiteral("200"));
        QCOMPARE(column(*screen->cxGrid1, "id"), (QStringList{"2001", "2002"}));
    }

    void attachedWebItemOpened()
    {
        auto *screen = open<TItemsList>(&TForm2::GetItemList);
        QVERIFY(screen);
        screen->cxButton5Click();
        focus(*screen->cxGrid1, "id", "1001-B");
        // 1001-B belongs to web item 1001-, so that item's card is requested.
        screen->OpnaNetvruspjald1->trigger();
        QCOMPARE(cards.size(), 1);
        QVERIFY(!cards[0].newItem);
        QCOMPARE(cards[0].headItemId, QStringLiteral("1001-"));
        focus(*screen->cxGrid1, "id", "2001");
        // 2001 belongs to no web item, so a message is shown and no card is requested.
        screen->OpnaNetvruspjald1->trigger();
        QCOMPARE(cards.size(), 1);
        QCOMPARE(dialogs.texts(), QStringList{"Þessi vara er ekki tengd neinu netvörunúmeri"});
    }

    // ---- The settings screen's "Prófa tengingu" ----------------------------

    void settingsScreenTriesTheStoreThroughTheClient_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("rightSecret");
        QTest::addColumn<QString>("shown");
        // Over http the store checks the signature. Over https the key and secret go as Basic
        // credentials.
        QTest::newRow("http: signed, the secret never sent") << false << true << "Tenging tókst";
        QTest::newRow("http: a wrong secret refused")
            << false << false << "Tenging tókst ekki: woocommerce_rest_authentication_error = Invalid signature";
        QTest::newRow("https: key and secret as Basic") << true << true << "Tenging tókst";
    }
    void settingsScreenTriesTheStoreThroughTheClient()
    {
        QFETCH(bool, tls);
        QFETCH(bool, rightSecret);
        QFETCH(QString, shown);
        // The store is made here rather than by startStore, because the screen's boxes are filled
        // directly and TLS varies by row.
        FakeStore store({.strict = true, .tls = tls});
        // The client must trust the store's own certificate before any https request.
        if (tls)
            store.trustCertificate();
        Form2->Settings->WebstoreAuthType = 1;
        auto *screen = open<TF_Settings>(&TForm2::GetSettings);
        QVERIFY(screen);
        const QString key = store.options().key;
        const QString secret = rightSecret ? store.options().secret : QStringLiteral("cs_rangt");
        // The test button uses the values typed in these boxes.
        screen->edApiPath->setText(store.base());
        screen->edApiConsumerKey->setText(key);
        screen->edApiConsumerSecret->setText(secret);
        QTest::mouseClick(screen->findChild<QPushButton *>("btnWebstoreTest"), Qt::LeftButton);
        const QString said = screen->memWebstoreLog->toPlainText();
        QCOMPARE(rightSecret ? said : said.left(shown.size()), shown); // a refusal goes on with the store's reason

        const QJsonArray seen = store.requests();
        // The test sends one GET asking for a single product.
        QCOMPARE(lines(seen), QStringList{"GET " + P + "products?per_page=1"});
        const QJsonObject request = seen.first().toObject();
        // The store reports the request as correctly signed only when the right secret was used.
        QCOMPARE(request.value("auth").toObject().value("ok").toBool(), rightSecret);
        // Over plain http the key and secret never travel; over https as Basic.
        const QString basic = "Basic " + QString::fromLatin1((key + ':' + secret).toUtf8().toBase64());
        QCOMPARE(FakeStore::header(request, "Authorization"), tls ? basic : QString());
        // The secret, percent-encoded as it would appear in a URL, must not appear in the query.
        QVERIFY(!request.value("query").toString().contains(QUrl::toPercentEncoding(secret)));
    }
};

ZZ_TEST_MAIN(TestWebStoreScreens)
#include "tst_webstorescreens.moc"
