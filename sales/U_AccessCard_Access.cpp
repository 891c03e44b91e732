/*
 * Lists access-card check-ins. The constructor loads the layout, finds its widgets by name,
 * defines the grid's columns and sets the default filters. cxButton1 runs GetData, which queries
 * the portal database with the chosen dates and time-of-day window and loads the grid; cxButton2
 * closes the form.
 */
#include "sales/U_AccessCard_Access.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Db.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "shell/Unit2.h"

#include <QPushButton>
#include <QTimeEdit>

namespace {

// Whole days: a check-in at any moment of the "Til" day is listed. The
// bounds are dates and times, never text, so the rows are streamed.
const char *const kCheckInsSql =
    "select storenames.storename, accesslog.ItemName, accesslog.soldStoreID, accesslog.`when`, "
    "TIME(accesslog.`when`) as whentime, accesslog.Granted as magn, accesslog.AccessCardId "
    "from accesslog inner join storenames on accesslog.StoreID = storenames.storeid "
    "where accesslog.`when` >= :datefrom and accesslog.`when` < :dateto "
    "and TIME(accesslog.`when`) between :timefrom and :timeto "
    "order by accesslog.`when` desc";

} // namespace

TF_AccessCard_Access::TF_AccessCard_Access(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("U_AccessCard_Access"));
    cxDateFrom = FormLoader::child<DateEdit>(this, "cxDateFrom");
    cxDateTo = FormLoader::child<DateEdit>(this, "cxDateTo");
    cxTimeFrom = FormLoader::child<QTimeEdit>(this, "cxTimeFrom");
    cxTimeTo = FormLoader::child<QTimeEdit>(this, "cxTimeTo");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");

    DataGrid &g = *cxGrid1;
    g.addColumn(QStringLiteral("storename"), QStringLiteral("Staðsetning"));
    g.addColumn(QStringLiteral("ItemName"), QStringLiteral("Vöruheiti"));
    g.addColumn(QStringLiteral("magn"), QStringLiteral("Magn"));
    g.addColumn(QStringLiteral("when"), QStringLiteral("Dagsetning"));
    g.setColumnAlignment(QStringLiteral("when"), Qt::AlignRight | Qt::AlignVCenter);
    // The grid shows the date and time of each check-in; the newest-first order comes from the
    // query.
    g.setColumnDisplayFormat(QStringLiteral("when"), QStringLiteral("dd.mm.yyyy hh:nn:ss"));
    // Fields that the query returns but the grid keeps hidden.
    for (const char *hidden : {"soldStoreID", "whentime", "AccessCardId"}) {
        g.addColumn(QLatin1String(hidden));
        g.setColumnVisible(QLatin1String(hidden), false);
    }
    g.setFilterRowVisible(true);
    g.setGroupingAllowed(true);
    // Grouped rows show the sum of Granted, aliased magn, for each group.
    g.addGroupSummary(QStringLiteral("magn"), SummaryKind::Sum, QStringLiteral("Fjöldi"), QStringLiteral("Samtals=0"));
    FormCreate();
}

TF_AccessCard_Access::~TF_AccessCard_Access() = default;

void TF_AccessCard_Access::FormCreate()
{
    const QDateTime now = Clock::now();
    // The default range runs from the date seven days (168 hours) before now up to today.
    cxDateFrom->setDate(now.addSecs(-168 * 3600).date());
    cxDateTo->setDate(now.date());
    cxTimeFrom->setTime(QTime(0, 0, 0));
    // 23:59:59 is the upper end because between includes both ends.
    cxTimeTo->setTime(QTime(23, 59, 59));
}

void TF_AccessCard_Access::GetData()
{
    // The grid is cleared first, so a failing query leaves it empty.
    cxGrid1->clearRows();
    // The window to the second, as the time fields show it.
    auto toTheSecond = [](const QTime &t) { return QTime(t.hour(), t.minute(), t.second()); };
    SqlQuery q(*Form2->portalDBConnection, QLatin1String(kCheckInsSql));
    q.bind(QStringLiteral("datefrom"), Format::dayStart(cxDateFrom->date()))
        .bind(QStringLiteral("dateto"), Format::dayAfter(cxDateTo->date()))
        .bind(QStringLiteral("timefrom"), toTheSecond(cxTimeFrom->time()))
        .bind(QStringLiteral("timeto"), toTheSecond(cxTimeTo->time()));
    cxGrid1->loadFrom(q);
    cxGrid1->bestFit();
    // Focuses the first row only when there is a row to focus.
    if (cxGrid1->rowCount() > 0)
        cxGrid1->setFocusedRow(0);
}

void TF_AccessCard_Access::cxButton1Click()
{
    GetData();
}

void TF_AccessCard_Access::cxButton2Click()
{
    close();
}
