#pragma once
// The sale model: a sale (`TInvoice`) with its lines and payments, and the
// account invoice (`TCustomerInvoice`), a sale paid on account with its due
// dates. Amounts are doubles including VAT and are never rounded here; every
// total is computed afresh from the lines on each read.
//
// The model never reaches for the main window's connection: a connection is
// given to a constructor (kept for item and work-order lookups) or to the
// operation that needs it.

#include "platform/DataSet.h"
#include "sales/UCustomer.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

class DbConnection;

/// One line of a sale.
class TInvoiceLines {
public:
    /// A line made in memory: no connection.
    TInvoiceLines() = default;
    /// A line read from the database keeps the connection it was read on.
    explicit TInvoiceLines(DbConnection &dbconnection);

    int id = 0; // kvittanir_items.id; 0 for a line made in memory
    QDateTime date;
    int InvoiceID = 0;
    QString itemsku;
    QString itemName;
    double itemPrice = 0; // unit price including VAT
    double itemQty = 0;   // may be negative
    double itemDiscount = 0; // percent
    int itemVatID = 0;    // VAT class; 1, 2 and 3 are summed separately
    double itemVatPercentage = 0;
    QString itemCategory;
    QString itemParentCategory;
    double itemCostPrice = 0;
    int isBooked = 0;

    /// ItemPriceWithoutVAT × qty × ((100 − discount) / 100).
    double ItemTotalSumWithoutVAT() const;
    /// ((100 − discount) / 100) × (price × qty).
    double ItemTotalSum() const;
    /// price / (rate / 100 + 1).
    double ItemPriceWithoutVAT() const;
    /// Sets the price including VAT from a price without VAT.
    void setItemPriceWithoutVAT(double priceWithoutVat);
    void ChangeQty(double qty);

    /// The connection the line was read on; null for a line made in memory.
    DbConnection *dbconnection() const { return _dbconnection; }

    /// The id an external accounting system gives this line's VAT class
    /// (`extconnectionvattable`), read on the line's connection; "" when
    /// none is mapped. Throws DbError for a line made in memory.
    QString ExtVatID() const;

private:
    DbConnection *_dbconnection = nullptr;
};

/// One payment of a sale.
class TInvoicePaymentLines {
public:
    TInvoicePaymentLines() = default;
    explicit TInvoicePaymentLines(DbConnection &dbconnection);

    int id = 0;
    QDateTime date;
    int kvittun_nr = 0;
    QString greidslu_nr; // payment type; "7" is on account
    QString gjafabref_nr;
    QString inneign_nr;
    double upphaed = 0;
    int isLokid = 0;
    QString slip;

    DbConnection *dbconnection() const { return _dbconnection; }

    /// The id an external accounting system gives this payment's type
    /// (`extconnectionpaymenttable`), read on the payment's connection; ""
    /// when none is mapped. Throws DbError for a payment made in memory.
    QString ExtPaymentID() const;

private:
    DbConnection *_dbconnection = nullptr;
};

/// One sale.
class TInvoice {
public:
    /// An empty sale: `date` now, `HAfslattur` 1.0, a new customer record,
    /// no connection.
    TInvoice();
    /// As the empty sale, keeping `dbconnection` for lookups.
    explicit TInvoice(DbConnection &dbconnection);
    /// A sale for a work order: customer number, salesperson and till; the
    /// customer record is new and not loaded. No connection.
    TInvoice(const QString &customerid, const QString &salesperson, int tillNo);
    /// Keeps `dbconnection` and loads sale `invoiceid` from it.
    TInvoice(DbConnection &dbconnection, int invoiceid);
    virtual ~TInvoice();
    TInvoice(const TInvoice &) = delete;
    TInvoice &operator=(const TInvoice &) = delete;

    int id = 0; // kvittanir.id, or temp_kvittanir.id after SaveToWorkOrder
    QDateTime date;
    QString customerid;
    QString salesperson;
    TCustomer customer;
    int isLokid = 0;
    int isReikningur = 0;
    int afh_nr = 0;
    /// Whole-receipt multiplier; carried, loaded and written, but no total of
    /// the model applies it.
    double HAfslattur = 1.0;
    int NrKassa = 0;
    QString Sma_SEQ;
    int Heil_SEQ = 0;
    int PunktarInn = 0;
    int PunktarUt = 0;
    QString Description; // free text; the comment of a work order
    bool IsCustomerInvoice = false;
    std::vector<std::unique_ptr<TInvoiceLines>> InvoiceLines;
    std::vector<std::unique_ptr<TInvoicePaymentLines>> InvoicePaymentLines;

    /// Sum of the line totals, whatever their VAT class.
    double TotalSum() const;
    /// VSKA + VSKB + VSKC; lines of other classes add nothing.
    double TotalVat() const;
    double VSKA() const;
    double VSKB() const;
    double VSKC() const;
    /// The contact and phone of the work order this sale invoiced:
    /// contact + " S: " + phone. Needs the invoice's connection.
    QString Concerning() const;
    /// The title of the work order this sale invoiced; "" when none.
    QString Comments() const;
    /// A new snapshot of the lines for grids and the invoice report, with the
    /// fields "vorunr", "voruheiti", "magn", "FIELD_NAME0" (unit price without
    /// VAT), "FIELD_NAME3" (line total without VAT) and "afslattur"; record n
    /// is line n. Editing it changes no line.
    DataSet DataSetInvoiceLines() const;

    /// Appends a line for the item `itemSku`, looked up on the invoice's own
    /// connection. An unknown number still gives a line (no name, price 0).
    /// Throws DbError when the invoice has no connection.
    void AddItemBySKU(const QString &itemSku);
    void AddItemManual(const QString &itemSku, const QString &itemName, double itemPrice, double itemQty,
                       double itemDiscount, double itemVatPercentage, int itemVatId);
    /// Appends a payment made in memory.
    void AddPaymentManual(const QString &paymentid, const QString &giftcertno, const QString &inneignno,
                          double amount);

    /// Writes the sale as a new pending work order (header, lines, work-order
    /// row) in one transaction and sets `id` to the new document's id. On
    /// failure nothing is written, `id` is unchanged and DbError is thrown.
    void SaveToWorkOrder(DbConnection &dbConnection);

    /// Posts the sale into the sales tables: the next sale number from
    /// 'INVOICE_SEQ', the `kvittanir` row, its lines with their stock
    /// movements and stock, and its payments, under the tills' table locks
    /// and as one transaction. Sets `Sma_SEQ`, `id` and the ids of the lines
    /// and payments. Throws DbError (and writes nothing) when the counter is
    /// missing, the sale was posted already (`id` set) or any row is refused.
    void SaveToDB(DbConnection &dbConnection);
    /// As SaveToDB with the customer number of `customer`; an account
    /// invoice (`IsCustomerInvoice`) also gets its `reikningur` row and the
    /// customer-account entry, in the same transaction.
    void SaveToDB_V2(DbConnection &dbConnection);
    /// Assigns customer `CustomerID` to the receipt numbered `kvittunnr`
    /// (`Sma_SEQ`) and registers a small invoice "T<n>" for it with `Text`.
    /// Throws DbError (and writes nothing) for a receipt that does not exist.
    static void MakeNotu(const QString &kvittunnr, const QString &CustomerID, const QString &Text,
                         DbConnection &dbConnection);
    /// Puts receipt `kvittnr` into the invoice queue.
    static void AddToInvoiceQue(const QString &kvittnr, DbConnection &dbConnection);
    /// The external id of the first payment's type, on the invoice's
    /// connection; "" when the sale has no payment or none is mapped.
    QString ExtPaymentID() const;

    /// The VAT contained in a VAT-inclusive amount at a rate in percent.
    static double CalculateTotalVat(double totalLineSum, double LinePercentage);

    DbConnection *dbconnection() const { return _dbconnection; }

protected:
    /// Header, customer, lines and payments of sale `invoiceID`. A second
    /// load replaces the lines and payments of the first.
    void LoadInvoiceFromDB(DbConnection &dbConnection, int invoiceID);

private:
    void post(DbConnection &dbConnection, const QString &customerNumber, bool withAccountInvoice);
    double vatOfClass(int vatId) const;
    DbConnection &requireConnection(const char *operation) const;

    DbConnection *_dbconnection = nullptr;
};

/// An account invoice: a sale paid on account, with its `reikningur` row.
class TCustomerInvoice : public TInvoice {
public:
    /// An empty account invoice for loading: `Eindagi` now, not marked as an
    /// account invoice, no connection.
    TCustomerInvoice();
    /// A new account invoice: dates now, salesperson "staff", till 1, marked
    /// as an account invoice, keeping the connection.
    explicit TCustomerInvoice(DbConnection &dbconnection);

    /// Loads the due dates and the invoice row's id of sale `invoiceID` (a
    /// kvittanir.id), then the sale itself. Without an invoice row the dates
    /// are empty (invalid) and `ReiknID` is "".
    void LoadCustomerInvoiceFromDB(DbConnection &dbConnection, int invoiceID);

    QDateTime Eindagi;
    QDateTime Gjalddagi;
    QString Gironr;
    QString ReiknID;
    QString Memo;
};
