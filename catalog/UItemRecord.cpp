#include "catalog/UItemRecord.h"

#include "platform/Db.h"

#include <QStringList>

namespace {

const char *const SqlItemShape = "select * from items limit 0";
const char *const SqlItemById = "select * from items where id = :id";
const char *const SqlItemLock = "select id from items where id = :id for update";
const char *const SqlPriceOfCode =
    "select id, unitPrice from salesprice where itemId = :itemId and salesCode = :code order by id limit 1";
const char *const SqlInsertPrice =
    "insert into salesprice (itemId, salesType, salesCode, startingDate, endingDate, unitPrice, minimumQty, "
    "unitOfMeasureId) values (:itemId, 1, :code, null, null, :price, 0, '')";
const char *const SqlUpdatePrice = "update salesprice set unitPrice = :price, itemId = :itemId where id = :rowId";
const char *const SqlMovePrices = "update salesprice set itemId = :newId where itemId = :oldId";
const char *const SqlMoveBarcodes = "update barcodes set itemId = :newId where itemId = :oldId";
const char *const SqlBarcodes = "select itemId, barcode, modified from barcodes where itemId = :itemId order by modified, barcode";
const char *const SqlAddBarcode = "insert into barcodes (itemId, barcode) values (:itemId, :barcode)";
const char *const SqlChangeBarcode =
    "update barcodes set barcode = :newBarcode where itemId = :itemId and barcode = :oldBarcode";
const char *const SqlRemoveBarcode = "delete from barcodes where itemId = :itemId and barcode = :barcode limit 1";
const char *const SqlPriceRows =
    "select itemId, salesType, salesCode, startingDate, endingDate, unitPrice, minimumQty, unitOfMeasureId, id, "
    "modified from salesprice where itemId = :itemId order by salesCode, id";

// Text columns the card writes, their widths in the table and their captions
// on the card (for the message when a text is too long).
struct TextLimit {
    const char *column;
    int width;
    const char *caption;
};
const TextLimit kTextLimits[] = {
    {"id", 255, "Vörunúmer"},
    {"name", 150, "Vöruheiti"},
    {"birgi", 50, "Birgi"},
    {"birgi_vorunr", 150, "Vörunúmer birgja"},
    {"birgi_voruheiti", 255, "Vöruheiti birgja"},
    {"EAN", 255, "Strikamerki"},
    {"placement", 55, "Staðsetning"},
    {"voruflokkur1", 30, "Vöruflokkur"},
};

int characters(const QString &s) { return int(s.toUcs4().size()); }

bool isNumberType(QMetaType::Type t)
{
    switch (t) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace ItemPrices {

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
    return QString();
}

const QStringList &TItemRecord::cardColumns()
{
    // Never `qty`: the tills move the stock while the card is open.
    static const QStringList columns = {
        QStringLiteral("id"),           QStringLiteral("name"),         QStringLiteral("birgi"),
        QStringLiteral("birgi_vorunr"), QStringLiteral("birgi_voruheiti"), QStringLiteral("e_Innkost"),
        QStringLiteral("EAN"),          QStringLiteral("discount"),     QStringLiteral("discount_locked"),
        QStringLiteral("qty_status"),   QStringLiteral("qty_order"),    QStringLiteral("placement"),
        QStringLiteral("voruflokkur1"), QStringLiteral("VSK"),          QStringLiteral("Ovirk"),
        QStringLiteral("gjafabref"),    QStringLiteral("Description"),  QStringLiteral("AskForPrice"),
    };
    return columns;
}

TItemRecord::TItemRecord(DbConnection &db)
    : m_db(db)
{
}

void TItemRecord::newItem()
{
    SqlQuery q(m_db, QString::fromLatin1(SqlItemShape));
    q.exec();
    item.loadFrom(q);
    const int row = item.appendRow();
    // Empty, not null: the columns are NOT NULL and an insert of null fails.
    for (const QString &c : cardColumns()) {
        const int f = item.fieldIndex(c);
        item.setValue(row, f, isNumberType(item.field(f).type) ? QVariant(0) : QVariant(QString()));
    }
    setValue(QStringLiteral("VSK"), 1);
    setValue(QStringLiteral("birgi"), QStringLiteral("0000000000"));
    setValue(QStringLiteral("voruflokkur1"), QStringLiteral("baaa"));
    setValue(QStringLiteral("discount"), 0);
    m_new = true;
    m_storedId.clear();
    for (Price &p : m_prices)
        p = Price{false, 0, 0.0, true};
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
    while (found.rowCount() > 1)
        found.removeRow(found.rowCount() - 1);

    Price prices[PriceCodes];
    const QString storedId = found.asString(0, QStringLiteral("id"));
    for (int c = 0; c < PriceCodes; ++c) {
        SqlQuery p(m_db, QString::fromLatin1(SqlPriceOfCode));
        p.bind(QStringLiteral("itemId"), storedId);
        p.bind(QStringLiteral("code"), salesCode(PriceCode(c)));
        p.exec();
        if (p.next())
            prices[c] = Price{true, p.asLargeInt(0), p.asFloat(1), false};
    }
    item = found;
    m_new = false;
    m_storedId = storedId;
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
    if (id.trimmed().isEmpty())
        throw ItemRecordError(QStringLiteral("Vörunúmer vantar."));
    // The price rows hold 30 characters of the number; a longer one would
    // leave them pointing at no item.
    if ((m_new || id != m_storedId) && characters(id) > MaxItemIdLength)
        throw ItemRecordError(QStringLiteral("Vörunúmer má ekki vera lengra en %1 stafir.").arg(MaxItemIdLength));
    for (const TextLimit &l : kTextLimits) {
        const QString value = text(QString::fromLatin1(l.column));
        if (characters(value) > l.width)
            throw ItemRecordError(QStringLiteral("„%1“ má ekki vera lengra en %2 stafir.")
                                      .arg(QString::fromUtf8(l.caption))
                                      .arg(l.width));
    }
}

void TItemRecord::save()
{
    validate();
    const QString id = text(QStringLiteral("id"));
    const QStringList &columns = cardColumns();

    DbTransaction tx(m_db);
    if (m_new) {
        QStringList params;
        for (const QString &c : columns)
            params << QStringLiteral(":p_") + c;
        SqlQuery ins(m_db, QStringLiteral("insert into items (%1) values (%2)")
                               .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
        for (const QString &c : columns)
            ins.bind(QStringLiteral("p_") + c, value(c));
        ins.exec();
    } else {
        SqlQuery lock(m_db, QString::fromLatin1(SqlItemLock));
        lock.bind(QStringLiteral("id"), m_storedId);
        lock.exec();
        if (!lock.next())
            throw ItemRecordError(QStringLiteral("Varan %1 er ekki lengur til.").arg(m_storedId));
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral(" = :p_") + c;
        SqlQuery upd(m_db, QStringLiteral("update items set %1 where id = :storedId").arg(sets.join(QStringLiteral(", "))));
        for (const QString &c : columns)
            upd.bind(QStringLiteral("p_") + c, value(c));
        upd.bind(QStringLiteral("storedId"), m_storedId);
        upd.exec();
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

    Price written[PriceCodes];
    for (int c = 0; c < PriceCodes; ++c) {
        written[c] = m_prices[c];
        if (!m_prices[c].changed)
            continue;
        if (m_prices[c].exists) {
            SqlQuery upd(m_db, QString::fromLatin1(SqlUpdatePrice));
            upd.bind(QStringLiteral("price"), m_prices[c].unitPrice);
            upd.bind(QStringLiteral("itemId"), id);
            upd.bind(QStringLiteral("rowId"), m_prices[c].rowId);
            upd.exec();
        } else {
            SqlQuery ins(m_db, QString::fromLatin1(SqlInsertPrice));
            ins.bind(QStringLiteral("itemId"), id);
            ins.bind(QStringLiteral("code"), salesCode(PriceCode(c)));
            ins.bind(QStringLiteral("price"), m_prices[c].unitPrice);
            ins.exec();
            written[c].rowId = qint64(SqlQuery::lastInsertId(m_db));
            written[c].exists = true;
        }
        written[c].changed = false;
    }
    tx.commit();

    m_new = false;
    m_storedId = id;
    for (int c = 0; c < PriceCodes; ++c)
        m_prices[c] = written[c];
}

void TItemRecord::requireStored() const
{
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
    if (barcode.isEmpty())
        throw ItemRecordError(QStringLiteral("Strikamerki vantar."));
    if (characters(barcode) > 255)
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
    if (characters(newBarcode) > 255)
        throw ItemRecordError(QStringLiteral("„Strikamerki“ má ekki vera lengra en 255 stafir."));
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
    SqlQuery q(m_db, QString::fromLatin1(SqlPriceRows));
    q.bind(QStringLiteral("itemId"), m_storedId);
    q.exec();
    DataSet ds;
    ds.loadFrom(q);
    return ds;
}
