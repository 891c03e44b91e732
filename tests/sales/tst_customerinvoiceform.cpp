#include "DialogRecorder.h"
#include "InvoiceTestData.h"
#include "TestDb.h"
#include "TestMain.h"
#include "TestShell.h"

#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DateEdit.h"
#include "platform/PickBox.h"
#include "sales/SalesForms.h"
#include "sales/UCustomerInvoiceForm.h"
#include "sales/UCustomerInvoiceNew.h"
#include "sales/UInvoice.h"
#include "sales/U_CustomerInvoices.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

// The invoice details screen, opened as the invoice list opens it: an
// account invoice loaded from a company database of the test server, handed
// to the screen, shown; its print preview and its PDF.

namespace {

// Sale 100: an account invoice of two lines (24 % and 11 % with a 10 %
// discount), paid on account, with its invoice row. Sale 101: an invoice row
// but no lines. Sale 102: lines but no invoice row (no due dates).
const char *kFixture =
    "INSERT INTO customers (id, name, ssn, address, postCode) VALUES"
    " ('0101302989','Þórður Ásgeirsson','0101302989','Laugavegur 12','101 Reykjavík');"
    "INSERT INTO kvittanir (id, date, customer, salesperson, sum, vsk, VSKA, VSKB, VSKC, isReikningur, HAfslattur,"
    " NrKassa, Sma_SEQ) VALUES"
    " (100,'2026-03-05 14:30:00','0101302989','Anna',27797,5097,4800,297,0,1,1,1,'41234'),"
    " (101,'2026-03-06 09:00:00','0101302989','Anna',0,0,0,0,0,1,1,1,'41235'),"
    " (102,'2026-03-07 09:00:00','0101302989','Anna',1240,240,240,0,0,0,1,1,'41236');"
    "INSERT INTO kvittanir_items (id, date, kvitt_id, vorunr, voruheiti, verd, afslattur, magn, vskFlokkur, samtals,"
    " VSKProsenta) VALUES"
    " (501,'2026-03-05 14:30:00',100,'1001','Kaffivél',12400,0,2,1,24800,24),"
    " (502,'2026-03-05 14:30:00',100,'2002','Bók um ævintýri',1110,10,3,2,2997,11),"
    " (503,'2026-03-07 09:00:00',102,'1001','Kaffivél',1240,0,1,1,1240,24);"
    "INSERT INTO kvittanir_greidsla (id, date, kvittun_nr, greidslu_nr, upphaed) VALUES"
    " (900,'2026-03-05 14:30:00',100,7,27797),(901,'2026-03-06 09:00:00',101,7,0);"
    "INSERT INTO reikningur (id, reikn_nr, date, custid, payment, gironr, gjalddagi, eindagi, greitt, Athugasemd,"
    " bakfaerdur, SMAreikn_nr, KvittunID) VALUES"
    " (30,'','2026-03-05 14:31:00','0101302989',27797,'','2026-03-19','2026-04-01',0,'','0','0',100),"
    " (31,'','2026-03-06 09:01:00','0101302989',0,'','2026-03-20','2026-04-02',0,'','0','0',101);";

QPushButton *button(QWidget *form, const QString &text)
{
    for (QPushButton *b : form->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

class TestCustomerInvoiceForm : public QObject {
    Q_OBJECT

    std::unique_ptr<TestShell::Shell> m_shell;
    std::unique_ptr<TCustomerInvoice> m_invoice;
    std::unique_ptr<TFCustomerInvoiceForm> m_form;

    /// Loads sale `saleId` as the invoice list does and shows the screen.
    TFCustomerInvoiceForm &open(int saleId, const QString &description = QString())
    {
        m_invoice = std::make_unique<TCustomerInvoice>();
        m_invoice->LoadCustomerInvoiceFromDB(*m_shell->form->LocalDBConnection, saleId);
        m_invoice->Description = description;
        m_form = std::make_unique<TFCustomerInvoiceForm>(m_shell->form.get());
        m_form->CustomerInvoice = m_invoice.get();
        m_form->show();
        QApplication::setActiveWindow(m_form.get());
        if (!QTest::qWaitForWindowExposed(m_form.get()))
            qWarning("The screen was not shown");
        return *m_form;
    }

    DataGrid &grid() { return *m_form->cxGrid1; }

private slots:
    void init()
    {
        DialogRecorder startup; // the menu file's absence is reported
        m_shell = TestShell::start(QStringLiteral("Verkstæðið ehf."));
        TestDb::runSql(m_shell->database, QString::fromUtf8(kFixture));
    }

    void cleanup()
    {
        Clock::set(QDateTime());
        TF_CustomerInvoices::setDetailsScreen({});
        TF_CustomerInvoices::setNewInvoiceScreen({});
        m_form.reset();
        m_invoice.reset();
        m_shell.reset();
    }

    // The caption and title carry the number; the customer, the dates and
    // the description are shown; the lines in their grid with the footer.
    void showing()
    {
        TFCustomerInvoiceForm &f = open(100, QStringLiteral("Afhent á verkstað"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Reikningur nr 41234"));
        QCOMPARE(f.lblTitle->text(), QStringLiteral("Reikningur nr 41234"));
        QCOMPARE(f.lblName->text(), QStringLiteral("Þórður Ásgeirsson"));
        QCOMPARE(f.lblSSN->text(), QStringLiteral("Kt 0101302989"));
        QCOMPARE(f.lblAddress->text(), QStringLiteral("Laugavegur 12"));
        QCOMPARE(f.lblPostCode->text(), QStringLiteral("101 Reykjavík"));
        QCOMPARE(f.deDate->text(), QStringLiteral("05.03.2026"));
        QCOMPARE(f.deGjalddagi->text(), QStringLiteral("19.03.2026"));
        QCOMPARE(f.deEindagi->text(), QStringLiteral("01.04.2026"));
        QVERIFY(f.deDate->isReadOnly() && f.deGjalddagi->isReadOnly() && f.deEindagi->isReadOnly());
        QCOMPARE(f.memoAthugasemd->toPlainText(), QStringLiteral("Afhent á verkstað"));

        QStringList captions;
        for (const QString &c : grid().visibleColumns())
            captions << grid().columnCaption(c);
        QCOMPARE(captions, (QStringList{QStringLiteral("Vöurnr"), QStringLiteral("Vara"), QStringLiteral("Verð"),
                                        QStringLiteral("Magn"), QStringLiteral("Afsláttur"), QStringLiteral("Samtals")}));
        QCOMPARE(grid().rowCount(), 2);
        const QStringList first{grid().displayText(0, QStringLiteral("vorunr")), grid().displayText(0, QStringLiteral("voruheiti")),
                                grid().displayText(0, QStringLiteral("FIELD_NAME0")), grid().displayText(0, QStringLiteral("magn")),
                                grid().displayText(0, QStringLiteral("afslattur")), grid().displayText(0, QStringLiteral("FIELD_NAME3"))};
        QCOMPARE(first, (QStringList{"1001", "Kaffivél", "10.000", "2", "0", "20.000"}));
        QCOMPARE(grid().displayText(1, QStringLiteral("voruheiti")), QStringLiteral("Bók um ævintýri"));
        QCOMPARE(grid().displayText(1, QStringLiteral("FIELD_NAME0")), QStringLiteral("1.000"));
        QCOMPARE(grid().displayText(1, QStringLiteral("afslattur")), QStringLiteral("10"));
        QCOMPARE(grid().displayText(1, QStringLiteral("FIELD_NAME3")), QStringLiteral("2.700"));
        QCOMPARE(grid().footerText(QStringLiteral("FIELD_NAME3")), QStringLiteral("22.700"));

        // Read-only, fitted to the width, no filter row.
        QCOMPARE(grid().view()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!grid().newItemRowVisible());
        QVERIFY(!grid().filterRowVisible());
        QVERIFY(grid().columnAutoWidth());
        QHeaderView *header = grid().view()->horizontalHeader();
        int total = 0;
        for (int i = 0; i < header->count(); ++i)
            total += header->isSectionHidden(i) ? 0 : header->sectionSize(i);
        QVERIFY(qAbs(total - grid().view()->viewport()->width()) <= header->count());
    }

    // Without lines: an empty grid and a footer of 0. Without an invoice
    // row: empty due dates rather than a made-up date.
    void noLinesAndNoDueDates()
    {
        open(101);
        QCOMPARE(grid().rowCount(), 0);
        QCOMPARE(grid().footerText(QStringLiteral("FIELD_NAME3")), QStringLiteral("0"));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Reikningur nr 41235"));

        open(102);
        QCOMPARE(grid().rowCount(), 1);
        QCOMPARE(m_form->deDate->text(), QStringLiteral("07.03.2026"));
        QCOMPARE(m_form->deGjalddagi->text().trimmed(), QString());
        QCOMPARE(m_form->deEindagi->text().trimmed(), QString());
    }

    // "Print Preview": the preview of the invoice marked as a copy.
    void printPreview()
    {
        TFCustomerInvoiceForm &f = open(100, QStringLiteral("Afhent á verkstað"));
        InvoiceTestData::OutputCatcher outputs;
        DialogRecorder dialogs;
        QTest::mouseClick(button(&f, QStringLiteral("Print Preview")), Qt::LeftButton);
        QCOMPARE(outputs.previews.size(), 1);
        QCOMPARE(outputs.prints.size(), 0);
        const QStringList texts = outputs.previews[0].page(0).texts();
        for (const char *expected : {"REIKNINGUR", "Nr. 41234", "Þórður Ásgeirsson", "Kt. 0101302989", "Kaffivél",
                                     "Bók um ævintýri", "22.700", "27.797", "Afhent á verkstað", "A F R I T"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!texts.contains(QStringLiteral("F R U M R I T")));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // "Vista sem PDF": the dialog proposes "R" and the number; the file is
    // written as a copy and the user is told.
    void saveAsPdf()
    {
        TFCustomerInvoiceForm &f = open(100);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("R41234.PDF"));
        DialogRecorder dialogs;
        dialogs.fileNext(path);
        QTest::mouseClick(button(&f, QStringLiteral("Vista sem PDF")), Qt::LeftButton);
        QCOMPARE(dialogs.fileRequests.size(), 1);
        const Dialogs::FileRequest &request = dialogs.fileRequests[0];
        QVERIFY(request.save);
        QCOMPARE(request.proposedName, QStringLiteral("R41234"));
        QCOMPARE(request.filter, QStringLiteral("PDF (*.pdf)"));
        QCOMPARE(request.defaultSuffix, QStringLiteral("PDF"));
        QCOMPARE(dialogs.texts(), (QStringList{QStringLiteral("PDF skrá vistuð")}));
        QVERIFY(QFile::exists(path));
        const QString text = InvoiceTestData::pdfText(path);
        QVERIFY2(text.contains(QStringLiteral("Þórður Ásgeirsson")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Nr. 41234")));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("A ?F ?R ?I ?T"))));
    }

    // Cancelling the dialog writes nothing and says nothing.
    void saveCancelled()
    {
        TFCustomerInvoiceForm &f = open(100);
        QTemporaryDir dir;
        DialogRecorder dialogs; // no file queued: the user cancels
        QTest::mouseClick(button(&f, QStringLiteral("Vista sem PDF")), Qt::LeftButton);
        QCOMPARE(dialogs.fileRequests.size(), 1);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    // A number from the database is proposed as a file name only with safe
    // characters.
    void unsafeNumberInTheProposedName()
    {
        TestDb::runSql(m_shell->database, QStringLiteral("update kvittanir set Sma_SEQ = '../../etc/4 1' where id = 100"));
        TFCustomerInvoiceForm &f = open(100);
        QCOMPARE(f.windowTitle(), QStringLiteral("Reikningur nr ../../etc/4 1"));
        DialogRecorder dialogs;
        QTest::mouseClick(button(&f, QStringLiteral("Vista sem PDF")), Qt::LeftButton);
        QCOMPARE(dialogs.fileRequests.size(), 1);
        QCOMPARE(dialogs.fileRequests[0].proposedName, QStringLiteral("Retc41"));
    }

    // A PDF that cannot be written: the error reaches the default handler
    // and the success message is not shown.
    void pdfThatCannotBeWritten()
    {
        TFCustomerInvoiceForm &f = open(100);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/R41234.PDF"));
        DialogRecorder dialogs;
        dialogs.fileNext(path);
        QTest::mouseClick(button(&f, QStringLiteral("Vista sem PDF")), Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, Dialogs::Kind::Error);
        QVERIFY2(dialogs.lastText().contains(QStringLiteral("R41234.PDF")), qPrintable(dialogs.lastText()));
        QVERIFY(!QFile::exists(path));
    }

    // Typing in the remark changes neither the invoice nor the database.
    void remarkIsNotSaved()
    {
        TFCustomerInvoiceForm &f = open(100, QStringLiteral("Fyrra"));
        f.memoAthugasemd->setFocus();
        f.memoAthugasemd->moveCursor(QTextCursor::End);
        QTest::keyClicks(f.memoAthugasemd, QStringLiteral(" og meira"));
        QCOMPARE(f.memoAthugasemd->toPlainText(), QStringLiteral("Fyrra og meira"));
        QTest::mouseClick(button(&f, QStringLiteral("Loka")), Qt::LeftButton);
        QCOMPARE(m_invoice->Description, QStringLiteral("Fyrra"));
        auto conn = TestDb::connect(m_shell->database, QStringLiteral("check"));
        SqlQuery q(*conn, QStringLiteral("select count(*) from reikningur where Athugasemd <> ''"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.asInteger(0), 0);
    }

    // Shown modally as the list shows it; "Loka" ends it and the invoice,
    // which the screen does not own, is still there.
    void modalAndClosed()
    {
        m_invoice = std::make_unique<TCustomerInvoice>();
        m_invoice->LoadCustomerInvoiceFromDB(*m_shell->form->LocalDBConnection, 100);
        bool shown = false;
        {
            TFCustomerInvoiceForm f(m_shell->form.get());
            f.CustomerInvoice = m_invoice.get();
            whenModal([&](QDialog *dlg) {
                shown = dlg == &f && f.cxGrid1->rowCount() == 2;
                QTest::mouseClick(button(&f, QStringLiteral("Loka")), Qt::LeftButton);
            });
            f.exec();
            QVERIFY(!f.isVisible());
        }
        QVERIFY(shown);
        QCOMPARE(m_invoice->InvoiceLines.size(), size_t(2));
        QCOMPARE(m_invoice->Sma_SEQ, QStringLiteral("41234"));
    }

    // The invoice list opens the details of its focused row with "Nánar" and
    // the new-invoice screen with "Nýr reikningur", both modally.
    void openedFromTheInvoiceList()
    {
        registerSalesForms();
        Clock::set(QDateTime(QDate(2026, 3, 15), QTime(12, 0)));
        TF_CustomerInvoices list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        DataGrid *rows = list.cxGrid1;
        int row = -1;
        for (int r = 0; r < rows->rowCount(); ++r)
            if (rows->displayText(r, QStringLiteral("Sma_SEQ")) == QStringLiteral("41234"))
                row = r;
        QVERIFY(row >= 0);
        rows->setFocusedRow(row);

        QString details;
        whenModal([&](QDialog *dlg) {
            auto *f = qobject_cast<TFCustomerInvoiceForm *>(dlg);
            if (f)
                details = f->windowTitle() + QLatin1Char('/') + QString::number(f->cxGrid1->rowCount()) + QLatin1Char('/')
                    + f->lblName->text();
            QTest::mouseClick(button(dlg, QStringLiteral("Loka")), Qt::LeftButton);
        });
        QTest::mouseClick(list.cxButton4, Qt::LeftButton);
        QCOMPARE(details, QStringLiteral("Reikningur nr 41234/2/Þórður Ásgeirsson"));

        QString created;
        whenModal([&](QDialog *dlg) {
            if (auto *f = qobject_cast<TFCustomerInvoiceNew *>(dlg))
                created = f->windowTitle() + QLatin1Char('/') + f->cbCustomer->text();
            QTest::mouseClick(button(dlg, QStringLiteral("Loka")), Qt::LeftButton);
        });
        QTest::mouseClick(list.cxButton5, Qt::LeftButton);
        QCOMPARE(created, QStringLiteral("Nýr reikningur/Þórður Ásgeirsson"));
        QVERIFY(!QApplication::activeModalWidget());
    }
};

ZZ_TEST_MAIN(TestCustomerInvoiceForm)
#include "tst_customerinvoiceform.moc"
