/*
 * Shows a report in Qt's print preview dialog, using a high-resolution A4 printer set to the
 * report's orientation. The dialog opens maximised, and each repaint request prints the report
 * onto the printer the dialog passes in. A toolbar action saves the report as PDF, and the
 * report's chosen zoom is applied at the end of construction. Exceptions from printing or saving
 * are caught and shown with Dialogs::error, so none passes through a Qt signal handler. The
 * destructor deletes the dialog, and view() and exec() check for a null dialog.
 */
#include "platform/ReportPreview.h"

#include "platform/Dialogs.h"

#include <QAction>
#include <QGuiApplication>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

ReportPreview::ReportPreview(const ReportDocument &document, QWidget *parent)
    : m_document(document)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setDocName(document.title());
    // Full-page mode puts the painter's origin at the paper's corner rather than at the printable
    // area, so the report places its own margins.
    m_printer->setFullPage(true);
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setPageOrientation(document.isLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait);

    m_dialog = new QPrintPreviewDialog(m_printer.get(), parent);
    // Where no window manager applies "maximised" (a bare X server), the
    // dialog would open at its small natural size: give it the screen first.
    if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        m_dialog->setGeometry(screen->availableGeometry());
    m_dialog->setWindowState(m_dialog->windowState() | Qt::WindowMaximized);
    // The connection's context is the dialog, so it ends when the dialog is destroyed. The lambda
    // captures this, which is why the destructor deletes the dialog before the report copy goes
    // away.
    QObject::connect(m_dialog, &QPrintPreviewDialog::paintRequested, m_dialog, [this](QPrinter *printer) {
        try {
            m_document.print(*printer);
        } catch (const std::exception &e) {
            Dialogs::error(QString::fromStdString(e.what()));
        }
    });

    // The save action is added only if the dialog has a toolbar; otherwise m_savePdf stays null
    // and savePdfAction() returns null.
    if (QToolBar *bar = m_dialog->findChild<QToolBar *>()) {
        m_savePdf = new QAction(m_dialog->style()->standardIcon(QStyle::SP_DialogSaveButton),
                                QStringLiteral("Vista sem PDF"), m_dialog);
        m_savePdf->setObjectName(QStringLiteral("savePdfAction"));
        QObject::connect(m_savePdf, &QAction::triggered, m_dialog, [this] { savePdf(); });
        bar->addSeparator();
        bar->addAction(m_savePdf);
    }

    // The dialog checks "fit page" but leaves its view fitting the width.
    const char *fit = document.previewZoom() == ReportDocument::Zoom::FitWidth ? "fitWidthAction" : "fitPageAction";
    // Triggering the dialog's own action keeps its toolbar state consistent, and setting the zoom
    // mode on the view afterwards makes the view match.
    if (QAction *a = m_dialog->findChild<QAction *>(QLatin1String(fit)))
        a->trigger();
    if (QPrintPreviewWidget *v = view())
        v->setZoomMode(document.previewZoom() == ReportDocument::Zoom::FitWidth ? QPrintPreviewWidget::FitToWidth
                                                                                : QPrintPreviewWidget::FitInView);
}

// If the parent has already deleted the dialog, the QPointer is null and this delete does nothing.
ReportPreview::~ReportPreview() { delete m_dialog; }

QPrintPreviewWidget *ReportPreview::view() const
{
    return m_dialog ? m_dialog->findChild<QPrintPreviewWidget *>() : nullptr;
}

// Returns 0 without showing anything once the dialog is gone.
int ReportPreview::exec() { return m_dialog ? m_dialog->exec() : 0; }

void ReportPreview::savePdf()
{
    const QString name = Dialogs::saveFileName(QStringLiteral("Vista sem PDF"), QStringLiteral("PDF (*.pdf)"),
                                               QStringLiteral("pdf"), m_document.title());
    if (name.isEmpty())
        return;
    try {
        m_document.toPdf(name);
    } catch (const std::exception &e) {
        Dialogs::error(QString::fromStdString(e.what()));
    }
}
