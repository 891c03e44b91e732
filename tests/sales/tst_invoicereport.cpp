// The A4 invoice: the page model of the filled report form (layout, VAT
// classes, credit invoices, two pages, copy mark, a fill replacing the last),
// its PDF read back with pdftotext, and the fill by account-invoice id from
// the database.
#include "DialogRecorder.h"
#include "InvoiceTestData.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/Db.h"
#include "platform/Format.h"
#include "sales/SalesForms.h"
#include "sales/UInvoiceReports.h"
#include "sales/UQ_Reikningur_A4_2.h"
#include "shell/ScreenRegistry.h"
#include "shell/uCurrentCompanyInfo.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>

using namespace InvoiceTestData;

namespace {

// Distance from the paper's left and top edges to the report's area, in mm; header item positions
// in the table below are measured from it.
constexpr double kMargin = 12.7;
// A4 is 297 mm high; after the 12.7 mm bottom margin and the 44.2 mm footer band, the footer
// starts at 240.1 mm on every page, and no other band may reach below that.
constexpr double kFooterTop = 297.0 - 12.7 - 44.2; // the page footer's top on the paper

// The page model of an invoice as the preview would get it.
ReportDocument previewOf(TCustomerInvoice &inv, bool copy = true)
{
    // The connection is never opened; printing a TCustomerInvoice that already holds its lines
    // needs no database.
    DbConnection unused(QStringLiteral("unused"));
    OutputCatcher catcher;
    // The last argument asks for a preview; OutputCatcher collects the page model instead of
    // showing a window, so nothing blocks.
    TInvoiceReports(unused).ExportInvoiceToPrinter(inv, copy, true);
    // value(0) returns an empty document if nothing was previewed, so a failed fill shows up as
    // missing items rather than a crash.
    return catcher.previews.value(0);
}

QString textOf(const ReportPage &page, const QString &name, int nth = 0)
{
    // The placeholder lets a test compare "not printed" in the same QCOMPARE as a printed text, as
    // the expected tables do.
    const ReportItem *item = page.item(name, nth);
    return item ? item->text() : QStringLiteral("<not printed>");
}

// Positions are compared in mm to within 0.01 mm, which allows for rounding in the layout but not
// for any real shift.
bool near(double a, double b) { return std::abs(a - b) < 0.01; }

// Detail rows of a document in print order.
QList<int> detailRows(const ReportDocument &doc)
{
    // A row split over two pages is placed twice and so appears twice here;
    // itemNameTallerThanAPageContinues counts on that.
    QList<int> rows;
    for (const ReportPage &p : doc.pages())
        for (const ReportBandPlacement &b : p.bands)
            if (b.name == QLatin1String("Q_sales_list"))
                rows << b.row;
    return rows;
}

} // namespace

class TestInvoiceReport : public QObject {
    Q_OBJECT

    DialogRecorder m_dialogs; // no message may block the run
    std::unique_ptr<TestShell::Shell> m_shell;

private slots:
    void initTestCase()
    {
        // The report forms must be registered before the shell starts, so that the shell can
        // create the shared startup form.
        registerSalesForms();
        m_shell = TestShell::start(QStringLiteral("Verslunin Hekla ehf."));
        // Header texts are read from this object at fill time; tests that move it away to print
        // without a letterhead put it back afterwards, because later tests expect these values.
        TCurrentCompanyInfo *info = Form2->CurrentCompanyInfo.get();
        QVERIFY(info);
        info->Name = QStringLiteral("Verslunin Hekla ehf.");
        info->Address = QStringLiteral("Skólavörðustígur 7");
        info->PostCode = QStringLiteral("101 Reykjavík");
        info->SSN = QStringLiteral("6502871239");
        info->Vatnr = QStringLiteral("123456");
        info->teleph = QStringLiteral("5551234");
    }
    void cleanupTestCase() { m_shell.reset(); }

    // The report form the main window creates at start is the one every fill uses.
    void startupFormIsTheSharedForm()
    {
        QVERIFY(ScreenRegistry::has(QStringLiteral("TQ_Reikningur_A4_2")));
        // Before createStartupForms no shared form exists; afterwards the registry, the shell and
        // the class's instance() all return the same widget.
        QCOMPARE(Form2->startupForm(QStringLiteral("TQ_Reikningur_A4_2")), nullptr);
        Form2->createStartupForms();
        QWidget *shared = Form2->startupForm(QStringLiteral("TQ_Reikningur_A4_2"));
        QVERIFY(qobject_cast<TQ_Reikningur_A4_2 *>(shared));
        QCOMPARE(TQ_Reikningur_A4_2::instance(), shared);

        auto inv = invoice();
        // The fill writes into the shared form itself, so its labels afterwards hold the values of
        // the last invoice printed.
        previewOf(*inv);
        QCOMPARE(static_cast<TQ_Reikningur_A4_2 *>(shared)->element<ReportLabel>(QStringLiteral("QRLabel14"))->text(),
                 QStringLiteral("Nr. 41234"));
        QCOMPARE(static_cast<TQ_Reikningur_A4_2 *>(shared)->reportTitle(), QStringLiteral("Reikningur4"));
    }

    // Every element of the column header and page footer: its text, where
    // it stands on the paper (left or right edge, top) and its font.
    void headerAndFooterLayout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // A value of −1 in left or right picks which edge is checked: an element is either
        // left-aligned and checked at its left edge, or right-aligned and checked at its right
        // edge.
        QTest::addColumn<double>("left");  // -1: right-aligned
        QTest::addColumn<double>("right"); // -1: left-aligned
        // Offsets are relative to the band's top: the page margin for header elements and
        // kFooterTop for footer elements.
        QTest::addColumn<double>("top");   // from the band's top
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("footer");

        auto row = [](const char *tag, const char *name, const char *text, double left, double right, double top,
                      double pt, bool bold, bool footer = false) {
            QTest::newRow(tag) << QString::fromUtf8(name) << QString::fromUtf8(text) << left << right << top << pt << bold
                               << footer;
        };
        // Example: the company name must start at 12.7 + 1.1 = 13.8 mm from the left and 12.7 +
        // 2.1 = 14.8 mm from the top, in 14 pt bold.
        row("company name", "QRLabel29", "Verslunin Hekla ehf.", 1.1, -1, 2.1, 14, true);
        row("company address", "QRLabel23", "Skólavörðustígur 7", 1.1, -1, 8.5, 10, false);
        row("company postcode", "QRLabel24", "101 Reykjavík", 1.1, -1, 14.0, 10, false);
        row("company ssn", "QRLabel25", "Kt : 6502871239", 0.8, -1, 19.8, 10, false);
        row("company vat number", "QRLabel28", "Vsk. nr : 123456", 30.2, -1, 19.8, 10, false);
        row("company phone", "QRLabel27", "Sími : 5551234", 59.5, -1, 19.8, 10, false);
        row("title", "QRLabel1", "REIKNINGUR", -1, 182.0, 2.1, 14, true);
        row("number", "QRLabel14", "Nr. 41234", -1, 182.0, 9.5, 11, true);
        row("customer name", "QRLabel2", "Þórður Ásgeirsson", 5.3, -1, 33.6, 11, true);
        row("customer ssn", "QRLabel3", "Kt. 0101302989", 5.3, -1, 38.9, 10, false);
        row("customer address", "QRLabel4", "Laugavegur 12", 5.3, -1, 44.5, 10, false);
        row("customer postcode", "QRLabel5", "101 Reykjavík", 5.3, -1, 50.0, 10, false);
        row("date caption", "QRLabel21", "Dagsetning", 115.9, -1, 33.6, 10, false);
        row("date", "QRL_DAGS", "05.03.2026", -1, 178.6, 33.6, 10, false);
        row("due caption", "QRLabel19", "Gjalddagi", 115.9, -1, 38.9, 10, false);
        row("due", "QRLabel7", "19.03.2026", -1, 178.6, 38.9, 10, false);
        row("final due caption", "QRLabel18", "Eindagi", 115.9, -1, 44.5, 10, false);
        row("final due", "QRLabel33", "01.04.2026", -1, 178.6, 44.5, 10, false);
        row("salesperson caption", "QRLabel20", "Sölumaður", 115.9, -1, 50.0, 10, false);
        row("salesperson", "QRLabel6", "Guðrún", -1, 178.3, 50.0, 10, false);
        row("heading item number", "QRLabel8", "Vörunr.", -1, 17.7, 61.9, 9, true);
        row("heading item name", "QRLabel9", "Vöruheiti", -1, 43.9, 61.9, 9, true);
        row("heading quantity", "QRLabel15", "Magn", -1, 102.4, 61.9, 9, true);
        row("heading discount", "QRLabel16", "Afsláttur %", -1, 128.9, 61.9, 9, true);
        row("heading price", "QRLabel26", "Verð", -1, 149.0, 61.9, 9, true);
        row("heading total", "QRLabel39", "Samtals", -1, 177.3, 61.9, 9, true);
        row("remark", "QRMemo1", "Verk nr. 12 í Hafnarfirði", 4.2, -1, 2.6, 9, false, true);
        row("vat breakdown caption", "QRLabel36", "Sundurliðun vsk. upphæðar", 107.4, -1, 9.3, 8, true, true);
        // The 24 % and 11 % breakdown amounts come from the lines addVatClassLines adds, and the
        // memo comes from the Description set below.
        row("vat 24 caption", "QRLabel37", "Vsk. 24%", 113.8, -1, 14.3, 8, false, true);
        row("vat 24 amount", "QRLabel30", "4.800", 133.4, -1, 14.6, 8, false, true);
        row("vat 11 caption", "QRLabel38", "Vsk. 11%", 113.8, -1, 18.8, 8, false, true);
        row("vat 11 amount", "QRLabel44", "297", 133.4, -1, 18.8, 8, false, true);
        row("copy mark", "QRLabel46", "A F R I T", 1.1, -1, 24.3, 10, true, true);
        // The expected text ends in a space, so the label's text is compared exactly as it stands.
        row("legal line", "QRLabel17", "Þessi reikningur á uppruna sinn í rafrænu bókhaldskerfi skv. reglugerð nr. 505/2013. ",
            34.4, -1, 24.9, 7, true, true);
        // Example: the footer number's right edge must be at 12.7 + 183.9 = 196.6 mm, and its top
        // at 240.1 + 25.4 = 265.5 mm.
        row("footer number", "QRLabel22", "41234", -1, 183.9, 25.4, 16, false, true);
    }
    void headerAndFooterLayout()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(double, top);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(bool, footer);

        auto inv = invoice();
        addVatClassLines(*inv);
        // The memo prints only with a Description, so it is set for every row even though only the
        // memo row reads it.
        inv->Description = QStringLiteral("Verk nr. 12 í Hafnarfirði");
        const ReportDocument doc = previewOf(*inv);
        // All rows expect one page; a second page would place footer elements twice, and item()
        // would check only the first.
        QCOMPARE(doc.pageCount(), 1);
        const ReportItem *item = doc.page(0).item(name);
        QVERIFY2(item, qPrintable(name + QStringLiteral(" did not print")));
        QCOMPARE(item->text(), text);
        const double bandTop = footer ? kFooterTop : kMargin;
        QVERIFY2(near(item->rectMm.top(), bandTop + top), qPrintable(QString::number(item->rectMm.top())));
        if (left >= 0) {
            QVERIFY2(near(item->rectMm.left(), kMargin + left), qPrintable(QString::number(item->rectMm.left())));
            QVERIFY(item->alignment & Qt::AlignLeft);
        } else {
            QVERIFY2(near(item->rectMm.right(), kMargin + right), qPrintable(QString::number(item->rectMm.right())));
            QVERIFY(item->alignment & Qt::AlignRight);
        }
        QCOMPARE(item->font.pointSizeF(), points);
        QCOMPARE(item->font.bold(), bold);
        // Every element checked must use this font family, whatever its size or weight.
        QCOMPARE(item->font.family(), QStringLiteral("Arial"));
    }

    // Rules and the elements that never print on an invoice.
    void rulesAndSwitchedOffElements()
    {
        auto inv = invoice();
        addVatClassLines(*inv);
        const ReportPage page = previewOf(*inv).page(0);
        const ReportItem *thick = page.item(QStringLiteral("QRShape5"));
        QVERIFY(thick && thick->kind == ReportItem::Rect);
        // The thick rule under the letterhead is a filled rectangle 0.8 mm high, not a line,
        // across 190.8 mm from 13.2 mm.
        QVERIFY(near(thick->rectMm.left(), kMargin + 0.5) && near(thick->rectMm.top(), kMargin + 28.3));
        QVERIFY(near(thick->rectMm.width(), 190.8) && near(thick->rectMm.height(), 0.8));
        for (const char *name : {"QRShape3", "QRShape2", "QRShape8"})
            QVERIFY2(page.item(QLatin1String(name)) && page.item(QLatin1String(name))->kind == ReportItem::Line, name);
        QVERIFY(near(page.item(QStringLiteral("QRShape2"))->rectMm.width(), 172.2));
        const ReportItem *rule = page.item(QStringLiteral("QRShape1"));
        // The footer's rule lies at 240.1 + 23.5 = 263.6 mm and is as wide as the thick rule
        // above.
        QVERIFY(rule && near(rule->rectMm.top(), kFooterTop + 23.5) && near(rule->rectMm.width(), 190.8));

        // These elements must never be placed on an invoice, whatever the fill; item() returns
        // null for each.
        for (const char *name : {"QRLabel40", "QRLabel47", "QRExpr1", "QRExpr2", "QRDBAfhendingarsedill", "QRDBUpphaed2",
                                 "QRLabel48", "QRLabel49", "QRL_contact", "QRL_contact_name", "QRLina1", "QRLina2",
                                 "QRMemo2", "QRLabel10", "QRLabel31"})
            QVERIFY2(!page.item(QLatin1String(name)), name);
        QCOMPARE(page.bandCount(QStringLiteral("QRChildBand1")), 0);
        QCOMPARE(page.bandCount(QStringLiteral("QRChildBand2")), 0);
        QVERIFY(!page.texts().contains(QStringLiteral("Vörur")));
    }

    // Prices and totals without VAT per line; the VAT of each class; class 3
    // counts in the VAT total but has no breakdown line.
    void linesAndVatClasses()
    {
        auto inv = invoice();
        addVatClassLines(*inv);
        const ReportPage page = previewOf(*inv).page(0);
        QCOMPARE(page.bandCount(QStringLiteral("Q_sales_list")), 4);

        // The discount column is empty for lines without a discount and shows "10%" for the 10 %
        // line, whose total is 1000 × 3 × 0.9 = 2.700.
        const QStringList expected[] = {
            {"1001", "Kaffivél", "2", "<not printed>", "10.000", "20.000"},
            {"2002", "Bók um ævintýri", "3", "10%", "1.000", "2.700"},
            {"3003", "Gisting", "2", "<not printed>", "1.000", "2.000"},
            {"4004", "Frímerki", "1", "<not printed>", "500", "500"},
        };
        const QStringList fields{"QRDBVorunr", "QRDBVoruheiti", "QRDBMagn", "QRDBAfslattur", "QRDBEinverd", "QRDBUpphaed"};
        for (int r = 0; r < 4; ++r) {
            const ReportBandPlacement *band = page.band(QStringLiteral("Q_sales_list"), r);
            QCOMPARE(band->row, r);
            for (int f = 0; f < fields.size(); ++f) {
                QString got = QStringLiteral("<not printed>");
                for (const ReportItem &i : page.items)
                    if (i.name == fields[f] && near(i.rectMm.top(), band->rectMm.top() + 0.5))
                        got = i.text();
                QCOMPARE(got, expected[r][f]);
            }
        }
        const ReportItem *price = page.item(QStringLiteral("QRDBEinverd"));
        QVERIFY(near(price->rectMm.right(), kMargin + 148.4));
        QVERIFY(near(page.item(QStringLiteral("QRDBUpphaed"))->rectMm.right(), kMargin + 177.5));
        QVERIFY(near(page.item(QStringLiteral("QRDBMagn"))->rectMm.right(), kMargin + 102.4));
        QVERIFY(near(page.item(QStringLiteral("QRDBVorunr"))->rectMm.left(), kMargin + 6.1));
        QCOMPARE(page.item(QStringLiteral("QRDBVoruheiti"))->font.pointSizeF(), 9.0);

        QCOMPARE(textOf(page, "QRLabel30"), QStringLiteral("4.800"));
        QCOMPARE(textOf(page, "QRLabel44"), QStringLiteral("297"));
        QCOMPARE(textOf(page, "QRLabel11"), QStringLiteral("Upphæð án vsk"));
        // 20.000 + 2.700 + 2.000 + 500 = 25.200 without VAT; the VAT total 5.207 is 4.800 + 297
        // plus the 110 of the class-3 line, which has no breakdown line; 25.200 + 5.207 = 30.407.
        QCOMPARE(textOf(page, "QRLabel32"), QStringLiteral("25.200"));
        QCOMPARE(textOf(page, "QRLabel12"), QStringLiteral("Samtals vsk."));
        QCOMPARE(textOf(page, "QRLabel34"), QStringLiteral("5.207"));
        QCOMPARE(textOf(page, "QRLabel13"), QStringLiteral("Samtals upphæð með vsk."));
        QCOMPARE(textOf(page, "QRLabel35"), QStringLiteral("30.407"));
        QVERIFY(page.item(QStringLiteral("QRLabel35"))->font.bold());
        QVERIFY(near(page.item(QStringLiteral("QRLabel35"))->rectMm.right(), kMargin + 177.5));
        QVERIFY(near(page.item(QStringLiteral("QRLabel13"))->rectMm.right(), kMargin + 150.3));

        // The summary follows the last row directly.
        const ReportBandPlacement *summary = page.band(QStringLiteral("QRBand3"));
        // The summary band starts exactly at the bottom of the fourth row, with no gap and nothing
        // in between.
        QVERIFY(summary && near(summary->rectMm.top(), page.band(QStringLiteral("Q_sales_list"), 3)->rectMm.bottom()));
        QVERIFY(near(page.item(QStringLiteral("QRLabel32"))->rectMm.top(), summary->rectMm.top() + 9.5));
    }

    void titleFollowsTheSignOfTheTotal_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("total");
        // Any total below zero, even by one krona, makes a credit invoice; zero counts as an
        // ordinary invoice.
        QTest::newRow("credit of one krona") << -1.0 << "KREDITREIKNINGUR" << "-1";
        QTest::newRow("credit") << -12400.0 << "KREDITREIKNINGUR" << "-12.400";
        QTest::newRow("zero") << 0.0 << "REIKNINGUR" << "0";
        QTest::newRow("one krona") << 1.0 << "REIKNINGUR" << "1";
    }
    void titleFollowsTheSignOfTheTotal()
    {
        QFETCH(double, price);
        QFETCH(QString, title);
        QFETCH(QString, total);
        auto inv = invoice();
        inv->AddItemManual(QStringLiteral("1001"), QStringLiteral("Skil"), price, 1, 0, 24, 1);
        const ReportPage page = previewOf(*inv).page(0);
        QCOMPARE(textOf(page, "QRLabel1"), title);
        QCOMPARE(textOf(page, "QRLabel35"), total);
    }

    void copyMark_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("notPrinted");
        QTest::newRow("copy") << true << "QRLabel46" << "QRLabel47";
        QTest::newRow("original") << false << "QRLabel47" << "QRLabel46";
    }
    void copyMark()
    {
        QFETCH(bool, copy);
        QFETCH(QString, printed);
        QFETCH(QString, notPrinted);
        auto inv = invoice();
        // An original after a copy, and a copy after an original.
        previewOf(*inv, !copy);
        const ReportPage page = previewOf(*inv, copy).page(0);
        QVERIFY(page.item(printed));
        QVERIFY(!page.item(notPrinted));
        const QStringList texts = page.texts();
        QCOMPARE(texts.contains(QStringLiteral("A F R I T")), copy);
        QCOMPARE(texts.contains(QStringLiteral("F R U M R I T")), !copy);
    }

    // Header and footer on every page, the summary once after the last row,
    // never alone at the top of a page.
    void pagesKeepTheSummaryWithTheLastRows_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::newRow("one page") << 20 << 1;
        // 32 rows still fit on the first page, but the summary does not fit below them, so it
        // starts page two.
        QTest::newRow("rows fill page one, the summary does not fit") << 32 << 2;
        QTest::newRow("two pages") << 50 << 2;
        // With 60 rows the summary cannot fit after the last row on page two, so that row moves to
        // page three with the summary and the summary never starts a page alone.
        QTest::newRow("the summary takes the last row to a third page") << 60 << 3;
        QTest::newRow("three pages") << 70 << 3;
    }
    void pagesKeepTheSummaryWithTheLastRows()
    {
        QFETCH(int, lines);
        QFETCH(int, pages);
        auto inv = invoice();
        for (int i = 0; i < lines; ++i)
            inv->AddItemManual(QString::number(1000 + i), QStringLiteral("Vara %1").arg(i), 124, 1, 0, 24, 1);
        const ReportDocument doc = previewOf(*inv);
        QCOMPARE(doc.pageCount(), pages);

        QList<int> all;
        for (int i = 0; i < lines; ++i)
            all << i;
        // Every row prints once, in order; a skipped or repeated row breaks this comparison.
        QCOMPARE(detailRows(doc), all);
        int summaries = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const ReportPage &page = doc.page(p);
            QCOMPARE(page.bandCount(QStringLiteral("QRBand1")), 1);
            // Every page starts with the column header band and ends with the footer at 240.1 mm,
            // which carries the copy mark and the number.
            QCOMPARE(page.bands.first().name, QStringLiteral("QRBand1"));
            QCOMPARE(page.bandCount(QStringLiteral("QRBand4")), 1);
            QVERIFY(near(page.band(QStringLiteral("QRBand4"))->rectMm.top(), kFooterTop));
            QCOMPARE(textOf(page, "QRLabel26"), QStringLiteral("Verð"));
            QCOMPARE(textOf(page, "QRLabel46"), QStringLiteral("A F R I T"));
            QCOMPARE(textOf(page, "QRLabel22"), QStringLiteral("41234"));
            summaries += page.bandCount(QStringLiteral("QRBand3"));
            for (const ReportBandPlacement &b : page.bands)
                QVERIFY2(b.rectMm.bottom() <= kFooterTop + 0.01 || b.name == QLatin1String("QRBand4"), qPrintable(b.name));
        }
        QCOMPARE(summaries, 1);
        const ReportPage &last = doc.page(doc.pageCount() - 1);
        QCOMPARE(last.bandCount(QStringLiteral("QRBand3")), 1);
        QVERIFY(last.bandCount(QStringLiteral("Q_sales_list")) >= 1);
        const int n = last.bandCount(QStringLiteral("Q_sales_list"));
        QCOMPARE(last.band(QStringLiteral("Q_sales_list"), n - 1)->row, lines - 1);
        QVERIFY(near(last.band(QStringLiteral("QRBand3"))->rectMm.top(),
                     last.band(QStringLiteral("Q_sales_list"), n - 1)->rectMm.bottom()));
        // The grand total prints only with the summary on the last page; for 50 lines it is 124 ×
        // 50 = 6.200.
        QCOMPARE(textOf(last, "QRLabel35"), Format::amount(124.0 * lines));
    }

    // A long item name wraps inside its 61.6 mm column and makes its row taller.
    void longNameWrapsAndStretchesTheRow()
    {
        auto inv = invoice();
        inv->AddItemManual(QStringLiteral("1001"),
                           QStringLiteral("Háþrýstidæla með tveimur slöngum, þremur stútum og sérstökum "
                                          "burðarpoka úr endurunnu efni"),
                           10000, 1, 0, 24, 1);
        inv->AddItemManual(QStringLiteral("1002"), QStringLiteral("Stútur"), 124, 1, 0, 24, 1);
        const ReportPage page = previewOf(*inv).page(0);
        const ReportItem *name = page.item(QStringLiteral("QRDBVoruheiti"));
        QVERIFY(name->lines.size() >= 2);
        QVERIFY(near(name->rectMm.width(), 61.6));
        QFontMetricsF fm(name->font);
        for (const QString &l : name->lines)
            QVERIFY2(fm.horizontalAdvance(l) * 25.4 / 96 <= 61.6 + 0.5, qPrintable(l));
        const ReportBandPlacement *first = page.band(QStringLiteral("Q_sales_list"), 0);
        // One line of text is taken as 5 mm; a row more than 1 mm taller shows the band grew with
        // the wrapped name, and the next row starts at its bottom.
        QVERIFY(first->rectMm.height() > 5.0 + 1.0);
        QVERIFY(near(page.band(QStringLiteral("Q_sales_list"), 1)->rectMm.top(), first->rectMm.bottom()));
    }

    // Text is measured as the PDF writer draws it.
    static double widthMm(const ReportItem &item, const QString &line)
    {
        QImage device(1, 1, QImage::Format_ARGB32);
        // 1200 dots per inch as dots per metre: 1200 / 0.0254 ≈ 47244. A width of 1200 pixels
        // therefore gives 1200 × 25.4 / 1200 = 25.4 mm.
        device.setDotsPerMeterX(qRound(1200 / 0.0254));
        device.setDotsPerMeterY(qRound(1200 / 0.0254));
        return QFontMetricsF(item.font, &device).horizontalAdvance(line) * 25.4 / 1200;
    }

    // An item number longer than its 19.1 mm box wraps inside it instead of
    // printing over the item name; nothing of it is lost.
    void longItemNumberStaysInItsBox_data()
    {
        QTest::addColumn<QString>("sku");
        // One word with no space has to be broken inside the word; the row with spaces can break
        // at them; "1001" fits on one line and must stay as it is.
        QTest::newRow("one long word") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789");
        QTest::newRow("with spaces") << QStringLiteral("ÞVOTTAVÉL 7000 SNÚNINGA HVÍT");
        QTest::newRow("fits") << QStringLiteral("1001");
    }
    void longItemNumberStaysInItsBox()
    {
        QFETCH(QString, sku);
        auto inv = invoice();
        inv->AddItemManual(sku, QStringLiteral("Þvottavél"), 10000, 1, 0, 24, 1);
        inv->AddItemManual(QStringLiteral("1002"), QStringLiteral("Stútur"), 124, 1, 0, 24, 1);
        const ReportPage page = previewOf(*inv).page(0);
        const ReportItem *number = page.item(QStringLiteral("QRDBVorunr"));
        const ReportItem *name = page.item(QStringLiteral("QRDBVoruheiti"));
        QVERIFY(number && name);
        // Spaces are removed on both sides because they may disappear at a break; all other
        // characters must print, in order.
        QCOMPARE(number->lines.join(QString()).remove(QLatin1Char(' ')), QString(sku).remove(QLatin1Char(' ')));
        for (const QString &l : number->lines) {
            QVERIFY2(widthMm(*number, l) <= 19.1 + 1e-6, qPrintable(l));
            // Each line must end before the item name starts, so the number never overlaps the
            // name, whatever the width of the gap between them.
            QVERIFY2(number->rectMm.left() + widthMm(*number, l) < name->rectMm.left(), qPrintable(l));
        }
        // The row grows with the number's lines; the next row starts below.
        const ReportBandPlacement *first = page.band(QStringLiteral("Q_sales_list"), 0);
        QVERIFY(first->rectMm.bottom() + 1e-6 >= number->rectMm.bottom());
        QVERIFY(near(page.band(QStringLiteral("Q_sales_list"), 1)->rectMm.top(), first->rectMm.bottom()));
    }

    // An item name of more lines than a page holds continues on the next
    // page instead of printing over the page footer and off the paper.
    void itemNameTallerThanAPageContinues()
    {
        auto inv = invoice();
        QStringList lines;
        for (int i = 1; i <= 60; ++i)
            lines << QStringLiteral("Raðnúmer %1").arg(1000 + i);
        // Sixty lines separated by newlines make a name taller than the room between the header
        // and the footer, so the row has to split.
        inv->AddItemManual(QStringLiteral("ABCDEFGHIJ-0123456789"), lines.join(QLatin1Char('\n')), 10000, 1, 0, 24, 1);
        inv->AddItemManual(QStringLiteral("1002"), QStringLiteral("Stútur"), 124, 1, 0, 24, 1);
        const ReportDocument doc = previewOf(*inv);
        QVERIFY(doc.pageCount() >= 2);
        QStringList printed;
        for (const ReportPage &page : doc.pages()) {
            QVERIFY(near(page.band(QStringLiteral("QRBand4"))->rectMm.top(), kFooterTop));
            for (const ReportItem &item : page.items) {
                if (item.band == QLatin1String("QRBand4"))
                    continue;
                // Footer items are skipped; every other item on every page must end above the
                // footer's top.
                QVERIFY2(item.rectMm.bottom() <= kFooterTop + 0.01, qPrintable(item.name + QLatin1Char(' ') + item.text()));
                if (item.name == QLatin1String("QRDBVoruheiti") && item.text() != QStringLiteral("Stútur"))
                    printed << item.lines;
            }
        }
        // Name lines collected across pages must equal the original sixty, in order, none lost or
        // repeated.
        QVERIFY2(printed == lines, qPrintable(printed.join(QLatin1Char('|'))));
        QCOMPARE(detailRows(doc).count(0), 2); // the first row on two pages
        // The total 10.000 + 124 = 10.124 prints once, on the last page.
        QCOMPARE(textOf(doc.page(doc.pageCount() - 1), "QRLabel35"), Format::amount(10000 + 124));
        // Setting this variable to a file path writes the document there as a PDF, to look at by
        // hand.
        if (qEnvironmentVariableIsSet("ZZ_KEEP_PDF_TALL")) // to look at
            doc.toPdf(qEnvironmentVariable("ZZ_KEEP_PDF_TALL"));
    }

    // An invoice without lines still prints its header, totals and footer.
    void invoiceWithoutLines()
    {
        auto inv = invoice();
        const ReportDocument doc = previewOf(*inv);
        QCOMPARE(doc.pageCount(), 1);
        const ReportPage &page = doc.page(0);
        QCOMPARE(page.bandCount(QStringLiteral("Q_sales_list")), 0);
        QCOMPARE(page.bandCount(QStringLiteral("QRBand1")), 1);
        QCOMPARE(page.bandCount(QStringLiteral("QRBand3")), 1);
        QCOMPARE(page.bandCount(QStringLiteral("QRBand4")), 1);
        // With no lines every total and both breakdown amounts print "0" rather than being left
        // out.
        for (const char *name : {"QRLabel32", "QRLabel34", "QRLabel35", "QRLabel30", "QRLabel44"})
            QCOMPARE(textOf(page, name), QStringLiteral("0"));
        QCOMPARE(textOf(page, "QRLabel1"), QStringLiteral("REIKNINGUR"));
    }

    // Filling invoice B after invoice A leaves nothing of A.
    void aFillReplacesEverythingOfTheLast()
    {
        auto a = invoice(QStringLiteral("70001"));
        addVatClassLines(*a);
        a->Description = QStringLiteral("Athugasemd A");
        // The −90000 line turns A's total negative, so A prints as a credit invoice and its title
        // and negative totals are among the texts B must not show.
        a->AddItemManual(QStringLiteral("9999"), QStringLiteral("Skilavara"), -90000, 1, 0, 24, 1);
        const QStringList textsOfA = previewOf(*a).page(0).texts();
        const QStringList onlyA{"KREDITREIKNINGUR", "Nr. 70001", "70001", "Þórður Ásgeirsson", "Kt. 0101302989",
                                "Laugavegur 12", "101 Reykjavík", "Athugasemd A", "Guðrún", "05.03.2026",
                                "19.03.2026", "01.04.2026", "Kaffivél", "Skilavara", "10%", "-12.212", "-59.593"};
        for (const QString &t : onlyA)
            QVERIFY2(textsOfA.contains(t), qPrintable(t));

        auto b = std::make_unique<TCustomerInvoice>();
        // B has no lines, no customer, no Description and no date, so each of A's values has to be
        // cleared by the fill rather than overwritten.
        b->date = QDateTime();
        b->Sma_SEQ = QStringLiteral("80002");
        // The company header is moved out during B's fill so B prints no letterhead either; it is
        // put back right after the fill because later tests expect it.
        std::unique_ptr<TCurrentCompanyInfo> saved = std::move(Form2->CurrentCompanyInfo);
        const ReportPage page = previewOf(*b).page(0);
        Form2->CurrentCompanyInfo = std::move(saved);
        const QStringList textsOfB = page.texts();
        for (const QString &t : onlyA)
            QVERIFY2(!textsOfB.contains(t), qPrintable(QStringLiteral("left over from the last invoice: ") + t));
        QCOMPARE(page.bandCount(QStringLiteral("Q_sales_list")), 0);
        QVERIFY(!page.item(QStringLiteral("QRMemo1")));
        QVERIFY(!page.item(QStringLiteral("QRLabel2")));
        // B's title is decided by its own zero total, not left at A's credit title.
        QCOMPARE(textOf(page, "QRLabel1"), QStringLiteral("REIKNINGUR"));
        QCOMPARE(textOf(page, "QRLabel14"), QStringLiteral("Nr. 80002"));
        QCOMPARE(textOf(page, "QRLabel35"), QStringLiteral("0"));
    }

    // No company header (the company database could not be reached at
    // start): the letterhead prints empty and the rest of the invoice prints.
    void absentCompanyHeaderPrintsAnEmptyLetterhead()
    {
        // Moving the pointer out leaves Form2 without a company header, the same state as when
        // none could be loaded at start.
        std::unique_ptr<TCurrentCompanyInfo> saved = std::move(Form2->CurrentCompanyInfo);
        auto inv = invoice();
        addVatClassLines(*inv);
        const ReportPage page = previewOf(*inv).page(0);
        Form2->CurrentCompanyInfo = std::move(saved);
        // Each letterhead element must be missing, not printed with empty or stale text, while the
        // customer and totals still print.
        for (const char *name : {"QRLabel29", "QRLabel23", "QRLabel24", "QRLabel25", "QRLabel28", "QRLabel27"})
            QVERIFY2(!page.item(QLatin1String(name)), name);
        QCOMPARE(textOf(page, "QRLabel2"), QStringLiteral("Þórður Ásgeirsson"));
        QCOMPARE(textOf(page, "QRLabel35"), QStringLiteral("30.407"));

        // And back: the next invoice has its letterhead again.
        QCOMPARE(textOf(previewOf(*inv).page(0), "QRLabel29"), QStringLiteral("Verslunin Hekla ehf."));
    }

    // Missing and zero dates print empty, never "30.12.1899".
    void zeroDatesPrintEmpty_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::newRow("missing") << QDateTime();
        // A date stored as zero on the old platform must be treated the same as a missing one.
        QTest::newRow("zero date of the old platform") << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        QTest::newRow("year one") << QDateTime(QDate(1, 1, 1), QTime(0, 0));
    }
    void zeroDatesPrintEmpty()
    {
        QFETCH(QDateTime, value);
        auto inv = invoice();
        inv->date = value;
        inv->Gjalddagi = value;
        inv->Eindagi = value;
        const ReportPage page = previewOf(*inv).page(0);
        for (const char *name : {"QRL_DAGS", "QRLabel7", "QRLabel33"})
            QVERIFY2(!page.item(QLatin1String(name)), name);
        // Only the values are left out; the captions beside them still print.
        QCOMPARE(textOf(page, "QRLabel21"), QStringLiteral("Dagsetning"));
    }

    // The preview flag means preview; without it the invoice goes straight
    // to the printer.
    void previewOrPrinter()
    {
        DbConnection unused(QStringLiteral("unused"));
        auto inv = invoice();
        addVatClassLines(*inv);
        // One catcher counts both kinds of output across the two calls, so each call must add
        // exactly one entry, and only to its own list.
        OutputCatcher catcher;
        TInvoiceReports(unused).ExportInvoiceToPrinter(*inv, true, true);
        QCOMPARE(catcher.previews.size(), 1);
        QCOMPARE(catcher.prints.size(), 0);
        // With copy and preview both false the invoice goes to the printer as an original, so the
        // original mark prints instead of the copy mark.
        TInvoiceReports(unused).ExportInvoiceToPrinter(*inv, false, false);
        QCOMPARE(catcher.previews.size(), 1);
        QCOMPARE(catcher.prints.size(), 1);
        QCOMPARE(textOf(catcher.prints[0].page(0), "QRLabel47"), QStringLiteral("F R U M R I T"));
        QCOMPARE(catcher.prints[0].title(), QStringLiteral("Reikningur4"));
    }

    // The PDF as a reader sees it: Icelandic letters, "#,##0" amounts with
    // "." between thousands, dd.mm.yyyy dates, the copy mark.
    void pdfReadBack()
    {
        QTemporaryDir dir;
        auto inv = invoice(QStringLiteral("41234"));
        addVatClassLines(*inv);
        inv->AddItemManual(QStringLiteral("5005"), QStringLiteral("Þvottavél Æðarfugl ÖÐÞ"), 1240000, 1, 0, 24, 1);
        inv->Description = QStringLiteral("Afhent á verkstað");
        const QString path = dir.filePath(QStringLiteral("R41234.PDF"));
        DbConnection unused(QStringLiteral("unused"));
        // The second argument asks for the copy mark; the file is written to path.
        TInvoiceReports(unused).ExportInvoiceToPDF(*inv, true, path);

        // pdfInfo reads the page count and the document title from the file's metadata, so the
        // report title must reach the PDF as well as the preview.
        QCOMPARE(pdfInfo(path, QStringLiteral("Pages")), QStringLiteral("1"));
        QCOMPARE(pdfInfo(path, QStringLiteral("Title")), QStringLiteral("Reikningur4"));
        const QString text = pdfText(path);
        if (qEnvironmentVariableIsSet("ZZ_KEEP_PDF"))
            QFile::copy(path, qEnvironmentVariable("ZZ_KEEP_PDF"));
        // The amounts include the extra 1.240.000 line at 24 %: 1.000.000 without VAT and 240.000
        // VAT, so 25.200 + 1.000.000 = 1.025.200, 5.207 + 240.000 = 245.207, 1.270.407 in all, and
        // the 24 % breakdown is 4.800 + 240.000 = 244.800.
        for (const char *expected :
             {"Verslunin Hekla ehf.", "Skólavörðustígur 7", "Kt : 6502871239", "Vsk. nr : 123456", "Sími : 5551234",
              "REIKNINGUR", "Nr. 41234", "Þórður Ásgeirsson", "Kt. 0101302989", "101 Reykjavík", "05.03.2026",
              "19.03.2026", "01.04.2026", "Sölumaður", "Guðrún", "Afsláttur %", "Þvottavél Æðarfugl ÖÐÞ", "1.000.000",
              "10%", "Upphæð án vsk", "1.025.200", "Samtals vsk.", "245.207", "Samtals upphæð með vsk.", "1.270.407",
              "Sundurliðun vsk. upphæðar", "244.800", "Afhent á verkstað",
              "Þessi reikningur á uppruna sinn í rafrænu bókhaldskerfi skv. reglugerð nr. 505/2013."})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // pdftotext may close up the spaced letters of the copy mark.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("A ?F ?R ?I ?T"))));
        QVERIFY(!text.contains(QRegularExpression(QStringLiteral("F ?R ?U ?M ?R ?I ?T"))));
        // Checked separately because "REIKNINGUR" in the list above would also match inside the
        // credit title.
        QVERIFY(!text.contains(QStringLiteral("KREDITREIKNINGUR")));
    }

    // A file that cannot be written fails loudly and leaves nothing behind.
    void pdfThatCannotBeWrittenThrows()
    {
        QTemporaryDir dir;
        // The subfolder does not exist, so the file cannot be created.
        const QString path = dir.filePath(QStringLiteral("missing/R1.PDF"));
        auto inv = invoice();
        DbConnection unused(QStringLiteral("unused"));
        // The error is raised as std::runtime_error, and no partial file may remain at the path.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, TInvoiceReports(unused).ExportInvoiceToPDF(*inv, true, path));
        QVERIFY(!QFile::exists(path));
    }

    // Sale numbers become file names only in a safe form.
    void fileNameOfASaleNumber_data()
    {
        QTest::addColumn<QString>("smaSeq");
        QTest::addColumn<QString>("baseName");
        // "R" is always put in front; in these rows ASCII letters, digits, "-" and "_" are kept,
        // and every other character is dropped, including dots, slashes, backslashes, colons,
        // spaces and non-ASCII letters.
        QTest::newRow("digits") << "41234" << "R41234";
        QTest::newRow("leading zeros") << "0041" << "R0041";
        QTest::newRow("letters and dashes") << "A-12_b" << "RA-12_b";
        // Removing dots and slashes means a sale number cannot reach any folder other than the one
        // the PDF is written to.
        QTest::newRow("parent folder") << "../../etc/passwd" << "Retcpasswd";
        QTest::newRow("absolute path") << "/tmp/x" << "Rtmpx";
        QTest::newRow("windows path") << "..\\C:\\x" << "RCx";
        QTest::newRow("spaces and dots") << " 12.5 " << "R125";
        QTest::newRow("icelandic letters") << "Þ1ð" << "R1";
        // An empty sale number still gives a name made of the prefix alone.
        QTest::newRow("empty") << "" << "R";
    }
    void fileNameOfASaleNumber()
    {
        QFETCH(QString, smaSeq);
        QFETCH(QString, baseName);
        QCOMPARE(InvoicePdfBaseName(smaSeq), baseName);
    }

    // The fill by account-invoice id reads the invoice, its sale, customer
    // (or the delivery branch) and lines from the database.
    void fillByInvoiceId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("expected"); // element=text pairs

        // Invoice 10 reads sale 100, which has HAfslattur 0.9: without VAT (3590 − 590) × 0.9 =
        // 2.700, VAT 590 × 0.9 = 531, total 3.231. The breakdown amounts 480 and 110 are the
        // stored VSKA and VSKB, not scaled. The line shows 2480 / 1.24 = 2.000 and 2232 / 1.24 =
        // 1.800.
        QTest::newRow("ordinary invoice with a whole-receipt discount")
            << "10"
            << QStringList{"QRLabel1=REIKNINGUR", "QRLabel14=Nr. 41234", "QRLabel22=41234", "QRL_DAGS=01.12.2026",
                           "QRLabel7=01.01.2027", "QRLabel33=11.01.2027", "QRLabel2=Þórður Ásgeirsson",
                           "QRLabel3=Kt. 0101302989", "QRLabel4=Laugavegur 12", "QRLabel5=101",
                           "QRLabel6=Anna", "QRMemo1=Pöntun nr. 4100", "QRLabel30=480", "QRLabel44=110",
                           // (3.590 - 590) × 0.9 and 590 × 0.9
                           "QRLabel32=2.700", "QRLabel34=531", "QRLabel35=3.231",
                           "QRDBVorunr=1001", "QRDBEinverd=2.000", "QRDBUpphaed=1.800", "QRDBAfslattur=10%",
                           "QRLabel29=Verslunin Hekla ehf.", "QRLabel46=A F R I T"};
        // Invoice 11's sale has quantity −1 and total −1110, so it prints as a credit invoice with
        // −1.000 without VAT.
        QTest::newRow("credit invoice")
            << "11"
            << QStringList{"QRLabel1=KREDITREIKNINGUR", "QRLabel14=Nr. 41235", "QRLabel35=-1.110",
                           "QRLabel32=-1.000", "QRDBMagn=-1", "QRDBUpphaed=-1.000"};
        // That customer has utibu set, and its sale has an order row naming branch 3, so the name
        // joins the customer and branch names and the address lines come from the branch; the
        // customer's ssn is still printed.
        QTest::newRow("customer with delivery branches")
            << "12"
            << QStringList{"QRLabel2=Byggingavörur hf., Útibú Selfossi", "QRLabel4=Austurvegi 1",
                           "QRLabel5=800 Selfoss", "QRLabel3=Kt. 5501012340", "QRLabel14=Nr. 41236"};
        // An id with no invoice still produces a preview; the number label keeps its prefix with
        // nothing after it, and customer, date and line elements are left out.
        QTest::newRow("unknown invoice prints empty")
            << "999"
            << QStringList{"QRLabel1=REIKNINGUR", "QRLabel14=Nr. ", "QRLabel35=0", "QRLabel2=<not printed>",
                           "QRL_DAGS=<not printed>", "QRDBVorunr=<not printed>"};
    }
    void fillByInvoiceId()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, expected);
        // The static keeps one database for all data rows of this test, so the company is created
        // and filled only on the first row.
        static QString database;
        if (database.isEmpty()) {
            database = QStringLiteral("m") + TestDb::createCompany(QStringLiteral("Reikningar eftir númeri"));
            TestDb::runSql(database, QStringLiteral(
                "INSERT INTO vsk_flokkar (id, name, VSK) VALUES (1,'Almennt',24),(2,'Lægra',11);"
                "INSERT INTO customers (id, name, ssn, address, postCode, utibu) VALUES"
                " ('0101302989','Þórður Ásgeirsson','0101302989','Laugavegur 12','101',0),"
                " ('5501012340','Byggingavörur hf.','5501012340','Aðalgata 1','600 Akureyri',1);"
                "INSERT INTO kvittanir (id, date, customer, salesperson, sum, vsk, VSKA, VSKB, HAfslattur, Sma_SEQ) VALUES"
                " (100,'2026-12-01 10:11:12','0101302989','Anna',3590,590,480,110,0.9,'41234'),"
                " (101,'2026-12-02 10:00:00','0101302989','Bjarki',-1110,-110,0,-110,1,'41235'),"
                " (102,'2026-12-03 10:00:00','5501012340','Anna',1240,240,240,0,1,'41236');"
                "INSERT INTO kvittanir_items (kvitt_id, vorunr, voruheiti, verd, afslattur, magn, vskFlokkur, samtals) VALUES"
                " (100,'1001','Hamar',2480,10,1,1,2232),(100,'2002','Kaffi',1110,0,1,2,1110),"
                " (101,'2002','Kaffi',1110,0,-1,2,-1110),(102,'1001','Hamar',1240,0,1,1,1240);"
                "INSERT INTO reikningur (id, date, custid, payment, gjalddagi, eindagi, Athugasemd, KvittunID) VALUES"
                " (10,'2026-12-01 10:12:00','0101302989',3231,'2027-01-01','2027-01-11','Pöntun nr. 4100',100),"
                " (11,'2026-12-02 10:01:00','0101302989',-1110,'2026-12-16','2026-12-16','',101),"
                " (12,'2026-12-03 10:01:00','5501012340',1240,'2026-12-17','2026-12-17','',102);"
                "INSERT INTO reikninga_faerslur (dags, kvittun_nr, upphaed, reikningsnr, cust_id) VALUES"
                " ('2026-12-01 10:12:00',100,-3231,10,'0101302989'),('2026-12-02 10:01:00',101,1110,11,'0101302989'),"
                " ('2026-12-03 10:01:00',102,-1240,12,'5501012340');"
                "INSERT INTO dry_utibu (id, name, addr1, Addr2) VALUES (3,'Útibú Selfossi','Austurvegi 1','800 Selfoss');"
                "INSERT INTO dry_pantanir (kvittid, utibu) VALUES (102,3);"));
        }
        auto conn = TestDb::connect(database);
        OutputCatcher catcher;
        // The id is passed as a string; with preview on, the page is compared pair by pair as
        // "name=text", so a failure shows which element differs.
        TInvoiceReports(*conn).ExportInvoiceByIdToPrinter(id, true, true);
        QCOMPARE(catcher.previews.size(), 1);
        const ReportPage &page = catcher.previews[0].page(0);
        for (const QString &pair : expected) {
            const QString name = pair.section(QLatin1Char('='), 0, 0);
            QCOMPARE(name + QLatin1Char('=') + textOf(page, name), pair);
        }
        // The same id sent straight to the printer without the copy flag prints as an original.
        TInvoiceReports(*conn).ExportInvoiceByIdToPrinter(id, false, false);
        QCOMPARE(catcher.prints.size(), 1);
        QVERIFY(catcher.prints[0].page(0).item(QStringLiteral("QRLabel47")));
    }
};

ZZ_TEST_MAIN(TestInvoiceReport)
#include "tst_invoicereport.moc"
