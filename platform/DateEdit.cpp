#include "platform/DateEdit.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

const QString kHowToType = QStringLiteral("Sláðu inn dag, mánuð og ár, til dæmis 1.11.2026 eða 01.11.26.");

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

QValidator::State DateEdit::validate(QString &text, int &pos) const
{
    if (!m_typing)
        return QDateEdit::validate(text, pos);
    // While typing, anything that may grow into a date; it is judged whole.
    static const QRegularExpression dateShaped(QStringLiteral("^[0-9.,/-]{0,10}$"));
    return dateShaped.match(text).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

bool DateEdit::startsTyping(const QKeyEvent *event) const
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete || event->matches(QKeySequence::Paste))
        return true;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return !event->text().isEmpty() && event->text().at(0).isPrint();
}

void DateEdit::passToText(QEvent *event)
{
    // Straight to the text, past the section logic, which must not see a
    // half-typed date. Handed to the text box alone: a key it ignores comes
    // back here with the event ignored and goes on to this box's parents, as
    // it would from any text box. Sent through the application instead, it
    // would travel up from the text box to this box again, and round again,
    // until the stack ran out.
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->event(event);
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
        m_typing = true;
        if (isEmpty()) {
            const QSignalBlocker quiet(lineEdit());
            lineEdit()->clear();
        }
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

void DateEdit::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    const bool back = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (back && m_typing) {
        // Back from another window or a menu: the typing goes on.
        QWidget::focusInEvent(event);
        passToText(event);
        return;
    }
    m_typing = false;
    QDateEdit::focusInEvent(event);
    if (reason == Qt::MouseFocusReason) {
        // After the click has placed the cursor; a drag still selects a part.
        QTimer::singleShot(0, this, [this] {
            if (hasFocus() && !m_typing && !lineEdit()->hasSelectedText())
                lineEdit()->selectAll();
        });
    } else if (!back) {
        lineEdit()->selectAll();
    }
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
        const QString typed = lineEdit()->text();
        if (!takeTyped())
            refuseAfterClick(typed);
    }
    QDateEdit::focusOutEvent(event);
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

void DateEdit::mousePressEvent(QMouseEvent *event)
{
    // A press on the box's button: the calendar (or a step) replaces what
    // was being typed; a whole date typed is taken first.
    if (m_typing && !takeTyped())
        showHeld();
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
    if (typed.isEmpty()) {
        if (!canBeEmpty())
            return false;
        typedDate = minimumDate();
    } else {
        typedDate = Format::parseDate(typed, Clock::today());
        if (!typedDate.isValid() || typedDate < lowestDate() || typedDate > maximumDate())
            return false;
    }
    m_typing = false;
    setDate(typedDate);
    showHeld();
    return true;
}

void DateEdit::showHeld()
{
    m_typing = false;
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(isEmpty() ? specialValueText() : textFromDateTime(dateTime()));
}

QString DateEdit::refusal(const QString &typed, bool textKept) const
{
    const QString t = typed.trimmed();
    QString why;
    if (t.isEmpty()) {
        why = QStringLiteral("Dagsetningu vantar í reitinn.");
    } else {
        const QDate d = Format::parseDate(t, Clock::today());
        if (d.isValid())
            why = QStringLiteral("%1 er utan þess sem reiturinn tekur við, %2 til %3.")
                      .arg(Format::date(d), Format::date(lowestDate()), Format::date(maximumDate()));
        else
            why = QStringLiteral("„%1“ er ekki dagsetning.").arg(t);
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
