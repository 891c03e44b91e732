/*
 * Builds the stock value report form: the layout is loaded, two labels get hooks that put a
 * caption before their text, and Lines is given its fields before the form is bound to it.
 */
#include "catalog/UQ_VerdmatBirgda.h"

#include "platform/FormLoader.h"

TQ_VerdmatBirgda::TQ_VerdmatBirgda(QWidget *parent)
    : ReportForm(parent)
{
    FormLoader::load(this, QStringLiteral("Q_VerdmatBirgda"));
    element<ReportLabel>(QStringLiteral("QRLabel9"))->setPrintHook(&QRLabel9Print);
    element<ReportLabel>(QStringLiteral("QRLabel8"))->setPrintHook(&QRLabel8Print);
    // Called before setDataSet, so the report is bound to a data set that already has the fields
    // it prints.
    clearLines();
    setDataSet(&Lines);
}

void TQ_VerdmatBirgda::clearLines()
{
    Lines.clear();
    for (const char *text : {"vorunr", "itemName", "Vaskur"})
        Lines.addField(QLatin1String(text), QMetaType::QString);
    for (const char *number : {"unitPrice", "qty", "total"})
        Lines.addField(QLatin1String(number), QMetaType::Double);
}

QString TQ_VerdmatBirgda::QRLabel9Print(const QString &text)
{
    return QStringLiteral("Viðmiðunardagur: ") + text;
}

QString TQ_VerdmatBirgda::QRLabel8Print(const QString &text)
{
    return QStringLiteral("Birgi: ") + text;
}
