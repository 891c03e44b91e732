/*
 * The item selection dialog searches the item register by number prefix, shows the hits in a grid
 * with a calculated check-box column, and writes one variation row per marked item for
 * InternetHeadId. Marks live in m_markOrder, indexed by source row of ItemsSelectionMemTable, and
 * the grid only reads them through isMarked when painting. Clicks, Space and the column caption
 * all end in setMarked or markAllShown, which notify the grid of the changed cells. SearchForItem
 * must resize m_markOrder before handing the new rows to the grid.
 */
#include "catalog/ItemsSelectionsFormU.h"

#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/FormLoader.h"
#include "platform/GridFormat.h"
#include "platform/LikePattern.h"
#include "shell/Unit2.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <algorithm>

namespace {

// The LikePattern helpers build the pattern for :ItemID, and this statement declares '!' as its
// escape character.
const char *const SqlSearch = "select items.name, items.id, items.qty from items where items.id like :ItemID escape '!'";
// Each marked item gets this insert with terms0 and terms1 both bound to "0".
const char *const SqlAttach = "insert into internetheaditemvariations (internetheadid, itemid, terms0, terms1)"
                              " values (:internetheadid, :itemid, :terms0, :terms1) ";

const QString kId = QStringLiteral("id");
const QString kName = QStringLiteral("name");
const QString kQty = QStringLiteral("qty");
// Used both as the calculated column's field name and as its caption.
const QString kChosen = QStringLiteral("Velja");

} // namespace

TItemsSelectionsForm::TItemsSelectionsForm(QWidget *parent)
    : QDialog(parent)
{
    FormLoader::load(this, QStringLiteral("ItemsSelectionsFormU"));
    cxTextEdit1 = FormLoader::child<QLineEdit>(this, "cxTextEdit1");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton3 = FormLoader::child<QPushButton>(this, "cxButton3");
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");

    DataGrid &g = *cxGrid1;
    // The marks are the dialog's own: the grid asks for a row's mark when it
    // paints it, and is told of the marks that change.
    g.addCalculatedColumn(kChosen, QStringLiteral("Velja"), RowStore::Type::Integer,
                          [this](const RowStore &, int row) { return QVariant(isMarked(row) ? 1 : 0); });
    g.setColumnCheckBox(kChosen, true);
    g.setColumnWidth(kChosen, 50);
    g.setColumnFilterable(kChosen, false);
    g.addColumn(kId, QStringLiteral("Vörunúmer"));
    g.addColumn(kName, QStringLiteral("Vöruheiti"));
    g.addColumn(kQty, QStringLiteral("Lagerstaða"));
    g.setColumnTextOf(kQty, &GridFormat::plainText); // the stock figure as its text
    g.setColumnWidth(kId, 143);
    g.setColumnWidth(kName, 365);
    g.setColumnWidth(kQty, 112);
    g.setFilterRowVisible(true);
    g.setRows(ItemsSelectionMemTable);

    QTableView *view = g.view();
    view->installEventFilter(this);
    connect(view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // The view's row is mapped through the proxy because the filter row reorders and hides
        // rows, while marks are kept by source row.
        if (index.isValid() && index.column() == cxGrid1->columnIndex(kChosen))
            toggle(cxGrid1->proxy()->sourceRow(index.row()));
    });
    // The caption of "Velja" marks rows instead of sorting by the marks.
    view->horizontalHeader()->viewport()->installEventFilter(this);
}

bool TItemsSelectionsForm::eventFilter(QObject *watched, QEvent *event)
{
    // The event is consumed so the view does not also act on Space.
    if (watched == cxGrid1->view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        toggle(cxGrid1->focusedRow());
        return true;
    }
    QHeaderView *header = cxGrid1->view()->horizontalHeader();
    // Every press, release and double-click on the "Velja" caption is swallowed, so that header
    // never sorts. Only a left-button release changes the marks.
    if (watched == header->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonDblClick)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (header->logicalIndexAt(mouse->position().toPoint()) == cxGrid1->columnIndex(kChosen)) {
            if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
                markAllShown();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TItemsSelectionsForm::isMarked(int row) const
{
    // Out-of-range rows, including -1, count as unmarked.
    return row >= 0 && size_t(row) < m_markOrder.size() && m_markOrder[size_t(row)] != 0;
}

QList<int> TItemsSelectionsForm::markedRows() const
{
    QList<int> rows;
    for (size_t row = 0; row < m_markOrder.size(); ++row)
        if (m_markOrder[row] != 0)
            rows.append(int(row));
    // Mark numbers are unique, so this yields mark order. Marking rows 5, 2 and 7 gives them 1, 2
    // and 3, and the list is 5, 2, 7.
    std::sort(rows.begin(), rows.end(),
              [this](int a, int b) { return m_markOrder[size_t(a)] < m_markOrder[size_t(b)]; });
    return rows;
}

void TItemsSelectionsForm::setMarked(int row, bool marked)
{
    if (row < 0 || size_t(row) >= m_markOrder.size())
        return;
    // Marking takes a fresh, larger number, so unmarking and re-marking moves the item to the end
    // of the order.
    m_markOrder[size_t(row)] = marked ? ++m_lastMark : 0;
    cxGrid1->model()->cellsChanged(cxGrid1->columnIndex(kChosen), row, row);
}

void TItemsSelectionsForm::toggle(int row)
{
    setMarked(row, !isMarked(row));
}

void TItemsSelectionsForm::markAllShown()
{
    // The rows that pass the filter row, in the order shown.
    const std::vector<int> &shown = cxGrid1->proxy()->orderedRows();
    if (shown.empty())
        return;
    // When every shown row is marked, they are all unmarked. Otherwise all shown rows get new
    // numbers in display order, so already-marked ones move behind earlier marks. For example,
    // with rows 3 and 1 shown and 1 marked, the order becomes 3, 1. Hidden rows keep their marks.
    const bool all = std::all_of(shown.begin(), shown.end(), [this](int row) { return isMarked(row); });
    for (int row : shown)
        m_markOrder[size_t(row)] = all ? 0 : ++m_lastMark;
    // The whole column is refreshed because the shown rows can lie anywhere in the source order.
    cxGrid1->model()->cellsChanged(cxGrid1->columnIndex(kChosen), 0, int(m_markOrder.size()) - 1);
}

void TItemsSelectionsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows the program asks for recentre the dialog on its screen, or on the primary screen
    // if it has none. Shows coming from the window system leave it where it is.
    if (event->spontaneous())
        return;
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

void TItemsSelectionsForm::SearchForItem(const QString &itemID)
{
    SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlSearch));
    q.bind(QStringLiteral("ItemID"), LikePattern::beginningWith(itemID));
    auto rows = std::make_shared<RowStore>();
    q.fetchAll(*rows);
    ItemsSelectionMemTable = std::move(rows);
    // All marks are cleared and sized to the new rows before the grid sees them, so row indices
    // from the old search never apply.
    m_markOrder.assign(size_t(ItemsSelectionMemTable->rowCount()), 0);
    cxGrid1->setRows(ItemsSelectionMemTable);
}

void TItemsSelectionsForm::cxButton1Click() { SearchForItem(cxTextEdit1->text()); }

void TItemsSelectionsForm::cxButton2Click()
{
    // With nothing marked, no insert runs, but the dialog still closes as accepted.
    const QList<int> rows = markedRows();
    if (!rows.isEmpty()) {
        const int id = ItemsSelectionMemTable->columnIndex(kId);
        SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlAttach));
        for (int row : rows) {
            // One reused statement is rebound and run once per marked row, in mark order.
            q.bind(QStringLiteral("internetheadid"), InternetHeadId)
                .bind(QStringLiteral("itemid"), ItemsSelectionMemTable->text(row, id))
                .bind(QStringLiteral("terms0"), QStringLiteral("0"))
                .bind(QStringLiteral("terms1"), QStringLiteral("0"))
                .exec();
        }
    }
    accept();
}

// Nothing is written and the dialog closes as rejected.
void TItemsSelectionsForm::cxButton3Click() { reject(); }
