#pragma once
// Work of a docked screen that lets the window process events while it runs
// (a list read in blocks, an export, a batch of files): meanwhile the user
// may close the screen's tab. The tab host then does not free the screen
// under the running work: the tab goes at once, the screen is hidden and
// freed once the last work on it has ended. The work learns of the close at
// its next pause: yield() and check() throw ScreenWork::Closed, which unwinds
// the work (its own guards remove temporary files and put the status bar
// back) and is dropped without a message by the application object.
//
//     void Screen::load()
//     {
//         ScreenWork work(this, {loadButton});  // the button is off meanwhile
//         query.fetchAll(rows, 500, [&](int) { bar->setValue(...); work.yield(); });
//         grid->setRows(...);                   // only while the screen is open
//     }

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <initializer_list>

class ScreenWork {
public:
    /// Thrown by yield() and check() once the screen was closed (or freed).
    /// Not a std::exception, so handlers that report errors let it pass.
    struct Closed {};

    /// Events are processed at most this often by yield() (the first call
    /// always), so a fast loop may call it on every row.
    static constexpr int YieldIntervalMs = 40;

    /// `controls` (of the screen) are disabled for the length of the work, so
    /// the user cannot start it again from inside its own pauses.
    explicit ScreenWork(QWidget *screen, std::initializer_list<QWidget *> controls = {});
    ~ScreenWork();
    ScreenWork(const ScreenWork &) = delete;
    ScreenWork &operator=(const ScreenWork &) = delete;

    /// Lets the window process pending events, then throws Closed when the
    /// screen was closed meanwhile.
    void yield(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
    /// Throws Closed when the screen was closed (after a pause the caller
    /// made itself, a modal dialog for instance).
    void check() const;
    bool closed() const;

    /// The tab host's close: frees `screen` now when no work runs on it;
    /// otherwise hides it and frees it when its last work has ended.
    static void close(QWidget *screen);
    /// True while work runs on `screen`.
    static bool running(const QWidget *screen);
    /// True while any work runs, also on a screen already closed.
    static bool anyRunning();

private:
    class State;
    QPointer<QWidget> m_screen;
    QPointer<State> m_state;
    QList<QPointer<QWidget>> m_disabled;
    QElapsedTimer m_sinceYield;
};
