/*
 * Builds the booking-sheet report from its layout and hooks the two amount fields so that zeros
 * print blank. Q_Bokunarblad hands out one form for the run.
 */
#include "sales/UQ_Bokunarblad.h"

#include "platform/FormLoader.h"
#include "shell/Unit2.h"

#include <QCoreApplication>
#include <QPointer>

TQ_Bokunarblad::TQ_Bokunarblad(QWidget *parent)
    : ReportForm(parent)
{
    FormLoader::load(this, QStringLiteral("Q_Bokunarblad"));
    element<ReportField>(QStringLiteral("QRDBText3"))->setPrintHook(&TQ_Bokunarblad::QRDBText3Print);
    element<ReportField>(QStringLiteral("QRDBText4"))->setPrintHook(&TQ_Bokunarblad::QRDBText4Print);
}

QString TQ_Bokunarblad::QRDBText3Print(const QString &text)
{
    // Only the exact text "0" is blanked; "0.00" or an empty text prints as it comes.
    return text == QLatin1String("0") ? QString() : text;
}

QString TQ_Bokunarblad::QRDBText4Print(const QString &text)
{
    return text == QLatin1String("0") ? QString() : text;
}

namespace {

// A QPointer turns null if the form is deleted elsewhere, so the next call makes a fresh one.
QPointer<TQ_Bokunarblad> ownInstance;

void freeOwnInstance()
{
    delete ownInstance.data();
}

} // namespace

TQ_Bokunarblad *Q_Bokunarblad()
{
    // qobject_cast gives null when there is no start-up form or it has another type, and the
    // fallback below is then used.
    if (Form2)
        if (auto *form = qobject_cast<TQ_Bokunarblad *>(Form2->startupForm(QStringLiteral("TQ_Bokunarblad"))))
            return form;
    if (!ownInstance) {
        ownInstance = new TQ_Bokunarblad;
        // Freed with the application, while widgets may still be deleted.
        static bool registered = false;
        // Registers the exit routine only once, even if the form is made again later.
        if (!registered) {
            qAddPostRoutine(freeOwnInstance);
            registered = true;
        }
    }
    return ownInstance;
}
