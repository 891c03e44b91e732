#pragma once
// "Vöruleit Fjölverslun": an item number pattern looked up in the company
// databases of the stores ticked in the server list, with each store's stock
// and retail price and, optionally, the quantity sold in a period. Each store
// is searched over a connection of its own, opened for the search.

#include <QWidget>
#include <memory>

class DataGrid;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QShowEvent;
class RowStore;
class TDBConnections;

class TF_ItemSearchMultiLocation : public QWidget {
    Q_OBJECT
public:
    explicit TF_ItemSearchMultiLocation(QWidget *parent = nullptr);
    ~TF_ItemSearchMultiLocation() override;

    // Components of the layout.
    QLineEdit *cxTextEdit1 = nullptr;   // "Vörunúmer :"
    QCheckBox *cxCheckBox1 = nullptr;   // "Skoða sölutölur"
    QDateEdit *cxDateEdit1 = nullptr;   // "Frá :" (empty until set)
    QDateEdit *cxDateEdit2 = nullptr;   // "Til :" (empty until set)
    QListWidget *cxCheckListBox1 = nullptr; // the stores, ticked to search
    DataGrid *cxGrid1 = nullptr;
    QPushButton *cxButton2 = nullptr;   // "Leita"
    QPushButton *cxButton1 = nullptr;   // "Loka"

    /// Reads the server list into the store list, all unticked.
    void ReadServer();
    /// Searches every ticked store (stock and retail price). The grid shows
    /// the whole result once every store has answered; a store that fails
    /// leaves the grid empty and throws DbError naming the store.
    void searchItems();
    /// As searchItems, with the quantity sold from "Frá :" 00:00 up to, not
    /// including, the day after "Til :" (0 for items without sales then).
    void searchWithSoldItems();

    /// The date boxes' "not set" value.
    static QDate emptyDate();

public slots:
    void cxButton2Click();
    void cxButton1Click();
    /// The ribbon's "PDF": the result grid as a report, saved where the user says.
    void ExportGridToPdf();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void search(bool withSales);

    std::unique_ptr<TDBConnections> DBs;
    bool m_shown = false;
};
