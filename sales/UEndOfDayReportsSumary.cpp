/*
 * The period booking-sheet dialog: on first show it is centred and given the current VAT period's
 * dates, which the user may change by date or by period. Both output buttons load a period sheet
 * straight from the two date edits, whereas the list window derives its dates from the selected
 * rows. Nothing is read from the database until a button is pressed.
 */
#include "sales/UEndOfDayReportsSumary.h"

#include "platform/Clock.h"
#include "platform/DateEdit.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "sales/UEndOfDayReports.h"
#include "sales/UEndOfDayV1.h"
#include "sales/VatPeriods.h"
#include "shell/Unit2.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QShowEvent>
#include <stdexcept>

namespace {

// Form2 and its local connection must exist whenever a button here reaches the database.
DbConnection &companyDb() { return *Form2->LocalDBConnection; }

} // namespace

TFEndOfDayReportsSumary::TFEndOfDayReportsSumary(QWidget *parent)
    : QDialog(parent)
{
    FormLoader::load(this, QStringLiteral("UEndOfDayReportsSumary"));
    cxDateEdit1 = FormLoader::child<DateEdit>(this, "cxDateEdit1");
    cxDateEdit2 = FormLoader::child<DateEdit>(this, "cxDateEdit2");
    cxComboBox1 = FormLoader::child<QComboBox>(this, "cxComboBox1");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxButton3 = FormLoader::child<QPushButton>(this, "cxButton3");
    // The combo is filled here, before FormShow sets its index.
    cxComboBox1->addItems(VatPeriods::items());
}

void TFEndOfDayReportsSumary::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // Centred on the screen also where no window manager places it.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        FormShow();
    }
}

void TFEndOfDayReportsSumary::FormShow()
{
    const QDate today = Clock::today();
    // The first day of the current month up to today stays in place only when the period index is
    // negative.
    cxDateEdit1->setDate(QDate(today.year(), today.month(), 1));
    cxDateEdit2->setDate(today);
    // The current VAT period, as in the Z-report list.
    cxComboBox1->setCurrentIndex(VatPeriods::indexOf(today));
    cxComboBox1PropertiesChange();
}

void TFEndOfDayReportsSumary::cxComboBox1PropertiesChange()
{
    const int index = cxComboBox1->currentIndex();
    if (index < 0)
        return;
    // The period is always taken in the current calendar year.
    const int year = Clock::today().year();
    cxDateEdit1->setDate(VatPeriods::from(index, year).date());
    cxDateEdit2->setDate(VatPeriods::to(index, year).date());
}

void TFEndOfDayReportsSumary::cxButton1Click()
{
    TEndOfDayV1 sheet(companyDb());
    // Only the days matter here: the loader widens them to whole-day bounds, so Z reports taken
    // late on the Til day are included.
    sheet.loadEndOfDayFromDates(cxDateEdit1->date().startOfDay(), cxDateEdit2->date().startOfDay());
    TEndOfDayReports(companyDb()).ExportInvoiceToPrinter(sheet, true);
}

void TFEndOfDayReportsSumary::cxButton2Click()
{
    // The file is chosen before loading, so cancelling reads nothing from the database.
    const QString fileName = Dialogs::saveFileName(QStringLiteral("Vista sem PDF"), QStringLiteral("PDF (*.pdf)"),
                                                   QStringLiteral("pdf"), QStringLiteral("ZTimabil"));
    if (fileName.isEmpty())
        return;
    TEndOfDayV1 sheet(companyDb());
    sheet.loadEndOfDayFromDates(cxDateEdit1->date().startOfDay(), cxDateEdit2->date().startOfDay());
    TEndOfDayReports(companyDb()).ExportInvoiceToPDF(sheet, fileName);
    // The confirmation appears only when the export returns; on a write failure it throws instead.
    Dialogs::information(QStringLiteral("PDF skrá vistuð"));
}

void TFEndOfDayReportsSumary::cxButton3Click()
{
    close();
}
