/*
 * Loads, edits and saves one item with its three prices and its extra barcodes. load and newItem
 * set the record's state (m_new, m_storedId, m_loaded, m_prices), and the card edits `item` and
 * the prices through setValue and setPrice. save validates, then inside one DbTransaction writes
 * the item row, moves price and barcode rows when the number changed, writes the changed prices
 * through writePrices, and commits. Only after the commit is the state reset to what was written,
 * so a refused save leaves every change on the record for another try. Each barcode call runs its
 * own statement at once and needs a stored item.
 */
#include "catalog/UItemRecord.h"

#include "platform/Db.h"
#include "platform/TextLimits.h"

#include <QStringList>

namespace {

// No rows, only the columns: newItem takes the shape of the table from it.
const char *const SqlItemShape = "select * from items limit 0";
const char *const SqlItemById = "select * from items where id = :id";
// Only one row per code is used: when a code has several rows, the one with the lowest id is read
// and written.
const char *const SqlPriceOfCode =
    "select id, unitPrice from salesprice where itemId = :itemId and salesCode = :code order by id limit 1";
// Inside the save, with the item row locked: a price row another card made meanwhile.
const char *const SqlPriceOfCodeNow =
    "select id, unitPrice from salesprice where itemId = :itemId and salesCode = :code order by id limit 1 for update";
// A new price row has salesType 1, no start or end date, minimum quantity 0 and an empty unit.
const char *const SqlInsertPrice =
    "insert into salesprice (itemId, salesType, salesCode, startingDate, endingDate, unitPrice, minimumQty, "
    "unitOfMeasureId) values (:itemId, 1, :code, null, null, :price, 0, '')";
const char *const SqlMovePrices = "update salesprice set itemId = :newId where itemId = :oldId";
const char *const SqlMoveBarcodes = "update barcodes set itemId = :newId where itemId = :oldId";
const char *const SqlBarcodes = "select itemId, barcode, modified from barcodes where itemId = :itemId order by modified, barcode";
const char *const SqlAddBarcode = "insert into barcodes (itemId, barcode) values (:itemId, :barcode)";
const char *const SqlChangeBarcode =
    "update barcodes set barcode = :newBarcode where itemId = :itemId and barcode = :oldBarcode";
// With limit 1, only one of two equal rows is removed per call.
const char *const SqlRemoveBarcode = "delete from barcodes where itemId = :itemId and barcode = :barcode limit 1";
const char *const SqlPriceRows =
    "select itemId, salesType, salesCode, startingDate, endingDate, unitPrice, minimumQty, unitOfMeasureId, id, "
    "modified from salesprice where itemId = :itemId order by salesCode, id";

// Every column the card writes, with its caption on the card (for the
// message when someone else changed it meanwhile).
const std::pair<const char *, const char *> kCardColumns[] = {
    {"id", "Vörunúmer"},
    {"name", "Vöruheiti"},
    {"birgi", "Birgi"},
    {"birgi_vorunr", "Vörunúmer birgja"},
    {"birgi_voruheiti", "Vöruheiti birgja"},
    {"e_Innkost", "Innkaupaverð"},
    {"EAN", "Strikamerki"},
    {"discount", "Afsláttur"},
    {"discount_locked", "Enginn afsláttur"},
    {"qty_status", "Pöntunarmagn"},
    {"qty_order", "Pöntunarmark"},
    {"placement", "Staðsetning"},
    {"voruflokkur1", "Vöruflokkur"},
    {"VSK", "VSK flokkur"},
    {"Ovirk", "Óvirk"},
    {"gjafabref", "Gjafabréf"},
    {"Description", "Lýsing"},
    {"AskForPrice", "Verð Handvirkt"},
};

// Text columns the card writes and their widths in the table (the message
// when a text is too long names the column by its caption).
const std::pair<const char *, int> kTextWidths[] = {
    {"id", 255},  {"name", 150}, {"birgi", 50}, {"birgi_vorunr", 150}, {"birgi_voruheiti", 255},
    {"EAN", 255}, {"placement", 55}, {"voruflokkur1", 30},
};

// The captions are in PriceCode order (Retail, Cost, Wholesale), so kPriceCaptions[c] names code c
// in the conflict message.
const char *const kPriceCaptions[] = {"Smásöluverð", "Kostnaðarverð", "Heildsöluverð"};

} // namespace

namespace ItemPrices {

// At 24 %, withoutVat(1240, 24) = 1240 / 1.24 = 1000, and withVat(1000, 24) gives 1240 again.
double withoutVat(double withVat, double ratePercent) { return withVat / (1.0 + ratePercent / 100.0); }
double withVat(double withoutVat, double ratePercent) { return withoutVat * (1.0 + ratePercent / 100.0); }

} // namespace ItemPrices

QString TItemRecord::salesCode(PriceCode code)
{
    switch (code) {
    case Retail:
        return QStringLiteral("SMASALA");
    case Cost:
        return QStringLiteral("KOSTNVERD");
    case Wholesale:
        return QStringLiteral("HEILDSALA");
    }
    // Reached only for a value outside the enum, which has no sales code.
    return QString();
}

// Built once, on the first call, from kCardColumns in that order; the insert in save and
// cardValues both follow this order.
const QStringList &TItemRecord::cardColumns()
{
    // Never `qty`: the tills move the stock while the card is open.
    static const QStringList columns = [] {
        QStringList c;
        for (const auto &column : kCardColumns)
            c << QString::fromLatin1(column.first);
        return c;
    }();
    return columns;
}

QString TItemRecord::caption(const QString &column)
{
    // Columns are matched without regard to case; a column that is not in kCardColumns is shown
    // under its own name.
    for (const auto &c : kCardColumns)
        if (column.compare(QLatin1String(c.first), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(c.second);
    return column;
}

ColumnValues TItemRecord::cardValues() const
{
    ColumnValues values;
    // The values of exactly the card columns, taken from the item row as it is now. After a load
    // or save, m_loaded remembers these, and the next write compares against them.
    for (const QString &c : cardColumns())
        values.append({c, value(c)});
    return values;
}

QString TItemRecord::changedMeanwhile(const QStringList &captions) const
{
    // The item is named by the number and name it had when it was read, not by what the card holds
    // now.
    return QStringLiteral("Varan hefur breyst síðan spjaldið var opnað: %1 - %2 (breytt: %3). Ekkert var vistað. "
                          "Opnaðu vöruna aftur og gerðu breytinguna á ný; hún stendur enn á spjaldinu.")
        .arg(m_storedId, m_loadedName, captions.join(QStringLiteral(", ")));
}

TItemRecord::TItemRecord(DbConnection &db)
    : m_db(db)
{
}

void TItemRecord::newItem()
{
    SqlQuery q(m_db, QString::fromLatin1(SqlItemShape));
    q.exec();
    // item now has every `items` column and no row; appendRow gives it the one row that value and
    // setValue use.
    item.loadFrom(q);
    const int row = item.appendRow();
    // Empty, not null: the columns are NOT NULL and an insert of null fails.
    for (const QString &c : cardColumns()) {
        const int f = item.fieldIndex(c);
        item.setValue(row, f, LoadedRow::isNumberType(item.field(f).type) ? QVariant(0) : QVariant(QString()));
    }
    setValue(QStringLiteral("VSK"), 1);
    setValue(QStringLiteral("birgi"), QStringLiteral("0000000000"));
    setValue(QStringLiteral("voruflokkur1"), QStringLiteral("baaa"));
    setValue(QStringLiteral("discount"), 0);
    m_new = true;
    m_storedId.clear();
    m_loadedName.clear();
    m_loaded = LoadedRow();
    // Every price is marked as changed with no row, so the first save inserts all three price rows
    // at 0.
    for (Price &p : m_prices)
        p = Price{false, 0, 0.0, true, 0.0};
}

bool TItemRecord::load(const QString &id)
{
    SqlQuery q(m_db, QString::fromLatin1(SqlItemById));
    q.bind(QStringLiteral("id"), id);
    q.exec();
    DataSet found;
    found.loadFrom(q);
    if (found.rowCount() == 0)
        return false;
    // Only the first row found is kept, since every accessor reads row 0.
    while (found.rowCount() > 1)
        found.removeRow(found.rowCount() - 1);

    // Prices are read into a local array, and the record is assigned only after every query has
    // run, so a DbError leaves the record as it was.
    Price prices[PriceCodes];
    const QString storedId = found.asString(0, QStringLiteral("id"));
    for (int c = 0; c < PriceCodes; ++c) {
        SqlQuery p(m_db, QString::fromLatin1(SqlPriceOfCode));
        p.bind(QStringLiteral("itemId"), storedId);
        p.bind(QStringLiteral("code"), salesCode(PriceCode(c)));
        p.exec();
        // A found row is stored and unchanged, with loadedPrice as read. A code with no row keeps
        // Price's defaults (no row, not changed).
        if (p.next())
            prices[c] = Price{true, p.asLargeInt(0), p.asFloat(1), false, p.asFloat(1)};
    }
    item = found;
    m_new = false;
    m_storedId = storedId;
    m_loadedName = found.asString(0, QStringLiteral("name"));
    // Keyed on the stored number and remembering the card columns as read; the update in save
    // compares against these.
    m_loaded = LoadedRow(QStringLiteral("items"), {{QStringLiteral("id"), storedId}});
    m_loaded.remember(cardValues());
    for (int c = 0; c < PriceCodes; ++c)
        m_prices[c] = prices[c];
    return true;
}

void TItemRecord::setPrice(PriceCode code, double unitPrice)
{
    m_prices[code].unitPrice = unitPrice;
    m_prices[code].changed = true;
}

void TItemRecord::validate() const
{
    const QString id = text(QStringLiteral("id"));
    // A number made only of spaces counts as missing.
    if (id.trimmed().isEmpty())
        throw ItemRecordError(QStringLiteral("Vörunúmer vantar."));
    // The price rows hold 30 characters of the number; a longer one would
    // leave them pointing at no item.
    if ((m_new || id != m_storedId) && TextLimits::characters(id) > MaxItemIdLength)
        throw ItemRecordError(QStringLiteral("Vörunúmer má ekki vera lengra en %1 stafir.").arg(MaxItemIdLength));
    // An item the tills made with a longer number keeps it, but a price of it
    // would be stored under the number cut short, for no item.
    for (const Price &p : m_prices)
        if (p.changed && TextLimits::characters(id) > MaxItemIdLength)
            throw ItemRecordError(QStringLiteral("Verð vörunnar %1 er ekki hægt að vista: verðskráin rúmar ekki lengra "
                                                 "vörunúmer en %2 stafi. Ekkert var vistað.")
                                      .arg(id)
                                      .arg(MaxItemIdLength));
    // Width is counted with TextLimits::characters. id is also in this list, so any number is held
    // to 255 characters even when the 30-character check above is skipped.
    for (const auto &[column, width] : kTextWidths) {
        const QString value = text(QString::fromLatin1(column));
        if (TextLimits::characters(value) > width)
            throw ItemRecordError(QStringLiteral("„%1“ má ekki vera lengra en %2 stafir.")
                                      .arg(caption(QString::fromLatin1(column)))
                                      .arg(width));
    }
}

void TItemRecord::save()
{
    // Validation runs before the transaction opens, so refused input touches no table.
    validate();
    const QString id = text(QStringLiteral("id"));
    const QStringList &columns = cardColumns();

    DbTransaction tx(m_db, DbTransaction::LockWait::Brief);
    if (m_new) {
        // The parameters are the columns prefixed with p_, for example :p_id and :p_name, bound
        // below in the same order.
        QStringList params;
        for (const QString &c : columns)
            params << QStringLiteral(":p_") + c;
        SqlQuery ins(m_db, QStringLiteral("insert into items (%1) values (%2)")
                               .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
        for (const QString &c : columns)
            ins.bind(QStringLiteral("p_") + c, value(c));
        ins.exec();
    } else {
        // Only what this card changed is written, and only over the values it read.
        const LoadedRow::Result r = m_loaded.write(m_db, cardValues());
        // Gone means the item row no longer exists under m_storedId. Conflict means r.conflicting
        // lists the card columns whose stored values differ from what was read.
        if (r.outcome == LoadedRow::Outcome::Gone)
            throw ItemRecordError(QStringLiteral("Varan %1 er ekki lengur til.").arg(m_storedId));
        if (r.outcome == LoadedRow::Outcome::Conflict) {
            QStringList captions;
            for (const QString &c : r.conflicting)
                captions << caption(c);
            throw StaleRowError(StaleRowError::Reason::Changed, changedMeanwhile(captions), r.conflicting);
        }
        // A rename is detected against the stored number. The moves run after the item row is
        // written, inside the same transaction.
        if (id != m_storedId) {
            // A new number takes every price and barcode row of the item with it.
            for (const char *sql : {SqlMovePrices, SqlMoveBarcodes}) {
                SqlQuery move(m_db, QString::fromLatin1(sql));
                move.bind(QStringLiteral("newId"), id);
                move.bind(QStringLiteral("oldId"), m_storedId);
                move.exec();
            }
        }
    }

    // written receives the price state to keep once the commit succeeds; m_prices stays untouched
    // until then.
    Price written[PriceCodes];
    writePrices(id, written);
    // Reached only when nothing above has thrown; any throw leaves the transaction uncommitted.
    tx.commit();

    // From here the record describes the saved item. m_loaded remembers the values just written,
    // so the next save writes only later changes and checks them against these.
    m_new = false;
    m_storedId = id;
    m_loadedName = text(QStringLiteral("name"));
    m_loaded = LoadedRow(QStringLiteral("items"), {{QStringLiteral("id"), id}});
    m_loaded.remember(cardValues());
    for (int c = 0; c < PriceCodes; ++c)
        m_prices[c] = written[c];
}

void TItemRecord::writePrices(const QString &id, Price written[])
{
    QStringList conflicting;
    for (int c = 0; c < PriceCodes; ++c) {
        // Each code starts from its current state, and an unchanged price is kept as it is.
        written[c] = m_prices[c];
        if (!m_prices[c].changed)
            continue;
        written[c].changed = false;
        // Once written, the new price becomes the "as read" price for the next save.
        written[c].loadedPrice = m_prices[c].unitPrice;
        if (m_prices[c].exists) {
            // An existing row is addressed by its row id, so it is found even after a rename has
            // moved it. The write is given the price as read, and a stored price that differs from
            // it counts as a conflict.
            LoadedRow row(QStringLiteral("salesprice"), {{QStringLiteral("id"), m_prices[c].rowId}});
            row.remember(QStringLiteral("unitPrice"), m_prices[c].loadedPrice);
            const LoadedRow::Result r = row.write(m_db, {{QStringLiteral("unitPrice"), m_prices[c].unitPrice}});
            if (!r.ok())
                conflicting << QString::fromUtf8(kPriceCaptions[c]);
            continue;
        }
        // The item had no price of this code when it was read; another card
        // may have given it one since.
        SqlQuery now(m_db, QString::fromLatin1(SqlPriceOfCodeNow));
        // Looked up under the new id, where a rename has already moved the rows; `for update`
        // holds the row that is found.
        now.bind(QStringLiteral("itemId"), id);
        now.bind(QStringLiteral("code"), salesCode(PriceCode(c)));
        now.exec();
        if (now.next()) {
            // A row made by another card with the same price is taken as this one. For example, if
            // both cards set retail to 1200, there is no conflict and that row's id is kept.
            if (!LoadedRow::sameValue(now.asFloat(1), m_prices[c].unitPrice))
                conflicting << QString::fromUtf8(kPriceCaptions[c]);
            written[c].exists = true;
            written[c].rowId = now.asLargeInt(0);
            continue;
        }
        SqlQuery ins(m_db, QString::fromLatin1(SqlInsertPrice));
        ins.bind(QStringLiteral("itemId"), id);
        ins.bind(QStringLiteral("code"), salesCode(PriceCode(c)));
        ins.bind(QStringLiteral("price"), m_prices[c].unitPrice);
        ins.exec();
        // The id of the row just inserted, kept so that the next save updates it by id.
        written[c].rowId = qint64(SqlQuery::lastInsertId(m_db));
        written[c].exists = true;
    }
    // Conflicts of all three codes are gathered first so the message names each one; the throw
    // keeps save from committing.
    if (!conflicting.isEmpty())
        throw StaleRowError(StaleRowError::Reason::Changed, changedMeanwhile(conflicting));
}

void TItemRecord::requireStored() const
{
    // m_new is true for a record that was never loaded or saved, so barcodes need a stored item.
    if (m_new)
        throw ItemRecordError(QStringLiteral("Vista þarf vöruna áður en strikamerki eru skráð."));
}

DataSet TItemRecord::barcodes() const
{
    SqlQuery q(m_db, QString::fromLatin1(SqlBarcodes));
    q.bind(QStringLiteral("itemId"), m_storedId);
    q.exec();
    DataSet ds;
    ds.loadFrom(q);
    return ds;
}

void TItemRecord::addBarcode(const QString &barcode)
{
    requireStored();
    // Only an empty text is refused here; 255 is the same width as the item's EAN column.
    if (barcode.isEmpty())
        throw ItemRecordError(QStringLiteral("Strikamerki vantar."));
    if (TextLimits::characters(barcode) > 255)
        throw ItemRecordError(QStringLiteral("„Strikamerki“ má ekki vera lengra en 255 stafir."));
    SqlQuery q(m_db, QString::fromLatin1(SqlAddBarcode));
    q.bind(QStringLiteral("itemId"), m_storedId);
    q.bind(QStringLiteral("barcode"), barcode);
    q.exec();
}

void TItemRecord::changeBarcode(const QString &oldBarcode, const QString &newBarcode)
{
    requireStored();
    if (newBarcode.isEmpty())
        throw ItemRecordError(QStringLiteral("Strikamerki vantar."));
    if (TextLimits::characters(newBarcode) > 255)
        throw ItemRecordError(QStringLiteral("„Strikamerki“ má ekki vera lengra en 255 stafir."));
    // When no row has oldBarcode, nothing changes and no error is raised.
    SqlQuery q(m_db, QString::fromLatin1(SqlChangeBarcode));
    q.bind(QStringLiteral("newBarcode"), newBarcode);
    q.bind(QStringLiteral("itemId"), m_storedId);
    q.bind(QStringLiteral("oldBarcode"), oldBarcode);
    q.exec();
}

void TItemRecord::removeBarcode(const QString &barcode)
{
    requireStored();
    SqlQuery q(m_db, QString::fromLatin1(SqlRemoveBarcode));
    q.bind(QStringLiteral("itemId"), m_storedId);
    q.bind(QStringLiteral("barcode"), barcode);
    q.exec();
}

DataSet TItemRecord::priceRows() const
{
    // Rows of every code, sorted by salesCode and then id, so the row of each code that load reads
    // comes first in its group.
    SqlQuery q(m_db, QString::fromLatin1(SqlPriceRows));
    q.bind(QStringLiteral("itemId"), m_storedId);
    q.exec();
    DataSet ds;
    ds.loadFrom(q);
    return ds;
}
