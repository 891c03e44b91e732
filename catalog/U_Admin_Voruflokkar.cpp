#include "catalog/U_Admin_Voruflokkar.h"

#include "platform/Db.h"
#include "platform/FormLoader.h"
#include "shell/Unit2.h"

#include <QAbstractButton>
#include <QHash>
#include <QKeyEvent>
#include <QShowEvent>
#include <QTreeWidget>

namespace {

const char *const SqlCategories = "select * from voruflokkar order by nr";

// The top-level mark in `yfirflokkur`.
const QString kTopLevel = QStringLiteral("a");

// Category numbers are compared as the database compares them.
QString keyOf(const QString &nr) { return nr.toCaseFolded(); }

} // namespace

TF_Admin_Voruflokkar::TF_Admin_Voruflokkar(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    FormLoader::load(this, QStringLiteral("U_Admin_Voruflokkar"));
    TreeView1 = FormLoader::child<QTreeWidget>(this, "TreeView1");
    SpeedButton1 = FormLoader::child<QAbstractButton>(this, "SpeedButton1");
    setFixedSize(321, 254);
}

void TF_Admin_Voruflokkar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TF_Admin_Voruflokkar::FormShow() { getdata(); }

void TF_Admin_Voruflokkar::getdata()
{
    TreeView1->clear();
    SqlQuery q(*Form2->LocalDBConnection, QString::fromLatin1(SqlCategories));
    q.exec();
    DataSet rows;
    rows.loadFrom(q);
    buildTree(TreeView1, rows);
}

void TF_Admin_Voruflokkar::buildTree(QTreeWidget *tree, const DataSet &rows)
{
    tree->clear();
    const int n = rows.rowCount();
    QVector<QString> nr(n), parent(n);
    QHash<QString, int> rowOfNr;
    for (int r = 0; r < n; ++r) {
        nr[r] = rows.asString(r, QStringLiteral("nr"));
        parent[r] = rows.asString(r, QStringLiteral("yfirflokkur"));
        rowOfNr.insert(keyOf(nr[r]), r); // the last of equal numbers wins, as a lookup would
    }
    // Children of each row in the rows' order; roots are rows without a parent row.
    QVector<QVector<int>> children(n);
    QVector<int> roots;
    for (int r = 0; r < n; ++r) {
        const auto p = rowOfNr.constFind(keyOf(parent[r]));
        if (parent[r] == kTopLevel || p == rowOfNr.constEnd() || *p == r)
            roots.append(r);
        else
            children[*p].append(r);
    }

    QVector<bool> placed(n, false);
    auto makeNode = [&](int r) {
        auto *node = new QTreeWidgetItem(QStringList{rows.asString(r, QStringLiteral("heiti"))});
        node->setData(0, NrRole, nr[r]);
        return node;
    };
    // Depth first with our own stack, so a deep branch cannot overflow the
    // call stack; a row is placed once, so a loop of parent links ends.
    auto attach = [&](int root) {
        placed[root] = true;
        QTreeWidgetItem *rootNode = makeNode(root);
        tree->addTopLevelItem(rootNode);
        QVector<std::pair<int, QTreeWidgetItem *>> todo{{root, rootNode}};
        while (!todo.isEmpty()) {
            const auto [r, node] = todo.takeLast();
            for (const int k : children[r]) {
                if (placed[k])
                    continue;
                placed[k] = true;
                QTreeWidgetItem *kidNode = makeNode(k);
                node->addChild(kidNode);
                todo.append({k, kidNode});
            }
        }
    };
    for (const int r : roots)
        attach(r);
    // What is left hangs on a loop of parent links: break it at its first row.
    for (int r = 0; r < n; ++r)
        if (!placed[r])
            attach(r);
    tree->collapseAll();
}

void TF_Admin_Voruflokkar::TreeView1DblClick()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node || !node->isSelected())
        return;
    SelectedID = node->data(0, NrRole).toString();
    SelectedName = node->text(0);
    accept();
}

void TF_Admin_Voruflokkar::SpeedButton1Click() { reject(); }

void TF_Admin_Voruflokkar::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
    if (!event->isAccepted())
        QDialog::keyPressEvent(event);
}

void TF_Admin_Voruflokkar::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        event->accept();
        return;
    }
    event->ignore();
}
