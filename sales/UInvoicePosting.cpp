// Posting a sale into the tills' sales tables, registering small invoices and
// the invoice queue, and the ids an external accounting system uses.
//
// The tills take the same table locks while they post, so holding them makes
// the sale number and each item's stock change safe against every other
// client. The tables are InnoDB, so the posting is also one transaction: a
// refused row leaves nothing half-written and the sale number unused
// (DbTransaction with the lock statement keeps both).

#include "sales/UInvoice.h"

#include "platform/Db.h"

#include <QStringList>
#include <cmath>

namespace {

// The tills' lock list, in their order; `items_options` is only read.
const char *const kPostingLocks[] = {
    "kvittanir", "kvittanir_SEQ", "afhnr_SEQ", "kvittanir_items", "kvittanir_greidsla", "Reikninga_Seq",
    "reikningur", "reikninga_faerslur", "gjafabref", "barcodes", "inneignir", "Dry_utkeyrsla",
    "accountingjournal", "Dry_pantanir", "Dry_pantanir_Items", "items", "video_rent", "SMAReikn_seq",
    "Dry_pantanir_SEQ", "customers", "vsk_flokkar", "voruflokkar", "saleslinediscount", "salesprice",
    "customerPriceGroup", "items_INN", "kvittanir_ath", "items_returns", "customerOffers", "smasolugeyma",
    "constants", "items_serial", "serial_history", "kvittanir_contacts", "customers_contacts",
    "kvittanir_items_options", "items_options", "kvittanir_options", "bord_items", "kvittanir_foreignPrice",
    "gengistafla", "internetorderInvoices"};

// Joins the names from kPostingLocks in list order into one statement, e.g. "LOCK TABLES kvittanir
// WRITE, kvittanir_SEQ WRITE, ...". Every table is locked for writing except items_options, which
// gets READ.
QString postingLockStatement()
{
    QStringList parts;
    for (const char *table : kPostingLocks) {
        const QString name = QLatin1String(table);
        parts << name + (name == QLatin1String("items_options") ? QStringLiteral(" READ") : QStringLiteral(" WRITE"));
    }
    return QStringLiteral("LOCK TABLES ") + parts.join(QStringLiteral(", "));
}

// A small invoice uses the receipt and its own two tables only.
const char *const kSmallInvoiceLocks =
    "LOCK TABLES kvittanir WRITE, sma_reikningur WRITE, sma_reikninga_SEQ WRITE";

// Whole krónur, halves away from zero, as the "0" pattern writes them.
qint64 wholeKronur(double amount)
{
    // llround rounds to the nearest whole number, so 1234.5 becomes 1235 and -1234.5 becomes
    // -1235.
    return static_cast<qint64>(std::llround(amount));
}

// Looks up the external id mapped to `key` with a select that must bind :KPOSID. Without a
// connection it throws a DbError naming `what`. When no row matches it returns an empty string,
// and when several match only the first row read is used.
QString externalId(DbConnection *connection, const char *sql, const QString &key, const char *what)
{
    if (!connection)
        throw DbError(QStringLiteral("%1 needs a %2 read from the database").arg(QLatin1String("ExternalID"), QLatin1String(what)));
    SqlQuery q(*connection, QLatin1String(sql));
    q.bind(QStringLiteral("KPOSID"), key).exec();
    return q.next() ? q.asString(0) : QString();
}

// Both selects bind the local id as :KPOSID, which is the name externalId binds.
const char *const kExtPaymentSql =
    "select extconnectionpaymenttable.ExtPaymentID from extconnectionpaymenttable "
    "where extconnectionpaymenttable.KPOSPaymentID = :KPOSID";
const char *const kExtVatSql =
    "select extconnectionvattable.ExtVatID from extconnectionvattable "
    "where extconnectionvattable.KPOSVatID = :KPOSID";

} // namespace

// Posts under the plain `customerid` field and never writes the account invoice rows.
void TInvoice::SaveToDB(DbConnection &dbConnection)
{
    post(dbConnection, customerid, false);
}

// Posts under `customer.id`, and writes the account invoice rows only when IsCustomerInvoice is
// set.
void TInvoice::SaveToDB_V2(DbConnection &dbConnection)
{
    post(dbConnection, customer.id, IsCustomerInvoice);
}

// Writes the sale, its lines with their stock movements, its payments and, when asked, an account
// invoice with its customer-account entry. A DbError thrown before the commit leaves the object's
// ids untouched, because they are assigned only after the commit. So `id` stays 0 and the same
// object can be posted again.
void TInvoice::post(DbConnection &dbConnection, const QString &customerNumber, bool withAccountInvoice)
{
    // Posting the same object twice would write the sale a second time.
    if (id != 0)
        throw DbError(QStringLiteral("Salan hefur þegar verið bókuð (færsla %1).").arg(id));
    // Null when the object is not a TCustomerInvoice. The account invoice then gets an empty giro
    // number, an empty remark and null dates.
    const auto *accountInvoice = dynamic_cast<const TCustomerInvoice *>(this);

    // Every statement from here to commit() runs under the tills' locks.
    DbTransaction locked(dbConnection, postingLockStatement());

    // The sale number.
    const QString counter = QStringLiteral("INVOICE_SEQ");
    SqlQuery seq(dbConnection, QStringLiteral("Select intvalue From constants Where constant = :constant"));
    seq.bind(QStringLiteral("constant"), counter).exec();
    // Checked before anything is written, so a missing counter row posts nothing.
    if (!seq.next())
        throw DbError(QStringLiteral("Teljarann INVOICE_SEQ vantar í töfluna constants; salan var ekki bókuð."));
    // The counter holds the last number handed out. A stored 41 gives the sale number "42", which
    // is written back to the counter and also stored in the sale's Sma_SEQ column.
    const QString saleNumber = QString::number(seq.asLargeInt(0) + 1);
    SqlQuery(dbConnection, QStringLiteral("Update constants Set intvalue = :seq Where constant = :constant"))
        .bind(QStringLiteral("seq"), saleNumber.toLongLong())
        .bind(QStringLiteral("constant"), counter)
        .exec();

    // The sale.
    SqlQuery sale(dbConnection,
                  QStringLiteral("insert into kvittanir (id, date, customer, salesperson, sum, vsk, VSKA, VSKB, VSKC, "
                                 "isReikningur, HAfslattur, NrKassa, Sma_SEQ, PunktarInn, PunktarUt) values (null, now(), "
                                 ":customer, :salesperson, :sum, :vsk, :vska, :vskb, :vskc, :isReikningur, :hafslattur, "
                                 ":nrkassa, :smaseq, :punktarinn, :punktarut)"));
    sale.bind(QStringLiteral("customer"), customerNumber)
        .bind(QStringLiteral("salesperson"), salesperson)
        .bind(QStringLiteral("sum"), TotalSum())
        .bind(QStringLiteral("vsk"), TotalVat())
        .bind(QStringLiteral("vska"), VSKA())
        .bind(QStringLiteral("vskb"), VSKB())
        .bind(QStringLiteral("vskc"), VSKC())
        .bind(QStringLiteral("isReikningur"), isReikningur)
        .bind(QStringLiteral("hafslattur"), HAfslattur)
        .bind(QStringLiteral("nrkassa"), NrKassa)
        .bind(QStringLiteral("smaseq"), saleNumber)
        .bind(QStringLiteral("punktarinn"), PunktarInn)
        .bind(QStringLiteral("punktarut"), PunktarUt)
        .exec();
    // Read straight after the sale insert, before any other insert replaces the last insert id.
    // Lines and payments refer to the sale by this id, not by the sale number.
    const int saleId = static_cast<int>(SqlQuery::lastInsertId(dbConnection));

    // Lines, each with its stock movement. The new ids are kept aside and
    // given to the object only once everything is committed.
    std::vector<int> lineIds;
    // Line ids are pushed in the order of InvoiceLines, so lineIds[i] belongs to InvoiceLines[i].
    for (const auto &line : InvoiceLines) {
        SqlQuery ins(dbConnection,
                     QStringLiteral("insert into kvittanir_items (id, date, kvitt_id, vorunr, voruheiti, verd, afslattur, "
                                    "magn, vskflokkur, samtals, voruflokkur, yfirflokkur, kostnadarverd, vskprosenta, "
                                    "islokid) values (null, now(), :kvittid, :vorunr, :voruheiti, :verd, :afslattur, "
                                    ":magn, :vskflokkur, :samtals, :voruflokkur, :yfirflokkur, :kostnadarverd, "
                                    ":vskprosenta, 0)"));
        ins.bind(QStringLiteral("kvittid"), saleId)
            .bind(QStringLiteral("vorunr"), line->itemsku)
            .bind(QStringLiteral("voruheiti"), line->itemName)
            .bind(QStringLiteral("verd"), line->itemPrice)
            .bind(QStringLiteral("afslattur"), line->itemDiscount)
            .bind(QStringLiteral("magn"), line->itemQty)
            .bind(QStringLiteral("vskflokkur"), line->itemVatID)
            .bind(QStringLiteral("samtals"), line->ItemTotalSum())
            .bind(QStringLiteral("voruflokkur"), line->itemCategory)
            .bind(QStringLiteral("yfirflokkur"), line->itemParentCategory)
            .bind(QStringLiteral("kostnadarverd"), line->itemCostPrice)
            .bind(QStringLiteral("vskprosenta"), line->itemVatPercentage)
            .exec();
        // Taken before the stock queries below, because the items_INN insert would replace the
        // last insert id.
        lineIds.push_back(static_cast<int>(SqlQuery::lastInsertId(dbConnection)));

        SqlQuery stock(dbConnection, QStringLiteral("select qty, id from items where id = :itemid"));
        stock.bind(QStringLiteral("itemid"), line->itemsku).exec();
        // The stock before the sale, or 0 when items has no matching row. The movement row records
        // before and after: stock 10 and quantity 3 give 10 and 7, while a quantity of -2 gives 10
        // and 12.
        const double before = stock.next() ? stock.asFloat(0) : 0.0;

        SqlQuery(dbConnection,
                 QStringLiteral("insert into items_INN values (null, :vorunr, :magn, :fyrir, :eftir, now(), 4, :pontun)"))
            .bind(QStringLiteral("vorunr"), line->itemsku)
            .bind(QStringLiteral("magn"), line->itemQty)
            .bind(QStringLiteral("fyrir"), before)
            .bind(QStringLiteral("eftir"), before - line->itemQty)
            .bind(QStringLiteral("pontun"), saleNumber)
            .exec();
        // The quantity is subtracted from the stored qty in SQL, not written as the computed
        // "after" value.
        SqlQuery(dbConnection, QStringLiteral("update items set qty = qty - :MAGN where id = :ID"))
            .bind(QStringLiteral("MAGN"), line->itemQty)
            .bind(QStringLiteral("ID"), line->itemsku)
            .exec();
    }

    std::vector<int> paymentIds;
    // Each payment row points at the sale id. Ids are pushed in the order of InvoicePaymentLines.
    for (const auto &payment : InvoicePaymentLines) {
        SqlQuery(dbConnection,
                 QStringLiteral("insert into kvittanir_greidsla (id, date, kvittun_nr, greidslu_nr, gjafabref_nr, "
                                "inneign_nr, upphaed, slip) values (null, now(), :kvittun_nr, :greidslu_nr, "
                                ":gjafabref_nr, :inneign_nr, :upphaed, :slip)"))
            .bind(QStringLiteral("kvittun_nr"), saleId)
            .bind(QStringLiteral("greidslu_nr"), payment->greidslu_nr)
            .bind(QStringLiteral("gjafabref_nr"), payment->gjafabref_nr)
            .bind(QStringLiteral("inneign_nr"), payment->inneign_nr)
            .bind(QStringLiteral("upphaed"), payment->upphaed)
            .bind(QStringLiteral("slip"), payment->slip)
            .exec();
        paymentIds.push_back(static_cast<int>(SqlQuery::lastInsertId(dbConnection)));
    }

    if (withAccountInvoice) {
        const QString giro = accountInvoice ? accountInvoice->Gironr : QString();
        const QDate due = accountInvoice ? accountInvoice->Gjalddagi.date() : QDate();
        const QDate last = accountInvoice ? accountInvoice->Eindagi.date() : QDate();
        const QString memo = accountInvoice ? accountInvoice->Memo : QString();
        // The whole-króna amount is used twice: positive on the invoice row and negated on the
        // account entry. For example, a total of 1234.5 gives 1235 and -1235.
        const qint64 amount = wholeKronur(TotalSum());

        // Adds one row to SMAReikn_seq for each account invoice written here.
        SqlQuery::execute(dbConnection, QStringLiteral("Insert into SMAReikn_seq values(null)"));
        SqlQuery(dbConnection,
                 QStringLiteral("insert into reikningur values (null, '', now(), :custid, :payment, :gironr, :gjalddagi, "
                                ":eindagi, 0, :athugasemd, '0', '0', :kvittunid)"))
            .bind(QStringLiteral("custid"), customerNumber)
            .bind(QStringLiteral("payment"), amount)
            .bind(QStringLiteral("gironr"), giro)
            .bind(QStringLiteral("gjalddagi"), due.isValid() ? QVariant(due) : QVariant())
            .bind(QStringLiteral("eindagi"), last.isValid() ? QVariant(last) : QVariant())
            .bind(QStringLiteral("athugasemd"), memo)
            .bind(QStringLiteral("kvittunid"), QString::number(saleId))
            .exec();
        // The new invoice row's id, read before the entry insert, is what ties the
        // customer-account entry to this invoice.
        const qulonglong invoiceRow = SqlQuery::lastInsertId(dbConnection);
        SqlQuery(dbConnection,
                 QStringLiteral("insert into reikninga_faerslur values (null, now(), '', :kvittun_nr, :upphaed, "
                                ":reikningsnr, :cust_id)"))
            .bind(QStringLiteral("kvittun_nr"), QString::number(saleId))
            .bind(QStringLiteral("upphaed"), -amount)
            .bind(QStringLiteral("reikningsnr"), invoiceRow)
            .bind(QStringLiteral("cust_id"), customerNumber)
            .exec();
    }

    locked.commit();

    Sma_SEQ = saleNumber;
    id = saleId;
    // lineIds and paymentIds got one id per element in loop order, so index i is the row written
    // for element i.
    for (size_t i = 0; i < InvoiceLines.size(); ++i) {
        InvoiceLines[i]->id = lineIds[i];
        InvoiceLines[i]->InvoiceID = saleId;
    }
    for (size_t i = 0; i < InvoicePaymentLines.size(); ++i) {
        InvoicePaymentLines[i]->id = paymentIds[i];
        InvoicePaymentLines[i]->kvittun_nr = saleId;
    }
}

// Registers a small invoice for a receipt already posted, found by its Sma_SEQ. It sets the
// receipt's customer, writes a sma_reikningur row numbered "T" plus the next number (e.g. "T7")
// with the rounded receipt amount, and adds a sequence row.
void TInvoice::MakeNotu(const QString &kvittunnr, const QString &CustomerID, const QString &Text,
                        DbConnection &dbConnection)
{
    // The number is taken under the locks, so two registrations at once get
    // two numbers.
    DbTransaction locked(dbConnection, QLatin1String(kSmallInvoiceLocks));

    // One past the highest id. An empty table gives NULL, and the number is then "1".
    SqlQuery next(dbConnection, QStringLiteral("select max(id)+1 from sma_reikninga_SEQ"));
    next.exec();
    const QString number = next.next() && !next.isNull(0) ? next.asString(0) : QStringLiteral("1");

    SqlQuery receipt(dbConnection,
                     QStringLiteral("select id, (sum * hAfslattur) as SUMMI from kvittanir where Sma_SEQ = :PARM0"));
    receipt.bind(QStringLiteral("PARM0"), kvittunnr).exec();
    // Thrown before any write, so an unknown receipt number changes nothing.
    if (!receipt.next())
        throw DbError(QStringLiteral("Kvittun númer %1 fannst ekki; enginn reikningur var skráður.").arg(kvittunnr));
    const QString receiptId = receipt.asString(0);
    // Rounded to whole krónur, e.g. 899.5 is stored as 900.
    const qint64 amount = wholeKronur(receipt.asFloat(1));

    // Every receipt row with this Sma_SEQ gets the customer, not only the row read above.
    SqlQuery(dbConnection, QStringLiteral("update kvittanir set customer = :cust where Sma_SEQ = :kvitt"))
        .bind(QStringLiteral("cust"), CustomerID)
        .bind(QStringLiteral("kvitt"), kvittunnr)
        .exec();
    SqlQuery(dbConnection,
             QStringLiteral("insert into sma_reikningur values (null, :numer, now(), :custid, :kvittun, :upphaed, '', "
                            "'0000-00-00', '0000-00-00', '0000-00-00', :texti)"))
        .bind(QStringLiteral("numer"), QStringLiteral("T") + number)
        .bind(QStringLiteral("custid"), CustomerID)
        .bind(QStringLiteral("kvittun"), receiptId)
        .bind(QStringLiteral("upphaed"), amount)
        .bind(QStringLiteral("texti"), Text)
        .exec();
    // The sequence row is added after the invoice row and inside the same transaction. A failed
    // invoice insert therefore leaves max(id) as it was, and the number stays free for the next
    // registration.
    SqlQuery::execute(dbConnection, QStringLiteral("insert into sma_reikninga_SEQ values(null)"));
    locked.commit();
}

// Adds one row to invoiceque for the given receipt number, without locks or a transaction.
void TInvoice::AddToInvoiceQue(const QString &kvittnr, DbConnection &dbConnection)
{
    SqlQuery(dbConnection, QStringLiteral("insert into invoiceque values(null, 1, 1, '1', :invoiceID)"))
        .bind(QStringLiteral("invoiceID"), kvittnr)
        .exec();
}

// Maps only the first payment line's payment number. A sale without payments returns an empty
// string without touching the database.
QString TInvoice::ExtPaymentID() const
{
    if (InvoicePaymentLines.empty())
        return QString();
    return externalId(_dbconnection, kExtPaymentSql, InvoicePaymentLines.front()->greidslu_nr, "sale");
}

QString TInvoicePaymentLines::ExtPaymentID() const
{
    return externalId(_dbconnection, kExtPaymentSql, greidslu_nr, "payment");
}

QString TInvoiceLines::ExtVatID() const
{
    // The numeric VAT class is passed as text because externalId binds a string key.
    return externalId(_dbconnection, kExtVatSql, QString::number(itemVatID), "line");
}
