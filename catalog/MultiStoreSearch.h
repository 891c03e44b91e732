#pragma once
// An item search over several stores at once: each store is searched on a
// thread of its own, over a connection opened there with its own time-outs,
// so one store that is slow or never answers holds up neither the others nor
// the window. No widget: the object lives on the thread that made it (the
// window's) and hears from the stores' threads through its signals.
//
// Deleting the object abandons the search: stores not yet started are not
// searched, stores still being searched finish on their own (within their
// time-outs) and what they find is dropped.

#include "catalog/StoreItemSearch.h"
#include "platform/Db.h"

#include <QFuture>
#include <QObject>
#include <QVector>
#include <memory>

class MultiStoreSearch : public QObject {
    Q_OBJECT
public:
    struct Store {
        QString name;               // as listed, for messages
        QString lager;              // what the rows say in "lager"
        DbConnection::Params server; // password usable; the port comes from `port`
        QString port;               // as listed: a number 1-65535, else the store fails
    };

    MultiStoreSearch(const StoreItemSearch &query, const QVector<Store> &stores, QObject *parent = nullptr);
    ~MultiStoreSearch() override;

    int connectTimeoutSeconds = 10;
    int readWriteTimeoutSeconds = DbConnection::defaultReadWriteTimeout();

    /// Starts every store's search.
    void start();

    int storeCount() const { return int(m_stores.size()); }
    const Store &store(int index) const { return m_stores[index]; }
    bool answered(int store) const { return m_state[store].done; }
    int answeredCount() const;
    /// Why the store has no rows; empty when it answered.
    QString error(int store) const { return m_state[store].error; }
    bool finished() const { return answeredCount() == storeCount(); }

    /// The rows of the stores that have answered, store by store in the
    /// stores' order; null before the first rows.
    std::shared_ptr<const RowStore> rows() const { return m_rows; }

signals:
    /// A store has answered or failed; rows() holds its rows.
    void storeAnswered(int store);
    /// Every store has answered or failed (sent after the last storeAnswered).
    void searchFinished();

private:
    struct Shared;
    struct State {
        bool done = false;
        QString error;
    };
    void onStoreDone(int store, const QString &error);

    StoreItemSearch m_query;
    QVector<Store> m_stores;
    QVector<State> m_state;
    QVector<QFuture<QString>> m_answers; // each store's error, empty when it answered
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<const RowStore> m_rows;
    int m_rowsOfStores = 0;
};
