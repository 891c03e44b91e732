#include "sales/UInvoice.h"

#include "platform/Clock.h"
#include "platform/Db.h"
#include "sales/UProducts.h"

// ---------------------------------------------------------------------------
// Lines and payments
// ---------------------------------------------------------------------------

TInvoiceLines::TInvoiceLines(DbConnection &dbconnection)
    : _dbconnection(&dbconnection)
{
}

double TInvoiceLines::ItemTotalSumWithoutVAT() const
{
    return ItemPriceWithoutVAT() * itemQty * ((100 - itemDiscount) / 100);
}

double TInvoiceLines::ItemTotalSum() const
{
    return ((100 - itemDiscount) / 100) * (itemPrice * itemQty);
}

double TInvoiceLines::ItemPriceWithoutVAT() const
{
    return itemPrice / (itemVatPercentage / 100 + 1);
}

void TInvoiceLines::setItemPriceWithoutVAT(double priceWithoutVat)
{
    itemPrice = priceWithoutVat * (itemVatPercentage / 100 + 1);
}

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

TInvoice::TInvoice(DbConnection &dbconnection)
    : date(Clock::now())
    , _dbconnection(&dbconnection)
{
}

TInvoice::TInvoice(const QString &customerid, const QString &salesperson, int tillNo)
    : date(Clock::now())
    , customerid(customerid)
    , salesperson(salesperson)
    , NrKassa(tillNo)
{
}

TInvoice::~TInvoice() = default;

DbConnection &TInvoice::requireConnection(const char *operation) const
{
    // Made without a connection, the invoice cannot look anything up; say so
    // instead of dereferencing nothing.
    if (!_dbconnection)
        throw DbError(QStringLiteral("%1: the invoice has no database connection").arg(QLatin1String(operation)));
    return *_dbconnection;
}

double TInvoice::CalculateTotalVat(double totalLineSum, double LinePercentage)
{
    const double f = LinePercentage / 100;
    return totalLineSum * (f / (f + 1));
}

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

double TInvoice::VSKA() const { return vatOfClass(1); }
double TInvoice::VSKB() const { return vatOfClass(2); }
double TInvoice::VSKC() const { return vatOfClass(3); }

double TInvoice::TotalVat() const
{
    return VSKA() + VSKB() + VSKC();
}

double TInvoice::TotalSum() const
{
    double sum = 0;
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
    for (const auto &line : InvoiceLines)
        ds.appendRow({line->itemsku, line->itemName, line->itemQty, line->ItemPriceWithoutVAT(),
                      line->ItemTotalSumWithoutVAT(), line->itemDiscount});
    return ds;
}

void TInvoice::AddItemBySKU(const QString &itemSku)
{
    DbConnection &db = requireConnection("AddItemBySKU");
    const UProducts::TProduct product(itemSku, db);
    auto line = std::make_unique<TInvoiceLines>();
    line->date = Clock::now();
    line->itemsku = itemSku;
    line->itemName = product.name;
    line->itemPrice = product.cost_vsk;
    line->itemQty = 1;
    line->itemVatID = product.VSK;
    line->itemVatPercentage = product.VatPercentage;
    line->itemDiscount = product.discount;
    line->isBooked = 0;
    InvoiceLines.push_back(std::move(line));
}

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
    auto payment = std::make_unique<TInvoicePaymentLines>();
    payment->date = Clock::now();
    payment->greidslu_nr = paymentid;
    payment->gjafabref_nr = giftcertno;
    payment->inneign_nr = inneignno;
    payment->upphaed = amount;
    InvoicePaymentLines.push_back(std::move(payment));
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
    salesperson = QStringLiteral("staff");
    NrKassa = 1;
    IsCustomerInvoice = true;
}
