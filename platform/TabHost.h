#pragma once
// The tab area that hosts the screens: a tab per docked screen, a close
// button on every tab, tabs reordered by dragging and a button listing all
// tabs. A tab's caption is its screen's caption up to the first line break and
// follows later changes. Closing a tab frees its screen without running the
// screen's own close handler; a screen that closes itself is hidden together
// with its tab and stays until its tab is closed. A screen whose work is
// running when its tab closes is freed once that work ends (ScreenWork.h).
// Windows a screen opens outside the tabs are its children: they are hidden
// when its tab closes or hides and go when the screen goes.

#include <QTabWidget>

class QToolButton;

class TabHost : public QTabWidget {
    Q_OBJECT
public:
    explicit TabHost(QWidget *parent = nullptr);

    /// Docks `screen` (taking ownership) as the last tab, shows it and makes it active.
    void dock(QWidget *screen);
    /// Closes every tab (hidden ones too), freeing their screens.
    void closeAllTabs();
    /// Closes one tab by its close button's path (frees its screen, see
    /// ScreenWork::close).
    void closeTab(int index);
    QWidget *activeScreen() const;
    /// Screens of all tabs, hidden ones included, in tab order.
    QList<QWidget *> screens() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QString captionOf(const QWidget *screen);
    void refreshTabList();

    QToolButton *m_listButton;
};
