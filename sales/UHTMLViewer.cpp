#include "sales/UHTMLViewer.h"

#include "platform/FormLoader.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTextBrowser>
#include <QTextDocument>
#include <stdexcept>

TFHTMLViewer::TFHTMLViewer(QWidget *parent)
    : QDialog(parent)
{
    FormLoader::load(this, QStringLiteral("UHTMLViewer"));
    wbBrowser = FormLoader::child<QTextBrowser>(this, "wbBrowser");
    // The fragment holds texts from the database: a link in it must not take
    // the view (or the desktop's browser) anywhere.
    wbBrowser->setOpenLinks(false);
    wbBrowser->setOpenExternalLinks(false);
}

void TFHTMLViewer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
            QRect r = frameGeometry();
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    Doc = wbBrowser->document();
    Doc->clear();
    wbBrowser->setHtml(HTML);
}
