/*
 * A card widget that edits one item held in a TItemRecord. The constructor loads the layout, looks
 * up its children, fills the lookup lists and grid columns in FormCreate, and then connects the
 * widgets in bindControls. Each user edit is written into Item straight away and sets m_modified.
 * showItem fills every widget from the record, with m_showing keeping the programmatic fills from
 * being written back. store checks the number boxes before it saves. navigate stores pending
 * changes and then reloads the card on a neighbouring item id. Barcodes are written to the record
 * as soon as they are entered, edited or deleted.
 */
#include "catalog/U_Admin_ItemsCard.h"

#include "catalog/U_Admin_Voruflokkar.h"
#include "platform/CurrencyEdit.h"
#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/PickBox.h"
#include "shell/Unit2.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Ordered by id; this list feeds cbVAT and is scanned by vatRate.
const char *const SqlVat = "select * from vsk_flokkar order by id";
const char *const SqlVendors = "select * from birgi";
// Returns at most the one category whose nr equals the item's voruflokkur1.
const char *const SqlCategory = "select nr, heiti from voruflokkar where nr = :nr";
// The navigator walks the items in item-number order; a page move goes up to
// a page of items and stops at the last one there is.
const char *const SqlFirst = "select id from items order by id limit 1";
const char *const SqlLast = "select id from items order by id desc limit 1";
const char *const SqlNext = "select id from items where id > :id order by id limit 1";
const char *const SqlPrior = "select id from items where id < :id order by id desc limit 1";
// The inner query takes up to :rows ids after the current one, and the outer query keeps the last
// of them. With ids 1..25, current 20 and rows 10, the inner query yields 21..25, so the result is
// 25. At the last item the inner query is empty, no row comes back, and navigate returns false.
const char *const SqlNextPage =
    "select id from (select id from items where id > :id order by id limit :rows) t order by id desc limit 1";
const char *const SqlPriorPage =
    "select id from (select id from items where id < :id order by id desc limit :rows) t order by id limit 1";

// Text boxes bound to text columns of the item.
struct TextBinding {
    // A pointer to member, so one table drives both the signal connections in bindControls and the
    // filling in showItem, applied to this through ->*.
    QLineEdit *TF_Admin_ItemsCard::*box;
    const char *column;
};
// eId is bound to the "id" column, so typing in it changes the item number in the record.
const TextBinding kTextBindings[] = {
    {&TF_Admin_ItemsCard::eId, "id"},
    {&TF_Admin_ItemsCard::eName, "name"},
    {&TF_Admin_ItemsCard::eEAN, "EAN"},
    {&TF_Admin_ItemsCard::eVendorItemNo, "birgi_vorunr"},
    {&TF_Admin_ItemsCard::eVendorItemName, "birgi_voruheiti"},
    {&TF_Admin_ItemsCard::ePlacement, "placement"},
};

// Check boxes bound to 1/0 columns.
struct FlagBinding {
    QCheckBox *TF_Admin_ItemsCard::*box;
    const char *column;
};
// Written as 1 or 0 when toggled, and shown checked when the stored value is nonzero.
const FlagBinding kFlagBindings[] = {
    {&TF_Admin_ItemsCard::cbDiscountLocked, "discount_locked"},
    {&TF_Admin_ItemsCard::cbAskForPrice, "AskForPrice"},
    {&TF_Admin_ItemsCard::cbOvirk, "Ovirk"},
    {&TF_Admin_ItemsCard::cbGjafabref, "gjafabref"},
};

// The barcode column name, used for the grid column, its editor and the row lookups; barcodeEdited
// compares it case-insensitively.
const QString kBarcode = QStringLiteral("barcode");

// Runs the query on the local connection and copies its rows into the returned DataSet.
DataSet load(const char *sql)
{
    SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(sql));
    q.exec();
    DataSet ds;
    ds.loadFrom(q);
    return ds;
}

QString numberText(const QVariant &v)
{
    // Whole numbers without a decimal part; others as the database gave them.
    const double d = v.toDouble();
    // 12.0 gives "12"; 2.5 gives "2.5", using up to 15 significant digits.
    return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
}

} // namespace

// MyTable1 is a reference to the record's row set, so it always reflects the item that Item holds.
// Item is declared before MyTable1, so it is constructed first.
TF_Admin_ItemsCard::TF_Admin_ItemsCard(QWidget *parent)
    : QWidget(parent)
    , Item(*Form2->LocalDBConnection)
    , MyTable1(Item.item)
{
    // The layout must be loaded before any child lookup below can find its widget.
    FormLoader::load(this, QStringLiteral("U_Admin_ItemsCard"));
    lblName = FormLoader::child<QLabel>(this, "lblName");
    lblId = FormLoader::child<QLabel>(this, "lblId");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxPageControl1 = FormLoader::child<QTabWidget>(this, "cxPageControl1");
    eId = FormLoader::child<QLineEdit>(this, "eId");
    eName = FormLoader::child<QLineEdit>(this, "eName");
    cxDBButtonEdit1 = FormLoader::child<QLineEdit>(this, "cxDBButtonEdit1");
    cxDBButtonEdit1Button = FormLoader::child<QToolButton>(this, "cxDBButtonEdit1Button");
    eEAN = FormLoader::child<QLineEdit>(this, "eEAN");
    cbVendor = FormLoader::child<PickBox>(this, "cbVendor");
    eVendorItemNo = FormLoader::child<QLineEdit>(this, "eVendorItemNo");
    eVendorItemName = FormLoader::child<QLineEdit>(this, "eVendorItemName");
    eQty = FormLoader::child<QLineEdit>(this, "eQty");
    eQtyOrder = FormLoader::child<QLineEdit>(this, "eQtyOrder");
    eQtyStatus = FormLoader::child<QLineEdit>(this, "eQtyStatus");
    ePlacement = FormLoader::child<QLineEdit>(this, "ePlacement");
    cbVAT = FormLoader::child<PickBox>(this, "cbVAT");
    cxDBCurrencyEdit1 = FormLoader::child<CurrencyEdit>(this, "cxDBCurrencyEdit1");
    cxCurrencyEdit2 = FormLoader::child<CurrencyEdit>(this, "cxCurrencyEdit2");
    cxDBKostnVerdEdit3 = FormLoader::child<CurrencyEdit>(this, "cxDBKostnVerdEdit3");
    cxCurrencyEdit3 = FormLoader::child<CurrencyEdit>(this, "cxCurrencyEdit3");
    cxDBCurrencyEdit4 = FormLoader::child<CurrencyEdit>(this, "cxDBCurrencyEdit4");
    cxCurrencyEdit1 = FormLoader::child<CurrencyEdit>(this, "cxCurrencyEdit1");
    cxDBCurrencyEdit2 = FormLoader::child<CurrencyEdit>(this, "cxDBCurrencyEdit2");
    cbDiscountLocked = FormLoader::child<QCheckBox>(this, "cbDiscountLocked");
    eDiscount = FormLoader::child<QLineEdit>(this, "eDiscount");
    cbAskForPrice = FormLoader::child<QCheckBox>(this, "cbAskForPrice");
    cbOvirk = FormLoader::child<QCheckBox>(this, "cbOvirk");
    cbGjafabref = FormLoader::child<QCheckBox>(this, "cbGjafabref");
    memoDescription = FormLoader::child<QPlainTextEdit>(this, "memoDescription");
    cxGridSalesPrice = FormLoader::child<DataGrid>(this, "cxGridSalesPrice");
    eBarcodeInsertEdit = FormLoader::child<QLineEdit>(this, "eBarcodeInsertEdit");
    cxGridBarCodes = FormLoader::child<DataGrid>(this, "cxGridBarCodes");

    // Each entry holds the price code, the box without VAT, the box with VAT, and the caption that
    // checkNumbers puts in its messages.
    m_prices = {
        {TItemRecord::Cost, cxCurrencyEdit2, cxDBKostnVerdEdit3, "Kostnaðarverð"},
        {TItemRecord::Wholesale, cxCurrencyEdit3, cxDBCurrencyEdit4, "Heildsöluverð"},
        {TItemRecord::Retail, cxCurrencyEdit1, cxDBCurrencyEdit2, "Smásöluverð"},
    };
    // Keyed by box with the column as value. bindControls and showItem both use this map;
    // checkNumbers keeps its own list of these boxes with captions.
    m_intColumns = {{eQtyOrder, QStringLiteral("qty_order")},
                    {eQtyStatus, QStringLiteral("qty_status")},
                    {eDiscount, QStringLiteral("discount")}};
    cxDBCurrencyEdit1->setDecimals(0); // the purchase price in whole units

    // Lists and grid columns are set up before any signal is connected.
    FormCreate();
    bindControls();
}

TF_Admin_ItemsCard::~TF_Admin_ItemsCard() = default;

void TF_Admin_ItemsCard::FormCreate()
{
    // The VAT and vendor tables are read once per card and are not refreshed later.
    MyTableVAT = load(SqlVat);
    MyTableVendor = load(SqlVendors);
    cbVAT->setList(MyTableVAT, QStringLiteral("id"), QStringLiteral("name"));
    cbVAT->setListColumns({{QStringLiteral("name"), QStringLiteral("VSK Flokkur")},
                           {QStringLiteral("VSK"), QStringLiteral("Prósenta"), 70}});
    cbVendor->setList(MyTableVendor, QStringLiteral("id"), QStringLiteral("company"));
    cbVendor->setListColumns({{QStringLiteral("id"), QStringLiteral("id"), 90},
                              {QStringLiteral("company"), QStringLiteral("company")},
                              {QStringLiteral("Gjaldmidill"), QStringLiteral("Gjaldmidill"), 70}});
    cbVendor->setDropDownWidth(420);
    eQty->setReadOnly(true);

    for (const char *c : {"itemId", "salesType", "salesCode", "startingDate", "endingDate", "unitPrice", "minimumQty",
                          "unitOfMeasureId", "id", "modified"})
        cxGridSalesPrice->addColumn(QString::fromLatin1(c));
    cxGridBarCodes->addColumn(QStringLiteral("itemId"), QStringLiteral("Vörunúmer"));
    cxGridBarCodes->addColumn(kBarcode, QStringLiteral("Strikamerki"));
    cxGridBarCodes->addColumn(QStringLiteral("modified"), QStringLiteral("Síðast breytt"));
    cxGridSalesPrice->setFilterRowVisible(false);
    cxGridBarCodes->setFilterRowVisible(false);
    // Edits and delete requests in the barcode grid go to the handlers that write barcodes
    // straight to the record.
    connect(cxGridBarCodes, &DataGrid::cellEdited, this, &TF_Admin_ItemsCard::barcodeEdited);
    connect(cxGridBarCodes, &DataGrid::deleteRequested, this, &TF_Admin_ItemsCard::barcodeDeleteRequested);
}

void TF_Admin_ItemsCard::bindControls()
{
    for (const TextBinding &b : kTextBindings) {
        QLineEdit *box = this->*b.box;
        const QString column = QString::fromLatin1(b.column);
        // textEdited fires only for user typing, not for setText, so showItem does not write back
        // here. Without a row the edit is dropped.
        connect(box, &QLineEdit::textEdited, this, [this, column](const QString &text) {
            if (MyTable1.rowCount() == 0)
                return;
            Item.setValue(column, text);
            edited();
            if (column == QLatin1String("name"))
                lblName->setText(text);
        });
    }
    for (const FlagBinding &b : kFlagBindings) {
        QCheckBox *box = this->*b.box;
        const QString column = QString::fromLatin1(b.column);
        // toggled also fires on setChecked, so the m_showing guard stops showItem from writing or
        // marking the item changed.
        connect(box, &QCheckBox::toggled, this, [this, column](bool on) {
            if (!m_showing && MyTable1.rowCount() > 0) {
                Item.setValue(column, on ? 1 : 0);
                edited();
            }
        });
    }
    for (auto it = m_intColumns.cbegin(); it != m_intColumns.cend(); ++it) {
        const QString column = it.value();
        QLineEdit *box = it.key();
        connect(box, &QLineEdit::textEdited, this, [this, column, box](const QString &text) {
            bool ok = false;
            const int v = text.trimmed().toInt(&ok);
            // Text that is not a whole number is tinted red; empty text is not. Both are stored as
            // 0, for example "12a" stores 0. checkNumbers still refuses to save while "12a"
            // remains in the box.
            box->setStyleSheet(ok || text.trimmed().isEmpty() ? QString() : QStringLiteral("QLineEdit { background: #ffd6d6; }"));
            if (MyTable1.rowCount() > 0) {
                Item.setValue(column, ok ? v : 0);
                edited();
            }
        });
    }
    // textChanged also fires on setPlainText, hence the m_showing guard.
    connect(memoDescription, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing && MyTable1.rowCount() > 0) {
            Item.setValue(QStringLiteral("Description"), memoDescription->toPlainText());
            edited();
        }
    });
    connect(cxDBCurrencyEdit1, &CurrencyEdit::valueEdited, this, [this](double v) {
        if (MyTable1.rowCount() > 0) {
            Item.setValue(QStringLiteral("e_Innkost"), v);
            edited();
        }
    });
    // The vendor key is stored as text in the birgi column.
    connect(cbVendor, &PickBox::picked, this, [this](const QVariant &key) {
        if (MyTable1.rowCount() > 0) {
            Item.setValue(QStringLiteral("birgi"), key.toString());
            edited();
        }
    });
    // A new class is used by the next price edit; nothing is recomputed now.
    connect(cbVAT, &PickBox::picked, this, [this](const QVariant &key) {
        if (MyTable1.rowCount() > 0) {
            Item.setValue(QStringLiteral("VSK"), key.toInt());
            edited();
        }
    });

    // Text that is not a number is a change too: it must be mended or
    // dropped before the card leaves the item.
    for (CurrencyEdit *box : findChildren<CurrencyEdit *>())
        connect(box, &CurrencyEdit::invalidEdited, this, [this] { edited(); });
    // Only the price with VAT is stored. Typing the price without VAT converts it to the gross
    // price at the current rate before storing, and the partner box is updated either way.
    for (const PricePair &p : m_prices) {
        // Each side sets its partner; a value set by the program reports
        // nothing, so the partner does not recompute back.
        connect(p.withVat, &CurrencyEdit::valueEdited, this, [this, p](double v) {
            Item.setPrice(p.code, v);
            edited();
            p.withoutVat->setValue(ItemPrices::withoutVat(v, vatRate()));
        });
        connect(p.withoutVat, &CurrencyEdit::valueEdited, this, [this, p](double v) {
            const double gross = ItemPrices::withVat(v, vatRate());
            Item.setPrice(p.code, gross);
            edited();
            p.withVat->setValue(gross);
        });
    }
}

double TF_Admin_ItemsCard::vatRate() const
{
    // Without a row, or when no VAT class id matches the item's VSK text, the rate is 0. In that
    // case both boxes of each price show the same number, if the conversions leave a value
    // unchanged at a rate of 0.
    if (MyTable1.rowCount() == 0)
        return 0;
    const QString vsk = Item.text(QStringLiteral("VSK"));
    for (int r = 0; r < MyTableVAT.rowCount(); ++r)
        if (MyTableVAT.asString(r, QStringLiteral("id")) == vsk)
            return MyTableVAT.asFloat(r, QStringLiteral("VSK"));
    return 0;
}

void TF_Admin_ItemsCard::PrepareForInsert()
{
    // Starts a new record. The tab cxTabSheet3 and the navigator are hidden while a new item is
    // edited; navigate also refuses to move from a new item.
    Item.newItem();
    MyTable1State = DataState::Insert;
    cxPageControl1->setTabVisible(cxPageControl1->indexOf(FormLoader::child<QWidget>(this, "cxTabSheet3")), false);
    FormLoader::child<QWidget>(this, "DBNavigator1")->setVisible(false);
    setWindowTitle(QStringLiteral("ÓSTOFNUÐ VARA"));
    showItem();
}

bool TF_Admin_ItemsCard::LocateAndEdit(const QString &id)
{
    // On failure this returns before any state or widget changes.
    if (!Item.load(id))
        return false;
    MyTable1State = DataState::Edit;
    cxPageControl1->setTabVisible(cxPageControl1->indexOf(FormLoader::child<QWidget>(this, "cxTabSheet3")), true);
    FormLoader::child<QWidget>(this, "DBNavigator1")->setVisible(true);
    // The price list is read once, when the card opens on the item.
    cxGridSalesPrice->setDataSet(Item.priceRows());
    cxGridSalesPrice->bestFit();
    showItem();
    return true;
}

void TF_Admin_ItemsCard::showItem()
{
    // m_showing is raised for the whole fill, and m_modified is cleared at the end, so loading an
    // item never counts as an edit.
    m_showing = true;
    const bool has = MyTable1.rowCount() > 0;
    auto text = [&](const char *column) { return has ? Item.text(QString::fromLatin1(column)) : QString(); };
    lblName->setText(text("name"));
    lblId->setText(text("id"));
    for (const TextBinding &b : kTextBindings)
        (this->*b.box)->setText(text(b.column));
    for (const FlagBinding &b : kFlagBindings)
        (this->*b.box)->setChecked(has && Item.value(QString::fromLatin1(b.column)).toInt() != 0);
    for (auto it = m_intColumns.cbegin(); it != m_intColumns.cend(); ++it) {
        it.key()->setText(has ? numberText(Item.value(it.value())) : QString());
        it.key()->setStyleSheet(QString());
    }
    eQty->setText(has ? numberText(Item.value(QStringLiteral("qty"))) : QString());
    memoDescription->setPlainText(text("Description"));
    cxDBCurrencyEdit1->setValue(has ? Item.value(QStringLiteral("e_Innkost")).toDouble() : 0.0);
    cbVendor->setKey(has ? QVariant(text("birgi")) : QVariant());
    cbVAT->setKey(has ? QVariant(text("VSK")) : QVariant());
    showCategory();
    showPrices();
    updateBarcodeEntry();
    // Barcodes are reloaded only once their tab has been opened.
    if (m_barcodesOpen)
        showBarcodes();
    m_modified = false;
    m_showing = false;
}

void TF_Admin_ItemsCard::edited() { m_modified = true; }

void TF_Admin_ItemsCard::showCategory()
{
    // Cleared first, so an empty record or an unknown category number shows a blank name.
    MyTableCategory.clear();
    if (MyTable1.rowCount() > 0) {
        SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlCategory));
        q.bind(QStringLiteral("nr"), Item.text(QStringLiteral("voruflokkur1")));
        q.exec();
        MyTableCategory.loadFrom(q);
    }
    cxDBButtonEdit1->setText(MyTableCategory.rowCount() > 0 ? MyTableCategory.asString(0, QStringLiteral("heiti"))
                                                            : QString());
}

void TF_Admin_ItemsCard::showPrices()
{
    // A loaded price sets its partner as a typed one does.
    const double rate = vatRate();
    for (const PricePair &p : m_prices) {
        const double gross = Item.price(p.code).unitPrice;
        p.withVat->setValue(gross);
        p.withoutVat->setValue(ItemPrices::withoutVat(gross, rate));
    }
}

void TF_Admin_ItemsCard::updateBarcodeEntry()
{
    // A barcode row needs a stored item to point at.
    const bool stored = MyTable1.rowCount() > 0 && !Item.isNew();
    eBarcodeInsertEdit->setEnabled(stored);
    eBarcodeInsertEdit->setPlaceholderText(stored ? QString() : QStringLiteral("Vistið vöruna fyrst"));
    cxGridBarCodes->setColumnEditor(kBarcode, stored ? CellEditor::Text : CellEditor::None);
    cxGridBarCodes->setNewItemRowVisible(stored);
}

void TF_Admin_ItemsCard::showBarcodes()
{
    // A new item has no stored barcodes, so the grid gets an empty set.
    m_barcodes = Item.isNew() ? DataSet() : Item.barcodes();
    cxGridBarCodes->setDataSet(m_barcodes);
}

void TF_Admin_ItemsCard::cxPageControl1Change()
{
    // Barcodes load the first time the cxTabSheet4 tab is shown. After that, showItem reloads them
    // and this returns early.
    if (m_barcodesOpen || cxPageControl1->currentWidget() != FormLoader::child<QWidget>(this, "cxTabSheet4"))
        return;
    m_barcodesOpen = true;
    showBarcodes();
}

void TF_Admin_ItemsCard::eBarcodeInsertEditKeyDown()
{
    const QString code = eBarcodeInsertEdit->text();
    // Empty text or a new item is ignored. On an error the message is shown and the typed text
    // stays in the box.
    if (code.isEmpty() || Item.isNew())
        return;
    try {
        Item.addBarcode(code);
    } catch (const ItemRecordError &e) {
        MyTableBarCodesPostError(e.message());
        return;
    } catch (const DbError &e) {
        MyTableBarCodesPostError(e.message());
        return;
    }
    eBarcodeInsertEdit->clear();
    // The flag is set so that later showItem calls keep the grid current, even if the tab was
    // never opened.
    m_barcodesOpen = true;
    showBarcodes();
}

void TF_Admin_ItemsCard::MyTableBarCodesPostError(const QString &message)
{
    // Nothing is stored; the text stays where it was typed.
    Dialogs::error(message);
}

void TF_Admin_ItemsCard::barcodeEdited(int row, const QString &column, const QVariant &value)
{
    if (column.compare(kBarcode, Qt::CaseInsensitive) != 0 || Item.isNew())
        return;
    const QString code = value.toString();
    try {
        // A negative row is the grid's new-item row, where empty text is ignored.
        if (row < 0) {
            if (code.isEmpty())
                return;
            Item.addBarcode(code);
        } else {
            // The old code comes from m_barcodes at that row; an unchanged value writes nothing.
            const QString old = m_barcodes.asString(row, kBarcode);
            if (code == old)
                return;
            Item.changeBarcode(old, code);
        }
    } catch (const ItemRecordError &e) {
        MyTableBarCodesPostError(e.message());
    } catch (const DbError &e) {
        MyTableBarCodesPostError(e.message());
    }
    // Reloads even after an error, so the grid drops a refused edit and shows what is stored.
    showBarcodes();
}

void TF_Admin_ItemsCard::barcodeDeleteRequested(int row)
{
    // Out-of-range rows and new items are ignored; the user must confirm before anything is
    // removed.
    if (row < 0 || row >= m_barcodes.rowCount() || Item.isNew())
        return;
    const QString code = m_barcodes.asString(row, kBarcode);
    if (!Dialogs::confirm(QStringLiteral("Eyða strikamerkinu %1?").arg(code)))
        return;
    try {
        Item.removeBarcode(code);
    } catch (const DbError &e) {
        Dialogs::error(e.message());
    }
    showBarcodes();
}

QPoint TF_Admin_ItemsCard::categoryPickerPosition() const
{
    // The top-right corner of the "..." button, in screen coordinates.
    return cxDBButtonEdit1Button->mapToGlobal(QPoint(cxDBButtonEdit1Button->width(), 0));
}

void TF_Admin_ItemsCard::cxDBButtonEdit1PropertiesButtonClick()
{
    if (MyTable1.rowCount() == 0)
        return;
    TF_Admin_Voruflokkar picker(this);
    picker.move(categoryPickerPosition());
    // A modal picker; an empty SelectedID means nothing was chosen and the item is left as it was.
    picker.exec();
    if (picker.SelectedID.isEmpty())
        return;
    Item.setValue(QStringLiteral("voruflokkur1"), picker.SelectedID);
    edited();
    showCategory();
}

// The checks run in this order: purchase price, then each pair (with VAT, then without), then the
// whole-number boxes, and the first failure throws. Whole-number boxes may be empty.
void TF_Admin_ItemsCard::checkNumbers() const
{
    if (!cxDBCurrencyEdit1->isValid())
        throw ItemRecordError(QStringLiteral("„Innkaupaverð“ er ekki tala: %1").arg(cxDBCurrencyEdit1->text()));
    for (const PricePair &p : m_prices) {
        const QString caption = QString::fromUtf8(p.caption);
        if (!p.withVat->isValid())
            throw ItemRecordError(QStringLiteral("„%1 með VSK“ er ekki tala: %2").arg(caption, p.withVat->text()));
        if (!p.withoutVat->isValid())
            throw ItemRecordError(QStringLiteral("„%1 án VSK“ er ekki tala: %2").arg(caption, p.withoutVat->text()));
    }
    const QPair<QLineEdit *, const char *> whole[] = {
        {eQtyOrder, "Pöntunarmark"}, {eQtyStatus, "Pöntunarmagn"}, {eDiscount, "Afsláttur"}};
    for (const auto &[box, caption] : whole) {
        const QString t = box->text().trimmed();
        bool ok = t.isEmpty();
        if (!ok)
            t.toInt(&ok);
        if (!ok)
            throw ItemRecordError(QStringLiteral("„%1“ er ekki heil tala: %2").arg(QString::fromUtf8(caption), box->text()));
    }
}

bool TF_Admin_ItemsCard::store()
{
    try {
        // Validation comes first, so text that is not a number never reaches save.
        checkNumbers();
        Item.save();
    } catch (const ItemRecordError &e) {
        Dialogs::error(e.message());
        return false;
    } catch (const DbError &e) {
        // Nothing was written; the card stays as it was.
        Dialogs::error(e.message());
        return false;
    }
    // After a save the card is in edit state with no pending changes. The signal carries the
    // stored id, which may differ from the one the card opened on if eId was changed.
    MyTable1State = DataState::Edit;
    m_modified = false;
    emit itemSaved(Item.storedId());
    return true;
}

void TF_Admin_ItemsCard::cxButton2Click()
{
    // With no row nothing happens. When store refuses, the card stays open with its edits.
    if (MyTable1.rowCount() == 0 || !store())
        return;
    Dialogs::information(QStringLiteral("Vara uppfærð"));
    close();
}

bool TF_Admin_ItemsCard::navigate(NavigatorMove move)
{
    // Moves are refused without a row or from an unsaved new item.
    if (MyTable1.rowCount() == 0 || Item.isNew())
        return false;
    // The changes of this item are stored before the card leaves it.
    if (m_modified && !store())
        return false;
    const char *sql = nullptr;
    switch (move) {
    case NavigatorMove::First: sql = SqlFirst; break;
    case NavigatorMove::PriorPage: sql = SqlPriorPage; break;
    case NavigatorMove::Prior: sql = SqlPrior; break;
    case NavigatorMove::Next: sql = SqlNext; break;
    case NavigatorMove::NextPage: sql = SqlNextPage; break;
    case NavigatorMove::Last: sql = SqlLast; break;
    }
    const QString sqlText = QString::fromLatin1(sql);
    SqlQuery q(*Form2->LocalDBConnection, sqlText);
    // Only queries with placeholders get bound values; First and Last have none.
    if (sqlText.contains(QLatin1String(":id")))
        q.bind(QStringLiteral("id"), Item.storedId());
    if (sqlText.contains(QLatin1String(":rows")))
        q.bind(QStringLiteral("rows"), NavigatorPageRows);
    q.exec();
    if (!q.next())
        return false;
    const QString id = q.asString(0);
    // Landing on the same id counts as no move. This happens, for example, with First while
    // already on the first item.
    if (id == Item.storedId() || !LocateAndEdit(id))
        return false;
    // The title shows the id and name of the item the card moved to.
    setWindowTitle(id + QStringLiteral(" - ") + Item.text(QStringLiteral("name")));
    return true;
}

// The navigator ignores whether the move happened.
void TF_Admin_ItemsCard::DBNavigator1FirstClick() { navigate(NavigatorMove::First); }
void TF_Admin_ItemsCard::DBNavigator1PriorPageClick() { navigate(NavigatorMove::PriorPage); }
void TF_Admin_ItemsCard::DBNavigator1PriorClick() { navigate(NavigatorMove::Prior); }
void TF_Admin_ItemsCard::DBNavigator1NextClick() { navigate(NavigatorMove::Next); }
void TF_Admin_ItemsCard::DBNavigator1NextPageClick() { navigate(NavigatorMove::NextPage); }
void TF_Admin_ItemsCard::DBNavigator1LastClick() { navigate(NavigatorMove::Last); }

// Closes without calling store; any unsaved edits stay only in Item.
void TF_Admin_ItemsCard::cxButton1Click() { close(); }
