#pragma once
// The item record that sale lines are made from: one row of `items` with the
// VAT rate of its class from `vsk_flokkar`, read by item number. Kept in its
// own namespace: the web store has a product class of the same name.

#include <QDateTime>
#include <QString>

class DbConnection;

namespace UProducts {

class TProduct {
public:
    /// An empty record (texts empty, numbers 0).
    TProduct() = default;
    /// An empty record, then getProductBySKU.
    TProduct(const QString &itemsku, DbConnection &dbConnection);

    /// Fills the record from `items` when the number is known, and sets
    /// `VatPercentage` from the class in `VSK` either way (0 when the class
    /// has no row). Throws DbError.
    void getProductBySKU(const QString &itemsku, DbConnection &dbConnection);

    QString id;
    QString name;
    QString birgi;
    QString birgi_vorunr;
    QString birgi_voruheiti;
    double e_Innkost = 0;
    QString E_Gjaldmidill;
    double cost = 0;
    double cost2 = 0;
    double inncost = 0;
    double cost_vsk = 0;
    double cost2_vsk = 0;
    double inncost_vsk = 0;
    QString EAN;
    int discount = 0;
    int discount_locked = 0;
    double qty = 0;
    int qty_status = 0;
    int qty_order = 0;
    int qty_inOrder = 0;
    QString placement;
    QString voruflokkur1;
    int VSK = 0;
    int isPackage = 0;
    int Ovirk = 0;
    int gjafabref = 0;
    QString Description;
    int AskForPrice = 0;
    double netPrice = 0;
    double SpecialNetPrice = 0;
    int isNetItem = 0;
    int isVideoItem = 0;
    int printInKitchen = 0;
    QString baseUnitOfMeasureId;
    QString salesUnitOfMeasureId;
    QString itemDiscountGroup;
    int GetQtyFromScale = 0;
    double VatPercentage = 0;
    QDateTime modified;
};

} // namespace UProducts
