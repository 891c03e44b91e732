/*
 * Drives the work-order list form of a demo-company shell end to end: each slot opens the list
 * from the menu, reads its DataGrid, clicks or triggers its actions, and checks the outcome
 * against direct SQL on a second connection. initTestCase loads the numbered demo SQL files in
 * name order and then kMarkup, so every slot sees the demo data plus one work order whose texts
 * hold markup. DialogRecorder captures the form's message and input dialogs. init empties it
 * before each slot, and cleanup closes every tab, so no slot inherits a list or a message from the
 * one before. Qt runs the slots in declaration order, and invoiceOfADeletedSale deletes the rows
 * it adds once its checks pass.
 */
#include "DialogRecorder.h"
#include "InvoiceTestData.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/PickBox.h"
#include "platform/TabHost.h"
#include "sales/SalesForms.h"
#include "sales/UCustomerWorkList.h"
#include "sales/U_EditFilters.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTextBrowser>

// The work-order list on the demo company: the invoice state of each kind of
// work order, the contact panel, the invoice preview, the status dialog and
// the list's saved filters.

namespace {

// A work order whose texts hold markup, with two history rows.
const char *kMarkup =
    "INSERT INTO temp_kvittanir (id, name, date, customer, tegund, stada, nafn, annad) VALUES"
    " (900001, 'Prófun', '2026-12-01 10:00:00', '0101302989', 'W', 0, 'Prófun', 'x');"
    "INSERT INTO temp_kvittanir_items (kvitt_name, vorunr, voruheiti, verd, magn, samtals) VALUES (900001, '1000', 'Útseld Vinna', 1, 1, 1);"
    "INSERT INTO miniworkoptions (temp_kvittanir_id, workid, worker, Status, contact, Phone, Title, Comments) VALUES"
    " (900001, 1999010001, 'Kári', 'Bíður varahluta', '<b>Gunna</b> & co', '555 \"1234\"', 'Titill <i>skáletur</i>',"
    "  '<script>alert(1)</script>');"
    "INSERT INTO miniworklog (workid, timestamp, salespersonName, statusName) VALUES"
    " (1999010001, '2026-12-01 10:05:00', 'Anna', 'Móttekið'), (1999010001, '2026-12-02 11:00:00', 'Kári <x>', 'Bíður varahluta');";

} // namespace

class TestCustomerWorkList : public QObject {
    Q_OBJECT

    std::unique_ptr<TestShell::Shell> shell;
    // A separate connection named "check", opened once the data is loaded; scalar runs the
    // assertion queries through it.
    std::unique_ptr<DbConnection> db;
    // Shared by all slots. lastText, texts and messages report what the form showed, and inputNext
    // queues the answer for the next input prompt.
    DialogRecorder dialogs;

    // Opens the list through the main form's GetCustomerWorkList menu handler, as a user would.
    // Every caller checks the returned pointer with QVERIFY before using it.
    TFCustomerWorkList *openList()
    {
        return TestShell::openFromMenu<TFCustomerWorkList>(*shell, &TForm2::GetCustomerWorkList);
    }

    // Runs the query and returns the first column of the first row. With no row, the result is an
    // invalid QVariant, which converts to 0 or an empty string.
    QVariant scalar(const QString &sql)
    {
        SqlQuery q(*db, sql);
        q.exec();
        return q.next() ? q.value(0) : QVariant();
    }

    // Linear scan that returns the first row index for which test holds, or -1 when none does.
    // Callers assert the result is at least 0 to prove a match exists.
    static int rowWhere(const DataGrid &g, const std::function<bool(int)> &test)
    {
        for (int r = 0; r < g.rowCount(); ++r)
            if (test(r))
                return r;
        return -1;
    }

private slots:
    void initTestCase()
    {
        // The sales forms are registered before the shell starts and before any menu opens them.
        registerSalesForms();
        shell = TestShell::start(QStringLiteral("Verkstæði ehf."));
        const QDir demo(TestDb::sourceDir() + QStringLiteral("/db/demo"));
        // The pattern picks only files whose names start with a digit, sorted by name, so a later
        // file can rely on rows from an earlier one.
        for (const QString &f : demo.entryList({QStringLiteral("[0-9]*.sql")}, QDir::Files, QDir::Name))
            TestDb::runSqlFile(shell->database, demo.filePath(f));
        // Loaded after the demo files, so work order 900001, with work number 1999010001, sits
        // alongside the demo rows; the slots find its row by tempid 900001.
        TestDb::runSql(shell->database, QString::fromUtf8(kMarkup));
        // The check connection is opened only after all the data is in place.
        db = TestDb::connect(shell->database, QStringLiteral("check"));
        TestShell::showSignedIn(*shell);
    }

    void cleanupTestCase()
    {
        // The connection is released before the shell, in the reverse of the order they were made.
        db.reset();
        shell.reset();
    }

    void init() { dialogs.clear(); }
    // Closing every tab means the next slot's openList starts without a list left open by this
    // one.
    void cleanup() { shell->form->cxPageControl1->closeAllTabs(); }

    // Every work order once, newest work number first; "Afgreitt" exactly
    // when the sale has an invoice number, else the work order's own status.
    void invoiceStatePerKind()
    {
        TFCustomerWorkList *list = openList();
        QVERIFY(list);
        const DataGrid &g = *list->cxGrid1;
        // The grid's row count must equal the inner join of work-order rows with their documents.
        // A work order without an existing document is therefore not expected in the list.
        QCOMPARE(g.rowCount(), scalar(QStringLiteral("select count(*) from miniworkoptions m join temp_kvittanir t"
                                                     " on t.id = m.temp_kvittanir_id")).toInt());
        QCOMPARE(g.columnCaption(QStringLiteral("statusinn")), QStringLiteral("Staða"));
        // Fifteen columns are visible, and Comments is among the hidden ones.
        QCOMPARE(g.visibleColumns().size(), 15);
        QVERIFY(!g.isColumnVisible(QStringLiteral("Comments")));
        for (int r = 0; r < g.rowCount(); ++r) {
            // A non-empty Sma_SEQ marks a row whose sale has an invoice number.
            const bool invoiced = !g.value(r, QStringLiteral("Sma_SEQ")).toString().isEmpty();
            QCOMPARE(g.value(r, QStringLiteral("statusinn")).toString(),
                     invoiced ? QStringLiteral("Afgreitt") : g.rows().value(r, QStringLiteral("Status")).toString());
            if (r > 0)
                QVERIFY(g.value(r - 1, QStringLiteral("workid")).toLongLong() >= g.value(r, QStringLiteral("workid")).toLongLong());
        }
        // Settled by an invoice.
        const int settled = rowWhere(g, [&](int r) { return !g.value(r, QStringLiteral("Sma_SEQ")).toString().isEmpty(); });
        QVERIFY(settled >= 0);
        QCOMPARE(g.displayText(settled, QStringLiteral("statusinn")), QStringLiteral("Afgreitt"));
        // For settled work, sum and Dagar must show some text; for unsold work they stay empty, as
        // checked below.
        QVERIFY(!g.displayText(settled, QStringLiteral("sum")).isEmpty());
        QVERIFY(!g.displayText(settled, QStringLiteral("Dagar")).isEmpty());
        // Registered on the project-hours screen: work number 0, not sold.
        const int viaScreen = rowWhere(g, [&](int r) { return g.value(r, QStringLiteral("workid")).toInt() == 0; });
        QVERIFY(viaScreen >= 0);
        // Work numbered 0 has no invoice, so it shows its stored status, here vinnsla.
        QCOMPARE(g.displayText(viaScreen, QStringLiteral("statusinn")), QStringLiteral("vinnsla"));
        QCOMPARE(g.displayText(viaScreen, QStringLiteral("Sma_SEQ")), QString());
        QCOMPARE(g.displayText(viaScreen, QStringLiteral("sum")), QString());
        QCOMPARE(g.displayText(viaScreen, QStringLiteral("DateSold")), QString());
        QCOMPARE(g.displayText(viaScreen, QStringLiteral("Dagar")), QString());
        // Work numbers 0 come after every numbered one.
        QCOMPARE(g.value(g.rowCount() - 1, QStringLiteral("workid")).toInt(), 0);
        // Open work in a status of its own, and deleted registrations, are listed too.
        const int waiting = rowWhere(g, [&](int r) { return g.value(r, QStringLiteral("tempid")).toInt() == 900001; });
        // The kMarkup work order has no sale, so its own status text passes through unchanged.
        QCOMPARE(g.displayText(waiting, QStringLiteral("statusinn")), QStringLiteral("Bíður varahluta"));
        // stada 1 marks the registrations this slot treats as deleted. The lowest such id must
        // still appear in the grid.
        const int deleted = scalar(QStringLiteral("select min(t.id) from temp_kvittanir t join miniworkoptions m"
                                                  " on m.temp_kvittanir_id = t.id where t.stada = 1")).toInt();
        QVERIFY(deleted > 0);
        QVERIFY(rowWhere(g, [&](int r) { return g.value(r, QStringLiteral("tempid")).toInt() == deleted; }) >= 0);
        // Work orders of kind V must be listed as well as those of kind W.
        const int kindV = scalar(QStringLiteral("select min(t.id) from temp_kvittanir t join miniworkoptions m"
                                                " on m.temp_kvittanir_id = t.id where t.tegund = 'V'")).toInt();
        QVERIFY(kindV > 0);
        QVERIFY(rowWhere(g, [&](int r) { return g.value(r, QStringLiteral("tempid")).toInt() == kindV; }) >= 0);
        // The footer under workid counts every grid row; for example, 42 rows give "Fjöldi: 42".
        QCOMPARE(g.footerText(QStringLiteral("workid")), QStringLiteral("Fjöldi: %1").arg(g.rowCount()));
    }

    // A click shows the work order's contact, data and history, every value
    // escaped: markup in the data is shown as text.
    void contactPanel()
    {
        TFCustomerWorkList *list = openList();
        QVERIFY(list);
        DataGrid &g = *list->cxGrid1;
        const int row = rowWhere(g, [&](int r) { return g.value(r, QStringLiteral("tempid")).toInt() == 900001; });
        QVERIFY(row >= 0);
        // contactHtml builds the panel markup for a grid row directly, so the escaping can be
        // checked without a click.
        const QString html = list->contactHtml(row);
        // Each <, >, & and double quote is replaced by its entity, in the heading as well as in
        // the tel: link below.
        QVERIFY2(html.startsWith(QStringLiteral("<HTML><body><H3><b>Tengiliður : </b>&lt;b&gt;Gunna&lt;/b&gt; &amp; co </H3><br>")),
                 qPrintable(html));
        QVERIFY(html.contains(QStringLiteral("<A HREF=\"tel:555 &quot;1234&quot;\">Hringja í 555 &quot;1234&quot;</A>")));
        QVERIFY(html.contains(QStringLiteral("<HR><BR><b>Verknúmer: </b>1999010001")));
        QVERIFY(html.contains(QStringLiteral("<b>Verklýsing : </b>&lt;script&gt;alert(1)&lt;/script&gt;<BR><HR>")));
        // The panel has one history block per miniworklog row, and kMarkup gives work 1999010001
        // exactly two.
        QCOMPARE(html.count(QStringLiteral("<hr><br>Tími : ")), 2);
        // The moment as "d.m.yyyy hh:nn:ss", whatever the locale.
        QVERIFY2(html.contains(QStringLiteral("<hr><br>Tími : 1.12.2026 10:05:00<br>Starfsmaður : Anna")), qPrintable(html));
        QVERIFY(html.contains(QStringLiteral("<hr><br>Tími : 2.12.2026 11:00:00<br>")));
        // The worker name from the log is escaped like the work order's own fields.
        QVERIFY(html.contains(QStringLiteral("<br>Starfsmaður : Kári &lt;x&gt;<br>Staða : Bíður varahluta<BR>")));
        QVERIFY(html.endsWith(QStringLiteral("</body></HTML>")));

        // Clicked: the panel shows it, markup as text.
        QTableView *view = g.view();
        int shown = -1;
        // The view's model holds the work number under Qt::UserRole in column 0. The scan finds
        // the model row of 1999010001, taking the last match if there are several.
        for (int i = 0; i < view->model()->rowCount(); ++i)
            if (view->model()->index(i, 0).data(Qt::UserRole).toLongLong() == 1999010001)
                shown = i;
        QVERIFY(shown >= 0);
        // Scrolling first puts the cell's visualRect inside the viewport, so the click on column 1
        // lands on that row.
        view->scrollTo(view->model()->index(shown, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(shown, 1)).center());
        // toPlainText returns the literal tags, which shows they were displayed as text and not
        // interpreted as markup.
        QVERIFY2(list->WebBrowser1->toPlainText().contains(QStringLiteral("<b>Gunna</b> & co")), qPrintable(list->WebBrowser1->toPlainText()));
        QVERIFY(list->WebBrowser1->toPlainText().contains(QStringLiteral("<script>alert(1)</script>")));

        // Without history the panel ends with the description and a rule.
        const int quiet = rowWhere(g, [&](int r) { return g.value(r, QStringLiteral("workid")).toInt() == 0; });
        // A workid 0 row has no log rows here, so the markup stops at the rule after the
        // description.
        QVERIFY(list->contactHtml(quiet).endsWith(QStringLiteral("<BR><HR></body></HTML>")));
    }

    // "Reikning": the invoice of delivered work previewed; none without an invoice number.
    void invoicePreview()
    {
        TFCustomerWorkList *list = openList();
        QVERIFY(list);
        DataGrid &g = *list->cxGrid1;
        // Collects the previews and prints made while it is in scope; the counts below read from
        // it.
        InvoiceTestData::OutputCatcher catcher;
        // The focused row decides which work order Reikning1 acts on, and a zero work number has
        // no invoice.
        g.setFocusedRow(rowWhere(g, [&](int r) { return g.value(r, QStringLiteral("workid")).toInt() == 0; }));
        list->Reikning1->trigger();
        QCOMPARE(dialogs.lastText(), QStringLiteral("Enginn reikningur á þessu verki"));
        // The message replaces the preview rather than coming alongside it.
        QCOMPARE(catcher.previews.size(), 0);

        const int settled = rowWhere(g, [&](int r) { return !g.value(r, QStringLiteral("Sma_SEQ")).toString().isEmpty(); });
        g.setFocusedRow(settled);
        list->Reikning1->trigger();
        // One preview and no print: the action only shows the invoice.
        QCOMPARE(catcher.previews.size(), 1);
        QCOMPARE(catcher.prints.size(), 0);
        QVERIFY(catcher.previews[0].pageCount() >= 1);
    }

    // "Reikning" on work whose sale was deleted after the list was read says
    // the invoice is gone instead of previewing a blank one.
    void invoiceOfADeletedSale()
    {
        // The sale and its work order are inserted before openList, so the new list reads them and
        // shows Sma_SEQ 99001 for tempid 900002.
        TestDb::runSql(shell->database, QStringLiteral(
            "INSERT INTO kvittanir (id, date, customer, salesperson, sum, Sma_SEQ) VALUES"
            " (900100, '2026-12-03 10:00:00', '0101302989', 'Anna', 5000, '99001');"
            "INSERT INTO temp_kvittanir (id, name, date, customer, tegund, stada, nafn, annad) VALUES"
            " (900002, 'Prófun tvö', '2026-12-02 10:00:00', '0101302989', 'W', 0, 'Prófun tvö', 'y');"
            "INSERT INTO miniworkoptions (temp_kvittanir_id, workid, kvittanir_id, worker, Status) VALUES"
            " (900002, 1999010002, 900100, 'Kári', 'Tilbúið');"));
        TFCustomerWorkList *list = openList();
        QVERIFY(list);
        DataGrid &g = *list->cxGrid1;
        const int row = rowWhere(g, [&](int r) { return g.value(r, QStringLiteral("tempid")).toInt() == 900002; });
        QVERIFY(row >= 0);
        QCOMPARE(g.displayText(row, QStringLiteral("Sma_SEQ")), QStringLiteral("99001"));
        // The sale is removed after the grid has been filled, so the row still carries the invoice
        // number while kvittanir no longer holds it.
        TestDb::runSql(shell->database, QStringLiteral("DELETE FROM kvittanir WHERE id = 900100;"));
        InvoiceTestData::OutputCatcher catcher;
        g.setFocusedRow(row);
        list->Reikning1->trigger();
        // Exactly one dialog is expected, naming the invoice number, the work number and the
        // document name.
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Reikningur 99001 á verki 1999010002 (Prófun tvö) er ekki "
                                                             "lengur til; sölunni hefur verið eytt. Enginn reikningur er "
                                                             "sýndur.")});
        QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Error);
        // Neither a preview nor a print follows the error.
        QCOMPARE(catcher.previews.size(), 0);
        QCOMPARE(catcher.prints.size(), 0);
        // Removes the work-order rows added above, so later slots again see the demo data plus
        // kMarkup; the sale row is already gone.
        TestDb::runSql(shell->database, QStringLiteral("DELETE FROM miniworkoptions WHERE temp_kvittanir_id = 900002;"
                                                       "DELETE FROM temp_kvittanir WHERE id = 900002;"));
    }

    // The status dialog shows the statuses and the work order's own; "Skrá"
    // stores nothing.
    void statusDialog()
    {
        TFCustomerWorkList *list = openList();
        QVERIFY(list);
        DataGrid &g = *list->cxGrid1;
        const QString before = scalar(QStringLiteral("checksum table miniworkoptions, miniworklog")).toString();
        g.setFocusedRow(rowWhere(g, [&](int r) { return g.value(r, QStringLiteral("tempid")).toInt() == 900001; }));
        QString shownStatus;
        int statuses = -1;
        bool stayedOpen = false;
        // The handler receives the modal dialog that the trigger below opens. It records what it
        // sees into the locals, and those are asserted after trigger returns.
        whenModal([&](QDialog *dlg) {
            auto *d = qobject_cast<TFCustomerWorkChangeStatus *>(dlg);
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Breyta stöðu á verki"));
            shownStatus = d->cxLookupComboBox1->text();
            statuses = d->cxLookupComboBox1->rowCount();
            d->cxLookupComboBox1->setCurrentRow(0);
            // cxButton1 is pressed with row 0 chosen. The dialog must stay open and the recorded
            // message must appear; cxButton2 then closes the dialog.
            QTest::mouseClick(d->cxButton1, Qt::LeftButton);
            stayedOpen = d->isVisible();
            QTest::mouseClick(d->cxButton2, Qt::LeftButton);
        });
        list->Breytastu1->trigger();
        QCOMPARE(shownStatus, QStringLiteral("Bíður varahluta"));
        // The combo box offers six statuses.
        QCOMPARE(statuses, 6);
        QVERIFY(stayedOpen);
        QCOMPARE(dialogs.lastText(), QStringLiteral("Þessi virkni er ennþá í vinnslu og er ekki hægt að vista breytingu einsog er"));
        // The stored status is still the one from kMarkup, so pressing the button saved nothing.
        QCOMPARE(scalar(QStringLiteral("select Status from miniworkoptions where temp_kvittanir_id = 900001")).toString(),
                 QStringLiteral("Bíður varahluta"));
        // After the dialog, the focus stays on the same work order.
        QCOMPARE(g.value(g.focusedRow(), QStringLiteral("tempid")).toInt(), 900001);
    }

    // The list's filters live under "F_POS_ALLWorks"; the picker stands on its
    // first entry; a chosen filter narrows the grid.
    void savedFilters()
    {
        TFCustomerWorkList *list = openList();
        QVERIFY(list);
        PickBox &picker = *list->cxLookupComboBox1;
        const DataGrid &g = *list->cxGrid1;
        // The filter store is keyed by this form name, and saved filters are looked up under it.
        QCOMPARE(list->savedFilters().formName(), QStringLiteral("F_POS_ALLWorks"));
        // Four entries: "Enginn Sía" at index 0 plus three saved filters.
        QCOMPARE(picker.rowCount(), 4);
        QCOMPARE(picker.currentRow(), 0);
        QCOMPARE(picker.text(), QStringLiteral("Enginn Sía"));
        const int all = g.filteredRowCount();
        // Picking shown entry 1 applies its filter. That filter sets statusinn to vinnsla and
        // leaves some, but not all, of the rows.
        picker.pickShown(1); // "Í vinnslu"
        QVERIFY(g.filteredRowCount() > 0 && g.filteredRowCount() < all);
        QCOMPARE(g.filterText(QStringLiteral("statusinn")), QStringLiteral("vinnsla"));
        // Queues the name for the input prompt that FilterButtonSave opens.
        dialogs.inputNext(QStringLiteral("Mín sía"));
        QTest::mouseClick(list->FilterButtonSave, Qt::LeftButton);
        // The new filter is stored under this form's name.
        QCOMPARE(scalar(QStringLiteral("select formName from filters where FilterDescription = 'Mín sía'")).toString(),
                 QStringLiteral("F_POS_ALLWorks"));
        // The picker grows by one entry but stays on its first entry.
        QCOMPARE(picker.rowCount(), 5);
        QCOMPARE(picker.currentRow(), 0);
    }
};

ZZ_TEST_MAIN(TestCustomerWorkList)
#include "tst_customerworklist.moc"
