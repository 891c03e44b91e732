/*
 * Builds a report form straight from the grid's table view. It takes the visible columns, widths
 * in proportion to their on-screen pixels, and alignment read from the first model row. It copies
 * every non-group row's display text into a DataSet held by the form itself. `makeForm` returns
 * that self-contained form, `prepare` lays it out once, and `toPdf` writes the prepared pages to a
 * file.
 */
#include "platform/GridReport.h"

#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/GridModel.h"
#include "platform/Report.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace {

constexpr double kMarginMm = 12.7;
// Portrait A4 width minus both margins: 210 − 25.4 = 184.6 mm of content.
constexpr double kPageWidthMm = 210.0 - 2 * kMarginMm;
constexpr double kRowMm = 5.0;

// The report owns the rows it prints: a form that outlives the grid's rows.
class GridReportForm : public ReportForm {
public:
    // Keeping the DataSet as a member ties its lifetime to the form, so the pointer passed to
    // `setDataSet` stays valid as long as the form does.
    DataSet rows;
};

// Every label starts 0.5 mm below its band's top edge; callers move it when needed.
ReportLabel *label(ReportBand *band, const QString &name, double left, double width, double height)
{
    auto *l = new ReportLabel(band);
    l->setObjectName(name);
    l->setLeftMm(left);
    l->setTopMm(0.5);
    l->setWidthMm(width);
    l->setHeightMm(height);
    return l;
}

ReportBand *band(ReportForm *form, const QString &name, ReportBand::BandType type, double height)
{
    auto *b = new ReportBand(form);
    b->setObjectName(name);
    b->setBandType(type);
    b->setHeightMm(height);
    return b;
}

} // namespace

namespace GridReport {

std::unique_ptr<ReportForm> makeForm(const DataGrid &grid, const QString &title)
{
    auto form = std::make_unique<GridReportForm>();
    form->setReportTitle(title);
    form->setLeftMarginMm(kMarginMm);
    form->setRightMarginMm(kMarginMm);
    form->setTopMarginMm(kMarginMm);
    form->setBottomMarginMm(kMarginMm);
    form->setFontSize(8);
    form->setPageHeaderOnFirstPage(true);
    form->setPageFooterOnLastPage(true);

    const QStringList columns = grid.visibleColumns();
    const QTableView *view = grid.view();
    const QAbstractItemModel *model = view->model();

    // Widths in proportion to the screen, filling the page.
    QVector<double> widths;
    double total = 0;
    for (const QString &c : columns) {
        // Columns narrower than 20 pixels count as 20.
        const double w = qMax(20, view->columnWidth(grid.columnIndex(c)));
        widths << w;
        total += w;
    }

    // 16 mm holds the 7 mm title and the grey strip from 9 to 15 mm beneath it.
    ReportBand *header = band(form.get(), QStringLiteral("PageHeader"), ReportBand::PageHeader, 16);
    ReportLabel *heading = label(header, QStringLiteral("Title"), 0, kPageWidthMm, 7);
    heading->setText(title);
    heading->setFontSize(12);
    heading->setBold(true);
    auto *shade = new ReportShape(header);
    shade->setObjectName(QStringLiteral("HeadShade"));
    shade->setTopMm(9);
    shade->setWidthMm(kPageWidthMm);
    shade->setHeightMm(6);
    shade->setFillColor(QColor(0xDD, 0xDD, 0xDD));

    ReportBand *detail = band(form.get(), QStringLiteral("Detail"), ReportBand::Detail, kRowMm);
    double left = 0;
    for (int i = 0; i < columns.size(); ++i) {
        // Example: two columns of 120 and 60 pixels give 184.6 × 120 / 180 ≈ 123.1 mm and ≈ 61.5
        // mm.
        const double width = kPageWidthMm * widths[i] / total;
        const int modelColumn = grid.columnIndex(columns[i]);
        // Alignment comes from model row 0 only; with no rows every column is left-aligned.
        const bool right = model->rowCount() > 0
            && (Qt::Alignment(model->index(0, modelColumn).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);

        // Caption and field both sit 0.5 mm inside the column slot on each side, hence width − 1.
        ReportLabel *head = label(header, QStringLiteral("Head%1").arg(i), left + 0.5, width - 1, 5);
        head->setTopMm(9.5);
        head->setText(grid.columnCaption(columns[i]));
        head->setBold(true);
        head->setAlignment(right ? ReportLabel::AlignRight : ReportLabel::AlignLeft);

        auto *field = new ReportField(detail);
        field->setObjectName(QStringLiteral("Field%1").arg(i));
        field->setField(QStringLiteral("c%1").arg(i));
        field->setLeftMm(left + 0.5);
        field->setTopMm(0.5);
        field->setWidthMm(width - 1);
        field->setHeightMm(kRowMm - 1);
        field->setAlignment(right ? ReportLabel::AlignRight : ReportLabel::AlignLeft);
        left += width;
    }

    ReportBand *footer = band(form.get(), QStringLiteral("PageFooter"), ReportBand::PageFooter, 6);
    auto *page = new ReportSysData(footer);
    page->setObjectName(QStringLiteral("PageNumber"));
    page->setData(ReportSysData::PageNumber);
    page->setLeftMm(0);
    page->setTopMm(1);
    page->setWidthMm(kPageWidthMm);
    page->setHeightMm(4);
    page->setAlignment(ReportLabel::AlignRight);

    // The rows as the grid shows them; group rows are left out.
    for (int i = 0; i < columns.size(); ++i)
        form->rows.addField(QStringLiteral("c%1").arg(i), QMetaType::QString);
    // Field values are appended in the same column order as the c0… fields added above.
    for (int r = 0; r < model->rowCount(); ++r) {
        // Group rows are recognised by the proxy's role on column 0 and are left out.
        if (model->index(r, 0).data(GridProxy::GroupRowRole).toBool())
            continue;
        QVector<QVariant> values;
        for (const QString &c : columns)
            values << model->index(r, grid.columnIndex(c)).data(Qt::DisplayRole).toString();
        form->rows.appendRow(values);
    }
    form->setDataSet(&form->rows);
    return form;
}

ReportDocument prepare(const DataGrid &grid, const QString &title)
{
    // The temporary form lives only until the end of this statement.
    return makeForm(grid, title)->prepare();
}

void toPdf(const DataGrid &grid, const QString &title, const QString &fileName)
{
    prepare(grid, title).toPdf(fileName);
}

} // namespace GridReport
