#include "platform/ScreenWork.h"

#include <QCoreApplication>

// What a screen's work and its tab host share; a child of the screen, so it
// goes with it.
class ScreenWork::State : public QObject {
public:
    explicit State(QWidget *screen)
        : QObject(screen)
    {
    }
    int running = 0;
    bool closing = false;

    static State *of(const QWidget *screen)
    {
        for (QObject *child : screen->children())
            if (auto *state = dynamic_cast<State *>(child))
                return state;
        return nullptr;
    }
};

namespace {
int g_running = 0; // ScreenWork objects alive (they live on the main thread's stack)
}

ScreenWork::ScreenWork(QWidget *screen, std::initializer_list<QWidget *> controls)
    : m_screen(screen)
{
    ++g_running;
    State *state = State::of(screen);
    if (!state)
        state = new State(screen);
    ++state->running;
    m_state = state;
    for (QWidget *control : controls) {
        // Ones already off stay off afterwards.
        if (control && control->isEnabled()) {
            control->setEnabled(false);
            m_disabled << control;
        }
    }
}

ScreenWork::~ScreenWork()
{
    --g_running;
    if (!m_screen || !m_state)
        return;
    for (const QPointer<QWidget> &control : std::as_const(m_disabled))
        if (control)
            control->setEnabled(true);
    if (--m_state->running == 0 && m_state->closing) {
        // Freed from the event loop, after the frames of the work (still on
        // the stack above this one) have returned.
        m_screen->deleteLater();
    }
}

bool ScreenWork::closed() const { return !m_screen || !m_state || m_state->closing; }

void ScreenWork::check() const
{
    if (closed())
        throw Closed{};
}

void ScreenWork::yield(QEventLoop::ProcessEventsFlags flags)
{
    if (!m_sinceYield.isValid() || m_sinceYield.elapsed() >= YieldIntervalMs) {
        QCoreApplication::processEvents(flags);
        m_sinceYield.start();
    }
    check();
}

void ScreenWork::close(QWidget *screen)
{
    State *state = State::of(screen);
    if (!state || state->running == 0) {
        delete screen;
        return;
    }
    state->closing = true;
    screen->hide();
}

bool ScreenWork::running(const QWidget *screen)
{
    const State *state = State::of(screen);
    return state && state->running > 0;
}

bool ScreenWork::anyRunning()
{
    return g_running > 0;
}
