/*
 * Writes the receipts and payments of a date range as two XLSX workbooks, and runs that from a
 * small screen. The screen's date fields are preset from a VAT period picker. The save button asks
 * for a file name, confirms overwriting either workbook, then calls exportPeriod. For each of the
 * two queries, exportPeriod runs fetch into a fresh RowStore and passes it to writeWorkbook. fetch
 * turns the inclusive day range into a half-open date-time range, and writeWorkbook picks a cell
 * kind per column once, then writes row by row, reporting progress through a callback that the
 * screen uses to move its bar and yield.
 */
#include "sales/U_ExportSalesToExcel.h"

#include "platform/Clock.h"
#include "platform/DateEdit.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/Format.h"
#include "platform/RowStore.h"
#include "platform/ScreenWork.h"
#include "platform/XlsxWorkbook.h"
#include "sales/VatPeriods.h"
#include "shell/Unit2.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <stdexcept>

namespace {

const char *const kReceiptsSql =
    "select DATE(kvittanir.date) as date, kvittanir.customer, kvittanir.salesperson, kvittanir.sum, kvittanir.vsk,"
    " kvittanir.VSKA, kvittanir.VSKB, kvittanir.VSKC, kvittanir.Sma_SEQ, kvittanir.NrKassa, kvittanir.HAfslattur,"
    " kvittanir.isLokid, kvittanir.id as kvittun_nr"
    " from kvittanir Where kvittanir.date >= cast(:start as datetime) and kvittanir.date < cast(:end as datetime)";

const char *const kPaymentsSql =
    "select DATE(kvittanir_greidsla.date) as date, kvittanir_greidsla.kvittun_nr, kvittanir_greidsla.upphaed,"
    " greidsluform.Nafn"
    " from kvittanir_greidsla inner join greidsluform on kvittanir_greidsla.greidslu_nr = greidsluform.id"
    " Where kvittanir_greidsla.date >= cast(:start as datetime) and kvittanir_greidsla.date < cast(:end as datetime)";

const char *const kSheetName = "my data";

} // namespace

namespace SalesExport {

QString receiptsSql() { return QLatin1String(kReceiptsSql); }
QString paymentsSql() { return QLatin1String(kPaymentsSql); }

QString paymentsFileName(const QString &fileName)
{
    // The last separator of either kind counts, so paths with '/' or '\' both work; with neither,
    // slash is -1. Example: "C:/out/sala.xlsx" has slash 6 and dot 11, giving
    // "C:/out/sala_Greidslur.xlsx". In "dir.v2/sala" the dot at 3 lies before the slash at 6, so
    // the suffix is just appended.
    const int slash = qMax(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot that starts the name (".sala") is no extension.
    if (dot > slash + 1)
        return fileName.left(dot) + QStringLiteral("_Greidslur") + fileName.mid(dot);
    return fileName + QStringLiteral("_Greidslur");
}

void fetch(DbConnection &connection, const QString &sql, const QDate &from, const QDate &to, RowStore &into)
{
    // The bounds go as numbers (yyyymmddhhmmss, which the server compares as
    // date-times), so the rows stream straight into the store.
    auto stamp = [](const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd000000")).toLongLong(); };
    SqlQuery q(connection, sql);
    // The end bound is the day after `to`, so `to` itself is included whole: from equal to `to`
    // covers exactly that one day. Each day becomes its digits followed by six zeros, which is
    // midnight.
    q.bind(QStringLiteral("start"), stamp(from)).bind(QStringLiteral("end"), stamp(to.addDays(1)));
    q.fetchAll(into);
}

void writeWorkbook(const RowStore &rows, const QString &path, const std::function<void(int, int)> &progress)
{
    // Rows go to disk as they are written.
    XlsxWorkbook wb(path, /*constantMemory*/ true, kSheetName);
    lxw_worksheet *ws = wb.sheet();
    lxw_format *numberFormat = workbook_add_format(wb.book());
    format_set_num_format(numberFormat, "0");
    lxw_format *textFormat = workbook_add_format(wb.book());
    format_set_num_format(textFormat, "@");

    enum class Kind { Number, WholeNumber, Date, Text };
    const int columns = rows.columnCount();
    QVector<Kind> kinds(columns);
    for (int c = 0; c < columns; ++c) {
        const RowStore::Column &column = rows.column(c);
        // The first matching rule decides the kind. The name kvittun_nr wins over its type, so the
        // receipt id and the payment's receipt number both become whole numbers. Float columns
        // become numbers and Date columns dates. Everything else, integer columns included, is
        // written as text.
        kinds[c] = column.name.compare(QLatin1String("kvittun_nr"), Qt::CaseInsensitive) == 0 ? Kind::WholeNumber
                   : column.type == RowStore::Type::Float                                    ? Kind::Number
                   : column.type == RowStore::Type::Date                                     ? Kind::Date
                                                                                             : Kind::Text;
        // The header is sheet row 0 with no format; data row r goes to sheet row r + 1.
        wb.check(worksheet_write_string(ws, 0, lxw_col_t(c), column.name.toUtf8().constData(), nullptr));
    }

    const int total = rows.rowCount();
    QByteArray text;
    for (int r = 0; r < total; ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < columns; ++c) {
            const lxw_col_t col = lxw_col_t(c);
            const bool isNull = rows.isNull(r, c);
            switch (kinds[c]) {
            case Kind::Number:
            case Kind::WholeNumber:
                // A null number still becomes a cell, a blank one that carries the "0" format.
                if (isNull)
                    wb.check(worksheet_write_blank(ws, row, col, numberFormat));
                else
                    wb.check(worksheet_write_number(ws, row, col,
                                                    kinds[c] == Kind::WholeNumber ? double(rows.integer(r, c))
                                                                                  : rows.number(r, c),
                                                    numberFormat));
                // continue skips the shared text write below; dates and text break out to it with
                // `text` set.
                continue;
            case Kind::Date:
                // Dates go to the sheet as text in Format::date's form, not as spreadsheet dates.
                text = isNull ? QByteArray() : Format::date(rows.date(r, c)).toUtf8();
                break;
            case Kind::Text: {
                // The stored bytes are the display text already (UTF-8).
                const QByteArrayView raw = rows.raw(r, c);
                // Stored bytes longer than XlsxWorkbook::MaxCellText go through
                // XlsxWorkbook::cellText from the decoded text; shorter ones are copied as they
                // are.
                if (raw.size() > XlsxWorkbook::MaxCellText)
                    text = XlsxWorkbook::cellText(rows.text(r, c));
                else
                    text = raw.toByteArray();
                break;
            }
            }
            // An empty text, from a null or an empty value, becomes a blank cell in the text
            // format rather than an empty string.
            wb.check(text.isEmpty() ? worksheet_write_blank(ws, row, col, textFormat)
                                    : worksheet_write_string(ws, row, col, text.constData(), textFormat));
        }
        wb.checkRows();
        // Progress counts data rows only, so the last call is (total, total). An empty result
        // writes the header alone and never calls progress.
        if (progress)
            progress(r + 1, total);
    }
    wb.commit();
}

void exportPeriod(DbConnection &connection, const QDate &from, const QDate &to, const QString &fileName,
                  const std::function<void(int, int)> &progress, const std::function<void(const QString &)> &status)
{
    struct Part {
        const char *status;
        QString sql;
        QString file;
    };
    // The receipts workbook is made first, then the payments one. Each comes from its own
    // RowStore, freed before the next query runs. An exception in the first part means the second
    // is never attempted. Both parts share one progress callback, so the bar starts again at the
    // second workbook's total.
    const Part parts[] = {{"Sæki sölugögn", receiptsSql(), fileName},
                          {"Sæki greiðslur", paymentsSql(), paymentsFileName(fileName)}};
    for (const Part &p : parts) {
        if (status)
            status(QString::fromUtf8(p.status));
        RowStore rows;
        fetch(connection, p.sql, from, to, rows);
        writeWorkbook(rows, p.file, progress);
    }
}

} // namespace SalesExport

TF_ExportSalesToExcel::TF_ExportSalesToExcel(QWidget *parent)
    : QWidget(parent)
{
    FormLoader::load(this, QStringLiteral("U_ExportSalesToExcel"));
    cxDateEdit1 = FormLoader::child<DateEdit>(this, "cxDateEdit1");
    cxDateEdit2 = FormLoader::child<DateEdit>(this, "cxDateEdit2");
    cxComboBox1 = FormLoader::child<QComboBox>(this, "cxComboBox1");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxLabel4 = FormLoader::child<QLabel>(this, "cxLabel4");
    cxProgressBar1 = FormLoader::child<QProgressBar>(this, "cxProgressBar1");
    // With no period chosen, cxComboBox1PropertiesChange leaves the dates alone until showEvent
    // picks today's period.
    cxComboBox1->addItems(VatPeriods::items());
    cxComboBox1->setCurrentIndex(-1);
    cxProgressBar1->setVisible(false);
    cxLabel4->clear();
}

TF_ExportSalesToExcel::~TF_ExportSalesToExcel() = default;

void TF_ExportSalesToExcel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show presets the dates, so a tab shown again keeps what the user set.
    if (m_shown)
        return;
    m_shown = true;
    const QDate today = Clock::today();
    cxDateEdit1->setDate(today);
    cxDateEdit2->setDate(today);
    // If today falls in no period the index is -1: the handler returns at once and both fields
    // stay on today. The direct call makes the dates follow the period whether or not the index
    // change reaches the handler.
    cxComboBox1->setCurrentIndex(VatPeriods::indexOf(today));
    cxComboBox1PropertiesChange();
}

void TF_ExportSalesToExcel::cxComboBox1PropertiesChange()
{
    const int index = cxComboBox1->currentIndex();
    if (index < 0)
        return;
    // The period is taken in the current year, whatever year the date fields show.
    const int year = Clock::today().year();
    cxDateEdit1->setDate(VatPeriods::from(index, year).date());
    cxDateEdit2->setDate(VatPeriods::to(index, year).date());
}

void TF_ExportSalesToExcel::cxButton1Click()
{
    const QString fileName = Dialogs::saveFileName(QStringLiteral("Vista sölur í excel"),
                                                   QStringLiteral("Excel (*.xlsx)"), QStringLiteral("xlsx"));
    if (fileName.isEmpty())
        return;
    // Both target names are checked, because the payments workbook is written beside the chosen
    // one; one confirmation covers whichever exist.
    QStringList existing;
    for (const QString &f : {fileName, SalesExport::paymentsFileName(fileName)})
        if (QFileInfo::exists(f))
            existing << QDir::toNativeSeparators(f);
    if (!existing.isEmpty()
        && !Dialogs::confirm(QStringLiteral("Skráin er þegar til:\n%1\nViltu skrifa yfir hana?").arg(existing.join(QLatin1Char('\n')))))
        return;

    // One export at a time: a click during an export would start another. A
    // tab closed meanwhile stops it at its next pause: the workbook under way
    // is not put in place and nothing is reported.
    ScreenWork work(this, {cxButton1});
    cxProgressBar1->setValue(0);
    cxProgressBar1->setVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Rest {
        TF_ExportSalesToExcel *s;
        ~Rest()
        {
            QApplication::restoreOverrideCursor();
            s->cxLabel4->clear();
            s->cxProgressBar1->setValue(0);
            s->cxProgressBar1->setVisible(false);
        }
    };
    try {
        // Rest is created inside the try, so its destructor restores the cursor and hides the bar
        // as the block is left, on success or on a throw. This happens before the catch shows its
        // message.
        Rest rest{this};
        // The callbacks capture by reference; each progress step and each status change updates
        // the screen, then yields through work.
        SalesExport::exportPeriod(
            *Form2->LocalDBConnection, cxDateEdit1->date(), cxDateEdit2->date(), fileName,
            [&](int written, int total) {
                cxProgressBar1->setMaximum(total);
                cxProgressBar1->setValue(written);
                work.yield();
            },
            [&](const QString &status) {
                cxLabel4->setText(status);
                work.yield();
            });
    } catch (const std::runtime_error &e) {
        Dialogs::error(QString::fromUtf8(e.what()));
        return;
    }
    // Reached only when both workbooks were written without a throw.
    Dialogs::information(QStringLiteral("Vistun lokið"));
}

void TF_ExportSalesToExcel::cxButton2Click()
{
    close();
}
