#pragma once
// "Stillingar fyrir dagvinnu og yfirvinnutíma": the day-work window of each
// weekday (`timaskraningworkinghours`). The start and end of a row are edited
// in the grid; rows are neither added nor removed. "Breyta" writes them. One
// instance serves the whole run (F_WorkingHoursSettings()), shown modally;
// the rows are read again each time it is shown.

#include "platform/DataSet.h"
#include "platform/KeptDialog.h"

class DataGrid;
class QPushButton;

class TF_WorkingHoursSettings : public KeptDialog {
    Q_OBJECT
public:
    explicit TF_WorkingHoursSettings(QWidget *parent = nullptr);

    DataGrid *GridTimeSheetConfigure = nullptr;
    QPushButton *cxButton1 = nullptr; // "Breyta"
    QPushButton *cxButton2 = nullptr; // "Loka"

    /// Reads the rows anew. Throws DbError.
    void FormCreate();
    /// The rows as edited so far.
    const DataSet &rows() const { return m_rows; }

    /// A time of day as typed: "8", "8:30", "08:30:15"; invalid otherwise.
    static QTime parseTime(const QString &text);

public slots:
    void cxButton1Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onCellEdited(int row, const QString &column, const QVariant &value);

    DataSet m_rows;
};

/// The run's weekday-window settings, made at their first use.
TF_WorkingHoursSettings *F_WorkingHoursSettings();
