#pragma once
// The report form of the booking sheet (layout forms/Q_Bokunarblad.ui). One
// instance serves the whole run: the main window creates it at start, and
// every output fills it anew (TEndOfDayReports), so nothing of one sheet
// is left on the next.

#include "platform/DataSet.h"
#include "platform/Report.h"

class TQ_Bokunarblad : public ReportForm {
    Q_OBJECT
public:
    explicit TQ_Bokunarblad(QWidget *parent = nullptr);

    /// The lines the report prints; kept here so they outlive a preview.
    DataSet Lines;

    /// Print hooks of the debit and credit fields: a zero prints empty, so a
    /// line shows only the side that carries its amount.
    static QString QRDBText3Print(const QString &text);
    static QString QRDBText4Print(const QString &text);
};

/// The run's booking-sheet report form: the main window's start-up instance,
/// or (where none was made, as in tests) one made on first use.
TQ_Bokunarblad *Q_Bokunarblad();
