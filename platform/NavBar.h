#pragma once
// The navigation bar on the left of the main window: groups, each with its
// entries, in display order. Entries are created first and then linked into a
// group; an entry that was never linked does not show. Clicking an entry runs
// its handler; an entry without a handler does nothing.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

class NavBar : public QWidget {
    Q_OBJECT
public:
    explicit NavBar(QWidget *parent = nullptr);

    void clear();
    /// Adds a group at the end; returns its index.
    int addGroup();
    void setGroupCaption(int group, const QString &caption);
    /// Creates an entry that is not linked yet; returns its id.
    int addItem();
    void setItemCaption(int item, const QString &caption);
    void setItemName(int item, const QString &name);
    void setItemHandler(int item, std::function<void()> handler);
    /// Links the entry into the group as its last entry.
    void linkItem(int group, int item);

    // What the user sees, for screens and tests.
    int groupCount() const;
    QString groupCaption(int group) const;
    QStringList itemCaptions(int group) const;
    QString itemName(int group, int index) const;
    /// True when an entry named `name` exists (linked or not).
    bool hasItemNamed(const QString &name) const;
    /// Clicks the entry as the user would.
    void clickItem(int group, int index);

private:
    struct Item {
        QString caption;
        QString name;
        std::function<void()> handler;
    };
    void onItemClicked(QTreeWidgetItem *item);

    QTreeWidget *m_tree;
    QVector<Item> m_items;
    QSet<QString> m_names; // non-empty entry names, so a name is found at once
};
