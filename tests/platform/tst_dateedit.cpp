// The date box of the layouts, driven with the keyboard and the mouse as a
// clerk uses it: a whole date typed over the shown one, with or without
// leading zeros, becomes that date or is refused with a message, however the
// focus came to the box and however the text came in; an empty box takes a
// typed date and opens its calendar at today.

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
#include <QDialog>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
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

// How the focus comes to the box: with the window's activation as a dialog
// opens with the focus in it; by Tab; by a click from another box; by a click
// into the box that already has the focus (which places the cursor).
enum class Arrival { WindowOpens, Tab, Click, ClickInFocused };
// How the text comes in.
enum class Input { Typed, InputMethod, CtrlV, MenuPaste };

const QDate kHeld(2026, 12, 17);
const QDate kNoDate(1900, 1, 1);

// A dialog as the screens open one: the date box first, the focus in it as
// the window opens, another box, and a default button.
struct DateDialog {
    QDialog dialog;
    DateEdit *box = new DateEdit;
    QLineEdit *next = new QLineEdit;
    QPushButton *ok = new QPushButton(QStringLiteral("Vista"));
    Qt::FocusReason arrivedBy = Qt::NoFocusReason;

    DateDialog()
    {
        box->setCalendarPopup(true);
        box->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        box->setDate(kHeld);
        ok->setDefault(true);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(box);
        layout->addWidget(next);
        layout->addWidget(ok);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    }
    QLineEdit *text() const { return box->findChild<QLineEdit *>(); }
    // The point of the text where a click puts the cursor at `position`.
    QPoint pointAt(int position) const
    {
        QLineEdit *line = text();
        const QSignalBlocker quiet(line);
        const int before = line->cursorPosition();
        line->setCursorPosition(position);
        const QRect cursor = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QPoint p(cursor.center().x(), line->height() / 2);
        line->setCursorPosition(before);
        line->selectAll();
        return p;
    }
};

// Records how the focus last came to a widget.
class FocusReason : public QObject {
public:
    explicit FocusReason(QWidget *w) { w->installEventFilter(this); }
    Qt::FocusReason last = Qt::NoFocusReason;
    int arrivals = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            last = static_cast<QFocusEvent *>(event)->reason();
            ++arrivals;
        }
        return false;
    }
};

// Runs `choose` on the next context menu once it is open.
void whenMenu(const std::function<void(QMenu *)> &choose)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, choose] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            timer->stop();
            timer->deleteLater();
            choose(menu);
        }
    });
    timer->start(10);
}

// Chooses an entry of an open menu by its caption as the clerk does: moves
// to it, then Enter.
void choose(QMenu *menu, const QString &caption)
{
    for (QAction *a : menu->actions())
        if (a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == caption) {
            menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    menu->close();
    QTest::qFail(qPrintable(QStringLiteral("No menu entry ") + caption), __FILE__, __LINE__);
}

// The menu has closed and its window has the keyboard again. The window
// system gives it back; offscreen, under load, that can come before the
// menu's own activation and be lost, so it is given back here.
void menuClosed(QWidget *window)
{
    QTRY_VERIFY(!QApplication::activePopupWidget());
    if (QApplication::activeWindow() != window) {
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
}

// The Menu key: the window system asks the focus widget for its menu.
void pressMenuKey()
{
    QWidget *w = QApplication::focusWidget();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(w, &menu);
}

} // namespace

Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(Arrival)
Q_DECLARE_METATYPE(Input)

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

    // Rows of a typed text that is a date, and of one that is none.
    static void aDateOrNone()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date"); // invalid: refused
        QTest::newRow("a date") << "5.1.2027" << QDate(2027, 1, 5);
        QTest::newRow("no date") << "31.11.2026" << QDate();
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
        // Tests of a dialog of their own leave another window active.
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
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
        QTest::newRow("letters") << "held" << "tíu" << Leave::Tab << "„tíu“ er ekki dagsetning";
        const QString longText = QStringLiteral("0123456789").repeated(6);
        QTest::newRow("a long text, quoted in part")
            << "held" << longText << Leave::Enter << "„" + longText.left(40) + "…“ er ekki dagsetning";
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

    // However the focus came to the box, what comes into its text (typed,
    // from an input method, pasted) is what the box reads on Enter: the date
    // the text reads, or a refusal that names the text, which stays to be
    // mended. Never another date, and nothing dropped on the way.
    void whateverWayTheFocusCame_data()
    {
        QTest::addColumn<Arrival>("arrival");
        QTest::addColumn<Input>("input");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("shown"); // the text before Enter
        QTest::addColumn<QDate>("date");    // invalid: refused

        const QString whole = QStringLiteral("10.01.2027");
        const QDate wholeDate(2027, 1, 10);
        const QDate refused;
        // A click into the box that has the focus leaves the cursor at 5,
        // after "17.12".
        const QString insideAt5 = QStringLiteral("17.12") + whole + QStringLiteral(".2026");
        struct Way {
            const char *name;
            Arrival arrival;
        };
        struct How {
            const char *name;
            Input input;
        };
        const Way ways[] = {{"window opens", Arrival::WindowOpens},
                            {"Tab", Arrival::Tab},
                            {"click", Arrival::Click},
                            {"click in the focused box", Arrival::ClickInFocused}};
        const How hows[] = {{"typed", Input::Typed},
                            {"input method", Input::InputMethod},
                            {"Ctrl+V", Input::CtrlV},
                            {"menu Paste", Input::MenuPaste}};
        for (const Way &way : ways) {
            const bool inside = way.arrival == Arrival::ClickInFocused;
            for (const How &how : hows)
                QTest::addRow("%s, whole date %s", way.name, how.name)
                    << way.arrival << how.input << whole << (inside ? insideAt5 : whole)
                    << (inside ? refused : wholeDate);
            QTest::addRow("%s, a digit typed", way.name)
                << way.arrival << Input::Typed << QStringLiteral("7")
                << (inside ? QStringLiteral("17.127.2026") : QStringLiteral("7")) << refused;
        }
    }
    void whateverWayTheFocusCame()
    {
        QFETCH(Arrival, arrival);
        QFETCH(Input, input);
        QFETCH(QString, entered);
        QFETCH(QString, shown);
        QFETCH(QDate, date);

        DateDialog d;
        FocusReason reason(d.box);
        QLineEdit *line = d.text();
        d.dialog.show();
        QApplication::setActiveWindow(&d.dialog);
        QVERIFY(QTest::qWaitForWindowActive(&d.dialog));
        QCOMPARE(QApplication::focusWidget(), d.box); // the dialog opens with the focus in the box
        switch (arrival) {
        case Arrival::WindowOpens:
            QCOMPARE(reason.last, Qt::ActiveWindowFocusReason);
            break;
        case Arrival::Tab:
            d.ok->setFocus(Qt::OtherFocusReason);
            KeyInput::press(Qt::Key_Tab);
            QCOMPARE(reason.last, Qt::TabFocusReason);
            break;
        case Arrival::Click:
            d.next->setFocus(Qt::OtherFocusReason);
            QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, d.pointAt(5));
            QCoreApplication::processEvents();
            QCOMPARE(reason.last, Qt::MouseFocusReason);
            break;
        case Arrival::ClickInFocused: {
            const int before = reason.arrivals;
            QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, d.pointAt(5));
            QCoreApplication::processEvents();
            QCOMPARE(reason.arrivals, before);
            break;
        }
        }
        QCOMPARE(QApplication::focusWidget(), d.box);
        if (arrival == Arrival::ClickInFocused) {
            QCOMPARE(line->selectedText(), QString());
            QCOMPARE(line->cursorPosition(), 5);
        } else {
            QCOMPARE(line->selectedText(), QStringLiteral("17.12.2026")); // all of it, not the day alone
        }

        switch (input) {
        case Input::Typed:
            KeyInput::type(entered);
            break;
        case Input::InputMethod: {
            QCOMPARE(QGuiApplication::focusObject(), d.box);
            QInputMethodQueryEvent asked(Qt::ImEnabled); // the input method asks first
            QCoreApplication::sendEvent(d.box, &asked);
            QVERIFY(asked.value(Qt::ImEnabled).toBool());
            QInputMethodEvent commit;
            commit.setCommitString(entered);
            QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
            break;
        }
        case Input::CtrlV:
            QGuiApplication::clipboard()->setText(entered);
            KeyInput::strike(Qt::Key_V, Qt::ControlModifier);
            break;
        case Input::MenuPaste:
            QGuiApplication::clipboard()->setText(entered);
            whenMenu([](QMenu *menu) { choose(menu, QStringLiteral("Líma")); });
            pressMenuKey();
            menuClosed(&d.dialog);
            QCOMPARE(QApplication::focusWidget(), d.box);
            break;
        }
        QCOMPARE(line->text(), shown);
        QCOMPARE(d.box->date(), kHeld); // nothing is taken before Enter

        KeyInput::press(Qt::Key_Return);
        QVERIFY(d.dialog.isVisible()); // the Enter that ends typing stays in the box
        QCOMPARE(QApplication::focusWidget(), d.box);
        if (date.isValid()) {
            QCOMPARE(dialogs.texts(), QStringList());
            QCOMPARE(d.box->date(), date);
            QCOMPARE(line->text(), date.toString(QStringLiteral("dd.MM.yyyy")));
        } else {
            QCOMPARE(dialogs.messages.size(), 1);
            QVERIFY2(dialogs.lastText().contains(QStringLiteral("„%1“ er ekki dagsetning").arg(shown)),
                     qPrintable(dialogs.lastText()));
            QCOMPARE(d.box->date(), kHeld);
            QCOMPARE(line->text(), shown); // kept to be mended
        }
    }

    // A click into the box that has the focus places the cursor: a digit
    // mended there is read with the rest.
    void aClickPlacesTheCursorToMend()
    {
        DateDialog d;
        d.dialog.show();
        QApplication::setActiveWindow(&d.dialog);
        QVERIFY(QTest::qWaitForWindowActive(&d.dialog));
        QTest::mouseClick(d.text(), Qt::LeftButton, Qt::NoModifier, d.pointAt(1));
        QCoreApplication::processEvents();
        QCOMPARE(d.text()->cursorPosition(), 1);
        KeyInput::press(Qt::Key_Delete);
        KeyInput::type(QStringLiteral("9"));
        QCOMPARE(d.text()->text(), QStringLiteral("19.12.2026"));
        KeyInput::press(Qt::Key_Return);
        QCOMPARE(d.box->date(), QDate(2026, 12, 19));
        QCOMPARE(dialogs.texts(), QStringList());
    }

    // The refusal is a window of its own. Closed with the mouse, it leaves
    // the clerk's text in the box; a click back into it, to mend it, keeps
    // it too, and so does a press on the box's frame.
    void refusalClosedWithTheMouse()
    {
        DateDialog d;
        QLineEdit *line = d.text();
        d.dialog.show();
        QApplication::setActiveWindow(&d.dialog);
        QVERIFY(QTest::qWaitForWindowActive(&d.dialog));
        KeyInput::type(QStringLiteral("31.11.2026"));
        dialogs.showMessageBoxes(true);
        whenModal([](QDialog *box) {
            auto *button = box->findChild<QPushButton *>();
            QTest::mouseClick(button, Qt::LeftButton);
        });
        KeyInput::press(Qt::Key_Return);
        dialogs.showMessageBoxes(false);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(line->text(), QStringLiteral("31.11.2026"));

        // The window system gives the window back (here at once; without a
        // window manager only with the next click).
        QApplication::setActiveWindow(&d.dialog);
        QVERIFY(QTest::qWaitForWindowActive(&d.dialog));
        QCOMPARE(QApplication::focusWidget(), d.box);
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, d.pointAt(2));
        QCoreApplication::processEvents();
        QCOMPARE(line->text(), QStringLiteral("31.11.2026"));
        QCOMPARE(line->cursorPosition(), 2);
        QTest::mouseClick(d.box, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1)); // the frame
        QCOMPARE(line->text(), QStringLiteral("31.11.2026"));
        QCOMPARE(d.box->date(), kHeld);

        // Mended: "31" becomes "30".
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, d.pointAt(2));
        KeyInput::press(Qt::Key_Backspace);
        KeyInput::type(QStringLiteral("0"));
        KeyInput::press(Qt::Key_Return);
        QCOMPARE(d.box->date(), QDate(2026, 11, 30));
        QCOMPARE(dialogs.messages.size(), 1);
    }

    // The calendar starts from the date typed; text that is no date is
    // refused when the calendar's button is pressed, and stays.
    void calendarButtonReadsTheText_data() { aDateOrNone(); }
    void calendarButtonReadsTheText()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        tabInto(held);
        KeyInput::type(typed);
        QTest::mouseClick(held, Qt::LeftButton, Qt::NoModifier, calendarButton(held));
        QCalendarWidget *calendar = held->calendarWidget();
        if (date.isValid()) {
            QTRY_VERIFY(calendar && calendar->isVisible());
            QCOMPARE(held->date(), date);
            QCOMPARE(calendar->selectedDate(), date);
            KeyInput::press(Qt::Key_Escape);
            QTRY_VERIFY(!calendar->isVisible());
            QCOMPARE(dialogs.texts(), QStringList());
        } else {
            QCOMPARE(dialogs.messages.size(), 1);
            QVERIFY(!calendar || !calendar->isVisible());
            QCOMPARE(held->text(), typed);
            QCOMPARE(held->date(), kHeld);
        }
    }

    // Left for another window with text typed, the box is read when the
    // focus comes back to another widget of its window: where the window
    // system activates the window after the click (no window manager), the
    // click's widget takes the focus without this box losing it again.
    void focusComesBackElsewhere_data() { aDateOrNone(); }
    void focusComesBackElsewhere()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        DateDialog d;
        d.dialog.show();
        QApplication::setActiveWindow(&d.dialog);
        QVERIFY(QTest::qWaitForWindowActive(&d.dialog));
        KeyInput::type(typed);

        QWidget elsewhere; // another program's window
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QCOMPARE(d.text()->text(), typed);

        QTest::mouseClick(d.next, Qt::LeftButton); // the window is not active yet
        QApplication::setActiveWindow(&d.dialog);
        QVERIFY(QTest::qWaitForWindowActive(&d.dialog));
        QCOMPARE(QApplication::focusWidget(), d.next);
        if (date.isValid()) {
            QCOMPARE(d.box->date(), date);
            QCOMPARE(dialogs.texts(), QStringList());
        } else {
            QCOMPARE(d.box->date(), kHeld);
            QTRY_COMPARE(dialogs.messages.size(), 1);
            QVERIFY(dialogs.lastText().contains(QStringLiteral("„31.11.2026“ er ekki dagsetning")));
        }
        QCOMPARE(d.box->text(), d.box->date().toString(QStringLiteral("dd.MM.yyyy")));
    }

    // Opening the menu and choosing nothing leaves the box as it was: the
    // arrow keys step its date again.
    void menuWithoutAChoice()
    {
        tabInto(held);
        bool opened = false;
        whenMenu([&opened](QMenu *menu) {
            opened = true;
            menu->close();
        });
        pressMenuKey();
        QVERIFY(opened);
        menuClosed(form.get());
        QCOMPARE(QApplication::focusWidget(), held);
        KeyInput::press(Qt::Key_Up); // no typing: the key steps the date
        const QDate stepped = held->date();
        QVERIFY(stepped > kHeld);
        KeyInput::press(Qt::Key_Tab);
        QCOMPARE(held->date(), stepped);
        QCOMPARE(dialogs.texts(), QStringList());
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
            {"typing: AltGr+q goes into the text", Before::Typing, Qt::Key_At, none, "@", "1.11@", "", 5, "5", 0},
            // The date shown, all of it selected.
            {"shown: Shift alone", Before::Shown, Qt::Key_Shift, none, "", held, held, 10, "5", 1},
            {"shown: Ctrl alone", Before::Shown, Qt::Key_Control, none, "", held, held, 10, "5", 1},
            {"shown: F5", Before::Shown, Qt::Key_F5, none, "", held, held, 10, "5", 1},
            {"shown: Ctrl+C copies", Before::Shown, Qt::Key_C, ctrl, "", held, held, 10, held, 0},
            {"shown: Ctrl+V types", Before::Shown, Qt::Key_V, ctrl, "", "5", "", 1, "5", 0},
            {"shown: Home", Before::Shown, Qt::Key_Home, none, "", held, "", 0, "5", 0},
            {"shown: Shift+7 starts typing", Before::Shown, Qt::Key_Slash, shift, "/", "/", "", 1, "5", 0},
            {"shown: Ctrl+X cuts and starts typing", Before::Shown, Qt::Key_X, ctrl, "", "", "", 0, held, 0},
            {"shown: Ctrl+Z has nothing to undo", Before::Shown, Qt::Key_Z, ctrl, "", held, held, 10, "5", 0},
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
