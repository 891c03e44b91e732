#pragma once
// The date box of every layout ("QDateEdit" in a .ui file creates it): a text
// box that holds one date, with a calendar to pick it from.
//
// The clerk types a date the way it is written ("1.11.2026", "01.11.26",
// "01112026") and it is read whole (Format::parseDate). Whatever edits the
// text (a key, a paste, an input method, a drop, the box's menu) makes it the
// clerk's, and while the clerk's text stands only the clerk changes it: the
// program's setDate changes the date held under it, and nothing steps it.
// Each way out of the box reads it first:
// - Enter, Tab and Shift+Tab, and the calendar (its button, Alt+Down, F4);
// - a press anywhere else in the box's window (a button, another tab, a grid)
//   and a shortcut: the click or the shortcut acts on the date taken (the
//   close button of the box's own tab closes it with the text, as meant);
// - the focus moved on by the program.
// What is no date is refused with a message that names it; the text stays,
// with the focus, to be mended or given up with Escape, and the click or
// shortcut that would have left it does nothing. The text also stays while
// the focus is in another window or a menu, while the window is minimised
// and while the box's tab is behind another; it is given up when the box's
// window closes, so a dialog kept for the next use opens with its date.
//
// However the focus comes to the box (a dialog opening, Tab, Shift+Tab, a
// click), the whole text is selected, so typing replaces it; a click into the
// box that has the focus places the cursor. The Enter that ends typing is
// the box's: only the next Enter reaches a dialog's default button. Up, Down,
// PageUp, PageDown and the wheel step the day, month or year at the cursor of
// a shown date; the wheel only in the box that has the focus (over another
// box the form scrolls, and no date changes unseen).
//
// A box that can be empty (a special value text shown at its minimum date,
// the convention the screens keep) takes a typed date as well; erasing its
// text empties it, and its calendar opens at today.

#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

class QCalendarWidget;

class DateEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
    Q_PROPERTY(QDate minimumDate READ minimumDate WRITE setMinimumDate)
    Q_PROPERTY(QDate maximumDate READ maximumDate WRITE setMaximumDate)
    Q_PROPERTY(QString specialValueText READ specialValueText WRITE setSpecialValueText)
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(bool calendarPopup READ calendarPopup WRITE setCalendarPopup)
public:
    explicit DateEdit(QWidget *parent = nullptr);
    ~DateEdit() override;

    QDate date() const { return m_date; }
    QDate minimumDate() const { return m_minimum; }
    /// Also raises the date (and the maximum) to it when they are lower.
    void setMinimumDate(QDate minimum);
    QDate maximumDate() const { return m_maximum; }
    void setMaximumDate(QDate maximum);
    /// Shown instead of the minimum date, which then means "no date".
    QString specialValueText() const { return m_specialValueText; }
    void setSpecialValueText(const QString &text);
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format);
    bool calendarPopup() const;
    void setCalendarPopup(bool on);
    /// The calendar the box's button opens (made when first asked for).
    QCalendarWidget *calendarWidget();

    /// The box shows nothing: it has a special value text and stands at its
    /// minimum date.
    bool isEmpty() const;
    /// The text is the clerk's and has not been read yet.
    bool isTyping() const { return m_typing; }

    QSize sizeHint() const override;

public slots:
    /// Holds `date` (kept within the box's range; an invalid date changes
    /// nothing). While the clerk's text stands it stays as typed.
    void setDate(QDate date);
    /// Opens the calendar at the date typed, which is read first (and
    /// refused, the calendar staying shut, when it is no date).
    void openCalendar();

signals:
    void dateChanged(QDate date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool canBeEmpty() const { return !m_specialValueText.isEmpty(); }
    /// The lowest date the clerk can give (in a box that can be empty the
    /// minimum date is its empty value).
    QDate lowestDate() const;
    /// What the box shows for the date it holds.
    QString heldText() const;
    void setTyping(bool typing);
    /// Shows the date held, ending any typing.
    void showHeld();
    /// Steps the day, month or year at the cursor by `steps`.
    void stepBy(int steps);

    /// Reads the typed text as the box's date. False, with the text left as
    /// typed, when it is no date the box can hold.
    bool takeTyped();
    /// Takes the clerk's text, or refuses it: the text stays, the focus
    /// comes back to the box, and the message says why (at once, or once the
    /// click that would have left the box is over).
    bool readBeforeLeaving(bool afterClick);
    /// Says why the text is no date the box can hold; the text stays.
    void refuse();
    /// The press `event` for `receiver` lands in this box's window, outside
    /// the box, and not on the close button of the box's own tab.
    bool pressElsewhere(QObject *receiver, QEvent *event) const;
    bool closesOwnTab(const QWidget *target) const;
    /// The focus went elsewhere for a reason other than a key or a click.
    void readAfterFocusLeft();

    QDate m_date{2000, 1, 1};
    QDate m_minimum{1752, 9, 14};
    QDate m_maximum{9999, 12, 31};
    QString m_specialValueText;
    QString m_displayFormat = QStringLiteral("dd.MM.yyyy");
    QAction *m_calendarButton = nullptr;
    QPointer<QWidget> m_calendarPopup;
    QCalendarWidget *m_calendar = nullptr;

    bool m_typing = false;
    // A press that left a refused text is eaten up to its release; the
    // refusal follows the release.
    bool m_eatingClick = false;
    QTimer m_refusalAfterClick;
    bool m_selectAfterClick = false;
    int m_wheelAngle = 0;
};
