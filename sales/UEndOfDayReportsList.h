#pragma once
// The Z-report list "Dagsuppgjör": the Z reports of a date range or of a
// two-month VAT period, the booking sheet of one selected Z report or of the
// period spanned by several (preview, PDF, HTML), the period dialog, and the
// sales journal of one Z report.

#include <QWidget>

class DataGrid;
class QAction;
class QComboBox;
class DateEdit;
class QMenu;
class QPushButton;
class QShowEvent;
class TEndOfDayV1;

class TFEndOfDayReportsList : public QWidget {
    Q_OBJECT
public:
    explicit TFEndOfDayReportsList(QWidget *parent = nullptr);

    // Components of the layout.
    DateEdit *cxDateEdit1 = nullptr;    // "Frá"
    DateEdit *cxDateEdit2 = nullptr;    // "Til"
    QComboBox *cxComboBox1 = nullptr;   // "VSK Tímabíl"
    QPushButton *cxButton1 = nullptr;   // "Sækja"
    QPushButton *cxButton2 = nullptr;   // "Print Preview" / "Prenta tímabil"
    QPushButton *cxButton3 = nullptr;   // "Vista sem PDF" / "Vista Tímabil sem PDF"
    QPushButton *cxButton4 = nullptr;   // "HTML"
    QPushButton *cxButton5 = nullptr;   // "VSK Tímabil"
    QPushButton *cxButton6 = nullptr;   // "Loka"
    DataGrid *cxGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;        // the grid's pop-up menu
    QAction *Skoasoludagbok1 = nullptr; // "Skoða söludagbók"

    /// Lists the Z reports from the "Frá" day to the whole "Til" day.
    void GetList();

public slots:
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton5Click();
    void cxButton6Click();
    void cxComboBox1PropertiesChange();
    void cxGrid1DBTableView1SelectionChanged();
    void Skoasoludagbok1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    /// Loads the sheet of the selection: one Z report, or the whole days
    /// from the earliest to the latest selected one over all tills. False
    /// (and the sheet untouched) when no row is selected.
    bool loadSelection(TEndOfDayV1 &sheet) const;

    bool m_shown = false;
};
