// The layout engine behind ReportForm::prepare(): evaluates every print of
// every band into items, then cuts them into pages.

#include "platform/Report.h"

#include "platform/Clock.h"
#include "platform/DataSet.h"
#include "platform/Format.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// Text is measured at the PDF writer's resolution, so the lines broken here
// are the lines drawn there.
constexpr double kMeasureDpi = 1200.0;
// Tolerance in millimetres for comparing positions and heights, so rounding cannot push a line
// across a cut or a page limit.
constexpr double kEps = 1e-6;

// At kMeasureDpi, 1200 px is 25.4 mm, and 10 mm is about 472.4 px.
double pxToMm(double px) { return px * 25.4 / kMeasureDpi; }
double mmToPx(double mm) { return mm * kMeasureDpi / 25.4; }

// A 1×1 image whose dots per metre equal kMeasureDpi, about 47244. It serves only as a paint
// device for font metrics and QTextLayout and is built once.
const QPaintDevice *measureDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(kMeasureDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

// A font together with its metrics at the measuring resolution and its line spacing in
// millimetres. measure() caches these behind shared pointers, so references it returns stay valid
// while the hash grows.
struct Measure {
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    double lineMm = 0;

    double widthMm(const QString &s) const { return pxToMm(metrics->horizontalAdvance(s)); }
};

// Drops trailing whitespace; an empty or all-space string becomes empty. Wrapped lines keep their
// break space otherwise, which would shift right or centred text.
QString trimRight(const QString &s)
{
    int n = int(s.size());
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

} // namespace

// Holds the state of one layout run. It first evaluates every body print into Instances in
// m_instances, then cuts those into PageBuilds. Page header and footer prints are appended as
// pages start, and finally each page is materialised into the ReportDocument.
class ReportLayoutEngine {
public:
    explicit ReportLayoutEngine(ReportForm &form)
        : m_form(form)
    {
    }

    ReportDocument run();

private:
    // For a detail print of row 5 the scope is {5, 5, 6}, so a Count there gives 1.
    struct Scope {
        int row = -1;   // the row plain fields read
        int first = 0;  // aggregates: [first, last)
        int last = 0;
    };
    struct Deferred {
        int item;            // index into the instance's items
        ReportSysData *element;
    };
    // One evaluated print of a band. Its height is the band's height plus the largest growth of
    // its stretching labels. keepWithNext forbids a page break between it and the next instance.
    struct Instance {
        ReportBand *band = nullptr;
        int row = -1;
        double height = 0;
        QVector<ReportItem> items; // x on the paper, y from the band's top
        QVector<Deferred> deferred;
        bool keepWithNext = false;
    };
    // y is the paper position where this part's top is drawn; from and to are measured within the
    // band.
    struct Placed {
        int instance; // index into m_instances
        double y;
        // The part of the band placed here, from its top: a band taller than
        // a page's body continues on the next page.
        double from = 0;
        double to = -1; // -1: to the band's end
    };
    // y is the next free position on the paper. bodyTop is where the body starts below the top
    // bands, and limit is the top of the page footers.
    struct PageBuild {
        QVector<Placed> top;    // page header, title, column header
        QVector<Placed> body;
        QVector<Placed> footer; // page footer bands
        double y = 0;
        double bodyTop = 0;
        double limit = 0;
    };
    // column stays -1 when there is no data set or the field is empty. Such a level never breaks
    // after the first row.
    struct GroupLevel {
        QString field;
        int column = -1;
        QList<ReportBand *> headers;
        QList<ReportBand *> footers;
    };

    const Measure &measure(const ReportLabel *label);
    QVector<Instance> printBand(ReportBand *band, const Scope &scope);
    std::optional<Instance> evaluate(ReportBand *band, const Scope &scope);
    bool textItem(const ReportLabel *label, const QString &text, ReportItem &item, double &growth);
    QString labelText(const ReportLabel *label, const Scope &scope, bool *deferred);
    QString sysText(const ReportSysData *sys, int page, int pageCount) const;
    int column(const ReportField *field);
    void checkFields();
    QList<ReportBand *> bandsOf(ReportBand::BandType type) const;
    int addInstances(QVector<Instance> list, QVector<Instance> &to);
    void startPage(QVector<PageBuild> &pages, int nextBody);
    double cutBefore(const Instance &inst, double from, double cut) const;
    ReportPage materialise(const PageBuild &build, int pageIndex, int pageCount, bool withFooter);

    ReportForm &m_form;
    const DataSet *m_data = nullptr;
    int m_rows = 0;
    // A4 height in millimetres; run() sets 210 for landscape.
    double m_paperHeight = 297;
    QList<ReportBand *> m_bands;
    QHash<ReportBand *, QList<ReportBand *>> m_children;
    QHash<QString, std::shared_ptr<Measure>> m_measures;
    // Caches failed lookups too, as -1.
    QHash<const ReportField *, int> m_columns;
    QVector<Instance> m_instances; // body prints, then page prints as pages start
    // The first index in m_instances that belongs to a page band rather than the body.
    int m_bodyCount = 0;
};

// The cache key joins family, size, bold and italic. An empty family or a size of 0 or less falls
// back to the form's default. Hinting is turned off for the measuring font, and that same font
// goes into the text items, so drawing uses what was measured.
const Measure &ReportLayoutEngine::measure(const ReportLabel *label)
{
    const QString family = label->fontFamily().isEmpty() ? m_form.fontFamily() : label->fontFamily();
    const double size = label->fontSize() > 0 ? label->fontSize() : m_form.fontSize();
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(family).arg(size).arg(label->bold()).arg(label->italic());
    auto it = m_measures.constFind(key);
    if (it != m_measures.constEnd())
        return **it;
    auto m = std::make_shared<Measure>();
    m->font = QFont(family);
    m->font.setPointSizeF(size);
    m->font.setBold(label->bold());
    m->font.setItalic(label->italic());
    m->font.setHintingPreference(QFont::PreferNoHinting);
    m->metrics = std::make_unique<QFontMetricsF>(m->font, measureDevice());
    // The step from one line of this font to the next, used for both wrapping height and drawing.
    m->lineMm = pxToMm(m->metrics->lineSpacing());
    m_measures.insert(key, m);
    return *m;
}

// Looks up each field's column once per run, including misses, so evaluating many rows does not
// search the data set again.
int ReportLayoutEngine::column(const ReportField *field)
{
    auto it = m_columns.constFind(field);
    if (it != m_columns.constEnd())
        return *it;
    const int c = (m_data && !field->field().isEmpty()) ? m_data->fieldIndex(field->field()) : -1;
    m_columns.insert(field, c);
    return c;
}

// Fails before any layout when a printed field in a printed band names a column the data lacks.
// Without a data set nothing is checked, and fields print empty.
void ReportLayoutEngine::checkFields()
{
    if (!m_data)
        return;
    for (ReportBand *band : std::as_const(m_bands)) {
        if (!band->isPrinted())
            continue;
        for (ReportElement *e : band->elements()) {
            auto *f = qobject_cast<ReportField *>(e);
            if (!f || !f->isPrinted() || f->field().isEmpty())
                continue;
            if (column(f) < 0)
                throw std::runtime_error(QStringLiteral("The report field %1 names the field \"%2\", which the data does not have")
                                             .arg(f->objectName(), f->field())
                                             .toStdString());
        }
    }
}

QList<ReportBand *> ReportLayoutEngine::bandsOf(ReportBand::BandType type) const
{
    QList<ReportBand *> out;
    for (ReportBand *b : m_bands)
        if (b->bandType() == type)
            out << b;
    return out;
}

// The element's own text is a prefix to the value. page and pageCount matter only for PageNumber
// and PageCount; Time and DateTime use fixed patterns.
QString ReportLayoutEngine::sysText(const ReportSysData *sys, int page, int pageCount) const
{
    QString value;
    switch (sys->data()) {
    case ReportSysData::PageNumber:
        value = QString::number(page);
        break;
    case ReportSysData::PageCount:
        value = QString::number(pageCount);
        break;
    case ReportSysData::Date:
        value = Format::date(Clock::today());
        break;
    case ReportSysData::Time:
        value = Clock::now().toString(QStringLiteral("HH:mm:ss"));
        break;
    case ReportSysData::DateTime:
        value = Clock::now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        break;
    case ReportSysData::ReportTitle:
        value = m_form.reportTitle();
        break;
    }
    return sys->text() + value;
}

// Page number and page count are deferred, returning empty text, because neither is known before
// pagination. A plain field outside the data's rows gets an empty value. Sum adds each row's value
// after conversion to double, and Count is last - first whatever the column. A group of rows 3 to
// 7 thus counts 5.
QString ReportLayoutEngine::labelText(const ReportLabel *label, const Scope &scope, bool *deferred)
{
    *deferred = false;
    if (auto *sys = qobject_cast<const ReportSysData *>(label)) {
        if (sys->data() == ReportSysData::PageNumber || sys->data() == ReportSysData::PageCount) {
            *deferred = true;
            return QString();
        }
        return sysText(sys, 0, 0);
    }
    auto *field = qobject_cast<const ReportField *>(label);
    if (!field)
        return label->text();
    const int col = column(field);
    QVariant value;
    switch (field->aggregate()) {
    case ReportField::NoAggregate:
        if (col >= 0 && scope.row >= 0 && scope.row < m_rows)
            value = m_data->value(scope.row, col);
        break;
    case ReportField::Sum: {
        double sum = 0;
        if (col >= 0)
            for (int r = scope.first; r < scope.last; ++r)
                sum += m_data->value(r, col).toDouble();
        value = sum;
        break;
    }
    case ReportField::Count:
        value = scope.last - scope.first;
        break;
    }
    return ReportField::formatValue(value, field->displayFormat());
}

bool ReportLayoutEngine::textItem(const ReportLabel *label, const QString &text, ReportItem &item, double &growth)
{
    // Empty text gives no item and no growth, so the label takes no space at all.
    growth = 0;
    if (text.isEmpty())
        return false;
    const Measure &m = measure(label);
    const double bandWidth = m_form.contentWidthMm();
    const bool anchoredRight = label->rightMm() > 0;
    QString clean = text;
    // Removing \r makes CRLF text split into the same lines as LF text.
    clean.remove(QLatin1Char('\r'));

    QStringList lines;
    double boxWidth = label->widthMm();
    if (label->wordWrap()) {
        // The wrap width is a fixed width if the label has one. Otherwise a right-anchored label
        // may use everything left of its anchor, and a left one the rest of the band from its left
        // edge.
        const double wrapWidth = boxWidth > 0 ? boxWidth : (anchoredRight ? label->rightMm() : bandWidth - label->leftMm());
        const double wrapPx = mmToPx(wrapWidth);
        for (const QString &para : clean.split(QLatin1Char('\n'))) {
            // Paragraphs that already fit skip QTextLayout. Empty ones stay as blank lines.
            if (para.isEmpty() || m.metrics->horizontalAdvance(para) <= wrapPx) {
                lines << para;
                continue;
            }
            QTextLayout layout(para, m.font, measureDevice());
            QTextOption option;
            // Breaks at word boundaries and only inside a word that is longer than a whole line.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(wrapPx);
                lines << trimRight(para.mid(line.textStart(), line.textLength()));
            }
            layout.endLayout();
        }
        // A wrapped box without a width takes the wrap width, so alignment works within it.
        if (boxWidth <= 0)
            boxWidth = wrapWidth;
    } else {
        lines = clean.split(QLatin1Char('\n'));
        // Without a fixed width the box is as wide as its widest line.
        if (boxWidth <= 0) {
            for (const QString &l : std::as_const(lines))
                boxWidth = std::max(boxWidth, m.widthMm(l));
        } else {
            // A box of a fixed width holds its text: what does not fit is cut
            // off with a mark, never printed over the neighbouring element.
            const double boxPx = mmToPx(boxWidth);
            for (QString &l : lines)
                if (m.metrics->horizontalAdvance(l) > boxPx)
                    l = m.metrics->elidedText(l, Qt::ElideRight, boxPx);
        }
    }

    double x = label->leftMm();
    Qt::Alignment align = Qt::AlignLeft;
    // A right-anchored box ends at rightMm: with rightMm 100 and a box of 30, x is 70. An
    // auto-width centred label is centred on the band: a 180 band and a 40 box give x 70. An
    // auto-width right-aligned label is widened to the band's right edge.
    if (anchoredRight) {
        x = label->rightMm() - boxWidth;
        align = label->alignment() == ReportLabel::AlignCenter ? Qt::AlignHCenter : Qt::AlignRight;
    } else if (label->alignment() == ReportLabel::AlignCenter) {
        align = Qt::AlignHCenter;
        if (label->widthMm() <= 0 && !label->wordWrap())
            x = (bandWidth - boxWidth) / 2;
    } else if (label->alignment() == ReportLabel::AlignRight) {
        align = Qt::AlignRight;
        if (label->widthMm() <= 0 && !label->wordWrap())
            boxWidth = std::max(boxWidth, bandWidth - label->leftMm()); // to the band's right edge
    }

    // Without a declared height, one line is the declared height.
    const double declared = label->heightMm() > 0 ? label->heightMm() : m.lineMm;
    double content = lines.size() * m.lineMm;
    double height = content;
    // A stretching label grows to fit its content. Declared 5 mm with three lines of 4.2 mm gives
    // a height of 12.6 and a growth of 7.6.
    if (label->stretch()) {
        height = std::max(declared, content);
        growth = std::max(0.0, content - declared);
    } else if (label->heightMm() > 0) {
        // A fixed height keeps only the lines that fit, at least one. Height 10 with lines of 4.2
        // keeps floor(2.38) = 2 lines.
        if (content > label->heightMm() + kEps) {
            const int keep = std::max(1, int(std::floor((label->heightMm() + kEps) / m.lineMm)));
            lines = lines.mid(0, keep);
        }
        height = label->heightMm();
    }

    item.kind = ReportItem::Text;
    item.name = label->objectName();
    // x gets the left margin added, while y stays relative to the band's top.
    item.rectMm = QRectF(m_form.leftMarginMm() + x, label->topMm(), boxWidth, height);
    item.lines = lines;
    item.font = m.font;
    item.alignment = align;
    item.lineHeightMm = m.lineMm;
    item.color = label->color();
    return true;
}

// Gives no instance when the band is not printed or its beforePrint returns false. m_currentRow
// exposes the scope's row to beforePrint and the element hooks during evaluation.
std::optional<ReportLayoutEngine::Instance> ReportLayoutEngine::evaluate(ReportBand *band, const Scope &scope)
{
    if (!band->isPrinted())
        return std::nullopt;
    m_form.m_currentRow = scope.row;
    if (band->beforePrint() && !band->beforePrint()())
        return std::nullopt;

    Instance inst;
    inst.band = band;
    inst.row = scope.row;
    double growth = 0;
    const double left = m_form.leftMarginMm();
    for (ReportElement *e : band->elements()) {
        if (!e->isPrinted())
            continue;
        ReportItem item;
        item.band = band->objectName();
        item.name = e->objectName();
        item.color = e->color();
        // A right-anchored element starts its width before its right edge.
        const double x = left + (e->rightMm() > 0 ? e->rightMm() - e->widthMm() : e->leftMm());
        if (auto *shape = qobject_cast<ReportShape *>(e)) {
            item.penWidthMm = shape->penWidthMm();
            const double w = shape->widthMm(), h = shape->heightMm(), y = shape->topMm();
            switch (shape->shape()) {
            case ReportShape::Rectangle:
                item.kind = ReportItem::Rect;
                item.rectMm = QRectF(x, y, w, h);
                item.fillColor = shape->fillColor();
                break;
            case ReportShape::HorizontalLine:
                item.kind = ReportItem::Line;
                // Lines are centred in their box: a horizontal line at half the height, a vertical
                // one at half the width.
                item.rectMm = QRectF(x, y + h / 2, w, 0);
                break;
            case ReportShape::VerticalLine:
                item.kind = ReportItem::Line;
                item.rectMm = QRectF(x + w / 2, y, 0, h);
                break;
            }
            inst.items << item;
        } else if (auto *image = qobject_cast<ReportImage *>(e)) {
            if (image->image().isNull())
                continue;
            item.kind = ReportItem::Image;
            item.image = image->image();
            QRectF r(x, image->topMm(), image->widthMm(), image->heightMm());
            if (image->keepAspectRatio()) {
                // The image is fitted inside the box with its aspect ratio kept, anchored at the
                // box's top-left.
                const QSizeF fitted = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                r.setSize(fitted);
            }
            item.rectMm = r;
            inst.items << item;
        } else if (auto *label = qobject_cast<ReportLabel *>(e)) {
            bool deferred = false;
            QString text = labelText(label, scope, &deferred);
            if (deferred) {
                // A deferred element makes no item now and cannot grow the band.
                inst.deferred << Deferred{-1, static_cast<ReportSysData *>(label)};
                continue;
            }
            // The hook may rewrite the text before it is measured, so the rewritten text decides
            // wrapping and growth.
            if (label->printHook())
                text = label->printHook()(text);
            double g = 0;
            if (textItem(label, text, item, g)) {
                item.band = band->objectName();
                inst.items << item;
                growth = std::max(growth, g);
            }
        }
    }
    // Growth is the largest among the band's labels, not their sum, since they sit side by side.
    inst.height = band->heightMm() + growth;
    m_form.m_currentRow = -1;
    return inst;
}

// Children print with the parent's scope, recursively. A parent that prints nothing drops its
// whole subtree. Every instance but the last gets keepWithNext, so the group breaks only after its
// final part.
QVector<ReportLayoutEngine::Instance> ReportLayoutEngine::printBand(ReportBand *band, const Scope &scope)
{
    QVector<Instance> out;
    std::optional<Instance> inst = evaluate(band, scope);
    if (!inst)
        return out;
    out << std::move(*inst);
    for (ReportBand *child : m_children.value(band))
        out << printBand(child, scope);
    // A band and its children stay on one page.
    for (int i = 0; i + 1 < out.size(); ++i)
        out[i].keepWithNext = true;
    return out;
}

int ReportLayoutEngine::addInstances(QVector<Instance> list, QVector<Instance> &to)
{
    for (Instance &i : list)
        to << std::move(i);
    // Moving the elements leaves the list's size unchanged, so this is the number added.
    return int(list.size());
}

// Prints the page bands for page number pages.size(). The page header appears on the first page
// only if the form asks, the title only there, and the column header on every page. The scope row
// is the row of the next body print, or the last row once the body is done. These instances are
// appended after m_bodyCount.
void ReportLayoutEngine::startPage(QVector<PageBuild> &pages, int nextBody)
{
    const int pageIndex = int(pages.size());
    PageBuild page;
    page.y = m_form.topMarginMm();
    const int row = nextBody < m_bodyCount ? m_instances[nextBody].row : (m_rows > 0 ? m_rows - 1 : -1);
    const Scope scope{row, 0, m_rows};

    auto placeTop = [&](ReportBand::BandType type) {
        for (ReportBand *b : bandsOf(type)) {
            for (Instance &inst : printBand(b, scope)) {
                page.top << Placed{int(m_instances.size()), page.y};
                page.y += inst.height;
                m_instances << std::move(inst);
            }
        }
    };
    if (pageIndex > 0 || m_form.pageHeaderOnFirstPage())
        placeTop(ReportBand::PageHeader);
    if (pageIndex == 0)
        placeTop(ReportBand::Title);
    placeTop(ReportBand::ColumnHeader);

    double footerHeight = 0;
    QVector<int> footer;
    for (ReportBand *b : bandsOf(ReportBand::PageFooter)) {
        for (Instance &inst : printBand(b, scope)) {
            footer << int(m_instances.size());
            footerHeight += inst.height;
            m_instances << std::move(inst);
        }
    }
    // Footers are stacked upward from the bottom margin: paper 297, margin 10 and footers of 8 put
    // them from 279, which also becomes the body's limit.
    const double bottom = m_paperHeight - m_form.bottomMarginMm();
    double y = bottom - footerHeight;
    for (int idx : footer) {
        page.footer << Placed{idx, y};
        y += m_instances[idx].height;
    }
    page.limit = bottom - footerHeight;
    page.bodyTop = page.y;
    pages << page;
}

// Where a band that continues on the next page is cut: at `cut` or above it,
// never through a line of text, and below `from` when a line fits at all
// (else `from`).
double ReportLayoutEngine::cutBefore(const Instance &inst, double from, double cut) const
{
    // Repeats until no cut moves, because raising the cut to one line's top can cut through a line
    // of another item. A cut at 50 through a line from 48 to 53 moves to 48; another line from 46
    // to 49 moves it to 46. Lines starting above from are ignored.
    for (bool moved = true; moved;) {
        moved = false;
        for (const ReportItem &item : inst.items) {
            if (item.kind != ReportItem::Text || item.lineHeightMm <= 0)
                continue;
            const double top = item.rectMm.top();
            const int lines = int(item.lines.size());
            for (int i = 0; i < lines; ++i) {
                const double a = top + i * item.lineHeightMm, b = a + item.lineHeightMm;
                if (a < cut - kEps && b > cut + kEps && a >= from - kEps) {
                    cut = a;
                    moved = true;
                }
            }
        }
    }
    return cut;
}

// Turns one PageBuild into drawn items, in the order top bands, body, then footers when
// withFooter. For a partial band, multi-line text keeps the lines whose tops fall in [from, to).
// Other items are kept only when their top falls there. Deferred elements are resolved here with a
// one-based page number.
ReportPage ReportLayoutEngine::materialise(const PageBuild &build, int pageIndex, int pageCount, bool withFooter)
{
    ReportPage page;
    const double left = m_form.leftMarginMm();
    const double width = m_form.contentWidthMm();
    auto put = [&](const Placed &p) {
        const Instance &inst = m_instances[p.instance];
        const double from = p.from;
        const double to = p.to < 0 ? inst.height : p.to;
        const bool whole = from <= kEps && to >= inst.height - kEps;
        page.bands << ReportBandPlacement{inst.band->objectName(), inst.band->bandType(),
                                          QRectF(left, p.y, width, to - from), inst.row};
        for (ReportItem item : inst.items) {
            if (!whole) {
                // Only what starts in this part of the band; text by its lines.
                if (item.kind == ReportItem::Text && item.lineHeightMm > 0 && item.lines.size() > 1) {
                    QStringList kept;
                    int first = -1;
                    for (int i = 0; i < item.lines.size(); ++i) {
                        const double a = item.rectMm.top() + i * item.lineHeightMm;
                        if (a >= from - kEps && a < to - kEps) {
                            if (first < 0)
                                first = i;
                            kept << item.lines[i];
                        }
                    }
                    if (kept.isEmpty())
                        continue;
                    // The rectangle shrinks to the kept lines, starting at the first of them.
                    item.rectMm = QRectF(item.rectMm.left(), item.rectMm.top() + first * item.lineHeightMm,
                                         item.rectMm.width(), kept.size() * item.lineHeightMm);
                    item.lines = kept;
                } else if (item.rectMm.top() < from - kEps || item.rectMm.top() >= to - kEps) {
                    continue;
                }
            }
            // Shifts from band coordinates to the paper, removing the part already placed on
            // earlier pages.
            item.rectMm.translate(0, p.y - from);
            page.items << item;
        }
        for (const Deferred &d : inst.deferred) {
            QString text = sysText(d.element, pageIndex + 1, pageCount);
            if (d.element->printHook())
                text = d.element->printHook()(text);
            ReportItem item;
            double growth = 0;
            // A whole band keeps its deferred item even if its top lies past the band's end.
            if (textItem(d.element, text, item, growth) && item.rectMm.top() >= from - kEps
                && (item.rectMm.top() < to - kEps || whole)) {
                item.band = inst.band->objectName();
                item.rectMm.translate(0, p.y - from);
                page.items << item;
            }
        }
    };
    for (const Placed &p : build.top)
        put(p);
    for (const Placed &p : build.body)
        put(p);
    if (withFooter)
        for (const Placed &p : build.footer)
            put(p);
    return page;
}

ReportDocument ReportLayoutEngine::run()
{
    m_data = m_form.dataSet();
    m_rows = m_data ? m_data->rowCount() : 0;
    // A4 is 210 × 297 mm, so landscape leaves 210 mm of height.
    m_paperHeight = m_form.landscape() ? 210.0 : 297.0;
    m_bands = m_form.bands();

    ReportDocument doc;
    doc.m_title = m_form.reportTitle();
    doc.m_landscape = m_form.landscape();
    doc.m_margins = QMarginsF(m_form.leftMarginMm(), m_form.topMarginMm(), m_form.rightMarginMm(), m_form.bottomMarginMm());
    doc.m_zoom = m_form.previewFitWidth() ? ReportDocument::Zoom::FitWidth : ReportDocument::Zoom::FitPage;

    // Child bands follow their parent band.
    ReportBand *lastParent = nullptr;
    // A child band follows the closest non-child band before it, or the band named by parentBand;
    // with duplicate names the last wins. A child with no band before it and no name is dropped.
    for (ReportBand *b : std::as_const(m_bands)) {
        if (b->bandType() != ReportBand::Child) {
            lastParent = b;
            continue;
        }
        ReportBand *parent = lastParent;
        if (!b->parentBand().isEmpty()) {
            parent = nullptr;
            for (ReportBand *p : std::as_const(m_bands))
                if (p->objectName() == b->parentBand())
                    parent = p;
            if (!parent)
                throw std::runtime_error(QStringLiteral("The child band %1 follows the band %2, which the report does not have")
                                             .arg(b->objectName(), b->parentBand())
                                             .toStdString());
        }
        if (parent)
            m_children[parent] << b;
    }
    checkFields();

    // The document then has no pages, and toPdf still writes one blank page.
    if (m_rows == 0 && !m_form.printIfEmpty())
        return doc;

    // Group levels: headers give the order (outer first); footers join the
    // level of their field.
    QVector<GroupLevel> levels;
    // Matches fields case-insensitively. Headers are registered first, so they give the order. A
    // footer whose field has no header adds a new innermost level. Unknown fields throw.
    auto levelOf = [&](const QString &field) -> GroupLevel & {
        for (GroupLevel &l : levels)
            if (l.field.compare(field, Qt::CaseInsensitive) == 0)
                return l;
        GroupLevel l;
        l.field = field;
        l.column = (m_data && !field.isEmpty()) ? m_data->fieldIndex(field) : -1;
        if (m_data && !field.isEmpty() && l.column < 0)
            throw std::runtime_error(
                QStringLiteral("The report groups by the field \"%1\", which the data does not have").arg(field).toStdString());
        levels << l;
        return levels.last();
    };
    for (ReportBand *b : bandsOf(ReportBand::GroupHeader))
        if (b->isPrinted())
            levelOf(b->groupField()).headers << b;
    for (ReportBand *b : bandsOf(ReportBand::GroupFooter))
        if (b->isPrinted())
            levelOf(b->groupField()).footers << b;

    // The outermost level whose value changes at each row.
    const int levelCount = int(levels.size());
    // The default levelCount means no break. Row 0 breaks at level 0, so every header prints
    // before the first row. With levels Region, City, a row where only City changes gets 1.
    QVector<int> breakAt(m_rows, levelCount);
    for (int r = 0; r < m_rows; ++r) {
        if (r == 0) {
            breakAt[r] = 0;
            continue;
        }
        for (int l = 0; l < levelCount; ++l) {
            const int c = levels[l].column;
            if (c >= 0 && m_data->value(r, c) != m_data->value(r - 1, c)) {
                breakAt[r] = l;
                break;
            }
        }
    }
    // A group at level begins at from and ends at the first later row that breaks at level or
    // outside it. That end is the exclusive bound for header aggregates.
    auto groupEnd = [&](int level, int from) {
        int r = from + 1;
        while (r < m_rows && breakAt[r] > level)
            ++r;
        return r;
    };

    // Every body print, in order.
    QVector<int> groupStart(levelCount, 0);
    const QList<ReportBand *> details = bandsOf(ReportBand::Detail);
    for (int r = 0; r < m_rows; ++r) {
        const int bl = breakAt[r];
        // Footers of every level that breaks here close from the inside out, with the previous row
        // and the group's start as scope, before any new header prints.
        if (r > 0)
            for (int l = levelCount - 1; l >= bl; --l)
                for (ReportBand *f : std::as_const(levels[l].footers))
                    addInstances(printBand(f, Scope{r - 1, groupStart[l], r}), m_instances);
        for (int l = bl; l < levelCount; ++l) {
            groupStart[l] = r;
            for (ReportBand *h : std::as_const(levels[l].headers)) {
                QVector<Instance> list = printBand(h, Scope{r, r, groupEnd(l, r)});
                if (!list.isEmpty())
                    list.last().keepWithNext = true; // a header never ends a page
                addInstances(std::move(list), m_instances);
            }
        }
        for (ReportBand *d : details)
            addInstances(printBand(d, Scope{r, r, r + 1}), m_instances);
    }
    // After the last row every group closes, again innermost first.
    if (m_rows > 0)
        for (int l = levelCount - 1; l >= 0; --l)
            for (ReportBand *f : std::as_const(levels[l].footers))
                addInstances(printBand(f, Scope{m_rows - 1, groupStart[l], m_rows}), m_instances);

    const int summaryAt = int(m_instances.size());
    int keepRows = 0;
    for (ReportBand *s : bandsOf(ReportBand::Summary)) {
        // The keep count comes from the first summary band that printed anything.
        if (addInstances(printBand(s, Scope{m_rows - 1, 0, m_rows}), m_instances) > 0 && keepRows == 0)
            keepRows = std::max(0, s->keepWithRows());
    }
    // The summary keeps its last rows (and the group footers between them)
    // on its page.
    if (summaryAt < m_instances.size() && keepRows > 0) {
        // Walks back from just before the summary and marks instances until keepRows distinct
        // detail or child rows are counted. Group footers in between are marked too. With keepRows
        // 2 it marks rows 9 and 8 and everything between them and the summary, then stops at row
        // 7.
        int rowsSeen = 0;
        int lastRow = -2;
        for (int i = summaryAt - 1; i >= 0; --i) {
            Instance &inst = m_instances[i];
            const auto type = inst.band->bandType();
            if (type == ReportBand::Detail || type == ReportBand::Child) {
                if (inst.row != lastRow) {
                    if (rowsSeen == keepRows)
                        break;
                    ++rowsSeen;
                    lastRow = inst.row;
                }
            }
            inst.keepWithNext = true;
        }
    }
    // Fixes the body's end before the first page appends its page bands.
    m_bodyCount = int(m_instances.size());

    // Cut into pages.
    QVector<PageBuild> pages;
    startPage(pages, 0);
    double done = 0; // the part of band i already placed on earlier pages
    for (int i = 0; i < m_bodyCount;) {
        PageBuild &page = pages.last();
        const double h = m_instances[i].height - done;
        // A band taller than a whole page body (a long text of many lines)
        // fills this page and continues on the next one, instead of running
        // over the page footer and off the paper.
        if (page.y + h > page.limit + kEps && (done > 0 || h > page.limit - page.bodyTop + kEps)) {
            const double room = page.limit - page.y;
            double cut = cutBefore(m_instances[i], done, done + room);
            if (cut <= done + kEps && page.body.isEmpty())
                cut = done + room; // not one line fits an empty page: cut through it
            if (cut > done + kEps) {
                page.body << Placed{i, page.y, done, cut};
                page.y += cut - done;
                done = cut;
            } else if (page.body.isEmpty()) {
                // No room at all between the page's header and footer bands.
                page.body << Placed{i, page.y, done, -1};
                page.y += h;
                done = 0;
                ++i;
                continue;
            }
            startPage(pages, i);
            continue;
        }
        // A band that does not fit moves to a new page together with the keepWithNext chain
        // leading up to it.
        if (page.y + h > page.limit + kEps && !page.body.isEmpty()) {
            int start = i;
            while (start > 0 && m_instances[start - 1].keepWithNext)
                --start;
            // If the chain starts at or before the page's first body band, moving it would repeat
            // the same page forever.
            if (start <= page.body.first().instance)
                start = i; // the whole page is one chain: break where it overflows
            while (!page.body.isEmpty() && page.body.last().instance >= start)
                page.body.removeLast();
            startPage(pages, start);
            i = start;
            continue;
        }
        page.body << Placed{i, page.y, done, -1};
        page.y += h;
        done = 0;
        ++i;
    }

    const int pageCount = int(pages.size());
    for (int p = 0; p < pageCount; ++p)
        doc.m_pages << materialise(pages[p], p, pageCount, p + 1 < pageCount || m_form.pageFooterOnLastPage());
    m_form.m_currentRow = -1;
    return doc;
}

// Every failure escapes as an exception after m_currentRow is reset, so no row stays exposed.
ReportDocument ReportForm::prepare()
{
    ReportLayoutEngine engine(*this);
    try {
        return engine.run();
    } catch (...) {
        m_currentRow = -1;
        throw;
    }
}
