#pragma once
// The item register "Vöruskrá": a read-only grid over the items of the company
// database, within the row limit of the settings, with vendor and category
// names looked up; it opens items in the item card and starts new ones. It
// never writes.

#include "platform/DataSet.h"

#include <QWidget>
#include <memory>

class DataGrid;
class QPushButton;
class QShowEvent;
class RowStore;
class ScreenWork;

class TF_Admin_Items : public QWidget {
    Q_OBJECT
public:
    /// Rows fetched per block while the register loads.
    static constexpr int FetchBlockRows = 1000;

    explicit TF_Admin_Items(QWidget *parent = nullptr);
    ~TF_Admin_Items() override;

    // Components of the layout.
    DataGrid *cxGrid1 = nullptr;
    QPushButton *cxButton1 = nullptr; // "Ný vara"
    QPushButton *cxButton2 = nullptr; // "Spjald"
    QPushButton *cxButton3 = nullptr; // "Loka"

    // Datasets: the items and the lookup sources.
    std::shared_ptr<RowStore> MyItems;
    DataSet MyVendors;
    DataSet MyCategory;
    /// Rows in the table (the count query made before fetching).
    qint64 MyItemsRecordCount = 0;

    /// Opens the focused row in the item card (nothing without a focused row).
    void OpenItemAndEdit();

public slots:
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxGrid1DBTableView1DblClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void MyItemsBeforeFetch(int rowsSoFar, ScreenWork &work);

    bool m_shown = false;
    int m_progressMax = 0;
};
