#include "catalog/MultiStoreSearch.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <algorithm>
#include <mutex>

namespace {

using Rows = std::shared_ptr<const RowStore>;

/// The threads stores are searched on (made and used on the window's
/// thread). When the program ends, stores still being searched are waited
/// for, within their time-outs, before the client library is closed: Qt's
/// MySQL driver closes it in a clean-up routine registered when the first
/// connection was made, and clean-up routines run newest first.
QThreadPool *storeThreads()
{
    static QThreadPool *pool = nullptr;
    if (!pool) {
        pool = new QThreadPool;
        pool->setMaxThreadCount(8);
        qAddPostRoutine([] {
            pool->waitForDone();
            delete pool;
            pool = nullptr;
        });
    }
    return pool;
}

/// The stores' rows one after another, in the stores' order.
Rows joinInOrder(const QVector<Rows> &parts)
{
    Rows only;
    int withRows = 0, rows = 0;
    for (const Rows &p : parts)
        if (p && !p->isEmpty()) {
            only = p;
            ++withRows;
            rows += p->rowCount();
        }
    if (withRows == 1)
        return only;
    auto all = std::make_shared<RowStore>(StoreItemSearch::emptyResult());
    all->reserveRows(rows);
    for (const Rows &p : parts)
        if (p)
            all->appendRowsOf(*p);
    return all;
}

} // namespace

// What the stores' threads leave for the window: each store's rows, and the
// rows of all of them joined in the stores' order. Joining a long list takes
// a while, so the thread that brings rows joins them, not the window.
struct MultiStoreSearch::Shared {
    std::mutex mutex;
    QVector<Rows> parts;
    int storesWithRows = 0;
    Rows joined;
    int joinedStores = 0; // stores with rows in `joined`

    void add(int store, Rows rows)
    {
        QVector<Rows> snapshot;
        int stores = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            parts[store] = std::move(rows);
            stores = ++storesWithRows;
            snapshot = parts;
        }
        Rows all = joinInOrder(snapshot);
        std::lock_guard<std::mutex> lock(mutex);
        if (stores > joinedStores) { // a thread that joined more stores may have been quicker
            joined = std::move(all);
            joinedStores = stores;
        }
    }
};

MultiStoreSearch::MultiStoreSearch(const StoreItemSearch &query, const QVector<Store> &stores, QObject *parent)
    : QObject(parent)
    , m_query(query)
    , m_stores(stores)
    , m_state(stores.size())
    , m_shared(std::make_shared<Shared>())
{
    m_shared->parts.resize(stores.size());
}

MultiStoreSearch::~MultiStoreSearch()
{
    for (QFuture<QString> &answer : m_answers)
        answer.cancel();
}

int MultiStoreSearch::answeredCount() const
{
    return int(std::count_if(m_state.begin(), m_state.end(), [](const State &s) { return s.done; }));
}

void MultiStoreSearch::start()
{
    for (int i = 0; i < m_stores.size(); ++i) {
        auto promise = std::make_shared<QPromise<QString>>();
        m_answers << promise->future();
        promise->start();
        auto *watcher = new QFutureWatcher<QString>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, i] {
            onStoreDone(i, watcher->future().resultCount() > 0 ? watcher->result() : QStringLiteral("leitin var stöðvuð"));
        });
        watcher->setFuture(m_answers.last());

        const Store store = m_stores[i];
        const StoreItemSearch query = m_query;
        const int connectTimeout = connectTimeoutSeconds;
        const int readWriteTimeout = readWriteTimeoutSeconds;
        const std::shared_ptr<Shared> shared = m_shared;
        storeThreads()->start([promise, store, query, connectTimeout, readWriteTimeout, shared, i] {
            const auto cancelled = [&promise] { return promise->isCanceled(); };
            QString error;
            try {
                if (cancelled())
                    throw DbError(QStringLiteral("leitin var stöðvuð"));
                DbConnection connection(QStringLiteral("store"));
                connection.params = store.server;
                if (!DbConnection::parsePort(store.port, &connection.params.port))
                    throw DbError(QStringLiteral("gáttin \"%1\" er ekki gilt gáttarnúmer").arg(store.port));
                connection.connectTimeoutSeconds = connectTimeout;
                connection.readWriteTimeoutSeconds = readWriteTimeout;
                connection.Connect();
                auto rows = std::make_shared<RowStore>(StoreItemSearch::emptyResult());
                query.run(connection, store.lager, *rows, cancelled);
                if (!cancelled() && !rows->isEmpty())
                    shared->add(i, std::move(rows));
            } catch (const DbError &e) {
                error = e.message();
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
            promise->addResult(error);
            promise->finish();
        });
    }
}

void MultiStoreSearch::onStoreDone(int store, const QString &error)
{
    if (m_state[store].done)
        return;
    m_state[store] = {true, error};
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        if (m_shared->joinedStores > m_rowsOfStores) {
            m_rows = m_shared->joined;
            m_rowsOfStores = m_shared->joinedStores;
        }
    }
    const QPointer<MultiStoreSearch> alive(this); // a receiver may drop the search
    emit storeAnswered(store);
    if (alive && finished())
        emit searchFinished();
}
