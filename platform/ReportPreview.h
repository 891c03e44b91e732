#pragma once
// The print preview of a prepared report: Qt's preview dialog, opened
// maximised and fitted to the page (or its width), printing through the
// print dialog, with a "Vista sem PDF" button that saves the report as PDF
// (the file name asked through Dialogs). ReportDocument::preview() shows it
// modally; tests build one and drive it without exec().

#include "platform/Report.h"

#include <QPointer>
#include <QPrintPreviewDialog>
#include <memory>

class QAction;
class QPrintPreviewWidget;
class QPrinter;

class ReportPreview {
public:
    explicit ReportPreview(const ReportDocument &document, QWidget *parent = nullptr);
    ~ReportPreview();
    ReportPreview(const ReportPreview &) = delete;
    ReportPreview &operator=(const ReportPreview &) = delete;

    QPrintPreviewDialog *dialog() const { return m_dialog; }
    /// The page view inside the dialog (zoom mode, current page).
    QPrintPreviewWidget *view() const;
    /// The printer the preview paints on and prints to.
    QPrinter *printer() const { return m_printer.get(); }
    QAction *savePdfAction() const { return m_savePdf; }

    /// Shows the preview modally.
    int exec();
    /// Asks for a file name and writes the report there; a failure is shown
    /// as an error message.
    void savePdf();

private:
    ReportDocument m_document;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QPrintPreviewDialog> m_dialog; // its parent may delete it first
    QAction *m_savePdf = nullptr;
};
