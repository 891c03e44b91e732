/*
 * Synthesizes a left click in two halves, running pending events between the press and the release
 * and again after the release, so events posted by the press run before the release arrives.
 */
#include "MouseInput.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace MouseInput {

void click(QWidget *target, QPoint at, Via via)
{
    if (at.isNull())
        at = target->rect().center();
    if (via == Via::Widget) {
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at);
    } else {
        QWindow *window = target->window()->windowHandle();
        // Delivery through the window needs window coordinates, so `at` is mapped from the
        // target's own coordinates.
        const QPoint inWindow = target->mapTo(target->window(), at);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inWindow);
        QCoreApplication::processEvents();
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, inWindow);
    }
    QCoreApplication::processEvents();
}

} // namespace MouseInput
