#pragma once
// The report form of the stock value (layout forms/Q_VerdmatBirgda.ui): the
// price group's title, the reference date and the vendor at the top, one line
// per item, the totals of quantity and value at the end.

#include "platform/DataSet.h"
#include "platform/Report.h"

class TQ_VerdmatBirgda : public ReportForm {
    Q_OBJECT
public:
    explicit TQ_VerdmatBirgda(QWidget *parent = nullptr);

    /// The rows the report prints; kept here so they outlive a preview.
    DataSet Lines;

    /// No rows, with the fields the report prints (a report printed before
    /// any result arrives is empty, not an error).
    void clearLines();

    /// Print hooks: the reference date and the vendor with their captions.
    static QString QRLabel9Print(const QString &text);
    static QString QRLabel8Print(const QString &text);
};
