#pragma once
// The period dialog "Bókunarblað - Tímabil": the booking sheet of a chosen
// period (dates, or one of the two-month VAT periods) in the print preview
// or as a PDF file.

#include <QDialog>

class QComboBox;
class DateEdit;
class QPushButton;
class QShowEvent;

class TFEndOfDayReportsSumary : public QDialog {
    Q_OBJECT
public:
    explicit TFEndOfDayReportsSumary(QWidget *parent = nullptr);

    // Components of the layout.
    DateEdit *cxDateEdit1 = nullptr;  // "Frá"
    DateEdit *cxDateEdit2 = nullptr;  // "Til"
    QComboBox *cxComboBox1 = nullptr; // "VSK Tímabíl"
    QPushButton *cxButton1 = nullptr; // "Print Preview"
    QPushButton *cxButton2 = nullptr; // "Vista sem PDF"
    QPushButton *cxButton3 = nullptr; // "Loka"

public slots:
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxComboBox1PropertiesChange();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    bool m_shown = false;
};
