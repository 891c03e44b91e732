#pragma once
// "Þjónustusamningar": every service agreement (pending documents of kind
// "P") with its total, state, notice and end dates. From here a new customer
// is registered, an agreement edited, a notice of termination recorded, and
// an agreement marked ended.

#include <QWidget>
#include <functional>

class DataGrid;
class DbConnection;
class QComboBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QShowEvent;
class RowStore;

namespace Subscriptions {

/// The list query: all agreements, newest first, ended ones too; an
/// agreement whose customer row is missing is listed with an empty name.
QString listSql();
/// "Hættur" for `stada` 1, "Virkur" for anything else.
QString stateText(const QVariant &stada);
/// Marks agreement `id` as ended (`stada` 1); the row stays.
void markEnded(DbConnection &connection, int id);

} // namespace Subscriptions

class TF_Subscriptions : public QWidget {
    Q_OBJECT
public:
    explicit TF_Subscriptions(QWidget *parent = nullptr);
    ~TF_Subscriptions() override;

    /// The key the saved grid filters of this list are kept under.
    static QString filterKey() { return QStringLiteral("TF_Subscriptions"); }

    // Seams to screens built elsewhere. Without them the buttons say the
    // screen is not there.
    /// The saved-filter picker: binds the "Sía" group's picker and buttons to
    /// the grid under filterKey(). Until it is set the group stays hidden.
    using SavedFiltersHook = std::function<void(QWidget *screen, DataGrid *grid, QComboBox *picker,
                                                QPushButton *save, QPushButton *edit, const QString &key)>;
    static void setSavedFiltersHook(SavedFiltersHook hook);
    /// "Skrá nýtt": the new-customer card, shown modally.
    static void setNewCustomerScreen(std::function<void(QWidget *parent)> screen);
    /// "Breyta": the document editor for agreement `id`, shown modally.
    static void setEditScreen(std::function<void(int id, QWidget *parent)> screen);

    QComboBox *cxLookupComboBox1 = nullptr; // "Val :"
    QPushButton *FilterButtonSave = nullptr; // "+"
    QPushButton *cxButton6 = nullptr;        // "E"
    QGroupBox *cxGroupBox1 = nullptr;        // "Sía"
    DataGrid *RegisteredTimesGrid = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QPushButton *cxButton1 = nullptr; // "Skrá nýtt"
    QPushButton *cxButton2 = nullptr; // "Breyta"
    QPushButton *cxButton3 = nullptr; // "Skrá uppsögn"
    QPushButton *cxButton4 = nullptr; // "Loka"

    /// Runs the list query and shows its rows.
    void initGridtimeregisterfastworktextGrid();

public slots:
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    /// "Skrá hættur ( older version )": ends the focused agreement after a question.
    void Skrhttur1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    /// Re-reads the list and focuses the row that was at `row`.
    void reloadAt(int row);

    bool m_shown = false;
};
