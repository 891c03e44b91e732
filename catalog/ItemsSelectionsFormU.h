#pragma once
// The item selection dialog: lists items of the item register whose number
// begins with the search text and attaches the ones the user marks to a web
// item (its SKU in InternetHeadId) as its variations: one
// internetheaditemvariations row each, written at once. The web item card
// opens it from "Bæta við vörum" and reloads its variations afterwards.
//
// Rows are marked in the check-box column "Velja": a click on the box or
// Space on the focused row marks or unmarks it;
// a click on the column's caption marks every row shown (or, when all are
// marked, none). Marks survive the filter row; items are attached in the
// order they were marked.

#include "platform/RowStore.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class DataGrid;
class QLineEdit;
class QPushButton;

class TItemsSelectionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TItemsSelectionsForm(QWidget *parent = nullptr);

    /// The SKU of the web item that chosen items are attached to.
    QString InternetHeadId;
    /// The rows shown (id, name, qty); made anew by each search. The marks
    /// ("Velja") are held apart, one per row.
    std::shared_ptr<const RowStore> ItemsSelectionMemTable = std::make_shared<RowStore>();

    /// Lists the items whose number begins with the search box's text ("%"
    /// and "_" work as in "like"); the argument is that same text.
    void SearchForItem(const QString &itemID);
    /// Marks or unmarks a row of ItemsSelectionMemTable.
    void setMarked(int row, bool marked);
    bool isMarked(int row) const;
    /// Marked rows in the order they were marked.
    QList<int> markedRows() const;

    QLineEdit *cxTextEdit1 = nullptr; // the search box
    QPushButton *cxButton1 = nullptr; // "Leita"
    QPushButton *cxButton2 = nullptr; // "Velja"
    QPushButton *cxButton3 = nullptr; // "Loka"
    DataGrid *cxGrid1 = nullptr;

public slots:
    /// "Leita".
    void cxButton1Click();
    /// "Velja": attaches the marked items and closes.
    void cxButton2Click();
    /// "Loka": closes without attaching anything.
    void cxButton3Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void toggle(int row);
    void markAllShown();

    /// Per row of ItemsSelectionMemTable: 0 when unmarked, else when it was
    /// marked (a count that only grows), so marks keep their order.
    std::vector<quint64> m_markOrder;
    quint64 m_lastMark = 0;
};
