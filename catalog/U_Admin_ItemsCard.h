#pragma once
// The item card: one item of the company database with its three prices
// (retail, cost, wholesale; each shown with and without VAT, either side
// recomputing the other at the item's VAT rate), its vendor, VAT class and
// category (picked in "Vöruflokkar"), its extra barcodes and its web
// description. "Vista" stores the item row and its changed prices in one
// transaction and closes the card; a changed item number takes the item's
// price and barcode rows with it. Barcodes are stored as they are entered,
// and only on an item that is stored already.

#include "catalog/UItemRecord.h"
#include "platform/DataSet.h"
#include "platform/UnsavedChanges.h"

#include <QHash>
#include <QString>
#include <QWidget>

class CurrencyEdit;
class DataGrid;
class PickBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TF_Admin_Voruflokkar;

class TF_Admin_ItemsCard : public QWidget, public UnsavedChanges {
    Q_OBJECT
public:
    /// The state of the item dataset.
    enum class DataState { Browse, Insert, Edit };

    explicit TF_Admin_ItemsCard(QWidget *parent = nullptr);
    ~TF_Admin_ItemsCard() override;

    /// New-item state: the new-item defaults (VSK 1, vendor "0000000000",
    /// category "baaa", discount 0, three prices of 0), caption "ÓSTOFNUÐ VARA".
    void PrepareForInsert();
    /// Positions the card on the item `id` and puts it into edit state;
    /// false (and nothing changes) when no item has that id.
    bool LocateAndEdit(const QString &id);

    /// The item being edited: its row, prices and barcodes.
    TItemRecord Item;
    /// The item row ("items" columns, one row).
    DataSet &MyTable1;
    DataState MyTable1State = DataState::Browse;
    DataSet MyTableVAT;      // vsk_flokkar, by id
    DataSet MyTableVendor;   // birgi
    DataSet MyTableCategory; // the item's category (nr, heiti)

    /// The VAT rate in percent of the class chosen on the card (0 without one).
    double vatRate() const;

    // Components of the layout.
    QLabel *lblName = nullptr;
    QLabel *lblId = nullptr;
    QPushButton *cxButton1 = nullptr; // "Loka"
    QPushButton *cxButton2 = nullptr; // "Vista"
    QTabWidget *cxPageControl1 = nullptr;
    QLineEdit *eId = nullptr;
    QLineEdit *eName = nullptr;
    QLineEdit *cxDBButtonEdit1 = nullptr; // category name, read-only
    QToolButton *cxDBButtonEdit1Button = nullptr; // "..."
    QLineEdit *eEAN = nullptr;
    PickBox *cbVendor = nullptr;
    QLineEdit *eVendorItemNo = nullptr;
    QLineEdit *eVendorItemName = nullptr;
    QLineEdit *eQty = nullptr; // "Lagerstaða", read-only
    QLineEdit *eQtyOrder = nullptr;
    QLineEdit *eQtyStatus = nullptr;
    QLineEdit *ePlacement = nullptr;
    PickBox *cbVAT = nullptr;
    CurrencyEdit *cxDBCurrencyEdit1 = nullptr;  // purchase price (e_Innkost)
    CurrencyEdit *cxCurrencyEdit2 = nullptr;    // cost without VAT
    CurrencyEdit *cxDBKostnVerdEdit3 = nullptr; // cost with VAT
    CurrencyEdit *cxCurrencyEdit3 = nullptr;    // wholesale without VAT
    CurrencyEdit *cxDBCurrencyEdit4 = nullptr;  // wholesale with VAT
    CurrencyEdit *cxCurrencyEdit1 = nullptr;    // retail without VAT
    CurrencyEdit *cxDBCurrencyEdit2 = nullptr;  // retail with VAT
    QCheckBox *cbDiscountLocked = nullptr;
    QLineEdit *eDiscount = nullptr;
    QCheckBox *cbAskForPrice = nullptr;
    QCheckBox *cbOvirk = nullptr;
    QCheckBox *cbGjafabref = nullptr;
    QPlainTextEdit *memoDescription = nullptr;
    DataGrid *cxGridSalesPrice = nullptr;
    QLineEdit *eBarcodeInsertEdit = nullptr;
    DataGrid *cxGridBarCodes = nullptr;

    /// The navigator's moves over the items, in item-number order.
    enum class NavigatorMove { First, PriorPage, Prior, Next, NextPage, Last };
    /// Items one page of the navigator skips.
    static constexpr int NavigatorPageRows = 10;
    /// Moves the card to another item; a changed item is stored first (and
    /// the card stays when that fails). False when it did not move.
    bool navigate(NavigatorMove move);
    /// True when the item has changes not stored yet.
    bool hasUnsavedChanges() const override { return m_modified; }

    /// Where the category picker is placed: just right of the category box.
    QPoint categoryPickerPosition() const;

public slots:
    /// "Loka": closes without storing.
    void cxButton1Click();
    /// "Vista": stores the item and closes the card.
    void cxButton2Click();
    /// "..." of "Vöruflokkur": the category picker.
    void cxDBButtonEdit1PropertiesButtonClick();
    void cxPageControl1Change();
    /// Enter in the barcode entry box.
    void eBarcodeInsertEditKeyDown();
    // The navigator's buttons.
    void DBNavigator1FirstClick();
    void DBNavigator1PriorPageClick();
    void DBNavigator1PriorClick();
    void DBNavigator1NextClick();
    void DBNavigator1NextPageClick();
    void DBNavigator1LastClick();

signals:
    /// The item was stored under `id`.
    void itemSaved(const QString &id);

private:
    struct PricePair {
        TItemRecord::PriceCode code;
        CurrencyEdit *withoutVat;
        CurrencyEdit *withVat;
        const char *caption;
    };

    void FormCreate();
    void edited();
    /// Stores the item; false (after saying why) when it was refused.
    bool store();
    void bindControls();
    void showItem();
    void showCategory();
    void showPrices();
    void showBarcodes();
    void updateBarcodeEntry();
    /// Throws ItemRecordError naming the first box whose text is not a number.
    void checkNumbers() const;
    void MyTableBarCodesPostError(const QString &message);
    void barcodeEdited(int row, const QString &column, const QVariant &value);
    void barcodeDeleteRequested(int row);

    QVector<PricePair> m_prices;
    /// Whole-number boxes and their columns.
    QHash<QLineEdit *, QString> m_intColumns;
    DataSet m_barcodes;
    bool m_barcodesOpen = false;
    bool m_showing = false;
    bool m_modified = false;
};
