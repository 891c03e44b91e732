/*
 * Sends key events to the widget target() picks and runs pending events after each key, so
 * whatever one key set off is finished before the next key arrives. type() and press() deliver to
 * that widget through QTest. strike() instead hands the key to the widget's top-level QWindow, so
 * Qt's own routing runs on it. PressCount filters one widget's events and counts the matching
 * presses without consuming them.
 */
#include "KeyInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace KeyInput {

namespace {
// A user's keys come apart in time: what one key started (a list opening,
// the window system's answer to it) is done before the next arrives.
void settle()
{
    QCoreApplication::processEvents();
}
} // namespace

QWidget *target()
{
    // An active popup takes the key before the focus widget does. A popup with no focused child
    // receives the key itself.
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

void type(const QString &text)
{
    for (const QChar c : text) {
        // The target is looked up again for each character, because the previous key may have
        // opened or closed a popup.
        QWidget *w = target();
        if (!w) {
            QTest::qFail("No widget takes keys", __FILE__, __LINE__);
            return;
        }
        const char ascii = c.toLatin1();
        // Characters below 128 that have a Latin-1 form go through keyClick, which maps them to
        // key codes. Any other character, such as 'þ', is sent as Key_unknown with the character
        // as the event text.
        if (c.unicode() < 128 && ascii) {
            QTest::keyClick(w, ascii);
        } else {
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, c, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, c, Qt::NoModifier);
        }
        settle();
    }
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *w = target();
    if (!w) {
        QTest::qFail("No widget takes keys", __FILE__, __LINE__);
        return;
    }
    QTest::keyClick(w, key, modifiers);
    settle();
}

void strike(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QWidget *w = target();
    QWindow *window = w ? w->window()->windowHandle() : nullptr;
    if (!window) {
        QTest::qFail("No window takes keys", __FILE__, __LINE__);
        return;
    }
    QTest::sendKeyEvent(QTest::Click, window, key, text, modifiers);
    settle();
}

PressCount::PressCount(QWidget *watched, int key)
    : m_watched(watched)
    , m_key(key)
{
    watched->installEventFilter(this);
}

PressCount::~PressCount()
{
    m_watched->removeEventFilter(this);
}

bool PressCount::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == m_key)
        ++presses;
    // Returning false lets the widget still handle the key after it is counted.
    return false;
}

} // namespace KeyInput
