/*
 * Implements the sale model. Line amounts are VAT-inclusive doubles: net prices, discounts and VAT
 * are worked out from them on each call, and sale totals and VAT classes are summed from the lines
 * each time they are read. Lines and payments are added in memory, or loaded from `kvittanir`,
 * `kvittanir_items` and `kvittanir_greidsla`. The optional connection pointer set by the
 * constructors is the one `requireConnection` checks before item and work-order lookups.
 * `SaveToWorkOrder` first checks text lengths, then writes header, lines and work-order row in one
 * transaction. `TCustomerInvoice` reads its `reikningur` row before loading the sale itself.
 */
#include "sales/UInvoice.h"

#include "platform/Clock.h"
#include "platform/Db.h"
#include "platform/TextLimits.h"
#include "sales/UProducts.h"

// ---------------------------------------------------------------------------
// Lines and payments
// ---------------------------------------------------------------------------

TInvoiceLines::TInvoiceLines(DbConnection &dbconnection)
    : _dbconnection(&dbconnection)
{
}

// Example: price 1240 at 24% gives 1000 without VAT; with qty 2 and discount 10 the result is 1000
// × 2 × 0.9 = 1800. The discount is a double, so (100 − d) / 100 is a floating division.
double TInvoiceLines::ItemTotalSumWithoutVAT() const
{
    return ItemPriceWithoutVAT() * itemQty * ((100 - itemDiscount) / 100);
}

// Same example: 0.9 × (1240 × 2) = 2232, VAT included. Its difference from the net 1800 is 432,
// which is what CalculateTotalVat(2232, 24) gives.
double TInvoiceLines::ItemTotalSum() const
{
    return ((100 - itemDiscount) / 100) * (itemPrice * itemQty);
}

// Example: 1240 / 1.24 = 1000; a rate of 0 leaves the price as it is.
double TInvoiceLines::ItemPriceWithoutVAT() const
{
    return itemPrice / (itemVatPercentage / 100 + 1);
}

// Reads `itemVatPercentage`, so the rate must be set first; otherwise the gross price is built at
// the old rate. Example: 1000 at 24% stores 1240.
void TInvoiceLines::setItemPriceWithoutVAT(double priceWithoutVat)
{
    itemPrice = priceWithoutVat * (itemVatPercentage / 100 + 1);
}

// Only the quantity changes; no total is cached, so every total follows on its next read.
void TInvoiceLines::ChangeQty(double qty)
{
    itemQty = qty;
}

TInvoicePaymentLines::TInvoicePaymentLines(DbConnection &dbconnection)
    : _dbconnection(&dbconnection)
{
}

// ---------------------------------------------------------------------------
// TInvoice
// ---------------------------------------------------------------------------

TInvoice::TInvoice()
    : date(Clock::now())
{
}

// The connection is kept as a pointer, and every lookup through `requireConnection` uses it.
TInvoice::TInvoice(DbConnection &dbconnection)
    : date(Clock::now())
    , _dbconnection(&dbconnection)
{
}

// No connection is kept: AddItemBySKU, Comments and Concerning throw DbError on this invoice.
TInvoice::TInvoice(const QString &customerid, const QString &salesperson, int tillNo)
    : date(Clock::now())
    , customerid(customerid)
    , salesperson(salesperson)
    , NrKassa(tillNo)
{
}

// `date` gets no initial value here. When no `kvittanir` row matches, it stays a null QDateTime
// and the other header fields keep their defaults.
TInvoice::TInvoice(DbConnection &dbconnection, int invoiceid)
    : _dbconnection(&dbconnection)
{
    LoadInvoiceFromDB(dbconnection, invoiceid);
}

TInvoice::~TInvoice() = default;

// `operation` only names the caller in the error text.
DbConnection &TInvoice::requireConnection(const char *operation) const
{
    // Made without a connection, the invoice cannot look anything up; say so
    // instead of dereferencing nothing.
    if (!_dbconnection)
        throw DbError(QStringLiteral("%1: the invoice has no database connection").arg(QLatin1String(operation)));
    // The connection is not owned: it must outlive this invoice.
    return *_dbconnection;
}

// VAT is the fraction f / (f + 1) of a VAT-inclusive amount. At 24% that is 0.24 / 1.24, so 2232
// contains 432.
double TInvoice::CalculateTotalVat(double totalLineSum, double LinePercentage)
{
    const double f = LinePercentage / 100;
    // A rate of 0 gives f = 0 and so no VAT.
    return totalLineSum * (f / (f + 1));
}

// Lines of other classes are skipped. Each matching line contributes the VAT inside its discounted
// gross total, the same amount ItemTotalSum gives.
double TInvoice::vatOfClass(int vatId) const
{
    double vat = 0;
    for (const auto &line : InvoiceLines) {
        if (line->itemVatID != vatId)
            continue;
        const double p = line->itemPrice;
        const double q = line->itemQty;
        const double d = line->itemDiscount;
        vat += CalculateTotalVat(q * p * ((100 - d) / 100), line->itemVatPercentage);
    }
    return vat;
}

// Classes 1, 2 and 3 are the only ones summed into VAT.
double TInvoice::VSKA() const { return vatOfClass(1); }
double TInvoice::VSKB() const { return vatOfClass(2); }
double TInvoice::VSKC() const { return vatOfClass(3); }

// A line whose class is not 1, 2 or 3 still counts in TotalSum but adds nothing here.
double TInvoice::TotalVat() const
{
    return VSKA() + VSKB() + VSKC();
}

double TInvoice::TotalSum() const
{
    double sum = 0;
    // Each line's discounted, VAT-inclusive total; an empty sale gives 0.
    for (const auto &line : InvoiceLines)
        sum += line->ItemTotalSum();
    return sum;
}

DataSet TInvoice::DataSetInvoiceLines() const
{
    // These six names are what the line grids and the invoice report bind to.
    DataSet ds;
    ds.addField(QStringLiteral("vorunr"), QMetaType::QString);
    ds.addField(QStringLiteral("voruheiti"), QMetaType::QString);
    ds.addField(QStringLiteral("magn"), QMetaType::Double);
    ds.addField(QStringLiteral("FIELD_NAME0"), QMetaType::Double);
    ds.addField(QStringLiteral("FIELD_NAME3"), QMetaType::Double);
    ds.addField(QStringLiteral("afslattur"), QMetaType::Double);
    // One row per line in vector order, with values given in the order the fields were added.
    for (const auto &line : InvoiceLines)
        ds.appendRow({line->itemsku, line->itemName, line->itemQty, line->ItemPriceWithoutVAT(),
                      line->ItemTotalSumWithoutVAT(), line->itemDiscount});
    return ds;
}

void TInvoice::AddItemBySKU(const QString &itemSku)
{
    // Throws before any lookup when the invoice has no connection.
    DbConnection &db = requireConnection("AddItemBySKU");
    const UProducts::TProduct product(itemSku, db);
    // The line is made without a connection, so its ExtVatID throws even though the invoice has
    // one.
    auto line = std::make_unique<TInvoiceLines>();
    line->date = Clock::now();
    line->itemsku = itemSku;
    line->itemName = product.name;
    // The line starts from the product's price, VAT class, rate and discount, with quantity 1.
    line->itemPrice = product.cost_vsk;
    line->itemQty = 1;
    line->itemVatID = product.VSK;
    line->itemVatPercentage = product.VatPercentage;
    line->itemDiscount = product.discount;
    line->isBooked = 0;
    InvoiceLines.push_back(std::move(line));
}

// Values are taken as given, unchecked. A VAT class outside 1–3 adds to TotalSum but not to
// TotalVat.
void TInvoice::AddItemManual(const QString &itemSku, const QString &itemName, double itemPrice, double itemQty,
                             double itemDiscount, double itemVatPercentage, int itemVatId)
{
    auto line = std::make_unique<TInvoiceLines>();
    line->date = Clock::now();
    line->itemsku = itemSku;
    line->itemName = itemName;
    line->itemPrice = itemPrice;
    line->itemQty = itemQty;
    line->itemDiscount = itemDiscount;
    line->itemVatPercentage = itemVatPercentage;
    line->itemVatID = itemVatId;
    line->isBooked = 0;
    InvoiceLines.push_back(std::move(line));
}

void TInvoice::AddPaymentManual(const QString &paymentid, const QString &giftcertno, const QString &inneignno,
                                double amount)
{
    // The payment has no connection and id 0, so its ExtPaymentID throws.
    auto payment = std::make_unique<TInvoicePaymentLines>();
    payment->date = Clock::now();
    payment->greidslu_nr = paymentid;
    payment->gjafabref_nr = giftcertno;
    payment->inneign_nr = inneignno;
    payment->upphaed = amount;
    InvoicePaymentLines.push_back(std::move(payment));
}

// ---------------------------------------------------------------------------
// Loading a sale
// ---------------------------------------------------------------------------

void TInvoice::LoadInvoiceFromDB(DbConnection &dbConnection, int invoiceID)
{
    {
        SqlQuery q(dbConnection, QStringLiteral(
            "select kvittanir.id, date, customer, salesperson, sum, vsk, VSKA, VSKB, VSKC, isLokid, "
            "isReikningur, afh_nr, HAfslattur, NrKassa, Sma_SEQ, Heil_SEQ, PunktarInn, PunktarUt "
            "from kvittanir where kvittanir.id = :invoiceid"));
        // Only the first matching row is read; the id is the table's key.
        q.bind(QStringLiteral("invoiceid"), invoiceID);
        q.exec();
        // The stored totals are not taken: the model computes them from the lines.
        if (q.next()) {
            id = q.asInteger(QStringLiteral("id"));
            date = q.asDateTime(QStringLiteral("date"));
            customerid = q.asString(QStringLiteral("customer"));
            salesperson = q.asString(QStringLiteral("salesperson"));
            isLokid = q.asInteger(QStringLiteral("isLokid"));
            isReikningur = q.asInteger(QStringLiteral("isReikningur"));
            afh_nr = q.asInteger(QStringLiteral("afh_nr"));
            HAfslattur = q.asFloat(QStringLiteral("HAfslattur"));
            NrKassa = q.asInteger(QStringLiteral("NrKassa"));
            Sma_SEQ = q.asString(QStringLiteral("Sma_SEQ"));
            Heil_SEQ = q.asInteger(QStringLiteral("Heil_SEQ"));
            PunktarInn = q.asInteger(QStringLiteral("PunktarInn"));
            PunktarUt = q.asInteger(QStringLiteral("PunktarUt"));
        }
    }

    // The customer record is rebuilt from `customerid`, which keeps its earlier value when no
    // header row was found.
    customer = TCustomer(customerid, dbConnection);

    // A second load replaces what the first one read instead of adding a
    // second copy of every line and payment.
    InvoiceLines.clear();
    InvoicePaymentLines.clear();

    {
        // Ordered by id, so the lines come back in the order they were written.
        SqlQuery q(dbConnection, QStringLiteral(
            "select kvittanir_items.id, date, kvitt_id, vorunr, voruheiti, verd, afslattur, magn, "
            "vskFlokkur, samtals, Voruflokkur, Yfirflokkur, Kostnadarverd, VSKProsenta, isLokid "
            "from kvittanir_items where kvittanir_items.kvitt_id = :invoiceid order by kvittanir_items.id"));
        q.bind(QStringLiteral("invoiceid"), invoiceID);
        q.exec();
        while (q.next()) {
            // A loaded line keeps the connection, so its ExtVatID can query on it.
            auto line = std::make_unique<TInvoiceLines>(dbConnection);
            line->id = q.asInteger(QStringLiteral("id"));
            line->date = q.asDateTime(QStringLiteral("date"));
            line->InvoiceID = q.asInteger(QStringLiteral("kvitt_id"));
            line->itemsku = q.asString(QStringLiteral("vorunr"));
            line->itemName = q.asString(QStringLiteral("voruheiti"));
            line->itemPrice = q.asFloat(QStringLiteral("verd"));
            line->itemDiscount = q.asFloat(QStringLiteral("afslattur"));
            line->itemQty = q.asFloat(QStringLiteral("magn"));
            line->itemCategory = q.asString(QStringLiteral("Voruflokkur"));
            line->itemParentCategory = q.asString(QStringLiteral("Yfirflokkur"));
            line->itemCostPrice = q.asFloat(QStringLiteral("Kostnadarverd"));
            line->itemVatPercentage = q.asFloat(QStringLiteral("VSKProsenta"));
            // `vskFlokkur` becomes the VAT class that VSKA, VSKB and VSKC select on.
            line->itemVatID = q.asInteger(QStringLiteral("vskFlokkur"));
            line->isBooked = q.asInteger(QStringLiteral("isLokid"));
            InvoiceLines.push_back(std::move(line));
        }
    }

    {
        // Ordered by id: the invoice's ExtPaymentID uses the first payment of this order.
        SqlQuery q(dbConnection, QStringLiteral(
            "select kvittanir_greidsla.id, date, kvittun_nr, greidslu_nr, gjafabref_nr, inneign_nr, upphaed, "
            "isLokid, slip from kvittanir_greidsla where kvittanir_greidsla.kvittun_nr = :invoiceid "
            "order by kvittanir_greidsla.id"));
        q.bind(QStringLiteral("invoiceid"), invoiceID);
        q.exec();
        while (q.next()) {
            // As with the lines, each loaded payment keeps the connection it was read on.
            auto payment = std::make_unique<TInvoicePaymentLines>(dbConnection);
            payment->id = q.asInteger(QStringLiteral("id"));
            payment->date = q.asDateTime(QStringLiteral("date"));
            payment->kvittun_nr = q.asInteger(QStringLiteral("kvittun_nr"));
            payment->greidslu_nr = q.asString(QStringLiteral("greidslu_nr"));
            payment->gjafabref_nr = q.asString(QStringLiteral("gjafabref_nr"));
            payment->inneign_nr = q.asString(QStringLiteral("inneign_nr"));
            payment->upphaed = q.asFloat(QStringLiteral("upphaed"));
            payment->isLokid = q.asInteger(QStringLiteral("isLokid"));
            payment->slip = q.asString(QStringLiteral("slip"));
            InvoicePaymentLines.push_back(std::move(payment));
        }
    }
}

// ---------------------------------------------------------------------------
// The work order a sale invoiced
// ---------------------------------------------------------------------------

QString TInvoice::Comments() const
{
    DbConnection &db = requireConnection("Comments");
    // Several work orders may name the same sale; the first by key decides.
    SqlQuery q(db, QStringLiteral(
        "select miniworkoptions.title from miniworkoptions where miniworkoptions.kvittanir_id = :KPOSID "
        "order by miniworkoptions.temp_kvittanir_id limit 1"));
    // Matched on `kvittanir_id`, so a sale posted as `kvittanir` row n finds the work order that
    // names n.
    q.bind(QStringLiteral("KPOSID"), id);
    q.exec();
    // Column 0 is the title; no matching row gives "".
    return q.next() ? q.asString(0) : QString();
}

QString TInvoice::Concerning() const
{
    DbConnection &db = requireConnection("Concerning");
    SqlQuery q(db, QStringLiteral(
        "select miniworkoptions.contact, miniworkoptions.Phone from miniworkoptions "
        "where miniworkoptions.kvittanir_id = :KPOSID order by miniworkoptions.temp_kvittanir_id limit 1"));
    q.bind(QStringLiteral("KPOSID"), id);
    q.exec();
    // Without a work order the separator is still returned, as " S: " alone.
    if (!q.next())
        return QStringLiteral(" S: ");
    return q.asString(QStringLiteral("contact")) + QStringLiteral(" S: ") + q.asString(QStringLiteral("Phone"));
}

// ---------------------------------------------------------------------------
// Saving as a work order
// ---------------------------------------------------------------------------

void TInvoice::SaveToWorkOrder(DbConnection &dbConnection)
{
    // Reloaded so the header and the length checks use the customer's current name.
    customer = TCustomer(customerid, dbConnection);

    // Without strict mode the server would cut a text longer than its column
    // (a long description) without a word: refuse it before writing.
    const QString description = QStringLiteral("Lýsing");
    // Each check pairs column values with the labels the user sees. All checks run before the
    // transaction opens, so a refusal happens before any row is written.
    TextLimits::refuseOverflow(dbConnection, QStringLiteral("temp_kvittanir"),
                               {{QStringLiteral("name"), customer.name}, {QStringLiteral("customer"), customerid},
                                {QStringLiteral("salesperson"), salesperson}, {QStringLiteral("nafn"), customer.name},
                                {QStringLiteral("annad"), Description}},
                               {{QStringLiteral("name"), QStringLiteral("Nafn")}, {QStringLiteral("customer"), QStringLiteral("Viðskiptavinur")},
                                {QStringLiteral("salesperson"), QStringLiteral("Sölumaður")}, {QStringLiteral("nafn"), QStringLiteral("Nafn")},
                                {QStringLiteral("annad"), description}});
    // Every line adds its item number and name, so one check covers all lines.
    QVector<std::pair<QString, QString>> lineTexts;
    for (const auto &line : InvoiceLines)
        lineTexts.append({{QStringLiteral("vorunr"), line->itemsku}, {QStringLiteral("voruheiti"), line->itemName}});
    TextLimits::refuseOverflow(dbConnection, QStringLiteral("temp_kvittanir_items"), lineTexts,
                               {{QStringLiteral("vorunr"), QStringLiteral("Vörunúmer")},
                                {QStringLiteral("voruheiti"), QStringLiteral("Vöruheiti")}});
    TextLimits::refuseOverflow(dbConnection, QStringLiteral("miniworkoptions"),
                               {{QStringLiteral("salesman"), salesperson}, {QStringLiteral("Comments"), Description}},
                               {{QStringLiteral("salesman"), QStringLiteral("Sölumaður")}, {QStringLiteral("Comments"), description}});

    // Header, lines and work-order row are one unit: a failure part-way must
    // not leave a work order without its lines or its work-order row.
    DbTransaction transaction(dbConnection);

    SqlQuery header(dbConnection, QStringLiteral(
        "insert into temp_kvittanir values (null, :name, now(), :customer, :salesperson, :sum, :vsk, now(), "
        ":OfferId, :nafn, :heimilisfang, :simi, :gsm, :tegund, :stada, :annad)"));
    header.bind(QStringLiteral("name"), customer.name);
    header.bind(QStringLiteral("customer"), customerid);
    header.bind(QStringLiteral("salesperson"), salesperson);
    // Sum and VAT are computed from the lines at the moment of writing; nothing stored is reused.
    header.bind(QStringLiteral("sum"), TotalSum());
    header.bind(QStringLiteral("vsk"), TotalVat());
    header.bind(QStringLiteral("OfferId"), QStringLiteral(""));
    header.bind(QStringLiteral("nafn"), customer.name);
    header.bind(QStringLiteral("heimilisfang"), QStringLiteral(""));
    header.bind(QStringLiteral("simi"), QStringLiteral(""));
    header.bind(QStringLiteral("gsm"), QStringLiteral(""));
    header.bind(QStringLiteral("tegund"), QStringLiteral("W"));
    header.bind(QStringLiteral("stada"), 0);
    header.bind(QStringLiteral("annad"), Description);
    header.exec();

    // Read right after the header insert on the same connection, before the line inserts run.
    const int workOrderId = static_cast<int>(SqlQuery::lastInsertId(dbConnection));

    for (const auto &line : InvoiceLines) {
        SqlQuery q(dbConnection, QStringLiteral(
            "insert into temp_kvittanir_items values (null, :kvitt_name, :vorunr, :voruheiti, :verd, "
            ":afslattur, :magn, :samtals, :vskFlokkur, :deliverySlipNr)"));
        // Every line refers to the new header through its id.
        q.bind(QStringLiteral("kvitt_name"), workOrderId);
        q.bind(QStringLiteral("vorunr"), line->itemsku);
        q.bind(QStringLiteral("voruheiti"), line->itemName);
        q.bind(QStringLiteral("verd"), line->itemPrice);
        q.bind(QStringLiteral("afslattur"), line->itemDiscount);
        q.bind(QStringLiteral("magn"), line->itemQty);
        // The stored line total is the discounted, VAT-inclusive ItemTotalSum.
        q.bind(QStringLiteral("samtals"), line->ItemTotalSum());
        q.bind(QStringLiteral("vskFlokkur"), line->itemVatID);
        q.bind(QStringLiteral("deliverySlipNr"), 0);
        q.exec();
    }

    SqlQuery work(dbConnection, QStringLiteral(
        "insert into miniworkoptions (temp_kvittanir_id, offer_id, kvittanir_id, workid, salesman, worker, "
        "status, position, comments, phone, title, contact, optional) values (:temp_kvittanir_id, :offer_id, "
        ":kvittanir_id, :workid, :salesman, :worker, :status, :position, :comments, :phone, :title, :contact, "
        ":optional)"));
    work.bind(QStringLiteral("temp_kvittanir_id"), workOrderId);
    work.bind(QStringLiteral("offer_id"), 0);
    // Comments and Concerning look work orders up by `kvittanir_id`, which this row sets to 0.
    work.bind(QStringLiteral("kvittanir_id"), 0);
    work.bind(QStringLiteral("workid"), 0);
    work.bind(QStringLiteral("salesman"), salesperson);
    work.bind(QStringLiteral("worker"), salesperson);
    work.bind(QStringLiteral("status"), QStringLiteral("vinnsla"));
    work.bind(QStringLiteral("position"), QStringLiteral(""));
    work.bind(QStringLiteral("comments"), Description);
    work.bind(QStringLiteral("phone"), QStringLiteral(""));
    work.bind(QStringLiteral("title"), QStringLiteral(""));
    work.bind(QStringLiteral("contact"), QStringLiteral(""));
    work.bind(QStringLiteral("optional"), QStringLiteral(""));
    work.exec();

    transaction.commit();
    // `id` changes only after the commit succeeds, so a throw earlier leaves it as it was.
    id = workOrderId;
}

// ---------------------------------------------------------------------------
// TCustomerInvoice
// ---------------------------------------------------------------------------

TCustomerInvoice::TCustomerInvoice()
    : Eindagi(Clock::now())
{
}

TCustomerInvoice::TCustomerInvoice(DbConnection &dbconnection)
    : TInvoice(dbconnection)
{
    const QDateTime now = Clock::now();
    date = now;
    Gjalddagi = now;
    Eindagi = now;
    // Salesperson "staff" and till 1 are fixed defaults, and `IsCustomerInvoice` marks this
    // invoice as an account invoice.
    salesperson = QStringLiteral("staff");
    NrKassa = 1;
    IsCustomerInvoice = true;
}

void TCustomerInvoice::LoadCustomerInvoiceFromDB(DbConnection &dbConnection, int invoiceID)
{
    {
        // Several invoice rows may name the same sale; the first by key decides.
        SqlQuery q(dbConnection, QStringLiteral(
            "select reikningur.id, reikn_nr, eindagi, gjalddagi, gironr, bakfaerdur, Athugasemd, KvittunID "
            "from reikningur where reikningur.KvittunID = :KPOSID order by reikningur.id limit 1"));
        // The sale id is matched against `KvittunID`, not against the invoice row's own id.
        q.bind(QStringLiteral("KPOSID"), invoiceID);
        q.exec();
        if (q.next()) {
            Eindagi = q.asDateTime(QStringLiteral("eindagi"));
            Gjalddagi = q.asDateTime(QStringLiteral("gjalddagi"));
            ReiknID = q.asString(QStringLiteral("id"));
        } else {
            Eindagi = QDateTime();
            Gjalddagi = QDateTime();
            ReiknID = QString();
        }
    }
    // The sale is loaded after the invoice row. LoadInvoiceFromDB does not touch `Eindagi`,
    // `Gjalddagi` or `ReiknID`, so the values set above remain.
    LoadInvoiceFromDB(dbConnection, invoiceID);
}
