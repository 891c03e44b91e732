/*
 * Lists web store products from the local table internetheaditem, searched by item number and
 * name, and opens product cards or deletes products. Each listed row holds the store id, the name
 * and the item number. A delete goes to the store first. The local rows of the head item and its
 * variations are removed only when the store deleted the product, or, after a second question,
 * when the store reports the exact not-found text for that item number.
 */
#include "catalog/U_WebStoreItem.h"

#include "catalog/WebStoreScreens.h"
#include "catalog/u_WooCommerceAPI.h"
#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/LikePattern.h"
#include "shell/Unit2.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

// The list table's three fields (the store's id, the name, the item number)
// and no more: the descriptions stay on the server.
const char *const kSearchSql = "select webstoreid as id, itemname as name, itemid as sku from internetheaditem"
                               " where ItemID like :ItemID escape '!' and ItemName like :ItemName escape '!'";
// Both deletes are keyed by the item number; variation rows are those whose internetheadid equals
// it.
const char *const kDeleteHeadSql = "delete from internetheaditem where itemid = :itemid";
const char *const kDeleteVariationsSql = "delete from internetheaditemvariations where internetheadid = :itemid";

using u_WooCommerceAPI::companyDb;

} // namespace

TF_WebStoreItem::TF_WebStoreItem(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("U_WebStoreItem"));
    edItemID = FormLoader::child<QLineEdit>(this, "edItemID");
    edItemName = FormLoader::child<QLineEdit>(this, "edItemName");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    cxButton5 = FormLoader::child<QPushButton>(this, "cxButton5");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton3 = FormLoader::child<QPushButton>(this, "cxButton3");
    cxButton4 = FormLoader::child<QPushButton>(this, "cxButton4");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");

    DataGrid &g = *cxGrid1;
    g.addColumn(QStringLiteral("sku"), QStringLiteral("Vörunúmer"));
    g.addColumn(QStringLiteral("name"), QStringLiteral("Vöruheiti"));
    g.addColumn(QStringLiteral("id"), QStringLiteral("WooID"));
    // The calculated column always yields an empty value and is hidden, so it adds a Lýsing column
    // without any data from the query.
    g.addCalculatedColumn(QStringLiteral("Lysing"), QStringLiteral("Lýsing"), RowStore::Type::Text,
                          [](const RowStore &, int) { return QVariant(); });
    g.setColumnVisible(QStringLiteral("Lysing"), false);
    g.setFilterRowVisible(false); // the "Leit" boxes search
}

TF_WebStoreItem::~TF_WebStoreItem() = default;

void TF_WebStoreItem::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show loads; later shows keep the list until "Leita" or a delete reloads it.
    if (!m_shown) {
        m_shown = true;
        getDataFromWooCommerce();
    }
}

void TF_WebStoreItem::getDataFromWooCommerce()
{
    SqlQuery q(companyDb(), QLatin1String(kSearchSql));
    // The two boxes become LIKE patterns through LikePattern, matched with '!' as the escape
    // character that the SQL declares.
    q.bind(QStringLiteral("ItemID"), LikePattern::beginningWith(edItemID->text()))
        .bind(QStringLiteral("ItemName"), LikePattern::containing(edItemName->text()));
    cxGrid1->loadFrom(q);
}

const RowStore &TF_WebStoreItem::rows() const
{
    return cxGrid1->rows();
}

QString TF_WebStoreItem::focusedSku() const
{
    const int row = cxGrid1->focusedRow();
    // No focused row gives an empty item number, which the card and delete handlers treat as
    // nothing chosen.
    return row < 0 ? QString() : cxGrid1->value(row, QStringLiteral("sku")).toString();
}

void TF_WebStoreItem::cxButton5Click() { getDataFromWooCommerce(); }

void TF_WebStoreItem::cxButton2Click()
{
    WebStoreScreens::CardRequest request;
    request.newItem = true;
    WebStoreScreens::openCard(request);
}

void TF_WebStoreItem::cxButton3Click()
{
    const QString sku = focusedSku();
    if (sku.isEmpty()) {
        Dialogs::error(QStringLiteral("Ekki hægt að opna spjald á vöru með engu vörunúmeri"));
        return;
    }
    WebStoreScreens::CardRequest request;
    request.headItemId = sku;
    WebStoreScreens::openCard(request);
}

void TF_WebStoreItem::cxButton4Click()
{
    // The question comes before the row is checked; answering Yes with no focused row does nothing
    // further.
    if (Dialogs::message(Dialogs::Kind::Confirmation, QStringLiteral("Ertu viss um að þú viljir eyða vöru ?"),
                         Dialogs::Yes | Dialogs::Cancel)
        != Dialogs::Yes)
        return;
    const QString sku = focusedSku();
    if (sku.isEmpty())
        return;
    auto api = WebStoreScreens::newClient();
    u_WooCommerceAPI::TProduct product;
    product.sku = sku;
    try {
        if (!api->DeleteProduct(product)) {
            // The store has no product with this number: the local rows are
            // all that is left of it.
            if (product.JsonErrorMessage == QStringLiteral("Item not found : ") + sku) {
                offerLocalDelete(sku, product.JsonErrorMessage);
                return;
            }
            Dialogs::error(QStringLiteral("Vörunni var ekki eytt í vefversluninni; ekkert var fjarlægt.\n")
                           + product.JsonErrorMessage);
            return;
        }
    } catch (const u_WooCommerceAPI::WebStoreError &e) {
        Dialogs::error(QStringLiteral("Vörunni var ekki eytt; ekkert var fjarlægt.\n") + e.message());
        return;
    }
    // Local rows go only after the store deleted the product, and then the list is reread from the
    // table.
    deleteLocalRows(sku);
    Dialogs::information(QStringLiteral("Vöru hefur verið eytt"));
    getDataFromWooCommerce();
}

void TF_WebStoreItem::offerLocalDelete(const QString &sku, const QString &why)
{
    const QString question = QStringLiteral("Varan %1 finnst ekki í vefversluninni (%2).\n"
                                            "Viltu fjarlægja hana og afbrigði hennar úr listanum ?")
                                 .arg(sku, why);
    // Answering No leaves the local rows and the list as they are.
    if (Dialogs::message(Dialogs::Kind::Confirmation, question, Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    deleteLocalRows(sku);
    Dialogs::information(QStringLiteral("Vöru hefur verið eytt"));
    getDataFromWooCommerce();
}

void TF_WebStoreItem::deleteLocalRows(const QString &sku)
{
    DbConnection &db = companyDb();
    // The head row is deleted before its variations, each as a separate statement executed in
    // turn.
    SqlQuery(db, QLatin1String(kDeleteHeadSql)).bind(QStringLiteral("itemid"), sku).exec();
    SqlQuery(db, QLatin1String(kDeleteVariationsSql)).bind(QStringLiteral("itemid"), sku).exec();
}

void TF_WebStoreItem::cxButton1Click() { close(); }
