#include "KeyInput.h"
#include "TestMain.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/PickBox.h"

#include "CrashFence.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QPushButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>

// Editing in the data grid (text boxes, picking from a list, the new-item
// row, Enter and Delete) and the PickBox on its own. Keys go to the widget
// that has the keyboard focus, as they do for a user.

namespace {

DataSet lines()
{
    DataSet ds;
    ds.addField(QStringLiteral("sku"), QMetaType::QString);
    ds.addField(QStringLiteral("name"), QMetaType::QString);
    ds.addField(QStringLiteral("qty"), QMetaType::Double);
    ds.addField(QStringLiteral("price"), QMetaType::Double);
    ds.appendRow({QStringLiteral("1001"), QStringLiteral("Kaffi"), 2.0, 1500.0});
    ds.appendRow({QStringLiteral("1002"), QStringLiteral("Te"), 1.5, 990.0});
    return ds;
}

DataSet catalogue()
{
    DataSet ds;
    ds.addField(QStringLiteral("id"), QMetaType::QString);
    ds.addField(QStringLiteral("name"), QMetaType::QString);
    ds.appendRow({QStringLiteral("1001"), QStringLiteral("Kaffi")});
    ds.appendRow({QStringLiteral("1002"), QStringLiteral("Te")});
    ds.appendRow({QStringLiteral("2001"), QStringLiteral("Kaffibolli")});
    ds.appendRow({QStringLiteral("3001"), QStringLiteral("Þurrkur")});
    return ds;
}

using KeyInput::type;

// A dialog with a pick box on the catalogue (1002 chosen) and a default
// button.
struct PickDialog {
    QDialog dialog;
    PickBox *box = new PickBox(&dialog);
    QPushButton *ok = new QPushButton(QStringLiteral("Í lagi"), &dialog);

    PickDialog()
    {
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(box);
        layout->addWidget(ok);
        ok->setDefault(true);
        box->setList(catalogue(), QStringLiteral("id"), QStringLiteral("name"));
        box->setKey(QStringLiteral("1002"));
    }
    // Shown and active, the box's whole text selected, as after Tab.
    bool open()
    {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        if (!QTest::qWaitForWindowActive(&dialog))
            return false;
        box->lineEdit()->setFocus();
        box->lineEdit()->selectAll();
        return true;
    }
};

void key(Qt::Key k) { KeyInput::press(k); }

struct Host {
    QWidget window;
    DataGrid *grid;
    explicit Host(bool editable = true)
    {
        auto *layout = new QVBoxLayout(&window);
        grid = new DataGrid(&window);
        layout->addWidget(grid);
        grid->addColumn(QStringLiteral("sku"), QStringLiteral("Vörunr"));
        grid->addColumn(QStringLiteral("name"), QStringLiteral("Heiti"));
        grid->addColumn(QStringLiteral("qty"), QStringLiteral("Magn"));
        grid->addColumn(QStringLiteral("price"), QStringLiteral("Verð"));
        grid->setColumnDisplayFormat(QStringLiteral("price"), QStringLiteral("#,##0"));
        if (editable) {
            grid->setColumnEditor(QStringLiteral("qty"), CellEditor::Text);
            grid->setColumnEditor(QStringLiteral("price"), CellEditor::Currency);
            grid->setColumnPickList(QStringLiteral("sku"), catalogue(), QStringLiteral("id"),
                                    {{QStringLiteral("id"), QStringLiteral("Vörunr"), 60},
                                     {QStringLiteral("name"), QStringLiteral("Vöruheiti"), -1, 150}},
                                    450);
            grid->setNewItemRowVisible(true);
        }
        grid->setDataSet(lines());
        window.resize(700, 300);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    bool ready() { return QTest::qWaitForWindowActive(&window); }
};

} // namespace

class TestGridEdit : public QObject {
    Q_OBJECT
private slots:
    // Typing over a cell opens its text box with what was typed; Enter
    // reports the text once the editor has closed, moves to the next cell,
    // and the grid itself keeps showing its rows.
    void typedTextIsReportedAndEnterMovesOn()
    {
        Host h;
        QVERIFY(h.ready());
        QSignalSpy edited(h.grid, &DataGrid::cellEdited);
        // What the screen sees when the edit reaches it.
        bool editorGone = false;
        QString focusThen;
        connect(h.grid, &DataGrid::cellEdited, this, [&] {
            editorGone = !h.grid->cellEditor();
            focusThen = h.grid->focusedColumn();
        });
        h.grid->setFocusedCell(1, QStringLiteral("qty"));
        h.grid->view()->setFocus();
        type(QStringLiteral("7"));
        QVERIFY(qobject_cast<QLineEdit *>(h.grid->cellEditor()));
        type(QStringLiteral("5"));
        QCOMPARE(qobject_cast<QLineEdit *>(h.grid->cellEditor())->text(), QStringLiteral("75"));
        key(Qt::Key_Return);
        QTRY_COMPARE(edited.count(), 1);
        QVERIFY(editorGone);
        QCOMPARE(focusThen, QStringLiteral("price"));
        QCOMPARE(edited[0][0].toInt(), 1);
        QCOMPARE(edited[0][1].toString(), QStringLiteral("qty"));
        QCOMPARE(edited[0][2].toString(), QStringLiteral("75"));
        QVERIFY(!h.grid->cellEditor());
        QCOMPARE(h.grid->focusedRow(), 1);
        QCOMPARE(h.grid->focusedColumn(), QStringLiteral("price"));
        QCOMPARE(h.grid->displayText(1, QStringLiteral("qty")), QStringLiteral("1,5"));
    }

    // An editor left as it was, or left with Escape, reports nothing.
    void unchangedOrEscapedReportsNothing()
    {
        Host h;
        QVERIFY(h.ready());
        QSignalSpy edited(h.grid, &DataGrid::cellEdited);
        h.grid->setFocusedCell(0, QStringLiteral("price"));
        h.grid->view()->setFocus();
        QVERIFY(h.grid->editFocusedCell());
        auto *line = qobject_cast<QLineEdit *>(h.grid->cellEditor());
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("1.500")); // the shown form
        QVERIFY(line->alignment() & Qt::AlignRight);
        key(Qt::Key_Return);
        QCOMPARE(h.grid->focusedRow(), 1); // the last column: on to the next row
        QCOMPARE(h.grid->focusedColumn(), QStringLiteral("sku"));
        QTest::qWait(20);

        h.grid->setFocusedCell(0, QStringLiteral("qty"));
        h.grid->view()->setFocus();
        type(QStringLiteral("9"));
        key(Qt::Key_Escape);
        QTest::qWait(20);
        QVERIFY(!h.grid->cellEditor());
        QCOMPARE(edited.count(), 0);
    }

    // Leaving an edited cell with the mouse commits it as well.
    void clickingAwayCommits()
    {
        Host h;
        QVERIFY(h.ready());
        QSignalSpy edited(h.grid, &DataGrid::cellEdited);
        h.grid->setFocusedCell(0, QStringLiteral("qty"));
        h.grid->view()->setFocus();
        type(QStringLiteral("3"));
        QTableView *v = h.grid->view();
        const QModelIndex other = v->model()->index(1, 1);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(other).center());
        QTRY_COMPARE(edited.count(), 1);
        QCOMPARE(edited[0][0].toInt(), 0);
        QCOMPARE(edited[0][2].toString(), QStringLiteral("3"));
    }

    // Columns without an editor cannot be edited; a read-only grid opens no
    // editor and Enter does not move.
    void readOnlyCells()
    {
        Host h;
        QVERIFY(h.ready());
        h.grid->setFocusedCell(0, QStringLiteral("name"));
        h.grid->view()->setFocus();
        QVERIFY(!h.grid->editFocusedCell());
        type(QStringLiteral("x"));
        QVERIFY(!h.grid->cellEditor());

        Host ro(false);
        QVERIFY(ro.ready());
        ro.grid->setFocusedCell(0, QStringLiteral("qty"));
        ro.grid->view()->setFocus();
        type(QStringLiteral("4"));
        QVERIFY(!ro.grid->cellEditor());
        key(Qt::Key_Return);
        QCOMPARE(ro.grid->focusedColumn(), QStringLiteral("qty"));
        QCOMPARE(ro.grid->view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // The new-item row: one more row in the view, no data row, edits in it
    // reported with row -1; the rows, counts and footer know nothing of it.
    void newItemRow()
    {
        Host h;
        QVERIFY(h.ready());
        h.grid->addFooterSummary(QStringLiteral("qty"), SummaryKind::Sum);
        QCOMPARE(h.grid->view()->model()->rowCount(), 3);
        QCOMPARE(h.grid->rowCount(), 2);
        QCOMPARE(h.grid->filteredRowCount(), 2);
        QCOMPARE(h.grid->footerValue(QStringLiteral("qty")).toDouble(), 3.5);
        QSignalSpy edited(h.grid, &DataGrid::cellEdited);
        h.grid->focusNewItemRow(QStringLiteral("qty"));
        QVERIFY(h.grid->isNewItemRowFocused());
        QCOMPARE(h.grid->focusedRow(), -1);
        auto *line = qobject_cast<QLineEdit *>(h.grid->cellEditor());
        QVERIFY(line);
        QCOMPARE(line->text(), QString());
        type(QStringLiteral("4"));
        key(Qt::Key_Return);
        QTRY_COMPARE(edited.count(), 1);
        QCOMPARE(edited[0][0].toInt(), -1);

        // Without data rows the new-item row is still there.
        DataSet empty = lines();
        empty.clearRows();
        h.grid->setDataSet(empty);
        QCOMPARE(h.grid->view()->model()->rowCount(), 1);
        QCOMPARE(h.grid->rowCount(), 0);
        QCOMPARE(h.grid->footerValue(QStringLiteral("qty")).toDouble(), 0.0);
    }

    // Picking: the list opens as soon as the cell is entered, typing narrows
    // it to the rows holding the text in any column (letter case ignored),
    // Enter picks and the key is reported.
    void pickFromTheList()
    {
        Host h;
        QVERIFY(h.ready());
        QSignalSpy edited(h.grid, &DataGrid::cellEdited);
        h.grid->focusNewItemRow(QStringLiteral("sku"));
        auto *box = qobject_cast<PickBox *>(h.grid->cellEditor());
        QVERIFY(box);
        QTRY_VERIFY(box->isPopupVisible());
        QVERIFY(box->listView()->window()->width() == 450);
        QCOMPARE(box->shownKeys().size(), 4);
        type(QStringLiteral("KAF"));
        QCOMPARE(box->shownKeys(), (QVariantList{QStringLiteral("1001"), QStringLiteral("2001")}));
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QVERIFY(!box->isPopupVisible());
        QTRY_COMPARE(edited.count(), 1);
        QCOMPARE(edited[0][0].toInt(), -1);
        QCOMPARE(edited[0][1].toString(), QStringLiteral("sku"));
        QCOMPARE(edited[0][2].toString(), QStringLiteral("2001"));
        QTRY_VERIFY(!h.grid->cellEditor());
    }

    // A click on a row of the open list picks it; Escape closes the list
    // without a choice and then leaves the cell unchanged.
    void pickByClickAndEscape()
    {
        Host h;
        QVERIFY(h.ready());
        QSignalSpy edited(h.grid, &DataGrid::cellEdited);
        h.grid->focusNewItemRow(QStringLiteral("sku"));
        auto *box = qobject_cast<PickBox *>(h.grid->cellEditor());
        QVERIFY(box);
        QTRY_VERIFY(box->isPopupVisible());
        key(Qt::Key_Escape);
        QVERIFY(!box->isPopupVisible());
        key(Qt::Key_Escape);
        QTRY_VERIFY(!h.grid->cellEditor());
        QTest::qWait(20);
        QCOMPARE(edited.count(), 0);

        h.grid->focusNewItemRow(QStringLiteral("sku"));
        box = qobject_cast<PickBox *>(h.grid->cellEditor());
        QVERIFY(box);
        QTRY_VERIFY(box->isPopupVisible());
        QTableView *list = box->listView();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(3, 1)).center());
        QTRY_COMPARE(edited.count(), 1);
        QCOMPARE(edited[0][2].toString(), QStringLiteral("3001"));
    }

    // Moving onto a picking cell of a data row opens its list with the
    // row's key chosen.
    void enteringAPickCellOpensTheList()
    {
        Host h;
        QVERIFY(h.ready());
        h.grid->setFocusedCell(1, QStringLiteral("name"));
        h.grid->view()->setFocus();
        QTest::keyClick(h.grid->view(), Qt::Key_Left);
        QTRY_VERIFY(qobject_cast<PickBox *>(h.grid->cellEditor()));
        auto *box = qobject_cast<PickBox *>(h.grid->cellEditor());
        QTRY_VERIFY(box->isPopupVisible());
        QCOMPARE(box->key().toString(), QStringLiteral("1002"));
        QCOMPARE(box->text(), QStringLiteral("1002"));
    }

    // Delete outside an editor reports the focused row; inside one it
    // belongs to the editor.
    void deleteKey()
    {
        Host h;
        QVERIFY(h.ready());
        QSignalSpy deleted(h.grid, &DataGrid::deleteRequested);
        h.grid->setFocusedCell(1, QStringLiteral("name"));
        h.grid->view()->setFocus();
        key(Qt::Key_Delete);
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted[0][0].toInt(), 1);

        h.grid->setFocusedCell(0, QStringLiteral("qty"));
        QVERIFY(h.grid->editFocusedCell());
        key(Qt::Key_Delete);
        QCOMPARE(deleted.count(), 1);
    }

    // Enter outside an editor moves along the row, then to the next row.
    void enterMovesAlong()
    {
        Host h;
        QVERIFY(h.ready());
        h.grid->setFocusedCell(0, QStringLiteral("name"));
        h.grid->view()->setFocus();
        key(Qt::Key_Return);
        QCOMPARE(h.grid->focusedColumn(), QStringLiteral("qty"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        QCOMPARE(h.grid->focusedRow(), 1);
        QCOMPARE(h.grid->focusedColumn(), QStringLiteral("sku"));
    }

    // Columns fitted to the width share it and leave no sideways scrolling.
    void columnAutoWidth()
    {
        Host h(false);
        QVERIFY(h.ready());
        h.grid->setColumnAutoWidth(true);
        h.window.resize(900, 300);
        QTest::qWait(20);
        QHeaderView *header = h.grid->view()->horizontalHeader();
        int total = 0;
        for (int i = 0; i < header->count(); ++i)
            total += header->sectionSize(i);
        QVERIFY2(qAbs(total - h.grid->view()->viewport()->width()) <= header->count(), qPrintable(QString::number(total)));
    }

    // The box on its own: the chosen row's text, narrowing with Icelandic
    // letters, Escape restoring the text, and every choice reported.
    // With the list open (after "ka" was typed) any key leaves the program
    // running: the list's keys stay in the list, the others do in the box
    // what they do in a text box, a key that means nothing there goes on to
    // the dialog once, and none presses the dialog's default button. Each
    // row runs in a child process: a crash fails the row.
    void anyKeyInTheOpenList_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");    // the box's text after it
        QTest::addColumn<QString>("selected"); // of the box's text
        QTest::addColumn<bool>("listOpen");
        QTest::addColumn<int>("passedOn"); // presses the dialog got
        const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
        const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
        const auto shift = Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << none << "" << "ka" << "" << true << 1;
        QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << none << "" << "ka" << "" << true << 1;
        QTest::newRow("Alt alone") << int(Qt::Key_Alt) << none << "" << "ka" << "" << true << 1;
        QTest::newRow("AltGr alone") << int(Qt::Key_AltGr) << none << "" << "ka" << "" << true << 1;
        QTest::newRow("Menu key") << int(Qt::Key_Menu) << none << "" << "ka" << "" << true << 1;
        QTest::newRow("F1") << int(Qt::Key_F1) << none << "" << "ka" << "" << true << 1;
        QTest::newRow("F5") << int(Qt::Key_F5) << none << "" << "ka" << "" << true << 1;
        QTest::newRow("Insert") << int(Qt::Key_Insert) << none << "" << "ka" << "" << true << 1;
        QTest::newRow("Ctrl+A selects") << int(Qt::Key_A) << ctrl << "" << "ka" << "ka" << true << 0;
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << "" << "ka" << "" << true << 0;
        QTest::newRow("Home") << int(Qt::Key_Home) << none << "" << "ka" << "" << true << 0;
        QTest::newRow("Shift+7 types a slash") << int(Qt::Key_Slash) << shift << "/" << "ka/" << "" << true << 0;
        QTest::newRow("AltGr+q types @") << int(Qt::Key_At) << none << "@" << "ka@" << "" << true << 0;
        QTest::newRow("Down moves in the list") << int(Qt::Key_Down) << none << "" << "ka" << "" << true << 0;
        QTest::newRow("Enter picks") << int(Qt::Key_Return) << none << "" << "Kaffibolli" << "Kaffibolli" << false << 0;
        QTest::newRow("Escape closes the list") << int(Qt::Key_Escape) << none << "" << "Te" << "" << false << 0;
    }
    void anyKeyInTheOpenList()
    {
        if (CrashFence::ranInChild())
            return;
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, selected);
        QFETCH(bool, listOpen);
        QFETCH(int, passedOn);

        PickDialog d;
        QDialog &dialog = d.dialog;
        PickBox *box = d.box;
        int okClicks = 0;
        connect(d.ok, &QPushButton::clicked, this, [&okClicks] { ++okClicks; });
        QVERIFY(d.open());
        type(QStringLiteral("ka"));
        QVERIFY(box->isPopupVisible());
        QCOMPARE(box->shownKeys(), (QVariantList{QStringLiteral("1001"), QStringLiteral("2001")}));
        if (key == Qt::Key_Return)
            KeyInput::strike(Qt::Key_Down);

        KeyInput::PressCount atDialog(&dialog, key);
        KeyInput::strike(Qt::Key(key), modifiers, text);
        QCoreApplication::processEvents();

        QVERIFY(dialog.isVisible());
        QCOMPARE(okClicks, 0);
        QCOMPARE(box->isPopupVisible(), listOpen);
        QCOMPARE(box->lineEdit()->text(), shown);
        QCOMPARE(box->lineEdit()->selectedText(), selected);
        QCOMPARE(atDialog.presses, passedOn);
        box->hidePopup();
    }

    // Text from an input method (a compose key, an on-screen keyboard)
    // types in the box like keys do, also while the list is open and has
    // the keyboard: it narrows the list, and Enter picks.
    void inputMethodTypesInTheBox_data()
    {
        QTest::addColumn<QString>("typedFirst");
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QVariantList>("keys");
        QTest::newRow("list closed") << "" << "þu" << "þu" << QVariantList{QStringLiteral("3001")};
        QTest::newRow("list open") << "ka" << "ffib" << "kaffib" << QVariantList{QStringLiteral("2001")};
    }
    void inputMethodTypesInTheBox()
    {
        QFETCH(QString, typedFirst);
        QFETCH(QString, committed);
        QFETCH(QString, shown);
        QFETCH(QVariantList, keys);
        PickDialog d;
        PickBox *box = d.box;
        QVERIFY(d.open());
        type(typedFirst);
        QCOMPARE(box->isPopupVisible(), !typedFirst.isEmpty());

        // The input method asks whoever has the keyboard whether it takes text.
        QObject *receiver = QGuiApplication::focusObject();
        QInputMethodQueryEvent asked(Qt::ImEnabled);
        QCoreApplication::sendEvent(receiver, &asked);
        QVERIFY(asked.value(Qt::ImEnabled).toBool());
        QInputMethodEvent commit;
        commit.setCommitString(committed);
        QCoreApplication::sendEvent(receiver, &commit);

        QCOMPARE(box->lineEdit()->text(), shown);
        QVERIFY(box->isPopupVisible());
        QCOMPARE(box->shownKeys(), keys);
        QSignalSpy picked(box, &PickBox::picked);
        KeyInput::strike(Qt::Key_Return);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(box->key(), keys.first());
    }

    void pickBoxAlone()
    {
        QWidget w;
        auto *layout = new QVBoxLayout(&w);
        auto *box = new PickBox(&w);
        layout->addWidget(box);
        box->setList(catalogue(), QStringLiteral("id"), QStringLiteral("name"));
        box->setListColumns({{QStringLiteral("id"), QStringLiteral("Númer"), 40}, {QStringLiteral("name"), QStringLiteral("Nafn")}});
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(box->rowCount(), 4);
        QVERIFY(box->key().isNull());
        box->setCurrentRow(0);
        QCOMPARE(box->text(), QStringLiteral("Kaffi"));
        box->setKey(QStringLiteral("3001"));
        QCOMPARE(box->text(), QStringLiteral("Þurrkur"));
        box->setKey(QStringLiteral("9999"));
        QCOMPARE(box->currentRow(), -1);
        QCOMPARE(box->text(), QString());

        QSignalSpy picked(box, &PickBox::picked);
        QSignalSpy closed(box, &PickBox::closedWithoutChoice);
        QSignalSpy opening(box, &PickBox::aboutToShowPopup);
        box->setCurrentRow(1);
        box->lineEdit()->setFocus();
        box->lineEdit()->selectAll();
        type(QStringLiteral("þ"));
        QVERIFY(box->isPopupVisible());
        QCOMPARE(opening.count(), 0); // typing narrows the list; it is not filled anew
        QCOMPARE(box->shownKeys(), (QVariantList{QStringLiteral("3001")}));
        key(Qt::Key_Escape);
        QVERIFY(!box->isPopupVisible());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(box->text(), QStringLiteral("Te"));
        QCOMPARE(box->key().toString(), QStringLiteral("1002"));

        key(Qt::Key_Down); // opens the whole list at the chosen row
        QVERIFY(box->isPopupVisible());
        QCOMPARE(opening.count(), 1);
        QCOMPARE(box->shownKeys().size(), 4);
        key(Qt::Key_Return);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked[0][0].toString(), QStringLiteral("1002"));
        QCOMPARE(box->currentValue(QStringLiteral("name")).toString(), QStringLiteral("Te"));

        key(Qt::Key_F4);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QCOMPARE(picked.count(), 2);
        QCOMPARE(box->text(), QStringLiteral("Kaffibolli"));
    }
};

ZZ_TEST_MAIN(TestGridEdit)
#include "tst_gridedit.moc"
