#pragma once
// "Aðgangskerfi - Innskráningar": the check-ins recorded at the access-card
// locations within a date range and a time-of-day window, newest first, from
// the portal database.

#include <QWidget>

class DataGrid;
class DateEdit;
class QPushButton;
class QTimeEdit;

class TF_AccessCard_Access : public QWidget {
    Q_OBJECT
public:
    explicit TF_AccessCard_Access(QWidget *parent = nullptr);
    ~TF_AccessCard_Access() override;

    // Components of the layout.
    DateEdit *cxDateFrom = nullptr;  // "Frá"
    DateEdit *cxDateTo = nullptr;    // "Til"
    QTimeEdit *cxTimeFrom = nullptr;
    QTimeEdit *cxTimeTo = nullptr;
    QPushButton *cxButton1 = nullptr; // "Sækja"
    QPushButton *cxButton2 = nullptr; // "Loka"
    DataGrid *cxGrid1 = nullptr;

    /// The check-ins from "Frá" 00:00 up to (not including) the day after
    /// "Til", whose time of day lies in the window (both ends included).
    /// Throws DbError; the grid is left empty then.
    void GetData();

public slots:
    void cxButton1Click();
    void cxButton2Click();

private:
    void FormCreate();
};
