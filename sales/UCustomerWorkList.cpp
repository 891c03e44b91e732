/*
 * Lists every work order from the local database, joined with its registration and its sale, in a
 * grid with filter row, grouping, multi-select and counts. The grid is filled on the first show
 * and again by the refresh button. A click renders the focused work's contact, description and
 * status log as HTML in the side panel. The context menu prints the sale's invoice or opens
 * TFCustomerWorkChangeStatus for the work, and afterwards reloads and refocuses it. Saved filters
 * go through a TSavedFilterPicker bound to the picker and the grid. The status dialog fills its
 * picker from the status list and preselects the MiniWork status.
 */
#include "sales/UCustomerWorkList.h"

#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/PickBox.h"
#include "platform/RowStore.h"
#include "sales/UInvoice.h"
#include "sales/UInvoiceReports.h"
#include "sales/UTempInvoice.h"
#include "sales/U_EditFilters.h"
#include "shell/Unit2.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>

namespace {

// Every work order, newest work number first. The status shown is
// "Afgreitt" once the invoicing sale carries an invoice number; work not yet
// sold has empty sale columns. Deleted registrations are listed too.
const char *const SqlWorks =
    "select miniworkoptions.workid, miniworkoptions.worker, miniworkoptions.Status, miniworkoptions.Position, "
    "miniworkoptions.Title, miniworkoptions.Phone, miniworkoptions.SalesMan, kvittanir.Sma_SEQ, kvittanir.sum, "
    "kvittanir.customer, temp_kvittanir.customer as CustomerSSN, temp_kvittanir.nafn as CustomerName, "
    "customers.name, IF(kvittanir.Sma_SEQ <> '', 'Afgreitt', miniworkoptions.Status) as statusinn, "
    "miniworkoptions.contact, kvittanir.date as DateSold, miniworkoptions.Comments, temp_kvittanir.date as DateReg, "
    "DATEDIFF(kvittanir.date, temp_kvittanir.date) as Dagar, temp_kvittanir.sum as TEMPSUM, kvittanir.salesperson, "
    "kvittanir.id, temp_kvittanir.id as tempid "
    "from miniworkoptions "
    "left outer join kvittanir on miniworkoptions.kvittanir_id = kvittanir.id "
    "left outer join customers on kvittanir.customer = customers.id "
    "inner join temp_kvittanir on miniworkoptions.temp_kvittanir_id = temp_kvittanir.id "
    "order by miniworkoptions.workid desc";
// The query has no ORDER BY, so the log appears in whatever order the database returns it.
const char *const SqlHistory = "select * from miniworklog where workid = :workid";

// The name this list is known by to TSavedFilterPicker.
const QString kFormName = QStringLiteral("F_POS_ALLWorks");

// Every database value put into the panel's HTML passes through this, so a "<" or "&" in a field
// shows as text.
QString esc(const QString &s) { return s.toHtmlEscaped(); }

} // namespace

TFCustomerWorkList::TFCustomerWorkList(QWidget *parent)
    : QWidget(parent)
{
    // The form must be loaded before the child lookups below.
    FormLoader::load(this, QStringLiteral("UCustomerWorkList"));
    cxLookupComboBox1 = FormLoader::child<PickBox>(this, "cxLookupComboBox1");
    FilterButtonSave = FormLoader::child<QPushButton>(this, "FilterButtonSave");
    cxButton6 = FormLoader::child<QPushButton>(this, "cxButton6");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    WebBrowser1 = FormLoader::child<QTextBrowser>(this, "WebBrowser1");
    // The grid takes most of the width; the panel keeps a reading column.
    auto *splitter = FormLoader::child<QSplitter>(this, "cxSplitter1");
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");

    DataGrid &g = *cxGrid1;
    // Each field must match a column name or alias in SqlWorks: "statusinn" is the IF column, and
    // "CustomerSSN" and "CustomerName" come from temp_kvittanir.
    const QList<std::pair<const char *, const char *>> columns = {
        {"workid", "Verknúmer"}, {"worker", "Unnið af"}, {"contact", "Tengiliður"}, {"Phone", "Sími"},
        {"Title", "Verkefni"}, {"statusinn", "Staða"}, {"Position", "Hilla"}, {"CustomerSSN", "Kennitala"},
        {"CustomerName", "Viðskiptavinur"}, {"TEMPSUM", "Verk. Samtals"}, {"sum", "Upphæð"},
        {"Sma_SEQ", "Reiknnúmer"}, {"DateReg", "Skráð"}, {"DateSold", "Afgreitt"}, {"Dagar", "Lengd í dögum"},
        {"Comments", "Verklýsing"}, {"id", "id"}, {"tempid", "tempid"}};
    for (const auto &[field, caption] : columns)
        g.addColumn(QString::fromLatin1(field), QString::fromUtf8(caption));
    // Hidden columns stay in the rows: contactHtml reads "Comments", Reikning1Click reads "id",
    // and Breytastu1Click reads "tempid".
    for (const char *hidden : {"Comments", "id", "tempid"})
        g.setColumnVisible(QString::fromLatin1(hidden), false);
    g.setColumnDisplayFormat(QStringLiteral("TEMPSUM"), QStringLiteral("#,##0"));
    g.setColumnDisplayFormat(QStringLiteral("sum"), QStringLiteral("#,##0"));
    g.setColumnDisplayFormat(QStringLiteral("DateReg"), QStringLiteral("dd.mm.yyyy hh:nn"));
    g.setColumnDisplayFormat(QStringLiteral("DateSold"), QStringLiteral("dd.mm.yyyy hh:nn"));
    // The footer counts all shown rows; the group summary counts each group when rows are grouped.
    g.addFooterSummary(QStringLiteral("workid"), SummaryKind::Count, QStringLiteral("Fjöldi"));
    g.addGroupSummary(QStringLiteral("workid"), SummaryKind::Count, QStringLiteral("Fjöldi"));
    g.setFilterRowVisible(true);
    g.setMultiSelect(true);
    g.setGroupingAllowed(true);
    // Work numbers are up to ten digits, in the filter row too.
    if (QLineEdit *f = g.filterEditor(QStringLiteral("workid")))
        f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), f));
    // Only mouse clicks are connected, so moving through the rows with the keyboard leaves the
    // panel as it was.
    connect(g.view(), &QAbstractItemView::clicked, this, [this] { cxGrid1CellClick(); });

    PopupMenu1 = new QMenu(this);
    QMenu *print = PopupMenu1->addMenu(QStringLiteral("Prenta"));
    Reikning1 = print->addAction(QStringLiteral("Reikning"));
    Breytastu1 = PopupMenu1->addAction(QStringLiteral("Breyta stöðu"));
    connect(Reikning1, &QAction::triggered, this, &TFCustomerWorkList::Reikning1Click);
    connect(Breytastu1, &QAction::triggered, this, &TFCustomerWorkList::Breytastu1Click);
    g.view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // pos is in viewport coordinates, so it is mapped to the screen. Both menu actions work on the
    // focused row, which is not always the row under the cursor.
    connect(g.view(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        PopupMenu1->popup(cxGrid1->view()->viewport()->mapToGlobal(pos));
    });

    // The picker is created once the grid and picker widgets exist, because it is bound to both.
    m_filters = std::make_unique<TSavedFilterPicker>(kFormName, cxLookupComboBox1, cxGrid1, true);
    FormCreate();
}

TFCustomerWorkList::~TFCustomerWorkList() = default;

// The panel starts empty until a row is clicked.
void TFCustomerWorkList::FormCreate() { WebBrowser1->setHtml(QString()); }

void TFCustomerWorkList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFCustomerWorkList::FormShow()
{
    FillGrid();
    // The saved-filter list is refreshed once, after the first fill of the grid.
    m_filters->UpdateFilterComboBox();
}

void TFCustomerWorkList::FillGrid()
{
    SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlWorks));
    auto rows = std::make_shared<RowStore>();
    q.fetchAll(*rows);
    // As in the customer list, bestFit runs only on the first fill, so widths the user set survive
    // reloads.
    const bool first = cxGrid1->rowCount() == 0;
    cxGrid1->setRows(std::shared_ptr<const RowStore>(rows));
    if (first)
        cxGrid1->bestFit();
}

QString TFCustomerWorkList::contactHtml(int row) const
{
    const auto text = [&](const char *field) { return esc(cxGrid1->value(row, QString::fromLatin1(field)).toString()); };
    // Each value comes from the grid row and is escaped. For example, a contact "A&B" is rendered
    // as "A&amp;B".
    QString html = QStringLiteral("<HTML><body><H3><b>Tengiliður : </b>") + text("contact") + QStringLiteral(" </H3><br>");
    // The same phone text is used both in the tel: link and in its label.
    html += QStringLiteral("<br><A HREF=\"tel:") + text("Phone") + QStringLiteral("\">Hringja í ") + text("Phone")
        + QStringLiteral("</A>");
    html += QStringLiteral("<HR><BR><b>Verknúmer: </b>") + text("workid");
    html += QStringLiteral("<HR><BR><b>Verkheiti: </b>") + text("Title");
    html += QStringLiteral("<BR><b>Verklýsing : </b>") + text("Comments") + QStringLiteral("<BR><HR>");
    SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlHistory));
    // Each call runs a new query for the row's work number, so the log is current even when the
    // grid rows are old.
    q.bind(QStringLiteral("workid"), cxGrid1->value(row, QStringLiteral("workid")).toString());
    q.exec();
    while (q.next()) {
        const QDateTime at = q.asDateTime(QStringLiteral("timestamp"));
        html += QStringLiteral("<hr><br>Tími : ") + esc(Format::dateTimeText(at));
        html += QStringLiteral("<br>Starfsmaður : ") + esc(q.asString(QStringLiteral("salespersonName")));
        html += QStringLiteral("<br>Staða : ") + esc(q.asString(QStringLiteral("statusName"))) + QStringLiteral("<BR>");
    }
    html += QStringLiteral("</body></HTML>");
    return html;
}

void TFCustomerWorkList::FillContact(int row)
{
    // With no focused row (-1) the panel keeps its current content.
    if (row < 0)
        return;
    WebBrowser1->clear();
    WebBrowser1->setHtml(contactHtml(row));
}

void TFCustomerWorkList::cxGrid1CellClick() { FillContact(cxGrid1->focusedRow()); }

void TFCustomerWorkList::Reikning1Click()
{
    const int row = cxGrid1->focusedRow();
    if (row < 0)
        return;
    // An empty "Sma_SEQ" means the left join found no sale with an invoice number, so there is
    // nothing to print.
    if (cxGrid1->value(row, QStringLiteral("Sma_SEQ")).toString().isEmpty()) {
        Dialogs::information(QStringLiteral("Enginn reikningur á þessu verki"));
        return;
    }
    DbConnection &db = *Form2->LocalDBConnection;
    TInvoiceReports reports(db);
    TCustomerInvoice invoice;
    // "id" is kvittanir.id, the sale behind the invoice.
    const int saleId = cxGrid1->value(row, QStringLiteral("id")).toInt();
    invoice.LoadCustomerInvoiceFromDB(db, saleId);
    // The check compares the loaded id with the one asked for, so a missing sale is reported
    // rather than printed.
    if (invoice.id != saleId) {
        // The sale was deleted after the list was read: no blank invoice.
        const QString who = cxGrid1->value(row, QStringLiteral("CustomerName")).toString();
        // Example: sale 120 on work 77 for "Jón" gives "Reikningur 120 á verki 77 (Jón) …".
        // Without a name, the parenthesis is left out.
        Dialogs::error(QStringLiteral("Reikningur %1 á verki %2%3 er ekki lengur til; sölunni hefur verið eytt. "
                                      "Enginn reikningur er sýndur.")
                           .arg(cxGrid1->value(row, QStringLiteral("Sma_SEQ")).toString(),
                                cxGrid1->value(row, QStringLiteral("workid")).toString(),
                                who.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(who)));
        return;
    }
    reports.ExportInvoiceToPrinter(invoice, true, true);
}

void TFCustomerWorkList::Breytastu1Click()
{
    const int row = cxGrid1->focusedRow();
    if (row < 0)
        return;
    // "tempid" is the registration id, temp_kvittanir.id; the work is loaded by it, and the grid
    // is searched by it again after the reload.
    const int tempid = cxGrid1->value(row, QStringLiteral("tempid")).toInt();
    {
        // The dialog holds a pointer to work, and both live only in this block, so the pointer
        // never outlives the work, and both are gone before the reload.
        TMiniWork work(*Form2->LocalDBConnection);
        work.LoadMiniWorkFromDB(*Form2->LocalDBConnection, tempid);
        TFCustomerWorkChangeStatus dialog(this);
        dialog.MiniWork = &work;
        dialog.exec();
    }
    FillGrid();
    // Back to the same work order, wherever the new order puts it.
    const RowStore &rows = cxGrid1->rows();
    const int c = rows.columnIndex(QStringLiteral("tempid"));
    // The c >= 0 test in the loop condition skips the search when the rows lack "tempid".
    for (int r = 0; c >= 0 && r < rows.rowCount(); ++r)
        if (rows.integer(r, c) == tempid) {
            cxGrid1->setFocusedRow(r);
            break;
        }
}

void TFCustomerWorkList::cxButton1Click()
{
    // The position is captured before the reload and restored only when it still exists. It
    // restores a position, not a work order: rows added above it shift which work sits there.
    const int row = cxGrid1->focusedRow();
    FillGrid();
    if (row >= 0 && row < cxGrid1->rowCount())
        cxGrid1->setFocusedRow(row);
}

void TFCustomerWorkList::cxButton2Click() { close(); }

// Closing the picker applies the chosen saved filter to the grid.
void TFCustomerWorkList::cxLookupComboBox1PropertiesCloseUp() { m_filters->ApplyFilterToGrid(); }

void TFCustomerWorkList::FilterButtonSaveClick() { m_filters->FilterButtonSaveClick(); }

// The filter editor opens with this list as its parent.
void TFCustomerWorkList::cxButton6Click() { m_filters->EditFilters(this); }

// ---- TFCustomerWorkChangeStatus ------------------------------------------------

TFCustomerWorkChangeStatus::TFCustomerWorkChangeStatus(QWidget *parent)
    : QDialog(parent)
{
    // The form must be loaded before the child lookups below.
    FormLoader::load(this, QStringLiteral("UCustomerWorkChangeStatus"));
    cxLookupComboBox1 = FormLoader::child<PickBox>(this, "cxLookupComboBox1");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxLookupComboBox1->setListColumns({{QStringLiteral("statusid"), QStringLiteral("Nr."), 40},
                                       {QStringLiteral("statusname"), QStringLiteral("Staða")}});
}

TFCustomerWorkChangeStatus::~TFCustomerWorkChangeStatus() = default;

void TFCustomerWorkChangeStatus::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    Dialogs::centre(this, Form2);
    FormShow();
}

void TFCustomerWorkChangeStatus::FormShow()
{
    TMiniWorkStatusList statuses(*Form2->LocalDBConnection);
    statuses.LoadFromDB();
    // Both the key field and the display field are "statusname", so setKey below matches a status
    // by its name.
    cxLookupComboBox1->setList(statuses.DataSetMiniWorkStatusList(), QStringLiteral("statusname"),
                               QStringLiteral("statusname"));
    // Without a MiniWork nothing is preselected.
    if (MiniWork) {
        cxLookupComboBox1->setKey(MiniWork->Status);
        // A status that is not in the list is still shown as text, so the current status is
        // visible.
        if (cxLookupComboBox1->currentRow() < 0)
            cxLookupComboBox1->lineEdit()->setText(MiniWork->Status);
    }
}

void TFCustomerWorkChangeStatus::cxButton1Click()
{
    Dialogs::information(
        QStringLiteral("Þessi virkni er ennþá í vinnslu og er ekki hægt að vista breytingu einsog er"));
}

// The dialog closes without any change.
void TFCustomerWorkChangeStatus::cxButton2Click() { reject(); }
