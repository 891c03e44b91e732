#pragma once
// The report engine tests' fixture: the layout tests/platform/data/report_test.ui
// and sales-like rows for it.

#include "platform/DataSet.h"
#include "platform/FormLoader.h"
#include "platform/Report.h"

#include <QDate>
#include <QTest>
#include <memory>

namespace ReportTestData {

struct Row {
    QString group;
    QString name;
    double amount = 0;
    QDate date;
    double discount = 0;
};

inline void fill(DataSet &data, const QVector<Row> &rows)
{
    data.clear();
    data.addField(QStringLiteral("flokkur"), QMetaType::QString);
    data.addField(QStringLiteral("heiti"), QMetaType::QString);
    data.addField(QStringLiteral("upphaed"), QMetaType::Double);
    data.addField(QStringLiteral("dags"), QMetaType::QDate);
    data.addField(QStringLiteral("afslattur"), QMetaType::Double);
    for (const Row &r : rows)
        data.appendRow({r.group, r.name, r.amount, r.date, r.discount});
}

/// `count` one-line rows, all in group "A", amounts 1000, 2000, ...
inline QVector<Row> plainRows(int count)
{
    QVector<Row> rows;
    for (int i = 0; i < count; ++i)
        rows << Row{QStringLiteral("A"), QStringLiteral("Vara %1").arg(i + 1), 1000.0 * (i + 1), QDate(2024, 3, 5), 0};
    return rows;
}

inline std::unique_ptr<ReportForm> loadForm(const QString &file)
{
    auto form = std::make_unique<ReportForm>();
    FormLoader::loadFile(form.get(), file);
    return form;
}

/// The test layout in the source tree (QFINDTESTDATA goes by the compiler's
/// file names, which ccache may have made relative).
inline QString reportTestLayout()
{
    return qEnvironmentVariable("ZZ_SOURCE_DIR", QStringLiteral(ZZ_SOURCE_DIR_DEFAULT))
        + QStringLiteral("/tests/platform/data/report_test.ui");
}

} // namespace ReportTestData

#define REPORT_TEST_LAYOUT ReportTestData::reportTestLayout()

#define QCOMPARE_MM(actual, expected)                                                                    \
    QVERIFY2(qAbs(double(actual) - double(expected)) < 1e-6,                                            \
             qPrintable(QStringLiteral("%1 is %2 mm, expected %3 mm").arg(#actual).arg(double(actual)).arg(double(expected))))
