/*
 * Shows a tree of bold group rows, each holding clickable entries, and runs a stored handler when
 * an entry is clicked. Entries live in m_items, indexed by the id that addItem returns. linkItem
 * adds a tree row under a group that carries that id in kItemRole, so a click or clickItem finds
 * the entry again through onItemClicked. Groups are addressed by their top-level row index and
 * entries in a group by child position.
 */
#include "platform/NavBar.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Data role on each entry row holding the index of its Item in m_items.
constexpr int kItemRole = Qt::UserRole + 1;
}

NavBar::NavBar(QWidget *parent)
    : QWidget(parent)
    , m_tree(new QTreeWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setIndentation(12);
    // Both real clicks and clickItem go through onItemClicked.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { onItemClicked(item); });
}

void NavBar::clear()
{
    // Empties the tree, the entry list and the name set together, so ids and group indexes start
    // again from 0.
    m_tree->clear();
    m_items.clear();
    m_names.clear();
}

int NavBar::addGroup()
{
    auto *g = new QTreeWidgetItem(m_tree);
    QFont f = g->font(0);
    f.setBold(true);
    g->setFont(0, f);
    g->setExpanded(true);
    // Enabled but not selectable, so a group row never shows as selected.
    g->setFlags(Qt::ItemIsEnabled);
    // The new group is the last top-level row; with two groups already present this returns 2.
    return m_tree->topLevelItemCount() - 1;
}

void NavBar::setGroupCaption(int group, const QString &caption)
{
    m_tree->topLevelItem(group)->setText(0, caption);
}

int NavBar::addItem()
{
    m_items.append(Item{});
    return m_items.size() - 1;
}

void NavBar::setItemCaption(int item, const QString &caption) { m_items[item].caption = caption; }
void NavBar::setItemName(int item, const QString &name)
{
    m_items[item].name = name;
    // Only non-empty names go into m_names; hasItemNamed looks for an empty name in m_items
    // instead.
    if (!name.isEmpty())
        m_names.insert(name);
}
void NavBar::setItemHandler(int item, std::function<void()> handler) { m_items[item].handler = std::move(handler); }

void NavBar::linkItem(int group, int item)
{
    QTreeWidgetItem *g = m_tree->topLevelItem(group);
    // Each call adds a new row, so one entry can appear in several groups. The caption is copied
    // now; setItemCaption afterwards does not change the row's text.
    auto *entry = new QTreeWidgetItem(g);
    entry->setText(0, m_items[item].caption);
    entry->setData(0, kItemRole, item);
    g->setExpanded(true);
}

int NavBar::groupCount() const { return m_tree->topLevelItemCount(); }
QString NavBar::groupCaption(int group) const { return m_tree->topLevelItem(group)->text(0); }

QStringList NavBar::itemCaptions(int group) const
{
    QStringList out;
    QTreeWidgetItem *g = m_tree->topLevelItem(group);
    for (int i = 0; i < g->childCount(); ++i)
        out << g->child(i)->text(0);
    return out;
}

QString NavBar::itemName(int group, int index) const
{
    // Maps the shown row back through its stored id to the entry, so the name comes from m_items,
    // not the tree.
    return m_items[m_tree->topLevelItem(group)->child(index)->data(0, kItemRole).toInt()].name;
}

bool NavBar::hasItemNamed(const QString &name) const
{
    // A non-empty name is found in the set. For an empty name every entry is scanned, and any
    // entry whose name was never set counts as a match.
    if (!name.isEmpty())
        return m_names.contains(name);
    for (const Item &i : m_items)
        if (i.name.isEmpty())
            return true;
    return false;
}

void NavBar::clickItem(int group, int index)
{
    onItemClicked(m_tree->topLevelItem(group)->child(index));
}

void NavBar::onItemClicked(QTreeWidgetItem *item)
{
    // Group rows have no parent and run nothing.
    if (!item || !item->parent())
        return;
    const int id = item->data(0, kItemRole).toInt();
    // An entry whose handler was never set is skipped.
    if (id >= 0 && id < m_items.size() && m_items[id].handler)
        m_items[id].handler();
}
