/*
 * Reads one row of `items` by its id into a TProduct, then the VAT rate of that row's class from
 * `vsk_flokkar`. The constructor only forwards to getProductBySKU, so building a product and
 * reloading one follow the same path. The two queries must run in this order, because the second
 * binds the VSK class that the first has just read into the record.
 */
#include "sales/UProducts.h"

#include "platform/Db.h"

namespace UProducts {

TProduct::TProduct(const QString &itemsku, DbConnection &dbConnection)
{
    // Runs on members still at their defaults, so an unknown item leaves a record with empty
    // texts, zero numbers and VatPercentage 0.
    getProductBySKU(itemsku, dbConnection);
}

void TProduct::getProductBySKU(const QString &itemsku, DbConnection &dbConnection)
{
    // Only the first row returned is read, through the single next() below.
    SqlQuery q(dbConnection, QStringLiteral(
        "select id, name, birgi, birgi_vorunr, birgi_voruheiti, e_Innkost, E_Gjaldmidill, cost, cost2, "
        "inncost, cost_vsk, cost2_vsk, inncost_vsk, EAN, discount, discount_locked, qty, qty_status, "
        "qty_order, qty_inOrder, placement, voruflokkur1, VSK, isPackage, Ovirk, gjafabref, Description, "
        "AskForPrice, netPrice, SpecialNetPrice, isNetItem, isVideoItem, printInKitchen, "
        "baseUnitOfMeasureId, salesUnitOfMeasureId, itemDiscountGroup, GetQtyFromScale, modified "
        "from items where items.id = :itemsku"));
    q.bind(QStringLiteral("itemsku"), itemsku);
    q.exec();
    // With no row nothing is assigned. On a record reused for a second number, every field keeps
    // the value of the earlier item, VSK included.
    if (q.next()) {
        id = q.asString(QStringLiteral("id"));
        name = q.asString(QStringLiteral("name"));
        birgi = q.asString(QStringLiteral("birgi"));
        birgi_vorunr = q.asString(QStringLiteral("birgi_vorunr"));
        birgi_voruheiti = q.asString(QStringLiteral("birgi_voruheiti"));
        // Prices and quantities come through asFloat into doubles; flags and classes come through
        // asInteger into ints.
        e_Innkost = q.asFloat(QStringLiteral("e_Innkost"));
        E_Gjaldmidill = q.asString(QStringLiteral("E_Gjaldmidill"));
        cost = q.asFloat(QStringLiteral("cost"));
        cost2 = q.asFloat(QStringLiteral("cost2"));
        inncost = q.asFloat(QStringLiteral("inncost"));
        cost_vsk = q.asFloat(QStringLiteral("cost_vsk"));
        cost2_vsk = q.asFloat(QStringLiteral("cost2_vsk"));
        inncost_vsk = q.asFloat(QStringLiteral("inncost_vsk"));
        EAN = q.asString(QStringLiteral("EAN"));
        discount = q.asInteger(QStringLiteral("discount"));
        discount_locked = q.asInteger(QStringLiteral("discount_locked"));
        qty = q.asFloat(QStringLiteral("qty"));
        qty_status = q.asInteger(QStringLiteral("qty_status"));
        qty_order = q.asInteger(QStringLiteral("qty_order"));
        qty_inOrder = q.asInteger(QStringLiteral("qty_inOrder"));
        placement = q.asString(QStringLiteral("placement"));
        voruflokkur1 = q.asString(QStringLiteral("voruflokkur1"));
        VSK = q.asInteger(QStringLiteral("VSK"));
        isPackage = q.asInteger(QStringLiteral("isPackage"));
        Ovirk = q.asInteger(QStringLiteral("Ovirk"));
        gjafabref = q.asInteger(QStringLiteral("gjafabref"));
        Description = q.asString(QStringLiteral("Description"));
        AskForPrice = q.asInteger(QStringLiteral("AskForPrice"));
        netPrice = q.asFloat(QStringLiteral("netPrice"));
        SpecialNetPrice = q.asFloat(QStringLiteral("SpecialNetPrice"));
        isNetItem = q.asInteger(QStringLiteral("isNetItem"));
        isVideoItem = q.asInteger(QStringLiteral("isVideoItem"));
        printInKitchen = q.asInteger(QStringLiteral("printInKitchen"));
        baseUnitOfMeasureId = q.asString(QStringLiteral("baseUnitOfMeasureId"));
        salesUnitOfMeasureId = q.asString(QStringLiteral("salesUnitOfMeasureId"));
        itemDiscountGroup = q.asString(QStringLiteral("itemDiscountGroup"));
        GetQtyFromScale = q.asInteger(QStringLiteral("GetQtyFromScale"));
        modified = q.asDateTime(QStringLiteral("modified"));
    }

    // The rate is looked up even for an unknown item (class 0 then).
    SqlQuery v(dbConnection, QStringLiteral(
        "select vsk_flokkar.VSK, vsk_flokkar.name, vsk_flokkar.id from vsk_flokkar "
        "where vsk_flokkar.id = :id"));
    // VSK is whatever the record holds now: the new item's class, 0 on a fresh record with no row,
    // or the earlier item's class on a reused one.
    v.bind(QStringLiteral("id"), VSK);
    v.exec();
    // A class with no row in `vsk_flokkar` gives a rate of 0 rather than leaving an earlier rate
    // in place.
    VatPercentage = v.next() ? v.asFloat(QStringLiteral("VSK")) : 0.0;
}

} // namespace UProducts
