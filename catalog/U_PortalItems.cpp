/*
 * Lists every portal item with its retail price in CustMemTable, lets the user type a new price
 * per item and writes the changed prices back to the portal. Each row carries its current price,
 * the new price and their difference. A row counts as changed exactly when the difference is
 * non-zero, and both the update and the changed-only view select rows by that test. After an
 * update, the grid shows only the written rows, as a copy of CustMemTable, and edits are ignored
 * until GetData loads again.
 */
#include "catalog/U_PortalItems.h"

#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "shell/Unit2.h"
#include "shell/u_PortalIniFile.h"

#include <QPushButton>
#include <QShowEvent>
#include <stdexcept>

namespace {

// On the portal the retail price is the row with the empty price code.
const char *const kLoadSql =
    "select items.id, items.name, items.qty, salesprice.unitPrice "
    "from items inner join salesprice on salesprice.itemId = items.id "
    "where salesprice.salesCode = '' order by items.id, salesprice.id";
// Filled with :Price and :id in cxButton2Click; its where clause matches the same empty price code
// as the load query.
const char *const kUpdateSql =
    "update salesprice set unitprice = :Price, modified = now() where itemid = :id and salescode = ''";

const char *const kMoney = ",0. kr;-,0. kr";

} // namespace

TF_PortalItems::TF_PortalItems(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("U_PortalItems"));
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");

    // The field order matters: GetData appends rows by position as item number, name, current
    // price, new price and difference.
    CustMemTable.addField(QStringLiteral("itemid"), QMetaType::QString);
    CustMemTable.addField(QStringLiteral("itemName"), QMetaType::QString);
    CustMemTable.addField(QStringLiteral("RetailPrice"), QMetaType::Double);
    CustMemTable.addField(QStringLiteral("RetailPriceNEW"), QMetaType::Double);
    CustMemTable.addField(QStringLiteral("RetailPriceDIFF"), QMetaType::Double);

    DataGrid &g = *cxGrid1;
    g.addColumn(QStringLiteral("itemid"), QStringLiteral("Vörunúmer"));
    g.addColumn(QStringLiteral("itemName"), QStringLiteral("Vöruheiti"));
    for (const auto &[field, caption] : {std::pair{"RetailPrice", "Verð"}, std::pair{"RetailPriceNEW", "Nýtt Verð"},
                                         std::pair{"RetailPriceDIFF", "Mismunur"}}) {
        g.addColumn(QLatin1String(field), QString::fromUtf8(caption));
        g.setColumnDisplayFormat(QLatin1String(field), QLatin1String(kMoney));
    }
    // Only "Nýtt Verð" gets an editor; its edits arrive in
    // cxGrid1DBTableView1Column4PropertiesEditValueChanged.
    g.setColumnEditor(QStringLiteral("RetailPriceNEW"), CellEditor::Currency);
    g.setFilterRowVisible(true);
}

TF_PortalItems::~TF_PortalItems() = default;

void TF_PortalItems::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        GetData();
    }
}

void TF_PortalItems::GetData()
{
    CustMemTable.clearRows();
    // Reloading returns to the full view and shows the emptied table first, so if the query
    // throws, the grid is left empty rather than showing old rows.
    m_changedOnly = false;
    showRows(-1);
    SqlQuery q(*Form2->portalDBConnection, QLatin1String(kLoadSql));
    q.exec();
    while (q.next()) {
        const double price = q.asFloat(3);
        // The new price starts equal to the current one and the difference at 0, so a freshly
        // loaded row counts as unchanged.
        CustMemTable.appendRow({q.asString(0), q.asString(1), price, price, 0.0});
    }
    showRows(0);
}

void TF_PortalItems::showRows(int focusRow)
{
    if (!m_changedOnly) {
        cxGrid1->setDataSet(CustMemTable);
    } else {
        // After an update the grid shows the rows that were written.
        DataSet changed;
        // The copy gets the same fields as CustMemTable, so the grid's columns still find their
        // data.
        for (int f = 0; f < CustMemTable.fieldCount(); ++f)
            changed.addField(CustMemTable.field(f).name, CustMemTable.field(f).type);
        for (int r = 0; r < CustMemTable.rowCount(); ++r)
            if (CustMemTable.asFloat(r, QStringLiteral("RetailPriceDIFF")) != 0) {
                QVector<QVariant> values;
                for (int f = 0; f < CustMemTable.fieldCount(); ++f)
                    values << CustMemTable.value(r, f);
                changed.appendRow(values);
            }
        cxGrid1->setDataSet(changed);
    }
    // A focusRow of -1 leaves the focus alone; a row past the end, such as 0 on an empty grid, is
    // ignored.
    if (focusRow >= 0 && focusRow < cxGrid1->rowCount())
        cxGrid1->setFocusedRow(focusRow);
}

void TF_PortalItems::cxGrid1DBTableView1Column4PropertiesEditValueChanged(int row, const QString &column,
                                                                            const QVariant &value)
{
    // Edits are ignored in the changed-only view, because its row numbers index the filtered copy
    // rather than CustMemTable.
    if (column.compare(QLatin1String("RetailPriceNEW"), Qt::CaseInsensitive) != 0 || m_changedOnly || row < 0
        || row >= CustMemTable.rowCount())
        return;
    bool ok = false;
    // A double is taken as it is; any other value is parsed as a number from its text.
    const double price = value.userType() == QMetaType::Double ? value.toDouble(&ok) : Format::parseNumber(value.toString(), &ok);
    if (!ok) {
        Dialogs::error(QStringLiteral("\"%1\" er ekki gilt verð.").arg(value.toString()));
        return;
    }
    CustMemTable.setValue(row, QStringLiteral("RetailPriceNEW"), price);
    // A current price of 1000 and a typed 1250 give a difference of 250; typing 1000 back gives 0,
    // and the row is unchanged again.
    CustMemTable.setValue(row, QStringLiteral("RetailPriceDIFF"), price - CustMemTable.asFloat(row, QStringLiteral("RetailPrice")));
    const QString focusColumn = cxGrid1->focusedColumn();
    // The grid is rebound so the new values show. Focus then returns to the same row and to the
    // column that had it, or to the edited column if none did.
    showRows(-1);
    cxGrid1->setFocusedCell(row, focusColumn.isEmpty() ? column : focusColumn);
}

void TF_PortalItems::cxButton2Click()
{
    DbConnection &portal = *Form2->portalDBConnection;
    // Item-number order, as loaded.
    QVector<int> changed;
    for (int r = 0; r < CustMemTable.rowCount(); ++r)
        if (CustMemTable.asFloat(r, QStringLiteral("RetailPriceDIFF")) != 0)
            changed << r;

    // With nothing changed, no per-item message is shown and nothing is written, but the closing
    // confirmation still follows.
    if (!changed.isEmpty()) {
        // Each change is shown before anything is written, so no row of the
        // portal stays locked while a message waits for the user.
        for (int r : changed)
            Dialogs::information(QStringLiteral("CHECK ") + CustMemTable.asString(r, QStringLiteral("itemName")));
        try {
            // All prices or none: a failure in the middle leaves the portal as it was.
            DbTransaction transaction(portal);
            for (int r : changed) {
                SqlQuery(portal, QLatin1String(kUpdateSql))
                    .bind(QStringLiteral("Price"), CustMemTable.asFloat(r, QStringLiteral("RetailPriceNEW")))
                    .bind(QStringLiteral("id"), CustMemTable.asString(r, QStringLiteral("itemid")))
                    .exec();
            }
            transaction.commit();
        } catch (const DbError &e) {
            // The original error code is kept, and the message adds the portal connection name and
            // database. Because the exception leaves the method, the view and m_changedOnly stay
            // as they were.
            throw DbError(QStringLiteral("Verðbreytingar á \"%1\" voru ekki vistaðar: %2")
                              .arg(Form2->Settings->PortalConnectionName + QStringLiteral(" / ") + portal.params.database,
                                   e.message()),
                          e.code());
        }
    }
    Dialogs::information(QStringLiteral("Verðbreytingum lokið"));
    // The changed-only view is shown even when nothing changed, which gives an empty grid.
    m_changedOnly = true;
    showRows(0);
}

void TF_PortalItems::cxButton1Click()
{
    close();
}
