#pragma once
// "Tímaskráningar verkefna": the 100 newest live registrations of project
// hours (pending work orders of kinds "W" and "V"), registered, edited and
// deleted from here; invoiced work is painted green. The grid's filter can be
// saved under a name (saved filters, key "Tf_CustomerProjects").

#include <QWidget>
#include <memory>

class DataGrid;
class PickBox;
class QColor;
class QPushButton;
class QShowEvent;
class TSavedFilterPicker;

class Tf_CustomerProjects : public QWidget {
    Q_OBJECT
public:
    explicit Tf_CustomerProjects(QWidget *parent = nullptr);
    ~Tf_CustomerProjects() override;

    DataGrid *RegisteredTimesGrid = nullptr;
    PickBox *cxLookupComboBox1 = nullptr; // "Val :"
    QPushButton *FilterButtonSave = nullptr; // "+"
    QPushButton *cxButton6 = nullptr;        // "E"
    QPushButton *cxButton1 = nullptr;        // "Skrá tíma"
    QPushButton *cxButton2 = nullptr;        // "Breyta Tíma"
    QPushButton *cxButton3 = nullptr;        // "Eyða Tíma"
    QPushButton *cxButton4 = nullptr;        // "Sækja"
    QPushButton *cxButton5 = nullptr;        // "Loka"

    /// Runs the list query and shows its rows.
    void initGridtimeregisterfastworktextGrid();
    /// Marks a registration deleted and rebuilds the list.
    void MarkRowDeleted(int tempKvittunID);

    TSavedFilterPicker &savedFilters() { return *m_filters; }

    /// Money green: every cell of invoiced work.
    static QColor invoicedColour();

public slots:
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    void cxButton5Click();
    void cxLookupComboBox1PropertiesCloseUp();
    void FilterButtonSaveClick();
    void cxButton6Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    /// Runs the list query again and focuses the same record number.
    void reloadKeepingRow();

    std::unique_ptr<TSavedFilterPicker> m_filters;
    bool m_shown = false;
};
