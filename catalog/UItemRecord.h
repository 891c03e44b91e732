#pragma once
// One item of the company database as the item card edits it: its `items`
// row, its retail, cost and wholesale prices (`salesprice` rows "SMASALA",
// "KOSTNVERD", "HEILDSALA", holding prices including VAT) and its extra
// barcodes. Saving writes the item's changed columns and its changed prices
// in one transaction, and refuses the whole save when one of them was changed
// by someone else after the item was read (two cards on one item); a changed
// item number takes all the item's price and barcode rows with it in that
// same transaction. Barcodes are written one by one as they are entered, and
// only for an item that is stored.

#include "platform/DataSet.h"
#include "platform/LoadedRow.h"

#include <QString>
#include <QVariant>
#include <stdexcept>

class DbConnection;

/// Prices with and without VAT; the rate is in percent (24 for 24 %).
namespace ItemPrices {
double withoutVat(double withVat, double ratePercent);
double withVat(double withoutVat, double ratePercent);
} // namespace ItemPrices

/// Input the record refuses before anything is written (the text says why).
class ItemRecordError : public std::runtime_error {
public:
    explicit ItemRecordError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

class TItemRecord {
public:
    enum PriceCode { Retail = 0, Cost = 1, Wholesale = 2 };
    static constexpr int PriceCodes = 3;
    /// "SMASALA", "KOSTNVERD", "HEILDSALA".
    static QString salesCode(PriceCode code);
    /// The longest item number the price rows can hold.
    static constexpr int MaxItemIdLength = 30;

    struct Price {
        bool exists = false;  // a row is stored
        qint64 rowId = 0;     // its `salesprice`.`id`
        double unitPrice = 0; // including VAT
        bool changed = false; // to be written at the next save
        double loadedPrice = 0; // as read (or last saved)
    };

    explicit TItemRecord(DbConnection &db);

    /// A new item: VSK 1, vendor "0000000000", category "baaa", discount 0,
    /// every other column empty, and three price rows of 0 to be created.
    void newItem();
    /// Reads the item `id` and its prices; false (nothing changes) when
    /// there is no such item.
    bool load(const QString &id);

    bool isNew() const { return m_new; }
    /// The item number as stored ("" for an item not stored yet).
    QString storedId() const { return m_storedId; }

    /// The item row: one row of every `items` column.
    DataSet item;
    QVariant value(const QString &column) const { return item.value(0, column); }
    QString text(const QString &column) const { return item.asString(0, column); }
    void setValue(const QString &column, const QVariant &value) { item.setValue(0, column, value); }

    const Price &price(PriceCode code) const { return m_prices[code]; }
    /// Sets a price including VAT; it is written at the next save (a row is
    /// created when the item has none of that code).
    void setPrice(PriceCode code, double unitPrice);

    /// Checks the input (item number, text lengths) and writes the changed
    /// columns of the item row and the changed prices in one transaction.
    /// Throws ItemRecordError for refused input or an item deleted meanwhile
    /// (nothing written), StaleRowError when one of the changed values was
    /// changed by someone else after it was read (nothing written), and
    /// DbError when the server refuses (nothing written either). Afterwards
    /// the item is stored under its (possibly new) number.
    void save();

    /// Columns the card writes.
    static const QStringList &cardColumns();
    /// The caption the card shows for a column of `cardColumns()`.
    static QString caption(const QString &column);

    // ---- Barcodes (written at once; the item must be stored) -----------
    /// The item's extra barcodes: itemId, barcode, modified.
    DataSet barcodes() const;
    /// Throws ItemRecordError for a new item or an empty code, DbError when
    /// the server refuses (a barcode in use, for one).
    void addBarcode(const QString &barcode);
    void changeBarcode(const QString &oldBarcode, const QString &newBarcode);
    void removeBarcode(const QString &barcode);

    /// All price rows of the item (every code), for the price list.
    DataSet priceRows() const;

private:
    void validate() const;
    void requireStored() const;
    ColumnValues cardValues() const;
    /// The message for a save refused because the item changed meanwhile.
    QString changedMeanwhile(const QStringList &captions) const;
    void writePrices(const QString &id, Price written[]);

    DbConnection &m_db;
    bool m_new = true;
    QString m_storedId;
    QString m_loadedName; // names the item in messages
    LoadedRow m_loaded;   // the item row as read
    Price m_prices[PriceCodes];
};
