#pragma once
// PickBox: a box with a drop-down list for picking one row of a table by its
// key (a lookup combo box). The box shows the chosen row's text; the list
// shows some of the table's fields in columns.
//  - Typing narrows the list to the rows that hold the typed text in one of
//    its columns (without regard to letter case) and opens it when closed.
//  - Up and Down move in the open list (Down, Alt+Down or F4 open it), Enter
//    or a click picks, Escape closes it without a choice.
//  - picked() reports every choice, also of the row already chosen.
// Used on its own in layouts (class name "PickBox") and as the cell editor
// of grid columns that pick a key (DataGrid::setColumnPickList).

#include "platform/DataSet.h"

#include <QVariant>
#include <QVector>
#include <QWidget>

class PickListModel;
class QFrame;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;
class QToolButton;

class PickBox : public QWidget {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
        /// Width in pixels; -1 takes the room that is left.
        int width = -1;
        /// The least width of a column that takes the room left.
        int minimumWidth = 0;
    };

    explicit PickBox(QWidget *parent = nullptr);
    ~PickBox() override;

    /// The rows offered: `keyField` identifies a row, `textField` is what the
    /// box shows for the chosen one. Without list columns the list shows the
    /// text field. The choice is cleared.
    void setList(const DataSet &rows, const QString &keyField, const QString &textField);
    void setListColumns(const QVector<Column> &columns);
    /// Width of the drop-down in pixels; -1: the box's own width.
    void setDropDownWidth(int width);
    int dropDownWidth() const { return m_dropDownWidth; }
    /// A size grip lets the user resize the open list.
    void setDropDownResizable(bool resizable);

    /// Rows offered.
    int rowCount() const;
    /// The chosen row of the list (-1: none) and its key (null: none).
    int currentRow() const { return m_current; }
    QVariant key() const;
    /// A field of the chosen row (null when none is chosen).
    QVariant currentValue(const QString &field) const;
    /// Chooses the first row with this key, or none; reports nothing.
    void setKey(const QVariant &key);
    /// Chooses row `row` (-1: none); reports nothing.
    void setCurrentRow(int row);
    QString text() const;
    QLineEdit *lineEdit() const { return m_edit; }
    /// What the box shows while no row is chosen (after a choice is cleared
    /// and when the list closes without one); empty by default.
    void setNoChoiceText(const QString &text);
    QString noChoiceText() const { return m_noChoiceText; }

    void showPopup();
    void hidePopup();
    bool isPopupVisible() const;
    /// The open list (for key handling and tests).
    QTableView *listView() const { return m_view; }
    /// Keys of the rows the list shows now, in their order.
    QVariantList shownKeys() const;
    /// Picks the row of the list shown at position `shownRow`, as a click does.
    void pickShown(int shownRow);

signals:
    /// The user picked a row; the list has closed.
    void picked(const QVariant &key);
    /// The list closed without a choice.
    void closedWithoutChoice();
    /// The list is about to open by the button or the keyboard (not by
    /// typing), so a screen can fill it anew.
    void aboutToShowPopup();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    /// Handles a key meant for the box while the list is open; true when used.
    bool handleListKey(QKeyEvent *event);
    void onTextEdited(const QString &text);
    void moveInList(int steps);
    void selectShown(int shownRow);
    void restoreText();
    void placePopup();
    void applyColumnWidths();

    QLineEdit *m_edit;
    QToolButton *m_button;
    QFrame *m_popup;
    QTableView *m_view;
    PickListModel *m_model;
    QSortFilterProxyModel *m_filter;
    DataSet m_rows;
    int m_keyField = -1;
    int m_textField = -1;
    QVector<Column> m_columns;
    int m_current = -1;
    QString m_noChoiceText;
    int m_dropDownWidth = -1;
    bool m_picking = false;
    bool m_typing = false;
};
