/*
 * Drives the sales screens for registered project hours against a freshly built company database,
 * as a signed-in user would: the list of registrations, the "Skrá tíma" dialog, the line and
 * header editor, and the saved grid filters. Each test gets a new shell and database from init(),
 * fixture rows included, and reads results back through a separate "check" connection, so it sees
 * what the screens committed rather than what they show. Screens are driven by mouse clicks, typed
 * keys and grid signals emitted directly. The DialogRecorder collects every message box and input
 * request and answers the ones queued for it in advance. cleanup() closes tabs and drops the check
 * connection before the shell.
 */
#include "DialogRecorder.h"
#include "KeyInput.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/GridFilter.h"
#include "platform/Db.h"
#include "platform/PickBox.h"
#include "platform/StatusPanels.h"
#include "platform/TabHost.h"
#include "sales/SalesForms.h"
#include "sales/U_CustomerProjectEdit.h"
#include "sales/U_CustomerProjects.h"
#include "sales/U_CustomerProjectsNew.h"
#include "sales/U_EditFilters.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <cmath>

// The project-hours screens driven as a user drives them against a company
// database of the test server: which registrations are listed, hours
// registered, a registration's lines edited with its stored total kept in
// step, deletion only on Yes, and saved grid filters.

namespace {

// Documents 1-5: a live "W" with two lines, an invoiced live "V", a deleted
// "W", a service agreement "P", and a live "W" without its work-order row.
const char *kFixture =
    "INSERT INTO vsk_flokkar (id, name, VSK) VALUES (1,'Almennt',24),(2,'Lægra þrep',11);"
    "INSERT INTO items (id, name, cost_vsk, VSK, qty) VALUES ('1000','Útseld Vinna',21210,1,0),"
    " ('2002','Kaffi 400g',1110,2,5),('3003','Þvottaefni',2480,1,7);"
    "INSERT INTO customers (id, name, ssn, discount) VALUES ('0101302989','Anna Þórðardóttir','0101302989',' 10 '),"
    " ('5001012880','Álfaborg ehf.','5001012880','0');"
    "INSERT INTO temp_kvittanir (id, name, date, customer, sum, vsk, nafn, tegund, stada, annad) VALUES"
    " (1,'Anna Þórðardóttir','2024-03-10 09:00:00','0101302989',5000,967.74,'Anna Þórðardóttir','W',0,'Viðgerð'),"
    " (2,'Álfaborg ehf.','2024-03-11 09:00:00','5001012880',21210,4105.16,'Álfaborg ehf.','V',0,'Uppsetning'),"
    " (3,'Anna Þórðardóttir','2024-03-12 09:00:00','0101302989',0,0,'Anna Þórðardóttir','W',1,'Eytt'),"
    " (4,'Álfaborg ehf.','2024-03-13 09:00:00','5001012880',0,0,'Álfaborg ehf.','P',0,'Samningur'),"
    " (5,'Anna Þórðardóttir','2024-03-14 09:00:00','0101302989',0,0,'Anna Þórðardóttir','W',0,'Án verkbeiðni');"
    "INSERT INTO temp_kvittanir_items (id, kvitt_name, vorunr, voruheiti, verd, afslattur, magn, samtals, vskFlokkur) VALUES"
    " (1,1,'1000','Útseld Vinna',1000,0,2,2000,1),(2,1,'1000','Útseld Vinna',1000,0,3,3000,1),"
    " (3,2,'1000','Útseld Vinna',21210,0,1,21210,1);"
    "INSERT INTO miniworkoptions (temp_kvittanir_id, kvittanir_id, workid, Status) VALUES"
    " (1,0,0,'vinnsla'),(2,55,0,'vinnsla'),(3,0,0,'vinnsla'),(4,0,0,'vinnsla');";

} // namespace

// Qt Test class: each private slot is a test, and a slot with a matching _data slot runs once per
// data row, with init() before it and cleanup() after it.
class TestCustomerProjects : public QObject {
    Q_OBJECT

    std::unique_ptr<TestShell::Shell> shell;
    // Connection named "check" on the test's database; scalar() and the SqlQuery reads go through
    // it.
    std::unique_ptr<DbConnection> db;
    // Captures message boxes and input requests of the screens; answerNext and inputNext queue the
    // answer the next such dialog gets.
    DialogRecorder dialogs;

    // Opens the list screen the way its menu entry does; every caller QVERIFYs the result, so a
    // null return fails the test.
    Tf_CustomerProjects *openList()
    {
        return TestShell::openFromMenu<Tf_CustomerProjects>(*shell, &TForm2::GetCustomerProjects);
    }

    // The grid's ids in row order, so one comparison checks both which registrations are listed
    // and that the newest comes first.
    QStringList listedIds(const Tf_CustomerProjects &list)
    {
        QStringList ids;
        for (int r = 0; r < list.RegisteredTimesGrid->rowCount(); ++r)
            ids << list.RegisteredTimesGrid->value(r, QStringLiteral("id")).toString();
        return ids;
    }

    QVariant scalar(const QString &sql)
    {
        SqlQuery q(*db, sql);
        q.exec();
        return q.next() ? q.value(0) : QVariant();
    }

    // Row index of a registration id, or -1 when it is not listed; callers use the result
    // unchecked, so the id must be one the list shows.
    int rowOfId(const Tf_CustomerProjects &list, int id)
    {
        const DataGrid &g = *list.RegisteredTimesGrid;
        for (int r = 0; r < g.rowCount(); ++r)
            if (g.value(r, QStringLiteral("id")).toInt() == id)
                return r;
        return -1;
    }

private slots:
    // Runs once before the first test, ahead of every init().
    void initTestCase() { registerSalesForms(); }

    void init()
    {
        // Emptied first so nothing recorded during the previous test is counted in this one.
        dialogs.clear();
        shell = TestShell::start(QStringLiteral("Verkefni ehf."));
        TestDb::runSql(shell->database, QString::fromUtf8(kFixture));
        db = TestDb::connect(shell->database, QStringLiteral("check"));
        TestShell::showSignedIn(*shell);
    }

    void cleanup()
    {
        // Tabs are closed while the shell still exists; a test that failed before the shell was
        // made leaves it null.
        if (shell)
            shell->form->cxPageControl1->closeAllTabs();
        // The check connection goes before the shell it was connected through.
        db.reset();
        shell.reset();
    }

    // Live "W" and "V" documents with a work-order row only; the hours and
    // totals summed from the lines, the customer's discount trimmed;
    // invoiced work painted money green on every cell.
    void listed()
    {
        Tf_CustomerProjects *list = openList();
        QVERIFY(list);
        DataGrid &g = *list->RegisteredTimesGrid;
        // Document 3 is deleted (stada 1), 4 is a "P" and 5 has no miniworkoptions row, so only 2
        // and 1 remain, with 2 first as the newer (11 March against 10 March).
        QCOMPARE(listedIds(*list), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
        QCOMPARE(g.visibleColumns(), (QStringList{QStringLiteral("date"), QStringLiteral("customer"), QStringLiteral("name"),
                                                  QStringLiteral("discount"), QStringLiteral("kvittanir_id"),
                                                  QStringLiteral("magn"), QStringLiteral("total"),
                                                  QStringLiteral("description")}));
        const int anna = rowOfId(*list, 1);
        // Hours and total summed over document 1's lines: 2 + 3 = 5 hours and 2000 + 3000 = 5000.
        QCOMPARE(g.value(anna, QStringLiteral("magn")).toDouble(), 5.0);
        QCOMPARE(g.value(anna, QStringLiteral("total")).toDouble(), 5000.0);
        // The stored discount is ' 10 '; the list shows it without the spaces.
        QCOMPARE(g.value(anna, QStringLiteral("discount")).toString(), QStringLiteral("10"));
        QCOMPARE(g.displayText(anna, QStringLiteral("date")), QStringLiteral("10.03.2024"));
        QVERIFY(!g.rowBackground(anna).isValid());
        const int invoiced = rowOfId(*list, 2);
        // Document 2 counts as invoiced; its work-order row has kvittanir_id 55 where document 1's
        // has 0.
        QCOMPARE(g.rowBackground(invoiced), QColor(192, 220, 192));
        // Row 0 is document 2 and column 3 its discount; the colour is read from the view's model
        // so a single cell, not only the row, is checked.
        const QModelIndex cell = g.view()->model()->index(0, 3);
        QCOMPARE(g.view()->model()->data(cell, Qt::BackgroundRole).value<QBrush>().color(), QColor(192, 220, 192));
        // 5000 + 21210 = 26210, shown with a dot as the thousands separator.
        QCOMPARE(g.footerText(QStringLiteral("total")), QStringLiteral("26.210"));
    }

    // Only the 100 newest live registrations.
    void hundredNewest()
    {
        // Ids 101 to 205, an hour apart from 2025-01-01, so 205 is the newest; the cut keeps 205
        // down to 106 and drops 101 to 105 and both fixture rows. MariaDB's seq_1_to_N sequence
        // table supplies the 105 numbers.
        TestDb::runSql(shell->database, QStringLiteral(
            "INSERT INTO temp_kvittanir (id, name, date, customer, tegund, stada)"
            " SELECT 100 + seq, 'Fjöldi', TIMESTAMP('2025-01-01') + INTERVAL seq HOUR, '0101302989', 'W', 0 FROM seq_1_to_105;"
            "INSERT INTO miniworkoptions (temp_kvittanir_id, Status) SELECT 100 + seq, 'vinnsla' FROM seq_1_to_105;"));
        Tf_CustomerProjects *list = openList();
        QVERIFY(list);
        const QStringList ids = listedIds(*list);
        QCOMPARE(ids.size(), 100);
        QCOMPARE(ids.first(), QStringLiteral("205"));
        QCOMPARE(ids.last(), QStringLiteral("106"));
    }

    void hours_data()
    {
        QTest::addColumn<QString>("typed");
        // Any negative value marks a row that must be refused, since no accepted entry is below
        // zero.
        QTest::addColumn<double>("magn"); // -1: refused
        QTest::newRow("decimal comma") << "7,5" << 7.5;
        QTest::newRow("decimal point") << "7.5" << 7.5;
        QTest::newRow("whole") << "8" << 8.0;
        // A value the hours box itself lists, picked by its text.
        QTest::newRow("from the list") << "0,5" << 0.5;
        QTest::newRow("text") << "sjö" << -1.0;
        QTest::newRow("empty") << "" << -1.0;
        // Zero is refused along with text that does not read as a number.
        QTest::newRow("zero") << "0" << -1.0;
        QTest::newRow("two commas") << "7,5,5" << -1.0;
    }

    // "Skrá tíma": one line of "Útseld Vinna" at 21210 an hour; text that is
    // not a number of hours is refused and nothing is written.
    void hours()
    {
        QFETCH(QString, typed);
        QFETCH(double, magn);
        // Count taken first so a refused entry can be shown to have added no document.
        const QVariant before = scalar(QStringLiteral("select count(*) from temp_kvittanir"));
        Tf_CustomerProjectsNew dialog(shell->form.get());
        dialog.show();
        // The box comes prefilled: its third entry is "1,5" and "0,5" is picked, and the customer
        // box starts on Anna's key.
        QCOMPARE(dialog.cxComboBox1->count(), 29);
        QCOMPARE(dialog.cxComboBox1->itemText(2), QStringLiteral("1,5"));
        QCOMPARE(dialog.cxComboBox1->currentText(), QStringLiteral("0,5"));
        QCOMPARE(dialog.cxLookupComboBox1->key().toString(), QStringLiteral("0101302989"));
        // Replaces whatever the hours box held, as typing over it would.
        dialog.cxComboBox1->setCurrentText(typed);
        dialog.mComments->setPlainText(QStringLiteral("Lagnavinna"));
        // cxButton1 is the dialog's save button; on refusal the dialog stays open for another try.
        QTest::mouseClick(dialog.cxButton1, Qt::LeftButton);
        if (magn < 0) {
            QVERIFY(dialogs.lastText().contains(QStringLiteral("er ekki gildur tímafjöldi")));
            QVERIFY(dialog.isVisible());
            QCOMPARE(scalar(QStringLiteral("select count(*) from temp_kvittanir")), before);
            return;
        }
        QVERIFY(!dialog.isVisible());
        // The new document is the highest id, as the fixture's ids stop at 5.
        const QString id = scalar(QStringLiteral("select max(id) from temp_kvittanir")).toString();
        // Joining header, line and work-order row and then requiring exactly one result row proves
        // the save wrote one line and one work-order row.
        SqlQuery q(*db, QStringLiteral("select l.magn, l.samtals, l.voruheiti, t.sum, t.tegund, t.annad, m.Status"
                                       " from temp_kvittanir t join temp_kvittanir_items l on l.kvitt_name = t.id"
                                       " join miniworkoptions m on m.temp_kvittanir_id = t.id where t.id = :id"));
        q.bind(QStringLiteral("id"), id);
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.asFloat(0), magn);
        // Line total and header sum are the hours times the item price, e.g. 7.5 × 21210 = 159075.
        QCOMPARE(q.asFloat(1), 21210 * magn);
        QCOMPARE(q.asString(2), QStringLiteral("Útseld Vinna"));
        QCOMPARE(q.asFloat(3), 21210 * magn);
        QCOMPARE(q.asString(4), QStringLiteral("W"));
        QCOMPARE(q.asString(5), QStringLiteral("Lagnavinna"));
        QCOMPARE(q.asString(6), QStringLiteral("vinnsla"));
        QVERIFY(!q.next());
    }

    // "Skrá tíma" and "Breyta Tíma" from the list: the dialog on the focused
    // row, the list read again and the same record number focused.
    void dialogsFromTheList()
    {
        Tf_CustomerProjects *list = openList();
        QVERIFY(list);
        DataGrid &g = *list->RegisteredTimesGrid;
        // Row 1 is document 1, as document 2 lists first.
        g.setFocusedRow(1);
        // The handler is set before the click because the click returns only after the modal
        // dialog it opens has closed.
        whenModal([](QDialog *dlg) {
            auto *d = qobject_cast<Tf_CustomerProjectsNew *>(dlg);
            QVERIFY(d);
            d->cxComboBox1->setCurrentText(QStringLiteral("2"));
            QTest::mouseClick(d->cxButton1, Qt::LeftButton);
        });
        QTest::mouseClick(list->cxButton1, Qt::LeftButton);
        // One more registration listed, and focus is still on row index 1, which now holds
        // document 2 since the new one, being newest, sits at row 0.
        QCOMPARE(g.rowCount(), 3);
        QCOMPARE(g.focusedRow(), 1);
        QCOMPARE(g.value(0, QStringLiteral("magn")).toDouble(), 2.0); // the newest first

        // Read before the editor opens, to show the editor was loaded from the focused row's
        // document.
        const QString focusedDescription = g.value(g.focusedRow(), QStringLiteral("description")).toString();
        QString editorDescription;
        whenModal([&](QDialog *dlg) {
            auto *e = qobject_cast<TF_CustomerProjectEdit *>(dlg);
            QVERIFY(e);
            editorDescription = e->cxDBMemo1->toPlainText();
            // cxButton2 closes the editor without storing anything.
            QTest::mouseClick(e->cxButton2, Qt::LeftButton);
        });
        QTest::mouseClick(list->cxButton2, Qt::LeftButton);
        QCOMPARE(editorDescription, focusedDescription);
        QCOMPARE(g.focusedRow(), 1);
    }

    // "Breyta Tíma" opens with the focus in its date box: a date typed at
    // once replaces the whole date shown, and "Skrá" stores that date.
    void dateTypedAsTheEditorOpens()
    {
        Tf_CustomerProjects *list = openList();
        QVERIFY(list);
        // Cleared after the list opens so only messages of the editor count.
        dialogs.clear();
        list->RegisteredTimesGrid->setFocusedRow(rowOfId(*list, 1));
        QWidget *focusAtOpening = nullptr;
        QWidget *dateBox = nullptr;
        QString shownAfterEnter;
        whenModal([&](QDialog *dlg) {
            auto *e = qobject_cast<TF_CustomerProjectEdit *>(dlg);
            // Any other dialog is rejected so the test cannot hang waiting on it.
            if (!e) {
                dlg->reject();
                return;
            }
            // Keys go to the focus widget of the active window, so the editor must be active
            // before typing; if it never becomes active it is rejected and dateBox stays null,
            // which fails the QVERIFY below.
            QApplication::setActiveWindow(e);
            if (!QTest::qWaitForWindowActive(e)) {
                e->reject();
                return;
            }
            dateBox = e->cxDBDateEdit1;
            focusAtOpening = QApplication::focusWidget();
            // Typed with no click into the box first, so whatever has the focus when the editor
            // opens receives it.
            KeyInput::type(QStringLiteral("3.12.2024"));
            KeyInput::strike(Qt::Key_Return);
            shownAfterEnter = e->cxDBDateEdit1->text();
            QTest::mouseClick(e->cxButton1, Qt::LeftButton);
        });
        QTest::mouseClick(list->cxButton2, Qt::LeftButton);
        QVERIFY(dateBox);
        QCOMPARE(focusAtOpening, dateBox);
        // "3.12.2024" is shown as "03.12.2024" after Enter, with day and month padded to two
        // digits.
        QCOMPARE(shownAfterEnter, QStringLiteral("03.12.2024"));
        // No message at all: the typed date was taken as a valid date and the save went through.
        QCOMPARE(dialogs.texts(), QStringList());
        QCOMPARE(scalar(QStringLiteral("select date(date) from temp_kvittanir where id = 1")).toDate(), QDate(2024, 12, 3));
    }

    // "Eyða Tíma" deletes (marks stada 1) only after Yes.
    void deleteOnlyOnYes()
    {
        Tf_CustomerProjects *list = openList();
        QVERIFY(list);
        list->RegisteredTimesGrid->setFocusedRow(rowOfId(*list, 1));
        // The No is queued before the click so the confirmation gets it.
        dialogs.answerNext(Dialogs::No);
        QTest::mouseClick(list->cxButton3, Qt::LeftButton);
        QCOMPARE(dialogs.lastText(), QStringLiteral("Ertu viss um að þú viljir eyða verki ?"));
        QCOMPARE(scalar(QStringLiteral("select stada from temp_kvittanir where id = 1")).toInt(), 0);
        // The list is not reloaded without a row after a No.
        QCOMPARE(listedIds(*list).size(), 2);

        dialogs.answerNext(Dialogs::Yes);
        QTest::mouseClick(list->cxButton3, Qt::LeftButton);
        QCOMPARE(scalar(QStringLiteral("select stada from temp_kvittanir where id = 1")).toInt(), 1);
        // The row is still there with stada 1, so deleting only marks it.
        QCOMPARE(scalar(QStringLiteral("select count(*) from temp_kvittanir where id = 1")).toInt(), 1);
        QCOMPARE(listedIds(*list), QStringList{QStringLiteral("2")});
    }

    // Lines edited in the editor: each change stored at once with the line's
    // total and the document's stored total and VAT.
    void editLines()
    {
        // Opened directly on document 1 without the list, so each grid edit can be checked on its
        // own.
        TF_CustomerProjectEdit editor(shell->form.get());
        editor.LoadWork(1);
        editor.show();
        DataGrid &g = *editor.cxGrid1;
        QCOMPARE(g.rowCount(), 2);
        QCOMPARE(editor.cxDBCustomerName->text(), QStringLiteral("Anna Þórðardóttir"));
        QCOMPARE(editor.cxDBMemo1->toPlainText(), QStringLiteral("Viðgerð"));
        QCOMPARE(editor.cxDBDateEdit1->date(), QDate(2024, 3, 10));

        // 1000 × 2 with 10 % off.
        emit g.cellEdited(0, QStringLiteral("afslattur"), QStringLiteral("10"));
        // 1000 × 2 less 10 % is 1800, and the header sum becomes 1800 + 3000 = 4800.
        QCOMPARE(scalar(QStringLiteral("select samtals from temp_kvittanir_items where id = 1")).toDouble(), 1800.0);
        QCOMPARE(scalar(QStringLiteral("select sum from temp_kvittanir where id = 1")).toDouble(), 4800.0);
        // Hours typed either way.
        emit g.cellEdited(1, QStringLiteral("magn"), QStringLiteral("2,5"));
        // "2,5" is read as 2.5 hours: 2.5 × 1000 = 2500.
        QCOMPARE(scalar(QStringLiteral("select samtals from temp_kvittanir_items where id = 2")).toDouble(), 2500.0);
        emit g.cellEdited(1, QStringLiteral("magn"), QStringLiteral("1.5"));
        QCOMPARE(scalar(QStringLiteral("select samtals from temp_kvittanir_items where id = 2")).toDouble(), 1500.0);
        // 1800 + 1500 = 3300, so the header follows every line change, not only the first.
        QCOMPARE(scalar(QStringLiteral("select sum from temp_kvittanir where id = 1")).toDouble(), 3300.0);
        // The editor's footer shows the same 3300 as the stored sum, with a dot as the thousands
        // separator.
        QCOMPARE(g.footerText(QStringLiteral("samtals")), QStringLiteral("Samtals: 3.300"));
        // Not a number: refused, nothing changes.
        emit g.cellEdited(1, QStringLiteral("magn"), QStringLiteral("tveir"));
        QVERIFY(dialogs.lastText().contains(QStringLiteral("er ekki tala")));
        // The refused "tveir" leaves the last accepted 1.5 hours stored.
        QCOMPARE(scalar(QStringLiteral("select magn from temp_kvittanir_items where id = 2")).toDouble(), 1.5);

        // A new line picked from the items: one at its price, no discount, its VAT class.
        emit g.cellEdited(-1, QStringLiteral("vorunr"), QStringLiteral("2002"));
        QCOMPARE(g.rowCount(), 3);
        QCOMPARE(g.value(2, QStringLiteral("voruheiti")).toString(), QStringLiteral("Kaffi 400g"));
        QCOMPARE(g.value(2, QStringLiteral("magn")).toDouble(), 1.0);
        // 3300 + 1110 for one Kaffi = 4410.
        QCOMPARE(scalar(QStringLiteral("select sum from temp_kvittanir where id = 1")).toDouble(), 4410.0);
        // VAT is taken out of VAT-inclusive totals per class: 3300 × 24 / 124 ≈ 638.71 for class 1
        // and 1110 × 11 / 111 = 110 for class 2, about 748.71 together.
        const double vat = 3300.0 * 24 / 124 + 1110.0 * 11 / 111;
        QVERIFY(std::abs(scalar(QStringLiteral("select vsk from temp_kvittanir where id = 1")).toDouble() - vat) < 1e-6);
        // Picking another item on a line starts it afresh.
        emit g.cellEdited(0, QStringLiteral("vorunr"), QStringLiteral("3003"));
        // Quantity goes back to 1 and discount to 0, so the total is 3003's price: 2480.
        QCOMPARE(scalar(QStringLiteral("select concat_ws('|', vorunr, magn, afslattur, samtals) from temp_kvittanir_items where id = 1")).toString(),
                 QStringLiteral("3003|1|0|2480"));

        // A line deleted after Yes.
        dialogs.answerNext(Dialogs::Yes);
        // Row 2 is the Kaffi line added above; its confirmation is answered Yes just before.
        emit g.deleteRequested(2);
        QCOMPARE(g.rowCount(), 2);
        // What remains is 2480 for the replaced line and 1500 for the second: 3980.
        QCOMPARE(scalar(QStringLiteral("select sum from temp_kvittanir where id = 1")).toDouble(), 2480.0 + 1500.0);
        QCOMPARE(scalar(QStringLiteral("select sum(samtals) from temp_kvittanir_items where kvitt_name = 1")).toDouble(),
                 scalar(QStringLiteral("select sum from temp_kvittanir where id = 1")).toDouble());
        // Other documents untouched.
        QCOMPARE(scalar(QStringLiteral("select sum from temp_kvittanir where id = 2")).toDouble(), 21210.0);
    }

    // Two editors on one document, as on two workstations: a change of a
    // line the other changed or deleted meanwhile is refused and the lines
    // are shown as stored; changes of different lines both stand; the
    // document's total always matches its lines; in either order.
    void twoEditorsOnOneDocument_data()
    {
        QTest::addColumn<int>("rowA");
        // "delete" removes the row after a Yes; the other two set that column of the row.
        QTest::addColumn<QString>("onA"); // "magn", "afslattur" or "delete"
        QTest::addColumn<int>("rowB");
        QTest::addColumn<QString>("onB");
        QTest::addColumn<bool>("aFirst");
        QTest::addColumn<bool>("refused");
        QTest::newRow("different lines, A first") << 0 << "magn" << 1 << "magn" << true << false;
        QTest::newRow("different lines, B first") << 0 << "magn" << 1 << "afslattur" << false << false;
        // Refused even though the columns differ: any change to a line the other editor has
        // changed since reading it counts.
        QTest::newRow("hours and discount of one line, A first") << 0 << "magn" << 0 << "afslattur" << true << true;
        QTest::newRow("hours of one line on both, B first") << 0 << "magn" << 0 << "magn" << false << true;
        QTest::newRow("line deleted, then changed") << 0 << "delete" << 0 << "magn" << true << true;
        QTest::newRow("line changed, then deleted") << 0 << "delete" << 0 << "magn" << false << true;
    }
    void twoEditorsOnOneDocument()
    {
        dialogs.clear(); // what the start showed
        QFETCH(int, rowA);
        QFETCH(QString, onA);
        QFETCH(int, rowB);
        QFETCH(QString, onB);
        QFETCH(bool, aFirst);
        QFETCH(bool, refused);
        // Both editors read document 1 before either changes anything, so the second acts on what
        // it read before the first change.
        TF_CustomerProjectEdit a(shell->form.get()), b(shell->form.get());
        a.LoadWork(1);
        b.LoadWork(1);
        a.show();
        b.show();
        // A always types "4" and B "50", so the stored lines show whose change stands.
        const auto act = [this](TF_CustomerProjectEdit &e, int row, const QString &what, bool isA) {
            if (what == QLatin1String("delete")) {
                dialogs.answerNext(Dialogs::Yes);
                emit e.cxGrid1->deleteRequested(row);
            } else {
                emit e.cxGrid1->cellEdited(row, what, isA ? QStringLiteral("4") : QStringLiteral("50"));
            }
        };
        // One string of id|magn|afslattur|samtals per line in id order, e.g.
        // "1|2|0|2000,2|3|0|3000" at the start.
        const auto linesNow = [this] {
            return scalar(QStringLiteral("select group_concat(concat_ws('|', id, magn, afslattur, samtals) order by id) "
                                         "from temp_kvittanir_items where kvitt_name = 1")).toString();
        };
        const QString before = linesNow();
        if (aFirst)
            act(a, rowA, onA, true);
        else
            act(b, rowB, onB, false);
        const QString afterFirst = linesNow();
        // The first action always goes through.
        QVERIFY(afterFirst != before);
        // The only message allowed so far is the confirmation a delete asks.
        QVERIFY2(dialogs.messages.size() <= 1 && (dialogs.messages.isEmpty()
                                                  || dialogs.messages.first().kind == Dialogs::Kind::Confirmation),
                 qPrintable(dialogs.texts().join(" / ")));
        // Cleared so only messages caused by the second action are counted.
        dialogs.clear();
        TF_CustomerProjectEdit &second = aFirst ? b : a;
        if (aFirst)
            act(b, rowB, onB, false);
        else
            act(a, rowA, onA, true);
        const QString afterSecond = linesNow();
        if (refused) {
            const QList<Dialogs::Message> errors = [&] {
                QList<Dialogs::Message> e;
                for (const auto &m : dialogs.messages)
                    if (m.kind == Dialogs::Kind::Error)
                        e << m;
                return e;
            }();
            // Exactly one error, naming the line by its item name and the document by number.
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors.first().text.startsWith(QStringLiteral("Línan „Útseld Vinna“ á verki nr. 1 ")),
                     qPrintable(errors.first().text));
            // The refused change wrote nothing.
            QCOMPARE(afterSecond, afterFirst);
            // The refused editor shows the lines as they are stored now.
            QStringList shown;
            // Read back without ids, since the grid and the stored lines are compared as
            // magn|afslattur|samtals per line.
            for (int r = 0; r < second.cxGrid1->rowCount(); ++r)
                shown << QStringLiteral("%1|%2|%3")
                             .arg(second.cxGrid1->value(r, QStringLiteral("magn")).toString(),
                                  second.cxGrid1->value(r, QStringLiteral("afslattur")).toString(),
                                  second.cxGrid1->value(r, QStringLiteral("samtals")).toString());
            QCOMPARE(shown.join(QLatin1Char(',')),
                     scalar(QStringLiteral("select group_concat(concat_ws('|', magn, afslattur, samtals) order by id) "
                                           "from temp_kvittanir_items where kvitt_name = 1")).toString());
        } else {
            QCOMPARE(dialogs.messages.size(), 0);
            QVERIFY(afterSecond != afterFirst);
            QCOMPARE(scalar(QStringLiteral("select magn from temp_kvittanir_items where id = 1")).toDouble(), 4.0);
            QCOMPARE(scalar(QStringLiteral("select %1 from temp_kvittanir_items where id = 2").arg(onB)).toDouble(), 50.0);
        }
        // Holds in every row of the table; coalesce makes a document with no lines compare as 0.
        QCOMPARE(scalar(QStringLiteral("select sum from temp_kvittanir where id = 1")).toDouble(),
                 scalar(QStringLiteral("select coalesce(sum(samtals), 0) from temp_kvittanir_items where kvitt_name = 1")).toDouble());
    }

    // The date and description: the later "Skrá" over a value the other
    // editor stored meanwhile is refused and keeps what was typed; different
    // values both stand.
    void twoEditorsOnOneHeader_data()
    {
        QTest::addColumn<QString>("onA"); // "annad" or "date"
        QTest::addColumn<QString>("onB");
        QTest::addColumn<bool>("aFirst");
        QTest::addColumn<QString>("refusedAs");
        // Different fields of the header: both saves stand.
        QTest::newRow("description and date, A first") << "annad" << "date" << true << "";
        QTest::newRow("description and date, B first") << "annad" << "date" << false << "";
        // Both change the description; the later save is refused with the field named
        // "Verklýsing".
        QTest::newRow("description on both, A first") << "annad" << "annad" << true << "Verklýsing";
        QTest::newRow("date on both, B first") << "date" << "date" << false << "Dagsetning";
    }
    void twoEditorsOnOneHeader()
    {
        dialogs.clear(); // what the start showed
        QFETCH(QString, onA);
        QFETCH(QString, onB);
        QFETCH(bool, aFirst);
        QFETCH(QString, refusedAs);
        // Both editors load before either changes anything.
        TF_CustomerProjectEdit a(shell->form.get()), b(shell->form.get());
        a.LoadWork(1);
        b.LoadWork(1);
        a.show();
        b.show();
        // Both editors change their field before either saves, so the second save carries a change
        // made over the read that the first save has since replaced.
        const auto change = [](TF_CustomerProjectEdit &e, const QString &what, bool isA) {
            if (what == QLatin1String("annad"))
                e.cxDBMemo1->setPlainText(isA ? QStringLiteral("Viðgerð A") : QStringLiteral("Viðgerð B"));
            else
                e.cxDBDateEdit1->setDate(isA ? QDate(2024, 3, 8) : QDate(2024, 3, 7));
        };
        const auto stored = [this](const QString &what) {
            return what == QLatin1String("annad")
                       ? scalar(QStringLiteral("select annad from temp_kvittanir where id = 1")).toString()
                       : scalar(QStringLiteral("select date from temp_kvittanir where id = 1")).toDateTime().toString(Qt::ISODate);
        };
        // The stored date keeps the fixture's 09:00, so only the date part changes: A stores 8
        // March and B 7 March.
        const auto expected = [](const QString &what, bool isA) {
            return what == QLatin1String("annad")
                       ? (isA ? QStringLiteral("Viðgerð A") : QStringLiteral("Viðgerð B"))
                       : QDateTime(isA ? QDate(2024, 3, 8) : QDate(2024, 3, 7), QTime(9, 0)).toString(Qt::ISODate);
        };
        change(a, onA, true);
        change(b, onB, false);
        TF_CustomerProjectEdit &first = aFirst ? a : b, &second = aFirst ? b : a;
        const QString firstWhat = aFirst ? onA : onB, secondWhat = aFirst ? onB : onA;
        QTest::mouseClick(first.cxButton1, Qt::LeftButton);
        QVERIFY(dialogs.messages.isEmpty());
        // A save that goes through closes the editor.
        QVERIFY(!first.isVisible());
        // Read before the second save, to show a refusal keeps what was in the description box.
        const QString typed = second.cxDBMemo1->toPlainText();
        QTest::mouseClick(second.cxButton1, Qt::LeftButton);
        // The first save stands whether or not the second is refused.
        QCOMPARE(stored(firstWhat), expected(firstWhat, aFirst));
        if (refusedAs.isEmpty()) {
            QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(" / ")));
            QCOMPARE(stored(secondWhat), expected(secondWhat, !aFirst));
            return;
        }
        // One message only, naming the changed field, and it says nothing was stored.
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Verk nr. 1 hefur breyst síðan það var opnað (breytt: %1). "
                                                             "Ekkert var vistað. Opnaðu það aftur og gerðu breytinguna á "
                                                             "ný; hún stendur enn á skjánum.").arg(refusedAs)});
        // The refused editor stays open with its changes on screen.
        QVERIFY(second.isVisible());
        QCOMPARE(second.cxDBMemo1->toPlainText(), typed);
    }

    // A document deleted after the editor read it: neither a new line nor
    // the header is written, and the editor says the document is gone.
    void documentDeletedMeanwhile()
    {
        dialogs.clear(); // what the start showed
        TF_CustomerProjectEdit editor(shell->form.get());
        editor.LoadWork(1);
        editor.show();
        // The header row itself is removed through the test database, not marked with stada; its
        // lines stay in temp_kvittanir_items.
        TestDb::runSql(shell->database, QStringLiteral("DELETE FROM temp_kvittanir WHERE id = 1;"));
        const QString gone = QStringLiteral("Verk nr. 1 er ekki lengur til; því hefur verið eytt. Ekkert var vistað.");
        // A new line on the gone document is refused: its two lines are still all it has.
        emit editor.cxGrid1->cellEdited(-1, QStringLiteral("vorunr"), QStringLiteral("2002"));
        QCOMPARE(dialogs.texts(), QStringList{gone});
        QCOMPARE(scalar(QStringLiteral("select count(*) from temp_kvittanir_items where kvitt_name = 1")).toInt(), 2);
        dialogs.clear();
        emit editor.cxGrid1->cellEdited(0, QStringLiteral("magn"), QStringLiteral("7"));
        QCOMPARE(dialogs.texts(), QStringList{gone});
        QCOMPARE(scalar(QStringLiteral("select magn from temp_kvittanir_items where id = 1")).toDouble(), 2.0);
        dialogs.clear();
        editor.cxDBMemo1->setPlainText(QStringLiteral("Of seint"));
        QTest::mouseClick(editor.cxButton1, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{gone});
        // A refused header save leaves the editor open.
        QVERIFY(editor.isVisible());
        // Five fixture documents less the removed one: nothing was written back.
        QCOMPARE(scalar(QStringLiteral("select count(*) from temp_kvittanir")).toInt(), 4);
    }

    // "Loka" drops the header's changes; "Skrá" stores date and description.
    void editHeader()
    {
        {
            // Each editor lives in its own block, so it is destroyed before the stored value is
            // read.
            TF_CustomerProjectEdit editor(shell->form.get());
            editor.LoadWork(1);
            editor.show();
            editor.cxDBMemo1->setPlainText(QStringLiteral("Breytt"));
            QTest::mouseClick(editor.cxButton2, Qt::LeftButton);
        }
        // "Loka" (cxButton2) kept the fixture's description.
        QCOMPARE(scalar(QStringLiteral("select annad from temp_kvittanir where id = 1")).toString(), QStringLiteral("Viðgerð"));
        {
            TF_CustomerProjectEdit editor(shell->form.get());
            editor.LoadWork(1);
            editor.show();
            // Markup is stored as the literal text typed.
            editor.cxDBMemo1->setPlainText(QStringLiteral("Breytt <b>lýsing</b>"));
            editor.cxDBDateEdit1->setDate(QDate(2024, 3, 9));
            QTest::mouseClick(editor.cxButton1, Qt::LeftButton);
        }
        QCOMPARE(scalar(QStringLiteral("select annad from temp_kvittanir where id = 1")).toString(),
                 QStringLiteral("Breytt <b>lýsing</b>"));
        // Only the date changed; the fixture's 09:00 is kept.
        QCOMPARE(scalar(QStringLiteral("select date from temp_kvittanir where id = 1")).toDateTime(),
                 QDateTime(QDate(2024, 3, 9), QTime(9, 0)));
    }

    // A filter saved on one screen, offered and applied on a new one; "Enginn
    // Sía" clears it; empty names save nothing; filters of other screens
    // are not offered.
    // A list cut by its limit says so under its hours' total, whole; a
    // list that holds every live registration says nothing.
    void cutListSaysSoBesideItsTotal_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<QStringList>("footer");
        // 98 added plus documents 1 and 2 make 100 live, all shown: 98 × 1 + 5 + 1 = 104 hours.
        QTest::newRow("all 100 shown") << 98 << QStringList{"Samtals: 104"}; // with the fixture's 5 and 1
        // The newest hundred: the hour of each added one and the fixture's 1.
        QTest::newRow("one left out") << 99 << QStringList{"Samtals: 100", "100 nýjustu af 101"};
        // 1181 live; the newest 100 are all added ones, 100 hours, and the count is shown as
        // "1.181".
        QTest::newRow("many left out") << 1179 << QStringList{"Samtals: 100", "100 nýjustu af 1.181"};
    }
    // Each added document has one line of 1 hour at 100, and all are dated 2025 so they list
    // before the fixture's two.
    void cutListSaysSoBesideItsTotal()
    {
        QFETCH(int, added);
        QFETCH(QStringList, footer);
        // An hour each, all newer than the fixture's two.
        TestDb::runSql(shell->database, QStringLiteral(
            "INSERT INTO temp_kvittanir (id, name, date, customer, tegund, stada)"
            " SELECT 100 + seq, 'Fjöldi', TIMESTAMP('2025-01-01') + INTERVAL seq HOUR, '0101302989', 'W', 0 FROM seq_1_to_%1;"
            "INSERT INTO miniworkoptions (temp_kvittanir_id, Status) SELECT 100 + seq, 'vinnsla' FROM seq_1_to_%1;"
            "INSERT INTO temp_kvittanir_items (kvitt_name, vorunr, magn, samtals) SELECT 100 + seq, '1000', 1, 100 FROM seq_1_to_%1;")
                                            .arg(added));
        Tf_CustomerProjects *list = openList();
        QVERIFY(list);
        // The footer is read after the window is exposed, so what it shows on screen can be
        // compared as well as its lines.
        QVERIFY(QTest::qWaitForWindowExposed(list));
        const QString magn = QStringLiteral("magn");
        // The footer's lines for the hours column and what it shows must both be exactly the
        // expected lines, no more.
        QCOMPARE(list->RegisteredTimesGrid->footerLines(magn), footer);
        QCOMPARE(list->RegisteredTimesGrid->shownFooterLines(magn), footer);
    }

    void savedFilter()
    {
        Tf_CustomerProjects *list = openList();
        QVERIFY(list);
        // The picker stays empty until there is at least one saved filter.
        QCOMPARE(list->cxLookupComboBox1->rowCount(), 0); // no "Enginn Sía" without a filter

        // A cancelled name and a blank name both store nothing; the count below checks both.
        dialogs.inputNext(QString()); // cancelled
        QTest::mouseClick(list->FilterButtonSave, Qt::LeftButton);
        dialogs.inputNext(QStringLiteral("   ")); // blank
        QTest::mouseClick(list->FilterButtonSave, Qt::LeftButton);
        QCOMPARE(scalar(QStringLiteral("select count(*) from filters")).toInt(), 0);
        QCOMPARE(dialogs.inputRequests.size(), 2);
        QCOMPARE(dialogs.inputRequests[0].title, QStringLiteral("Sía"));
        QCOMPARE(dialogs.inputRequests[0].prompt, QStringLiteral("Nafn : "));

        // "álfa" matches "Álfaborg ehf." regardless of case, leaving one row.
        list->RegisteredTimesGrid->setFilterText(QStringLiteral("name"), QStringLiteral("álfa"));
        QCOMPARE(list->RegisteredTimesGrid->filteredRowCount(), 1);
        dialogs.inputNext(QStringLiteral("Álfaborg"));
        QTest::mouseClick(list->FilterButtonSave, Qt::LeftButton);
        // The filter is stored under the screen's class name, which is what limits it to this
        // screen.
        QCOMPARE(scalar(QStringLiteral("select formName from filters")).toString(), QStringLiteral("Tf_CustomerProjects"));
        // The saved filter plus the "Enginn Sía" row.
        QCOMPARE(list->cxLookupComboBox1->rowCount(), 2);
        // A filter of another screen.
        TestDb::runSql(shell->database, QStringLiteral(
            "INSERT INTO filters VALUES (null, 'TF_Subscriptions', '{\"gridFilter\":1,\"conditions\":[]}', 'Samningar');"));

        // Tabs closed and a new list opened, so the saved filters are read anew by a new screen.
        shell->form->cxPageControl1->closeAllTabs();
        Tf_CustomerProjects *again = openList();
        QVERIFY(again);
        PickBox &picker = *again->cxLookupComboBox1;
        // Still two: the TF_Subscriptions filter is not offered.
        QCOMPARE(picker.rowCount(), 2);
        // "Enginn Sía" has key 0; the other key is the saved filter's id.
        QCOMPARE(picker.shownKeys(), (QVariantList{0, again->savedFilters().pickerRows().value(1, QStringLiteral("id"))}));
        QCOMPARE(again->savedFilters().pickerRows().asString(0, QStringLiteral("FilterDescription")), QStringLiteral("Enginn Sía"));
        QCOMPARE(again->savedFilters().pickerRows().asString(1, QStringLiteral("FilterDescription")), QStringLiteral("Álfaborg"));
        // A new screen starts unfiltered; a saved filter applies only when picked.
        QCOMPARE(again->RegisteredTimesGrid->filteredRowCount(), 2);
        picker.pickShown(1);
        QCOMPARE(again->RegisteredTimesGrid->filteredRowCount(), 1);
        QCOMPARE(again->RegisteredTimesGrid->filterText(QStringLiteral("name")), QStringLiteral("álfa"));
        // Picking "Enginn Sía" clears the filter.
        picker.pickShown(0);
        QCOMPARE(again->RegisteredTimesGrid->filteredRowCount(), 2);
        QCOMPARE(again->RegisteredTimesGrid->filterText(QStringLiteral("name")), QString());
    }

    // A filter longer than a saved filter may be is refused when "+" is
    // clicked, before a name is asked: nothing is stored that could not be
    // read back.
    void tooLongFilterIsNotSaved()
    {
        Tf_CustomerProjects *list = openList();
        QVERIFY(list);
        DataGrid &g = *list->RegisteredTimesGrid;
        // Three parts of MaxTextLength / 3 + 10 each make at least MaxTextLength + 28 characters
        // in all, with the integer division accounted for.
        const int part = GridFilter::MaxTextLength / 3 + 10;
        for (const char *column : {"customer", "name", "description"})
            g.filterEditor(QLatin1String(column))->setText(QString(part, QLatin1Char('x'))); // pasted
        // The filter is applied at once, without waiting for it to be applied as typed.
        g.applyFilterNow();
        // Messages up to here are counted so exactly one new one can be required.
        const qsizetype before = dialogs.messages.size();
        QTest::mouseClick(list->FilterButtonSave, Qt::LeftButton);
        // No name was asked for: the refusal comes first.
        QVERIFY(dialogs.inputRequests.isEmpty());
        QVERIFY2(dialogs.messages.size() == before + 1, qPrintable(dialogs.texts().join('\n')));
        QVERIFY2(dialogs.lastText().contains(QStringLiteral("Sían er of löng")), qPrintable(dialogs.lastText()));
        QCOMPARE(scalar(QStringLiteral("select count(*) from filters")).toInt(), 0);
    }

    // A filter stored by the older program (binary) is refused with a
    // message; the grid keeps its filter and the row stays as it was.
    void olderFilterRefused()
    {
        TestDb::runSql(shell->database, QStringLiteral(
            "INSERT INTO filters VALUES (null, 'Tf_CustomerProjects', CONCAT(CHAR(1), 'TcxFilterCriteria', CHAR(2), 'þ'), 'Gömul');"));
        const QString stored = scalar(QStringLiteral("select Filter from filters")).toString();
        Tf_CustomerProjects *list = openList();
        QVERIFY(list);
        // A filter of its own is set first, so its survival after the refusal can be checked.
        list->RegisteredTimesGrid->setFilterText(QStringLiteral("customer"), QStringLiteral("0101"));
        // Row 1 is "Gömul"; row 0 is "Enginn Sía".
        list->cxLookupComboBox1->pickShown(1);
        QVERIFY2(dialogs.lastText().contains(QStringLiteral("eldra sniði")), qPrintable(dialogs.lastText()));
        // The message names the refused filter in quotes.
        QVERIFY(dialogs.lastText().contains(QStringLiteral("„Gömul“")));
        QCOMPARE(list->RegisteredTimesGrid->filterText(QStringLiteral("customer")), QStringLiteral("0101"));
        QCOMPARE(scalar(QStringLiteral("select Filter from filters")).toString(), stored);
        QCOMPARE(scalar(QStringLiteral("select count(*) from filters")).toInt(), 1);
    }

    // The editor lists the key's filters; names are changed in place, rows
    // deleted after Yes; an over-long name is refused.
    void filterEditor()
    {
        // On a fresh database these rows get ids 1 to 3, and the editor must list only the two of
        // Tf_CustomerProjects.
        TestDb::runSql(shell->database, QStringLiteral(
            "INSERT INTO filters VALUES (null, 'Tf_CustomerProjects', '{\"gridFilter\":1,\"conditions\":[]}', 'Fyrsta'),"
            " (null, 'Tf_CustomerProjects', '{\"gridFilter\":1,\"conditions\":[]}', 'Önnur'),"
            " (null, 'F_POS_ALLWorks', '{\"gridFilter\":1,\"conditions\":[]}', 'Verk');"));
        TF_EditFilters editor(shell->form.get());
        // Set before show(), and the grid is checked right after show() for that screen's rows.
        editor.LookupFormName = QStringLiteral("Tf_CustomerProjects");
        editor.show();
        QCOMPARE(editor.windowTitle(), QStringLiteral("Síur"));
        DataGrid &g = *editor.cxGrid1;
        QCOMPARE(g.rowCount(), 2);
        QCOMPARE(g.columnCaption(QStringLiteral("filterDescription")), QStringLiteral("Nafn Síu"));
        // A name edit is stored at once, with no save button.
        emit g.cellEdited(0, QStringLiteral("filterDescription"), QStringLiteral("Fyrsta sían"));
        QCOMPARE(scalar(QStringLiteral("select FilterDescription from filters where id = 1")).toString(), QStringLiteral("Fyrsta sían"));
        // 300 characters are refused and the earlier name stays.
        emit g.cellEdited(0, QStringLiteral("filterDescription"), QString(300, QLatin1Char('x')));
        QVERIFY(dialogs.lastText().contains(QStringLiteral("of langt")));
        QCOMPARE(scalar(QStringLiteral("select FilterDescription from filters where id = 1")).toString(), QStringLiteral("Fyrsta sían"));
        dialogs.answerNext(Dialogs::No);
        // Row 1 is "Önnur"; a No leaves all three filters.
        emit g.deleteRequested(1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from filters")).toInt(), 3);
        dialogs.answerNext(Dialogs::Yes);
        emit g.deleteRequested(1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from filters")).toInt(), 2);
        QCOMPARE(g.rowCount(), 1);
        // Deleting in the editor leaves the other screen's filter.
        QCOMPARE(scalar(QStringLiteral("select count(*) from filters where formName = 'F_POS_ALLWorks'")).toInt(), 1);
    }

    // The list loads when its tab is first shown; an event that closes the
    // tab while its rows arrive stops the load there: no tab is left, the
    // screen is freed once the load has returned, the status bar is at rest
    // and nothing is shown.
    void closingTheTabWhileItLoads()
    {
        TabHost *tabs = shell->form->cxPageControl1;
        StatusPanels *status = shell->form->dxRibbonStatusBar1;
        // A second list: the first tab's screen shows (and loads) before its
        // tab is there to be closed.
        QVERIFY(openList());
        dialogs.clear(); // what the start showed
        // The new list's tab will sit at this index.
        const int before = tabs->count();
        // QPointer turns null once the screen is freed, so the final check needs no dangling
        // pointer.
        QPointer<QWidget> screen;
        bool closed = false;
        QObject probe;
        // A zero timeout runs the lambda at the first event processing inside the open below,
        // which is while the list is loading; the probe as context object drops the lambda if the
        // probe goes first.
        QTimer::singleShot(0, &probe, [&] {
            screen = tabs->widget(before);
            closed = screen && TestShell::clickTabClose(*shell, screen);
        });
        // Opens a second list; the close above happens while this call is still loading rows.
        shell->form->GetCustomerProjects();
        QVERIFY(closed);
        QCOMPARE(tabs->count(), before);
        QVERIFY(!status->progressVisible());
        QCOMPARE(status->panelText(0), QString());
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(" / ")));
        // Runs pending deleteLater calls, so a screen freed after its load returned is gone before
        // the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(screen.isNull());
    }
};

// The .moc include after it is needed because the Q_OBJECT class is declared in this .cpp file.
ZZ_TEST_MAIN(TestCustomerProjects)
#include "tst_customerprojects.moc"
