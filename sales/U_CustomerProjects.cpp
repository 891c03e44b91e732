/*
 * Lists the newest live project-work registrations in a grid and lets the user register, edit,
 * delete and reload them, and pick or save grid filters. The constructor sets up the grid's
 * columns, summaries and row colouring and hands the picker and grid to a TSavedFilterPicker. The
 * first show loads the rows and only then fills the filter picker. Each dialog or delete ends by
 * running the list query again; reloadKeepingRow also puts focus back on the same row number. A
 * second query counts all live registrations, so the footer can say when only the newest RowLimit
 * are shown.
 */
#include "sales/U_CustomerProjects.h"

#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/PickBox.h"
#include "platform/RowStore.h"
#include "platform/ScreenWork.h"
#include "platform/StatusPanels.h"
#include "sales/UTempInvoiceEdit.h"
#include "sales/U_CustomerProjectEdit.h"
#include "sales/U_CustomerProjectsNew.h"
#include "sales/U_EditFilters.h"
#include "shell/Unit2.h"

#include <QColor>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

namespace {

// The newest live registrations of project work (up to RowLimit), with their
// hours and totals summed from their lines and the customer's fixed
// discount; and how many live ones there are, so the list can say when it
// shows only the newest.
const char *const SqlProjects =
    "select temp_kvittanir.id as id, temp_kvittanir.customer, temp_kvittanir.name, temp_kvittanir.annad as description, "
    "temp_kvittanir.date, temp_kvittanir.salesperson, miniworkoptions.Status as status, miniworkoptions.workid, "
    "miniworkoptions.kvittanir_id, "
    "(select coalesce(sum(l.magn), 0) from temp_kvittanir_items l where l.kvitt_name = temp_kvittanir.id) as magn, "
    "(select coalesce(sum(l.samtals), 0) from temp_kvittanir_items l where l.kvitt_name = temp_kvittanir.id) as total, "
    "(select trim(c.discount) from customers c where c.id = temp_kvittanir.customer limit 1) as discount "
    "from temp_kvittanir inner join miniworkoptions on temp_kvittanir.id = miniworkoptions.temp_kvittanir_id "
    "where (temp_kvittanir.tegund = 'W' or temp_kvittanir.tegund = 'V') and temp_kvittanir.stada = 0 "
    "order by temp_kvittanir.date desc, temp_kvittanir.id desc limit :limit";
// Uses the same join and where clauses as SqlProjects without the limit; the two must change
// together, or the footer note compares different sets of rows.
const char *const SqlProjectCount =
    "select count(*) from temp_kvittanir inner join miniworkoptions on temp_kvittanir.id = miniworkoptions.temp_kvittanir_id "
    "where (temp_kvittanir.tegund = 'W' or temp_kvittanir.tegund = 'V') and temp_kvittanir.stada = 0";
// Bound to :limit and also used as the progress bar's maximum, so the bar cannot run past its end.
constexpr int RowLimit = 100;

// Key under which this list's saved filters are stored and looked up.
const QString kFormName = QStringLiteral("Tf_CustomerProjects");
// After each block the progress bar is updated and events are let through; a full list of 100 rows
// takes four blocks.
constexpr int FetchBlockRows = 25;

} // namespace

// Used by the row-background callback for every row whose kvittanir_id is above zero.
QColor Tf_CustomerProjects::invoicedColour() { return QColor(192, 220, 192); }

Tf_CustomerProjects::Tf_CustomerProjects(QWidget *parent)
    : QWidget(parent)
{
    // The child lookups below depend on the loaded form having widgets with exactly these object
    // names.
    FormLoader::load(this, QStringLiteral("U_CustomerProjects"));
    RegisteredTimesGrid = FormLoader::child<DataGrid>(this, "RegisteredTimesGrid");
    cxLookupComboBox1 = FormLoader::child<PickBox>(this, "cxLookupComboBox1");
    FilterButtonSave = FormLoader::child<QPushButton>(this, "FilterButtonSave");
    cxButton6 = FormLoader::child<QPushButton>(this, "cxButton6");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton3 = FormLoader::child<QPushButton>(this, "cxButton3");
    cxButton4 = FormLoader::child<QPushButton>(this, "cxButton4");
    cxButton5 = FormLoader::child<QPushButton>(this, "cxButton5");

    DataGrid &g = *RegisteredTimesGrid;
    g.addColumn(QStringLiteral("date"), QStringLiteral("Dagsetning"));
    g.addColumn(QStringLiteral("customer"), QStringLiteral("Kennitala"));
    g.addColumn(QStringLiteral("name"), QStringLiteral("Nafn"));
    g.addColumn(QStringLiteral("discount"), QStringLiteral("v.afsl"));
    g.addColumn(QStringLiteral("kvittanir_id"), QStringLiteral("Reikningur"));
    g.addColumn(QStringLiteral("magn"), QStringLiteral("Magn"));
    g.addColumn(QStringLiteral("total"), QStringLiteral("Samtals"));
    g.addColumn(QStringLiteral("description"), QStringLiteral("Lýsing"));
    // Added but hidden because cxButton2Click and cxButton3Click read the record id from the
    // focused row.
    g.addColumn(QStringLiteral("id"));
    g.setColumnVisible(QStringLiteral("id"), false);
    g.setColumnDisplayFormat(QStringLiteral("date"), QStringLiteral("dd.mm.yyyy"));
    // Rows group by month of date; group summaries then sum magn and total per month, while the
    // footer sums over all rows shown.
    g.setColumnGroupInterval(QStringLiteral("date"), GroupInterval::Month);
    g.setColumnDisplayFormat(QStringLiteral("total"), QStringLiteral("#,##0"));
    g.addFooterSummary(QStringLiteral("magn"), SummaryKind::Sum, QStringLiteral("Samtals"));
    g.addFooterSummary(QStringLiteral("total"), SummaryKind::Sum, QString(), QStringLiteral("#,##0"));
    g.addGroupSummary(QStringLiteral("magn"), SummaryKind::Sum, QStringLiteral("Magn"));
    g.addGroupSummary(QStringLiteral("total"), SummaryKind::Sum, QStringLiteral("Samtals"), QStringLiteral("#,##0"));
    g.setFilterRowVisible(true);
    g.setMultiSelect(true);
    g.setGroupingAllowed(true);
    g.setGridLines(false);
    // Invoiced work stands out.
    g.setRowBackground([](const RowStore &rows, int row) {
        // The index is looked up on every call; if the column is absent (-1) or the id is zero or
        // less, a default QColor leaves the row unpainted.
        const int c = rows.columnIndex(QStringLiteral("kvittanir_id"));
        return c >= 0 && rows.integer(row, c) > 0 ? invoicedColour() : QColor();
    });

    // With false the picker selects nothing when filled; a filter is applied only when the user
    // closes the picker up.
    m_filters = std::make_unique<TSavedFilterPicker>(kFormName, cxLookupComboBox1, RegisteredTimesGrid, false);
}

Tf_CustomerProjects::~Tf_CustomerProjects() = default;

void Tf_CustomerProjects::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The load runs on the first show only; later shows keep the rows already loaded.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void Tf_CustomerProjects::FormShow()
{
    try {
        StatusProgress status(Form2->dxRibbonStatusBar1, QStringLiteral("Open Customer Projects..."));
        initGridtimeregisterfastworktextGrid();
    } catch (const ScreenWork::Closed &) {
        return; // closed while it loaded (inside its showing): touch nothing of it
    }
    // Reached only after a completed load.
    m_filters->UpdateFilterComboBox();
}

void Tf_CustomerProjects::initGridtimeregisterfastworktextGrid()
{
    // While rows are fetched, work.yield lets events through except user input; FormShow catches
    // ScreenWork::Closed from this load.
    ScreenWork work(this);
    QProgressBar *progress = Form2->cxProgressBar1;
    progress->setMaximum(RowLimit);
    SqlQuery count(*Form2->LocalDBConnection, QString::fromLatin1(SqlProjectCount));
    count.exec();
    // A count query that returns no row counts as zero live registrations.
    const qint64 live = count.next() ? count.asLargeInt(0) : 0;
    SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlProjects));
    q.bind(QStringLiteral("limit"), RowLimit);
    // Rows go into a fresh store that the grid gets only after fetchAll has finished.
    auto rows = std::make_shared<RowStore>();
    q.fetchAll(*rows, FetchBlockRows, [&](int soFar) {
        progress->setValue(soFar);
        work.yield(QEventLoop::ExcludeUserInputEvents);
    });
    RegisteredTimesGrid->setRows(std::shared_ptr<const RowStore>(rows));
    // Under the hours' total: it is of the rows shown, not of all.
    RegisteredTimesGrid->setFooterNote(QStringLiteral("magn"),
                                       Format::rowLimitNote(rows->rowCount(), live, QStringLiteral("nýjustu")));
    // Columns are fitted after the rows and footer note are in place.
    RegisteredTimesGrid->bestFit();
}

void Tf_CustomerProjects::reloadKeepingRow()
{
    // The row number is kept, not the record: if a new registration sorts to the top, focus on row
    // 3 lands on the record that was row 2.
    const int row = RegisteredTimesGrid->focusedRow();
    initGridtimeregisterfastworktextGrid();
    // Skipped when the list got shorter than the kept row, for example after a delete elsewhere.
    if (row >= 0 && row < RegisteredTimesGrid->rowCount())
        RegisteredTimesGrid->setFocusedRow(row);
}

void Tf_CustomerProjects::MarkRowDeleted(int tempKvittunID)
{
    TTempInvoiceEdit::MarkDeleted(*Form2->LocalDBConnection, tempKvittunID);
    // A full reload without reloadKeepingRow, so focus is not put back.
    initGridtimeregisterfastworktextGrid();
}

void Tf_CustomerProjects::cxButton1Click()
{
    {
        // Scoped so the dialog is destroyed before the reload, which runs whether it was accepted
        // or closed.
        Tf_CustomerProjectsNew dialog(this);
        dialog.exec();
    }
    reloadKeepingRow();
}

void Tf_CustomerProjects::cxButton2Click()
{
    const int row = RegisteredTimesGrid->focusedRow();
    // Nothing happens when no row has focus; the same holds for delete.
    if (row < 0)
        return;
    {
        TF_CustomerProjectEdit editor(this);
        // The hidden id column holds temp_kvittanir.id.
        editor.LoadWork(RegisteredTimesGrid->value(row, QStringLiteral("id")).toInt());
        editor.exec();
    }
    reloadKeepingRow();
}

void Tf_CustomerProjects::cxButton3Click()
{
    const int row = RegisteredTimesGrid->focusedRow();
    if (row < 0)
        return;
    // Only an explicit Yes deletes.
    if (Dialogs::message(Dialogs::Kind::Confirmation, QStringLiteral("Ertu viss um að þú viljir eyða verki ?"),
                         Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    MarkRowDeleted(RegisteredTimesGrid->value(row, QStringLiteral("id")).toInt());
}

// Runs the query again, so changes made elsewhere show up.
void Tf_CustomerProjects::cxButton4Click() { reloadKeepingRow(); }

void Tf_CustomerProjects::cxButton5Click() { close(); }

void Tf_CustomerProjects::cxLookupComboBox1PropertiesCloseUp() { m_filters->ApplyFilterToGrid(); }

void Tf_CustomerProjects::FilterButtonSaveClick() { m_filters->FilterButtonSaveClick(); }

void Tf_CustomerProjects::cxButton6Click() { m_filters->EditFilters(this); }
