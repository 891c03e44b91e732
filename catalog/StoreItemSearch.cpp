#include "catalog/StoreItemSearch.h"

#include "platform/Db.h"
#include "platform/LikePattern.h"

#include <algorithm>
#include <vector>

namespace {

// Items whose number matches the pattern, once per retail price row. Read in
// item number order straight from the key of `items`, so the server sorts
// nothing; the price rows of one item are put in order here.
const char *const kItemsSql =
    "select items.id, items.name, items.qty, salesprice.unitPrice, salesprice.id "
    "from items straight_join salesprice on salesprice.itemId = items.id "
    "where items.id like :ids escape '!' and salesprice.salesCode = 'SMASALA' "
    "order by items.id";

// The same with the quantity sold in the period: summed per item from the
// sale lines' key (item number, date, quantity), which answers it without
// reading a line and without grouping. An item without sales then gets null.
const char *const kItemsWithSalesSql =
    "select items.id, items.name, items.qty, salesprice.unitPrice, salesprice.id, "
    "(select sum(kvittanir_items.magn) from kvittanir_items "
    "where kvittanir_items.vorunr = items.id "
    "and kvittanir_items.date >= :dateFrom and kvittanir_items.date < :dateTo) as totalsold "
    "from items straight_join salesprice on salesprice.itemId = items.id "
    "where items.id like :ids escape '!' and salesprice.salesCode = 'SMASALA' "
    "order by items.id";

// One row as the result table keeps it: texts in UTF-8, numbers written out.
struct ItemRow {
    QByteArray id;
    QByteArray name;
    QByteArray qty;
    QByteArray price;
    QByteArray sold; // null in the plain search
    qint64 priceRow = 0;
};

QByteArray numberText(double value)
{
    return RowStore::textForm(value, RowStore::Type::Float);
}

} // namespace

RowStore StoreItemSearch::emptyResult()
{
    RowStore result;
    result.addColumn(QStringLiteral("lager"), RowStore::Type::Text);
    result.addColumn(QStringLiteral("itemid"), RowStore::Type::Text);
    result.addColumn(QStringLiteral("itemName"), RowStore::Type::Text);
    result.addColumn(QStringLiteral("itemQty"), RowStore::Type::Float);
    result.addColumn(QStringLiteral("RetailPrice"), RowStore::Type::Float);
    result.addColumn(QStringLiteral("ItemsSold"), RowStore::Type::Float);
    return result;
}

QString StoreItemSearch::statement(bool withSales)
{
    return QLatin1String(withSales ? kItemsWithSalesSql : kItemsSql);
}

void StoreItemSearch::run(DbConnection &connection, const QString &storeName, RowStore &into,
                          const std::function<bool()> &cancelled) const
{
    SqlQuery q(connection, statement(withSales));
    q.bind(QStringLiteral("ids"), LikePattern::fromTyped(pattern));
    if (withSales)
        q.bind(QStringLiteral("dateFrom"), soldFrom).bind(QStringLiteral("dateTo"), soldUntil);
    q.exec();

    // The rows of one item arrive together; they are written out in the
    // order of their price rows.
    const QByteArray lager = storeName.toUtf8();
    std::vector<ItemRow> item;
    const auto writeItem = [&] {
        std::sort(item.begin(), item.end(), [](const ItemRow &a, const ItemRow &b) { return a.priceRow < b.priceRow; });
        for (const ItemRow &r : item) {
            const char *cells[] = {lager.constData(), r.id.constData(), r.name.constData(), r.qty.constData(),
                                   r.price.constData(), r.sold.isNull() ? nullptr : r.sold.constData()};
            const unsigned long lengths[] = {static_cast<unsigned long>(lager.size()), static_cast<unsigned long>(r.id.size()),
                                             static_cast<unsigned long>(r.name.size()), static_cast<unsigned long>(r.qty.size()),
                                             static_cast<unsigned long>(r.price.size()), static_cast<unsigned long>(r.sold.size())};
            into.appendRaw(cells, lengths);
        }
        item.clear();
    };
    for (int n = 1; q.next(); ++n) {
        ItemRow r{q.asString(0).toUtf8(), q.asString(1).toUtf8(), numberText(q.asFloat(2)), numberText(q.asFloat(3)),
                  withSales ? numberText(q.asFloat(5)) : QByteArray(), q.asLargeInt(4)};
        if (!item.empty() && item.front().id != r.id)
            writeItem();
        item.push_back(std::move(r));
        if (n % 1024 == 0 && cancelled && cancelled())
            return;
    }
    writeItem();
}
