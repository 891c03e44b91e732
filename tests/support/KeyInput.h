#pragma once
// Keys as a user types them: each goes where the window system would send
// it, to an open popup (a drop-down list) if there is one, else to the
// widget with the keyboard focus. Pending events are handled after each key.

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

} // namespace KeyInput
