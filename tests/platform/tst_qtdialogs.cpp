// Qt's own dialogs and widgets as the program shows them read in Icelandic:
// the buttons of a message box, the labels of the file dialog, the tool tips
// and title of the print preview, and the month and day names of a calendar.
// The dialogs are the real ones, opened through the program's own seam.

#include "DialogRecorder.h"
#include "TestMain.h"

#include "platform/DateEdit.h"
#include "platform/Dialogs.h"
#include "platform/ReportPreview.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

class TestQtDialogs : public QObject {
    Q_OBJECT

    static QString label(QWidget *dialog, const char *name)
    {
        auto *l = dialog->findChild<QLabel *>(QLatin1String(name));
        return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }

private slots:
    // A question of the program: its buttons say Já and Nei.
    void messageBoxButtons_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("yes, no") << int(Dialogs::Yes | Dialogs::No) << QStringList{"&Já", "&Nei"};
        QTest::newRow("yes, cancel") << int(Dialogs::Yes | Dialogs::Cancel) << QStringList{"&Já", "Hætta við"};
        QTest::newRow("ok") << int(Dialogs::Ok) << QStringList{"Í lagi"};
    }
    void messageBoxButtons()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, texts);
        QStringList shown;
        whenModal([&](QDialog *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            if (box)
                for (QAbstractButton *b : box->buttons())
                    shown << b->text();
            dialog->reject();
        });
        Dialogs::message(Dialogs::Kind::Confirmation, QStringLiteral("Viltu halda áfram ?"), buttons);
        shown.sort();
        texts.sort();
        QCOMPARE(shown, texts);
    }

    // The save dialog: its labels, buttons and tool tips.
    void fileDialog()
    {
        QString lookIn, fileName, fileType, accept, reject, back, parent, newFolder, list, detail;
        whenModal([&](QDialog *dialog) {
            lookIn = label(dialog, "lookInLabel");
            fileName = label(dialog, "fileNameLabel");
            fileType = label(dialog, "fileTypeLabel");
            if (auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))) {
                accept = box->button(QDialogButtonBox::Save) ? box->button(QDialogButtonBox::Save)->text() : QString();
                reject = box->button(QDialogButtonBox::Cancel) ? box->button(QDialogButtonBox::Cancel)->text() : QString();
            }
            const auto tip = [dialog](const char *name) {
                auto *b = dialog->findChild<QToolButton *>(QLatin1String(name));
                return b ? b->toolTip() : QString();
            };
            back = tip("backButton");
            parent = tip("toParentButton");
            newFolder = tip("newFolderButton");
            list = tip("listModeButton");
            detail = tip("detailModeButton");
            dialog->reject();
        });
        QCOMPARE(Dialogs::saveFileName(QStringLiteral("Vista"), QStringLiteral("Excel (*.xlsx)"), QStringLiteral("xlsx")),
                 QString());
        QCOMPARE(lookIn, QStringLiteral("Leita í:"));
        QCOMPARE(fileName, QStringLiteral("Skráar&heiti:"));
        QCOMPARE(fileType, QStringLiteral("Skráategund:"));
        QCOMPARE(accept, QStringLiteral("&Vista"));
        QCOMPARE(reject, QStringLiteral("Hætta við"));
        QCOMPARE(back, QStringLiteral("Til baka"));
        QCOMPARE(parent, QStringLiteral("Yfirmappa"));
        QCOMPARE(newFolder, QStringLiteral("Búa til nýja möppu"));
        QCOMPARE(list, QStringLiteral("Listi"));
        QCOMPARE(detail, QStringLiteral("Nánar"));
    }

    // The print preview of a report: its title and the tool tips of its
    // buttons.
    void printPreview()
    {
        ReportPreview preview{ReportDocument()};
        QCOMPARE(preview.dialog()->windowTitle(), QStringLiteral("Prentsýn"));
        QStringList tips;
        for (const QAction *a : preview.dialog()->findChildren<QAction *>())
            tips << a->toolTip();
        for (const char *tip : {"Næsta síða", "Fyrri síða", "Fyrsta síða", "Síðasta síða", "Fella að breidd",
                                "Fella að síðu", "Stækka", "Minnka", "Lóðrétt", "Lárétt", "Ein síða í einu",
                                "Tvær síður hlið við hlið", "Yfirlit yfir allar síður", "Prenta", "Síðuuppsetning"})
            QVERIFY2(tips.contains(QString::fromUtf8(tip)), qPrintable(tips.join(QLatin1String(", "))));
    }

    // A date box's calendar: Icelandic month and day names, weeks from Monday.
    void calendarNames()
    {
        DateEdit box;
        box.setCalendarPopup(true);
        box.setDate(QDate(2026, 12, 17));
        QCalendarWidget *calendar = box.calendarWidget();
        QVERIFY(calendar);
        auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        calendar->setCurrentPage(2026, 12);
        QCOMPARE(month->text(), QStringLiteral("desember"));
        calendar->setCurrentPage(2026, 2);
        QCOMPARE(month->text(), QStringLiteral("febrúar"));
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
        auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(view);
        // The first row of the calendar names the days.
        QCOMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("mán."));
        QCOMPARE(view->model()->index(0, 6).data().toString(), QStringLiteral("sun."));
    }
};

ZZ_TEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
