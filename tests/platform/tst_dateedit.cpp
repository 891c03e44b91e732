// The date box of the layouts, driven with the keyboard and the mouse as a
// clerk uses it: a whole date typed over the shown one, with or without
// leading zeros, becomes that date or is refused with a message, however the
// focus came to the box, however the text came in and however the clerk
// leaves the box; what was typed is never dropped, replaced or acted on as
// another date, and no date steps unseen. An empty box takes a typed date and
// opens its calendar at today.

#include "CrashFence.h"
#include "DialogRecorder.h"
#include "KeyInput.h"
#include "MouseInput.h"
#include "TestDb.h"
#include "TestMain.h"

#include "platform/Clock.h"
#include "platform/DateEdit.h"
#include "platform/FormLoader.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpontaneKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

enum class Leave { Enter, Tab, ShiftTab, Click };
// Where the clerk is when the key comes: the box shows its date (all of it
// selected, as after Tab); "1.11" is being typed; a typed "31.11.2026" was
// just refused on Enter (its text kept and selected).
enum class Before { Shown, Typing, Refused };

// How the focus comes to the box: with the window's activation as a dialog
// opens with the focus in it; by Tab or Shift+Tab; by a click from another
// box; by a click into the box that already has the focus (which places the
// cursor).
enum class Arrival { WindowOpens, Tab, ShiftTab, Click, ClickInFocused };
// How the text comes in.
enum class Input { Typed, InputMethod, CtrlV, MenuPaste };

// What a click away from the box lands on: a button that takes the focus, a
// tool button that does not, the tab of another page.
enum class Target { FocusButton, NoFocusButton, OtherTab };

const QDate kHeld(2026, 12, 17);
const QDate kNoDate(1900, 1, 1);
const QString kHeldText = QStringLiteral("17.12.2026");

QString shownDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Makes `window` the active window, as the window system does when the
// clerk clicks it.
bool activate(QWidget *window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// A dialog as the screens open one: the date box first (the focus in it as
// the window opens), another box, a default button that closes it, and a
// tool button that takes no focus. Each button records the date it acted on.
struct DateDialog {
    QDialog dialog;
    DateEdit *box = new DateEdit;
    QLineEdit *next = new QLineEdit;
    QPushButton *ok = new QPushButton(QStringLiteral("Vista"));
    QToolButton *fetch = new QToolButton;
    QList<QDate> actedOn;

    DateDialog()
    {
        box->setCalendarPopup(true);
        box->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        box->setDate(kHeld);
        ok->setDefault(true);
        fetch->setText(QStringLiteral("Sækja"));
        fetch->setFocusPolicy(Qt::NoFocus);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(box);
        layout->addWidget(next);
        layout->addWidget(ok);
        layout->addWidget(fetch);
        QObject::connect(ok, &QPushButton::clicked, &dialog, [this] {
            actedOn << box->date();
            dialog.accept();
        });
        QObject::connect(fetch, &QToolButton::clicked, &dialog, [this] { actedOn << box->date(); });
    }
    bool open()
    {
        dialog.show();
        return activate(&dialog) && QApplication::focusWidget() == box;
    }
    // The point of the text where a click puts the cursor at `position`.
    QPoint pointAt(int position) const
    {
        const QSignalBlocker quiet(box);
        const int before = box->cursorPosition();
        box->setCursorPosition(position);
        const QRect cursor = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QPoint p(cursor.center().x(), box->height() / 2);
        box->setCursorPosition(before);
        box->selectAll();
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

QStringList captionsOf(const QMenu *menu)
{
    QStringList captions;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            captions << a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    return captions;
}

// The menu or calendar has closed and its window has the keyboard again.
// The window system gives it back; offscreen, the popup's window can keep
// the activation, so it is given back here.
void popupClosed(QWidget *window)
{
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(activate(window));
}

// The Menu key: the window system asks the focus widget for its menu.
void pressMenuKey()
{
    QWidget *w = QApplication::focusWidget();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(w, &menu);
}

QToolButton *calendarButton(DateEdit *edit)
{
    return edit->findChild<QToolButton *>();
}

// A wheel notch down over `w`, at its middle, as the window system sends it
// (a wheel event the program sends itself is not passed on to the parents).
void wheelNotch(QWidget *w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(w, &wheel);
}

} // namespace

Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(Arrival)
Q_DECLARE_METATYPE(Input)
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(MouseInput::Via)

class TestDateEdit : public QObject {
    Q_OBJECT

    DialogRecorder dialogs;
    std::unique_ptr<QWidget> form;
    DateEdit *held = nullptr;
    DateEdit *empty = nullptr;
    QLineEdit *nextBox = nullptr;
    // Watches for the next context menu; stopped when each test ends, so a
    // test that failed before its menu opened leaves nothing polling.
    QTimer menuWatch;
    std::function<void(QMenu *)> onMenu;

    DateEdit *box(const QString &name) { return name == QLatin1String("empty") ? empty : held; }

    // Runs `choose` on the next context menu once it is open.
    void whenMenu(std::function<void(QMenu *)> choose)
    {
        onMenu = std::move(choose);
        menuWatch.start(10);
    }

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
        case Leave::ShiftTab: KeyInput::press(Qt::Key_Backtab, Qt::ShiftModifier); break;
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

    // After a way out of the box: the typed date taken, or refused with the
    // text kept in the box, which has the focus, and one message naming it.
    void takenOrRefused(DateEdit *edit, const QString &typed, const QDate &date)
    {
        if (date.isValid()) {
            QCOMPARE(edit->date(), date);
            QCOMPARE(edit->text(), shownDate(date));
            QCOMPARE(dialogs.texts(), QStringList());
        } else {
            QCOMPARE(edit->date(), kHeld);
            QCOMPARE(edit->text(), typed);
            QCOMPARE(QApplication::focusWidget(), edit);
            QCOMPARE(dialogs.messages.size(), 1);
            QVERIFY2(dialogs.lastText().contains(QStringLiteral("„%1“ er ekki dagsetning").arg(typed)),
                     qPrintable(dialogs.lastText()));
        }
    }

private slots:
    void initTestCase()
    {
        Clock::set(QDateTime(QDate(2031, 6, 30), QTime(12, 0)));
        connect(&menuWatch, &QTimer::timeout, this, [this] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                menuWatch.stop();
                onMenu(menu);
            }
        });
        form = std::make_unique<QWidget>();
        FormLoader::loadFile(form.get(), TestDb::sourceDir() + QStringLiteral("/tests/platform/data/date_boxes.ui"));
        // "QDateEdit" in a layout is our box.
        held = form->findChild<DateEdit *>(QStringLiteral("heldDate"));
        empty = form->findChild<DateEdit *>(QStringLiteral("emptyDate"));
        nextBox = form->findChild<QLineEdit *>(QStringLiteral("nextBox"));
        QVERIFY(held && empty && nextBox);
        // The screens' empty box: a blank shown at the lowest date.
        empty->setMinimumDate(kNoDate);
        empty->setSpecialValueText(QStringLiteral(" "));
        form->show();
        QVERIFY(activate(form.get()));
    }

    void cleanupTestCase()
    {
        form.reset();
        Clock::set(QDateTime());
    }

    void init()
    {
        // Tests of a dialog of their own leave another window active.
        QVERIFY(activate(form.get()));
        for (DateEdit *edit : {held, empty}) {
            edit->setFocus(Qt::OtherFocusReason);
            KeyInput::press(Qt::Key_Escape); // a text a failed test left
        }
        held->setDate(kHeld);
        empty->setDate(kNoDate);
        dialogs.clear();
    }

    void cleanup() { menuWatch.stop(); }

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
        QTest::newRow("no year, Shift+Tab") << "held" << kHeld << "5.3" << Leave::ShiftTab << QDate(2031, 3, 5);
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
        QCOMPARE(edit->text(), date == kNoDate ? QStringLiteral(" ") : shownDate(date));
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

    // What is no date is refused, however the clerk leaves the box: it
    // keeps its date and the focus, the text stays to be mended, and the
    // message names what was typed.
    void refused_data()
    {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Leave>("how");
        QTest::addColumn<QString>("said");
        QTest::newRow("no 31 November") << "held" << "31.11.2026" << Leave::Enter << "„31.11.2026“ er ekki dagsetning";
        QTest::newRow("no leap day") << "held" << "29.2.2026" << Leave::Tab << "„29.2.2026“ er ekki dagsetning";
        QTest::newRow("month 13") << "held" << "1.13.2026" << Leave::Click << "„1.13.2026“ er ekki dagsetning";
        QTest::newRow("half a year") << "held" << "1.11.202" << Leave::ShiftTab << "„1.11.202“ er ekki dagsetning";
        QTest::newRow("erased") << "held" << "" << Leave::Enter << "Dagsetningu vantar";
        QTest::newRow("empty box, no date") << "empty" << "40.1.2027" << Leave::Tab << "„40.1.2027“ er ekki dagsetning";
        QTest::newRow("empty box, its own lowest date") << "empty" << "1.1.1900" << Leave::Click << "01.01.1900 er utan";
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
        typeOver(edit, typed, how);
        QCOMPARE(edit->date(), before);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->text(), typed);
        QVERIFY2(dialogs.lastText().contains(said), qPrintable(dialogs.lastText()));
        QCOMPARE(dialogs.messages.first().kind, Dialogs::Kind::Error);
        // Mended, the same box takes the date.
        KeyInput::type(QStringLiteral("2.2.2027"));
        KeyInput::press(Qt::Key_Return);
        QCOMPARE(edit->date(), QDate(2027, 2, 2));
        QCOMPARE(dialogs.messages.size(), 1);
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
                            {"Shift+Tab", Arrival::ShiftTab},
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
        QVERIFY(d.open()); // the dialog opens with the focus in the box
        switch (arrival) {
        case Arrival::WindowOpens:
            QCOMPARE(reason.last, Qt::ActiveWindowFocusReason);
            break;
        case Arrival::Tab:
            d.ok->setFocus(Qt::OtherFocusReason);
            KeyInput::press(Qt::Key_Tab);
            QCOMPARE(reason.last, Qt::TabFocusReason);
            break;
        case Arrival::ShiftTab:
            d.next->setFocus(Qt::OtherFocusReason);
            KeyInput::press(Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(reason.last, Qt::BacktabFocusReason);
            break;
        case Arrival::Click:
            d.next->setFocus(Qt::OtherFocusReason);
            QTest::mouseClick(d.box, Qt::LeftButton, Qt::NoModifier, d.pointAt(5));
            QCoreApplication::processEvents();
            QCOMPARE(reason.last, Qt::MouseFocusReason);
            break;
        case Arrival::ClickInFocused: {
            const int before = reason.arrivals;
            QTest::mouseClick(d.box, Qt::LeftButton, Qt::NoModifier, d.pointAt(5));
            QCoreApplication::processEvents();
            QCOMPARE(reason.arrivals, before);
            break;
        }
        }
        QCOMPARE(QApplication::focusWidget(), d.box);
        if (arrival == Arrival::ClickInFocused) {
            QCOMPARE(d.box->selectedText(), QString());
            QCOMPARE(d.box->cursorPosition(), 5);
        } else {
            QCOMPARE(d.box->selectedText(), kHeldText); // all of it, not the day alone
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
            popupClosed(&d.dialog);
            QCOMPARE(QApplication::focusWidget(), d.box);
            break;
        }
        QCOMPARE(d.box->text(), shown);
        QCOMPARE(d.box->date(), kHeld); // nothing is taken before Enter

        KeyInput::press(Qt::Key_Return);
        QVERIFY(d.dialog.isVisible()); // the Enter that ends typing stays in the box
        QCOMPARE(d.actedOn, QList<QDate>());
        takenOrRefused(d.box, shown, date);
    }

    // A click on a button, a tool button that takes no focus, or another
    // tab, with press and release apart as a hand makes them: a date typed
    // is taken before the click acts, so it acts on that date; text that is
    // no date is refused, the click does nothing, and the text stays in the
    // box with the focus. The click may come to the widget or through the
    // window (the window system's way, which comes before the focus moves).
    void aClickThatWouldLeave_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<MouseInput::Via>("delivery");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date"); // invalid: refused
        const std::pair<const char *, Target> targets[] = {{"button", Target::FocusButton},
                                                           {"tool button", Target::NoFocusButton},
                                                           {"another tab", Target::OtherTab}};
        const std::pair<const char *, MouseInput::Via> deliveries[] = {
            {"to the widget", MouseInput::Via::Widget}, {"through the window", MouseInput::Via::Window}};
        for (const auto &[targetName, target] : targets)
            for (const auto &[deliveryName, delivery] : deliveries) {
                QTest::addRow("%s %s, a date", targetName, deliveryName)
                    << target << delivery << QStringLiteral("5.1.2027") << QDate(2027, 1, 5);
                QTest::addRow("%s %s, no date", targetName, deliveryName)
                    << target << delivery << QStringLiteral("31.11.2024") << QDate();
            }
    }
    void aClickThatWouldLeave()
    {
        QFETCH(Target, target);
        QFETCH(MouseInput::Via, delivery);
        QFETCH(QString, typed);
        QFETCH(QDate, date);

        // The dialog's page and another, as tabs of a screen.
        DateDialog d;
        auto *tabs = new QTabWidget;
        auto *page = new QWidget;
        d.dialog.layout()->addWidget(tabs);
        tabs->addTab(page, QStringLiteral("Dagsetning"));
        tabs->addTab(new QLineEdit, QStringLiteral("Annað"));
        QObject::connect(tabs, &QTabWidget::currentChanged, &d.dialog, [&d] { d.actedOn << d.box->date(); });
        QVERIFY(d.open());
        KeyInput::type(typed);

        QWidget *widget = target == Target::FocusButton ? static_cast<QWidget *>(d.ok)
                          : target == Target::NoFocusButton ? static_cast<QWidget *>(d.fetch)
                                                            : tabs->tabBar();
        const QPoint at = target == Target::OtherTab ? tabs->tabBar()->tabRect(1).center() : QPoint();
        MouseInput::click(widget, at, delivery);

        if (date.isValid()) {
            QCOMPARE(d.actedOn, QList<QDate>{date});
        } else {
            QCOMPARE(d.actedOn, QList<QDate>());
            QVERIFY(d.dialog.isVisible());
            QCOMPARE(tabs->currentIndex(), 0);
        }
        takenOrRefused(d.box, typed, date);
    }

    // A double click on a button over text that is no date: neither click
    // acts, and the refusal is said once.
    void doubleClickRefusedOnce()
    {
        DateDialog d;
        QVERIFY(d.open());
        KeyInput::type(QStringLiteral("31.11.2026"));
        QTest::mouseDClick(d.dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                           d.fetch->mapTo(&d.dialog, d.fetch->rect().center()));
        QCoreApplication::processEvents();
        QCOMPARE(d.actedOn, QList<QDate>());
        takenOrRefused(d.box, QStringLiteral("31.11.2026"), QDate());
    }

    // The close button of the box's own tab closes the screen on purpose:
    // the text goes with it, unread and unsaid. The close button of another
    // tab is a click away like any other.
    void closingATab_data()
    {
        QTest::addColumn<int>("closed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("its own tab") << 0 << false;
        QTest::newRow("another tab") << 1 << true;
    }
    void closingATab()
    {
        QFETCH(int, closed);
        QFETCH(bool, refused);
        QTabWidget tabs;
        tabs.setTabsClosable(true);
        auto *page = new QWidget;
        auto *edit = new DateEdit(page);
        edit->setDate(kHeld);
        (new QVBoxLayout(page))->addWidget(edit);
        tabs.addTab(page, QStringLiteral("Dagsetning"));
        tabs.addTab(new QLineEdit, QStringLiteral("Annað"));
        QList<int> closeRequests;
        connect(&tabs, &QTabWidget::tabCloseRequested, this, [&closeRequests](int index) { closeRequests << index; });
        tabs.show();
        QVERIFY(activate(&tabs));
        edit->setFocus(Qt::TabFocusReason);
        KeyInput::type(QStringLiteral("31.11.2026"));

        QWidget *close = tabs.tabBar()->tabButton(closed, QTabBar::RightSide);
        QVERIFY(close);
        MouseInput::click(close, QPoint(), MouseInput::Via::Window);
        if (refused) {
            QCOMPARE(closeRequests, QList<int>());
            takenOrRefused(edit, QStringLiteral("31.11.2026"), QDate());
        } else {
            QCOMPARE(closeRequests, QList<int>{0});
            QCOMPARE(dialogs.texts(), QStringList());
            QCOMPARE(edit->date(), kHeld);
        }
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
        QTest::mouseClick(calendarButton(held), Qt::LeftButton);
        QCalendarWidget *calendar = held->calendarWidget();
        if (date.isValid()) {
            QTRY_VERIFY(calendar->isVisible());
            QCOMPARE(held->date(), date);
            QCOMPARE(calendar->selectedDate(), date);
            KeyInput::press(Qt::Key_Escape);
            QVERIFY(!calendar->isVisible());
            popupClosed(form.get());
            QCOMPARE(dialogs.texts(), QStringList());
        } else {
            QVERIFY(!calendar->isVisible());
            takenOrRefused(held, typed, date);
        }
    }

    // The keys that open a drop-down list, Alt+Down and F4, open the
    // calendar (from the date typed, read first) and never step the date;
    // in a box without a calendar they do nothing. Enter in the calendar
    // takes the day marked, which is the box's date.
    void keysThatOpenAList_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("withCalendar");
        QTest::addColumn<QString>("typed"); // empty: the date shown
        QTest::addColumn<QDate>("date");    // invalid: refused
        const auto alt = Qt::KeyboardModifiers(Qt::AltModifier);
        const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << alt << true << QString() << kHeld;
        QTest::newRow("F4") << int(Qt::Key_F4) << none << true << QString() << kHeld;
        QTest::newRow("Alt+Down, a date typed") << int(Qt::Key_Down) << alt << true << "5.1.2027" << QDate(2027, 1, 5);
        QTest::newRow("F4, no date typed") << int(Qt::Key_F4) << none << true << "31.11.2026" << QDate();
        QTest::newRow("Alt+Down, no calendar") << int(Qt::Key_Down) << alt << false << QString() << kHeld;
        QTest::newRow("F4, no calendar") << int(Qt::Key_F4) << none << false << QString() << kHeld;
    }
    void keysThatOpenAList()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, withCalendar);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        DateDialog d;
        d.box->setCalendarPopup(withCalendar);
        QVERIFY(d.open());
        if (!typed.isEmpty())
            KeyInput::type(typed);
        KeyInput::strike(Qt::Key(key), modifiers);
        if (!date.isValid()) {
            QVERIFY(!d.box->calendarWidget()->isVisible());
            takenOrRefused(d.box, typed, date);
            return;
        }
        if (withCalendar) {
            QCalendarWidget *calendar = d.box->calendarWidget();
            QTRY_VERIFY(calendar->isVisible());
            QCOMPARE(calendar->selectedDate(), date);
            KeyInput::press(Qt::Key_Return);
            QVERIFY(!calendar->isVisible());
            popupClosed(&d.dialog);
            QCOMPARE(QApplication::focusWidget(), d.box);
        } else {
            QVERIFY(!QApplication::activePopupWidget());
        }
        QCOMPARE(d.box->date(), date);
        QCOMPARE(d.box->text(), shownDate(date));
        QVERIFY(d.dialog.isVisible());
        QCOMPARE(d.actedOn, QList<QDate>());
        QCOMPARE(dialogs.texts(), QStringList());
    }

    // A shortcut of the window acts on the date typed, taken first; on text
    // that is no date it does nothing, and the text stays.
    void shortcutActsOnTheDateTaken_data() { aDateOrNone(); }
    void shortcutActsOnTheDateTaken()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        DateDialog d;
        auto *save = new QShortcut(QKeySequence(Qt::Key_F2), &d.dialog);
        QObject::connect(save, &QShortcut::activated, &d.dialog, [&d] { d.actedOn << d.box->date(); });
        QVERIFY(d.open());
        KeyInput::type(typed);
        KeyInput::strike(Qt::Key_F2);
        QCOMPARE(d.actedOn, date.isValid() ? QList<QDate>{date} : QList<QDate>());
        takenOrRefused(d.box, typed, date);
    }

    // Another tab brought forward by a key: the box's page goes behind it
    // and nothing is read or said, also when the clerk works on the tab in
    // front; the text is still there when the clerk comes back, and is read
    // then.
    void anotherTabByKey_data() { aDateOrNone(); }
    void anotherTabByKey()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QTabWidget tabs;
        auto *page = new QWidget;
        auto *edit = new DateEdit(page);
        edit->setDate(kHeld);
        (new QVBoxLayout(page))->addWidget(edit);
        auto *otherPage = new QWidget;
        auto *other = new QLineEdit;
        auto *otherButton = new QPushButton(QStringLiteral("Sækja"));
        otherButton->setFocusPolicy(Qt::NoFocus);
        auto *otherLayout = new QVBoxLayout(otherPage);
        otherLayout->addWidget(other);
        otherLayout->addWidget(otherButton);
        int otherClicks = 0;
        connect(otherButton, &QPushButton::clicked, this, [&otherClicks] { ++otherClicks; });
        tabs.addTab(page, QStringLiteral("Dagsetning"));
        tabs.addTab(otherPage, QStringLiteral("Annað"));
        tabs.show();
        QVERIFY(activate(&tabs));
        edit->setFocus(Qt::TabFocusReason);
        KeyInput::type(typed);

        KeyInput::strike(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs.currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), other);
        MouseInput::click(otherButton, QPoint(), MouseInput::Via::Window);
        QCOMPARE(otherClicks, 1);
        QCOMPARE(dialogs.texts(), QStringList());
        QCOMPARE(edit->date(), kHeld);
        QCOMPARE(QApplication::focusWidget(), other);

        KeyInput::strike(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs.currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->text(), typed);
        KeyInput::press(Qt::Key_Return);
        takenOrRefused(edit, typed, date);
    }

    // The window minimised and brought back while a date is typed (the
    // focus meanwhile elsewhere): the text stays, and Enter reads it.
    void windowMinimisedAndBack_data() { aDateOrNone(); }
    void windowMinimisedAndBack()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        DateDialog d;
        QVERIFY(d.open());
        KeyInput::type(typed);
        QWidget elsewhere; // another program's window
        d.dialog.showMinimized();
        elsewhere.show();
        QVERIFY(activate(&elsewhere));
        QCOMPARE(d.box->text(), typed);

        d.dialog.showNormal();
        QVERIFY(activate(&d.dialog));
        QCOMPARE(QApplication::focusWidget(), d.box);
        QCOMPARE(d.box->text(), typed);
        KeyInput::press(Qt::Key_Return);
        QCOMPARE(d.actedOn, QList<QDate>());
        takenOrRefused(d.box, typed, date);
    }

    // A dialog closed with text typed gives the text up: kept for its next
    // use, it shows the date it is given then, and opens as the first time.
    void closedDialogGivesTheTextUp()
    {
        DateDialog d;
        QVERIFY(d.open());
        KeyInput::type(QStringLiteral("31.11.2026"));
        d.dialog.reject();
        QVERIFY(!d.box->isTyping());
        d.box->setDate(QDate(2027, 3, 3));
        QVERIFY(d.open());
        QCOMPARE(d.box->text(), QStringLiteral("03.03.2027"));
        QCOMPARE(d.box->selectedText(), QStringLiteral("03.03.2027"));
        KeyInput::press(Qt::Key_Return);
        QCOMPARE(d.actedOn, QList<QDate>{QDate(2027, 3, 3)});
        QCOMPARE(dialogs.texts(), QStringList());
    }

    // Left for another window with text typed, the box is read when a click
    // comes back to another widget of its window: where the window system
    // activates the window only after the click (no window manager), the
    // click's widget would take the focus straight from the other window.
    void focusComesBackElsewhere_data() { aDateOrNone(); }
    void focusComesBackElsewhere()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        DateDialog d;
        QVERIFY(d.open());
        KeyInput::type(typed);

        QWidget elsewhere; // another program's window
        elsewhere.show();
        QVERIFY(activate(&elsewhere));
        QCOMPARE(d.box->text(), typed);

        QTest::mouseClick(d.next, Qt::LeftButton); // the window is not active yet
        QCoreApplication::processEvents();
        QVERIFY(activate(&d.dialog));
        if (date.isValid())
            QCOMPARE(QApplication::focusWidget(), d.next);
        takenOrRefused(d.box, typed, date);
    }

    // The program changing the date or the range while the clerk types
    // does not write over the clerk's text: typing goes on in it, and what
    // is taken is what the clerk typed.
    void programChangesTheDateWhileTyping_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QDate>("heldMeanwhile");
        QTest::newRow("setDate") << "setDate" << QDate(2030, 3, 3);
        QTest::newRow("setMinimumDate") << "setMinimumDate" << QDate(2027, 1, 1);
    }
    void programChangesTheDateWhileTyping()
    {
        QFETCH(QString, change);
        QFETCH(QDate, heldMeanwhile);
        DateDialog d;
        QVERIFY(d.open());
        KeyInput::type(QStringLiteral("5.1.202"));
        if (change == QLatin1String("setDate"))
            d.box->setDate(heldMeanwhile);
        else
            d.box->setMinimumDate(heldMeanwhile);
        QCOMPARE(d.box->date(), heldMeanwhile);
        QCOMPARE(d.box->text(), QStringLiteral("5.1.202"));
        KeyInput::type(QStringLiteral("7"));
        QCOMPARE(d.box->text(), QStringLiteral("5.1.2027"));
        KeyInput::press(Qt::Key_Return);
        QCOMPARE(d.box->date(), QDate(2027, 1, 5));
        QCOMPARE(dialogs.texts(), QStringList());
    }

    // The box's own menu edits the text and nothing else: it has no entry
    // that steps the date, so no step comes from a date typed over.
    void menuHasNoStep()
    {
        tabInto(held);
        KeyInput::type(QStringLiteral("5.1.2027"));
        QStringList captions;
        whenMenu([&captions](QMenu *menu) {
            captions = captionsOf(menu);
            menu->close();
        });
        pressMenuKey();
        popupClosed(form.get());
        QVERIFY(captions.contains(QStringLiteral("Líma")));
        QVERIFY2(!captions.contains(QStringLiteral("Hækka")) && !captions.contains(QStringLiteral("Lækka")),
                 qPrintable(captions.join(QLatin1String(", "))));
        QCOMPARE(held->text(), QStringLiteral("5.1.2027"));
        KeyInput::press(Qt::Key_Return);
        QCOMPARE(held->date(), QDate(2027, 1, 5));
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
        QTRY_VERIFY(opened);
        popupClosed(form.get());
        QCOMPARE(QApplication::focusWidget(), held);
        KeyInput::press(Qt::Key_Up); // no typing: the key steps the date
        const QDate stepped = held->date();
        QVERIFY(stepped > kHeld);
        KeyInput::press(Qt::Key_Tab);
        QCOMPARE(held->date(), stepped);
        QCOMPARE(dialogs.texts(), QStringList());
    }

    // Edits that change nothing leave the date shown (the keys step it
    // still); an input method's deletion is an edit like any other.
    void editsThatChangeNothing_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("shown"); // the text after the edit
        QTest::addColumn<QDate>("date");    // after Up, then Enter
        QTest::newRow("Ctrl+Z, nothing to undo") << "undo" << kHeldText << kHeld.addDays(1);
        QTest::newRow("Ctrl+V, nothing to paste") << "paste" << kHeldText << kHeld.addDays(1);
        QTest::newRow("Backspace at the start") << "backspace" << kHeldText << kHeld.addDays(1);
        QTest::newRow("input method deletes 26") << "deletion" << "17.12.20" << QDate(2020, 12, 17);
    }
    void editsThatChangeNothing()
    {
        QFETCH(QString, edit);
        QFETCH(QString, shown);
        QFETCH(QDate, date);
        tabInto(held);
        // The cursor at the start, nothing selected (pasting nothing over a
        // selection would erase it).
        KeyInput::press(Qt::Key_Home);
        if (edit == QLatin1String("undo")) {
            KeyInput::strike(Qt::Key_Z, Qt::ControlModifier);
        } else if (edit == QLatin1String("paste")) {
            QGuiApplication::clipboard()->clear();
            KeyInput::strike(Qt::Key_V, Qt::ControlModifier);
        } else if (edit == QLatin1String("backspace")) {
            KeyInput::press(Qt::Key_Backspace);
        } else {
            KeyInput::press(Qt::Key_End);
            QInputMethodEvent deletion;
            deletion.setCommitString(QString(), -2, 2);
            QCoreApplication::sendEvent(held, &deletion);
        }
        QCOMPARE(held->text(), shown);
        KeyInput::press(Qt::Key_Home);
        KeyInput::press(Qt::Key_Up); // steps the day of a shown date; nothing while typing
        KeyInput::press(Qt::Key_Return);
        QCOMPARE(held->date(), date);
        QCOMPARE(dialogs.texts(), QStringList());
    }

    // The wheel steps the date of the box the clerk is in; over another box
    // it leaves the date and scrolls the form.
    void wheel_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("the box the clerk is in") << true << QString() << kHeld.addDays(-1) << false;
        QTest::newRow("while typing") << true << "5.1.2027" << kHeld << false;
        QTest::newRow("another box") << false << QString() << kHeld << true;
    }
    void wheel()
    {
        QFETCH(bool, focused);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(bool, scrolled);
        QScrollArea area;
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *edit = new DateEdit;
        edit->setDate(kHeld);
        auto *other = new QLineEdit;
        layout->addWidget(other);
        layout->addWidget(edit);
        layout->addSpacing(2000);
        area.setWidget(content);
        area.resize(300, 200);
        area.show();
        QVERIFY(activate(&area));
        (focused ? static_cast<QWidget *>(edit) : other)->setFocus(Qt::TabFocusReason);
        if (!typed.isEmpty())
            KeyInput::type(typed);
        const int scroll = area.verticalScrollBar()->value();
        wheelNotch(edit);
        QCOMPARE(edit->date(), date);
        QCOMPARE(area.verticalScrollBar()->value() != scroll, scrolled);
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
        const QString held = kHeldText;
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
            {"typing: Up steps nothing", Before::Typing, Qt::Key_Up, none, "", typed, "", 4, "5", 0},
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
            {"shown: Ctrl+Up steps nothing", Before::Shown, Qt::Key_Up, ctrl, "", held, held, 10, "5", 0},
            // After a refusal, the refused text selected.
            {"refused: Ctrl+A", Before::Refused, Qt::Key_A, ctrl, "", refused, refused, 10, "5", 0},
            {"refused: Ctrl+C copies", Before::Refused, Qt::Key_C, ctrl, "", refused, refused, 10, refused, 0},
            {"refused: Shift alone", Before::Refused, Qt::Key_Shift, none, "", refused, refused, 10, "5", 1},
            {"refused: End", Before::Refused, Qt::Key_End, none, "", refused, "", 10, "5", 0},
            {"refused: PageUp steps nothing", Before::Refused, Qt::Key_PageUp, none, "", refused, refused, 10, "5", 0},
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
        whenMenu([&menuOpened](QMenu *menu) {
            menuOpened = true;
            menu->close();
        });

        KeyInput::PressCount atBox(held, key);
        KeyInput::PressCount atForm(form.get(), key);
        KeyInput::strike(Qt::Key(key), modifiers, text);
        QCoreApplication::processEvents();

        QCOMPARE(QApplication::focusWidget(), held);
        QCOMPARE(atBox.presses, 1);
        QCOMPARE(atForm.presses, passedOn);
        QCOMPARE(held->text(), shown);
        QCOMPARE(held->selectedText(), selected);
        QCOMPARE(held->cursorPosition(), cursor);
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
        QCOMPARE(held->text(), kHeldText);
        KeyInput::press(Qt::Key_Tab);
        QCOMPARE(held->date(), kHeld);
        QCOMPARE(dialogs.texts(), QStringList());
    }

    // A click on the edge of a shown date places the cursor and moves no
    // date.
    void pressOnTheFrame()
    {
        tabInto(held);
        QTest::mouseClick(held, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        QTest::mouseClick(held, Qt::LeftButton, Qt::NoModifier, QPoint(held->width() - 1, held->height() - 1));
        QCOMPARE(held->date(), kHeld);
        QCOMPARE(held->text(), kHeldText);
        QVERIFY(!held->isTyping());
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
        QTest::mouseClick(calendarButton(edit), Qt::LeftButton);
        QCalendarWidget *calendar = edit->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->yearShown(), year);
        QCOMPARE(calendar->monthShown(), month);
        KeyInput::press(Qt::Key_Escape);
        QVERIFY(!calendar->isVisible());
        popupClosed(form.get());
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->date(), start); // looking is not choosing
    }

    // A day clicked in the calendar is the box's date.
    void calendarPick()
    {
        QTest::mouseClick(calendarButton(held), Qt::LeftButton);
        QCalendarWidget *calendar = held->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        calendar->setSelectedDate(QDate(2026, 12, 24));
        KeyInput::press(Qt::Key_Return);
        QVERIFY(!calendar->isVisible());
        popupClosed(form.get());
        QCOMPARE(held->date(), QDate(2026, 12, 24));
        QCOMPARE(held->text(), QStringLiteral("24.12.2026"));
        QCOMPARE(QApplication::focusWidget(), held);
    }
};

ZZ_TEST_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
