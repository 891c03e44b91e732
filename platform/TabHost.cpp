#include "platform/TabHost.h"

#include "platform/ScreenWork.h"

#include <QEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolButton>

namespace {

// Windows a screen opens beside the main window (a terms window) are
// children of it, and go with its tab.
void hideOwnWindows(QWidget *screen)
{
    for (QWidget *w : screen->findChildren<QWidget *>())
        if (w->isWindow() && w->isVisible())
            w->hide();
}

} // namespace

TabHost::TabHost(QWidget *parent)
    : QTabWidget(parent)
    , m_listButton(new QToolButton(this))
{
    setTabsClosable(true);
    setMovable(true);
    setDocumentMode(true);
    m_listButton->setText(QStringLiteral("▾"));
    m_listButton->setToolTip(tr("All tabs"));
    m_listButton->setPopupMode(QToolButton::InstantPopup);
    m_listButton->setMenu(new QMenu(m_listButton));
    connect(m_listButton->menu(), &QMenu::aboutToShow, this, &TabHost::refreshTabList);
    setCornerWidget(m_listButton, Qt::TopRightCorner);
    connect(this, &QTabWidget::tabCloseRequested, this, &TabHost::closeTab);
}

QString TabHost::captionOf(const QWidget *screen)
{
    const QString title = screen->windowTitle();
    const int br = title.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return br < 0 ? title : title.left(br);
}

void TabHost::dock(QWidget *screen)
{
    screen->setWindowFlags(Qt::Widget);
    const int index = addTab(screen, captionOf(screen));
    screen->installEventFilter(this);
    setTabVisible(index, true);
    screen->show();
    // Showing may run the screen's first load, during which its tab can be
    // closed again (or others moved).
    const int at = indexOf(screen);
    if (at >= 0)
        setCurrentIndex(at);
}

bool TabHost::eventFilter(QObject *watched, QEvent *event)
{
    auto *screen = qobject_cast<QWidget *>(watched);
    const int index = screen ? indexOf(screen) : -1;
    if (index >= 0) {
        if (event->type() == QEvent::WindowTitleChange) {
            setTabText(index, captionOf(screen));
        } else if (event->type() == QEvent::Close) {
            // The screen closed itself: hide its tab, keep the screen.
            setTabVisible(index, false);
            hideOwnWindows(screen);
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

void TabHost::closeTab(int index)
{
    QWidget *screen = widget(index);
    if (!screen)
        return;
    screen->removeEventFilter(this);
    removeTab(index);
    hideOwnWindows(screen); // the screen itself may stay until its work ends
    // Not freed under work of its own that is running (and has let this
    // close happen from one of its pauses): then freed when that ends.
    ScreenWork::close(screen);
}

void TabHost::closeAllTabs()
{
    while (count() > 0)
        closeTab(count() - 1);
}

QWidget *TabHost::activeScreen() const
{
    const int index = currentIndex();
    return index >= 0 && isTabVisible(index) ? widget(index) : nullptr;
}

QList<QWidget *> TabHost::screens() const
{
    QList<QWidget *> out;
    for (int i = 0; i < count(); ++i)
        out << widget(i);
    return out;
}

void TabHost::refreshTabList()
{
    QMenu *menu = m_listButton->menu();
    menu->clear();
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        QAction *a = menu->addAction(tabText(i));
        connect(a, &QAction::triggered, this, [this, w = widget(i)] {
            const int at = indexOf(w);
            if (at >= 0)
                setCurrentIndex(at);
        });
    }
}
