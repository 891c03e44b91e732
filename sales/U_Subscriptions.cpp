/*
 * Lists subscription agreements in a grid, each with its customer, its latest dates row and its
 * line totals, and offers actions on the focused one: a new customer, editing, a cancellation
 * dialog and, from the context menu, marking it ended. The new-customer screen, the edit screen
 * and the saved-filter wiring come from function-local static hooks, which outside code sets once
 * for every instance. When a hook is unset, the screen falls back to ScreenRegistry or hides the
 * filter group. Editing, cancelling and ending all finish with reloadAt, which reruns the list
 * query and refocuses the same row index.
 */
#include "sales/U_Subscriptions.h"

#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/RowStore.h"
#include "sales/U_SubscriptionsCancel.h"
#include "shell/ScreenRegistry.h"
#include "shell/Unit2.h"

#include <QAction>
#include "platform/PickBox.h"
#include <QDialog>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

namespace {

// Left joins: an agreement stays listed when its customer or its dates row
// is missing. One row per agreement: of several dates rows (two workstations
// recording a notice at once could make a second) the newest is shown. The
// line sums come from a subquery so that they do not depend on the joins.
// The agreements are found through the kind's index, where only their keys
// and dates are read, and each is then read by its key: asked for the kind
// alone, the server reckons a kind to be half the table and reads it whole.
const char *const kListSql =
    "select temp_kvittanir.stada as stada, temp_kvittanir.id as id, temp_kvittanir.customer,"
    " temp_kvittanir.annad as description, customers.name, temp_kvittanir.date, temp_kvittanir.salesperson,"
    " temp_kvittanir_options.optiondate1, temp_kvittanir_options.optiondate2,"
    " (select sum(magn) from temp_kvittanir_items where temp_kvittanir_items.kvitt_name = temp_kvittanir.id) as magn,"
    " (select sum(samtals) from temp_kvittanir_items where temp_kvittanir_items.kvitt_name = temp_kvittanir.id) as total,"
    " trim(customers.discount) as discount"
    " from temp_kvittanir agreement"
    " join temp_kvittanir on temp_kvittanir.id = agreement.id"
    " left join temp_kvittanir_options on temp_kvittanir_options.id ="
    " (select max(o.id) from temp_kvittanir_options o where o.kvitt_name = temp_kvittanir.id)"
    " left join customers on temp_kvittanir.customer = customers.id"
    " where agreement.tegund = 'P'"
    " order by agreement.date desc";

// Ending writes stada 1, the one value stateText shows as Hættur.
const char *const kEndSql = "update temp_kvittanir set stada = :stada where id = :id";

// The hooks live in function-local statics, so every TF_Subscriptions shares them, and each stays
// empty until its setter runs.
TF_Subscriptions::SavedFiltersHook &savedFiltersHook()
{
    static TF_Subscriptions::SavedFiltersHook hook;
    return hook;
}
std::function<void(QWidget *)> &newCustomerScreen()
{
    static std::function<void(QWidget *)> screen;
    return screen;
}
std::function<void(int, QWidget *)> &editScreen()
{
    static std::function<void(int, QWidget *)> screen;
    return screen;
}

// Shown when a button's screen is neither hooked nor available as a usable dialog.
const QString kNotThere = QStringLiteral("Þessi gluggi er ekki til í þessari útgáfu.");

} // namespace

namespace Subscriptions {

QString listSql() { return QLatin1String(kListSql); }

QString stateText(const QVariant &stada)
{
    bool ok = false;
    // Only a value that converts to the integer 1 counts as ended: 1 or "1" gives Hættur, while 0,
    // null or a non-number all give Virkur.
    const int v = stada.toInt(&ok);
    return ok && v == 1 ? QStringLiteral("Hættur") : QStringLiteral("Virkur");
}

void markEnded(DbConnection &connection, int id)
{
    SqlQuery q(connection, QLatin1String(kEndSql));
    // Binds the fixed state 1 and the id; the result of the update is not read here.
    q.bind(QStringLiteral("stada"), 1).bind(QStringLiteral("id"), id).exec();
}

} // namespace Subscriptions

// Each setter replaces the hook for all screens. The filter hook is read at a screen's first show;
// the other two are read at each click.
void TF_Subscriptions::setSavedFiltersHook(SavedFiltersHook hook) { savedFiltersHook() = std::move(hook); }
void TF_Subscriptions::setNewCustomerScreen(std::function<void(QWidget *)> screen) { newCustomerScreen() = std::move(screen); }
void TF_Subscriptions::setEditScreen(std::function<void(int, QWidget *)> screen) { editScreen() = std::move(screen); }

TF_Subscriptions::TF_Subscriptions(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("U_Subscriptions"));
    cxGroupBox1 = FormLoader::child<QGroupBox>(this, "cxGroupBox1");
    cxLookupComboBox1 = FormLoader::child<PickBox>(this, "cxLookupComboBox1");
    FilterButtonSave = FormLoader::child<QPushButton>(this, "FilterButtonSave");
    cxButton6 = FormLoader::child<QPushButton>(this, "cxButton6");
    RegisteredTimesGrid = FormLoader::child<DataGrid>(this, "RegisteredTimesGrid");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton3 = FormLoader::child<QPushButton>(this, "cxButton3");
    cxButton4 = FormLoader::child<QPushButton>(this, "cxButton4");

    DataGrid &g = *RegisteredTimesGrid;
    // Several rows can be selected, but every action reads only the focused row.
    g.setMultiSelect(true);
    g.setGridLines(false);
    g.setGroupingAllowed(true);

    QTableView *view = g.view();
    // The menu is parented to the screen. The request's position is mapped through the view's
    // viewport to place the menu on screen.
    PopupMenu1 = new QMenu(this);
    QAction *end = PopupMenu1->addAction(QStringLiteral("Skrá hættur ( older version )"));
    connect(end, &QAction::triggered, this, &TF_Subscriptions::Skrhttur1Click);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &pos) { PopupMenu1->popup(view->viewport()->mapToGlobal(pos)); });
}

TF_Subscriptions::~TF_Subscriptions() = default;

void TF_Subscriptions::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Subscriptions::FormShow()
{
    // Rows are loaded before the hook runs, so the filter wiring is handed a filled grid.
    initGridtimeregisterfastworktextGrid();
    // The saved filters of this list (picker, "+" and "E") come from the
    // one saved-filter mechanism once it is wired in SalesForms.cpp.
    if (savedFiltersHook())
        savedFiltersHook()(this, RegisteredTimesGrid, cxLookupComboBox1, FilterButtonSave, cxButton6, filterKey());
    else
        cxGroupBox1->setVisible(false);
}

void TF_Subscriptions::initGridtimeregisterfastworktextGrid()
{
    // Not run first: a list of many rows is streamed straight into the store.
    SqlQuery q(*Form2->LocalDBConnection, Subscriptions::listSql());
    RowStore rows;
    q.fetchAll(rows);

    DataGrid &g = *RegisteredTimesGrid;
    // Columns, formats and sums are set up only on the first load; later loads replace the rows
    // and keep that layout.
    if (g.columnCount() == 0) {
        g.addColumn(QStringLiteral("date"), QStringLiteral("Skráður"));
        g.setColumnDisplayFormat(QStringLiteral("date"), QStringLiteral("dd.mm.yyyy"));
        g.setColumnGroupInterval(QStringLiteral("date"), GroupInterval::Month);
        g.addColumn(QStringLiteral("customer"), QStringLiteral("Kennitala"));
        g.addColumn(QStringLiteral("name"), QStringLiteral("Nafn"));
        g.addColumn(QStringLiteral("discount"), QStringLiteral("v.afsl"));
        g.addColumn(QStringLiteral("total"), QStringLiteral("Samtals"));
        g.setColumnDisplayFormat(QStringLiteral("total"), QStringLiteral("#,##0"));
        g.addColumn(QStringLiteral("stada"), QStringLiteral("Staða"));
        g.setColumnTextOf(QStringLiteral("stada"), &Subscriptions::stateText);
        g.addColumn(QStringLiteral("optiondate1"), QStringLiteral("Uppsögn"));
        g.setColumnDisplayFormat(QStringLiteral("optiondate1"), QStringLiteral("dd.mm.yyyy"));
        g.addColumn(QStringLiteral("optiondate2"), QStringLiteral("Rennur út"));
        g.setColumnDisplayFormat(QStringLiteral("optiondate2"), QStringLiteral("dd.mm.yyyy"));
        g.addColumn(QStringLiteral("description"), QStringLiteral("Lýsing"));
        // id is read by every row action, so it is loaded even though hidden.
        for (const char *hidden : {"id", "magn", "salesperson"}) {
            g.addColumn(QLatin1String(hidden));
            g.setColumnVisible(QLatin1String(hidden), false);
        }
        g.addFooterSummary(QStringLiteral("total"), SummaryKind::Sum, QString(), QStringLiteral("#,##0"));
        g.addGroupSummary(QStringLiteral("total"), SummaryKind::Sum, QStringLiteral("Samtals"), QStringLiteral("#,##0"));
    }
    g.setRows(std::move(rows));
    g.bestFit();
}

void TF_Subscriptions::reloadAt(int row)
{
    initGridtimeregisterfastworktextGrid();
    // The row index is restored, not the agreement id. Rows are ordered newest first, so an
    // agreement added or removed in the meantime can put a different one at that index. An index
    // past the end leaves the focus as the grid has it.
    if (row >= 0 && row < RegisteredTimesGrid->rowCount())
        RegisteredTimesGrid->setFocusedRow(row);
}

void TF_Subscriptions::cxButton1Click()
{
    // A set hook takes over entirely. Neither path reloads the list after a new customer.
    if (newCustomerScreen()) {
        newCustomerScreen()(this);
        return;
    }
    // The registry's widget is owned here and deleted when the click ends; one that is not a
    // QDialog is only reported.
    std::unique_ptr<QWidget> card(ScreenRegistry::create(QStringLiteral("TFCustomerNew")));
    if (auto *dialog = qobject_cast<QDialog *>(card.get()))
        dialog->exec();
    else
        Dialogs::information(kNotThere);
}

void TF_Subscriptions::cxButton2Click()
{
    const int row = RegisteredTimesGrid->focusedRow();
    if (row < 0)
        return;
    // The id comes from the hidden id column.
    const int id = RegisteredTimesGrid->value(row, QStringLiteral("id")).toInt();
    if (editScreen()) {
        editScreen()(id, this);
    } else {
        std::unique_ptr<QWidget> editor(ScreenRegistry::create(QStringLiteral("TF_CustomerProjectEdit")));
        auto *dialog = qobject_cast<QDialog *>(editor.get());
        // LoadWork is called by name, so the editor must expose it as invokable with an int. If it
        // does not, or the widget is not a dialog, the user is told and nothing reloads.
        if (!dialog || !QMetaObject::invokeMethod(dialog, "LoadWork", Q_ARG(int, id))) {
            Dialogs::information(kNotThere);
            return;
        }
        dialog->exec();
    }
    // Reached after the hook or the modal editor returns, so changes made there show at once.
    reloadAt(row);
}

void TF_Subscriptions::cxButton3Click()
{
    const int row = RegisteredTimesGrid->focusedRow();
    if (row < 0)
        return;
    {
        // The dialog lives in its own block, so it is destroyed before the list reloads; it opens
        // over the top-level window.
        TF_SubscriptionsCancel dialog(window());
        dialog.Load(RegisteredTimesGrid->value(row, QStringLiteral("id")).toInt(),
                    RegisteredTimesGrid->value(row, QStringLiteral("customer")).toString());
        dialog.exec();
    }
    reloadAt(row);
}

void TF_Subscriptions::Skrhttur1Click()
{
    const int row = RegisteredTimesGrid->focusedRow();
    if (row < 0)
        return;
    // Example: id 17 with an empty name asks about "nr. 17" alone; with a name, the name follows
    // in brackets.
    const int id = RegisteredTimesGrid->value(row, QStringLiteral("id")).toInt();
    const QString who = RegisteredTimesGrid->value(row, QStringLiteral("name")).toString();
    // Ending cannot be undone anywhere, so it is asked first.
    if (!Dialogs::confirm(QStringLiteral("Skrá samning nr. %1%2 hættan?")
                              .arg(id)
                              .arg(who.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(who))))
        return;
    // The state is written only after confirmation; the reload then shows the agreement as Hættur.
    Subscriptions::markEnded(*Form2->LocalDBConnection, id);
    reloadAt(row);
}

void TF_Subscriptions::cxButton4Click()
{
    close();
}
