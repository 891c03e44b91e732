#include "catalog/ItemsSelectionsFormU.h"

#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/FormLoader.h"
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

const char *const SqlSearch = "select items.name, items.id, items.qty from items where items.id like :ItemID escape '!'";
const char *const SqlAttach = "insert into internetheaditemvariations (internetheadid, itemid, terms0, terms1)"
                              " values (:internetheadid, :itemid, :terms0, :terms1) ";

const QString kId = QStringLiteral("id");
const QString kName = QStringLiteral("name");
const QString kQty = QStringLiteral("qty");
const QString kChosen = QStringLiteral("Velja");

// Values are kept as text, whole: an item number is never cut short.
DataSet emptyTable()
{
    DataSet table;
    for (const QString &field : {kId, kName, kQty})
        table.addField(field, QMetaType::QString);
    table.addField(kChosen, QMetaType::Int);
    return table;
}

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
    g.addColumn(kChosen, QStringLiteral("Velja"));
    g.setColumnCheckBox(kChosen, true);
    g.setColumnWidth(kChosen, 50);
    g.setColumnFilterable(kChosen, false);
    g.addColumn(kId, QStringLiteral("Vörunúmer"));
    g.addColumn(kName, QStringLiteral("Vöruheiti"));
    g.addColumn(kQty, QStringLiteral("Lagerstaða"));
    g.setColumnWidth(kId, 143);
    g.setColumnWidth(kName, 365);
    g.setColumnWidth(kQty, 112);
    g.setFilterRowVisible(true);
    ItemsSelectionMemTable = emptyTable();
    g.setDataSet(ItemsSelectionMemTable);

    QTableView *view = g.view();
    view->installEventFilter(this);
    connect(view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.column() == cxGrid1->columnIndex(kChosen))
            toggle(cxGrid1->proxy()->sourceRow(index.row()));
    });
    // The caption of "Velja" marks rows instead of sorting by the marks.
    view->horizontalHeader()->viewport()->installEventFilter(this);
}

bool TItemsSelectionsForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxGrid1->view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        toggle(cxGrid1->focusedRow());
        return true;
    }
    QHeaderView *header = cxGrid1->view()->horizontalHeader();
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

void TItemsSelectionsForm::setMarked(int row, bool marked)
{
    if (row < 0 || row >= ItemsSelectionMemTable.rowCount())
        return;
    m_marked.removeAll(row);
    if (marked)
        m_marked.append(row);
    ItemsSelectionMemTable.setValue(row, kChosen, marked ? 1 : 0);
    showRows();
}

void TItemsSelectionsForm::toggle(int row)
{
    setMarked(row, row >= 0 && !m_marked.contains(row));
}

void TItemsSelectionsForm::markAllShown()
{
    // The rows that pass the filter row, in the order shown.
    QList<int> shown;
    for (int r = 0; r < cxGrid1->proxy()->rowCount(); ++r) {
        const int row = cxGrid1->proxy()->sourceRow(r);
        if (row >= 0)
            shown.append(row);
    }
    const bool all = std::all_of(shown.begin(), shown.end(), [this](int row) { return m_marked.contains(row); });
    for (int row : shown) {
        m_marked.removeAll(row);
        if (!all)
            m_marked.append(row);
        ItemsSelectionMemTable.setValue(row, kChosen, all ? 0 : 1);
    }
    showRows();
}

void TItemsSelectionsForm::showRows()
{
    const int focused = cxGrid1->focusedRow();
    cxGrid1->setDataSet(ItemsSelectionMemTable);
    if (focused >= 0)
        cxGrid1->setFocusedRow(focused);
}

void TItemsSelectionsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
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
    q.bind(QStringLiteral("ItemID"), LikePattern::beginningWith(itemID)).exec();
    DataSet table = emptyTable();
    while (q.next()) {
        const int row = table.appendRow();
        table.setValue(row, kId, q.asString(QStringLiteral("id")));
        table.setValue(row, kName, q.asString(QStringLiteral("name")));
        table.setValue(row, kQty, q.asString(QStringLiteral("qty")));
        table.setValue(row, kChosen, 0);
    }
    ItemsSelectionMemTable = table;
    m_marked.clear();
    cxGrid1->setDataSet(ItemsSelectionMemTable);
}

void TItemsSelectionsForm::cxButton1Click() { SearchForItem(cxTextEdit1->text()); }

void TItemsSelectionsForm::cxButton2Click()
{
    const QList<int> rows = m_marked;
    if (!rows.isEmpty()) {
        SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlAttach));
        for (int row : rows) {
            q.bind(QStringLiteral("internetheadid"), InternetHeadId)
                .bind(QStringLiteral("itemid"), ItemsSelectionMemTable.asString(row, kId))
                .bind(QStringLiteral("terms0"), QStringLiteral("0"))
                .bind(QStringLiteral("terms1"), QStringLiteral("0"))
                .exec();
        }
    }
    accept();
}

void TItemsSelectionsForm::cxButton3Click() { reject(); }
