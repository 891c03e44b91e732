#pragma once
// The time-sheet report of one employee (layout forms/QTimeSheet.ui): the
// company's letterhead, the employee and the period, one line per clock-in
// record and the period's totals. One instance serves the whole run
// (QTimeSheet()); each print fills it anew.

#include "platform/DataSet.h"
#include "platform/Report.h"

class TCurrentCompanyInfo;
class TWorkingSheet;

class TQTimeSheet : public ReportForm {
    Q_OBJECT
public:
    explicit TQTimeSheet(QWidget *parent = nullptr);

    /// The rows printed; a copy of the sheet's, so they outlive the screen's sheet.
    DataSet Lines;

    /// Binds the sheet's rows and totals and the company's letterhead
    /// (`company` may be null: no letterhead).
    void setSheet(const TWorkingSheet &sheet, const TCurrentCompanyInfo *company);
};

/// The run's time-sheet report, made at its first use.
TQTimeSheet *QTimeSheet();
