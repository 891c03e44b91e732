#pragma once
// Clicks as a hand makes them: the press, then whatever the press set off
// (the events it posted), then the release. QTest::mouseClick sends press
// and release back to back, so what happens between them is never seen.

#include <QPoint>

class QWidget;

namespace MouseInput {

/// Where the click is delivered: to the widget, as a test sends it; or to
/// its window, which hands it to the widget under the mouse, as the window
/// system does (the window sees the press before any widget does and before
/// the focus moves).
enum class Via { Widget, Window };

/// A left click at `at` of `target` (its middle when `at` is null); the
/// events it set off have run when it returns.
void click(QWidget *target, QPoint at = QPoint(), Via via = Via::Widget);

} // namespace MouseInput
