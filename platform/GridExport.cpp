/*
 * Writes the rows a GridProxy shows, with its groups expanded, to an XLSX workbook or to
 * tab-separated text. Both functions walk the proxy's expanded view. In that view a non-negative
 * entry is a model row and a negative entry is a group row. Each writes the captions first, then
 * the rows and group rows with their summary texts. toXlsx prepares one cell format per exported
 * column before writing any row, and ends with the footer summaries. toText collects lines and
 * writes them in blocks through a QSaveFile, which replaces the target only when it is committed.
 */
#include "platform/GridExport.h"

#include "platform/GridFormat.h"
#include "platform/GridModel.h"

#include "platform/FileError.h"
#include "platform/XlsxWorkbook.h"

#include <QSaveFile>
#include <cerrno>

namespace GridExport {

void toXlsx(const GridProxy &proxy, const QVector<GridExportColumn> &columns, const QString &path)
{
    const GridModel &model = *proxy.model();
    const GridProxy::ExpandedView view = proxy.expandedView();
    // The mode depends on cells, not rows. 10,001 rows of 5 columns is 50,005 cells and is written
    // in constant memory; 10,000 rows of 5 columns is not. With no columns, the row count alone is
    // compared.
    const bool constantMemory = qint64(view.rows.size()) * qMax(1, int(columns.size())) > 50000;
    XlsxWorkbook wb(path, constantMemory);
    lxw_worksheet *ws = wb.sheet();

    lxw_format *bold = workbook_add_format(wb.book());
    format_set_bold(bold);

    // One cell format per column, from the column's display format.
    QVector<lxw_format *> formats(columns.size(), nullptr);
    // formatTexts holds the UTF-8 bytes whose pointer is passed to format_set_num_format, and it
    // lives until commit.
    QVector<QByteArray> formatTexts(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &c = model.column(columns[i].column);
        const RowStore::Type type = model.valueType(columns[i].column);
        // Check-box and text-of columns are written below as booleans or as display text, so they
        // get no number format, and their entry in formats stays null.
        if (c.checkBox || c.textOf)
            continue;
        QString numFormat;
        if (type == RowStore::Type::Date)
            numFormat = GridFormat::excelDatePattern(c.displayFormat.isEmpty() ? QStringLiteral("dd.mm.yyyy") : c.displayFormat);
        else if (type == RowStore::Type::DateTime)
            numFormat = GridFormat::excelDatePattern(c.displayFormat.isEmpty() ? QStringLiteral("dd.mm.yyyy hh:nn:ss")
                                                                               : c.displayFormat);
        else if ((type == RowStore::Type::Integer || type == RowStore::Type::Float)
                 && GridFormat::isNumberPattern(c.displayFormat))
            numFormat = GridFormat::excelNumberFormat(c.displayFormat);
        // Text columns, and number columns whose display format is not a number pattern, also keep
        // a null format.
        if (numFormat.isEmpty())
            continue;
        formatTexts[i] = numFormat.toUtf8();
        formats[i] = workbook_add_format(wb.book());
        format_set_num_format(formats[i], formatTexts[i].constData());
    }

    // Width in characters is pixels divided by 7, at least 6. For example, 140 pixels gives 20, 28
    // pixels gives 6, and an unknown width of 0 gives 12.
    for (int i = 0; i < columns.size(); ++i)
        wb.check(worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i),
                                      columns[i].widthPixels > 0 ? qMax(6.0, columns[i].widthPixels / 7.0) : 12.0, nullptr));

    lxw_row_t r = 0;
    for (int i = 0; i < columns.size(); ++i)
        wb.check(worksheet_write_string(ws, r, lxw_col_t(i), XlsxWorkbook::cellText(columns[i].caption).constData(), bold));
    worksheet_freeze_panes(ws, 1, 0);
    ++r;

    const int depth = int(proxy.groupColumns().size());
    for (const int entry : view.rows) {
        if (entry < 0) {
            // A negative entry -k selects groups[k-1], so -1 is the first group.
            const GridProxy::Group &g = view.groups[size_t(-entry - 1)];
            if (g.level > 0) {
                lxw_row_col_options opt = {};
                // Outline levels are capped at 7, the deepest that XLSX allows. Groups at level 0
                // get no outline.
                opt.level = uint8_t(qMin(7, g.level));
                wb.check(worksheet_set_row_opt(ws, r, LXW_DEF_ROW_HEIGHT, nullptr, &opt));
            }
            // The group's text fills the first column, so summaries start at column 1 and any
            // summary for the first exported column is not written.
            wb.check(worksheet_write_string(ws, r, 0, XlsxWorkbook::cellText(g.text).constData(), bold));
            for (int i = 1; i < columns.size(); ++i) {
                const QString s = proxy.groupSummaryText(g, columns[i].column);
                if (!s.isEmpty())
                    wb.check(worksheet_write_string(ws, r, lxw_col_t(i), XlsxWorkbook::cellText(s).constData(), bold));
            }
            ++r;
            continue;
        }
        if (depth > 0) {
            lxw_row_col_options opt = {};
            // A data row's outline level is the number of grouping columns, capped at 7. With two
            // grouping columns, data rows sit at level 2.
            opt.level = uint8_t(qMin(7, depth));
            wb.check(worksheet_set_row_opt(ws, r, LXW_DEF_ROW_HEIGHT, nullptr, &opt));
        }
        const int row = entry;
        for (int i = 0; i < columns.size(); ++i) {
            const int col = columns[i].column;
            const GridColumn &c = model.column(col);
            if (model.isNull(row, col))
                continue;
            const lxw_col_t x = lxw_col_t(i);
            if (c.checkBox) {
                wb.check(worksheet_write_boolean(ws, r, x, model.number(row, col) != 0, nullptr));
                continue;
            }
            if (c.textOf) {
                wb.check(worksheet_write_string(ws, r, x, XlsxWorkbook::cellText(model.displayText(row, col)).constData(), nullptr));
                continue;
            }
            switch (model.valueType(col)) {
            case RowStore::Type::Integer:
            case RowStore::Type::Float:
                wb.check(worksheet_write_number(ws, r, x, model.number(row, col), formats[i]));
                break;
            case RowStore::Type::Date:
            case RowStore::Type::DateTime: {
                const QDateTime dt = model.value(row, col).toDateTime();
                // Dates before 1900 are left blank, as in Format::date; the spreadsheet's date
                // range starts in 1900.
                if (!dt.isValid() || dt.date().year() < 1900)
                    break;
                lxw_datetime d = {dt.date().year(), dt.date().month(), dt.date().day(),
                                  dt.time().hour(), dt.time().minute(),
                                  dt.time().second() + dt.time().msec() / 1000.0};
                wb.check(worksheet_write_datetime(ws, r, x, &d, formats[i]));
                break;
            }
            default:
                wb.check(worksheet_write_string(ws, r, x, XlsxWorkbook::cellText(model.displayText(row, col)).constData(), nullptr));
                break;
            }
        }
        ++r;
        wb.checkRows();
    }

    // Footer summaries under their columns.
    bool footer = false;
    // The footer row is written only when some footer summary belongs to an exported column.
    // Several summaries of one column are joined with a space into one cell.
    for (int s = 0; s < proxy.footerSummaries().size(); ++s)
        for (const auto &c : columns)
            footer = footer || proxy.footerSummaries()[s].column == c.column;
    if (footer) {
        for (int i = 0; i < columns.size(); ++i) {
            QStringList texts;
            for (int s = 0; s < proxy.footerSummaries().size(); ++s)
                if (proxy.footerSummaries()[s].column == columns[i].column)
                    texts << proxy.footerText(s);
            if (!texts.isEmpty())
                wb.check(worksheet_write_string(ws, r, lxw_col_t(i), XlsxWorkbook::cellText(texts.join(QLatin1Char(' '))).constData(), bold));
        }
    }
    wb.commit();
}

void toText(const GridProxy &proxy, const QVector<GridExportColumn> &columns, const QString &path)
{
    const GridModel &model = *proxy.model();
    QSaveFile file(path);
    // Unbuffered: a buffered short write (a full disk) would pass as success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError::writeError(path, file.errorString());
    // A tab or line break inside a cell would split the row or the line, so each one becomes a
    // space.
    auto clean = [](QString s) {
        for (QChar &ch : s)
            if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
                ch = QLatin1Char(' ');
        return s;
    };
    QByteArray block;
    auto line = [&](const QStringList &cells) {
        block += cells.join(QLatin1Char('\t')).toUtf8();
        block += "\r\n";
        // The buffer is written once it passes 1 MiB. A count short of the block size from the
        // unbuffered file means data was lost, and this throws.
        if (block.size() > (1 << 20)) {
            if (file.write(block) != block.size())
                throw FileError::writeError(path, FileError::cause(file, errno));
            block.clear();
        }
    };
    QStringList cells;
    for (const auto &c : columns)
        cells << clean(c.caption);
    line(cells);
    const GridProxy::ExpandedView view = proxy.expandedView();
    for (const int entry : view.rows) {
        cells.clear();
        if (entry < 0) {
            const GridProxy::Group &g = view.groups[size_t(-entry - 1)];
            for (int i = 0; i < columns.size(); ++i)
                cells << clean(i == 0 ? g.text : proxy.groupSummaryText(g, columns[i].column));
        } else {
            for (const auto &c : columns)
                cells << clean(model.displayText(entry, c.column));
        }
        line(cells);
    }
    if (!block.isEmpty() && file.write(block) != block.size())
        throw FileError::writeError(path, FileError::cause(file, errno));
    // errno is cleared so that the cause read after a failed commit comes from the commit, not
    // from an earlier call.
    errno = 0;
    if (!file.commit())
        throw FileError::writeError(path, FileError::cause(file, errno));
}

} // namespace GridExport
