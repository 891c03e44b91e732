/*
 * Builds the A4 invoice report from its layout, formats the discount and delivery-slip cells
 * through print hooks, and binds the form to its own line set. instance() picks the start-up form,
 * or else one it makes lazily and frees at exit.
 */
#include "sales/UQ_Reikningur_A4_2.h"

#include "platform/FormLoader.h"
#include "shell/Unit2.h"

#include <QCoreApplication>
#include <QPointer>

TQ_Reikningur_A4_2::TQ_Reikningur_A4_2(QWidget *parent)
    : ReportForm(parent)
{
    FormLoader::load(this, QStringLiteral("Q_Reikningur_A4_2"));
    element<ReportField>(QStringLiteral("QRDBAfslattur"))->setPrintHook(&TQ_Reikningur_A4_2::discountText);
    // Prefixes whatever the label prints with a fixed text; an empty value still prints the
    // prefix.
    element<ReportLabel>(QStringLiteral("QRDBAfhendingarsedill"))->setPrintHook([](const QString &t) {
        return QStringLiteral("Vörur samkvæmt afhendingarseðli nr. ") + t;
    });
    // Binding here gives the form an empty row set before the first setLines.
    setDataSet(&m_lines);
}

namespace {

QPointer<TQ_Reikningur_A4_2> ownInstance;

void freeOwnInstance() { delete ownInstance.data(); }

} // namespace

TQ_Reikningur_A4_2 *TQ_Reikningur_A4_2::instance()
{
    if (Form2)
        if (auto *shared = qobject_cast<TQ_Reikningur_A4_2 *>(Form2->startupForm(QStringLiteral("TQ_Reikningur_A4_2"))))
            return shared;
    if (!ownInstance) {
        ownInstance = new TQ_Reikningur_A4_2;
        static bool registered = false;
        if (!registered) {
            qAddPostRoutine(freeOwnInstance);
            registered = true;
        }
    }
    return ownInstance;
}

void TQ_Reikningur_A4_2::setLines(DataSet lines)
{
    m_lines = std::move(lines);
    setDataSet(&m_lines);
}

QString TQ_Reikningur_A4_2::discountText(const QString &text)
{
    // "15" gives "15%"; "0" and an empty text give nothing; "0.0" still gives "0.0%".
    return text == QLatin1String("0") || text.isEmpty() ? QString() : text + QLatin1Char('%');
}
