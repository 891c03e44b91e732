#pragma once
// "Skrá verkefni": registers hours worked for a customer as a new work order
// of one line ("Útseld Vinna"), with a description.

#include "platform/DataSet.h"

#include <QDialog>

class PickBox;
class QComboBox;
class DateEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;

class Tf_CustomerProjectsNew : public QDialog {
    Q_OBJECT
public:
    explicit Tf_CustomerProjectsNew(QWidget *parent = nullptr);
    ~Tf_CustomerProjectsNew() override;

    PickBox *cxLookupComboBox1 = nullptr; // "Viðskiptavinur"
    DateEdit *deDateFrom = nullptr;       // "Dagsetning"
    QComboBox *cxComboBox1 = nullptr;     // "Tími"
    QPlainTextEdit *mComments = nullptr;  // "Lýsing"
    QPushButton *cxButton1 = nullptr;     // "Skrá"
    QPushButton *cxButton2 = nullptr;     // "Loka"

    /// The hours typed in "Tími", with a decimal comma or point; false when
    /// the text is not a number of hours.
    static bool parseHours(const QString &text, double *hours);

    /// Writes the work order; false (after a message) when nothing was written.
    bool InsertNewWorkOrder();

public slots:
    void cxButton1Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void initGridtimeregisterfastworktextGrid();

    DataSet m_customers;
    bool m_shown = false;
};
