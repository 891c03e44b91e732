// Drawing a prepared report: one painter routine for the preview, printers
// and PDF files.

#include "platform/Report.h"
#include "platform/FileError.h"
#include "platform/ReportPreview.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <optional>

namespace {

// Returns the single handler that setOutputHandler fills. print() and preview() check its
// callbacks before they use a real printer or dialog. It is a function-local static, so it is
// built on first use and shared by every ReportDocument.
ReportDocument::OutputHandler &outputHandler()
{
    static ReportDocument::OutputHandler h;
    return h;
}

// Builds the exception that toPdf(fileName) throws. The name is shown with the platform's native
// separators and the reason follows after a colon.
std::runtime_error pdfError(const QString &fileName, const QString &reason)
{
    return std::runtime_error(QStringLiteral("Could not write the PDF file \"%1\": %2")
                                  .arg(QDir::toNativeSeparators(fileName), reason)
                                  .toStdString());
}

// Passes the PDF writer's output on to the file in large blocks and
// remembers the first write that fell short: the writer stops writing after
// one and says nothing, so a full disk would leave a cut file that looks
// written.
class CheckedOutput : public QIODevice {
public:
    // Opens itself at once, write-only and unbuffered, so each write from the PDF writer reaches
    // writeData directly. The QSaveFile must already be open, and it must outlive this object
    // because only a reference is kept.
    explicit CheckedOutput(QSaveFile &file)
        : m_file(file)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    // Declared sequential, so users of the device treat it as a stream with no position to seek
    // to.
    bool isSequential() const override { return true; }
    /// Writes what is still held; false when any write fell short.
    bool finish()
    {
        // Flushes the tail of less than kBlock bytes that writeData is still holding. It must run
        // before the file is committed, or the end of the PDF never reaches the file.
        writeBlock();
        return m_cause.isEmpty();
    }
    QString cause() const { return m_cause; }

protected:
    // Reading is not supported; -1 reports an error to any reader.
    qint64 readData(char *, qint64) override { return -1; }
    // Collects bytes and hands them to the file once at least kBlock have gathered. It returns len
    // even when the bytes are only held, so a failing write of a held block shows up on a later
    // call or in finish(). After the first failure every call returns -1 without touching the
    // file.
    qint64 writeData(const char *data, qint64 len) override
    {
        if (!m_cause.isEmpty())
            return -1;
        m_block.append(data, len);
        if (m_block.size() >= kBlock && !writeBlock())
            return -1;
        return len;
    }

private:
    // 1 << 16, that is 65536 bytes per write to the file.
    static constexpr qsizetype kBlock = 1 << 16;
    // Returns true when nothing is held and nothing has failed, and false at once when a cause is
    // already recorded. A short write records its cause from the file and the errno left by that
    // write. The block is cleared either way, so data from a failed write is dropped.
    bool writeBlock()
    {
        if (m_block.isEmpty() || !m_cause.isEmpty())
            return m_cause.isEmpty();
        if (m_file.write(m_block) != m_block.size())
            m_cause = FileError::cause(m_file, errno);
        m_block.clear();
        return m_cause.isEmpty();
    }

    // Not owned: toPdf(fileName) opens, cancels or commits the file itself.
    QSaveFile &m_file;
    QByteArray m_block;
    // Stays empty while every write has succeeded and keeps the first failure's description.
    QString m_cause;
};

} // namespace

// Copies the whole handler into the static. A callback that tests false leaves print() or
// preview() on its default path.
void ReportDocument::setOutputHandler(const OutputHandler &handler) { outputHandler() = handler; }

void ReportDocument::renderPage(QPainter &painter, int index) const
{
    const ReportPage &page = m_pages.at(index);
    const QPaintDevice *device = painter.device();
    const double sx = device->logicalDpiX() / 25.4;
    const double sy = device->logicalDpiY() / 25.4;
    auto px = [&](const QRectF &r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };
    auto pen = [&](const ReportItem &item) {
        QPen p(item.color);
        p.setWidthF(item.penWidthMm * sx); // 0: a cosmetic hairline
        return p;
    };

    // Saves the caller's pen, brush and font so that they come back unchanged at restore().
    painter.save();
    bool fontSet = false;
    QFont current;
    // Metrics are rebuilt only when the font changes between text items, because consecutive items
    // usually share a font.
    std::optional<QFontMetricsF> metrics;
    for (const ReportItem &item : page.items) {
        switch (item.kind) {
        case ReportItem::Text: {
            // fontSet forces setting the font on the first text item. Otherwise an item font equal
            // to the default-constructed current would skip setFont and leave metrics empty.
            if (!fontSet || !(current == item.font)) {
                painter.setFont(item.font);
                current = item.font;
                fontSet = true;
                // Taken from the painter, so widths and ascent are in the target device's units,
                // the same units drawText uses.
                metrics.emplace(painter.fontMetrics());
            }
            painter.setPen(item.color);
            // Lines are placed by their baseline: cheaper than laying out
            // each one in a rectangle, which matters for bulk PDF runs.
            const double left = item.rectMm.left() * sx;
            const double right = item.rectMm.right() * sx;
            for (int i = 0; i < item.lines.size(); ++i) {
                const QString &line = item.lines[i];
                double x = left;
                // If both bits are set, right alignment wins. Right puts the line's end at the
                // rectangle's right edge; centre halves the slack, (left + right - w) / 2.
                if (item.alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
                    const double w = metrics->horizontalAdvance(line);
                    x = (item.alignment & Qt::AlignRight) ? right - w : (left + right - w) / 2;
                }
                const double top = (item.rectMm.y() + i * item.lineHeightMm) * sy;
                painter.drawText(QPointF(x, top + metrics->ascent()), line);
            }
            break;
        }
        case ReportItem::Line: {
            painter.setPen(pen(item));
            const QRectF r = px(item.rectMm);
            // The layout gives horizontal lines a zero height and vertical lines a zero width, so
            // top-left to bottom-right draws exactly that stroke.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case ReportItem::Rect:
            painter.setPen(pen(item));
            // An invalid fill colour means an outline only. The brush is cleared again after the
            // rectangle.
            painter.setBrush(item.fillColor.isValid() ? QBrush(item.fillColor) : QBrush(Qt::NoBrush));
            painter.drawRect(px(item.rectMm));
            painter.setBrush(Qt::NoBrush);
            break;
        case ReportItem::Image:
            // The image is scaled into the whole rectangle; any aspect-ratio fitting has already
            // been applied to rectMm during layout.
            painter.drawImage(px(item.rectMm), item.image);
            break;
        }
    }
    painter.restore();
}

// Sets A4 with the report's orientation and zero millimetre margins, so renderPage's millimetres
// count from the paper's edge. It throws when the painter cannot start. Errors while writing are
// not detected here; toPdf(fileName) checks the device afterwards.
void ReportDocument::toPdf(QIODevice &device) const
{
    QPdfWriter writer(&device);
    writer.setTitle(m_title);
    writer.setCreator(QStringLiteral("ZuziduZovozi"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("the PDF writer could not start");
    // begin() opens the first page, so a report without pages gives one blank page.
    for (int i = 0; i < m_pages.size(); ++i) {
        // New pages go only between pages, because begin() already opened the first one.
        if (i > 0)
            writer.newPage();
        renderPage(painter, i);
    }
    // end() finishes the PDF, so the last bytes are written to the device.
    painter.end();
}

// Gives each text item a fresh QFont rebuilt from the string form of its font, instead of a copy
// of the one it held. Only Text items are touched, since only they are drawn with a font.
void ReportDocument::detachFonts()
{
    for (ReportPage &page : m_pages)
        for (ReportItem &item : page.items)
            if (item.kind == ReportItem::Text) {
                QFont own;
                own.fromString(item.font.toString());
                item.font = own;
            }
}

// Writes through QSaveFile, so the target is replaced only by a successful commit. The
// direct-write fallback lets it write to the target itself when no temporary file can be made
// beside it. Every failure is thrown as a pdfError naming the file.
void ReportDocument::toPdf(const QString &fileName) const
{
    QSaveFile file(fileName);
    file.setDirectWriteFallback(true);
    // Unbuffered: a buffered short write (a full disk) would pass as success.
    if (fileName.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw pdfError(fileName, fileName.isEmpty() ? QStringLiteral("no file name") : file.errorString());
    CheckedOutput output(file);
    try {
        // A failure inside the painter routine, such as the writer not starting, is rethrown with
        // the file name added.
        toPdf(output);
    } catch (const std::runtime_error &e) {
        throw pdfError(fileName, QString::fromStdString(e.what()));
    }
    // Both the held block and the file's own error state are checked. cancelWriting() discards the
    // partial output so that the target keeps its previous contents.
    if (!output.finish() || file.error() != QFileDevice::NoError) {
        // The cause recorded by CheckedOutput is preferred. Without one, the cause is read from
        // the file and the current errno.
        const QString cause = !output.cause().isEmpty() ? output.cause() : FileError::cause(file, errno);
        file.cancelWriting();
        throw pdfError(fileName, cause);
    }
    // errno is cleared so that a failing commit reports only what commit itself set, not a value
    // left by earlier calls.
    errno = 0;
    if (!file.commit())
        throw pdfError(fileName, FileError::cause(file, errno));
}

// Forces full-page mode on A4 with the report's orientation, so coordinates start at the paper's
// edge as in the PDF. A document name already set by the caller is kept. It throws when printing
// cannot start or when the printer is in an error state at the end.
void ReportDocument::print(QPrinter &printer) const
{
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (printer.docName().isEmpty())
        printer.setDocName(m_title);
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error(
            QStringLiteral("Could not print on the printer \"%1\"").arg(printer.printerName()).toStdString());
    // Printer ranges are one-based. With a range of 2-3 on a five-page report, indices 1 and 2
    // print and the first of them opens no new page. An empty range prints every page.
    const QPageRanges ranges = printer.pageRanges();
    bool first = true;
    for (int i = 0; i < m_pages.size(); ++i) {
        if (!ranges.isEmpty() && !ranges.contains(i + 1))
            continue;
        if (!first)
            printer.newPage();
        first = false;
        renderPage(painter, i);
    }
    painter.end();
    // The printer state is checked after end(), when the job has been handed over.
    if (printer.printerState() == QPrinter::Error)
        throw std::runtime_error(
            QStringLiteral("Printing on the printer \"%1\" failed").arg(printer.printerName()).toStdString());
}

// A handler with onPrint takes over completely. Otherwise the system's default printer is used at
// high resolution, and the call throws when none is set up.
void ReportDocument::print() const
{
    if (outputHandler().onPrint) {
        outputHandler().onPrint(*this);
        return;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw std::runtime_error("No printer is set up on this computer");
    QPrinter printer(info, QPrinter::HighResolution);
    print(printer);
}

// The dialog is shown modally, so the call returns only after it closes. An onPreview handler
// replaces it entirely.
void ReportDocument::preview(QWidget *parent) const
{
    if (outputHandler().onPreview) {
        outputHandler().onPreview(*this);
        return;
    }
    ReportPreview preview(*this, parent);
    preview.exec();
}
