// The invoice list "Reikningar", driven through the main window as the user
// does: sign in, open it from the menu, type dates, press the buttons, read
// the grid; the preview and printer are caught, files are read back.
#include "DialogRecorder.h"
#include "InvoiceTestData.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/Format.h"
#include "platform/StatusPanels.h"
#include "platform/TabHost.h"
#include "sales/SalesForms.h"
#include "sales/U_CustomerInvoices.h"
#include "sales/UQ_Reikningur_A4_2.h"
#include "shell/U_Login.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using namespace InvoiceTestData;

namespace {

// Invoice rows (key, date, customer, sale) of the fixture; "today" is
// 15 March 2026. Sales carry Sma_SEQ 5000 + their id.
//  1  1 March 00:00:00           first second of the month: listed
//  2  15 March 23:59:59          last second of today: listed
//  3  16 March 00:00:00          tomorrow: not listed
//  4  28 February 23:59:59       last month: not listed
//  5  10 March, sale paid with two payments on account: listed once
//  6  10 March, sale paid by card only: not listed
//  7  11 March, customer row missing: listed with an empty name
//  8  12 March, sale number "../../x/58": its PDF stays in the chosen folder
//  9  12 March, credit invoice (negative total)
const char *const kFixture =
    "INSERT INTO solumenn (name, fullnafn, passw, adgangur) VALUES ('anna', 'Anna Jónsdóttir', '4321', 3);"
    "INSERT INTO vsk_flokkar (id, name, VSK) VALUES (1,'Almennt',24),(2,'Lægra',11);"
    "INSERT INTO customers (id, name, ssn, address, postCode) VALUES"
    " ('0101302989','Þórður Ásgeirsson','0101302989','Laugavegur 12','101 Reykjavík'),"
    " ('5501012340','Byggingavörur hf.','5501012340','Aðalgata 1','600 Akureyri');"
    "INSERT INTO kvittanir (id, date, customer, salesperson, sum, vsk, VSKA, Sma_SEQ, isReikningur) VALUES"
    " (51,'2026-02-28 23:58:00','0101302989','Anna',12400,2400,2400,'5051',1),"
    " (52,'2026-03-15 23:58:00','5501012340','Anna',24800,4800,4800,'5052',1),"
    " (53,'2026-03-15 23:59:00','0101302989','Anna',1240,240,240,'5053',1),"
    " (54,'2026-02-28 23:57:00','5501012340','Anna',3720,720,720,'5054',1),"
    " (55,'2026-03-10 10:00:00','0101302989','Anna',6200,1200,1200,'5055',1),"
    " (56,'2026-03-10 11:00:00','0101302989','Anna',2480,480,480,'5056',0),"
    " (57,'2026-03-11 09:00:00','7777777777','Anna',1110,110,0,'5057',1),"
    " (58,'2026-03-12 09:00:00','5501012340','Anna',2480,480,480,'../../x/58',1),"
    " (59,'2026-03-12 10:00:00','0101302989','Anna',-1240,-240,-240,'5059',1);"
    "INSERT INTO kvittanir_items (kvitt_id, vorunr, voruheiti, verd, afslattur, magn, vskFlokkur, samtals, VSKProsenta) VALUES"
    " (51,'1001','Kaffivél',12400,0,1,1,12400,24),(52,'1001','Kaffivél',12400,0,2,1,24800,24),"
    " (53,'1002','Ýsa í raspi',1240,0,1,1,1240,24),(54,'1003','Hamar',1240,0,3,1,3720,24),"
    " (55,'1004','Þvottavél',6200,0,1,1,6200,24),(56,'1003','Hamar',2480,0,1,1,2480,24),"
    " (57,'2002','Kaffi',1110,0,1,2,1110,11),(58,'1003','Hamar',2480,0,1,1,2480,24),"
    " (59,'1002','Ýsa í raspi',1240,0,-1,1,-1240,24);"
    "INSERT INTO kvittanir_greidsla (kvittun_nr, greidslu_nr, upphaed) VALUES"
    " (51,7,12400),(52,7,24800),(53,7,1240),(54,7,3720),(55,7,3100),(55,7,3100),(56,2,2480),(57,7,1110),"
    " (58,7,2480),(59,7,-1240);"
    "INSERT INTO reikningur (id, date, custid, payment, gironr, gjalddagi, eindagi, KvittunID) VALUES"
    " (1,'2026-03-01 00:00:00','0101302989',12400,'G-1','2026-03-15','2026-03-25',51),"
    " (2,'2026-03-15 23:59:59','5501012340',24800,'','2026-03-29','2026-04-08',52),"
    " (3,'2026-03-16 00:00:00','0101302989',1240,'','2026-03-30','2026-03-30',53),"
    " (4,'2026-02-28 23:59:59','5501012340',3720,'','2026-03-14','2026-03-14',54),"
    " (5,'2026-03-10 10:01:00','0101302989',6200,'G-5','2026-03-24','2026-03-24',55),"
    " (6,'2026-03-10 11:01:00','0101302989',2480,'','2026-03-24','2026-03-24',56),"
    " (7,'2026-03-11 09:01:00','7777777777',1110,'','2026-03-25','2026-03-25',57),"
    " (8,'2026-03-12 09:01:00','5501012340',2480,'','2026-03-26','2026-03-26',58),"
    " (9,'2026-03-12 10:01:00','0101302989',-1240,'','2026-03-26','2026-03-26',59);";

// April 2026: four invoices whose sale numbers reduce to two file names
// ("12" and "1/2" to "R12", "" and "ÁÆ" to "R").
const char *const kSameFileNames =
    "INSERT INTO kvittanir (id, date, customer, salesperson, sum, vsk, VSKA, Sma_SEQ, isReikningur) VALUES"
    " (61,'2026-04-02 10:00:00','0101302989','Anna',1240,240,240,'12',1),"
    " (62,'2026-04-02 11:00:00','5501012340','Anna',2480,480,480,'1/2',1),"
    " (63,'2026-04-03 10:00:00','0101302989','Anna',3720,720,720,'',1),"
    " (64,'2026-04-03 11:00:00','5501012340','Anna',4960,960,960,'ÁÆ',1);"
    "INSERT INTO kvittanir_items (kvitt_id, vorunr, voruheiti, verd, afslattur, magn, vskFlokkur, samtals, VSKProsenta) VALUES"
    " (61,'1001','Kaffivél',1240,0,1,1,1240,24),(62,'1001','Kaffivél',2480,0,1,1,2480,24),"
    " (63,'1001','Kaffivél',3720,0,1,1,3720,24),(64,'1001','Kaffivél',4960,0,1,1,4960,24);"
    "INSERT INTO kvittanir_greidsla (kvittun_nr, greidslu_nr, upphaed) VALUES (61,7,1240),(62,7,2480),(63,7,3720),(64,7,4960);"
    "INSERT INTO reikningur (id, date, custid, payment, gironr, gjalddagi, eindagi, KvittunID) VALUES"
    " (21,'2026-04-02 10:01:00','0101302989',1240,'','2026-04-16','2026-04-16',61),"
    " (22,'2026-04-02 11:01:00','5501012340',2480,'','2026-04-16','2026-04-16',62),"
    " (23,'2026-04-03 10:01:00','0101302989',3720,'','2026-04-17','2026-04-17',63),"
    " (24,'2026-04-03 11:01:00','5501012340',4960,'','2026-04-17','2026-04-17',64);";

const QDateTime kNow(QDate(2026, 3, 15), QTime(12, 0));

void signIn(TForm2 *f)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (auto *login = qobject_cast<TF_Login *>(QApplication::activeModalWidget())) {
            login->ePassw->setText(QStringLiteral("4321"));
            login->findChild<QAbstractButton *>(QStringLiteral("Button11"))->click();
        }
    });
    poll.start(10);
    f->show();
    QTRY_VERIFY(f->startupForm(QStringLiteral("TF_Login"))
                && static_cast<TF_Login *>(f->startupForm(QStringLiteral("TF_Login")))->LoginOK);
}

// The grid's values of a column, in the order shown.
QStringList shown(const DataGrid *g, const QString &column)
{
    QStringList out;
    for (int r : g->proxy()->orderedRows())
        out << g->displayText(r, column);
    return out;
}

int rowOf(const DataGrid *g, const QString &smaSeq)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->displayText(r, QStringLiteral("Sma_SEQ")) == smaSeq)
            return r;
    return -1;
}

// Clicks a data row as the user does (Ctrl adds it to the selection).
void clickRow(DataGrid *g, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QModelIndex index = g->proxy()->mapFromSource(g->model()->index(row, 0));
    QVERIFY(index.isValid());
    g->view()->scrollTo(index);
    QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, modifiers, g->view()->visualRect(index).center());
}

// Types a date into a date editor as the user does: tabs into it (its day
// is selected) and types the digits; the editor moves on to the month and
// the year by itself.
void typeDate(DateEdit *edit, const QString &text)
{
    QApplication::setActiveWindow(edit->window());
    edit->clearFocus();
    edit->setFocus(Qt::TabFocusReason);
    QVERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QString(text).remove(QLatin1Char('.')));
    QTest::keyClick(edit, Qt::Key_Tab);
}

} // namespace

class TestCustomerInvoices : public QObject {
    Q_OBJECT

    DialogRecorder m_dialogs;
    std::unique_ptr<TestShell::Shell> m_shell;

    TF_CustomerInvoices *open()
    {
        Form2->GetCustomerInvoices();
        auto *screen = qobject_cast<TF_CustomerInvoices *>(Form2->cxPageControl1->activeScreen());
        if (screen && !QTest::qWaitForWindowExposed(screen))
            qWarning("the invoice list was not shown");
        return screen;
    }

    void search(TF_CustomerInvoices *s, const QString &from, const QString &to)
    {
        typeDate(s->cxDateFrom, from);
        typeDate(s->cxDateTo, to);
        QTest::mouseClick(s->cxButton1, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        registerSalesForms();
        Clock::set(kNow);
        m_shell = TestShell::start(QStringLiteral("Verslunin Hekla ehf."));
        TestDb::runSql(m_shell->database, QString::fromUtf8(kFixture));
        TestDb::runSql(m_shell->database, QString::fromUtf8(kSameFileNames));
        signIn(m_shell->form.get());
    }
    void cleanupTestCase()
    {
        m_shell.reset();
        Clock::set(QDateTime());
    }
    void init() { m_dialogs.clear(); }
    void cleanup()
    {
        Form2->cxPageControl1->closeAllTabs();
        TF_CustomerInvoices::setDetailsScreen({});
        TF_CustomerInvoices::setNewInvoiceScreen({});
    }

    // Opened from the menu on 15 March: 1 March 00:00 up to the end of
    // today, newest invoice row first; each account invoice once.
    void opensOnTheCurrentMonth()
    {
        TF_CustomerInvoices *s = open();
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), QStringLiteral("Reikningar"));
        QCOMPARE(Form2->cxPageControl1->tabText(Form2->cxPageControl1->currentIndex()), QStringLiteral("Reikningar"));
        QCOMPARE(s->cxDateFrom->date(), QDate(2026, 3, 1));
        QCOMPARE(s->cxDateTo->date(), QDate(2026, 3, 15));
        QCOMPARE(shown(s->cxGrid1, QStringLiteral("Sma_SEQ")),
                 QStringList({"5059", "../../x/58", "5057", "5055", "5052", "5051"}));
        QCOMPARE(shown(s->cxGrid1, QStringLiteral("date")),
                 QStringList({"12.03.2026", "12.03.2026", "11.03.2026", "10.03.2026", "15.03.2026", "01.03.2026"}));
        QCOMPARE(shown(s->cxGrid1, QStringLiteral("name")),
                 QStringList({"Þórður Ásgeirsson", "Byggingavörur hf.", "", "Þórður Ásgeirsson", "Byggingavörur hf.",
                              "Þórður Ásgeirsson"}));
        QCOMPARE(shown(s->cxGrid1, QStringLiteral("gironr")).last(), QStringLiteral("G-1"));
        QCOMPARE(shown(s->cxGrid1, QStringLiteral("eindagi")).last(), QStringLiteral("25.03.2026"));
        QCOMPARE(shown(s->cxGrid1, QStringLiteral("sum")).first(), QStringLiteral("-1.240 kr"));
        QCOMPARE(shown(s->cxGrid1, QStringLiteral("sum")).last(), QStringLiteral("12.400 kr"));
        QCOMPARE(s->cxGrid1->columnCaption(QStringLiteral("Sma_SEQ")), QStringLiteral("Reikingur nr."));
        QCOMPARE(s->cxGrid1->columnCaption(QStringLiteral("name")), QStringLiteral("Viðskiptavinur"));
        QCOMPARE(s->cxGrid1->columnCaption(QStringLiteral("gironr")), QStringLiteral("gr Tilvísun"));
        // The footer counts each invoice once: the sale with two payments on
        // account adds its total once.
        QCOMPARE(s->cxGrid1->footerText(QStringLiteral("date")), QStringLiteral("6"));
        QCOMPARE(s->cxGrid1->footerText(QStringLiteral("sum")), QStringLiteral("45.750 kr"));
        QCOMPARE(s->cxButton3->text(), QStringLiteral("Vista sem PDF"));
    }

    // Typed dates and "Sækja": whole days, the first and the last included.
    void dateRangeTakesWholeDays_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("first day alone: its midnight is in") << "01.03.2026" << "01.03.2026" << QStringList{"5051"};
        QTest::newRow("last day alone: its last second is in") << "15.03.2026" << "15.03.2026" << QStringList{"5052"};
        QTest::newRow("the day after: its midnight") << "16.03.2026" << "16.03.2026" << QStringList{"5053"};
        QTest::newRow("last day of February") << "28.02.2026" << "28.02.2026" << QStringList{"5054"};
        QTest::newRow("a sale paid twice on account, listed once") << "10.03.2026" << "10.03.2026" << QStringList{"5055"};
        QTest::newRow("two months") << "01.02.2026" << "31.03.2026"
                                    << QStringList{"5059", "../../x/58", "5057", "5055", "5054", "5053", "5052", "5051"};
        QTest::newRow("nothing") << "01.01.2026" << "31.01.2026" << QStringList{};
    }
    void dateRangeTakesWholeDays()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, numbers);
        TF_CustomerInvoices *s = open();
        QVERIFY(s);
        search(s, from, to);
        QCOMPARE(s->cxDateFrom->date(), QDate::fromString(from, QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(s->cxDateTo->date(), QDate::fromString(to, QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(shown(s->cxGrid1, QStringLiteral("Sma_SEQ")), numbers);
        QCOMPARE(s->cxGrid1->footerText(QStringLiteral("date")), QString::number(numbers.size()));
        QCOMPARE(s->cxGrid1->rowCount(), numbers.size());
    }

    // "Print Preview" shows the focused row's invoice, marked as a copy.
    void printPreviewOfTheFocusedRow()
    {
        TF_CustomerInvoices *s = open();
        QVERIFY(s);
        clickRow(s->cxGrid1, rowOf(s->cxGrid1, QStringLiteral("5055")));
        OutputCatcher catcher;
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        QCOMPARE(catcher.previews.size(), 1);
        QCOMPARE(catcher.prints.size(), 0);
        const ReportPage &page = catcher.previews[0].page(0);
        QCOMPARE(page.item(QStringLiteral("QRLabel14"))->text(), QStringLiteral("Nr. 5055"));
        QCOMPARE(page.item(QStringLiteral("QRLabel2"))->text(), QStringLiteral("Þórður Ásgeirsson"));
        QCOMPARE(page.item(QStringLiteral("QRLabel33"))->text(), QStringLiteral("24.03.2026"));
        QCOMPARE(page.item(QStringLiteral("QRLabel35"))->text(), QStringLiteral("6.200"));
        QCOMPARE(page.item(QStringLiteral("QRLabel46"))->text(), QStringLiteral("A F R I T"));
        QCOMPARE(page.item(QStringLiteral("QRDBVoruheiti"))->text(), QStringLiteral("Þvottavél"));
        QCOMPARE(page.item(QStringLiteral("QRLabel29"))->text(), QStringLiteral("Verslunin Hekla ehf."));
        // The start-up report form of the run did the work.
        QCOMPARE(TQ_Reikningur_A4_2::instance(), Form2->startupForm(QStringLiteral("TQ_Reikningur_A4_2")));

        // A credit invoice previews as one; a missing customer as an empty block.
        clickRow(s->cxGrid1, rowOf(s->cxGrid1, QStringLiteral("5059")));
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        QCOMPARE(catcher.previews[1].page(0).item(QStringLiteral("QRLabel1"))->text(), QStringLiteral("KREDITREIKNINGUR"));
        clickRow(s->cxGrid1, rowOf(s->cxGrid1, QStringLiteral("5057")));
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        QVERIFY(!catcher.previews[2].page(0).item(QStringLiteral("QRLabel2")));
        QCOMPARE(catcher.previews[2].page(0).item(QStringLiteral("QRLabel14"))->text(), QStringLiteral("Nr. 5057"));
    }

    // "Nánar" loads the focused row's invoice and hands it to the details screen.
    void detailsGetTheFocusedInvoice()
    {
        QStringList opened;
        TF_CustomerInvoices::setDetailsScreen([&](TCustomerInvoice &inv, QWidget *parent) {
            opened << inv.Sma_SEQ + QLatin1Char('|') + inv.customer.name + QLatin1Char('|')
                          + QString::number(inv.InvoiceLines.size()) + QLatin1Char('|') + Format::date(inv.Eindagi);
            QVERIFY(qobject_cast<TF_CustomerInvoices *>(parent));
        });
        TF_CustomerInvoices *s = open();
        QVERIFY(s);
        clickRow(s->cxGrid1, rowOf(s->cxGrid1, QStringLiteral("5052")));
        QTest::mouseClick(s->cxButton4, Qt::LeftButton);
        QCOMPARE(opened, QStringList{"5052|Byggingavörur hf.|1|08.04.2026"});
    }

    // With no row focused (nothing listed, or nothing passes the filter), the
    // buttons that act on the focused row do nothing.
    void noFocusedRowDoesNothing_data()
    {
        QTest::addColumn<bool>("emptyList");
        QTest::newRow("empty list") << true;
        QTest::newRow("filtered to nothing") << false;
    }
    void noFocusedRowDoesNothing()
    {
        QFETCH(bool, emptyList);
        int detailsOpened = 0;
        TF_CustomerInvoices::setDetailsScreen([&](TCustomerInvoice &, QWidget *) { ++detailsOpened; });
        TF_CustomerInvoices *s = open();
        QVERIFY(s);
        if (emptyList) {
            search(s, QStringLiteral("01.01.2025"), QStringLiteral("31.01.2025"));
            QCOMPARE(s->cxGrid1->rowCount(), 0);
        } else {
            s->cxGrid1->setFilterText(QStringLiteral("name"), QStringLiteral("Enginn slíkur"));
            QCOMPARE(s->cxGrid1->filteredRowCount(), 0);
        }
        QCOMPARE(s->cxGrid1->focusedRow(), -1);
        OutputCatcher catcher;
        QTest::mouseClick(s->cxButton2, Qt::LeftButton);
        QTest::mouseClick(s->cxButton4, Qt::LeftButton);
        QCOMPARE(catcher.previews.size(), 0);
        QCOMPARE(catcher.prints.size(), 0);
        QCOMPARE(detailsOpened, 0);
        QCOMPARE(m_dialogs.messages.size(), 0);

        // Nothing selected: the PDF button counts 0 and, after a folder is
        // chosen, writes nothing.
        QCOMPARE(s->cxButton3->text(), QStringLiteral("Vista (0) sem PDF"));
        QTemporaryDir dir;
        m_dialogs.fileNext(dir.path());
        QTest::mouseClick(s->cxButton3, Qt::LeftButton);
        QCOMPARE(m_dialogs.fileRequests.size(), 1);
        QCOMPARE(m_dialogs.fileRequests[0].save, false);
        QCOMPARE(m_dialogs.fileRequests[0].title, QStringLiteral("Select a directory"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(m_dialogs.texts(), QStringList{"0 PDF skrár vistaðar"});
    }

    // One row selected: a save dialog proposing "R" + its number, then the
    // PDF of that invoice.
    void savesOnePdf()
    {
        TF_CustomerInvoices *s = open();
        QVERIFY(s);
        clickRow(s->cxGrid1, rowOf(s->cxGrid1, QStringLiteral("5052")));
        QCOMPARE(s->cxButton3->text(), QStringLiteral("Vista sem PDF"));

        // Cancelled: nothing written, nothing said.
        m_dialogs.fileNext(QString());
        QTest::mouseClick(s->cxButton3, Qt::LeftButton);
        QCOMPARE(m_dialogs.messages.size(), 0);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("reikningur"));
        m_dialogs.fileNext(path);
        QTest::mouseClick(s->cxButton3, Qt::LeftButton);
        QCOMPARE(m_dialogs.fileRequests.size(), 2);
        const Dialogs::FileRequest &request = m_dialogs.fileRequests[1];
        QVERIFY(request.save);
        QCOMPARE(request.proposedName, QStringLiteral("R5052"));
        QCOMPARE(request.defaultSuffix, QStringLiteral("PDF"));
        QVERIFY(request.filter.contains(QStringLiteral("*.pdf")));
        QCOMPARE(m_dialogs.texts(), QStringList{"PDF skrá vistuð"});
        const QString text = pdfText(path + QStringLiteral(".PDF"));
        for (const char *expected : {"Nr. 5052", "Byggingavörur hf.", "Aðalgata 1", "600 Akureyri", "15.03.2026",
                                     "29.03.2026", "08.04.2026", "Kaffivél", "20.000", "24.800"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("A ?F ?R ?I ?T"))));
    }

    // Several rows: a folder, one file per row named "R" + its number +
    // ".PDF", then the count. A sale number cannot point a file elsewhere.
    void savesManyPdfsIntoAFolder()
    {
        TF_CustomerInvoices *s = open();
        QVERIFY(s);
        DataGrid *g = s->cxGrid1;
        clickRow(g, rowOf(g, QStringLiteral("5051")));
        clickRow(g, rowOf(g, QStringLiteral("../../x/58")), Qt::ControlModifier);
        clickRow(g, rowOf(g, QStringLiteral("5055")), Qt::ControlModifier);
        QCOMPARE(g->selectedRows().size(), 3);
        QCOMPARE(s->cxButton3->text(), QStringLiteral("Vista (3) sem PDF"));

        // Cancelling the folder picker writes nothing and says nothing.
        m_dialogs.fileNext(QString());
        QTest::mouseClick(s->cxButton3, Qt::LeftButton);
        QCOMPARE(m_dialogs.messages.size(), 0);

        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("a/b"));
        QVERIFY(QDir().mkpath(folder));
        m_dialogs.fileNext(folder);
        QTest::mouseClick(s->cxButton3, Qt::LeftButton);
        QCOMPARE(m_dialogs.texts(), QStringList{"3 PDF skrár vistaðar"});
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), QStringList({"R5051.PDF", "R5055.PDF", "Rx58.PDF"}));
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("x/58.PDF"))));
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("R../x/58.PDF"))));
        QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList());
        const QString text = pdfText(QDir(folder).filePath(QStringLiteral("R5055.PDF")));
        QVERIFY(text.contains(QStringLiteral("Nr. 5055")));
        QVERIFY(text.contains(QStringLiteral("Þvottavél")));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("A ?F ?R ?I ?T"))));
        QVERIFY(pdfText(QDir(folder).filePath(QStringLiteral("Rx58.PDF"))).contains(QStringLiteral("Nr. ../../x/58")));
        // The invoice carries the sale's date.
        QVERIFY(pdfText(QDir(folder).filePath(QStringLiteral("R5051.PDF"))).contains(QStringLiteral("28.02.2026")));

        // Selection back to one row: the caption follows.
        clickRow(g, rowOf(g, QStringLiteral("5057")));
        QCOMPARE(s->cxButton3->text(), QStringLiteral("Vista sem PDF"));
    }

    // Sale numbers that reduce to one file name do not overwrite each other:
    // the later one gets "_2". Files already in the folder are replaced only
    // after one question; the message counts the files really written.
    void manyPdfsWithTheSameFileName_data()
    {
        QTest::addColumn<QStringList>("present");  // files in the folder before
        QTest::addColumn<int>("answer");           // to the question, if asked
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("told");
        const QStringList all{"R.PDF", "R12.PDF", "R12_2.PDF", "R_2.PDF"};
        QTest::newRow("empty folder") << QStringList() << 0 << all << "4 PDF skrár vistaðar";
        QTest::newRow("replace one") << QStringList{"R12.PDF"} << int(Dialogs::Yes) << all << "4 PDF skrár vistaðar";
        QTest::newRow("replace two") << QStringList{"R12.PDF", "R_2.PDF", "annað.txt"} << int(Dialogs::Yes)
                                     << all + QStringList{"annað.txt"} << "4 PDF skrár vistaðar";
        QTest::newRow("keep them") << QStringList{"R12_2.PDF"} << int(Dialogs::No) << QStringList{"R12_2.PDF"}
                                   << "";
    }
    void manyPdfsWithTheSameFileName()
    {
        QFETCH(QStringList, present);
        QFETCH(int, answer);
        QFETCH(QStringList, after);
        QFETCH(QString, told);
        TF_CustomerInvoices *s = open();
        QVERIFY(s);
        search(s, QStringLiteral("01.04.2026"), QStringLiteral("30.04.2026"));
        DataGrid *g = s->cxGrid1;
        QCOMPARE(g->rowCount(), 4);
        for (int r = 0; r < 4; ++r)
            clickRow(g, r, r == 0 ? Qt::NoModifier : Qt::ControlModifier);
        QCOMPARE(g->selectedRows().size(), 4);

        QTemporaryDir dir;
        for (const QString &name : present) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("gamla skráin");
        }
        m_dialogs.clear();
        m_dialogs.fileNext(dir.path());
        if (answer)
            m_dialogs.answerNext(answer);
        QTest::mouseClick(s->cxButton3, Qt::LeftButton);

        const QStringList pdfs = present.filter(QStringLiteral(".PDF"));
        QStringList questions;
        for (const Dialogs::Message &m : m_dialogs.messages)
            if (m.kind == Dialogs::Kind::Confirmation)
                questions << m.text;
        QCOMPARE(questions.size(), pdfs.isEmpty() ? 0 : 1);
        for (const QString &name : pdfs)
            QVERIFY2(questions.first().contains(name), qPrintable(questions.first()));
        QStringList information;
        for (const Dialogs::Message &m : m_dialogs.messages)
            if (m.kind == Dialogs::Kind::Information)
                information << m.text;
        QCOMPARE(information, told.isEmpty() ? QStringList() : QStringList{told});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), after);

        if (told.isEmpty()) {
            // Nothing replaced, nothing written.
            QFile f(dir.filePath(present.first()));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("gamla skráin"));
            return;
        }
        // Each invoice in a file of its own.
        QStringList numbers;
        for (const QString &name : after.filter(QStringLiteral(".PDF"))) {
            const QString text = pdfText(dir.filePath(name));
            const auto m = QRegularExpression(QStringLiteral("Nr\\.(?: (\\S+))?")).match(text);
            QVERIFY2(m.hasMatch(), qPrintable(name));
            numbers << m.captured(1);
        }
        QStringList expected{"", "12", "1/2", "ÁÆ"};
        numbers.sort();
        expected.sort();
        QCOMPARE(numbers, expected);
    }

    // A folder that cannot be written: the error reaches the user, the files
    // before the failing row stay and no count is shown.
    void manyPdfsIntoAFolderThatFails()
    {
        TF_CustomerInvoices *s = open();
        QVERIFY(s);
        DataGrid *g = s->cxGrid1;
        clickRow(g, rowOf(g, QStringLiteral("5051")));
        clickRow(g, rowOf(g, QStringLiteral("5052")), Qt::ControlModifier);
        QTemporaryDir root;
        m_dialogs.fileNext(root.filePath(QStringLiteral("missing")));
        QString error;
        try {
            s->cxButton3Click();
        } catch (const std::runtime_error &e) {
            error = QString::fromUtf8(e.what());
        }
        QVERIFY2(error.contains(QStringLiteral("missing/R5052.PDF")), qPrintable(error));
        QCOMPARE(m_dialogs.texts(), QStringList());
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("missing"))));
    }

    // "Nýr reikningur" opens the new-invoice screen; afterwards the list
    // shows its last result again without asking the database.
    void newInvoiceKeepsTheLastResult()
    {
        TF_CustomerInvoices *s = open();
        QVERIFY(s);
        const QStringList before = shown(s->cxGrid1, QStringLiteral("Sma_SEQ"));
        int opened = 0;
        TF_CustomerInvoices::setNewInvoiceScreen([&](QWidget *) {
            ++opened;
            TestDb::runSql(m_shell->database, QStringLiteral("UPDATE kvittanir SET Sma_SEQ = 'breytt' WHERE id = 52;"));
        });
        QTest::mouseClick(s->cxButton5, Qt::LeftButton);
        QCOMPARE(opened, 1);
        QCOMPARE(shown(s->cxGrid1, QStringLiteral("Sma_SEQ")), before);
        QTest::mouseClick(s->cxButton1, Qt::LeftButton);
        QVERIFY(shown(s->cxGrid1, QStringLiteral("Sma_SEQ")).contains(QStringLiteral("breytt")));
        TestDb::runSql(m_shell->database, QStringLiteral("UPDATE kvittanir SET Sma_SEQ = '5052' WHERE id = 52;"));
    }

    void lokaClosesTheScreen()
    {
        TF_CustomerInvoices *s = open();
        QVERIFY(s);
        QTest::mouseClick(s->cxButton6, Qt::LeftButton);
        QVERIFY(!s->isVisible());
    }

    // The tab closed while "Vista (3) sem PDF" writes, by a click after the
    // first invoice or by an event at the first pause: the run stops, no
    // file and no temporary file is left, no count is shown, the status bar
    // is at rest and the screen is freed once the run has returned.
    void closingTheTabWhileManyPdfsAreWritten_data()
    {
        QTest::addColumn<bool>("byClickInside");
        QTest::newRow("click after the first invoice") << true;
        QTest::newRow("event at the first pause") << false;
    }
    void closingTheTabWhileManyPdfsAreWritten()
    {
        QFETCH(bool, byClickInside);
        QPointer<TF_CustomerInvoices> s = open();
        QVERIFY(s);
        DataGrid *g = s->cxGrid1;
        clickRow(g, rowOf(g, QStringLiteral("5051")));
        clickRow(g, rowOf(g, QStringLiteral("5052")), Qt::ControlModifier);
        clickRow(g, rowOf(g, QStringLiteral("5055")), Qt::ControlModifier);
        QCOMPARE(g->selectedRows().size(), 3);
        QTemporaryDir dir;
        m_dialogs.fileNext(dir.path());
        StatusPanels *status = Form2->dxRibbonStatusBar1;
        const int tabs = Form2->cxPageControl1->count();
        bool closed = false;
        auto close = [&] { closed = TestShell::clickTabClose(*m_shell, s); };
        QObject probe;
        connect(status->progressBar(), &QProgressBar::valueChanged, &probe, [&](int value) {
            if (byClickInside && value == 1 && !closed)
                close();
        });
        if (!byClickInside)
            QTimer::singleShot(0, &probe, close);
        QTest::mouseClick(s->cxButton3, Qt::LeftButton);

        QVERIFY(closed);
        QCOMPARE(Form2->cxPageControl1->count(), tabs - 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        QCOMPARE(m_dialogs.texts(), QStringList());
        QVERIFY(!status->progressVisible());
        QCOMPARE(status->panelText(0), QString());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(s.isNull());
    }
};

ZZ_TEST_MAIN(TestCustomerInvoices)
#include "tst_customerinvoices.moc"
