#pragma once
// "Tímaskráningar": the time sheet of a period, for all employees grouped by
// employee with the sums of each and of all, or for one chosen employee.
// Prints the sheet (one employee: the time-sheet report; all: the grid),
// opens the record card and the weekday-window settings, and signs the
// Gmail account in.

#include "platform/DataSet.h"

#include <QWidget>
#include <memory>

class DataGrid;
class PickBox;
class QCheckBox;
class DateEdit;
class QLabel;
class QPushButton;
class QShowEvent;
class TGmail;
class TWorkingSheet;

class TF_WorkingHoursList : public QWidget {
    Q_OBJECT
public:
    explicit TF_WorkingHoursList(QWidget *parent = nullptr);
    ~TF_WorkingHoursList() override;

    // Components of the layout.
    DateEdit *cxDateFrom = nullptr;
    DateEdit *cxDateTo = nullptr;
    QCheckBox *CheckBox1 = nullptr; // "Velja starfsmann"
    QLabel *cxLabelSalesperson = nullptr;
    PickBox *lcbSalesPersons = nullptr;
    DataGrid *cxGrid1 = nullptr;
    QPushButton *cxButton1 = nullptr; // "Sækja"
    QPushButton *cxButton2 = nullptr; // "Prenta"
    QPushButton *cxButton3 = nullptr; // "Breyta skráningu"
    QPushButton *cxButton4 = nullptr; // "Stillingar"
    QPushButton *cxButton5 = nullptr; // "Email"
    QPushButton *cxButton6 = nullptr; // "Loka"

    /// The latest sheet; null until the first fetch and after the mode changes.
    std::unique_ptr<TWorkingSheet> WorkSheet;

    /// Period := the current month; fills the employee list.
    void initForm();
    /// The employees with clock-ins in the period and their number of
    /// records (the same whole days as the sheet); false when the period has
    /// none (the box then says so and no one is chosen). Throws DbError.
    bool FillSalesPersonComboBox();
    /// Computes the sheet of the period (all employees, or the chosen one)
    /// and shows it; with no employee to choose, nothing happens. A failure
    /// throws and leaves the grid as it was.
    void createworkinghours();
    /// Opens the record card on the focused row; afterwards the sheet is
    /// fetched again and the same row focused.
    void OpenChangeWorksheet();
    /// The rows of the employee list (id, fullnafn, name, inoutcount).
    const DataSet &salesPersons() const { return m_salesPersons; }
    /// The Gmail sign-in of the last "Email" (null before).
    TGmail *gmail() const { return m_gmail.get(); }

public slots:
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton5Click();
    void cxButton6Click();
    void CheckBox1Click();
    void lcbSalesPersonsPicked();
    void lcbSalesPersonsDropDown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showSheet();

    DataSet m_salesPersons;
    std::unique_ptr<TGmail> m_gmail;
    bool m_shown = false;
};
