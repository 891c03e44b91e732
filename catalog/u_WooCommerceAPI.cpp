/*
 * Talks to the web store's REST API over HTTP: it builds JSON bodies, sends requests and turns the
 * answers into products, attributes, terms, orders and dataset rows, with some results also
 * written to tables of the company database. Each public method goes through send, which resets
 * and refills the single shared m_response, blocks in a local event loop until the reply arrives
 * or TimeoutMs passes, and throws WebStoreError when no HTTP answer arrives. Methods then check
 * success() and read m_response.body through the JSON helpers below. Those helpers throw when the
 * answer has the wrong shape. Record fields such as JsonErrorMessage carry the outcome text back
 * to the caller.
 */
#include "catalog/u_WooCommerceAPI.h"

#include "platform/Clock.h"
#include "platform/DataSet.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <limits>

namespace u_WooCommerceAPI {

// Every database method reaches the connection through here, so a missing main form or connection
// becomes a DbError the caller can catch instead of a null dereference.
DbConnection &companyDb()
{
    if (!Form2 || !Form2->LocalDBConnection)
        throw DbError(QStringLiteral("There is no connection to the company database."));
    return *Form2->LocalDBConnection;
}


namespace {

// Where the clerk sets the store's address: the settings screen's page and field.
const char *const kAddressSetting = "Stillingar → Netverslun → ApiPath";

// Falls back to a function-local static default, so the returned reference stays valid for the
// whole program even while the main form or its settings do not exist.
const TPortalClientSetting &settings()
{
    static const TPortalClientSetting defaults{QString()};
    return Form2 && Form2->Settings ? *Form2->Settings : defaults;
}

// An id that goes into a URL path: decimal digits only, so that no text of a
// record can change which resource a request reaches.
bool isStoreId(const QString &id)
{
    if (id.isEmpty())
        return false;
    // Compares UTF-16 code units against the ASCII range, so digits from other scripts are
    // rejected; leading zeros such as "007" still pass.
    for (const QChar c : id)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Follows the "prefix + code = message" shape that failureText produces, so callers show either
// kind of failure the same way.
QString invalidIdText(const QString &prefix, const QString &id)
{
    return prefix + QStringLiteral("invalid_id = The web-store id \"%1\" is not a number").arg(id);
}

QString snippet(const QString &body)
{
    // Collapses runs of whitespace and newlines to single spaces first, so an HTML page of 300
    // characters shows as its first 120 characters followed by "...".
    QString text = body.simplified();
    if (text.isEmpty())
        return QStringLiteral("(empty)");
    return text.size() > 120 ? text.left(120) + QStringLiteral("...") : text;
}

// A member as text: a string its value, a number its JSON text, a boolean
// "true"/"false", null the empty text. A dotted name reads a nested object.
QString memberText(const QJsonObject &object, const QString &name, const QString &context)
{
    // With name "billing.phone" the loop steps into the object "billing" and reads "phone"; a
    // missing step, or a middle step that is not an object, throws with the full dotted name and
    // the context.
    const QStringList path = name.split(QLatin1Char('.'));
    QJsonObject current = object;
    QJsonValue value;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!current.contains(path[i]))
            throw WebStoreError(QStringLiteral("The web store's answer to %1 has no member \"%2\".").arg(context, name));
        value = current.value(path[i]);
        if (i + 1 < path.size()) {
            if (!value.isObject())
                throw WebStoreError(QStringLiteral("The web store's answer to %1 has no member \"%2\".").arg(context, name));
            current = value.toObject();
        }
    }
    // Null and undefined members fall to the default branch and give empty text, while a missing
    // member has already thrown above.
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // The lowest qint64 serves as a sentinel because toInteger returns the given default when
        // the double is not a whole number: 42.0 gives "42", while 19.99 fails the test and gives
        // "19.99" through the shortest round-trip form.
        constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
        const qint64 whole = value.toInteger(notWhole);
        if (whole != notWhole)
            return QString::number(whole);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    // Nested objects and arrays come back as compact JSON text, so a caller can store them without
    // knowing their structure.
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
        return QString();
    }
}

QJsonDocument parseBody(const QString &body, const QString &context, bool wantArray)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
    // Valid JSON of the wrong top-level kind counts as a failure too, so a list endpoint answering
    // with an error object throws here instead of yielding an empty array.
    if (error.error != QJsonParseError::NoError || (wantArray ? !doc.isArray() : !doc.isObject()))
        throw WebStoreError(QStringLiteral("The web store's answer to %1 is not a JSON %2: %3")
                                .arg(context, wantArray ? QStringLiteral("list") : QStringLiteral("object"), snippet(body)));
    return doc;
}

QJsonArray answerArray(const QString &body, const QString &context)
{
    return parseBody(body, context, true).array();
}

QJsonObject answerObject(const QString &body, const QString &context)
{
    return parseBody(body, context, false).object();
}

QJsonObject elementObject(const QJsonValue &value, const QString &context)
{
    // Used on every element of a list answer, so a number or string inside the list stops the
    // whole read with a WebStoreError.
    if (!value.isObject())
        throw WebStoreError(QStringLiteral("An element of the web store's answer to %1 is not a JSON object.").arg(context));
    return value.toObject();
}

void appendTextRow(DataSet &dataset, const QJsonObject &element, const QStringList &fields, const QString &context)
{
    // All members are read before the row is appended, so a missing member throws before the
    // dataset gets a half-filled row.
    QVector<QVariant> values;
    for (const QString &field : fields)
        values.append(memberText(element, field, context));
    const int row = dataset.appendRow();
    for (qsizetype i = 0; i < fields.size(); ++i)
        dataset.setValue(row, fields[i], values[i]);
}

void putOnClipboard(const QByteArray &json)
{
    // The clipboard exists only in a GUI application; under a plain core application the request
    // JSON is not copied and nothing fails.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        app->clipboard()->setText(QString::fromUtf8(json));
}

} // namespace

// Keeps the QString alongside the std::string that runtime_error holds, so message() returns the
// text without a round trip through std::string.
WebStoreError::WebStoreError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

TAttributeTerms &TAttribute::AddTerm(const QString &termName)
{
    // Terms are held through unique_ptr, so the returned reference stays valid when later AddTerm
    // calls make the vector reallocate.
    AttributesTerms.push_back(std::make_unique<TAttributeTerms>());
    AttributesTerms.back()->name = termName;
    return *AttributesTerms.back();
}

TAttribute &TProduct::AddAttribute()
{
    // Same ownership as AddTerm: the reference stays valid while the product lives, whatever is
    // appended after it.
    Attributes.push_back(std::make_unique<TAttribute>());
    return *Attributes.back();
}

QString TProduct::GetPrice(const QString &ItemId, const QString &SalesCode)
{
    // Selects every column but reads only unitPrice from the first row the query returns; an item
    // with no matching row gives empty text rather than zero.
    SqlQuery q(companyDb(), QStringLiteral("select itemId, salesType, salesCode, startingDate, endingDate, unitPrice,"
                                           " minimumQty, unitOfMeasureId, id, modified from salesprice"
                                           " where itemId = :itemid and SalesCode = :salescode"));
    // Both values are bound, not pasted into the SQL, so quotes in an item id or sales code cannot
    // change the statement.
    q.bind(QStringLiteral("itemid"), ItemId).bind(QStringLiteral("salescode"), SalesCode).exec();
    if (!q.next())
        return QString();
    return q.value(QStringLiteral("unitPrice")).toString();
}

bool TProduct::AutoFillDefaultAttributes()
{
    return false;
}

// ---------------------------------------------------------------------------
// Request bodies
// ---------------------------------------------------------------------------

OrderedJson productBody(const TProduct &product, bool forCreate, const QString &postStatus)
{
    // Every term name of an attribute becomes one entry of its "options" list, in the order the
    // terms were added.
    OrderedJson attributes = OrderedJson::array();
    for (const auto &attribute : product.Attributes) {
        OrderedJson options = OrderedJson::array();
        for (const auto &term : attribute->AttributesTerms)
            options.append(term->name);
        attributes.append(OrderedJson::object()
                              .add(QStringLiteral("name"), attribute->name)
                              .add(QStringLiteral("id"), attribute->id)
                              .add(QStringLiteral("position"), attribute->position)
                              .add(QStringLiteral("visible"), attribute->visible)
                              .add(QStringLiteral("variation"), attribute->variation)
                              .add(QStringLiteral("options"), options));
    }
    // The product always goes out as "variable", and its description fills both the long and the
    // short description.
    OrderedJson body = OrderedJson::object();
    body.add(QStringLiteral("name"), product.name)
        .add(QStringLiteral("type"), QStringLiteral("variable"))
        .add(QStringLiteral("regular_price"), product.price)
        .add(QStringLiteral("description"), product.description)
        .add(QStringLiteral("short_description"), product.description)
        .add(QStringLiteral("sku"), product.sku);
    // Stock and status are sent only on create; an update leaves the store's stock and publication
    // status as they are.
    if (forCreate) {
        body.add(QStringLiteral("stock_quantity"), QString::number(product.qty));
        body.add(QStringLiteral("status"), postStatus);
    }
    body.add(QStringLiteral("attributes"), attributes);
    return body;
}

OrderedJson variationBody(const TProduct &variation, bool withPriceAndStock)
{
    // A variation names exactly one option per attribute: the first term is taken and any further
    // terms are ignored.
    OrderedJson attributes = OrderedJson::array();
    for (const auto &attribute : variation.Attributes) {
        // Throws before any request is built, so a term-less attribute never reaches the store.
        if (attribute->AttributesTerms.empty())
            throw WebStoreError(QStringLiteral("The attribute \"%1\" of the variation %2 has no term.")
                                    .arg(attribute->name, variation.sku));
        attributes.append(OrderedJson::object()
                              .add(QStringLiteral("name"), attribute->name)
                              .add(QStringLiteral("id"), attribute->id)
                              .add(QStringLiteral("option"), attribute->AttributesTerms.front()->name));
    }
    OrderedJson body = OrderedJson::object();
    body.add(QStringLiteral("name"), variation.name);
    // Price and stock are optional so a variation can be renamed or have its attributes changed
    // without overwriting the store's stock count.
    if (withPriceAndStock)
        body.add(QStringLiteral("regular_price"), variation.price);
    body.add(QStringLiteral("sku"), variation.sku);
    if (withPriceAndStock) {
        body.add(QStringLiteral("stock_quantity"), QString::number(variation.qty));
        body.add(QStringLiteral("manage_stock"), QStringLiteral("true"));
    }
    body.add(QStringLiteral("attributes"), attributes);
    return body;
}

// ---------------------------------------------------------------------------
// The request cycle
// ---------------------------------------------------------------------------

TWooCommerceAPI::TWooCommerceAPI() : m_network(new QNetworkAccessManager)
{
    // Redirects would carry the Basic header to wherever the store points;
    // the store's own address is the setting.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

TWooCommerceAPI::~TWooCommerceAPI()
{
    delete m_network;
}

const TWooCommerceAPI::Response &TWooCommerceAPI::send(const QByteArray &method, const QString &resource,
                                                       const OAuth1::Parameters &query, const QByteArray *body,
                                                       Signing signing)
{
    // Resetting first means that a throw below always leaves received false, so success() and
    // LastErrorText never report the previous request.
    m_response = Response();

    // Joins with exactly one slash: a setting ending in "/v3" and one ending in "/v3/" both lead
    // to ".../v3/products".
    QString address = ApiURL.trimmed();
    if (!address.isEmpty() && !resource.isEmpty() && !address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    address += resource;
    // Only the configured address is checked, before anything is sent, so a bad setting throws
    // with a message telling the clerk where to correct it.
    m_response.transportError = addressProblem(ApiURL);
    if (!m_response.transportError.isEmpty())
        throw WebStoreError(m_response.transportError);
    QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool https = scheme == QLatin1String("https");

    OAuth1::Parameters parameters = query;
    // Signing per setting: with auth type 1, Signing::PerSetting signs on every scheme, while
    // PerSettingHttpOnly signs only over plain http. With any other auth type no request is
    // signed.
    const bool sign = settings().WebstoreAuthType == 1 && (signing == Signing::PerSetting || !https);
    if (sign) {
        // Fresh nonce and timestamp for every request, signed over the request
        // as it goes: method, URL without query, every query parameter.
        parameters.append({QStringLiteral("oauth_consumer_key"), ConsumerKey});
        parameters.append({QStringLiteral("oauth_timestamp"), QString::number(Clock::now().toSecsSinceEpoch())});
        parameters.append({QStringLiteral("oauth_nonce"), OAuth1::nonce()});
        parameters.append({QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")});
        parameters.append({QStringLiteral("oauth_version"), QStringLiteral("1")});
        // The base string is taken before oauth_signature is appended and before the query is set
        // on the URL, so the signature covers every other parameter exactly once.
        const QByteArray base = OAuth1::signatureBaseString(method, url, parameters);
        parameters.append({QStringLiteral("oauth_signature"), QString::fromLatin1(OAuth1::hmacSha1(base, ConsumerSecret))});
    }
    // Caller parameters and OAuth parameters travel together in one encoded query; a request with
    // neither keeps the URL without a query.
    if (!parameters.isEmpty())
        url.setQuery(QString::fromLatin1(OAuth1::encodeQuery(parameters)), QUrl::StrictMode);

    QNetworkRequest request(url);
    // Forces a network round trip, so a look-up never reads a stale cached product list.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Accept", "application/json");
    // Over https with auth type 1 and Signing::PerSetting a request carries both the signature and
    // the Basic header; over http with another auth type it carries no credentials at all.
    if (https) // only over an encrypted connection do the key and secret travel
        request.setRawHeader("Authorization", "Basic " + (ConsumerKey + QLatin1Char(':') + ConsumerSecret).toUtf8().toBase64());
    if (body)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=UTF-8"));

    QNetworkReply *reply = nullptr;
    // GET has its own call, while every other verb goes through sendCustomRequest, with the JSON
    // body when one is given.
    if (method == "GET")
        reply = m_network->get(request);
    else if (body)
        reply = m_network->sendCustomRequest(request, method, *body);
    else
        reply = m_network->sendCustomRequest(request, method);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    // A timeout aborts the reply, which makes it emit finished, so the loop always ends through
    // this single connection.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    timer.start(TimeoutMs);
    // A reply that has already finished would never emit finished again, so the loop runs only
    // while the reply is still pending.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Any HTTP status, 404 and 500 included, counts as received and is returned normally; only
    // timeouts and connection failures throw.
    if (!timedOut && status.isValid()) {
        m_response.received = true;
        m_response.status = status.toInt();
        m_response.statusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        m_response.body = QString::fromUtf8(reply->readAll());
    } else if (timedOut) {
        // The shown seconds come from TimeoutMs, so 30000 prints as "30", and the address is shown
        // without its query.
        m_response.transportError = QStringLiteral("Vefverslunin svaraði ekki innan %1 sekúndna (%2). Reyndu aftur síðar; "
                                                   "svari hún ekki heldur þá, athugaðu vefslóðina í %3.")
                                        .arg(QString::number(TimeoutMs / 1000.0), url.toString(QUrl::RemoveQuery),
                                             QString::fromUtf8(kAddressSetting));
    } else {
        // The error text of Qt names the whole address; the query is left out
        // of what we show.
        QString text = reply->errorString();
        // The query can hold the consumer key and the signature, so it is cut from the error text
        // before the clerk sees it.
        text.replace(url.toString(QUrl::FullyEncoded), url.toString(QUrl::RemoveQuery));
        m_response.transportError = QStringLiteral("Ekki náðist samband við vefverslunina: %1\n"
                                                   "Athugaðu nettenginguna og vefslóðina í %2, og reyndu aftur.")
                                        .arg(text, QString::fromUtf8(kAddressSetting));
    }
    // The reply is freed once control returns to the event loop; everything needed from it has
    // been copied into m_response by now.
    reply->deleteLater();
    if (!m_response.received)
        throw WebStoreError(m_response.transportError);
    return m_response;
}

QString TWooCommerceAPI::addressProblem(const QString &apiUrl)
{
    // An address passes when it parses strictly, has a host, and uses http or https in any letter
    // case.
    const QUrl url(apiUrl.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return QString();
    const QString where = QStringLiteral("%1 og ýttu á „Vista“. Slóðin byrjar á https:// (eða http://) og endar "
                                         "oftast á /wp-json/wc/v3/.")
                              .arg(QString::fromUtf8(kAddressSetting));
    // An empty setting and a malformed one get different messages, and only the malformed one
    // echoes the text the clerk typed.
    if (apiUrl.trimmed().isEmpty())
        return QStringLiteral("Vefslóð vefverslunarinnar vantar. Skráðu hana í ") + where;
    return QStringLiteral("Vefslóð vefverslunarinnar, „%1“, er ekki gild http- eða https-slóð. Leiðréttu hana í ")
               .arg(apiUrl)
        + where;
}

bool TWooCommerceAPI::success() const
{
    // Redirects are not followed, so a 3xx answer lands here as a failure rather than as the
    // store's answer.
    return m_response.received && m_response.status >= 200 && m_response.status <= 299;
}

QString TWooCommerceAPI::LastErrorText() const
{
    // "0" stands in the code position when no HTTP answer arrived, so callers can tell transport
    // failures from store errors.
    if (!m_response.received)
        return QStringLiteral("0 = ") + m_response.transportError;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(m_response.body.toUtf8(), &error);
    // A JSON object with a "code" member reads as "code = message": a body with code "x" and
    // message "y" gives "x = y", and a missing message gives "x = ".
    if (error.error == QJsonParseError::NoError && doc.isObject() && doc.object().contains(QStringLiteral("code"))) {
        const QJsonObject object = doc.object();
        const QString message = object.contains(QStringLiteral("message"))
                                    ? memberText(object, QStringLiteral("message"), QString())
                                    : QString();
        return memberText(object, QStringLiteral("code"), QString()) + QStringLiteral(" = ") + message;
    }
    // An answer that is no error object (a proxy's HTML page, an empty body):
    // the status and its text.
    QString message = m_response.statusText;
    // Falls back to the reason phrase; when there is none, the text tells an empty body apart from
    // one that is not JSON.
    if (message.isEmpty())
        message = m_response.body.trimmed().isEmpty() ? QStringLiteral("empty answer") : QStringLiteral("the answer is not JSON");
    return QString::number(m_response.status) + QStringLiteral(" = ") + message;
}

QString TWooCommerceAPI::failureText(const QString &prefix) const
{
    return prefix + LastErrorText();
}

// ---------------------------------------------------------------------------
// Products and variations
// ---------------------------------------------------------------------------

bool TWooCommerceAPI::writeProduct(const QByteArray &method, const QString &resource, TProduct &wooProduct,
                                   const OrderedJson &body, const QString &successText, const QString &failurePrefix,
                                   bool takeId)
{
    // Records the store's raw body and reason phrase on the product whatever the outcome, but a
    // transport failure throws out of send before either is set.
    const QByteArray json = body.toJson();
    // The request JSON goes to the clipboard before sending, so the clerk can paste exactly what
    // was sent.
    putOnClipboard(json);
    send(method, resource, {}, &json);
    wooProduct.jsonDATA = m_response.body;
    wooProduct.apiMessage = m_response.statusText;
    if (!success()) {
        wooProduct.JsonErrorMessage = failureText(failurePrefix);
        return false;
    }
    // Even where nothing is copied, a success must be the store's JSON: a
    // proxy's or a login page's "200" is no update.
    const QJsonObject answer = answerObject(m_response.body, QString::fromLatin1(method) + QLatin1Char(' ') + resource);
    // Only creates take the store's new id; with takeId false the id already on the product is
    // kept.
    if (takeId)
        wooProduct.wooID = memberText(answer, QStringLiteral("id"), resource);
    wooProduct.JsonErrorMessage = successText;
    return true;
}

bool TWooCommerceAPI::CreateProduct(TProduct &wooProduct)
{
    // A new product is created with the post status from the settings; its stock quantity goes as
    // text.
    return writeProduct("POST", QStringLiteral("products"), wooProduct,
                        productBody(wooProduct, true, settings().WebstorePostItemStatus),
                        QStringLiteral("Create Success"), QStringLiteral("Create Error Response : "), true);
}

bool TWooCommerceAPI::UpdateProduct(TProduct &wooProduct)
{
    const QString prefix = QStringLiteral("Update Response : ");
    // The id is checked before a request is built, so an empty or non-numeric id returns false
    // with a message and no network traffic.
    if (!isStoreId(wooProduct.wooID)) {
        wooProduct.JsonErrorMessage = invalidIdText(prefix, wooProduct.wooID);
        return false;
    }
    return writeProduct("PUT", QStringLiteral("products/") + wooProduct.wooID, wooProduct,
                        productBody(wooProduct, false, QString()), QStringLiteral("Update Success"), prefix, false);
}

bool TWooCommerceAPI::CreateProductVariations(const QString &ParentWooID, TProduct &wooProduct)
{
    const QString prefix = QStringLiteral("Create Error Response : ");
    // The body is built before the id check, so an attribute without a term throws even when the
    // parent id is also bad.
    const OrderedJson body = variationBody(wooProduct);
    if (!isStoreId(ParentWooID)) {
        wooProduct.JsonErrorMessage = invalidIdText(prefix, ParentWooID);
        return false;
    }
    return writeProduct("POST", QStringLiteral("products/%1/variations").arg(ParentWooID), wooProduct, body,
                        QStringLiteral("Create Success"), prefix, true);
}

bool TWooCommerceAPI::UpdateProductVariations(const QString &ParentWooID, TProduct &wooProduct, bool sendPriceAndStock)
{
    const QString prefix = QStringLiteral("Update Response : ");
    const OrderedJson body = variationBody(wooProduct, sendPriceAndStock);
    // The parent id is checked first, so when both are bad the message names the parent.
    for (const QString &id : {ParentWooID, wooProduct.wooID}) {
        if (!isStoreId(id)) {
            wooProduct.JsonErrorMessage = invalidIdText(prefix, id);
            return false;
        }
    }
    // takeId is true here, so a successful update rewrites wooID with the id the store returns.
    return writeProduct("PUT", QStringLiteral("products/%1/variations/%2").arg(ParentWooID, wooProduct.wooID), wooProduct,
                        body, QStringLiteral("Update Success"), prefix, true);
}

bool TWooCommerceAPI::lookUpBySku(const QString &sku, bool &Success, TProduct &wooProduct, bool copyProduct,
                                  Unreachable unreachable)
{
    try {
        // The SKU goes as a query parameter, so it is encoded and cannot change the path of the
        // request.
        send("GET", QStringLiteral("products"), {{QStringLiteral("sku"), sku}});
    } catch (const WebStoreError &e) {
        // With Unreachable::Thrown a transport failure reaches the caller; otherwise it is shown
        // in a dialog and handled below as a failed look-up, because m_response was reset and
        // received stays false.
        if (unreachable == Unreachable::Thrown)
            throw;
        Dialogs::error(e.message());
    }
    // Failure clears wooID so a stale id cannot be used by a following update or delete.
    if (!success()) {
        Success = false;
        wooProduct.wooID.clear();
        wooProduct.JsonErrorMessage = failureText(QStringLiteral("Lookup Items Response : "));
        return Success;
    }
    const QString context = QStringLiteral("the look-up of SKU ") + sku;
    const QJsonArray items = answerArray(m_response.body, context);
    // An empty list is still a success: the loop leaves id empty, so wooID ends up empty and
    // callers take that as "not found".
    Success = true;
    wooProduct.JsonErrorMessage = QStringLiteral("Lookup Items ok :");
    QString id;
    for (const QJsonValue &value : items) {
        const QJsonObject element = elementObject(value, context);
        // When several products match, the last one's id wins.
        id = memberText(element, QStringLiteral("id"), context);
        if (!copyProduct)
            continue;
        // The product's own name, SKU and description are overwritten by each matching element in
        // turn.
        wooProduct.name = memberText(element, QStringLiteral("name"), context);
        wooProduct.sku = memberText(element, QStringLiteral("sku"), context);
        wooProduct.description = memberText(element, QStringLiteral("description"), context);
        // A missing "attributes" member reads as an empty array, unlike memberText, which would
        // throw.
        const QJsonArray attributes = element.value(QStringLiteral("attributes")).toArray();
        for (const QJsonValue &attributeValue : attributes) {
            const QJsonObject source = elementObject(attributeValue, context);
            auto attribute = std::make_unique<TAttribute>();
            attribute->id = memberText(source, QStringLiteral("id"), context);
            attribute->name = memberText(source, QStringLiteral("name"), context);
            attribute->position = memberText(source, QStringLiteral("position"), context);
            attribute->visible = memberText(source, QStringLiteral("visible"), context);
            attribute->variation = memberText(source, QStringLiteral("variation"), context);
            // Options that are not strings become terms with empty names.
            for (const QJsonValue &option : source.value(QStringLiteral("options")).toArray())
                attribute->AddTerm(option.toString());
            // Attributes are appended to those already on the product, not substituted for them.
            wooProduct.Attributes.push_back(std::move(attribute));
        }
    }
    wooProduct.wooID = id;
    return Success;
}

bool TWooCommerceAPI::GetWooItemIdFromWeb(bool &Success, TProduct &wooProduct)
{
    // Looks up by the product's own SKU and fills only wooID.
    return lookUpBySku(wooProduct.sku, Success, wooProduct, false);
}

bool TWooCommerceAPI::GetProductFromWeb(const QString &sku, bool &Success, TProduct &wooProduct)
{
    // Copies name, description and attributes into wooProduct from the answer for the given SKU.
    return lookUpBySku(sku, Success, wooProduct, true);
}

bool TWooCommerceAPI::DeleteProduct(TProduct &wooProduct)
{
    bool found = false;
    // A store out of reach is reported once, by the caller, as for the
    // DELETE itself.
    lookUpBySku(wooProduct.sku, found, wooProduct, false, Unreachable::Thrown);
    // found false means the look-up itself got a non-2xx answer; its error text already sits on
    // the product.
    if (!found)
        return false; // the look-up's own error text stays
    if (wooProduct.wooID.isEmpty()) {
        wooProduct.JsonErrorMessage = QStringLiteral("Item not found : ") + wooProduct.sku;
        return false;
    }
    if (!isStoreId(wooProduct.wooID)) {
        wooProduct.JsonErrorMessage = invalidIdText(QStringLiteral("Delete Response : "), wooProduct.wooID);
        return false;
    }
    // The request carries a JSON body, and its type is "simple" even though products are created
    // as "variable".
    const QByteArray json = OrderedJson::object()
                                .add(QStringLiteral("name"), wooProduct.name)
                                .add(QStringLiteral("type"), QStringLiteral("simple"))
                                .add(QStringLiteral("regular_price"), wooProduct.price)
                                .add(QStringLiteral("description"), wooProduct.description)
                                .add(QStringLiteral("short_description"), wooProduct.description)
                                .add(QStringLiteral("sku"), wooProduct.sku)
                                .add(QStringLiteral("stock_quantity"), QString::number(wooProduct.qty))
                                .toJson();
    send("DELETE", QStringLiteral("products/") + wooProduct.wooID, {}, &json);
    wooProduct.jsonDATA = m_response.body;
    wooProduct.apiMessage = m_response.statusText;
    if (!success()) {
        wooProduct.JsonErrorMessage = failureText(QStringLiteral("Delete Response : "));
        return false;
    }
    // The body must still parse as a JSON object, or a WebStoreError is thrown even after a 2xx
    // status.
    answerObject(m_response.body, QStringLiteral("DELETE products/") + wooProduct.wooID);
    wooProduct.JsonErrorMessage = QStringLiteral("Delete Success");
    return true;
}

bool TWooCommerceAPI::UpdateItemQtyOnWeb(TProduct &wooProduct)
{
    // Over https only the Basic header authenticates this look-up; it is signed only over http.
    send("GET", QStringLiteral("products"), {{QStringLiteral("sku"), wooProduct.sku}}, nullptr, Signing::PerSettingHttpOnly);
    if (!success()) {
        wooProduct.JsonErrorMessage = failureText(QStringLiteral("Lookup Items Response : "));
        return false;
    }
    wooProduct.JsonErrorMessage = QStringLiteral("Lookup Items ok :");
    const QString context = QStringLiteral("the look-up of SKU ") + wooProduct.sku;
    QString parentId, id;
    // The last match wins for both ids, so the parent and the variation always come from the same
    // element.
    for (const QJsonValue &value : answerArray(m_response.body, context)) {
        const QJsonObject element = elementObject(value, context);
        parentId = memberText(element, QStringLiteral("parent_id"), context);
        id = memberText(element, QStringLiteral("id"), context);
    }
    // An empty list leaves id empty and ends here without any write.
    if (id.isEmpty()) {
        wooProduct.JsonErrorMessage = QStringLiteral("Item not found : ") + wooProduct.sku;
        return false;
    }
    const QString prefix = QStringLiteral("Update QTY Response : ");
    // Both ids go into the path, so both must be digits before the PUT is built.
    for (const QString &each : {parentId, id}) {
        if (!isStoreId(each)) {
            wooProduct.JsonErrorMessage = invalidIdText(prefix, each);
            return false;
        }
    }

    const TPortalClientSetting &s = settings();
    OrderedJson body = OrderedJson::object();
    body.add(QStringLiteral("stock_quantity"), QString::number(wooProduct.qty));
    // The same text goes to both regular_price and price.
    if (s.WebstoreUpdateQtyIncludePrice) {
        body.add(QStringLiteral("regular_price"), wooProduct.price);
        body.add(QStringLiteral("price"), wooProduct.price);
    }
    if (s.WebstoreUpdateQtyIncludeDiscount) {
        QString salePrice;
        // A zero discount sends sale_price as empty text.
        if (wooProduct.discount != 0) {
            bool whole = false;
            // The price must be a whole number such as "1990"; "1990.50" fails the parse and
            // throws before anything is sent.
            const qint64 price = wooProduct.price.trimmed().toLongLong(&whole);
            if (!whole)
                throw WebStoreError(QStringLiteral("The price \"%1\" of %2 is not a whole number.").arg(wooProduct.price, wooProduct.sku));
            // Halves go to the even neighbour (1691.5 -> 1692).
            const double sale = double(price) - double(price * wooProduct.discount) / 100.0;
            salePrice = QString::number(qint64(std::nearbyint(sale)));
        }
        body.add(QStringLiteral("sale_price"), salePrice);
    }
    const QByteArray json = body.toJson();
    const QString resource = QStringLiteral("products/%1/variations/%2").arg(parentId, id);
    // Signed on the same rule as the look-up above.
    send("PUT", resource, {}, &json, Signing::PerSettingHttpOnly);
    wooProduct.jsonDATA = m_response.body;
    wooProduct.apiMessage = m_response.statusText;
    if (!success()) {
        wooProduct.JsonErrorMessage = failureText(prefix);
        return false;
    }
    answerObject(m_response.body, QStringLiteral("PUT ") + resource);
    wooProduct.JsonErrorMessage = QStringLiteral("Update QTY Success");
    return true;
}

bool TWooCommerceAPI::CheckConnection()
{
    // per_page 1 keeps the answer small, since only its shape is checked.
    send("GET", QStringLiteral("products"), {{QStringLiteral("per_page"), QStringLiteral("1")}});
    if (!success())
        return false;
    // A proxy's or a login page's "200" is no store.
    answerArray(m_response.body, QStringLiteral("the product list"));
    return true;
}

bool TWooCommerceAPI::WebItemsAllToDataset(DataSet &Dataset)
{
    // A single request without per_page fills the dataset with one page of the store's default
    // size.
    send("GET", QStringLiteral("products"), {});
    if (!success())
        return false;
    const QString context = QStringLiteral("the product list");
    // Rows are appended to whatever Dataset already holds, with the columns id, sku and name.
    for (const QJsonValue &value : answerArray(m_response.body, context))
        appendTextRow(Dataset, elementObject(value, context),
                      {QStringLiteral("id"), QStringLiteral("sku"), QStringLiteral("name")}, context);
    return true;
}

bool TWooCommerceAPI::getAllItemsOnWebStore(TProductList &Products)
{
    // A single request of at most 100 products; Products receives whatever that one answer holds.
    send("GET", QStringLiteral("products"), {{QStringLiteral("per_page"), QStringLiteral("100")}});
    if (!success())
        return false;
    const QString context = QStringLiteral("the product list");
    for (const QJsonValue &value : answerArray(m_response.body, context)) {
        const QJsonObject element = elementObject(value, context);
        auto product = std::make_unique<TProduct>();
        // Only SKU, name and price are copied; the store's id is not kept on these products.
        product->sku = memberText(element, QStringLiteral("sku"), context);
        product->name = memberText(element, QStringLiteral("name"), context);
        product->price = memberText(element, QStringLiteral("price"), context);
        Products.push_back(std::move(product));
    }
    return true;
}

void TWooCommerceAPI::ProductSaveToDatabase(const TProduct &Product)
{
    // The store's product id goes into webstoreid next to the SKU, which serves as itemid.
    SqlQuery q(companyDb(), QStringLiteral("insert into internetheaditem (itemid, itemname, description, webstoreid)"
                                           " values (:itemid, :itemname, :description, :webstoreid) "));
    q.bind(QStringLiteral("itemid"), Product.sku)
        .bind(QStringLiteral("itemname"), Product.name)
        .bind(QStringLiteral("description"), Product.description)
        .bind(QStringLiteral("webstoreid"), Product.wooID)
        .exec();
}

// ---------------------------------------------------------------------------
// Attributes and terms
// ---------------------------------------------------------------------------

bool TWooCommerceAPI::AttributesAllToDataset(DataSet &Dataset)
{
    // Each attribute becomes one dataset row with id, name, slug and order_by.
    send("GET", QStringLiteral("products/attributes"), {});
    if (!success())
        return false;
    const QString context = QStringLiteral("the attribute list");
    for (const QJsonValue &value : answerArray(m_response.body, context)) {
        const QJsonObject element = elementObject(value, context);
        appendTextRow(Dataset, element,
                      {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("slug"), QStringLiteral("order_by")},
                      context);
        // rowCount() - 1 is the row appendTextRow just added; its "terms" column starts empty.
        Dataset.setValue(Dataset.rowCount() - 1, QStringLiteral("terms"), QString());
    }
    return true;
}

bool TWooCommerceAPI::AttributesCreate(TAttribute &Attrib)
{
    // The attribute's type, slug, order_by and has_archives go as stored on Attrib.
    const QByteArray json = OrderedJson::object()
                                .add(QStringLiteral("name"), Attrib.name)
                                .add(QStringLiteral("type"), Attrib.attype)
                                .add(QStringLiteral("slug"), Attrib.slug)
                                .add(QStringLiteral("order_by"), Attrib.order_by)
                                .add(QStringLiteral("has_archives"), Attrib.has_archives)
                                .toJson();
    send("POST", QStringLiteral("products/attributes"), {}, &json);
    if (!success()) {
        Attrib.JsonErrorMessage = failureText(QStringLiteral("Create Error Response : "));
        return false;
    }
    const QString context = QStringLiteral("the new attribute ") + Attrib.name;
    const QJsonObject answer = answerObject(m_response.body, context);
    // Both members are read before any is assigned, so a missing slug throws and leaves Attrib
    // unchanged.
    const QString id = memberText(answer, QStringLiteral("id"), context);
    const QString slug = memberText(answer, QStringLiteral("slug"), context);
    Attrib.id = id;
    Attrib.slug = slug;
    return true;
}

bool TWooCommerceAPI::AttributesDelete(const QString &id)
{
    // A non-numeric id returns false without a request or an error text.
    if (!isStoreId(id))
        return false;
    // force=true is sent as a query parameter with the DELETE.
    send("DELETE", QStringLiteral("products/attributes/") + id, {{QStringLiteral("force"), QStringLiteral("true")}});
    if (!success())
        return false;
    answerObject(m_response.body, QStringLiteral("DELETE products/attributes/") + id); // the store's answer, not a proxy's page
    return true;
}

void TWooCommerceAPI::AttributesSaveToDatabase(const TAttribute &Attrib)
{
    // The store's id is stored as the local id, so a row matches its attribute on the store.
    SqlQuery q(companyDb(), QStringLiteral("insert into attributes (id, name, slug, order_by)"
                                           " values (:id, :name, :slug, :orderby) "));
    q.bind(QStringLiteral("id"), Attrib.id)
        .bind(QStringLiteral("name"), Attrib.name)
        .bind(QStringLiteral("slug"), Attrib.slug)
        .bind(QStringLiteral("orderby"), Attrib.order_by)
        .exec();
}

void TWooCommerceAPI::AttributesDeleteFromDatabase(const TAttribute &Attrib)
{
    // Deletes by the local id only; nothing is sent to the store.
    SqlQuery(companyDb(), QStringLiteral("delete from attributes where id = :id")).bind(QStringLiteral("id"), Attrib.id).exec();
}

bool TWooCommerceAPI::AttributesTermsAllToDataset(const QString &attributeid, DataSet &Dataset)
{
    // Checked before the id goes into the path.
    if (!isStoreId(attributeid))
        return false;
    send("GET", QStringLiteral("products/attributes/%1/terms").arg(attributeid), {});
    if (!success())
        return false;
    const QString context = QStringLiteral("the term list of attribute ") + attributeid;
    // Term rows carry the columns id, name, slug, menu_order and description.
    for (const QJsonValue &value : answerArray(m_response.body, context))
        appendTextRow(Dataset, elementObject(value, context),
                      {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("slug"), QStringLiteral("menu_order"),
                       QStringLiteral("description")},
                      context);
    return true;
}

bool TWooCommerceAPI::AttributesTermsCreate(TAttributeTerms &Attrib, const QString &attributeid)
{
    const QString prefix = QStringLiteral("Create Error Response : ");
    if (!isStoreId(attributeid)) {
        Attrib.JsonErrorMessage = invalidIdText(prefix, attributeid);
        return false;
    }
    // Only the name is sent; the store fills in the slug, menu order and description.
    const QByteArray json = OrderedJson::object().add(QStringLiteral("name"), Attrib.name).toJson();
    send("POST", QStringLiteral("products/attributes/%1/terms").arg(attributeid), {}, &json);
    if (!success()) {
        Attrib.JsonErrorMessage = failureText(prefix);
        return false;
    }
    const QString context = QStringLiteral("the new term ") + Attrib.name;
    const QJsonObject answer = answerObject(m_response.body, context);
    // All four members are read before any is assigned, so a missing one throws and leaves Attrib
    // unchanged.
    const QString id = memberText(answer, QStringLiteral("id"), context);
    const QString slug = memberText(answer, QStringLiteral("slug"), context);
    const QString menuOrder = memberText(answer, QStringLiteral("menu_order"), context);
    const QString description = memberText(answer, QStringLiteral("description"), context);
    Attrib.id = id;
    Attrib.slug = slug;
    Attrib.menu_order = menuOrder;
    Attrib.description = description;
    return true;
}

bool TWooCommerceAPI::AttributesTermsDelete(const QString &id, const QString &attributeid)
{
    // Both ids go into the path, so both must be digits, or false returns without a request.
    if (!isStoreId(id) || !isStoreId(attributeid))
        return false;
    const QString resource = QStringLiteral("products/attributes/%1/terms/%2").arg(attributeid, id);
    send("DELETE", resource, {{QStringLiteral("force"), QStringLiteral("true")}});
    if (!success())
        return false;
    answerObject(m_response.body, QStringLiteral("DELETE ") + resource);
    return true;
}

void TWooCommerceAPI::AttributesTermsSaveToDatabase(const TAttributeTerms &AttribTerms)
{
    // attribID comes from parent_id, which AttributesTermsCreate does not set, so the caller must
    // fill it before saving.
    SqlQuery q(companyDb(), QStringLiteral("insert into attributesterms (id, name, slug, menu_order, description, attribID)"
                                           " values (:id, :name, :slug, :menu_order, :description, :attribID) "));
    q.bind(QStringLiteral("id"), AttribTerms.id)
        .bind(QStringLiteral("name"), AttribTerms.name)
        .bind(QStringLiteral("slug"), AttribTerms.slug)
        .bind(QStringLiteral("menu_order"), AttribTerms.menu_order)
        .bind(QStringLiteral("description"), AttribTerms.description)
        .bind(QStringLiteral("attribID"), AttribTerms.parent_id)
        .exec();
}

void TWooCommerceAPI::AttributesTermsDeleteFromDatabase(const TAttributeTerms &Attrib)
{
    // Removes the local row only; the store's term is not touched.
    SqlQuery(companyDb(), QStringLiteral("delete from attributesterms where id = :id")).bind(QStringLiteral("id"), Attrib.id).exec();
}

bool TWooCommerceAPI::AttributesTermsAllToDatasetFromLocalDB(const QString &attributeid, DataSet &Dataset)
{
    // Reads from the local table, not the store; the id is bound, so it needs no digit check here.
    SqlQuery q(companyDb(), QStringLiteral("select * from attributesterms where attribID = :AttribID"));
    q.bind(QStringLiteral("AttribID"), attributeid).exec();
    const QStringList fields{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("slug"),
                             QStringLiteral("menu_order"), QStringLiteral("description")};
    // No matching rows add no rows, and the method still returns true.
    while (q.next()) {
        const int row = Dataset.appendRow();
        for (const QString &field : fields)
            Dataset.setValue(row, field, q.asString(field));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Orders
// ---------------------------------------------------------------------------

bool TWooCommerceAPI::GetOrders(TCustomersOrders &Orders)
{
    // Order count and status filter both come from the settings; the request is signed only over
    // http.
    const TPortalClientSetting &s = settings();
    send("GET", QStringLiteral("orders"),
         {{QStringLiteral("per_page"), QString::number(s.WebstoreOrdersNoOrders)},
          {QStringLiteral("status"), s.WebstoreOrderStatus}},
         nullptr, Signing::PerSettingHttpOnly);
    // The raw body is kept before the status check, so a failed request still shows the store's
    // answer.
    Orders.jsonDATA = m_response.body;
    if (!success())
        return false;
    const QString context = QStringLiteral("the order list");
    // A malformed order throws midway, and Orders keeps the orders pushed before it.
    for (const QJsonValue &value : answerArray(m_response.body, context)) {
        const QJsonObject element = elementObject(value, context);
        auto order = std::make_unique<TwooOrders>();
        order->orderid = memberText(element, QStringLiteral("id"), context);
        const QString total = memberText(element, QStringLiteral("total"), context);
        bool ok = false;
        order->totalSum = total.toDouble(&ok); // "." is the decimal separator whatever the locale
        if (!ok)
            throw WebStoreError(QStringLiteral("The total \"%1\" of order %2 is not a number.").arg(total, order->orderid));
        const QString created = memberText(element, QStringLiteral("date_created"), context);
        // Only the first 19 characters are parsed, so any fraction or zone suffix is dropped; a
        // "T" between date and time is tried first, then a space.
        order->orderDate = QDateTime::fromString(created.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        if (!order->orderDate.isValid())
            order->orderDate = QDateTime::fromString(created.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!order->orderDate.isValid())
            throw WebStoreError(QStringLiteral("The date \"%1\" of order %2 is not a date.").arg(created, order->orderid));
        // The name is first and last name joined by one space, so two empty names give a single
        // space.
        order->CustomerName = memberText(element, QStringLiteral("billing.first_name"), context) + QLatin1Char(' ')
                              + memberText(element, QStringLiteral("billing.last_name"), context);
        order->CustomerAddress = memberText(element, QStringLiteral("billing.address_1"), context);
        order->CustomerPhone = memberText(element, QStringLiteral("billing.phone"), context);
        for (const QJsonValue &lineValue : element.value(QStringLiteral("line_items")).toArray()) {
            const QJsonObject line = elementObject(lineValue, context);
            auto item = std::make_unique<TProduct>();
            item->sku = memberText(line, QStringLiteral("sku"), context);
            item->name = memberText(line, QStringLiteral("name"), context);
            const QString quantity = memberText(line, QStringLiteral("quantity"), context);
            // ok is reused from the total check; a quantity such as "2.5" fails the parse and
            // throws.
            item->qty = quantity.toInt(&ok);
            if (!ok)
                throw WebStoreError(QStringLiteral("The quantity \"%1\" in order %2 is not a whole number.").arg(quantity, order->orderid));
            item->price = memberText(line, QStringLiteral("price"), context);
            order->Items.push_back(std::move(item));
        }
        Orders.push_back(std::move(order));
    }
    return true;
}

} // namespace u_WooCommerceAPI
