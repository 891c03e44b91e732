#include "platform/DateEdit.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/TextLimits.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QHideEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const QString kHowToType = QStringLiteral("Sláðu inn dag, mánuð og ár, til dæmis 1.11.2026 eða 01.11.26.");
// A refused text is quoted in the message up to this many characters.
constexpr int kQuotedLength = 40;
// A wheel notch.
constexpr int kNotch = 120;

enum class Section { Day, Month, Year };

// The day, month and year of a display format in the order they are shown.
QList<Section> sectionsOf(const QString &format)
{
    QList<Section> sections;
    QChar before;
    for (const QChar c : format) {
        if (c != before) {
            if (c == QLatin1Char('d'))
                sections << Section::Day;
            else if (c == QLatin1Char('M'))
                sections << Section::Month;
            else if (c == QLatin1Char('y'))
                sections << Section::Year;
        }
        before = c;
    }
    return sections;
}

// Which run of digits of `text` holds `position` (a position just after a
// run belongs to it).
int digitRunAt(const QString &text, int position)
{
    int run = 0;
    for (int i = 0; i < text.size();) {
        if (!text.at(i).isDigit()) {
            ++i;
            continue;
        }
        int end = i;
        while (end < text.size() && text.at(end).isDigit())
            ++end;
        if (position <= end)
            return run;
        ++run;
        i = end;
    }
    return qMax(0, run - 1);
}

} // namespace

DateEdit::DateEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // As wide as a date, not as a text box that takes what room there is.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_refusalAfterClick.setSingleShot(true);
    m_refusalAfterClick.setInterval(0);
    connect(&m_refusalAfterClick, &QTimer::timeout, this, [this] {
        if (m_typing)
            refuse();
    });
    showHeld();
    // Whatever edits the text makes it the clerk's: a key, a paste, an input
    // method, a drop, an undo. An edit that brings back the date shown
    // leaves nothing to read.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) { setTyping(text != heldText()); });
}

DateEdit::~DateEdit()
{
    setTyping(false);
}

bool DateEdit::isEmpty() const
{
    return canBeEmpty() && m_date == m_minimum;
}

QDate DateEdit::lowestDate() const
{
    return canBeEmpty() ? m_minimum.addDays(1) : m_minimum;
}

QString DateEdit::heldText() const
{
    return isEmpty() ? m_specialValueText : m_date.toString(m_displayFormat);
}

void DateEdit::setDate(QDate date)
{
    if (!date.isValid())
        return;
    date = qBound(m_minimum, date, m_maximum);
    const bool changed = date != m_date;
    m_date = date;
    if (!m_typing)
        showHeld();
    if (changed)
        emit dateChanged(m_date);
}

void DateEdit::setMinimumDate(QDate minimum)
{
    if (!minimum.isValid())
        return;
    m_minimum = minimum;
    m_maximum = qMax(m_maximum, minimum);
    if (m_date < minimum)
        setDate(minimum);
    else if (!m_typing)
        showHeld(); // the minimum may be the empty value now
}

void DateEdit::setMaximumDate(QDate maximum)
{
    if (!maximum.isValid())
        return;
    m_maximum = maximum;
    m_minimum = qMin(m_minimum, maximum);
    if (m_date > maximum)
        setDate(maximum);
}

void DateEdit::setSpecialValueText(const QString &text)
{
    m_specialValueText = text;
    if (!m_typing)
        showHeld();
}

void DateEdit::setDisplayFormat(const QString &format)
{
    m_displayFormat = format;
    if (!m_typing)
        showHeld();
}

bool DateEdit::calendarPopup() const
{
    return m_calendarButton != nullptr;
}

void DateEdit::setCalendarPopup(bool on)
{
    if (on == calendarPopup())
        return;
    if (on) {
        m_calendarButton = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
        m_calendarButton->setVisible(!isReadOnly());
        connect(m_calendarButton, &QAction::triggered, this, &DateEdit::openCalendar);
    } else {
        delete m_calendarButton;
        m_calendarButton = nullptr;
    }
}

QCalendarWidget *DateEdit::calendarWidget()
{
    if (!m_calendar) {
        auto *popup = new QFrame(this, Qt::Popup);
        popup->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(popup);
        layout->setContentsMargins(0, 0, 0, 0);
        m_calendar = new QCalendarWidget(popup);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // Wide enough for the names of the days ("mán.", "mið.").
        const QFontMetrics metrics(m_calendar->font());
        int widest = 0;
        for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
            widest = qMax(widest, metrics.horizontalAdvance(m_calendar->locale().dayName(day, QLocale::ShortFormat)));
        m_calendar->setMinimumWidth(7 * (widest + 2 * metrics.averageCharWidth()));
        layout->addWidget(m_calendar);
        // A day clicked, or Enter on the day marked, is the clerk's choice.
        auto pick = [this](QDate date) {
            m_calendarPopup->hide();
            setDate(date);
            selectAll();
        };
        connect(m_calendar, &QCalendarWidget::clicked, this, pick);
        connect(m_calendar, &QCalendarWidget::activated, this, pick);
        m_calendarPopup = popup;
    }
    return m_calendar;
}

void DateEdit::openCalendar()
{
    if (!calendarPopup() || isReadOnly() || !isEnabled())
        return;
    // The calendar starts from the date typed.
    if (!readBeforeLeaving(false))
        return;
    QCalendarWidget *calendar = calendarWidget();
    calendar->setDateRange(lowestDate(), m_maximum);
    const QDate shown = isEmpty() ? Clock::today() : m_date;
    calendar->setSelectedDate(shown);
    calendar->setCurrentPage(shown.year(), shown.month());

    QWidget *popup = m_calendarPopup;
    popup->adjustSize();
    const QSize size = popup->sizeHint();
    const QRect screen = this->screen()->availableGeometry();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (at.y() + size.height() > screen.bottom())
        at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
    at.setX(qMax(screen.left(), qMin(at.x(), screen.right() - size.width())));
    popup->move(at);
    popup->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::setTyping(bool typing)
{
    if (typing == m_typing)
        return;
    m_typing = typing;
    m_eatingClick = false;
    // While the clerk's text stands, every press and shortcut of the program
    // is looked at: one that would leave the box waits for the text to be
    // read (eventFilter).
    if (typing)
        qApp->installEventFilter(this);
    else if (qApp)
        qApp->removeEventFilter(this);
}

void DateEdit::showHeld()
{
    setTyping(false);
    setText(heldText());
}

void DateEdit::stepBy(int steps)
{
    if (isReadOnly() || m_typing || steps == 0)
        return;
    // The section at the cursor; a whole selection starts at the day, as
    // the box is entered.
    const int start = selectionStart();
    const int length = selectedText().size();
    const int cursor = cursorPosition();
    const int at = start >= 0 ? start : cursor;
    const QList<Section> sections = sectionsOf(m_displayFormat);
    const Section section = sections.value(digitRunAt(text(), at), Section::Day);

    const QDate from = isEmpty() ? Clock::today() : m_date;
    QDate to = section == Section::Year    ? from.addYears(steps)
               : section == Section::Month ? from.addMonths(steps)
                                           : from.addDays(steps);
    to = qBound(lowestDate(), to, m_maximum);
    setDate(to);
    // The date is shown in the same places: the selection stays.
    if (length > 0)
        setSelection(start, length);
    else
        setCursorPosition(cursor);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_typing)
            break; // on to the dialog's default button
        // This Enter ends the typing and is used up here, so the clerk sees
        // the date taken (and what follows from it) before anything is done
        // with it: a dialog's default button takes the next Enter.
        event->accept();
        if (readBeforeLeaving(false))
            selectAll();
        return;
    case Qt::Key_Escape:
        if (!m_typing)
            break; // on to the dialog
        event->accept();
        showHeld();
        selectAll();
        return;
    case Qt::Key_F4:
        // The keys that open a drop-down list open the calendar; they never
        // step the date.
        if (modifiers != Qt::NoModifier)
            break;
        event->accept();
        openCalendar();
        return;
    case Qt::Key_Down:
        if (modifiers == Qt::AltModifier) {
            event->accept();
            openCalendar();
            return;
        }
        Q_FALLTHROUGH();
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (modifiers != Qt::NoModifier)
            break;
        event->accept();
        const int steps = event->key() == Qt::Key_Up ? 1 : event->key() == Qt::Key_Down ? -1 : event->key() == Qt::Key_PageUp ? 10 : -10;
        stepBy(steps); // nothing while typing: no step from half a date
        return;
    }
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void DateEdit::wheelEvent(QWheelEvent *event)
{
    // Over a box the clerk is not in, the wheel scrolls the form: no date
    // changes unseen.
    if (!hasFocus() || isReadOnly()) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_typing)
        return;
    m_wheelAngle += event->angleDelta().y();
    const int steps = m_wheelAngle / kNotch;
    m_wheelAngle -= steps * kNotch;
    stepBy(steps);
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::MouseFocusReason:
        // The click places the cursor first; see mouseReleaseEvent.
        m_selectAfterClick = true;
        break;
    case Qt::PopupFocusReason:
        // Back from the box's menu or calendar: the cursor stays where it
        // was, for the menu's Paste too.
        break;
    case Qt::ActiveWindowFocusReason:
        // Back from a message box, the clerk's cursor stays where it was.
        // Otherwise (a dialog opening with the focus here) all of it is
        // selected.
        if (m_typing)
            break;
        Q_FALLTHROUGH();
    default:
        selectAll();
        break;
    }
}

void DateEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // Unless the click that brought the focus dragged a selection, all of
    // the text is selected, as on any arrival.
    if (m_selectAfterClick && event->buttons() == Qt::NoButton) {
        m_selectAfterClick = false;
        if (!hasSelectedText())
            selectAll();
    }
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_selectAfterClick = false;
    const Qt::FocusReason reason = event->reason();
    // Another window or a menu for a while: the text waits. Tab and clicks
    // were read before the focus moved; what moved it otherwise is read once
    // its work is done, when it is clear whether the box is still in sight.
    if (m_typing && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
        && reason != Qt::MenuBarFocusReason)
        QTimer::singleShot(0, this, &DateEdit::readAfterFocusLeft);
}

void DateEdit::readAfterFocusLeft()
{
    // A tab put behind another keeps the text for the clerk's return.
    if (!m_typing || hasFocus() || !isVisible())
        return;
    readBeforeLeaving(false);
}

bool DateEdit::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab leave the box only with its text read.
    if (!readBeforeLeaving(false))
        return true;
    return QLineEdit::focusNextPrevChild(next);
}

void DateEdit::hideEvent(QHideEvent *event)
{
    QLineEdit::hideEvent(event);
    // The box's window closed (it is not minimised, nor the box's tab put
    // behind another): what was typed goes with it, as with a closed card,
    // and a dialog kept for the next use opens with its date.
    if (m_typing && !event->spontaneous() && !window()->isVisible())
        showHeld();
}

void DateEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange && m_calendarButton)
        m_calendarButton->setVisible(!isReadOnly());
}

QSize DateEdit::sizeHint() const
{
    // As wide as a date; a text box is made for some 17 letters.
    QSize size = QLineEdit::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    const QString widest = QDate(2000, 12, 28).toString(m_displayFormat) + QLatin1Char(' ');
    size.rwidth() += metrics.horizontalAdvance(widest) - metrics.horizontalAdvance(QLatin1Char('x')) * 17;
    return size;
}

bool DateEdit::pressElsewhere(QObject *receiver, QEvent *event) const
{
    // A box out of sight (its tab behind another) waits for the clerk's
    // return; the clicks on the tab in front are not its business.
    if (!isVisible())
        return false;
    QWidget *target = nullptr;
    if (receiver->isWidgetType()) {
        target = static_cast<QWidget *>(receiver);
    } else if (receiver->isWindowType()) {
        // The window system's press reaches the window first, before the
        // focus moves or any widget hears of it.
        if (receiver != window()->windowHandle())
            return false;
        target = window()->childAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (!target)
            target = window();
    } else {
        return false;
    }
    return target->window() == window() && target != this && !isAncestorOf(target) && !closesOwnTab(target);
}

bool DateEdit::closesOwnTab(const QWidget *target) const
{
    // The close button of the tab the box is on: the clerk closes the screen
    // on purpose, and the text goes with it.
    auto *bar = qobject_cast<QTabBar *>(target->parentWidget());
    auto *tabs = bar ? qobject_cast<QTabWidget *>(bar->parentWidget()) : nullptr;
    if (!tabs)
        return false;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(this))
            return target == bar->tabButton(i, QTabBar::RightSide) || target == bar->tabButton(i, QTabBar::LeftSide);
    return false;
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application while the clerk's text stands.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_eatingClick)
            return true;
        // A click elsewhere in the window acts only on a date taken; on a
        // text refused it does nothing.
        return pressElsewhere(watched, event) && !readBeforeLeaving(true);
    case QEvent::MouseMove:
        return m_eatingClick;
    case QEvent::MouseButtonRelease:
        if (!m_eatingClick)
            return false;
        if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
            m_eatingClick = false;
            // The message comes once the hand has let go, so it is not
            // taken for the click's own doing nor closed by it; once for a
            // double click.
            m_refusalAfterClick.start();
        }
        return true;
    case QEvent::Shortcut:
        // A shortcut of the window acts on the date taken.
        return hasFocus() && !readBeforeLeaving(false);
    default:
        return false;
    }
}

bool DateEdit::takeTyped()
{
    const QString typed = text().trimmed();
    QDate typedDate;
    if (typed == heldText().trimmed()) {
        typedDate = m_date; // as it was shown (an empty box's blank too)
    } else if (typed.isEmpty()) {
        if (!canBeEmpty())
            return false;
        typedDate = m_minimum;
    } else {
        typedDate = Format::parseDate(typed, Clock::today());
        if (!typedDate.isValid() || typedDate < lowestDate() || typedDate > m_maximum)
            return false;
    }
    // Shown before dateChanged goes out: what that sets off may close the box.
    setTyping(false);
    setDate(typedDate);
    return true;
}

bool DateEdit::readBeforeLeaving(bool afterClick)
{
    if (!m_typing)
        return true;
    const QPointer<DateEdit> alive(this);
    if (takeTyped())
        return true; // (what the date's change set off may have closed the box)
    if (!alive)
        return false;
    // The text stays in the box, with the focus, to be mended.
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    if (afterClick)
        m_eatingClick = true; // the message follows the release
    else
        refuse();
    return false;
}

void DateEdit::refuse()
{
    const QString t = text().trimmed();
    QString why;
    if (t.isEmpty()) {
        why = QStringLiteral("Dagsetningu vantar í reitinn.");
    } else {
        const QDate d = Format::parseDate(t, Clock::today());
        if (d.isValid()) {
            why = QStringLiteral("%1 er utan þess sem reiturinn tekur við, %2 til %3.")
                      .arg(Format::date(d), Format::date(lowestDate()), Format::date(m_maximum));
        } else {
            QString quoted = TextLimits::leftCharacters(t, kQuotedLength);
            if (quoted.size() < t.size())
                quoted += QStringLiteral("…");
            why = QStringLiteral("„%1“ er ekki dagsetning.").arg(quoted);
        }
    }
    const QString what = QStringLiteral("Leiðréttu textann, eða ýttu á Esc til að halda %1.")
                             .arg(isEmpty() ? QStringLiteral("reitnum auðum") : Format::date(m_date));
    const QPointer<DateEdit> alive(this);
    Dialogs::error(why + QLatin1Char(' ') + what + QLatin1Char('\n') + kHowToType);
    if (alive)
        selectAll();
}
