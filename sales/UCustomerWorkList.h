#pragma once
// "Verkefni og Reikningar": every work order with its customer, its status
// and, once sold, its invoice ("Afgreitt" when the sale has an invoice
// number). A side panel shows the clicked work order's contact, data and
// status history; the invoice of delivered work opens in print preview; the
// status dialog shows the possible statuses. Saved filters under the key
// "F_POS_ALLWorks".

#include <QDialog>
#include <QWidget>
#include <memory>

class DataGrid;
class PickBox;
class QAction;
class QMenu;
class QPushButton;
class QShowEvent;
class QTextBrowser;
class TMiniWork;
class TSavedFilterPicker;

class TFCustomerWorkList : public QWidget {
    Q_OBJECT
public:
    explicit TFCustomerWorkList(QWidget *parent = nullptr);
    ~TFCustomerWorkList() override;

    PickBox *cxLookupComboBox1 = nullptr;    // "Val :"
    QPushButton *FilterButtonSave = nullptr; // "+"
    QPushButton *cxButton6 = nullptr;        // "E"
    DataGrid *cxGrid1 = nullptr;
    QTextBrowser *WebBrowser1 = nullptr;     // contact and history
    QPushButton *cxButton1 = nullptr;        // "Sækja"
    QPushButton *cxButton2 = nullptr;        // "Loka"
    QMenu *PopupMenu1 = nullptr;
    QAction *Reikning1 = nullptr;            // "Prenta" -> "Reikning"
    QAction *Breytastu1 = nullptr;           // "Breyta stöðu"

    /// Runs the list query and shows its rows.
    void FillGrid();
    /// Writes the side panel for data row `row`.
    void FillContact(int row);
    /// The side panel's document for data row `row`.
    QString contactHtml(int row) const;

    TSavedFilterPicker &savedFilters() { return *m_filters; }

public slots:
    void Reikning1Click();
    void Breytastu1Click();
    void cxGrid1CellClick();
    void cxButton1Click();
    void cxButton2Click();
    void cxLookupComboBox1PropertiesCloseUp();
    void FilterButtonSaveClick();
    void cxButton6Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();

    std::unique_ptr<TSavedFilterPicker> m_filters;
    bool m_shown = false;
};

/// "Breyta stöðu á verki": the work order's status among the possible ones.
/// Storing a new status is not offered yet.
class TFCustomerWorkChangeStatus : public QDialog {
    Q_OBJECT
public:
    explicit TFCustomerWorkChangeStatus(QWidget *parent = nullptr);
    ~TFCustomerWorkChangeStatus() override;

    /// The work order shown (set by the opener, which owns it).
    TMiniWork *MiniWork = nullptr;

    PickBox *cxLookupComboBox1 = nullptr; // "Staða"
    QPushButton *cxButton1 = nullptr;     // "Skrá"
    QPushButton *cxButton2 = nullptr;     // "Loka"

public slots:
    void cxButton1Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    bool m_shown = false;
};
