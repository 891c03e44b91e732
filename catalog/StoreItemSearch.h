#pragma once
// One store's part of the multi-store item search: the store's items whose
// number matches a LIKE pattern, with stock and retail price and, when asked,
// the quantity sold in a period. No widget: it runs on whichever thread made
// the connection it is given (each store is searched on a thread of its own).

#include "platform/RowStore.h"

#include <QDateTime>
#include <QString>
#include <functional>

class DbConnection;

struct StoreItemSearch {
    QString pattern;        // as typed: "%" and "_" are wildcards, a backslash is itself
    bool withSales = false;
    QDateTime soldFrom;     // sales from here up to, not including, soldUntil
    QDateTime soldUntil;

    /// The result table: lager, itemid, itemName, itemQty, RetailPrice,
    /// ItemsSold (empty in the plain search).
    static RowStore emptyResult();
    /// The statement one store runs (parameters :ids, and :dateFrom and
    /// :dateTo with sales), for those who measure or explain it.
    static QString statement(bool withSales);

    /// Appends the store's rows to `into` (made by emptyResult), each led by
    /// `storeName`: one row per retail price row of a matching item, by item
    /// number and then price row. `cancelled` is asked every 1,024 rows; when
    /// it says yes the reading stops and `into` holds part of the rows.
    /// Throws DbError.
    void run(DbConnection &connection, const QString &storeName, RowStore &into,
             const std::function<bool()> &cancelled = {}) const;
};
