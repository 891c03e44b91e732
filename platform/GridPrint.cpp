/*
 * Flattens what a grid shows into a report and lays it out as pages. The proxy's expanded view
 * becomes a local DataSet with one row per shown line: a kind marker, then one display string per
 * exported column. A ReportForm is then configured from the setup: a page header with three
 * titles, shaded captions, a data band and a group band, a summary band with footer totals, and a
 * page number. All of these share one set of column positions scaled to the page. The bands' print
 * callbacks hold the local rows and form by reference, so `form.prepare()` must run before
 * `prepare` returns.
 */
#include "platform/GridPrint.h"

#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/GridModel.h"

namespace {

// Heights in millimetres of a data row and a group row; kHeadMm is also the caption and summary
// band height and the floor for the page header.
constexpr double kRowMm = 4.6;
constexpr double kGroupRowMm = 5.4;
constexpr double kHeadMm = 6.0;

// Field names "c0", "c1", … bind DataSet fields to ReportField elements; column i sits at value
// slot i + 1 because slot 0 is the kind.
QString cellField(int i) { return QStringLiteral("c%1").arg(i); }

// The band is created with the form as its parent, so it joins that form's layout.
ReportBand *band(ReportForm &form, const QString &name, ReportBand::BandType type, double heightMm)
{
    auto *b = new ReportBand(&form);
    b->setObjectName(name);
    b->setBandType(type);
    b->setHeightMm(heightMm);
    return b;
}

// Height is left to the element's own default; callers that pass width 0 have the real width set
// afterwards by `place`.
template <class T> T *element(ReportBand *b, const QString &name, double left, double top, double width)
{
    auto *e = new T(b);
    e->setObjectName(name);
    e->setLeftMm(left);
    e->setTopMm(top);
    e->setWidthMm(width);
    return e;
}

// Fill and outline get the same colour, so the shape shows no darker edge.
void shade(ReportBand *b, const QString &name, double width, double height, const QColor &color)
{
    auto *s = element<ReportShape>(b, name, 0, 0, width);
    s->setHeightMm(height);
    s->setFillColor(color);
    s->setColor(color);
}

} // namespace

namespace GridPrint {

ReportDocument prepare(const DataGrid &grid, const GridPrintSetup &setup)
{
    const QVector<GridExportColumn> columns = grid.exportColumns();
    const GridProxy &proxy = *grid.proxy();
    const GridModel &model = *proxy.model();

    // The rows as shown: kind 0 a data row, 1 a group row.
    DataSet rows;
    rows.addField(QStringLiteral("kind"), QMetaType::Int);
    for (int i = 0; i < columns.size(); ++i)
        rows.addField(cellField(i), QMetaType::QString);
    // `view.rows` lists the lines in display order: a non-negative entry is a model row, a
    // negative one a group.
    const GridProxy::ExpandedView view = proxy.expandedView();
    QVector<QVariant> values(columns.size() + 1);
    for (const int entry : view.rows) {
        if (entry < 0) {
            // Group entries count down from -1: entry -1 is groups[0] and entry -3 is groups[2].
            const GridProxy::Group &g = view.groups[size_t(-entry - 1)];
            values[0] = 1;
            for (int i = 0; i < columns.size(); ++i)
                values[i + 1] = i == 0 ? g.text : proxy.groupSummaryText(g, columns[i].column);
        } else {
            values[0] = 0;
            for (int i = 0; i < columns.size(); ++i)
                values[i + 1] = model.displayText(entry, columns[i].column);
        }
        rows.appendRow(values);
    }

    ReportForm form;
    form.setReportTitle(setup.reportTitle);
    form.setLandscape(setup.landscape);
    form.setLeftMarginMm(setup.leftMm);
    form.setRightMarginMm(setup.rightMm);
    form.setTopMarginMm(setup.headerMm);
    form.setBottomMarginMm(setup.footerMm);
    form.setFontSize(setup.fontSize);
    form.setPreviewFitWidth(setup.previewFitWidth);
    // Everything below is positioned within this width between the side margins.
    const double width = form.contentWidthMm();

    // Column positions: the grid's widths fitted to the page.
    double pixels = 0;
    // Each column counts as at least 20 pixels, so a collapsed column still gets a printable slot.
    for (const auto &c : columns)
        pixels += qMax(20, c.widthPixels);
    QVector<double> left(columns.size() + 1, 0.0);
    for (int i = 0; i < columns.size(); ++i)
        left[i + 1] = left[i] + width * qMax(20, columns[i].widthPixels) / qMax(1.0, pixels);
    // Insets each cell 0.8 mm on both sides of its slot, so neighbouring texts never touch.
    const auto place = [&](ReportLabel *label, int i) {
        label->setLeftMm(left[i] + 0.8);
        label->setWidthMm(left[i + 1] - left[i] - 1.6);
        if (model.isNumeric(columns[i].column))
            label->setAlignment(ReportLabel::AlignRight);
    };

    // Fills the gap from where the header starts to where the rows start; the defaults 25 − 6.35
    // give 18.65 mm, and it is never below kHeadMm.
    ReportBand *header = band(form, QStringLiteral("PageHeader"), ReportBand::PageHeader,
                              qMax(kHeadMm, setup.topMm - setup.headerMm));
    // The three titles split the width into equal thirds.
    auto *leftTitle = element<ReportMemo>(header, QStringLiteral("LeftTitle"), 0, 0, width / 3);
    leftTitle->setLines(setup.leftTitle);
    leftTitle->setFontSize(setup.headerFontSize);
    auto *centerTitle = element<ReportLabel>(header, QStringLiteral("CenterTitle"), width / 3, 0, width / 3);
    centerTitle->setText(setup.centerTitle);
    centerTitle->setAlignment(ReportLabel::AlignCenter);
    centerTitle->setBold(true);
    centerTitle->setFontSize(setup.headerFontSize);
    auto *rightTitle = element<ReportMemo>(header, QStringLiteral("RightTitle"), 2 * width / 3, 0, width / 3);
    rightTitle->setLines(setup.rightTitle);
    rightTitle->setAlignment(ReportLabel::AlignRight);
    rightTitle->setFontSize(setup.headerFontSize);

    ReportBand *captions = band(form, QStringLiteral("ColumnHeader"), ReportBand::ColumnHeader, kHeadMm);
    // The shade stops 0.6 mm short of the band so consecutive pages' captions and rows keep a
    // small gap.
    shade(captions, QStringLiteral("HeaderShade"), width, kHeadMm - 0.6, setup.shade);
    for (int i = 0; i < columns.size(); ++i) {
        // Width 0 here is replaced by `place` from the column slot.
        auto *l = element<ReportLabel>(captions, QStringLiteral("Caption%1").arg(i), 0, 1.0, 0);
        l->setText(columns[i].caption);
        l->setBold(true);
        place(l, i);
    }

    const int kind = rows.fieldIndex(QStringLiteral("kind"));
    ReportBand *dataRow = band(form, QStringLiteral("DataRow"), ReportBand::Detail, kRowMm);
    // Both Detail bands visit every DataSet row; each prints only when the row's kind matches, so
    // each line appears once, as a data row or as a group row.
    dataRow->setBeforePrint([&] { return rows.value(form.currentRow(), kind).toInt() == 0; });
    for (int i = 0; i < columns.size(); ++i) {
        auto *f = element<ReportField>(dataRow, QStringLiteral("Cell%1").arg(i), 0, 0.4, 0);
        f->setField(cellField(i));
        place(f, i);
    }

    ReportBand *groupRow = band(form, QStringLiteral("GroupRow"), ReportBand::Detail, kGroupRowMm);
    groupRow->setBeforePrint([&] { return rows.value(form.currentRow(), kind).toInt() == 1; });
    // Group rows use the same shade, made 6% lighter than the captions.
    shade(groupRow, QStringLiteral("GroupShade"), width, kGroupRowMm - 0.6, setup.shade.lighter(106));
    for (int i = 0; i < columns.size(); ++i) {
        auto *f = element<ReportField>(groupRow, QStringLiteral("Group%1").arg(i), 0, 0.8, 0);
        f->setField(cellField(i));
        f->setBold(true);
        place(f, i);
        if (i == 0)
            f->setWidthMm(0); // the group's caption may run on
    }

    ReportBand *summary = band(form, QStringLiteral("Footer"), ReportBand::Summary, kHeadMm);
    auto *rule = element<ReportShape>(summary, QStringLiteral("FooterRule"), 0, 0.2, width);
    rule->setShape(ReportShape::HorizontalLine);
    for (int i = 0; i < columns.size(); ++i) {
        // Footer summaries are looked up by the column's model name; columns without one get no
        // label.
        const QString text = grid.footerText(model.column(columns[i].column).name);
        if (text.isEmpty())
            continue;
        auto *l = element<ReportLabel>(summary, QStringLiteral("Total%1").arg(i), 0, 1.2, 0);
        l->setText(text);
        l->setBold(true);
        place(l, i);
    }

    // The page footer spans from the rows' bottom limit down to the footer offset, with a minimum
    // of 4 mm.
    ReportBand *footer = band(form, QStringLiteral("PageFooter"), ReportBand::PageFooter,
                              qMax(4.0, setup.bottomMm - setup.footerMm));
    auto *page = element<ReportSysData>(footer, QStringLiteral("PageNumber"), 0, 1.0, 0);
    page->setData(ReportSysData::PageNumber);
    page->setAlignment(ReportLabel::AlignCenter);

    // `rows` is local, so the prepared document must be produced here while the DataSet and the
    // callbacks' captures are alive.
    form.setDataSet(&rows);
    return form.prepare();
}

} // namespace GridPrint
