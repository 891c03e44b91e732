#pragma once
// The date box of every layout ("QDateEdit" in a .ui file creates it).
//
// Qt's own box edits a date section by section: "01" fills the day and moves
// on, a "." then skips the month, and a whole date typed over it can become
// another date without a word. This box takes the text the way a clerk types
// it: once the clerk edits the text (a key, a paste, an input method's text,
// the menu's Cut or Paste) it is free, and it is read as a whole
// (Format::parseDate: "1.11.2026", "01.11.26", "01112026") on Enter, Tab or
// when the box loses the focus. What is no date is refused with a message and
// never stands as another date; nothing typed is dropped on the way. The
// clerk's text stays until the clerk changes it or presses Escape, also while
// the focus is in another window (a message box) or comes back by a click.
// However the focus comes to the box (a dialog opening, Tab, a click), the
// whole text is selected, so typing replaces it; a click into a box that has
// the focus places the cursor. The Enter that ends typing belongs to the box:
// it shows the date taken, and only the next Enter reaches a dialog's default
// button. Keys that mean nothing to a text box go on to the box's parents
// once, as from any text box.
//
// A box that can be empty (Qt's own convention, kept by the screens: a special
// value text shown at the minimum date) takes a typed date as well; erasing
// its text empties it, and its calendar opens at today.

#include <QDateEdit>
#include <QTimer>

class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    ~DateEdit() override;

    /// The box shows nothing: it has a special value text and stands at its
    /// minimum date.
    bool isEmpty() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &input) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool canBeEmpty() const;
    QDate lowestDate() const;
    bool startsTyping(const QKeyEvent *event) const;
    /// The text becomes the clerk's: Qt's section logic lets go of it.
    void beginTyping();
    void setTyping(bool typing);
    /// What the box shows for the date it holds.
    QString heldText() const;
    /// A press at `pos` is on the calendar button (or a step button).
    bool onButton(const QPoint &pos) const;
    void selectAllOnFocus(Qt::FocusReason reason);
    /// The focus went to another widget of this window while this box was
    /// left with typed text (its window inactive): read as on leaving.
    void focusMovedOn(QWidget *now);
    void passToText(QEvent *event);
    /// Reads the typed text as the box's date. False, with the text left as
    /// typed, when it is no date the box can hold.
    bool takeTyped();
    /// Leaving the box: the typed text is taken, or refused after the click.
    void leaveTyping();
    /// Ends the typing: the box shows the date it holds.
    void showHeld();
    QString refusal(const QString &typed, bool textKept) const;
    /// The typed text stays for the clerk to mend; the message says why.
    void refuseNow();
    /// The held date is shown again at once; the message comes when the
    /// click that took the focus away has ended.
    void refuseAfterClick(const QString &typed);

    bool m_typing = false;
    QString m_refusal;
    QTimer m_refusalTimer;
    QMetaObject::Connection m_focusWatch;
};
