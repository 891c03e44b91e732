// Bulk PDF of 1,000 account invoices from the invoice list "Reikningar" on a
// private MariaDB server: all rows selected, "Vista (1000) sem PDF" into a
// folder, as the user does. Measured against a floor: the same pages' texts
// drawn straight onto QPdfWriter, one file per invoice, without the report
// engine (no database, no fill, no layout, one thread, no sync to disk).
// Each timing is taken three times, alternating; min, median and max are
// printed, the ratio is that of the medians. Goal: the list's save within
// 1.3 times the floor; the exit code is 1 when it is missed.

#include "BenchServer.h"
#include "BenchStats.h"
#include "TestDb.h"
#include "TestShell.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/Report.h"
#include "sales/SalesForms.h"
#include "sales/UInvoice.h"
#include "sales/UInvoiceReports.h"
#include "sales/U_CustomerInvoices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int Invoices = 1000;
constexpr int Runs = 3;

// 1,000 account invoices in March 2026 for 50 customers, 3 to 8 lines each
// in two VAT classes, every sale paid on account.
QString dataSql()
{
    return QStringLiteral(R"(
INSERT INTO vsk_flokkar (id, name, VSK) VALUES (1,'Almennt',24),(2,'Lægra þrep',11);
INSERT INTO customers (id, name, ssn, address, postCode)
  SELECT LPAD(seq, 10, '0'), CONCAT('Viðskiptavinur ', seq, ' ehf.'), LPAD(seq * 7919, 10, '0'),
         CONCAT('Aðalstræti ', seq), '101 Reykjavík'
  FROM seq_1_to_50;
INSERT INTO kvittanir (id, date, customer, salesperson, HAfslattur, NrKassa, Sma_SEQ, isReikningur)
  SELECT seq, TIMESTAMP('2026-03-01') + INTERVAL (seq * 2671) MOD (30 * 86400) SECOND, LPAD(1 + seq MOD 50, 10, '0'),
         ELT(1 + seq MOD 3, 'Anna', 'Guðrún', 'Þórður'), 1, 1, CAST(40000 + seq AS CHAR), 1
  FROM seq_1_to_1000;
INSERT INTO kvittanir_items (kvitt_id, date, vorunr, voruheiti, verd, afslattur, magn, vskFlokkur, samtals, VSKProsenta)
  SELECT k.seq, TIMESTAMP('2026-03-01'), CONCAT('V', 1000 + (k.seq * 7 + l.seq) MOD 900),
         CONCAT(ELT(1 + (k.seq + l.seq) MOD 6, 'Kaffi', 'Þvottaefni', 'Skrúfjárn', 'Ýsuflök', 'Ávaxtasafi', 'Hamar'),
                ' nr. ', (k.seq * 7 + l.seq) MOD 900),
         100 * (1 + (k.seq + l.seq) MOD 97), 10 * ((k.seq + l.seq) MOD 3 = 0), 1 + l.seq MOD 4,
         1 + (k.seq + l.seq) MOD 2,
         100 * (1 + (k.seq + l.seq) MOD 97) * (1 + l.seq MOD 4) * (100 - 10 * ((k.seq + l.seq) MOD 3 = 0)) / 100,
         CASE WHEN (k.seq + l.seq) MOD 2 = 0 THEN 24 ELSE 11 END
  FROM seq_1_to_1000 k JOIN seq_1_to_8 l ON l.seq <= 3 + k.seq MOD 6;
UPDATE kvittanir k
  JOIN (SELECT kvitt_id, SUM(samtals) AS s,
               SUM(CASE WHEN vskFlokkur = 1 THEN samtals * 24 / 124 ELSE 0 END) AS a,
               SUM(CASE WHEN vskFlokkur = 2 THEN samtals * 11 / 111 ELSE 0 END) AS b
        FROM kvittanir_items GROUP BY kvitt_id) t ON t.kvitt_id = k.id
  SET k.sum = t.s, k.VSKA = t.a, k.VSKB = t.b, k.vsk = t.a + t.b;
INSERT INTO kvittanir_greidsla (date, kvittun_nr, greidslu_nr, upphaed) SELECT date, id, 7, sum FROM kvittanir;
INSERT INTO reikningur (date, custid, payment, gironr, gjalddagi, eindagi, KvittunID)
  SELECT date + INTERVAL 1 MINUTE, customer, ROUND(sum), CONCAT('0133-66-', LPAD(id, 6, '0')),
         DATE(date) + INTERVAL 14 DAY, DATE(date) + INTERVAL 14 DAY, id
  FROM kvittanir ORDER BY id;
)");
}

// The floor: the texts of prepared pages drawn straight onto QPdfWriter.
void drawTexts(const ReportDocument &doc, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QPdfWriter writer(&file);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    QPainter painter(&writer);
    const double sx = writer.logicalDpiX() / 25.4;
    const double sy = writer.logicalDpiY() / 25.4;
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const ReportItem &item : doc.page(p).items) {
            if (item.kind != ReportItem::Text)
                continue;
            painter.setFont(item.font);
            painter.setPen(item.color);
            const QFontMetricsF fm = painter.fontMetrics();
            for (int i = 0; i < item.lines.size(); ++i) {
                double x = item.rectMm.left() * sx;
                if (item.alignment & Qt::AlignRight)
                    x = item.rectMm.right() * sx - fm.horizontalAdvance(item.lines[i]);
                const double y = (item.rectMm.top() + i * item.lineHeightMm) * sy + fm.ascent();
                painter.drawText(QPointF(x, y), item.lines[i]);
            }
        }
    }
}

int filesIn(const QString &folder) { return int(QDir(folder).entryList(QDir::Files).size()); }

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication app(argc, argv);
    registerSalesForms();
    Clock::set(QDateTime(QDate(2026, 3, 31), QTime(17, 0)));

    QString folderAnswer;
    QStringList messages;
    Dialogs::setHandler({[&](const Dialogs::Message &m) {
                             messages << m.text;
                             return int(Dialogs::Ok);
                         },
                         [&](const Dialogs::FileRequest &) { return folderAnswer; }});

    BenchServer server;
    if (!server.start())
        return 2;
    auto shell = TestShell::start(QStringLiteral("Reikningar hf."));
    std::printf("Filling %d account invoices...\n", Invoices);
    TestDb::runSql(shell->database, dataSql());
    shell->form->createStartupForms(); // the run's report form, as at program start

    // The list, as the menu opens it, with every row selected.
    TF_CustomerInvoices list;
    list.resize(1200, 700);
    list.show(); // loads the current month
    app.processEvents();
    if (list.cxGrid1->rowCount() != Invoices) {
        std::fprintf(stderr, "The list holds %d rows, not %d\n", list.cxGrid1->rowCount(), Invoices);
        return 2;
    }
    list.cxGrid1->view()->selectAll();
    if (list.cxButton3->text() != QStringLiteral("Vista (%1) sem PDF").arg(Invoices)) {
        std::fprintf(stderr, "The button says \"%s\"\n", qPrintable(list.cxButton3->text()));
        return 2;
    }

    // Parts of the list's work, for the reader: loading the invoices, and
    // filling and laying out the report form (page models kept for the floor).
    const QList<int> rows = list.cxGrid1->selectedRows();
    QVector<ReportDocument> docs;
    docs.reserve(Invoices);
    ReportDocument::setOutputHandler({[&](const ReportDocument &d) { docs << d; }, {}});
    std::vector<std::unique_ptr<TCustomerInvoice>> invoices;
    QElapsedTimer tl;
    tl.start();
    for (int row : rows) {
        auto inv = std::make_unique<TCustomerInvoice>();
        inv->LoadCustomerInvoiceFromDB(*Form2->LocalDBConnection,
                                       list.cxGrid1->rows().value(row, QStringLiteral("kvittid")).toInt());
        invoices.push_back(std::move(inv));
    }
    const double loadMs = tl.nsecsElapsed() / 1e6;
    QElapsedTimer tp;
    tp.start();
    for (auto &inv : invoices)
        TInvoiceReports(*Form2->LocalDBConnection).ExportInvoiceToPrinter(*inv, true, true);
    const double fillMs = tp.nsecsElapsed() / 1e6;
    ReportDocument::clearOutputHandler();
    int pages = 0, texts = 0;
    for (const ReportDocument &d : docs)
        for (const ReportPage &p : d.pages()) {
            ++pages;
            for (const ReportItem &i : p.items)
                texts += i.kind == ReportItem::Text;
        }

    QTemporaryDir out(QStringLiteral("/tmp/zzbinv-XXXXXX"));
    int run = 0;
    bool wrote = true;
    Timings engine, floor;
    for (int i = 0; i < Runs; ++i) {
        ++run;
        folderAnswer = out.filePath(QStringLiteral("list%1").arg(run));
        QDir().mkpath(folderAnswer);
        messages.clear();
        engine.add(timeMs([&] { list.cxButton3->click(); }));
        if (filesIn(folderAnswer) != Invoices || messages != QStringList{QStringLiteral("%1 PDF skrár vistaðar").arg(Invoices)}) {
            std::fprintf(stderr, "The list wrote %d files and said \"%s\"\n", filesIn(folderAnswer),
                         qPrintable(messages.join(QLatin1Char('|'))));
            wrote = false;
        }
        const QString folder = out.filePath(QStringLiteral("floor%1").arg(run));
        QDir().mkpath(folder);
        floor.add(timeMs([&] {
            for (int k = 0; k < docs.size(); ++k)
                drawTexts(docs[k], QDir(folder).filePath(QStringLiteral("R%1.PDF").arg(k)));
        }));
        if (filesIn(folder) != Invoices) {
            std::fprintf(stderr, "The floor wrote %d files\n", filesIn(folder));
            wrote = false;
        }
    }
    if (!wrote)
        return 2;
    shell.reset();

    std::printf("\nInvoices                        %8d (%d pages, %d texts)\n", Invoices, pages, texts);
    std::printf("  loading the invoices (once)   %8.1f ms\n", loadMs);
    std::printf("  fill and layout (once)        %8.1f ms\n", fillMs);
    const double ratio = report("List \"Vista (1000) sem PDF\" against the texts straight onto QPdfWriter", engine, "floor", floor);
    std::printf("  per invoice: %.2f ms against %.2f ms\n", engine.median() / Invoices, floor.median() / Invoices);
    const bool ok = ratio <= 1.3;
    std::printf("%s\n", ok ? "Goal met (within 1.3)." : "The goal (within 1.3) was missed.");
    return ok ? 0 : 1;
}
