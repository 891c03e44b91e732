#pragma once
// "Verðbreytingar á Portal": every item with its retail price on the portal
// database (the `salesprice` row with the empty price code); a new price is
// typed per item and "Uppfæra verð" writes the changed ones back, stamped as
// modified. Nothing is written to the company database.

#include "platform/DataSet.h"

#include <QWidget>

class DataGrid;
class QPushButton;
class QShowEvent;

class TF_PortalItems : public QWidget {
    Q_OBJECT
public:
    explicit TF_PortalItems(QWidget *parent = nullptr);
    ~TF_PortalItems() override;

    // Components of the layout.
    DataGrid *cxGrid1 = nullptr;
    QPushButton *cxButton2 = nullptr; // "Uppfæra verð"
    QPushButton *cxButton1 = nullptr; // "Loka"

    /// Loads the portal's items and retail prices; throws DbError (the grid
    /// stays empty).
    void GetData();
    /// The items with their current, new and difference columns.
    const DataSet &rows() const { return CustMemTable; }

public slots:
    /// Writes every changed price in one transaction on the portal database:
    /// all or none. Throws DbError naming the portal connection on failure.
    void cxButton2Click();
    void cxButton1Click();
    /// A new price typed into "Nýtt Verð".
    void cxGrid1DBTableView1Column4PropertiesEditValueChanged(int row, const QString &column, const QVariant &value);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showRows(int focusRow);

    DataSet CustMemTable;
    bool m_changedOnly = false;
    bool m_shown = false;
};
