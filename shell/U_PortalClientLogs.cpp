/*
 * Lists the newest runs of the portal's replication log in a grouped grid and shows the focused
 * run's item text in the memo. The first showing schedules LoadLog, which counts the table to size
 * the main window's progress bar and then fetches rows in blocks of 500. Each block advances the
 * bar and yields; at the end the rows go to the grid and the first row is focused. The reload
 * button repeats the load, and each focus change refills the memo.
 */
#include "shell/U_PortalClientLogs.h"

#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/FormLoader.h"
#include "platform/RowStore.h"
#include "platform/ScreenWork.h"
#include "platform/StatusPanels.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace {

// Counts the whole table rather than the limited query, so the progress maximum is the smaller of
// this count and the row limit.
const char *const kCountSql = "select count(*) from replicationlog";
// The store's name comes from `stores`; a run of an unknown store shows none.
const char *const kLogSql =
    "select replicationlog.id, coalesce(stores.StoreName, '') as StoreName, replicationlog.storeId, "
    "replicationlog.tillNo, replicationlog.tableName, replicationlog.updateTime, replicationlog.updateStart, "
    "replicationlog.updateEnd, replicationlog.response, replicationlog.responseMsg, replicationlog.itemsText, "
    "replicationlog.transferType "
    "from replicationlog left join stores on stores.id = replicationlog.storeId "
    "order by replicationlog.id desc limit :limit";

// Rows per fetch block, and also the step the progress bar advances per block.
constexpr int FetchBlockRows = 500;

} // namespace

TF_PortalClientLog::TF_PortalClientLog(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("U_PortalClientLogs"));
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    cxDBMemo1 = FormLoader::child<QPlainTextEdit>(this, "cxDBMemo1");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");

    DataGrid &g = *cxGrid1;
    g.addColumn(QStringLiteral("id"), QStringLiteral("id"));
    g.addColumn(QStringLiteral("StoreName"), QStringLiteral("Verslun"));
    g.addColumn(QStringLiteral("tableName"), QStringLiteral("Tafla"));
    g.addColumn(QStringLiteral("updateStart"), QStringLiteral("Tími Frá"));
    g.setColumnDisplayFormat(QStringLiteral("updateStart"), QStringLiteral("dd.mm.yyyy hh:nn:ss"));
    g.setColumnGroupInterval(QStringLiteral("updateStart"), GroupInterval::Day);
    g.addColumn(QStringLiteral("updateEnd"), QStringLiteral("Tími Til"));
    g.setColumnDisplayFormat(QStringLiteral("updateEnd"), QStringLiteral("dd.mm.yyyy hh:nn:ss"));
    g.setColumnGroupInterval(QStringLiteral("updateEnd"), GroupInterval::Day);
    g.addColumn(QStringLiteral("transferType"), QStringLiteral("Tegund"));
    // A raw transferType of 1 shows as POST, 2 as GET, and anything else as its own text.
    g.setColumnTextOf(QStringLiteral("transferType"), [](const QVariant &v) {
        const QString n = v.toString();
        return n == QLatin1String("1") ? QStringLiteral("POST") : n == QLatin1String("2") ? QStringLiteral("GET") : n;
    });
    g.addColumn(QStringLiteral("responseMsg"), QStringLiteral("Skilaboð"));
    g.addColumn(QStringLiteral("itemsText"), QStringLiteral("Nánar"));
    g.setColumnFilterable(QStringLiteral("itemsText"), false);
    // These query fields become grid columns that are hidden from view.
    for (const char *hidden : {"storeId", "tillNo", "updateTime", "response"}) {
        g.addColumn(QLatin1String(hidden));
        g.setColumnVisible(QLatin1String(hidden), false);
    }
    g.setGroupingAllowed(true);
    connect(&g, &DataGrid::focusedRowChanged, this, &TF_PortalClientLog::showDetails);
}

TF_PortalClientLog::~TF_PortalClientLog() = default;

void TF_PortalClientLog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Loaded on the first showing only; later showings, such as returning to the tab, keep the
    // rows until the reload button is pressed.
    if (m_shown)
        return;
    m_shown = true;
    // Loaded from the event loop, so a tab closed while rows arrive frees the
    // screen outside its own load.
    QTimer::singleShot(0, this, &TF_PortalClientLog::LoadLog);
}

void TF_PortalClientLog::LoadLog()
{
    ScreenWork work(this, {cxButton1});
    StatusProgress status(Form2->dxRibbonStatusBar1, QStringLiteral("Open table..."));
    cxGrid1->clearRows();
    cxDBMemo1->clear();

    DbConnection &portal = *Form2->portalDBConnection;
    // A negative setting is taken as 0, which gives an empty list and a progress maximum of 0.
    const int limit = qMax(0, Form2->Settings->ScreenPortalLogLimitDataRows);
    SqlQuery count(portal, QLatin1String(kCountSql));
    count.exec();
    // Example: 12000 logged runs with a limit of 5000 give a maximum of 5000; a count query that
    // returns no row gives 0.
    m_progressMax = int(qMin<qint64>(count.next() ? count.asLargeInt(0) : 0, limit));

    SqlQuery log(portal, QLatin1String(kLogSql));
    log.bind(QStringLiteral("limit"), limit);
    auto rows = std::make_shared<RowStore>();
    // Each block calls ReplicationLogBeforeFetch, and the grid is only given rows after the last
    // block, so it stays cleared during the fetch.
    log.fetchAll(*rows, FetchBlockRows, [&](int soFar) { ReplicationLogBeforeFetch(soFar, work); });
    cxGrid1->setRows(std::shared_ptr<const RowStore>(rows));
    cxGrid1->bestFit();
    if (cxGrid1->rowCount() > 0)
        cxGrid1->setFocusedRow(0);
    // Called after focusing so the memo matches the grid even when no focus change was signalled,
    // as with an empty result.
    showDetails();
}

void TF_PortalClientLog::ReplicationLogBeforeFetch(int rowsSoFar, ScreenWork &work)
{
    Q_UNUSED(rowsSoFar);
    QProgressBar *progress = Form2->cxProgressBar1;
    // The maximum is set again for each block. The value grows by 500 per block from whatever the
    // bar holds and stops at the maximum; from 0 with a maximum of 1200 it goes 500, 1000, 1200.
    progress->setMaximum(qMax(0, m_progressMax));
    progress->setValue(qMin(progress->value() + FetchBlockRows, progress->maximum()));
    work.yield(); // its tab may be closed meanwhile: then the load stops here
}

void TF_PortalClientLog::showDetails()
{
    // A row of -1 means no focused row, and the memo is then emptied.
    const int row = cxGrid1->focusedRow();
    cxDBMemo1->setPlainText(row >= 0 ? cxGrid1->value(row, QStringLiteral("itemsText")).toString() : QString());
}

void TF_PortalClientLog::cxButton1Click()
{
    LoadLog();
}

void TF_PortalClientLog::cxButton2Click()
{
    close();
}
