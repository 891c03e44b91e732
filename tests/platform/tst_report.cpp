// The band-report engine's page model: bands in order and in place, text
// growth, page breaks, the summary kept with its rows, groups, hooks.

#include "ReportTestData.h"
#include "TestMain.h"
#include "platform/Clock.h"
#include "platform/Format.h"

#include <QFontMetricsF>
#include <QImage>
#include <QMetaEnum>

using namespace ReportTestData;

namespace {

// Horizontal positions are checked as this value plus an element's left offset. For example, the
// title label is expected at 12.7 + 1.1 mm.
constexpr double kLeft = 12.7;            // default margins
// The top edge of the page footer on A4 portrait: 297 mm of paper, minus the 12.7 mm bottom
// margin, minus the footer band's 15 mm height, gives 269.3 mm. Every other band and item must end
// at or above it.
constexpr double kFooterTop = 297 - 12.7 - 15.0;

// Collects the names of the placed bands in print order, keeping duplicates, so that a page's
// whole band sequence can be compared in one QCOMPARE.
QStringList bandNames(const ReportPage &page)
{
    QStringList out;
    for (const auto &b : page.bands)
        out << b.name;
    return out;
}

// Switches off both group bands, so that rows follow the column header directly. The page
// arithmetic in later tests, with the body starting at 12.7 + 10 + 8 mm, relies on this.
void withoutGroups(ReportForm &form)
{
    form.element<ReportBand>(QStringLiteral("GroupHead"))->setEnabled(false);
    form.element<ReportBand>(QStringLiteral("GroupFoot"))->setEnabled(false);
}

} // namespace

// QtTest cases for the report form. Each slot loads the test layout afresh, feeds rows through a
// DataSet, calls prepare() and checks the pages of the resulting ReportDocument: band placements
// and item boxes in millimetres, texts and fonts.
class TestReport : public QObject {
    Q_OBJECT

private slots:
    // Checks that loading the layout file sets the properties of the form, its bands and its
    // elements. It also checks that a lookup by a wrong name or a wrong class fails with
    // std::runtime_error rather than returning null.
    void layoutFileSetsProperties()
    {
        auto form = loadForm(REPORT_TEST_LAYOUT);
        QCOMPARE(form->objectName(), QStringLiteral("ReportTest"));
        QCOMPARE(form->reportTitle(), QStringLiteral("Prófunarskýrsla"));
        QCOMPARE(form->leftMarginMm(), 12.7);
        QCOMPARE(form->bottomMarginMm(), 12.7);
        QCOMPARE(form->fontFamily(), QStringLiteral("Arial"));
        QCOMPARE(form->fontSize(), 10.0);

        QStringList types;
        // The enum's key names give the band types in layout order, so a missing or reordered band
        // shows up as a readable list difference.
        for (ReportBand *b : form->bands())
            types << QString::fromLatin1(QMetaEnum::fromType<ReportBand::BandType>().valueToKey(b->bandType()));
        QCOMPARE(types, QStringList({"Title", "ColumnHeader", "GroupHeader", "Detail", "Child", "GroupFooter",
                                     "Summary", "PageFooter"}));

        auto *title = form->findChild<ReportLabel *>(QStringLiteral("TitleLabel"));
        QVERIFY(title);
        QCOMPARE(title->fontSize(), 14.0);
        QVERIFY(title->bold());
        QCOMPARE(title->leftMm(), 1.1);
        auto *amount = form->element<ReportField>(QStringLiteral("DAmount"));
        QCOMPARE(amount->rightMm(), 177.5);
        QCOMPARE(amount->displayFormat(), QStringLiteral("#,##0"));
        QCOMPARE(form->element<ReportField>(QStringLiteral("GroupSum"))->aggregate(), ReportField::Sum);
        QCOMPARE(form->element<ReportShape>(QStringLiteral("HRule"))->shape(), ReportShape::HorizontalLine);
        QCOMPARE(form->element<ReportSysData>(QStringLiteral("PageCnt"))->data(), ReportSysData::PageCount);
        QVERIFY(form->element<ReportMemo>(QStringLiteral("FooterMemo"))->wordWrap());
        QVERIFY(!form->element<ReportMemo>(QStringLiteral("FooterMemo"))->stretch());
        QVERIFY(!form->element<ReportBand>(QStringLiteral("DetailChild"))->isPrinted());
        QVERIFY(form->element<ReportBand>(QStringLiteral("DetailBand"))->isPrinted());

        // An unknown element name throws instead of returning a null pointer.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, form->element<ReportLabel>(QStringLiteral("NoSuchLabel")));
        // A band is no label: asking for the wrong class fails as loudly.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, form->element<ReportLabel>(QStringLiteral("DetailBand")));
        // A layout path that does not exist throws from loadForm as well.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, loadForm(QStringLiteral("/nonexistent-zz/report.ui")));
    }

    // Two rows of one group fit on one page. The test checks the vertical chain of bands and where
    // elements land inside them.
    void bandsInOrderAtTheirPositions()
    {
        auto form = loadForm(REPORT_TEST_LAYOUT);
        DataSet data;
        fill(data, {{"A", "Kaffi", 1000, QDate(2024, 3, 5), 0}, {"A", "Te", 2500, QDate(2024, 3, 6), 0}});
        form->setDataSet(&data);
        const ReportDocument doc = form->prepare();
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.title(), QStringLiteral("Prófunarskýrsla"));
        QCOMPARE(doc.paperSizeMm(), QSizeF(210, 297));
        const ReportPage &page = doc.page(0);
        QCOMPARE(bandNames(page), QStringList({"TitleBand", "HeaderBand", "GroupHead", "DetailBand", "DetailBand",
                                               "GroupFoot", "SummaryBand", "FooterBand"}));

        // Bands follow each other from the top margin; the footer sits on the bottom margin.
        const double tops[] = {12.7, 22.7, 30.7, 36.7, 41.7, 46.7, 52.7};
        // Each top is the previous top plus that band's height: title 10 mm, header 8, group
        // header 6, two 5 mm rows, group footer 6. That gives 12.7, 22.7, 30.7, 36.7, 41.7, 46.7
        // and 52.7 for the summary. The eighth band, the footer, is checked separately below.
        for (int i = 0; i < 7; ++i) {
            QCOMPARE_MM(page.bands[i].rectMm.top(), tops[i]);
            QCOMPARE_MM(page.bands[i].rectMm.left(), kLeft);
            // 184.6 mm is the 210 mm paper width minus 12.7 mm on each side.
            QCOMPARE_MM(page.bands[i].rectMm.width(), 184.6);
        }
        QCOMPARE_MM(page.band("FooterBand")->rectMm.top(), kFooterTop);
        QCOMPARE_MM(page.band("FooterBand")->rectMm.bottom(), 297 - 12.7);
        // A placement records the data row it printed for. The second argument to band() picks the
        // nth placement of that name.
        QCOMPARE(page.band("DetailBand", 0)->row, 0);
        QCOMPARE(page.band("DetailBand", 1)->row, 1);

        // Elements: band top + element top, margin + element left.
        const ReportItem *title = page.item("TitleLabel");
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Skýrsla um sölu"));
        QCOMPARE(title->band, QStringLiteral("TitleBand"));
        QCOMPARE_MM(title->rectMm.left(), kLeft + 1.1);
        QCOMPARE_MM(title->rectMm.top(), 12.7 + 2.1);
        QCOMPARE(title->font.family(), QStringLiteral("Arial"));
        QCOMPARE(title->font.pointSizeF(), 14.0);
        QVERIFY(title->font.bold());
        QCOMPARE(title->alignment, Qt::Alignment(Qt::AlignLeft));

        // The second DName item belongs to row 1, inside the second detail band at 41.7 mm.
        const ReportItem *name = page.item("DName", 1);
        QCOMPARE(name->text(), QStringLiteral("Te"));
        QCOMPARE_MM(name->rectMm.left(), kLeft + 30.2);
        QCOMPARE_MM(name->rectMm.top(), 41.7 + 0.5);
        QCOMPARE(name->font.pointSizeF(), 9.0);
        QVERIFY(!name->font.bold());
        // Dates print as dd.mm.yyyy, with leading zeros on day and month.
        QCOMPARE(page.item("DDate", 1)->text(), QStringLiteral("06.03.2024"));

        // Shapes: the rule across its width in the middle of its (zero) height, the box as placed.
        const ReportItem *rule = page.item("HRule");
        QCOMPARE(rule->kind, ReportItem::Line);
        QCOMPARE_MM(rule->rectMm.left(), kLeft + 5.3);
        QCOMPARE_MM(rule->rectMm.right(), kLeft + 5.3 + 172.2);
        QCOMPARE_MM(rule->rectMm.top(), 22.7 + 7.0);
        QCOMPARE_MM(rule->rectMm.height(), 0);
        QCOMPARE(rule->penWidthMm, 0.0);
        // The rule keeps the layout's pen width of 0, while the box has its own 0.3 mm pen and no
        // fill colour, which stays invalid.
        const ReportItem *box = page.item("HBox");
        QCOMPARE(box->kind, ReportItem::Rect);
        QCOMPARE(box->rectMm, QRectF(kLeft + 0.5, 22.7 + 0.2, 190.8, 0.8));
        QCOMPARE(box->penWidthMm, 0.3);
        QVERIFY(!box->fillColor.isValid());

        // Items come in print order: title band's first, footer's last.
        QCOMPARE(page.items.first().name, QStringLiteral("TitleLabel"));
        QCOMPARE(page.items.last().band, QStringLiteral("FooterBand"));
    }

    // The "#,##0" mask groups thousands with dots. The row -2500.5 shows that a half rounds away
    // from zero, to -2.501.
    void rightAlignedElementsEndAtTheirRightEdge_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("millions") << 1234567.0 << "1.234.567";
        QTest::newRow("small") << 5.0 << "5";
        QTest::newRow("negative half") << -2500.5 << "-2.501";
    }
    // The item's box ends at the layout's right edge whatever the text's width, so a longer number
    // grows leftwards. The box stays between 0.5 and 30 mm wide. With one row the summary total
    // equals that row's amount, so SumTotal must show the same text.
    void rightAlignedElementsEndAtTheirRightEdge()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        auto form = loadForm(REPORT_TEST_LAYOUT);
        DataSet data;
        fill(data, {{"A", "Vara", amount, QDate(2024, 1, 1), 0}});
        form->setDataSet(&data);
        const ReportPage page = form->prepare().page(0);
        const ReportItem *item = page.item("DAmount");
        QVERIFY(item);
        QCOMPARE(item->text(), text);
        QCOMPARE(item->alignment, Qt::Alignment(Qt::AlignRight));
        QCOMPARE_MM(item->rectMm.right(), kLeft + 177.5);
        QVERIFY(item->rectMm.width() > 0.5);
        QVERIFY(item->rectMm.width() < 30);
        QCOMPARE_MM(page.item("TitleRight")->rectMm.right(), kLeft + 182.0);
        QCOMPARE_MM(page.item("SumTotal")->rectMm.right(), kLeft + 177.5);
        QCOMPARE(page.item("SumTotal")->text(), text);
    }

    void alignmentInsideBoxes_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("right");
        QTest::addColumn<double>("boxLeft");  // -1: not checked (the text's width decides)
        QTest::addColumn<double>("boxRight"); // -1: not checked
        QTest::addColumn<int>("drawn");
        // The box depends on which of left, width and right are set. A right edge with a width
        // ends the box there and draws the text right-aligned even for AlignLeft (110 = 150 − 40).
        // AlignRight with width 0 runs the box to the band's 184.6 mm edge. A left-aligned box of
        // width 0 is as wide as its text, so its right edge goes unchecked.
        QTest::newRow("right in a box") << int(ReportLabel::AlignRight) << 158.2 << 26.5 << 0.0 << 158.2 << 184.7
                                        << int(Qt::AlignRight);
        QTest::newRow("right to the band's edge") << int(ReportLabel::AlignRight) << 100.0 << 0.0 << 0.0 << 100.0
                                                  << 184.6 << int(Qt::AlignRight);
        QTest::newRow("right edge with width") << int(ReportLabel::AlignLeft) << 0.0 << 40.0 << 150.0 << 110.0 << 150.0
                                               << int(Qt::AlignRight);
        QTest::newRow("centre in a box") << int(ReportLabel::AlignCenter) << 136.0 << 45.8 << 0.0 << 136.0 << 181.8
                                         << int(Qt::AlignHCenter);
        QTest::newRow("left, as wide as the text") << int(ReportLabel::AlignLeft) << 10.0 << 0.0 << 0.0 << 10.0 << -1.0
                                                   << int(Qt::AlignLeft);
    }
    // Adds a probe label to the title band in code, leaving the layout's own elements as they are.
    // It then compares the drawn box with the row's expectations, measured from the left margin.
    // In every row the box must come out wider than 10 mm.
    void alignmentInsideBoxes()
    {
        QFETCH(int, alignment);
        QFETCH(double, left);
        QFETCH(double, width);
        QFETCH(double, right);
        QFETCH(double, boxLeft);
        QFETCH(double, boxRight);
        QFETCH(int, drawn);
        auto form = loadForm(REPORT_TEST_LAYOUT);
        auto *label = new ReportLabel(form->element<ReportBand>(QStringLiteral("TitleBand")));
        label->setObjectName(QStringLiteral("Probe"));
        label->setText(QStringLiteral("Uppgjör númer: Z12"));
        label->setAlignment(ReportLabel::Alignment(alignment));
        label->setLeftMm(left);
        label->setWidthMm(width);
        label->setRightMm(right);
        const ReportDocument doc = form->prepare(); // the item lives in the document
        const ReportItem *item = doc.page(0).item("Probe");
        QVERIFY(item);
        // The drawn alignment is a Qt flag, converted from the label's own alignment enum.
        QCOMPARE(int(item->alignment), drawn);
        if (boxLeft >= 0)
            QCOMPARE_MM(item->rectMm.left(), kLeft + boxLeft);
        if (boxRight >= 0)
            QCOMPARE_MM(item->rectMm.right(), kLeft + boxRight);
        QVERIFY(item->rectMm.width() > 10);
    }

    // Centring puts the title's middle at the band's middle, 12.7 + 92.3 = 105.0 mm from the
    // paper's left edge.
    void centredTitleSitsInTheMiddleOfTheBand()
    {
        auto form = loadForm(REPORT_TEST_LAYOUT);
        auto *label = form->element<ReportLabel>(QStringLiteral("TitleLabel"));
        label->setAlignment(ReportLabel::AlignCenter);
        const ReportDocument doc = form->prepare();
        const ReportItem *item = doc.page(0).item("TitleLabel");
        QVERIFY(item);
        QCOMPARE_MM(item->rectMm.center().x(), kLeft + 184.6 / 2);
        QCOMPARE(item->alignment, Qt::Alignment(Qt::AlignHCenter));
    }

    // A label of a fixed width keeps its text inside its box: cut off with a
    // mark, or broken into lines when it wraps (long words anywhere).
    void fixedWidthTextStaysInItsBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<double>("right"); // 0: placed by its left edge
        QTest::addColumn<bool>("whole");   // printed as given
        // The 32-character code contains no spaces, so wrapping it must break inside the word.
        const QString longNumber = QStringLiteral("ABCDEFGHIJ-0123456789-KLMNOPQRST");
        QTest::newRow("long, cut off") << longNumber << false << 0.0 << false;
        QTest::newRow("long, right-aligned, cut off") << longNumber << false << 120.0 << false;
        QTest::newRow("long, wrapped") << longNumber << true << 0.0 << true;
        QTest::newRow("long words, wrapped") << QStringLiteral("Vörunúmer 1234567890123456789012345") << true << 0.0
                                             << true;
        QTest::newRow("short") << QStringLiteral("1001") << false << 0.0 << true;
    }
    // The probe is 19.1 mm wide and set in 9 pt. Stretch follows wrap, so a wrapped probe may grow
    // in height while its width must stay 19.1 mm.
    void fixedWidthTextStaysInItsBox()
    {
        QFETCH(QString, text);
        QFETCH(bool, wrap);
        QFETCH(double, right);
        QFETCH(bool, whole);
        auto form = loadForm(REPORT_TEST_LAYOUT);
        auto *label = new ReportLabel(form->element<ReportBand>(QStringLiteral("TitleBand")));
        label->setObjectName(QStringLiteral("Probe"));
        label->setText(text);
        label->setLeftMm(6.1);
        label->setRightMm(right);
        label->setWidthMm(19.1);
        label->setFontSize(9);
        label->setWordWrap(wrap);
        label->setStretch(wrap);
        const ReportDocument doc = form->prepare();
        const ReportItem *item = doc.page(0).item("Probe");
        QVERIFY(item);
        QCOMPARE_MM(item->rectMm.width(), 19.1);
        // Text is measured on a 1200 dpi image. The advance in dots times 25.4 / 1200 gives
        // millimetres, and 1e-6 mm of slack absorbs rounding.
        QImage device(1, 1, QImage::Format_ARGB32);
        device.setDotsPerMeterX(qRound(1200 / 0.0254));
        device.setDotsPerMeterY(qRound(1200 / 0.0254));
        const QFontMetricsF fm(item->font, &device);
        for (const QString &line : item->lines)
            QVERIFY2(fm.horizontalAdvance(line) * 25.4 / 1200 <= 19.1 + 1e-6, qPrintable(line));
        if (whole) {
            // Spaces are removed on both sides before comparing, since a break at a space may drop
            // that space. All other characters must print, in order.
            QCOMPARE(item->lines.join(QString()).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
        } else {
            // A cut-off label keeps a single line ending in the cut-off mark. Everything before
            // the mark must be the start of the original text.
            QCOMPARE(item->lines.size(), 1);
            QVERIFY2(item->lines.first().endsWith(QChar(0x2026)), qPrintable(item->lines.first()));
            QVERIFY(text.startsWith(item->lines.first().chopped(1)));
        }
    }

    // A detail row taller than a page's body (an item name of many lines)
    // fills the page down to the footer and continues on the next page;
    // every line prints once, nothing over the footer or off the paper.
    void tallRowContinuesOnTheNextPage_data()
    {
        QTest::addColumn<int>("before"); // ordinary rows before the tall one
        QTest::addColumn<int>("lines");  // lines of the tall row's name
        QTest::addColumn<int>("after");
        // The tall name is "Lína 1" to "Lína n" joined by newlines, so each line is known and can
        // be found again on the pages.
        QTest::newRow("first row, two pages") << 0 << 70 << 0;
        QTest::newRow("first row, three pages") << 0 << 150 << 2;
        QTest::newRow("after twenty rows") << 20 << 70 << 3;
    }
    // Disables the groups, builds before + 1 + after plain rows and gives row `before` the tall
    // name. That row alone must span at least two pages.
    void tallRowContinuesOnTheNextPage()
    {
        QFETCH(int, before);
        QFETCH(int, lines);
        QFETCH(int, after);
        auto form = loadForm(REPORT_TEST_LAYOUT);
        withoutGroups(*form);
        QStringList nameLines;
        for (int i = 1; i <= lines; ++i)
            nameLines << QStringLiteral("Lína %1").arg(i);
        QVector<Row> rows = plainRows(before + 1 + after);
        rows[before].name = nameLines.join(QLatin1Char('\n'));
        DataSet data;
        fill(data, rows);
        form->setDataSet(&data);
        const ReportDocument doc = form->prepare();
        QVERIFY(doc.pageCount() >= 2);

        QStringList printed;
        int amounts = 0, pagesWithTheRow = 0, summaries = 0;
        // On every page the footer sits on the bottom margin, and every other band and item ends
        // at or above kFooterTop.
        for (int p = 0; p < doc.pageCount(); ++p) {
            const ReportPage &page = doc.page(p);
            const ReportBandPlacement *footer = page.band("FooterBand");
            QVERIFY(footer);
            QCOMPARE_MM(footer->rectMm.top(), kFooterTop);
            for (const ReportBandPlacement &b : page.bands) {
                if (b.name == QLatin1String("FooterBand"))
                    continue;
                QVERIFY2(b.rectMm.bottom() <= kFooterTop + 1e-6, qPrintable(QStringLiteral("%1 on page %2").arg(b.name).arg(p + 1)));
                // The tall row must appear as a DetailBand placement on at least two pages,
                // meaning it is split rather than moved whole to a fresh page.
                if (b.name == QLatin1String("DetailBand") && b.row == before)
                    ++pagesWithTheRow;
            }
            summaries += page.bandCount("SummaryBand");
            for (const ReportItem &item : page.items) {
                if (item.band == QLatin1String("FooterBand"))
                    continue;
                QVERIFY2(item.rectMm.bottom() <= kFooterTop + 1e-6, qPrintable(item.name + QLatin1Char(' ') + item.text()));
                // Only DName items starting with the marker are collected. Their lines, appended
                // page by page, must equal the original list: no line repeated, dropped or
                // reordered.
                if (item.name == QLatin1String("DName") && item.lines.first().startsWith(QStringLiteral("Lína")))
                    printed << item.lines;
                // Row i of plainRows carries the amount 1000·(i+1), as the total checked in
                // rowsFlowOverPages implies, so this matches only the tall row. Its amount must
                // print on exactly one of the pages the row spans.
                if (item.name == QLatin1String("DAmount") && item.text() == Format::amount(1000.0 * (before + 1)))
                    ++amounts;
            }
        }
        QCOMPARE(printed, nameLines);
        QVERIFY(pagesWithTheRow >= 2);
        QCOMPARE(amounts, 1);
        QCOMPARE(summaries, 1);
        // The summary prints exactly once, and it does so on the last page.
        QCOMPARE(doc.page(doc.pageCount() - 1).bandCount("SummaryBand"), 1);
    }

    // A long name wraps inside its 61.6 mm column and grows its row by whole lines, which pushes
    // the next row down.
    void wrappedTextGrowsTheDetailBand()
    {
        auto form = loadForm(REPORT_TEST_LAYOUT);
        withoutGroups(*form);
        const QString longName = QStringLiteral(
            "Mjög langt vöruheiti sem fer langt yfir breidd dálksins og brotnar því í fleiri línur en eina");
        DataSet data;
        fill(data, {{"A", longName, 100, QDate(2024, 1, 1), 0}, {"A", "Stutt", 200, QDate(2024, 1, 1), 0}});
        form->setDataSet(&data);
        const ReportPage page = form->prepare().page(0);

        const ReportItem *name = page.item("DName");
        QVERIFY(name->lines.size() >= 2);
        // Joining the lines with single spaces gives back the name exactly. So breaks fall only at
        // spaces, and the space at each break is not printed.
        QCOMPARE(name->lines.join(QLatin1Char(' ')), longName); // broken at spaces, nothing lost
        QCOMPARE_MM(name->rectMm.width(), 61.6);
        QCOMPARE_MM(name->rectMm.height(), name->lines.size() * name->lineHeightMm);

        // Every line fits the column, measured as the PDF writer will.
        QImage device(1, 1, QImage::Format_ARGB32);
        device.setDotsPerMeterX(qRound(1200 / 0.0254));
        device.setDotsPerMeterY(qRound(1200 / 0.0254));
        const QFontMetricsF fm(name->font, &device);
        for (const QString &line : name->lines)
            QVERIFY2(fm.horizontalAdvance(line) * 25.4 / 1200 <= 61.6 + 1e-6, qPrintable(line));

        // The band grows by the extra lines; the next row starts below it.
        const ReportBandPlacement *first = page.band("DetailBand", 0);
        const ReportBandPlacement *second = page.band("DetailBand", 1);
        // A 5 mm row with n lines is 5 + (n − 1) × the line height tall, because the first line
        // fits the band's own height. For example, three lines of 4 mm would give 13 mm.
        QCOMPARE_MM(first->rectMm.height(), 5.0 + (name->lines.size() - 1) * name->lineHeightMm);
        QCOMPARE_MM(second->rectMm.top(), first->rectMm.bottom());
        QCOMPARE_MM(second->rectMm.height(), 5.0);
        QCOMPARE(page.item("DName", 1)->lines, QStringList{"Stutt"});

        // A memo that may not stretch keeps to its height: the footer memo
        // holds two 9 pt lines in 8 mm.
        form->element<ReportMemo>(QStringLiteral("FooterMemo"))
            ->setLines({QStringLiteral("Ein"), QStringLiteral("tvær"), QStringLiteral("þrjár"), QStringLiteral("fjórar")});
        const ReportPage again = form->prepare().page(0);
        // A memo that may not stretch drops the lines beyond its height instead of growing, so the
        // footer stays 15 mm and keeps its place.
        QCOMPARE(again.item("FooterMemo")->lines, QStringList({"Ein", "tvær"}));
        QCOMPARE_MM(again.band("FooterBand")->rectMm.height(), 15.0);
    }

    void rowsFlowOverPages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("two pages") << 60 << 2;
        QTest::newRow("three pages") << 120 << 3;
    }
    // Page 1's body runs from 30.7 mm, below the 10 mm title and the 8 mm header, to 269.3 mm.
    // That is 238.6 mm, which holds 47 five-millimetre rows. Later pages start at 20.7 mm and hold
    // 49. So 60 rows = 47 + 13 on 2 pages, and 120 rows = 47 + 49 + 24 on 3 pages.
    void rowsFlowOverPages()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        auto form = loadForm(REPORT_TEST_LAYOUT);
        withoutGroups(*form);
        DataSet data;
        fill(data, plainRows(rows));
        form->setDataSet(&data);
        const ReportDocument doc = form->prepare();
        QCOMPARE(doc.pageCount(), pages);

        QVector<int> printedRows;
        int summaries = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const ReportPage &page = doc.page(p);
            const QStringList names = bandNames(page);
            // Title once; the column header at the top of every page; the footer at the bottom of every page.
            QCOMPARE(page.bandCount("TitleBand"), p == 0 ? 1 : 0);
            // Without the title, the column header is the first band of a later page and sits on
            // the 12.7 mm top margin.
            QCOMPARE(names.at(p == 0 ? 1 : 0), QStringLiteral("HeaderBand"));
            QCOMPARE_MM(page.band("HeaderBand")->rectMm.top(), p == 0 ? 22.7 : 12.7);
            QCOMPARE(names.last(), QStringLiteral("FooterBand"));
            QCOMPARE_MM(page.band("FooterBand")->rectMm.top(), kFooterTop);
            // Page numbers count from 1, and the page count is known on every page, including the
            // first.
            QCOMPARE(page.item("PageNo")->text(), QStringLiteral("Síða %1").arg(p + 1));
            QCOMPARE(page.item("PageCnt")->text(), QStringLiteral("af %1").arg(pages));
            QCOMPARE_MM(page.item("PageNo")->rectMm.right(), kLeft + 170.0);
            QCOMPARE(page.item("HName")->text(), QStringLiteral("Vöruheiti"));
            // y tracks the previous band's bottom, so bands may touch but never overlap; the 1e-6
            // absorbs rounding.
            double y = 0;
            for (const auto &b : page.bands) {
                QVERIFY2(b.rectMm.top() >= y - 1e-6, "bands overlap");
                y = b.rectMm.bottom();
                if (b.type != ReportBand::PageFooter)
                    QVERIFY2(b.rectMm.bottom() <= kFooterTop + 1e-6, "a band runs into the page footer");
                if (b.name == QLatin1String("DetailBand"))
                    printedRows << b.row;
            }
            summaries += page.bandCount("SummaryBand");
            // Every page except the last must have no summary.
            if (p + 1 < doc.pageCount())
                QCOMPARE(page.bandCount("SummaryBand"), 0);
        }
        QCOMPARE(summaries, 1);
        QVector<int> expected;
        for (int i = 0; i < rows; ++i)
            expected << i;
        // Rows print once each, in order, across all pages.
        QCOMPARE(printedRows, expected);
        // The summary follows the last row directly.
        const ReportPage &last = doc.page(doc.pageCount() - 1);
        const int s = bandNames(last).indexOf("SummaryBand");
        QCOMPARE(last.bands[s - 1].name, QStringLiteral("DetailBand"));
        QCOMPARE(last.bands[s - 1].row, rows - 1);
        QCOMPARE_MM(last.bands[s].rectMm.top(), last.bands[s - 1].rectMm.bottom());
        // The total is the sum of 1000·(i+1) over all rows, 1000·n(n+1)/2. For 60 rows that is
        // 1,830,000.
        QCOMPARE(last.item("SumTotal")->text(), Format::amount(1000.0 * rows * (rows + 1) / 2));
    }

    void summaryTakesItsLastRowsToTheNextPage_data()
    {
        QTest::addColumn<int>("keepRows");
        QTest::newRow("none") << 0;
        QTest::newRow("one (default)") << 1;
        QTest::newRow("two") << 2;
    }
    // Fills page 1 exactly with rows, so the summary cannot follow them, and checks how many rows
    // keepWithRows takes along to page 2.
    void summaryTakesItsLastRowsToTheNextPage()
    {
        QFETCH(int, keepRows);
        auto form = loadForm(REPORT_TEST_LAYOUT);
        withoutGroups(*form);
        auto *summary = form->element<ReportBand>(QStringLiteral("SummaryBand"));
        QCOMPARE(summary->keepWithRows(), 1);
        summary->setKeepWithRows(keepRows);

        // As many 5 mm rows as page 1 holds; the 30.7 mm summary does not fit after them.
        const double bodyTop = 12.7 + 10 + 8;
        // 269.3 − 30.7 = 238.6 mm holds 47 rows and leaves 3.6 mm, less than the summary's height.
        const int rows = int((kFooterTop - bodyTop) / 5.0);
        QVERIFY(kFooterTop - bodyTop - rows * 5.0 < summary->heightMm());
        DataSet data;
        fill(data, plainRows(rows));
        form->setDataSet(&data);
        const ReportDocument doc = form->prepare();

        QCOMPARE(doc.pageCount(), 2);
        // With keepWithRows set to n, the last n rows move to page 2 with the summary. For n = 2,
        // page 1 keeps 45 rows. For n = 0, the summary goes over alone.
        QCOMPARE(doc.page(0).bandCount("DetailBand"), rows - keepRows);
        QCOMPARE(doc.page(0).bandCount("SummaryBand"), 0);
        const ReportPage &second = doc.page(1);
        QCOMPARE(second.bandCount("DetailBand"), keepRows);
        QStringList expected{"HeaderBand"};
        for (int i = 0; i < keepRows; ++i)
            expected << "DetailBand";
        expected << "SummaryBand" << "FooterBand";
        QCOMPARE(bandNames(second), expected);
        if (keepRows > 0)
            QCOMPARE(second.band("DetailBand", keepRows - 1)->row, rows - 1);
        // On page 2 the summary starts below the 8 mm header and the n moved rows: for n = 1, at
        // 12.7 + 8 + 5 = 25.7 mm.
        QCOMPARE_MM(second.band("SummaryBand")->rectMm.top(), 12.7 + 8 + keepRows * 5.0);
    }

    void summaryThatFitsStaysWithItsRows()
    {
        auto form = loadForm(REPORT_TEST_LAYOUT);
        withoutGroups(*form);
        const double bodyTop = 12.7 + 10 + 8;
        // The largest count that still leaves room for the summary.
        const int rows = int((kFooterTop - bodyTop - 30.7) / 5.0);
        DataSet data;
        fill(data, plainRows(rows));
        form->setDataSet(&data);
        const ReportDocument doc = form->prepare();
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.page(0).bandCount("DetailBand"), rows);
        QCOMPARE_MM(doc.page(0).band("SummaryBand")->rectMm.top(), bodyTop + rows * 5.0);
    }

    void reportWithoutRowsStillPrints_data()
    {
        QTest::addColumn<bool>("nullData");
        QTest::newRow("empty dataset") << false;
        QTest::newRow("no dataset") << true;
    }
    // Both an empty DataSet and no DataSet at all print one page without group or detail bands. A
    // sum over no rows prints "0".
    void reportWithoutRowsStillPrints()
    {
        QFETCH(bool, nullData);
        auto form = loadForm(REPORT_TEST_LAYOUT);
        DataSet data;
        fill(data, {});
        form->setDataSet(nullData ? nullptr : &data);
        const ReportDocument doc = form->prepare();
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(bandNames(doc.page(0)), QStringList({"TitleBand", "HeaderBand", "SummaryBand", "FooterBand"}));
        QCOMPARE(doc.page(0).item("SumTotal")->text(), QStringLiteral("0"));
        QCOMPARE(doc.page(0).item("PageNo")->text(), QStringLiteral("Síða 1"));

        // With printIfEmpty off, the same empty report yields zero pages.
        form->setPrintIfEmpty(false);
        QCOMPARE(form->prepare().pageCount(), 0);
    }

    // A group breaks whenever the group field differs from the previous row, not per distinct
    // value. So the second "Drykkir" run opens a third group.
    void groupBandsPrintWhenTheGroupChanges()
    {
        auto form = loadForm(REPORT_TEST_LAYOUT);
        DataSet data;
        fill(data, {{"Drykkir", "Kaffi", 1000, QDate(2024, 1, 1), 0},
                    {"Drykkir", "Te", 2500, QDate(2024, 1, 1), 0},
                    {"Matur", "Brauð", 1234567, QDate(2024, 1, 1), 0},
                    {"Drykkir", "Safi", 10, QDate(2024, 1, 1), 0}});
        form->setDataSet(&data);
        const ReportPage page = form->prepare().page(0);
        QCOMPARE(bandNames(page),
                 QStringList({"TitleBand", "HeaderBand", "GroupHead", "DetailBand", "DetailBand", "GroupFoot",
                              "GroupHead", "DetailBand", "GroupFoot", "GroupHead", "DetailBand", "GroupFoot",
                              "SummaryBand", "FooterBand"}));
        QCOMPARE(page.item("GroupName", 0)->text(), QStringLiteral("Drykkir"));
        QCOMPARE(page.item("GroupName", 1)->text(), QStringLiteral("Matur"));
        QCOMPARE(page.item("GroupName", 2)->text(), QStringLiteral("Drykkir"));
        // Group sums: 1000 + 2500 = 3.500, then 1.234.567 and 10. The summary adds all four rows,
        // giving 1.238.077.
        QCOMPARE(page.item("GroupSum", 0)->text(), QStringLiteral("3.500"));
        QCOMPARE(page.item("GroupSum", 1)->text(), QStringLiteral("1.234.567"));
        QCOMPARE(page.item("GroupSum", 2)->text(), QStringLiteral("10"));
        QCOMPARE(page.item("GroupCount", 0)->text(), QStringLiteral("2"));
        QCOMPARE(page.item("GroupCount", 1)->text(), QStringLiteral("1"));
        QCOMPARE(page.item("SumTotal")->text(), QStringLiteral("1.238.077"));
        // A group header carries its group's first row (row 2 opens the second group), and a
        // footer carries its group's last row (row 1 closes the first).
        QCOMPARE(page.band("GroupHead", 1)->row, 2);
        QCOMPARE(page.band("GroupFoot", 0)->row, 1);
    }

    void groupHeaderNeverEndsAPage()
    {
        auto form = loadForm(REPORT_TEST_LAYOUT);
        form->element<ReportBand>(QStringLiteral("GroupFoot"))->setEnabled(false);
        // Only the header's own keeping may move it (not the summary's).
        form->element<ReportBand>(QStringLiteral("SummaryBand"))->setKeepWithRows(0);
        // Rows of group A fill page 1 up to just under 6 mm + 5 mm, so the
        // header of group B fits there but its first row does not.
        const double bodyTop = 12.7 + 10 + 8 + 6; // after A's header
        // The body starts at 36.7 mm, so aRows = int((269.3 − 36.7 − 6) / 5) = 45. After them 7.6
        // mm remain, room for B's 6 mm header but not for the header plus its 5 mm row.
        const int aRows = int((kFooterTop - bodyTop - 6) / 5.0);
        QVERIFY(kFooterTop - bodyTop - aRows * 5.0 >= 6.0);
        QVERIFY(kFooterTop - bodyTop - aRows * 5.0 < 11.0);
        QVector<Row> rows = plainRows(aRows);
        rows << Row{"B", "Síðasta", 1, QDate(2024, 1, 1), 0};
        DataSet data;
        fill(data, rows);
        form->setDataSet(&data);
        const ReportDocument doc = form->prepare();
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(doc.page(0).bandCount("GroupHead"), 1);
        // B's header moved to page 2 together with its row instead of ending page 1.
        QCOMPARE(bandNames(doc.page(1)), QStringList({"HeaderBand", "GroupHead", "DetailBand", "SummaryBand", "FooterBand"}));
        QCOMPARE(doc.page(1).item("GroupName")->text(), QStringLiteral("B"));
    }

    // DetailChild is switched off in the layout. Once enabled, it prints right after each detail
    // band and carries the same row.
    void childBandsFollowTheirBandWhenOn()
    {
        auto form = loadForm(REPORT_TEST_LAYOUT);
        withoutGroups(*form);
        DataSet data;
        fill(data, plainRows(2));
        form->setDataSet(&data);
        QCOMPARE(form->prepare().page(0).bandCount("DetailChild"), 0);

        form->element<ReportBand>(QStringLiteral("DetailChild"))->setEnabled(true);
        const ReportPage page = form->prepare().page(0);
        QCOMPARE(bandNames(page), QStringList({"TitleBand", "HeaderBand", "DetailBand", "DetailChild", "DetailBand",
                                               "DetailChild", "SummaryBand", "FooterBand"}));
        QCOMPARE(page.band("DetailChild", 1)->row, 1);
        QCOMPARE(page.item("ChildText", 1)->text(), QStringLiteral("Raðnúmer"));

        // Switching the detail band off takes its children with it.
        form->element<ReportBand>(QStringLiteral("DetailBand"))->setEnabled(false);
        // Disabling the detail band also removes its child band from the page.
        QCOMPARE(bandNames(form->prepare().page(0)), QStringList({"TitleBand", "HeaderBand", "SummaryBand", "FooterBand"}));
    }

    // The print hook runs once per row while currentRow is set, and its return value replaces the
    // field's text. An empty result leaves no item. After prepare, currentRow is back to -1.
    void printHooksAndSwitchedOffElements()
    {
        auto form = loadForm(REPORT_TEST_LAYOUT);
        withoutGroups(*form);
        DataSet data;
        fill(data, {{"A", "Kaffi", 100, QDate(2024, 1, 1), 0}, {"A", "Te", 200, QDate(2024, 1, 1), 10}});
        form->setDataSet(&data);
        QVector<int> hookRows;
        auto *discount = form->element<ReportField>(QStringLiteral("DDiscount"));
        discount->setPrintHook([&](const QString &text) {
            hookRows << form->currentRow();
            return text == QLatin1String("0") ? QString() : text + QLatin1Char('%');
        });
        // A disabled field and an invisible label both leave no item, while the header's other
        // label still prints.
        form->element<ReportField>(QStringLiteral("DDate"))->setEnabled(false);
        form->element<ReportLabel>(QStringLiteral("HName"))->setVisible(false);

        const ReportPage page = form->prepare().page(0);
        QCOMPARE(hookRows, QVector<int>({0, 1}));
        QCOMPARE(form->currentRow(), -1);
        // Row 0's discount printed empty, so only row 1's is on the page.
        QVERIFY(page.item("DDiscount", 1) == nullptr);
        QCOMPARE(page.item("DDiscount")->text(), QStringLiteral("10%"));
        QCOMPARE_MM(page.item("DDiscount")->rectMm.top(), page.band("DetailBand", 1)->rectMm.top() + 0.5);
        QVERIFY(page.item("DDate") == nullptr);
        QVERIFY(page.item("HName") == nullptr);
        QVERIFY(page.item("HAmount") != nullptr);

        // Labels set in code print their new text; the layout's is gone.
        form->element<ReportLabel>(QStringLiteral("TitleRight"))->setText(QStringLiteral("KREDITREIKNINGUR"));
        form->element<ReportMemo>(QStringLiteral("FooterMemo"))->addLine(QStringLiteral("Athugasemd"));
        const ReportPage again = form->prepare().page(0);
        QCOMPARE(again.item("TitleRight")->text(), QStringLiteral("KREDITREIKNINGUR"));
        QCOMPARE(again.item("FooterMemo")->text(), QStringLiteral("Athugasemd"));
    }

    // A BeforePrint that returns false skips the band for that row. Odd rows are skipped here, so
    // rows 0 and 2 print, and the second placement is row 2.
    void bandBeforePrintCanSkipAPrint()
    {
        auto form = loadForm(REPORT_TEST_LAYOUT);
        withoutGroups(*form);
        DataSet data;
        fill(data, plainRows(4));
        form->setDataSet(&data);
        form->element<ReportBand>(QStringLiteral("DetailBand"))->setBeforePrint([&] { return form->currentRow() % 2 == 0; });
        const ReportPage page = form->prepare().page(0);
        QCOMPARE(page.bandCount("DetailBand"), 2);
        QCOMPARE(page.band("DetailBand", 1)->row, 2);
    }

    // The dataset has no "upphaed" column, which DAmount, GroupSum and SumTotal name. prepare
    // throws with that name in its message and resets currentRow even after throwing.
    void missingFieldsFailLoudly()
    {
        auto form = loadForm(REPORT_TEST_LAYOUT);
        DataSet data;
        data.addField(QStringLiteral("flokkur"), QMetaType::QString);
        data.addField(QStringLiteral("heiti"), QMetaType::QString);
        data.addField(QStringLiteral("dags"), QMetaType::QDate);
        data.addField(QStringLiteral("afslattur"), QMetaType::Double);
        data.appendRow({"A", "Kaffi", QDate(2024, 1, 1), 0.0});
        form->setDataSet(&data);
        try {
            form->prepare();
            QFAIL("a field naming a missing column must fail");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QLatin1String("upphaed")), e.what());
        }
        QCOMPARE(form->currentRow(), -1);
        // Switched-off fields may name anything.
        for (const char *name : {"DAmount", "GroupSum", "SumTotal"})
            form->element<ReportField>(QLatin1String(name))->setEnabled(false);
        // Once the fields naming the missing column are disabled, the report prints.
        QCOMPARE(form->prepare().pageCount(), 1);

        // A group field naming a missing column is checked as well and throws.
        form->element<ReportBand>(QStringLiteral("GroupHead"))->setGroupField(QStringLiteral("nosuch"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, form->prepare());
    }

    // Column names match regardless of case ("HEITI", "Upphaed"). No group column is needed
    // because the groups are off.
    void fieldNamesIgnoreCase()
    {
        auto form = loadForm(REPORT_TEST_LAYOUT);
        withoutGroups(*form);
        DataSet data;
        data.addField(QStringLiteral("HEITI"), QMetaType::QString);
        data.addField(QStringLiteral("Upphaed"), QMetaType::Double);
        data.addField(QStringLiteral("dags"), QMetaType::QDate);
        data.addField(QStringLiteral("afslattur"), QMetaType::Double);
        data.appendRow({"Kaffi", 1234567.0, QDate(), 0.0});
        form->setDataSet(&data);
        const ReportPage page = form->prepare().page(0);
        QCOMPARE(page.item("DName")->text(), QStringLiteral("Kaffi"));
        QCOMPARE(page.item("DAmount")->text(), QStringLiteral("1.234.567"));
        // The item is absent rather than empty, just as with an empty print-hook result.
        QVERIFY(page.item("DDate") == nullptr); // a null date prints empty
    }

    // Landscape swaps the paper to 297 × 210 mm. The right margin stays 12.7, so bands are 297 −
    // 20 − 12.7 = 264.3 mm wide. The footer ends on the 10 mm bottom margin at 200 mm, and
    // elements follow the new left margin.
    void landscapeAndMargins()
    {
        auto form = loadForm(REPORT_TEST_LAYOUT);
        withoutGroups(*form);
        form->setLandscape(true);
        form->setLeftMarginMm(20);
        form->setBottomMarginMm(10);
        DataSet data;
        fill(data, plainRows(1));
        form->setDataSet(&data);
        const ReportDocument doc = form->prepare();
        QVERIFY(doc.isLandscape());
        QCOMPARE(doc.paperSizeMm(), QSizeF(297, 210));
        QCOMPARE_MM(doc.page(0).band("DetailBand")->rectMm.left(), 20);
        QCOMPARE_MM(doc.page(0).band("DetailBand")->rectMm.width(), 297 - 20 - 12.7);
        QCOMPARE_MM(doc.page(0).band("FooterBand")->rectMm.bottom(), 200);
        QCOMPARE_MM(doc.page(0).item("DAmount")->rectMm.right(), 20 + 177.5);
    }

    void formatValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // In masks, "," groups thousands with dots and the decimal point prints as a comma. "0"
        // forces a digit, "#" is an optional one, and text after the digits is copied.
        QTest::newRow("grouped") << QVariant(1234567.0) << "#,##0" << "1.234.567";
        // Halves round away from zero: -1234.5 becomes -1.235, and 0.5 under "0" becomes 1.
        QTest::newRow("grouped half away") << QVariant(-1234.5) << "#,##0" << "-1.235";
        QTest::newRow("grouped int") << QVariant(qlonglong(9876543210)) << "#,##0" << "9.876.543.210";
        QTest::newRow("two decimals") << QVariant(1234.5) << "#,##0.00" << "1.234,50";
        // Values at or beyond the 64-bit integer range, up to 1e20, still print every digit.
        QTest::newRow("2^63 grouped") << QVariant(9223372036854775808.0) << "#,##0" << "9.223.372.036.854.775.808";
        QTest::newRow("-2^63 with text") << QVariant(-9223372036854775808.0) << "#,##0 kr."
                                         << "-9.223.372.036.854.775.808 kr.";
        // ";" separates the positive, negative and zero sections; here a negative value takes the
        // bracketed section.
        QTest::newRow("1e20 in parentheses") << QVariant(-1e20) << "#,##0;(#,##0)" << "(100.000.000.000.000.000.000)";
        QTest::newRow("plain whole") << QVariant(0.5) << "0" << "1";
        QTest::newRow("optional decimals") << QVariant(2.5) << "0.0#" << "2,5";
        QTest::newRow("text around") << QVariant(1234.5) << "#,##0 kr." << "1.235 kr.";
        // 0.2 under a zero section of '' prints nothing.
        QTest::newRow("zero section") << QVariant(0.2) << "#,##0;-#,##0;''" << "";
        QTest::newRow("negative section") << QVariant(-5.0) << "#,##0;(#,##0)" << "(5)";
        // Text that parses as a number is formatted as one; other text passes through unchanged.
        QTest::newRow("number from text") << QVariant(QStringLiteral("1500")) << "#,##0" << "1.500";
        QTest::newRow("text stays text") << QVariant(QStringLiteral("abc")) << "#,##0" << "abc";
        // An empty mask prints the value in its own form: whole numbers without decimals, dates as
        // dd.mm.yyyy, and midnight date-times as the date alone.
        QTest::newRow("own whole") << QVariant(3.0) << "" << "3";
        QTest::newRow("own decimal") << QVariant(2.5) << "" << "2,5";
        QTest::newRow("own int") << QVariant(42) << "" << "42";
        QTest::newRow("own text") << QVariant(QStringLiteral("Þórður")) << "" << "Þórður";
        QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << "dd.mm.yyyy" << "05.03.2024";
        QTest::newRow("own date") << QVariant(QDate(2024, 3, 5)) << "" << "05.03.2024";
        QTest::newRow("own midnight") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << "" << "05.03.2024";
        QTest::newRow("own date time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))) << ""
                                       << "05.03.2024 14:07:09";
        QTest::newRow("date time mask") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)))
                                        << "dd.mm.yyyy hh:nn:ss" << "05.03.2024 14:07:09";
        // "mm" after "hh" means minutes, and so does "nn".
        QTest::newRow("mm after hh is minutes") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7)))
                                                << "hh:mm" << "14:07";
        QTest::newRow("date from text") << QVariant(QStringLiteral("2024-12-31")) << "dd.mm.yyyy" << "31.12.2024";
        // The 1899-12-30 date, an invalid date, a null QVariant and a null double all print empty.
        QTest::newRow("zero date") << QVariant(QDate(1899, 12, 30)) << "dd.mm.yyyy" << "";
        QTest::newRow("invalid date") << QVariant(QDate()) << "dd.mm.yyyy" << "";
        QTest::newRow("null") << QVariant() << "#,##0" << "";
        QTest::newRow("null double") << QVariant(QMetaType(QMetaType::Double)) << "#,##0" << "";
    }
    void formatValue()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(ReportField::formatValue(value, format), text);
    }

    // Clock::set pins the time that the Date item reads.
    void sysDataTitleAndDate()
    {
        auto form = loadForm(REPORT_TEST_LAYOUT);
        Clock::set(QDateTime(QDate(2024, 2, 29), QTime(8, 30)));
        auto *date = new ReportSysData(form->element<ReportBand>(QStringLiteral("TitleBand")));
        date->setObjectName(QStringLiteral("Today"));
        date->setData(ReportSysData::Date);
        auto *title = new ReportSysData(form->element<ReportBand>(QStringLiteral("TitleBand")));
        title->setObjectName(QStringLiteral("Title"));
        title->setData(ReportSysData::ReportTitle);
        title->setText(QStringLiteral("Heiti: "));
        const ReportPage page = form->prepare().page(0);
        // The clock is reset right after prepare, before any QCOMPARE can return early and leave
        // it pinned.
        Clock::set(QDateTime());
        QCOMPARE(page.item("Today")->text(), QStringLiteral("29.02.2024"));
        // A ReportTitle item prints its own text followed by the form's report title.
        QCOMPARE(page.item("Title")->text(), QStringLiteral("Heiti: Prófunarskýrsla"));
    }
};

ZZ_TEST_MAIN(TestReport)
#include "tst_report.moc"
