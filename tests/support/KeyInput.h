#pragma once
// Keys as a user types them: each goes where the window system would send
// it, to an open popup (a drop-down list) if there is one, else to the
// widget with the keyboard focus. Pending events are handled after each key.

#include <QObject>
#include <QString>
#include <Qt>

class QWidget;

namespace KeyInput {

/// The widget that receives the next key (nullptr when none).
QWidget *target();
/// Types `text` one character at a time (Icelandic letters too).
void type(const QString &text);
/// Presses and releases one key.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// Presses and releases one key the whole way the window system's keys go:
/// handed to the window that holds the keyboard (an open popup first), tried
/// as a shortcut, then given to that window's focus widget, each modifier
/// key pressed first on its own. `text` is what the key types ("/" for
/// Shift+7 on an Icelandic keyboard; empty for keys that type nothing).
void strike(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = QString());

/// Counts the presses of one key that reach a widget (before the widget
/// handles them): a key passed on to a parent arrives there once, never twice.
class PressCount : public QObject {
public:
    PressCount(QWidget *watched, int key);
    ~PressCount() override;
    int presses = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_watched;
    int m_key;
};

} // namespace KeyInput
