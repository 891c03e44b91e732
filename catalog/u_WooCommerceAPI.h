#pragma once
// The client of the shop's WooCommerce web store (REST API v3, JSON): products
// and their variations, product attributes and their terms, orders; and the
// local mirror tables of the company database (internetheaditem,
// internetheaditemvariations, attributes, attributesterms).
//
// A screen makes one TWooCommerceAPI per action, sets ApiURL, ConsumerKey and
// ConsumerSecret from Form2->Settings (ApiPath, ApiConsumerKey,
// ApiConsumerSecret) and calls operations; each sends one request (two for
// those that first look a product up by SKU) and waits for the answer.
//
// Results: writes return true/false and leave a result text in the record's
// JsonErrorMessage ("Create Success", or a prefix + the store's code + " = " +
// its message); reads return the status test. A web store that cannot be
// reached, or that answers success with something that is not the expected
// JSON, throws WebStoreError (the look-ups by SKU show the transport message
// and report failure instead). Ids that go into a URL path must be decimal
// digits; otherwise nothing is sent (writes say "invalid_id = ...").
//
// Credentials: over https the consumer key and secret go as HTTP Basic
// authentication on every request; over http they never travel, and the
// request is signed with the OAuth 1.0a query parameters when the settings'
// "authtype" is 1. The secret is never logged, shown or put in a message.
//
// Everything is in namespace u_WooCommerceAPI: the sales side has an item
// record called TProduct too, so the web product is always
// u_WooCommerceAPI::TProduct.

#include "platform/OAuth1.h"
#include "platform/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

class DbConnection;

class DataSet;
class QNetworkAccessManager;

namespace u_WooCommerceAPI {

/// The main window's company connection; DbError when there is none.
DbConnection &companyDb();

/// The web store could not be reached, or answered with something that is not
/// the JSON the operation expects.
class WebStoreError : public std::runtime_error {
public:
    explicit WebStoreError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// One term of an attribute (one colour, one size).
class TAttributeTerms {
public:
    QString id;
    QString name;
    QString slug;
    QString description;
    QString menu_order;
    QString count;
    QString parent_id; // the attribute's id when the term is stored locally
    QString JsonErrorMessage;
};

/// A product attribute as the store knows it; all values are text.
class TAttribute {
public:
    TAttribute() = default;
    TAttribute(const TAttribute &) = delete;
    TAttribute &operator=(const TAttribute &) = delete;

    QString id;
    QString name;
    QString slug;
    QString attype; // sent as "type"
    QString order_by;
    QString has_archives;
    QString position;
    QString visible;
    QString variation;
    QStringList Terms; // kept for callers; no operation fills or reads it
    std::vector<std::unique_ptr<TAttributeTerms>> AttributesTerms;
    QString JsonErrorMessage;

    /// Appends a term named `termName` and returns it.
    TAttributeTerms &AddTerm(const QString &termName);
};

/// A product or a variation of the web store.
class TProduct {
public:
    TProduct() = default;
    TProduct(const TProduct &) = delete;
    TProduct &operator=(const TProduct &) = delete;

    QString sku;
    QString name;
    QString price;       // sent as "regular_price"
    QString description; // HTML
    qint32 qty = 0;
    QString wooID;       // the store's id; empty until known
    QString tags;
    QString apiMessage;  // HTTP status text of the last write
    QString jsonDATA;    // body of the last write's answer
    qint32 discount = 0; // percent, for the stock update
    QString JsonErrorMessage;
    std::vector<std::unique_ptr<TAttribute>> Attributes;

    /// Appends an attribute and returns it.
    TAttribute &AddAttribute();

    /// `unitPrice` of the first `salesprice` row of the item and sales code, as
    /// text; empty when there is none. Throws DbError.
    QString GetPrice(const QString &ItemId, const QString &SalesCode);
    /// Fills nothing; false.
    bool AutoFillDefaultAttributes();
};

/// An owning list of web products.
class TProductList : public std::vector<std::unique_ptr<TProduct>> {};

/// One order of the web store.
class TwooOrders {
public:
    TwooOrders() = default;
    TwooOrders(const TwooOrders &) = delete;
    TwooOrders &operator=(const TwooOrders &) = delete;

    QString orderid;
    QString CustomerName;
    QString CustomerAddress;
    QString CustomerPhone;
    QDateTime orderDate;
    double totalSum = 0;
    QString jsonDATA;
    QString JsonErrorMessage;
    std::vector<std::unique_ptr<TProduct>> Items; // the order lines
};

/// An owning list of orders with the body of the last order list.
class TCustomersOrders : public std::vector<std::unique_ptr<TwooOrders>> {
public:
    QString jsonDATA;
    QString JsonErrorMessage;
};

class TWooCommerceAPI {
public:
    TWooCommerceAPI();
    ~TWooCommerceAPI();
    TWooCommerceAPI(const TWooCommerceAPI &) = delete;
    TWooCommerceAPI &operator=(const TWooCommerceAPI &) = delete;

    QString ConsumerKey;
    QString ConsumerSecret;
    QString ApiURL; // every resource is relative to it
    /// How long one request may take before it counts as not answered.
    int TimeoutMs = 60000;

    /// Asks the store for one product: true when the address and the keys
    /// are right. False (LastErrorText() says why) when the store refuses;
    /// WebStoreError when it cannot be reached or answers with something that
    /// is not its product list.
    bool CheckConnection();

    // Products and variations.
    bool CreateProduct(TProduct &wooProduct);
    bool UpdateProduct(TProduct &wooProduct);
    bool CreateProductVariations(const QString &ParentWooID, TProduct &wooProduct);
    /// Without `sendPriceAndStock` the body leaves out "regular_price",
    /// "stock_quantity" and "manage_stock", so what the store holds stays.
    bool UpdateProductVariations(const QString &ParentWooID, TProduct &wooProduct, bool sendPriceAndStock = true);
    bool DeleteProduct(TProduct &wooProduct);
    bool GetProductFromWeb(const QString &sku, bool &Success, TProduct &wooProduct);
    bool UpdateItemQtyOnWeb(TProduct &wooProduct);
    /// Appends rows (text fields id, sku, name) for the store's first page.
    bool WebItemsAllToDataset(DataSet &Dataset);
    /// One page of at most 100 products.
    bool getAllItemsOnWebStore(TProductList &Products);
    /// Inserts the created product into internetheaditem. Throws DbError.
    void ProductSaveToDatabase(const TProduct &Product);

    // Attributes and terms.
    /// Appends rows (text fields id, name, slug, order_by, terms).
    bool AttributesAllToDataset(DataSet &Dataset);
    bool AttributesCreate(TAttribute &Attrib);
    bool AttributesDelete(const QString &id);
    void AttributesSaveToDatabase(const TAttribute &Attrib);
    void AttributesDeleteFromDatabase(const TAttribute &Attrib);
    /// Appends rows (text fields id, name, slug, menu_order, description).
    bool AttributesTermsAllToDataset(const QString &attributeid, DataSet &Dataset);
    bool AttributesTermsCreate(TAttributeTerms &Attrib, const QString &attributeid);
    bool AttributesTermsDelete(const QString &id, const QString &attributeid);
    void AttributesTermsSaveToDatabase(const TAttributeTerms &AttribTerms);
    void AttributesTermsDeleteFromDatabase(const TAttributeTerms &Attrib);
    /// Appends the local terms of an attribute; true.
    bool AttributesTermsAllToDatasetFromLocalDB(const QString &attributeid, DataSet &Dataset);

    // Orders.
    bool GetOrders(TCustomersOrders &Orders);

    /// The last answer: its HTTP status (0 when none came) and "code = message"
    /// of its error (the store's error object, else the status and its text,
    /// else why nothing came). For screens that report a failed delete or list.
    int LastStatus() const { return m_response.status; }
    /// What is wrong with a store address, in words the clerk can act on
    /// (where to set it); empty when it is an http or https address.
    static QString addressProblem(const QString &apiUrl);
    QString LastErrorText() const;

private:
    struct Response {
        bool received = false;
        int status = 0;
        QString statusText;
        QString body;
        QString transportError;
    };
    enum class Signing { PerSetting, PerSettingHttpOnly };

    /// Sends one request; the resource is relative to ApiURL, `query` goes in
    /// its order (the OAuth parameters follow it when signing). Throws
    /// WebStoreError when no answer comes.
    const Response &send(const QByteArray &method, const QString &resource, const OAuth1::Parameters &query,
                         const QByteArray *body = nullptr, Signing signing = Signing::PerSetting);
    bool success() const;
    QString failureText(const QString &prefix) const;
    bool GetWooItemIdFromWeb(bool &Success, TProduct &wooProduct);
    /// A store that cannot be reached is shown in a message box and the
    /// look-up reports failure (Shown), or it reaches the caller as
    /// WebStoreError (Thrown), for an operation that reports it once itself.
    enum class Unreachable { Shown, Thrown };
    bool lookUpBySku(const QString &sku, bool &Success, TProduct &wooProduct, bool copyProduct,
                     Unreachable unreachable = Unreachable::Shown);
    bool writeProduct(const QByteArray &method, const QString &resource, TProduct &wooProduct, const OrderedJson &body,
                      const QString &successText, const QString &failurePrefix, bool takeId);

    QNetworkAccessManager *m_network;
    Response m_response;
};

/// Builds the JSON body of a product write (CreateProduct with `forCreate`).
OrderedJson productBody(const TProduct &product, bool forCreate, const QString &postStatus);
/// Builds the JSON body of a variation write (without price, stock quantity
/// and stock management unless `withPriceAndStock`); throws WebStoreError
/// when an attribute has no term.
OrderedJson variationBody(const TProduct &variation, bool withPriceAndStock = true);

} // namespace u_WooCommerceAPI

using u_WooCommerceAPI::TAttribute;
using u_WooCommerceAPI::TAttributeTerms;
using u_WooCommerceAPI::TCustomersOrders;
using u_WooCommerceAPI::TProductList;
using u_WooCommerceAPI::TWooCommerceAPI;
using u_WooCommerceAPI::TwooOrders;
