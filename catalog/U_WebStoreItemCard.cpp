/*
 * Drives the web item card. Preparation fills WebProduct and the attribute list. getData loads the
 * variation rows of the SKU into MyQuery1 and builds up to two term columns from the store's
 * attributes, in text order of id. The top button either creates the product and its variations or
 * updates them, with a fresh client from Form2->Settings for each use. MyQuery1 is the grid's
 * data: edits change it and showRows hands it to the grid again, while storeTerms and
 * storeWebStoreId write the local rows keyed by item and m_rowsHeadId. done runs the clean-up
 * before the dialog closes.
 */
#include "catalog/U_WebStoreItemCard.h"

#include "catalog/ItemsSelectionsFormU.h"
#include "catalog/u_WooCommerceAPI.h"
#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/RichTextDocument.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <algorithm>
#include <numeric>

using u_WooCommerceAPI::TAttribute;
using u_WooCommerceAPI::TWooCommerceAPI;
using u_WooCommerceAPI::WebStoreError;
using WooProduct = u_WooCommerceAPI::TProduct;

namespace {

// Joins each variation row filed under the web item's SKU (:ItemID) to its item for the name and
// stock; the selected column names match the fields getData copies.
const char *const SqlVariations =
    "select items.name, items.id, internetheaditemvariations.terms0, internetheaditemvariations.terms1,"
    " internetheaditemvariations.webstoreid, items.qty from items"
    " inner join internetheaditemvariations on internetheaditemvariations.itemid = items.id"
    " where internetheaditemvariations.internetheadid = :ItemID";
// Rows are keyed by item and web item together: an item attached to two web
// items has a row under each, and one card must not change the other's.
const char *const SqlStoreTerms = "update internetheaditemvariations set terms0 = :term0, terms1 = :term1"
                                  " where itemid = :itemid and internetheadid = :headid";
// Same key as SqlStoreTerms; run after the store has answered for a variation, so the local row
// keeps the id it was given.
const char *const SqlStoreWooId = "update internetheaditemvariations set webstoreid = :wooid"
                                  " where itemid = :itemid and internetheadid = :headid";
// Never the rows of a web item that exists on the store (a new card may have
// been given an existing SKU by mistake).
const char *const SqlCleanUp = "delete from internetheaditemvariations where internetheadid = :headid"
                               " and not exists (select 1 from internetheaditem where internetheaditem.itemid = :headitem)";

// Field names shared by the variation table, the grid columns and the SQL results; terms0 and
// terms1 hold term ids, not names.
const QString kName = QStringLiteral("name");
const QString kId = QStringLiteral("id");
const QString kTerms0 = QStringLiteral("terms0");
const QString kTerms1 = QStringLiteral("terms1");
const QString kWebStoreId = QStringLiteral("webstoreid");
const QString kQty = QStringLiteral("qty");
// Captions of the top button: the create caption until the store accepts the product, the save
// caption afterwards.
const QString kCreateCaption = QStringLiteral("Stofna Vöru");
const QString kSaveCaption = QStringLiteral("Vista Breytingu");

// Column 0 maps to terms0 and any other number to terms1; callers pass only 0 or 1.
const QString &termField(int column) { return column == 0 ? kTerms0 : kTerms1; }

// Every table in this card is built here with all fields as strings, in the order given, so values
// are read back with asString.
DataSet textTable(const QStringList &fields)
{
    DataSet table;
    for (const QString &field : fields)
        table.addField(field, QMetaType::QString);
    return table;
}

// True only for a non-empty run of ASCII digits: "12" passes, while "", " 12", "1.5" and "-3"
// fail. Callers trim the text first.
bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The shown message that a value is not a number, with the value in quotes.
QString notANumberText(const QString &what, const QString &value)
{
    return QStringLiteral("%1 \"%2\" er ekki tala.").arg(what, value);
}

// Copies an attribute field by field; its terms are rebuilt from their names alone, so the copy
// holds its own term objects.
std::unique_ptr<TAttribute> copyOf(const TAttribute &a)
{
    auto copy = std::make_unique<TAttribute>();
    copy->id = a.id;
    copy->name = a.name;
    copy->slug = a.slug;
    copy->attype = a.attype;
    copy->order_by = a.order_by;
    copy->has_archives = a.has_archives;
    copy->position = a.position;
    copy->visible = a.visible;
    copy->variation = a.variation;
    for (const auto &term : a.AttributesTerms)
        copy->AddTerm(term->name);
    return copy;
}

// One variation the store did not take: the item number and the text from the store's answer or
// the thrown error.
struct Failure {
    QString itemId;
    QString text;
};

// Adds one "item: text" line per failed variation, then the count of variations never tried when
// that count is above zero; with no failures the text comes back unchanged.
QString withFailures(const QString &text, const QList<Failure> &failures, int notSent)
{
    if (failures.isEmpty())
        return text;
    QString out = text + QStringLiteral("\n\nEkki tókst að senda þessi afbrigði:");
    for (const Failure &f : failures)
        out += QStringLiteral("\n") + f.itemId + QStringLiteral(": ") + f.text;
    if (notSent > 0)
        out += QStringLiteral("\n%1 afbrigði voru ekki send.").arg(notSent);
    return out;
}

} // namespace

TF_WebStoreItemCard::TF_WebStoreItemCard(QWidget *parent)
    : QDialog(parent)
{
    // The widgets are looked up by name in the loaded form, so the form must provide each of them.
    FormLoader::load(this, QStringLiteral("U_WebStoreItemCard"));
    imgForm = FormLoader::child<QLabel>(this, "imgForm");
    lblTitle = FormLoader::child<QLabel>(this, "lblTitle");
    cxPageControl1 = FormLoader::child<QTabWidget>(this, "cxPageControl1");
    edSku = FormLoader::child<QLineEdit>(this, "edSku");
    edName = FormLoader::child<QLineEdit>(this, "edName");
    reDescription = FormLoader::child<QTextEdit>(this, "reDescription");
    edWooID = FormLoader::child<QLineEdit>(this, "edWooID");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    lbAttributes = FormLoader::child<QListWidget>(this, "lbAttributes");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton3 = FormLoader::child<QPushButton>(this, "cxButton3");
    btnBold = FormLoader::child<QToolButton>(this, "btnBold");
    btnItalic = FormLoader::child<QToolButton>(this, "btnItalic");
    btnUnderline = FormLoader::child<QToolButton>(this, "btnUnderline");

    imgForm->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    lbAttributes->hide();
    // showFormat keeps the bold, italic and underline buttons in step with the text under the
    // cursor.
    m_description = RichTextDocument::install(reDescription);
    connect(reDescription, &QTextEdit::currentCharFormatChanged, this, [this] { showFormat(); });
    // The card opens on the second tab.
    cxPageControl1->setCurrentIndex(1);

    DataGrid &g = *cxGrid1;
    g.addColumn(kId, QStringLiteral("Vörunúmer"));
    g.addColumn(kName, QStringLiteral("Vöruheiti"));
    g.addColumn(kWebStoreId, QStringLiteral("wooID"));
    g.addColumn(kTerms0, QStringLiteral("Litur"));
    g.addColumn(kTerms1, QStringLiteral("Stærðir"));
    g.setColumnWidth(kId, 93);
    g.setColumnWidth(kName, 294);
    g.setColumnWidth(kWebStoreId, 50);
    g.setColumnWidth(kTerms0, 178);
    g.setColumnWidth(kTerms1, 104);
    g.setColumnEditor(kWebStoreId, CellEditor::Text);
    g.setColumnAutoWidth(true);
    // The term columns store term ids; the grid shows the name from the matching TermColumn, or
    // nothing when getData has not built that column or the id is unknown.
    for (int c = 0; c < 2; ++c)
        g.setColumnTextOf(termField(c), [this, c](const QVariant &value) {
            return c < m_termColumns.size() ? m_termColumns[c].names.value(value.toString()) : QString();
        });
    // An empty table with the same fields as getData's result, so the grid has its columns before
    // any rows are loaded.
    MyQuery1 = textTable({kName, kId, kTerms0, kTerms1, kWebStoreId, kQty});
    g.setDataSet(MyQuery1);
}

TF_WebStoreItemCard::~TF_WebStoreItemCard() = default;

// Dereferences Form2 and its Settings without a check, so both must exist when the card talks to
// the store.
std::unique_ptr<TWooCommerceAPI> TF_WebStoreItemCard::newClient() const
{
    auto api = std::make_unique<TWooCommerceAPI>();
    api->ApiURL = Form2->Settings->ApiPath;
    api->ConsumerKey = Form2->Settings->ApiConsumerKey;
    api->ConsumerSecret = Form2->Settings->ApiConsumerSecret;
    return api;
}

// Reads every store attribute; on failure the error is shown and the table is still sorted and
// returned as it was read.
DataSet TF_WebStoreItemCard::storeAttributesInOrder(TWooCommerceAPI &api) const
{
    DataSet read = textTable({kId, kName, QStringLiteral("slug"), QStringLiteral("order_by"), QStringLiteral("terms")});
    if (!api.AttributesAllToDataset(read))
        Dialogs::error(QStringLiteral("Ekki tókst að sækja eigindi vefverslunar: ") + api.LastErrorText());
    // Ordered by id compared as text ("10" before "3"), as the store's list
    // has always been read here.
    QVector<int> order(read.rowCount());
    // Row indexes are sorted rather than rows, and stable_sort keeps the store's order for equal
    // ids. Example: ids "3", "10", "2" come out as "10", "2", "3".
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&read](int a, int b) { return read.asString(a, kId) < read.asString(b, kId); });
    // Rebuilds the table in the sorted order with the same fields.
    DataSet sorted = textTable(read.fieldNames());
    for (int row : order) {
        QVector<QVariant> values;
        for (int f = 0; f < read.fieldCount(); ++f)
            values << read.value(row, f);
        sorted.appendRow(values);
    }
    return sorted;
}

// Each entry stores its index into WebProduct->Attributes so SaveItem can find the attribute
// again; it is refilled after each replacement of WebProduct.
void TF_WebStoreItemCard::fillAttributeList()
{
    lbAttributes->clear();
    for (size_t i = 0; i < WebProduct->Attributes.size(); ++i) {
        auto *item = new QListWidgetItem(WebProduct->Attributes[i]->name, lbAttributes);
        item->setData(Qt::UserRole, int(i));
    }
}

// Resets the boxes and starts a fresh product in create mode, then gives it each store attribute,
// in storeAttributesInOrder's order, with every term the client lists for that attribute. No
// variation rows are loaded here.
void TF_WebStoreItemCard::PrepareForNewItem()
{
    edSku->clear();
    edName->clear();
    edWooID->clear();
    WebProduct = std::make_unique<WooProduct>();
    m_creates = true;
    cxButton1->setText(kCreateCaption);

    auto api = newClient();
    const DataSet attributes = storeAttributesInOrder(*api);
    for (int row = 0; row < attributes.rowCount(); ++row) {
        TAttribute &a = WebProduct->AddAttribute();
        a.id = attributes.asString(row, kId);
        a.name = attributes.asString(row, kName);
        a.slug = attributes.asString(row, QStringLiteral("slug"));
        a.order_by = attributes.asString(row, QStringLiteral("order_by"));
        // Attribute flags are strings; each attribute starts at position 0, visible and usable for
        // variations.
        a.position = QStringLiteral("0");
        a.visible = QStringLiteral("True");
        a.variation = QStringLiteral("True");
        DataSet terms = textTable({kId, kName, QStringLiteral("slug"), QStringLiteral("menu_order"), QStringLiteral("description")});
        api->AttributesTermsAllToDatasetFromLocalDB(a.id, terms);
        for (int t = 0; t < terms.rowCount(); ++t)
            a.AddTerm(terms.asString(t, kName));
    }
    fillAttributeList();
}

// getAttributes must run before getData, because getData reads the SKU box that getAttributes
// fills when the product is found.
void TF_WebStoreItemCard::PrepareForCreatedItem()
{
    m_creates = false;
    cxButton1->setText(kSaveCaption);
    getAttributes();
    getData();
}

// Replaces WebProduct with what the store returns for HeadItemID. When nothing is found the boxes
// keep their text, and the error shows only when the product holds a message and the client's last
// status is non-zero. The attribute list is refilled either way.
void TF_WebStoreItemCard::getAttributes()
{
    WebProduct = std::make_unique<WooProduct>();
    auto api = newClient();
    bool found = false;
    api->GetProductFromWeb(HeadItemID, found, *WebProduct);
    if (found) {
        edSku->setText(WebProduct->sku);
        edName->setText(WebProduct->name);
        edWooID->setText(WebProduct->wooID);
        m_description->setHtml(WebProduct->description);
    } else if (!WebProduct->JsonErrorMessage.isEmpty() && api->LastStatus() != 0) {
        // A refused look-up (a transport failure was shown by the client).
        Dialogs::error(WebProduct->JsonErrorMessage);
    }
    fillAttributeList();
}

void TF_WebStoreItemCard::getData()
{
    // m_rowsHeadId keeps this SKU so later writes and the clean-up use it, even if the box is
    // changed afterwards.
    const QString headId = edSku->text();
    SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlVariations));
    q.bind(QStringLiteral("ItemID"), headId).exec();
    DataSet rows = textTable({kName, kId, kTerms0, kTerms1, kWebStoreId, kQty});
    while (q.next()) {
        const int row = rows.appendRow();
        for (const QString &field : {kName, kId, kTerms0, kTerms1, kWebStoreId, kQty})
            rows.setValue(row, field, q.asString(field));
    }
    // Replaces the whole table, so term choices not yet written by storeTerms are dropped.
    MyQuery1 = rows;
    m_rowsHeadId = headId;
    m_rowsLoaded = true;

    auto api = newClient();
    const DataSet attributes = storeAttributesInOrder(*api);
    // Terms are read for every attribute, but only the first two become term columns; their names
    // map lets the grid show a term's name for its stored id.
    m_termColumns.clear();
    for (int i = 0; i < attributes.rowCount(); ++i) {
        TermColumn column;
        column.attributeId = attributes.asString(i, kId);
        column.attributeName = attributes.asString(i, kName);
        column.terms = textTable({kId, kName, QStringLiteral("slug"), QStringLiteral("menu_order"), QStringLiteral("description")});
        api->AttributesTermsAllToDatasetFromLocalDB(column.attributeId, column.terms);
        if (i >= 2)
            continue; // read, as the store lists it, but not shown
        for (int t = 0; t < column.terms.rowCount(); ++t)
            column.names.insert(column.terms.asString(t, kId), column.terms.asString(t, kName));
        m_termColumns.append(column);
    }
    // A term column with no attribute behind it is hidden; otherwise it is captioned with the
    // attribute's name and offers that attribute's terms, storing the id and showing the name.
    for (int c = 0; c < 2; ++c) {
        const QString &field = termField(c);
        const bool shown = c < m_termColumns.size();
        cxGrid1->setColumnVisible(field, shown);
        if (!shown)
            continue;
        cxGrid1->setColumnCaption(field, m_termColumns[c].attributeName);
        cxGrid1->setColumnPickList(field, m_termColumns[c].terms, kId, {{kName, m_termColumns[c].attributeName}});
    }
    showRows();
}

// Hands MyQuery1 to the grid again and puts the focus back on the same row and column when that
// row still exists, using the item number column when no column was focused.
void TF_WebStoreItemCard::showRows()
{
    const int focused = cxGrid1->focusedRow();
    const QString column = cxGrid1->focusedColumn();
    cxGrid1->setDataSet(MyQuery1);
    if (focused >= 0 && focused < MyQuery1.rowCount())
        cxGrid1->setFocusedCell(focused, column.isEmpty() ? kId : column);
}

// Out-of-range rows or columns and unknown term ids give an empty string.
QString TF_WebStoreItemCard::termText(int row, int termColumn) const
{
    if (termColumn < 0 || termColumn >= m_termColumns.size() || row < 0 || row >= MyQuery1.rowCount())
        return QString();
    return m_termColumns[termColumn].names.value(MyQuery1.asString(row, termField(termColumn)));
}

QString TF_WebStoreItemCard::descriptionHtml() const { return m_description->bodyHtml(); }

// Only the store id and the two term columns are taken into MyQuery1, and nothing is written to
// the database here; other columns return without refreshing the grid.
void TF_WebStoreItemCard::cxGrid1CellEdited(int row, const QString &column, const QVariant &value)
{
    if (row < 0 || row >= MyQuery1.rowCount())
        return;
    if (column.compare(kWebStoreId, Qt::CaseInsensitive) == 0) {
        const QString id = value.toString().trimmed();
        // The id goes into the store's address: digits only, or none.
        if (!id.isEmpty() && !isDigits(id)) {
            // A rejected id leaves the row as it was.
            Dialogs::error(notANumberText(QStringLiteral("wooID"), id));
            return;
        }
        MyQuery1.setValue(row, kWebStoreId, id);
    } else if (column.compare(kTerms0, Qt::CaseInsensitive) == 0 || column.compare(kTerms1, Qt::CaseInsensitive) == 0) {
        // column.toLower() gives the field name because the comparison above ignored case.
        MyQuery1.setValue(row, column.toLower(), value.toString());
    } else {
        return;
    }
    showRows();
}

// Writes the row's two term ids to its local row under m_rowsHeadId; when no local row matches,
// the update changes nothing.
void TF_WebStoreItemCard::storeTerms(int row)
{
    SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlStoreTerms));
    q.bind(QStringLiteral("term0"), MyQuery1.asString(row, kTerms0))
        .bind(QStringLiteral("term1"), MyQuery1.asString(row, kTerms1))
        .bind(QStringLiteral("itemid"), MyQuery1.asString(row, kId))
        .bind(QStringLiteral("headid"), m_rowsHeadId)
        .exec();
}

// The id goes both to the local row and into MyQuery1, so the grid shows it after the next
// showRows; an empty id is written as empty.
void TF_WebStoreItemCard::storeWebStoreId(int row, const QString &wooId)
{
    SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlStoreWooId));
    q.bind(QStringLiteral("wooid"), wooId)
        .bind(QStringLiteral("itemid"), MyQuery1.asString(row, kId))
        .bind(QStringLiteral("headid"), m_rowsHeadId)
        .exec();
    MyQuery1.setValue(row, kWebStoreId, wooId);
}

// Builds one variation from a row: the item number as SKU, the item's name, price "0" and stock 0,
// and per term column the term name the row shows, which is empty when none is chosen.
std::unique_ptr<WooProduct> TF_WebStoreItemCard::variationOf(int row) const
{
    auto v = std::make_unique<WooProduct>();
    v->sku = MyQuery1.asString(row, kId);
    v->name = MyQuery1.asString(row, kName);
    v->price = QStringLiteral("0");
    v->qty = 0;
    // Tagged with the attributes the two term columns show, so the store
    // files the chosen terms under the attributes they belong to.
    for (int c = 0; c < m_termColumns.size(); ++c) {
        TAttribute &a = v->AddAttribute();
        a.id = m_termColumns[c].attributeId;
        a.name = m_termColumns[c].attributeName;
        a.AddTerm(termText(row, c));
    }
    return v;
}

void TF_WebStoreItemCard::cxButton1Click()
{
    if (m_creates)
        CreateItem();
    else
        SaveItem();
}

// Creates the product from the boxes with no price and stock 0. A refusal leaves the card in
// create mode, so the button can be pressed again.
void TF_WebStoreItemCard::CreateItem()
{
    if (!WebProduct)
        WebProduct = std::make_unique<WooProduct>();
    WebProduct->sku = edSku->text();
    WebProduct->name = edName->text();
    WebProduct->description = descriptionHtml();
    WebProduct->price.clear();
    WebProduct->qty = 0;

    auto api = newClient();
    if (!api->CreateProduct(*WebProduct)) {
        edWooID->setText(WebProduct->wooID);
        // The chosen terms are kept; nothing is sent for the variations of a
        // product the store does not have, and their store ids stay as they are.
        for (int row = 0; row < MyQuery1.rowCount(); ++row)
            storeTerms(row);
        Dialogs::error(QStringLiteral("Villa : ") + WebProduct->JsonErrorMessage);
        return;
    }
    // From here on the card updates: a second press must not make the
    // product again.
    m_creates = false;
    cxButton1->setText(kSaveCaption);
    edWooID->setText(WebProduct->wooID);
    // The accepted product, with its new wooID, goes to ProductSaveToDatabase before any variation
    // is sent.
    api->ProductSaveToDatabase(*WebProduct);

    // Variations go under the store id just shown. A refused variation is recorded and the loop
    // goes on, and its id is written whether the create succeeded or not.
    const QString parentId = edWooID->text();
    QList<Failure> failures;
    int notSent = 0;
    for (int row = 0; row < MyQuery1.rowCount(); ++row) {
        storeTerms(row);
        auto v = variationOf(row);
        try {
            if (!api->CreateProductVariations(parentId, *v))
                failures.append({v->sku, v->JsonErrorMessage});
        } catch (const WebStoreError &e) {
            failures.append({v->sku, e.message()});
            // Example: with 5 rows and row 2 throwing, 5 - 2 - 1 = 2 rows are counted as not sent.
            notSent = MyQuery1.rowCount() - row - 1;
            storeWebStoreId(row, v->wooID);
            break; // the store is not answering: the rest would wait as long
        }
        storeWebStoreId(row, v->wooID);
    }
    showRows();
    const QString done = QStringLiteral("Vara stofnuð á netsíðu");
    // The product exists on the store either way; failures only turn the message into an error
    // that lists them.
    if (failures.isEmpty())
        Dialogs::information(done);
    else
        Dialogs::error(withFailures(done, failures, notSent));
}

// Sends nothing unless the WooID box holds digits. The product carries the boxes, the description
// and copies of the listed attributes, and WebProduct keeps its own.
void TF_WebStoreItemCard::SaveItem()
{
    const QString parentId = edWooID->text().trimmed();
    if (!isDigits(parentId)) {
        Dialogs::error(parentId.isEmpty() ? QStringLiteral("Varan hefur ekkert WooID; ekkert var sent.")
                                          : notANumberText(QStringLiteral("WooID"), parentId) + QStringLiteral(" Ekkert var sent."));
        return;
    }
    WooProduct product;
    product.sku = edSku->text();
    product.name = edName->text();
    product.wooID = parentId;
    product.description = descriptionHtml();
    for (int i = 0; i < lbAttributes->count(); ++i) {
        // Each list entry points back into WebProduct->Attributes by index; entries out of range,
        // or any entry when there is no WebProduct, are skipped.
        const int index = lbAttributes->item(i)->data(Qt::UserRole).toInt();
        if (WebProduct && index >= 0 && size_t(index) < WebProduct->Attributes.size())
            product.Attributes.push_back(copyOf(*WebProduct->Attributes[size_t(index)]));
    }

    auto api = newClient();
    // A refused product update does not stop the variations; its error text becomes the first line
    // of the message.
    const bool updated = api->UpdateProduct(product);
    const QString productText = updated ? QStringLiteral("Vara uppfærð") : product.JsonErrorMessage;

    QList<Failure> failures;
    int notSent = 0;
    // Each row's terms are written first. A row with a store id is updated; a row without one is
    // created and gets the new id written back. A non-numeric id is reported and that row is
    // skipped.
    for (int row = 0; row < MyQuery1.rowCount(); ++row) {
        storeTerms(row);
        auto v = variationOf(row);
        v->wooID = MyQuery1.asString(row, kWebStoreId).trimmed();
        if (!v->wooID.isEmpty() && !isDigits(v->wooID)) {
            failures.append({v->sku, notANumberText(QStringLiteral("wooID"), v->wooID)});
            continue;
        }
        try {
            if (!v->wooID.isEmpty()) {
                // What the store holds for price and stock stays: this card
                // knows neither.
                if (!api->UpdateProductVariations(parentId, *v, false))
                    failures.append({v->sku, v->JsonErrorMessage});
            } else {
                if (!api->CreateProductVariations(parentId, *v))
                    failures.append({v->sku, v->JsonErrorMessage});
                // Written whether or not the create succeeded.
                storeWebStoreId(row, v->wooID);
            }
        } catch (const WebStoreError &e) {
            // Unlike CreateItem, no id is written for the row that threw.
            failures.append({v->sku, e.message()});
            notSent = MyQuery1.rowCount() - row - 1;
            break;
        }
    }
    showRows();
    if (updated && failures.isEmpty())
        Dialogs::information(productText);
    else
        Dialogs::error(withFailures(productText, failures, notSent));
}

// Attaches items under the current SKU through the selection dialog, then reloads the rows
// whatever the outcome. An accepted dialog adds the SKU once to m_attachedUnder for the clean-up.
void TF_WebStoreItemCard::cxButton2Click()
{
    const QString headId = edSku->text();
    {
        // The dialog is scoped so it is destroyed before getData reloads the rows.
        TItemsSelectionsForm dialog(this);
        dialog.InternetHeadId = headId;
        dialog.cxTextEdit1->setText(headId);
        dialog.SearchForItem(headId);
        if (dialog.exec() == QDialog::Accepted && !m_attachedUnder.contains(headId))
            m_attachedUnder.append(headId);
    }
    getData();
}

// Closing goes through done, so the clean-up still runs.
void TF_WebStoreItemCard::cxButton3Click() { reject(); }

void TF_WebStoreItemCard::btnBoldClick()
{
    // Applies bold, or removes it, by the button's checked state; focus returns to the description
    // so typing goes on in that format.
    reDescription->setFontWeight(btnBold->isChecked() ? QFont::Bold : QFont::Normal);
    reDescription->setFocus();
}

void TF_WebStoreItemCard::btnItalicClick()
{
    reDescription->setFontItalic(btnItalic->isChecked());
    reDescription->setFocus();
}

void TF_WebStoreItemCard::btnUnderlineClick()
{
    reDescription->setFontUnderline(btnUnderline->isChecked());
    reDescription->setFocus();
}

void TF_WebStoreItemCard::btnBulletsClick()
{
    QTextCursor cursor = reDescription->textCursor();
    if (QTextList *list = cursor.currentList()) {
        // Out of the list again: the block becomes a plain paragraph.
        list->remove(cursor.block());
        QTextBlockFormat plain = cursor.blockFormat();
        plain.setIndent(0);
        cursor.setBlockFormat(plain);
    } else {
        // A block outside any list becomes the first item of a new disc bullet list.
        cursor.createList(QTextListFormat::ListDisc);
    }
    reDescription->setFocus();
}

// Called whenever the format under the cursor changes; any weight at or above bold counts as bold.
void TF_WebStoreItemCard::showFormat()
{
    const QTextCharFormat format = reDescription->currentCharFormat();
    btnBold->setChecked(format.fontWeight() >= QFont::Bold);
    btnItalic->setChecked(format.fontItalic());
    btnUnderline->setChecked(format.fontUnderline());
}

// Runs at most once, and only while the WooID box is empty. It covers each SKU the card attached
// rows under, plus the SKU of the loaded rows, and a SKU's rows are deleted only when no
// internetheaditem row has that SKU as itemid. The flag is set first, so a failed delete is not
// retried on a later close.
void TF_WebStoreItemCard::cleanUpNeverPublished()
{
    if (m_cleanedUp || !edWooID->text().trimmed().isEmpty())
        return;
    m_cleanedUp = true;
    QStringList heads = m_attachedUnder;
    if (m_rowsLoaded && !heads.contains(m_rowsHeadId))
        heads.append(m_rowsHeadId);
    for (const QString &head : heads) {
        SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlCleanUp));
        q.bind(QStringLiteral("headid"), head).bind(QStringLiteral("headitem"), head).exec();
    }
}

void TF_WebStoreItemCard::done(int result)
{
    // A database error in the clean-up is shown, and the dialog closes anyway.
    try {
        cleanUpNeverPublished();
    } catch (const DbError &e) {
        Dialogs::error(e.message());
    }
    QDialog::done(result);
}

// Only on the first non-spontaneous show: centres the dialog on its screen, or on the primary one,
// and takes the title from the name box after preparation has filled it.
void TF_WebStoreItemCard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    lblTitle->setText(edName->text());
    setWindowTitle(QStringLiteral("Netvara : ") + edName->text());
}
