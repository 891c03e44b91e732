#include "platform/DateEdit.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/TextLimits.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>

namespace {

const QString kHowToType = QStringLiteral("Sláðu inn dag, mánuð og ár, til dæmis 1.11.2026 eða 01.11.26.");
// A refused text is quoted in the message up to this many characters.
constexpr int kQuotedLength = 40;

} // namespace

DateEdit::DateEdit(QWidget *parent)
    : QDateEdit(parent)
{
    m_refusalTimer.setSingleShot(true);
    m_refusalTimer.setInterval(20);
    connect(&m_refusalTimer, &QTimer::timeout, this, [this] {
        if (QGuiApplication::mouseButtons() != Qt::NoButton) {
            m_refusalTimer.start();
            return;
        }
        if (isVisible())
            Dialogs::error(m_refusal);
    });
    lineEdit()->installEventFilter(this);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *now) { focusMovedOn(now); });
}

DateEdit::~DateEdit()
{
    // QWidget's destructor moves the focus away, after this box is gone.
    disconnect(m_focusWatch);
}

bool DateEdit::isEmpty() const
{
    return canBeEmpty() && date() == minimumDate();
}

bool DateEdit::canBeEmpty() const
{
    return !specialValueText().isEmpty();
}

QDate DateEdit::lowestDate() const
{
    // In a box that can be empty the minimum date is its empty value.
    return canBeEmpty() ? minimumDate().addDays(1) : minimumDate();
}

QString DateEdit::heldText() const
{
    return isEmpty() ? specialValueText() : textFromDateTime(dateTime());
}

QValidator::State DateEdit::validate(QString &text, int &pos) const
{
    if (!m_typing)
        return QDateEdit::validate(text, pos);
    // While typing, any text: it is judged whole when the box is left, and
    // what is no date is refused then, with a message. A key refused here
    // would be lost without a sign.
    return QValidator::Intermediate;
}

void DateEdit::fixup(QString &input) const
{
    // Qt's fix-up of a typed text (the text box asks for it when the focus
    // goes to another window) changes nothing shown, but its section parser
    // keeps the typed day and lays it later over the held date.
    if (!m_typing)
        QDateEdit::fixup(input);
}

bool DateEdit::startsTyping(const QKeyEvent *event) const
{
    for (const QKeySequence::StandardKey edit :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine,
          QKeySequence::DeleteCompleteLine})
        if (event->matches(edit))
            return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return !event->text().isEmpty() && event->text().at(0).isPrint();
}

void DateEdit::setTyping(bool typing)
{
    m_typing = typing;
    // Qt's section logic follows the text's changes and cursor moves and
    // puts the held date back over text it cannot read (a click to mend a
    // digit would do it). While the clerk types, it hears nothing.
    lineEdit()->blockSignals(typing);
}

void DateEdit::beginTyping()
{
    setTyping(true);
    if (isEmpty())
        lineEdit()->clear(); // no blank of the empty box before what is typed
}

void DateEdit::passToText(QEvent *event)
{
    // Straight to the text, past the section logic, which must not see a
    // half-typed date. Handed to the text box alone: a key it ignores comes
    // back here with the event ignored and goes on to this box's parents, as
    // it would from any text box. Sent through the application instead, it
    // would travel up from the text box to this box again, and round again,
    // until the stack ran out.
    lineEdit()->event(event);
}

bool DateEdit::event(QEvent *event)
{
    if (event->type() == QEvent::InputMethod && !isReadOnly()) {
        // Text from an input method (a compose key, an on-screen keyboard)
        // is typing like any key.
        const auto *input = static_cast<QInputMethodEvent *>(event);
        if (!m_typing && (!input->commitString().isEmpty() || !input->preeditString().isEmpty()))
            beginTyping();
        if (m_typing) {
            passToText(event);
            return true;
        }
    }
    return QDateEdit::event(event);
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    // A middle click pastes the X selection into the text: typing too.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && !m_typing && !isReadOnly()
        && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton
        && QGuiApplication::clipboard()->supportsSelection())
        setTyping(true);
    return QDateEdit::eventFilter(watched, event);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (!m_typing) {
        if (!startsTyping(event)) {
            QDateEdit::keyPressEvent(event);
            return;
        }
        beginTyping();
        passToText(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!takeTyped()) {
            event->accept();
            refuseNow();
            return;
        }
        // Taken: the box reports the end of editing as on any Enter, and
        // what is typed next replaces the whole date. This Enter ends the
        // typing and is used up here, so the clerk sees the date (and what
        // follows from it) before anything is done with it: a dialog's
        // default button takes the next Enter, not this one.
        QDateEdit::keyPressEvent(event);
        lineEdit()->selectAll();
        event->accept();
        return;
    case Qt::Key_Escape:
        showHeld();
        lineEdit()->selectAll();
        event->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        event->accept(); // no stepping from half a date
        return;
    default:
        passToText(event);
        return;
    }
}

void DateEdit::contextMenuEvent(QContextMenuEvent *event)
{
    if (isReadOnly() || m_typing) {
        QDateEdit::contextMenuEvent(event);
        return;
    }
    // The menu's Paste, Cut, Delete and Undo edit the text as keys do. What
    // is chosen is known only after the menu, so the text is the clerk's
    // meanwhile, and is given back when it still shows the held date
    // (copied, stepped, or nothing chosen).
    const QPointer<DateEdit> alive(this);
    setTyping(true);
    QDateEdit::contextMenuEvent(event);
    if (alive && m_typing && lineEdit()->text() == heldText())
        setTyping(false);
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    if (m_typing) {
        // The clerk's text stays, however the focus comes back to it.
        QWidget::focusInEvent(event);
        passToText(event);
    } else {
        QDateEdit::focusInEvent(event);
    }
    selectAllOnFocus(reason);
}

void DateEdit::selectAllOnFocus(Qt::FocusReason reason)
{
    if (reason == Qt::MouseFocusReason) {
        // After the click has placed the cursor; a drag still selects a part.
        QTimer::singleShot(0, this, [this] {
            if (hasFocus() && !lineEdit()->hasSelectedText())
                lineEdit()->selectAll();
        });
        return;
    }
    // Back from a message box or a menu while typing, the cursor stays where
    // the clerk left it. Otherwise all of it is selected, also when a dialog
    // opens with the focus here (that focus comes with the window's
    // activation): Qt would select the day alone, and a date typed over it
    // would go into the day.
    const bool back = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (!(m_typing && back))
        lineEdit()->selectAll();
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    if (m_typing) {
        if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
            // Another window or a menu for a moment (a message box too).
            QWidget::focusOutEvent(event);
            passToText(event);
            return;
        }
        leaveTyping();
    }
    QDateEdit::focusOutEvent(event);
}

void DateEdit::focusMovedOn(QWidget *now)
{
    // Where the window system activates a window only after the click that
    // did it, the clicked widget takes the focus straight from the window
    // before, and this box, left for that window with text typed, hears of
    // no leaving.
    if (m_typing && now && now != this && now->window() == window() && !hasFocus())
        leaveTyping();
}

bool DateEdit::focusNextPrevChild(bool next)
{
    if (m_typing && !takeTyped()) {
        refuseNow();
        return true;
    }
    // Tab leaves the box; it does not walk through day, month and year.
    return QWidget::focusNextPrevChild(next);
}

bool DateEdit::onButton(const QPoint &pos) const
{
    if (calendarPopup()) {
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        return style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, pos, this) == QStyle::SC_ComboBoxArrow;
    }
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QStyle::SubControl hit = style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, pos, this);
    return hit == QStyle::SC_SpinBoxUp || hit == QStyle::SC_SpinBoxDown;
}

void DateEdit::mousePressEvent(QMouseEvent *event)
{
    if (!onButton(event->position().toPoint())) {
        // The frame around the text. Qt takes a press there for one on its
        // step-up button (the two share a number), and a click on the edge
        // of the box would move the date a day on.
        event->accept();
        return;
    }
    // The box's button: the calendar (or a step) starts from the date typed,
    // which is taken first; text that is no date is refused and stays.
    if (m_typing && !takeTyped()) {
        event->accept();
        refuseNow();
        return;
    }
    QDateEdit::mousePressEvent(event);
    if (isEmpty() && calendarPopup()) {
        QCalendarWidget *calendar = calendarWidget();
        if (calendar && calendar->isVisible()) {
            const QDate today = Clock::today();
            calendar->setCurrentPage(today.year(), today.month());
        }
    }
}

void DateEdit::wheelEvent(QWheelEvent *event)
{
    if (m_typing) {
        event->accept(); // no stepping from half a date
        return;
    }
    QDateEdit::wheelEvent(event);
}

bool DateEdit::takeTyped()
{
    const QString typed = lineEdit()->text().trimmed();
    QDate typedDate;
    if (typed == heldText().trimmed()) {
        typedDate = date(); // as it was shown (an empty box's blank too)
    } else if (typed.isEmpty()) {
        if (!canBeEmpty())
            return false;
        typedDate = minimumDate();
    } else {
        typedDate = Format::parseDate(typed, Clock::today());
        if (!typedDate.isValid() || typedDate < lowestDate() || typedDate > maximumDate())
            return false;
    }
    setTyping(false);
    setDate(typedDate);
    showHeld();
    return true;
}

void DateEdit::leaveTyping()
{
    const QString typed = lineEdit()->text();
    if (!takeTyped())
        refuseAfterClick(typed);
}

void DateEdit::showHeld()
{
    setTyping(false);
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(heldText());
}

QString DateEdit::refusal(const QString &typed, bool textKept) const
{
    const QString t = typed.trimmed();
    QString why;
    if (t.isEmpty()) {
        why = QStringLiteral("Dagsetningu vantar í reitinn.");
    } else {
        const QDate d = Format::parseDate(t, Clock::today());
        if (d.isValid()) {
            why = QStringLiteral("%1 er utan þess sem reiturinn tekur við, %2 til %3.")
                      .arg(Format::date(d), Format::date(lowestDate()), Format::date(maximumDate()));
        } else {
            QString quoted = TextLimits::leftCharacters(t, kQuotedLength);
            if (quoted.size() < t.size())
                quoted += QStringLiteral("…");
            why = QStringLiteral("„%1“ er ekki dagsetning.").arg(quoted);
        }
    }
    QString what;
    if (textKept)
        what = QStringLiteral("Leiðréttu textann, eða ýttu á Esc til að halda %1.")
                   .arg(isEmpty() ? QStringLiteral("reitnum auðum") : Format::date(date()));
    else
        what = isEmpty() ? QStringLiteral("Reiturinn er áfram auður.")
                         : QStringLiteral("Reiturinn heldur dagsetningunni %1.").arg(Format::date(date()));
    return why + QLatin1Char(' ') + what + QLatin1Char('\n') + kHowToType;
}

void DateEdit::refuseNow()
{
    Dialogs::error(refusal(lineEdit()->text(), true));
    lineEdit()->selectAll();
}

void DateEdit::refuseAfterClick(const QString &typed)
{
    showHeld();
    m_refusal = refusal(typed, false);
    m_refusalTimer.start();
}
