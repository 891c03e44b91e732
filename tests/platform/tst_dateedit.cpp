// The date box of the layouts, driven with the keyboard and the mouse as a
// clerk uses it: a whole date typed over the shown one, with or without
// leading zeros, becomes that date or is refused with a message; an empty box
// takes a typed date and opens its calendar at today.

#include "CrashFence.h"
#include "DialogRecorder.h"
#include "KeyInput.h"
#include "TestDb.h"
#include "TestMain.h"

#include "platform/Clock.h"
#include "platform/DateEdit.h"
#include "platform/FormLoader.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

namespace {

enum class Leave { Enter, Tab, Click };
// Where the clerk is when the key comes: the box shows its date (all of it
// selected, as after Tab); "1.11" is being typed; a typed "31.11.2026" was
// just refused on Enter (its text kept and selected).
enum class Before { Shown, Typing, Refused };

const QDate kHeld(2026, 12, 17);
const QDate kNoDate(1900, 1, 1);

} // namespace

Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(Before)

class TestDateEdit : public QObject {
    Q_OBJECT

    DialogRecorder dialogs;
    std::unique_ptr<QWidget> form;
    DateEdit *held = nullptr;
    DateEdit *empty = nullptr;
    QLineEdit *nextBox = nullptr;

    DateEdit *box(const QString &name) { return name == QLatin1String("empty") ? empty : held; }

    // Into the box by Tab from the one before it, as a clerk moves on a form.
    void tabInto(DateEdit *target)
    {
        QWidget *before = target == held ? static_cast<QWidget *>(button()) : held;
        before->setFocus(Qt::OtherFocusReason);
        KeyInput::press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
    }

    QPushButton *button() { return form->findChild<QPushButton *>(QStringLiteral("button")); }

    void leave(Leave how)
    {
        switch (how) {
        case Leave::Enter: KeyInput::press(Qt::Key_Return); break;
        case Leave::Tab: KeyInput::press(Qt::Key_Tab); break;
        case Leave::Click: QTest::mouseClick(nextBox, Qt::LeftButton); break;
        }
        QCoreApplication::processEvents();
    }

    // Tab in, type over the whole date (an empty text: erase it), leave.
    void typeOver(DateEdit *edit, const QString &typed, Leave how)
    {
        tabInto(edit);
        if (typed.isEmpty())
            KeyInput::press(Qt::Key_Backspace);
        else
            KeyInput::type(typed);
        leave(how);
    }

    static QPoint calendarButton(DateEdit *edit)
    {
        QStyleOptionComboBox option;
        option.initFrom(edit);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        return edit->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, edit).center();
    }

private slots:
    void initTestCase()
    {
        Clock::set(QDateTime(QDate(2031, 6, 30), QTime(12, 0)));
        form = std::make_unique<QWidget>();
        FormLoader::loadFile(form.get(), TestDb::sourceDir() + QStringLiteral("/tests/platform/data/date_boxes.ui"));
        // "QDateEdit" in a layout is our box.
        held = qobject_cast<DateEdit *>(form->findChild<QDateEdit *>(QStringLiteral("heldDate")));
        empty = qobject_cast<DateEdit *>(form->findChild<QDateEdit *>(QStringLiteral("emptyDate")));
        nextBox = form->findChild<QLineEdit *>(QStringLiteral("nextBox"));
        QVERIFY(held && empty && nextBox);
        // The screens' empty box: a blank shown at the lowest date.
        empty->setMinimumDate(kNoDate);
        empty->setSpecialValueText(QStringLiteral(" "));
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void cleanupTestCase()
    {
        form.reset();
        Clock::set(QDateTime());
    }

    void init()
    {
        held->setDate(kHeld);
        empty->setDate(kNoDate);
        dialogs.clear();
    }

    // A whole date typed over the shown one, however the clerk leaves the box.
    void typedDate_data()
    {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Leave>("how");
        QTest::addColumn<QDate>("date");
        QTest::newRow("leading zeros, Enter") << "held" << kHeld << "01.11.2026" << Leave::Enter << QDate(2026, 11, 1);
        QTest::newRow("no leading zeros, Tab") << "held" << kHeld << "1.11.2026" << Leave::Tab << QDate(2026, 11, 1);
        QTest::newRow("two-digit year, click away") << "held" << kHeld << "1.1.26" << Leave::Click << QDate(2026, 1, 1);
        QTest::newRow("digits alone") << "held" << kHeld << "01112026" << Leave::Enter << QDate(2026, 11, 1);
        QTest::newRow("the number pad's comma") << "held" << kHeld << "5,3,2027" << Leave::Tab << QDate(2027, 3, 5);
        QTest::newRow("no year") << "held" << kHeld << "5.3" << Leave::Enter << QDate(2031, 3, 5);
        QTest::newRow("empty box, Enter") << "empty" << kNoDate << "1.11.2026" << Leave::Enter << QDate(2026, 11, 1);
        QTest::newRow("empty box, click away") << "empty" << kNoDate << "01.02.2027" << Leave::Click << QDate(2027, 2, 1);
        QTest::newRow("erased: empty again") << "empty" << kHeld << "" << Leave::Tab << kNoDate;
    }
    void typedDate()
    {
        QFETCH(QString, boxName);
        QFETCH(QDate, start);
        QFETCH(QString, typed);
        QFETCH(Leave, how);
        QFETCH(QDate, date);
        DateEdit *edit = box(boxName);
        edit->setDate(start);
        typeOver(edit, typed, how);
        QCOMPARE(edit->date(), date);
        QCOMPARE(edit->text(), date == kNoDate ? QStringLiteral(" ") : date.toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(dialogs.texts(), QStringList());
        if (how == Leave::Enter) {
            // Enter keeps the box; the next date typed replaces the whole one.
            QCOMPARE(QApplication::focusWidget(), edit);
            KeyInput::type(QStringLiteral("2.2.2027"));
            KeyInput::press(Qt::Key_Return);
            QCOMPARE(edit->date(), QDate(2027, 2, 2));
        } else {
            QVERIFY(QApplication::focusWidget() != edit);
        }
    }

    // What is no date is refused: the box keeps its date, and the message
    // names what was typed. On Enter and Tab the text stays to be mended; a
    // click away shows the kept date again and tells why afterwards.
    void refused_data()
    {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Leave>("how");
        QTest::addColumn<QString>("said");
        QTest::newRow("no 31 November") << "held" << "31.11.2026" << Leave::Enter << "„31.11.2026“ er ekki dagsetning";
        QTest::newRow("no leap day") << "held" << "29.2.2026" << Leave::Tab << "„29.2.2026“ er ekki dagsetning";
        QTest::newRow("month 13") << "held" << "1.13.2026" << Leave::Click << "„1.13.2026“ er ekki dagsetning";
        QTest::newRow("half a year") << "held" << "1.11.202" << Leave::Enter << "„1.11.202“ er ekki dagsetning";
        QTest::newRow("erased") << "held" << "" << Leave::Enter << "Dagsetningu vantar";
        QTest::newRow("empty box, no date") << "empty" << "40.1.2027" << Leave::Tab << "„40.1.2027“ er ekki dagsetning";
        QTest::newRow("empty box, its own lowest date") << "empty" << "1.1.1900" << Leave::Enter << "01.01.1900 er utan";
    }
    void refused()
    {
        QFETCH(QString, boxName);
        QFETCH(QString, typed);
        QFETCH(Leave, how);
        QFETCH(QString, said);
        DateEdit *edit = box(boxName);
        const QDate before = edit->date();
        const QString shown = edit->text();
        typeOver(edit, typed, how);
        QCOMPARE(edit->date(), before);
        if (how == Leave::Click) {
            QCOMPARE(edit->text(), shown);
            QTRY_COMPARE(dialogs.messages.size(), 1);
        } else {
            QCOMPARE(dialogs.messages.size(), 1);
            QCOMPARE(QApplication::focusWidget(), edit);
            QCOMPARE(edit->text(), typed);
        }
        QVERIFY2(dialogs.lastText().contains(said), qPrintable(dialogs.lastText()));
        QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Error);
        // Mended, the same box takes the date.
        if (how != Leave::Click) {
            KeyInput::type(QStringLiteral("2.2.2027"));
            KeyInput::press(Qt::Key_Return);
            QCOMPARE(edit->date(), QDate(2027, 2, 2));
        }
    }

    // Any key leaves the program running and does what it does in a text
    // box; a key that means nothing to the box goes on to the form, once.
    // Each row runs in a child process: a crash fails the row.
    void anyKey_data()
    {
        QTest::addColumn<Before>("before");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");  // what the key types
        QTest::addColumn<QString>("shown"); // the box's text after it
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("clipboard"); // "5" before every key
        QTest::addColumn<int>("passedOn");      // presses the form got

        const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
        const auto shift = Qt::KeyboardModifiers(Qt::ShiftModifier);
        const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
        const QString typed = QStringLiteral("1.11");
        const QString held = QStringLiteral("17.12.2026");
        const QString refused = QStringLiteral("31.11.2026");
        struct Row {
            const char *name;
            Before before;
            int key;
            Qt::KeyboardModifiers modifiers;
            QString text, shown, selected;
            int cursor;
            QString clipboard;
            int passedOn;
        };
        const QList<Row> rows{
            // Typing "1.11", the cursor after it.
            {"typing: Shift alone", Before::Typing, Qt::Key_Shift, none, "", typed, "", 4, "5", 1},
            {"typing: Ctrl alone", Before::Typing, Qt::Key_Control, none, "", typed, "", 4, "5", 1},
            {"typing: Alt alone", Before::Typing, Qt::Key_Alt, none, "", typed, "", 4, "5", 1},
            {"typing: AltGr alone", Before::Typing, Qt::Key_AltGr, none, "", typed, "", 4, "5", 1},
            {"typing: Menu key", Before::Typing, Qt::Key_Menu, none, "", typed, "", 4, "5", 1},
            {"typing: F1", Before::Typing, Qt::Key_F1, none, "", typed, "", 4, "5", 1},
            {"typing: F5", Before::Typing, Qt::Key_F5, none, "", typed, "", 4, "5", 1},
            {"typing: Insert", Before::Typing, Qt::Key_Insert, none, "", typed, "", 4, "5", 1},
            {"typing: Ctrl+A selects", Before::Typing, Qt::Key_A, ctrl, "", typed, typed, 4, "5", 0},
            {"typing: Ctrl+C without a selection", Before::Typing, Qt::Key_C, ctrl, "", typed, "", 4, "5", 0},
            {"typing: Ctrl+V pastes", Before::Typing, Qt::Key_V, ctrl, "", "1.115", "", 5, "5", 0},
            {"typing: Ctrl+Z undoes the typing", Before::Typing, Qt::Key_Z, ctrl, "", held, held, 10, "5", 0},
            {"typing: Home", Before::Typing, Qt::Key_Home, none, "", typed, "", 0, "5", 0},
            {"typing: Shift+Home selects", Before::Typing, Qt::Key_Home, shift, "", typed, typed, 0, "5", 0},
            {"typing: Shift+7 types a slash", Before::Typing, Qt::Key_Slash, shift, "/", "1.11/", "", 5, "5", 0},
            {"typing: AltGr+q is no date", Before::Typing, Qt::Key_At, none, "@", typed, "", 4, "5", 0},
            // The date shown, all of it selected.
            {"shown: Shift alone", Before::Shown, Qt::Key_Shift, none, "", held, held, 10, "5", 1},
            {"shown: Ctrl alone", Before::Shown, Qt::Key_Control, none, "", held, held, 10, "5", 1},
            {"shown: F5", Before::Shown, Qt::Key_F5, none, "", held, held, 10, "5", 1},
            {"shown: Ctrl+C copies", Before::Shown, Qt::Key_C, ctrl, "", held, held, 10, held, 0},
            {"shown: Ctrl+V types", Before::Shown, Qt::Key_V, ctrl, "", "5", "", 1, "5", 0},
            {"shown: Home", Before::Shown, Qt::Key_Home, none, "", held, "", 0, "5", 0},
            {"shown: Shift+7 starts typing", Before::Shown, Qt::Key_Slash, shift, "/", "/", "", 1, "5", 0},
            // After a refusal, the refused text selected.
            {"refused: Ctrl+A", Before::Refused, Qt::Key_A, ctrl, "", refused, refused, 10, "5", 0},
            {"refused: Ctrl+C copies", Before::Refused, Qt::Key_C, ctrl, "", refused, refused, 10, refused, 0},
            {"refused: Shift alone", Before::Refused, Qt::Key_Shift, none, "", refused, refused, 10, "5", 1},
            {"refused: End", Before::Refused, Qt::Key_End, none, "", refused, "", 10, "5", 0},
        };
        for (const Row &r : rows)
            QTest::newRow(r.name) << r.before << r.key << r.modifiers << r.text << r.shown << r.selected << r.cursor
                                  << r.clipboard << r.passedOn;
    }
    void anyKey()
    {
        if (CrashFence::ranInChild())
            return;
        QFETCH(Before, before);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, selected);
        QFETCH(int, cursor);
        QFETCH(QString, clipboard);
        QFETCH(int, passedOn);

        QGuiApplication::clipboard()->setText(QStringLiteral("5"));
        tabInto(held);
        if (before == Before::Typing) {
            KeyInput::type(QStringLiteral("1.11"));
        } else if (before == Before::Refused) {
            KeyInput::type(QStringLiteral("31.11.2026"));
            KeyInput::press(Qt::Key_Return);
            QCOMPARE(dialogs.messages.size(), 1);
        }
        // A context menu the key opens is closed again, as the clerk would.
        bool menuOpened = false;
        QTimer closeMenus;
        connect(&closeMenus, &QTimer::timeout, this, [&menuOpened] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                menuOpened = true;
                menu->close();
            }
        });
        closeMenus.start(10);

        KeyInput::PressCount atBox(held, key);
        KeyInput::PressCount atForm(form.get(), key);
        KeyInput::strike(Qt::Key(key), modifiers, text);
        QCoreApplication::processEvents();

        QCOMPARE(QApplication::focusWidget(), held);
        QCOMPARE(atBox.presses, 1);
        QCOMPARE(atForm.presses, passedOn);
        QLineEdit *line = held->findChild<QLineEdit *>();
        QCOMPARE(line->text(), shown);
        QCOMPARE(line->selectedText(), selected);
        QCOMPARE(line->cursorPosition(), cursor);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QVERIFY(!menuOpened || key == Qt::Key_Menu);
        QCOMPARE(held->date(), kHeld); // a key is not a date
    }

    // Escape gives the typed text up: the box shows its date again.
    void escapeKeepsTheDate()
    {
        tabInto(held);
        KeyInput::type(QStringLiteral("5.5.2025"));
        KeyInput::press(Qt::Key_Escape);
        QCOMPARE(held->text(), QStringLiteral("17.12.2026"));
        KeyInput::press(Qt::Key_Tab);
        QCOMPARE(held->date(), kHeld);
        QCOMPARE(dialogs.texts(), QStringList());
    }

    // The calendar of an empty box opens at today's month, not at its lowest
    // date; a box with a date opens at that date.
    void calendarOpensAtToday_data()
    {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::newRow("empty") << "empty" << kNoDate << 2031 << 6;
        QTest::newRow("with a date") << "held" << kHeld << 2026 << 12;
    }
    void calendarOpensAtToday()
    {
        QFETCH(QString, boxName);
        QFETCH(QDate, start);
        QFETCH(int, year);
        QFETCH(int, month);
        DateEdit *edit = box(boxName);
        edit->setDate(start);
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, calendarButton(edit));
        QCalendarWidget *calendar = edit->calendarWidget();
        QVERIFY(calendar);
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->yearShown(), year);
        QCOMPARE(calendar->monthShown(), month);
        KeyInput::press(Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(edit->date(), start); // looking is not choosing
    }
};

ZZ_TEST_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
