#pragma once
// The item card, as far as the item register needs it so far: a new card
// for a new item (PrepareForInsert) and a card positioned on an existing item
// in edit state. The card's fields, prices, barcodes and "Vista" come with the
// card itself; until then the card shows the item's name and number and
// closes with "Loka".

#include "platform/DataSet.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

class TF_Admin_ItemsCard : public QWidget {
    Q_OBJECT
public:
    /// The state of the item dataset.
    enum class DataState { Browse, Insert, Edit };

    explicit TF_Admin_ItemsCard(QWidget *parent = nullptr);

    /// New-item state: one new row with the new-item defaults (VSK 1, vendor
    /// "0000000000", category "baaa", discount 0), caption "ÓSTOFNUÐ VARA".
    void PrepareForInsert();
    /// Positions the item dataset on the item `id` and puts it into edit
    /// state; false (and nothing changes) when no item has that id.
    bool LocateAndEdit(const QString &id);

    /// The item row(s) of the card ("items" columns); the current row is 0.
    DataSet MyTable1;
    DataState MyTable1State = DataState::Browse;

    QLabel *lblName = nullptr;
    QLabel *lblId = nullptr;
    QPushButton *cxButton1 = nullptr;

public slots:
    /// "Loka": closes without storing.
    void cxButton1Click();

private:
    void showItem();
};
