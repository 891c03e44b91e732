#pragma once
// The customer register "Viðskiptavinir": every customer, most recently
// changed first, searched through the grid's filter row; new customers are
// created and a customer's card opened from here.

#include <QWidget>
#include <functional>
#include <memory>

class DataGrid;
class QPushButton;
class QShowEvent;
class RowStore;

class TFCustomerList : public QWidget {
    Q_OBJECT
public:
    explicit TFCustomerList(QWidget *parent = nullptr);
    ~TFCustomerList() override;

    DataGrid *cxGrid1 = nullptr;
    QPushButton *cxButton1 = nullptr; // "Stofna nýjan"
    QPushButton *cxButton2 = nullptr; // "Spjald"
    QPushButton *cxButton3 = nullptr; // "Refresh"
    QPushButton *cxButton4 = nullptr; // "Loka"

    /// Runs the list query and shows its rows.
    void LoadList();

public slots:
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxGrid1DoubleClick(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    /// Focuses the row of a customer number, when it is listed.
    void focusCustomer(const QString &id);

    bool m_shown = false;
};
