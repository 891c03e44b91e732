/*
 * Shows every customer from the local database in a grid, most recently changed first, loading it
 * on the first show. The buttons open the TFCustomerNew card modally, either for a new customer or
 * for the focused one, and then reload the list. After an edit the list refocuses the same
 * customer by number. The refresh button only reloads the list, and the close button closes it.
 */
#include "sales/UCustomerList.h"

#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/FormLoader.h"
#include "platform/RowStore.h"
#include "sales/UCustomerNew.h"
#include "shell/Unit2.h"

#include <QPushButton>
#include <QShowEvent>

namespace {

const char *const SqlCustomers = "SELECT * from customers order by modified desc";

} // namespace

TFCustomerList::TFCustomerList(QWidget *parent)
    : QWidget(parent)
{
    // The form has to be loaded before any child lookup, because every widget fetched below comes
    // from it.
    FormLoader::load(this, QStringLiteral("UCustomerList"));
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton3 = FormLoader::child<QPushButton>(this, "cxButton3");
    cxButton4 = FormLoader::child<QPushButton>(this, "cxButton4");

    cxGrid1->addColumn(QStringLiteral("id"), QStringLiteral("Númer"));
    cxGrid1->addColumn(QStringLiteral("ssn"), QStringLiteral("Kennitala"));
    cxGrid1->addColumn(QStringLiteral("name"), QStringLiteral("Nafn"));
    cxGrid1->addColumn(QStringLiteral("email"), QStringLiteral("Netfang"));
    cxGrid1->addColumn(QStringLiteral("modified"), QStringLiteral("Síðast breytt"));
    cxGrid1->setColumnDisplayFormat(QStringLiteral("modified"), QStringLiteral("dd.mm.yyyy hh:nn"));
    cxGrid1->setFilterRowVisible(true);
}

TFCustomerList::~TFCustomerList() = default;

void TFCustomerList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows reuse the loaded rows; a new query runs only through cxButton3 or after the card
    // closes.
    if (m_shown)
        return;
    m_shown = true;
    LoadList();
}

void TFCustomerList::LoadList()
{
    SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlCustomers));
    auto rows = std::make_shared<RowStore>();
    q.fetchAll(*rows);
    // This is read before setRows replaces the rows, so bestFit runs on the first load only and
    // column widths the user set survive later reloads.
    const bool first = cxGrid1->rowCount() == 0;
    cxGrid1->setRows(std::shared_ptr<const RowStore>(rows));
    if (first)
        cxGrid1->bestFit();
}

void TFCustomerList::focusCustomer(const QString &id)
{
    const RowStore &rows = cxGrid1->rows();
    // A result without an "id" column gives -1, and then nothing is focused.
    const int column = rows.columnIndex(QStringLiteral("id"));
    if (column < 0)
        return;
    // The stored bytes are compared with the UTF-8 form of the number, and the first matching row
    // wins.
    const QByteArray key = id.toUtf8();
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.raw(r, column) == key) {
            cxGrid1->setFocusedRow(r);
            return;
        }
}

void TFCustomerList::cxButton1Click()
{
    {
        // The card lives only inside this block, so it is destroyed before the list reloads.
        TFCustomerNew card(this);
        card.Action = TFCustomerNew::sNew;
        card.exec();
    }
    LoadList();
}

void TFCustomerList::cxButton2Click()
{
    const int row = cxGrid1->focusedRow();
    if (row < 0)
        return;
    // The number is read before the card opens, because the reload afterwards can move the
    // customer to another row.
    const QString id = cxGrid1->value(row, QStringLiteral("id")).toString();
    {
        TFCustomerNew card(this);
        card.Action = TFCustomerNew::sUpdate;
        card.CustomerIDToUpdate = id;
        card.exec();
    }
    LoadList();
    // After the reload, row indexes follow the new "modified" order, so the customer is found
    // again by number rather than by position.
    focusCustomer(id);
}

void TFCustomerList::cxButton3Click() { LoadList(); }

void TFCustomerList::cxButton4Click() { close(); }

// The clicked row is ignored; the card opens for the focused row.
void TFCustomerList::cxGrid1DoubleClick(int) { cxButton2Click(); }
