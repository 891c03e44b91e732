#include "catalog/U_ItemSearchMultiLocation.h"

#include "catalog/StoreItemSearch.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/GridPrint.h"
#include "platform/RowStore.h"
#include "platform/TextLimits.h"
#include "shell/ExternalDBConnections.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QShowEvent>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>

namespace {

/// What a store's thread hands back: its rows, or why it has none.
struct StoreAnswer {
    std::shared_ptr<const RowStore> rows;
    QString error;
};

/// The threads stores are searched on. The application owns them, so a
/// program that ends while a store is still being searched waits for its
/// time-out instead of pulling the connection away under it.
QThreadPool *storeThreads()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(8);
    }
    return pool;
}

/// Searches one store on the calling thread, over a connection of its own.
StoreAnswer searchStore(const DbConnection::Params &server, const QString &port, int connectTimeout,
                        int readWriteTimeout, const StoreItemSearch &query, const QString &storeName,
                        const std::function<bool()> &cancelled)
{
    StoreAnswer answer;
    try {
        DbConnection connection(QStringLiteral("store"));
        connection.params = server;
        if (!DbConnection::parsePort(port, &connection.params.port))
            throw DbError(QStringLiteral("gáttin \"%1\" er ekki gilt gáttarnúmer").arg(port));
        connection.connectTimeoutSeconds = connectTimeout;
        connection.readWriteTimeoutSeconds = readWriteTimeout;
        connection.Connect();
        auto rows = std::make_shared<RowStore>(StoreItemSearch::emptyResult());
        query.run(connection, storeName, *rows, cancelled);
        answer.rows = std::move(rows);
    } catch (const DbError &e) {
        answer.error = e.message();
    } catch (const std::exception &e) {
        answer.error = QString::fromUtf8(e.what());
    }
    return answer;
}

} // namespace

/// One search: a store per ticked entry, each answered on its own thread.
struct TF_ItemSearchMultiLocation::Search {
    struct Store {
        QString name; // as listed
        QFuture<StoreAnswer> answer;
        bool done = false;
        std::shared_ptr<const RowStore> rows;
        QString error;
    };
    QVector<Store> stores;
    QObject watchers; // the stores' watchers go with their search
    bool rowsToShow = false;
    bool showQueued = false;
    bool finished = false;

    int answered() const
    {
        return int(std::count_if(stores.begin(), stores.end(), [](const Store &s) { return s.done; }));
    }
    int rowCount() const
    {
        int n = 0;
        for (const Store &s : stores)
            n += s.rows ? s.rows->rowCount() : 0;
        return n;
    }
};

TF_ItemSearchMultiLocation::TF_ItemSearchMultiLocation(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("U_ItemSearchMultiLocation"));
    cxTextEdit1 = FormLoader::child<QLineEdit>(this, "cxTextEdit1");
    cxCheckBox1 = FormLoader::child<QCheckBox>(this, "cxCheckBox1");
    cxDateEdit1 = FormLoader::child<QDateEdit>(this, "cxDateEdit1");
    cxDateEdit2 = FormLoader::child<QDateEdit>(this, "cxDateEdit2");
    cxCheckListBox1 = FormLoader::child<QListWidget>(this, "cxCheckListBox1");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxSearchProgress = FormLoader::child<QProgressBar>(this, "cxSearchProgress");
    cxSearchStatus = FormLoader::child<QLabel>(this, "cxSearchStatus");
    cxSearchProgress->hide();

    // The date boxes start empty: their lowest date shows as a blank.
    for (QDateEdit *d : {cxDateEdit1, cxDateEdit2}) {
        d->setMinimumDate(emptyDate());
        d->setSpecialValueText(QStringLiteral(" "));
        d->setDate(emptyDate());
    }

    DataGrid &g = *cxGrid1;
    g.addColumn(QStringLiteral("lager"), QStringLiteral("Lagerstaðsetning"));
    g.addColumn(QStringLiteral("itemid"), QStringLiteral("Vörunúmer"));
    g.addColumn(QStringLiteral("itemName"), QStringLiteral("Vöruheiti"));
    g.addColumn(QStringLiteral("itemQty"), QStringLiteral("Lagerstaða"));
    g.addColumn(QStringLiteral("RetailPrice"), QStringLiteral("Smásöluverð"));
    g.setColumnDisplayFormat(QStringLiteral("RetailPrice"), QStringLiteral(",0. kr;-,0. kr"));
    g.addColumn(QStringLiteral("ItemsSold"), QStringLiteral("Selt á tímabili"));
}

TF_ItemSearchMultiLocation::~TF_ItemSearchMultiLocation()
{
    // Stores still being searched finish on their own and their rows are
    // dropped; those not started yet are not searched.
    if (m_search)
        for (Search::Store &s : m_search->stores)
            s.answer.cancel();
}

QDate TF_ItemSearchMultiLocation::emptyDate()
{
    return QDate(1900, 1, 1);
}

void TF_ItemSearchMultiLocation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        ReadServer();
    }
}

void TF_ItemSearchMultiLocation::ReadServer()
{
    cxCheckListBox1->clear();
    DBs = std::make_unique<TDBConnections>(*Form2->Settings);
    for (const Tconnections &entry : DBs->TConnectionData) {
        auto *item = new QListWidgetItem(entry.Name, cxCheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TF_ItemSearchMultiLocation::cxButton2Click()
{
    if (cxCheckBox1->isChecked())
        searchWithSoldItems();
    else
        searchItems();
}

void TF_ItemSearchMultiLocation::cxButton1Click()
{
    abandonSearch();
    close();
}

void TF_ItemSearchMultiLocation::searchItems()
{
    search(false);
}

void TF_ItemSearchMultiLocation::searchWithSoldItems()
{
    search(true);
}

bool TF_ItemSearchMultiLocation::searching() const
{
    return m_search && !m_search->finished;
}

void TF_ItemSearchMultiLocation::search(bool withSales)
{
    if (!DBs)
        ReadServer();
    QVector<int> ticked;
    for (int i = 0; i < cxCheckListBox1->count() && i < DBs->TConnectionData.size(); ++i)
        if (cxCheckListBox1->item(i)->checkState() == Qt::Checked)
            ticked << i;
    if (ticked.isEmpty()) {
        Dialogs::information(QStringLiteral("Veldu lagerstaðsetningu til að leita í."));
        return;
    }
    const QDate from = cxDateEdit1->date();
    const QDate to = cxDateEdit2->date();
    if (withSales && (from == emptyDate() || to == emptyDate())) {
        Dialogs::information(QStringLiteral("Veldu tímabil sölutalna (Frá og Til)."));
        return;
    }

    // A search still running is dropped, and the old result goes at once:
    // neither may look like the answer to this one.
    abandonSearch();
    cxGrid1->clearRows();
    cxGrid1->setColumnVisible(QStringLiteral("ItemsSold"), withSales);

    StoreItemSearch query;
    query.pattern = cxTextEdit1->text();
    query.withSales = withSales;
    if (withSales) {
        query.soldFrom = Format::dayStart(from);
        query.soldUntil = Format::dayAfter(to);
    }
    m_search = std::make_unique<Search>();
    Search *run = m_search.get();
    run->stores.resize(ticked.size());
    for (int n = 0; n < ticked.size(); ++n) {
        const Tconnections &entry = DBs->TConnectionData[ticked[n]];
        Search::Store &store = run->stores[n];
        store.name = entry.Name;

        auto promise = std::make_shared<QPromise<StoreAnswer>>();
        store.answer = promise->future();
        promise->start();
        auto *watcher = new QFutureWatcher<StoreAnswer>(&run->watchers);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, n] { storeAnswered(n); });
        watcher->setFuture(store.answer);

        const DbConnection::Params server{entry.IP, 0, entry.UN, TPortalClientSetting::EnDeCrypt(entry.PW), entry.DB};
        const QString port = entry.PORT;
        const QString lager = TextLimits::leftCharacters(entry.Name, StoreNameWidth);
        const int connectTimeout = storeConnectTimeoutSeconds;
        const int readWriteTimeout = storeReadWriteTimeoutSeconds;
        storeThreads()->start([promise, server, port, connectTimeout, readWriteTimeout, query, lager] {
            if (!promise->isCanceled())
                promise->addResult(searchStore(server, port, connectTimeout, readWriteTimeout, query, lager,
                                               [&promise] { return promise->isCanceled(); }));
            promise->finish();
        });
    }
    showProgress();
}

void TF_ItemSearchMultiLocation::abandonSearch()
{
    if (!m_search)
        return;
    for (Search::Store &s : m_search->stores)
        s.answer.cancel();
    m_search.reset(); // its watchers with it: nothing of it reaches the screen
    cxSearchProgress->hide();
    cxSearchStatus->clear();
}

void TF_ItemSearchMultiLocation::storeAnswered(int store)
{
    Search::Store &s = m_search->stores[store];
    if (s.done)
        return;
    s.done = true;
    if (s.answer.resultCount() > 0) {
        const StoreAnswer answer = s.answer.result();
        s.rows = answer.rows;
        s.error = answer.error;
    } else {
        s.error = QStringLiteral("leitin var stöðvuð");
    }
    s.answer = QFuture<StoreAnswer>();
    if (s.rows && !s.rows->isEmpty())
        m_search->rowsToShow = true;

    if (m_search->answered() == m_search->stores.size()) {
        finishSearch();
        return;
    }
    showProgress();
    // Stores that answer together are shown together.
    if (m_search->rowsToShow && !m_search->showQueued) {
        m_search->showQueued = true;
        QTimer::singleShot(0, &m_search->watchers, [this] {
            m_search->showQueued = false;
            showAnsweredRows();
        });
    }
}

void TF_ItemSearchMultiLocation::showAnsweredRows()
{
    if (!m_search->rowsToShow)
        return;
    m_search->rowsToShow = false;
    // In the list's order, whichever store answered first.
    QVector<std::shared_ptr<const RowStore>> parts;
    for (const Search::Store &s : m_search->stores)
        if (s.rows && !s.rows->isEmpty())
            parts << s.rows;
    if (parts.size() == 1) {
        cxGrid1->setRows(parts.first());
    } else {
        RowStore all = StoreItemSearch::emptyResult();
        all.reserveRows(m_search->rowCount());
        for (const auto &part : parts)
            for (int r = 0; r < part->rowCount(); ++r)
                all.appendRowOf(*part, r);
        cxGrid1->setRows(std::move(all));
    }
    cxGrid1->bestFit();
}

void TF_ItemSearchMultiLocation::showProgress()
{
    const int answered = m_search->answered();
    const int stores = int(m_search->stores.size());
    cxSearchProgress->setRange(0, stores);
    cxSearchProgress->setValue(answered);
    cxSearchProgress->show();
    QStringList waiting;
    for (const Search::Store &s : m_search->stores)
        if (!s.done)
            waiting << s.name;
    cxSearchStatus->setText(QStringLiteral("Leitar í: %1 (%2 af %3 verslunum hafa svarað)")
                                .arg(waiting.join(QStringLiteral(", ")))
                                .arg(answered)
                                .arg(stores));
}

void TF_ItemSearchMultiLocation::finishSearch()
{
    m_search->finished = true;
    showAnsweredRows();
    cxSearchProgress->hide();
    QStringList failures;
    for (const Search::Store &s : m_search->stores)
        if (!s.error.isEmpty())
            failures << QStringLiteral("Leit í \"%1\" mistókst: %2").arg(s.name, s.error);
    const int stores = int(m_search->stores.size());
    cxSearchStatus->setText(QStringLiteral("Leit lokið. Línur: %1. Verslanir sem svöruðu: %2 af %3.")
                                .arg(Format::amount(m_search->rowCount()))
                                .arg(stores - failures.size())
                                .arg(stores));
    emit searchFinished();
    // The last thing done: the screen may be gone once the message is closed.
    if (!failures.isEmpty())
        Dialogs::error(failures.join(QLatin1Char('\n')));
}

void TF_ItemSearchMultiLocation::ExportGridToPdf()
{
    const QString fileName = Dialogs::saveFileName(QStringLiteral("PDF"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (fileName.isEmpty())
        return;
    // A4 portrait, 12.7 mm margins, header and footer 6.35 mm from the edges.
    GridPrintSetup setup;
    setup.reportTitle = QStringLiteral("Vöruleit Fjölverslun");
    setup.centerTitle = setup.reportTitle;
    setup.landscape = false;
    setup.topMm = 14;
    GridPrint::prepare(*cxGrid1, setup).toPdf(fileName);
}
