/*
 * Edits a stored temporary invoice in a dialog: its lines in a grid, its date and its description.
 * LoadWork must be called before the dialog is used; it keeps the registration id, fills the item
 * pick list, then reads the lines into Query and the header into m_date and m_description. Each
 * cell edit or deletion is written at once through TTempInvoiceEdit, given the line as it was
 * read; a StaleRowError is shown and the lines are read again. The header is written only from
 * cxButton1Click, and only when the date or text differ from what was read.
 */
#include "sales/U_CustomerProjectEdit.h"

#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/LoadedRow.h"
#include "sales/UTempInvoiceEdit.h"
#include "shell/Unit2.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

namespace {

// Ordered by id, so a row index still points at the same line after each reload.
const char *const SqlLines = "select * from temp_kvittanir_items where kvitt_name = :id order by id";
const char *const SqlItems = "select id, name, qty, cost_vsk, VSK from items order by id";
const char *const SqlHeader = "select id, name, customer, date, annad from temp_kvittanir where id = :id";
const char *const SqlItem = "select * from items where id = :id";

// Column names used both as grid fields and, compared without case, to tell which cell was edited.
const QString kSku = QStringLiteral("vorunr");
const QString kQty = QStringLiteral("magn");
const QString kDiscount = QStringLiteral("afslattur");

// A snapshot of one grid row, passed to UpdateLine and DeleteLine as the line as it was read.
TTempInvoiceEdit::Line lineOf(const DataSet &lines, int row)
{
    TTempInvoiceEdit::Line l;
    l.vorunr = lines.asString(row, QStringLiteral("vorunr"));
    l.voruheiti = lines.asString(row, QStringLiteral("voruheiti"));
    l.verd = lines.asFloat(row, QStringLiteral("verd"));
    l.magn = lines.asFloat(row, QStringLiteral("magn"));
    l.afslattur = lines.asFloat(row, QStringLiteral("afslattur"));
    l.vskFlokkur = lines.value(row, QStringLiteral("vskFlokkur")).toInt();
    l.samtals = lines.asFloat(row, QStringLiteral("samtals"));
    return l;
}

} // namespace

TF_CustomerProjectEdit::TF_CustomerProjectEdit(QWidget *parent)
    : QDialog(parent)
{
    FormLoader::load(this, QStringLiteral("U_CustomerProjectEdit"));
    cxDBCustomerName = FormLoader::child<QLabel>(this, "cxDBCustomerName");
    cxDBCustomerID = FormLoader::child<QLabel>(this, "cxDBCustomerID");
    cxDBDateEdit1 = FormLoader::child<DateEdit>(this, "cxDBDateEdit1");
    cxDBMemo1 = FormLoader::child<QPlainTextEdit>(this, "cxDBMemo1");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");

    DataGrid &g = *cxGrid1;
    g.addColumn(kSku, QStringLiteral("Vöurnr"));
    g.addColumn(QStringLiteral("voruheiti"), QStringLiteral("Vara"));
    g.addColumn(QStringLiteral("verd"), QStringLiteral("Verð"));
    g.addColumn(kQty, QStringLiteral("Klst"));
    g.addColumn(kDiscount, QStringLiteral("Afsláttur"));
    g.addColumn(QStringLiteral("samtals"), QStringLiteral("Samtals"));
    g.setColumnDisplayFormat(QStringLiteral("verd"), QStringLiteral("#,##0"));
    g.setColumnDisplayFormat(QStringLiteral("samtals"), QStringLiteral("#,##0"));
    g.addFooterSummary(QStringLiteral("samtals"), SummaryKind::Sum, QStringLiteral("Samtals"), QStringLiteral("#,##0"));
    // Only Klst and Afsláttur take typed values; the item number is chosen from the pick list set
    // in LoadWork.
    g.setColumnEditor(kQty, CellEditor::Text);
    g.setColumnEditor(kDiscount, CellEditor::Text);
    // The new-item row is how a line is added: picking an item there takes the AddLine path in
    // cxGrid1CellEdited.
    g.setNewItemRowVisible(true);
    g.setColumnAutoWidth(true);
}

TF_CustomerProjectEdit::~TF_CustomerProjectEdit() = default;

void TF_CustomerProjectEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events, sent by the window system, are skipped; the dialog is centred once,
    // on its first own show.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    Dialogs::centre(this);
}

// Order: the pick list comes before the lines so the item column has its picker, and the header
// comes last so cxButton1 is enabled only when the registration was found.
void TF_CustomerProjectEdit::LoadWork(int workid)
{
    Intermalworkid = workid;
    DbConnection &db = *Form2->LocalDBConnection;
    SqlQuery items(db, QString::fromLatin1(SqlItems));
    items.exec();
    SqlQueryCombo.clear();
    SqlQueryCombo.loadFrom(items);
    cxGrid1->setColumnPickList(kSku, SqlQueryCombo, QStringLiteral("id"),
                               {{QStringLiteral("id"), QStringLiteral("Vörunr"), 70},
                                {QStringLiteral("name"), QStringLiteral("Vöruheiti"), -1, 150},
                                {QStringLiteral("qty"), QStringLiteral("Magn"), 60},
                                {QStringLiteral("cost_vsk"), QStringLiteral("Verð"), 80}},
                               450);
    loadLines();
    loadHeader();
}

void TF_CustomerProjectEdit::loadLines()
{
    SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlLines));
    q.bind(QStringLiteral("id"), Intermalworkid);
    q.exec();
    Query.clear();
    // Query is replaced as a whole and the grid rebound, so every row index from before this call
    // must be taken again.
    Query.loadFrom(q);
    cxGrid1->setDataSet(Query);
}

void TF_CustomerProjectEdit::loadHeader()
{
    SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlHeader));
    q.bind(QStringLiteral("id"), Intermalworkid);
    q.exec();
    const bool found = q.next();
    // When no header row is found, every field is emptied and m_date is invalid; these read values
    // are the baseline for cxButton1Click.
    m_date = found ? q.asDateTime(QStringLiteral("date")) : QDateTime();
    m_description = found ? q.asString(QStringLiteral("annad")) : QString();
    cxDBCustomerName->setText(found ? q.asString(QStringLiteral("name")) : QString());
    cxDBCustomerID->setText(found ? q.asString(QStringLiteral("customer")) : QString());
    cxDBDateEdit1->setDate(m_date.isValid() ? m_date.date() : QDate());
    cxDBMemo1->setPlainText(m_description);
    cxButton1->setEnabled(found);
}

void TF_CustomerProjectEdit::cxGrid1CellEdited(int row, const QString &column, const QVariant &value)
{
    DbConnection &db = *Form2->LocalDBConnection;
    // A row outside Query is the new-item row.
    const bool existing = row >= 0 && row < Query.rowCount();
    if (column.compare(kSku, Qt::CaseInsensitive) == 0) {
        const QString sku = value.toString();
        // An empty or unknown item number changes nothing.
        if (sku.isEmpty())
            return;
        SqlQuery item(db, QString::fromLatin1(SqlItem));
        item.bind(QStringLiteral("id"), sku);
        item.exec();
        if (!item.next())
            return;
        // A picked item starts the line afresh: one of it, no discount.
        TTempInvoiceEdit::Line l;
        l.vorunr = item.asString(QStringLiteral("id"));
        l.voruheiti = item.asString(QStringLiteral("name"));
        l.verd = item.asFloat(QStringLiteral("cost_vsk"));
        l.magn = 1;
        l.afslattur = 0;
        l.vskFlokkur = item.asInteger(QStringLiteral("VSK"));
        try {
            if (existing)
                TTempInvoiceEdit::UpdateLine(db, Intermalworkid, Query.value(row, QStringLiteral("id")).toInt(),
                                             lineOf(Query, row), l);
            else
                TTempInvoiceEdit::AddLine(db, Intermalworkid, l);
        } catch (const StaleRowError &e) {
            refused(e);
            return;
        }
        loadLines();
        // The cursor moves to the Klst cell: on the same row for a replaced line, else on the last
        // row.
        cxGrid1->setFocusedCell(existing ? row : cxGrid1->rowCount() - 1, kQty);
        cxGrid1->view()->setFocus();
        return;
    }
    // On the new-item row only the item number counts; other cells there are ignored.
    if (!existing)
        return;
    const bool qty = column.compare(kQty, Qt::CaseInsensitive) == 0;
    if (!qty && column.compare(kDiscount, Qt::CaseInsensitive) != 0)
        return;
    bool ok = false;
    QString text = value.toString().trimmed();
    // Example: "2.5" has one dot and no comma and becomes "2,5" before parsing; "1.250,5" is left
    // as typed.
    if (text.count(QLatin1Char('.')) == 1 && !text.contains(QLatin1Char(',')))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    const double number = Format::parseNumber(text, &ok);
    if (!ok) {
        // At most 40 characters of the input are quoted, so a long paste cannot flood the message.
        Dialogs::warning(QStringLiteral("„%1“ er ekki tala.").arg(value.toString().left(40)));
        return;
    }
    // The discount must lie between 0 and 100 inclusive; quantities are not bounded here.
    if (!qty && (number < 0 || number > 100)) {
        Dialogs::warning(QStringLiteral("Afsláttur er á bilinu 0 til 100."));
        return;
    }
    const TTempInvoiceEdit::Line read = lineOf(Query, row);
    TTempInvoiceEdit::Line l = read;
    (qty ? l.magn : l.afslattur) = number;
    try {
        TTempInvoiceEdit::UpdateLine(db, Intermalworkid, Query.value(row, QStringLiteral("id")).toInt(), read, l);
    } catch (const StaleRowError &e) {
        refused(e);
        return;
    }
    // The focused column is read before loadLines rebinds the grid, then restored on the same row.
    const QString focusColumn = cxGrid1->focusedColumn();
    loadLines();
    cxGrid1->setFocusedCell(row, focusColumn.isEmpty() ? column : focusColumn);
}

void TF_CustomerProjectEdit::cxGrid1DeleteRequested(int row)
{
    if (row < 0 || row >= Query.rowCount())
        return;
    if (!Dialogs::confirm(QStringLiteral("Eyða línunni „%1“?").arg(Query.asString(row, QStringLiteral("voruheiti")))))
        return;
    try {
        TTempInvoiceEdit::DeleteLine(*Form2->LocalDBConnection, Intermalworkid,
                                     Query.value(row, QStringLiteral("id")).toInt(), lineOf(Query, row));
    } catch (const StaleRowError &e) {
        refused(e);
        return;
    }
    loadLines();
    // Focus is clamped after the reload: deleting row 4 of 5 leaves 4 rows and focuses row 3.
    if (cxGrid1->rowCount() > 0)
        cxGrid1->setFocusedCell(qMin(row, cxGrid1->rowCount() - 1), kSku);
}

void TF_CustomerProjectEdit::cxButton1Click()
{
    const QString description = cxDBMemo1->toPlainText();
    // Only the day is compared, since the date box holds no time.
    const bool dateChanged = cxDBDateEdit1->date() != (m_date.isValid() ? m_date.date() : QDate());
    if (dateChanged || description != m_description) {
        // The date box holds no time: the registration keeps its time of day.
        const QTime time = m_date.isValid() ? m_date.time() : QTime(0, 0);
        // Worked: a registration at 10:30 on the 3rd moved to the 5th becomes 10:30 on the 5th; an
        // invalid stored date starts at midnight. When only the text changed, the date read is
        // sent back unchanged.
        const QDateTime date = dateChanged ? QDateTime(cxDBDateEdit1->date(), time) : m_date;
        try {
            TTempInvoiceEdit::UpdateHeader(*Form2->LocalDBConnection, Intermalworkid, m_date, m_description, date,
                                           description);
        } catch (const StaleRowError &e) {
            // What was typed stays on the screen to be done again.
            Dialogs::error(e.message());
            return;
        }
    }
    // Line edits are already stored, so accepting writes nothing more and nothing changed writes
    // nothing at all.
    accept();
}

void TF_CustomerProjectEdit::refused(const StaleRowError &e)
{
    Dialogs::error(e.message());
    // The lines as they are stored now, so the next change is made on them.
    loadLines();
}

// Rejecting drops only unsaved header changes; line edits were written as they were made.
void TF_CustomerProjectEdit::cxButton2Click() { reject(); }
