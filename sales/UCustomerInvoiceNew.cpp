/*
 * Builds a new account invoice in memory: a customer picker, header labels and dates, a memo, an
 * editable grid of lines and running totals. FormShow loads the customer list once and calls
 * NewInvoice, which replaces `CustomerInvoice` with a fresh TCustomerInvoice for the picked
 * customer and reloads the item pick list. Picking another customer calls NewInvoice again and
 * discards the lines entered. Grid edits change the invoice's lines directly, and RefreshLines
 * rebuilds the grid and totals from them after each change. All queries run on the main window's
 * local connection.
 */
#include "sales/UCustomerInvoiceNew.h"

#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/PickBox.h"
#include "sales/UCustomerInvoiceForm.h"
#include "sales/UInvoice.h"
#include "shell/Unit2.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTableView>
#include <stdexcept>

namespace {

const QString kCustomersSql = QStringLiteral("select id, name from customers");
const QString kItemsSql = QStringLiteral("select * from items");

// Grid field names shared with SetupInvoiceLineColumns; edits are matched against them
// case-insensitively.
const QString kSku = QStringLiteral("vorunr");
const QString kPrice = QStringLiteral("FIELD_NAME0");
const QString kQty = QStringLiteral("magn");
const QString kDiscount = QStringLiteral("afslattur");

DataSet load(const QString &sql)
{
    // Runs on the main window's connection and loads the whole result into the returned DataSet.
    SqlQuery q(*Form2->LocalDBConnection, sql);
    q.exec();
    DataSet ds;
    ds.loadFrom(q);
    return ds;
}

/// The value typed into a cell as a number; the conversion error otherwise.
double toNumber(const QVariant &value)
{
    bool ok = false;
    // Parsed through Format::parseNumber rather than QVariant conversion; text it cannot parse,
    // such as '12x', throws std::runtime_error quoting that text.
    const double n = Format::parseNumber(value.toString(), &ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' is not a valid floating point value").arg(value.toString()).toStdString());
    return n;
}

} // namespace

TFCustomerInvoiceNew::TFCustomerInvoiceNew(QWidget *parent)
    : QDialog(parent)
{
    FormLoader::load(this, QStringLiteral("UCustomerInvoiceNew"));
    cbCustomer = FormLoader::child<PickBox>(this, "cbCustomer");
    lblName = FormLoader::child<QLabel>(this, "lblName");
    lblSSN = FormLoader::child<QLabel>(this, "lblSSN");
    lblAddress = FormLoader::child<QLabel>(this, "lblAddress");
    lblPostCode = FormLoader::child<QLabel>(this, "lblPostCode");
    deDate = FormLoader::child<DateEdit>(this, "deDate");
    deGjalddagi = FormLoader::child<DateEdit>(this, "deGjalddagi");
    deEindagi = FormLoader::child<DateEdit>(this, "deEindagi");
    memoAthugasemd = FormLoader::child<QPlainTextEdit>(this, "memoAthugasemd");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    lblTotalWithoutVat = FormLoader::child<QLabel>(this, "lblTotalWithoutVat");
    lblVat = FormLoader::child<QLabel>(this, "lblVat");
    lblTotal = FormLoader::child<QLabel>(this, "lblTotal");

    cbCustomer->setListColumns({{QStringLiteral("id"), QStringLiteral("Númer"), 40}, {QStringLiteral("name"), QStringLiteral("Nafn")}});

    SetupInvoiceLineColumns(*cxGrid1);
    // Price is edited as currency; quantity and discount are plain text, parsed later by toNumber.
    cxGrid1->setColumnEditor(kPrice, CellEditor::Currency);
    cxGrid1->setColumnEditor(kQty, CellEditor::Text);
    cxGrid1->setColumnEditor(kDiscount, CellEditor::Text);
    // The extra empty row is where a product number is typed to add a line.
    cxGrid1->setNewItemRowVisible(true);
    cxGrid1->setColumnAutoWidth(true);

    // The screen sees F2 before its controls do.
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, [this] { cxGrid1->focusNewItemRow(kSku); });
}

TFCustomerInvoiceNew::~TFCustomerInvoiceNew() = default;

void TFCustomerInvoiceNew::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    // Centred on the main window.
    QRect r = frameGeometry();
    if (Form2 && Form2->isVisible())
        r.moveCenter(Form2->frameGeometry().center());
    else if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        r.moveCenter(s->availableGeometry().center());
    move(r.topLeft());
    FormShow();
}

void TFCustomerInvoiceNew::FormShow()
{
    m_customers = load(kCustomersSql);
    cbCustomer->setList(m_customers, QStringLiteral("id"), QStringLiteral("name"));
    // Picks the first customer, or none (-1) when the table is empty, before the first invoice is
    // built.
    cbCustomer->setCurrentRow(m_customers.rowCount() > 0 ? 0 : -1);
    NewInvoice();
}

void TFCustomerInvoiceNew::NewInvoice()
{
    DbConnection &db = *Form2->LocalDBConnection;
    // Replacing the unique_ptr destroys the previous invoice together with all its lines.
    CustomerInvoice = std::make_unique<TCustomerInvoice>(db);
    TCustomerInvoice &inv = *CustomerInvoice;
    const QVariant customerId = cbCustomer->key();
    // A null key, with no customer picked, leaves the invoice's customer empty, and the labels
    // show blanks.
    if (!customerId.isNull())
        inv.customer.getCustomerByID(customerId.toString(), db);
    lblName->setText(inv.customer.name);
    lblSSN->setText(QStringLiteral("Kt ") + inv.customer.ssn);
    lblAddress->setText(inv.customer.address);
    lblPostCode->setText(inv.customer.postCode);
    ShowInvoiceDate(deDate, inv.date);
    ShowInvoiceDate(deGjalddagi, inv.Gjalddagi);
    ShowInvoiceDate(deEindagi, inv.Eindagi);
    memoAthugasemd->setPlainText(inv.Memo);

    // The item list is reloaded for each new invoice, so a customer change also refreshes the
    // products offered.
    m_items = load(kItemsSql);
    cxGrid1->setColumnPickList(kSku,
                               m_items, QStringLiteral("id"),
                               {{QStringLiteral("id"), QStringLiteral("Vörunr"), 60},
                                {QStringLiteral("name"), QStringLiteral("Vöruheiti"), -1, 150}},
                               450);
    RefreshLines();
}

void TFCustomerInvoiceNew::RefreshLines()
{
    const TCustomerInvoice &inv = *CustomerInvoice;
    DataSource = inv.DataSetInvoiceLines();
    cxGrid1->setDataSet(DataSource);
    // The net figure is derived: a TotalSum of 12,400 with TotalVat of 2,400 shows 10,000.
    lblTotalWithoutVat->setText(Format::amount(inv.TotalSum() - inv.TotalVat()));
    lblVat->setText(Format::amount(inv.TotalVat()));
    lblTotal->setText(Format::amount(inv.TotalSum()));
}

bool TFCustomerInvoiceNew::hasLine(int row) const
{
    // False with no invoice or with a row index outside 0 to size-1, such as -1.
    return CustomerInvoice && row >= 0 && size_t(row) < CustomerInvoice->InvoiceLines.size();
}

void TFCustomerInvoiceNew::cbCustomerCloseUp()
{
    // Ignores picks before the first show, since FormShow calls NewInvoice itself then.
    if (!m_shown)
        return;
    NewInvoice();
}

void TFCustomerInvoiceNew::cxGrid1CellEdited(int row, const QString &column, const QVariant &value)
{
    if (!CustomerInvoice)
        return;
    // A product number is handled before the row check, so it works in any row, including one with
    // no line yet.
    if (column.compare(kSku, Qt::CaseInsensitive) == 0) {
        const QString sku = value.toString();
        if (sku.isEmpty())
            return;
        CustomerInvoice->AddItemBySKU(sku);
        RefreshLines();
        // Focus moves to the quantity cell of the grid's last row.
        cxGrid1->setFocusedCell(cxGrid1->rowCount() - 1, kQty);
        cxGrid1->view()->setFocus();
        return;
    }
    if (!hasLine(row))
        return;
    TInvoiceLines &line = *CustomerInvoice->InvoiceLines[size_t(row)];
    if (column.compare(kPrice, Qt::CaseInsensitive) == 0)
        line.setItemPriceWithoutVAT(toNumber(value));
    else if (column.compare(kQty, Qt::CaseInsensitive) == 0)
        line.itemQty = toNumber(value);
    else if (column.compare(kDiscount, Qt::CaseInsensitive) == 0)
        line.itemDiscount = toNumber(value);
    else
        return;
    // RefreshLines resets the grid's data set, so the focused column is read first and restored
    // after; with none focused, the edited column is used.
    const QString focusColumn = cxGrid1->focusedColumn();
    RefreshLines();
    cxGrid1->setFocusedCell(row, focusColumn.isEmpty() ? column : focusColumn);
}

void TFCustomerInvoiceNew::cxGrid1DeleteRequested(int row)
{
    if (!hasLine(row))
        return;
    const QString focusColumn = cxGrid1->focusedColumn();
    // Erases by position, which hasLine has already checked.
    CustomerInvoice->InvoiceLines.erase(CustomerInvoice->InvoiceLines.begin() + row);
    RefreshLines();
    const int count = cxGrid1->rowCount();
    // With 5 lines, deleting row 4 leaves 4 rows and focus lands on row min(4, 3) = 3. Deleting
    // the only line leaves no row to focus.
    if (count > 0)
        cxGrid1->setFocusedCell(qMin(row, count - 1), focusColumn.isEmpty() ? kSku : focusColumn);
}

void TFCustomerInvoiceNew::btnSaveClick()
{
    Dialogs::information(QStringLiteral("Þessi virkni er ennþá í vinnslu og er ekki hægt að vista reikning einsog er"));
}

void TFCustomerInvoiceNew::btnCloseClick() { close(); }

void TFCustomerInvoiceNew::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the screen: the lines entered would be lost.
    if (event->key() == Qt::Key_Escape) {
        // QDialog rejects on Escape; accepting the key here stops that, and every other key goes
        // on to QDialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
