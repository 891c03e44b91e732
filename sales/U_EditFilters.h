#pragma once
// Saved grid filters: a list screen keeps the filter set up on its grid under
// a name, in the company table `filters`, keyed by a text naming the screen,
// and brings it back from a picker ("Val :"). "+" saves the present filter,
// "E" opens the editor TF_EditFilters, where names are changed and filters
// deleted. The filter itself is the grid's own document (GridFilter.h),
// checked when read and never turned into SQL.

#include "platform/DataSet.h"

#include <QDialog>
#include <QString>

class DataGrid;
class DbConnection;
class PickBox;
class QPushButton;

/// The rows of `filters` (table access for the picker, the "+" and the editor).
namespace SavedFilters {

/// Marks the picker's no-filter entry; never a stored filter.
inline const QString NoFilter = QStringLiteral("NOFILTER");
/// Longest name a filter can be given (the column's size).
constexpr int MaxNameLength = 255;

/// The picker's rows for a key: "Enginn Sía" (id 0, filter "NOFILTER")
/// first when the key has any saved filter, then the key's filters in the
/// order they were saved. Fields id, formName, Filter, FilterDescription.
DataSet pickerRows(DbConnection &db, const QString &formName);
/// Every saved filter of a key, oldest first.
DataSet list(DbConnection &db, const QString &formName);
/// Saves a filter; returns its id.
int insert(DbConnection &db, const QString &formName, const QString &filter, const QString &description);
void rename(DbConnection &db, int id, const QString &description);
void remove(DbConnection &db, int id);

} // namespace SavedFilters

/// The saved-filter controls of one list screen: the picker, "+" and "E"
/// over one grid under one key. Each screen holds one and forwards its
/// handlers to it.
class TSavedFilterPicker {
public:
    /// `selectFirst`: the picker's first entry is chosen after each filling.
    TSavedFilterPicker(const QString &formName, PickBox *picker, DataGrid *grid, bool selectFirst);

    QString formName() const { return m_formName; }

    /// Fills the picker with the key's saved filters.
    void UpdateFilterComboBox();
    /// Applies the picker's chosen entry to the grid; a stored filter that
    /// cannot be read is refused with a message and the grid keeps its filter.
    void ApplyFilterToGrid();
    /// Removes every filter condition of the grid.
    void ClearAllFiltering();
    /// Asks a name and saves the grid's present filter under it.
    void FilterButtonSaveClick();
    /// The editor of the key's saved filters (the picker is not refilled).
    void EditFilters(QWidget *parent);

    const DataSet &pickerRows() const { return m_rows; }

private:
    QString m_formName;
    PickBox *m_picker;
    DataGrid *m_grid;
    bool m_selectFirst;
    DataSet m_rows;
};

/// The editor of the saved filters of one key ("Síur").
class TF_EditFilters : public QDialog {
    Q_OBJECT
public:
    explicit TF_EditFilters(QWidget *parent = nullptr);
    ~TF_EditFilters() override;

    /// The key whose filters are listed (set by the opener).
    QString LookupFormName;

    DataGrid *cxGrid1 = nullptr;
    QPushButton *cxButton1 = nullptr; // "Eyða"
    QPushButton *cxButton2 = nullptr; // "Loka"

    /// Lists the key's filters.
    void initGridFilters();

public slots:
    void cxGrid1CellEdited(int row, const QString &column, const QVariant &value);
    void cxGrid1DeleteRequested(int row);
    void cxButton1Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    DataSet m_filters;
    bool m_shown = false;
};
