/*
 * Builds the time-sheet report from its layout and fills it from a TWorkingSheet and the company
 * record. QTimeSheet makes one form at first use and frees it at application exit. Unlike
 * Q_Bokunarblad and TQ_Reikningur_A4_2::instance, it never looks for a start-up form.
 */
#include "sales/UQ_TimeSheet.h"

#include "platform/FormLoader.h"
#include "sales/UWorkingSheet.h"
#include "shell/uCurrentCompanyInfo.h"

#include <QCoreApplication>
#include <QPointer>

TQTimeSheet::TQTimeSheet(QWidget *parent)
    : ReportForm(parent)
{
    FormLoader::load(this, QStringLiteral("QTimeSheet"));
}

void TQTimeSheet::setSheet(const TWorkingSheet &sheet, const TCurrentCompanyInfo *company)
{
    Lines = sheet.CustMemTable();
    setDataSet(&Lines);
    // A null company sets the three letterhead labels to empty text instead of leaving those of
    // the last print.
    element<ReportLabel>(QStringLiteral("QRLCompanyName"))->setText(company ? company->Name : QString());
    element<ReportLabel>(QStringLiteral("QRLAddress"))->setText(company ? company->Address : QString());
    element<ReportLabel>(QStringLiteral("QRLPostCode"))->setText(company ? company->PostCode : QString());
    element<ReportLabel>(QStringLiteral("QRLTotalDayTime"))->setText(sheet.TotalDayTime);
    element<ReportLabel>(QStringLiteral("QRLTotalOverTime"))->setText(sheet.TotalOverTime);
    element<ReportLabel>(QStringLiteral("QRLTotalTime"))->setText(sheet.TotalTime);
}

namespace {

QPointer<TQTimeSheet> instance;

void freeInstance()
{
    delete instance.data();
}

} // namespace

TQTimeSheet *QTimeSheet()
{
    // A QPointer turns null if the form is deleted elsewhere, so a new one is then made.
    if (!instance) {
        instance = new TQTimeSheet;
        static bool registered = false;
        if (!registered) {
            qAddPostRoutine(freeInstance);
            registered = true;
        }
    }
    return instance;
}
