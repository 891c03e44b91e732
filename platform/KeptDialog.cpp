#include "platform/KeptDialog.h"

#include <QShowEvent>

void KeptDialog::showEvent(QShowEvent *event)
{
    // Opened by the program (not brought back from minimised, which keeps
    // the clerk's place): the focus goes to the first field before the
    // window is activated, which then gives it there, as the first time.
    if (!event->spontaneous()) {
        if (QWidget *focused = focusWidget())
            focused->clearFocus();
        focusNextPrevChild(true);
    }
    QDialog::showEvent(event);
}
