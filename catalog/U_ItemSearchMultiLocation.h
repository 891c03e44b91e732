#pragma once
// "Vöruleit Fjölverslun": an item number pattern looked up in the company
// databases of the stores ticked in the server list, with each store's stock
// and retail price and, optionally, the quantity sold in a period. Each store
// is searched on a thread of its own over a connection opened there, so the
// window keeps answering; rows appear store by store, in the list's order,
// as the stores answer.

#include "platform/Db.h"

#include <QWidget>
#include <memory>

class DataGrid;
class MultiStoreSearch;
class QCheckBox;
class DateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QShowEvent;
class TDBConnections;

class TF_ItemSearchMultiLocation : public QWidget {
    Q_OBJECT
public:
    explicit TF_ItemSearchMultiLocation(QWidget *parent = nullptr);
    ~TF_ItemSearchMultiLocation() override;

    // Components of the layout.
    QLineEdit *cxTextEdit1 = nullptr;   // "Vörunúmer :"
    QCheckBox *cxCheckBox1 = nullptr;   // "Skoða sölutölur"
    DateEdit *cxDateEdit1 = nullptr;    // "Frá :" (empty until set)
    DateEdit *cxDateEdit2 = nullptr;    // "Til :" (empty until set)
    QListWidget *cxCheckListBox1 = nullptr; // the stores, ticked to search
    DataGrid *cxGrid1 = nullptr;
    QPushButton *cxButton2 = nullptr;   // "Leita"
    QPushButton *cxButton1 = nullptr;   // "Loka"
    QProgressBar *cxSearchProgress = nullptr; // stores answered, while a search runs
    QLabel *cxSearchStatus = nullptr;   // the stores still searched, then the outcome

    /// Each store's connection gives up after these, so a store that does not
    /// answer is reported while the others' rows stay.
    int storeConnectTimeoutSeconds = 10;
    int storeReadWriteTimeoutSeconds = DbConnection::defaultReadWriteTimeout();

    /// Reads the server list into the store list, all unticked.
    void ReadServer();
    /// Searches every ticked store (stock and retail price). The previous
    /// result goes at once; each store's rows are shown when it answers. When
    /// every store is done, one message names the stores that failed.
    void searchItems();
    /// As searchItems, with the quantity sold from "Frá :" 00:00 up to, not
    /// including, the day after "Til :" (0 for items without sales then).
    void searchWithSoldItems();
    /// True while a store of the last search has not answered.
    bool searching() const;

    /// The date boxes' "not set" value.
    static QDate emptyDate();
    /// The width of "Lagerstaðsetning": a store's name is cut to it.
    static constexpr int StoreNameWidth = 30;

public slots:
    void cxButton2Click();
    void cxButton1Click();
    /// The ribbon's "PDF": the result grid as a report, saved where the user says.
    void ExportGridToPdf();

signals:
    /// Every store of a search has answered or failed (not sent for a search
    /// that a later one replaced).
    void searchFinished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void search(bool withSales);
    void abandonSearch();
    void storeAnswered();
    void showProgress();
    void finishSearch();

    std::unique_ptr<TDBConnections> DBs;
    std::unique_ptr<MultiStoreSearch> m_search;
    bool m_shown = false;
};
