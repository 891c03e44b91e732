/*
 * An amount box that holds the number the user typed, or the program set, apart from the text it
 * shows. Typing parses the text on every edit and marks the box red while it is not a number.
 * Leaving the box rewrites valid text in the chosen number of decimals, and setValue does the same
 * without emitting either signal.
 */
#include "platform/CurrencyEdit.h"

#include "platform/Format.h"

CurrencyEdit::CurrencyEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, &CurrencyEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, &CurrencyEdit::onEditingFinished);
    setValue(0);
}

void CurrencyEdit::setDecimals(int decimals)
{
    // Any positive count becomes 2, so setDecimals(3) shows two decimals. Held text is reformatted
    // only while valid, so a typed non-number is left in place.
    m_decimals = decimals <= 0 ? 0 : 2;
    if (m_valid)
        setValue(m_value);
}

void CurrencyEdit::setValue(double value)
{
    m_value = value;
    showValid(true);
    setText(m_decimals == 0 ? Format::amount(value) : Format::amount2(value));
}

void CurrencyEdit::onTextEdited(const QString &text)
{
    // An emptied box means nothing, that is 0.
    bool ok = text.trimmed().isEmpty();
    // The whole text must parse; "12,5" keeps the value 12.5, while "abc" sets 0 and marks the
    // box.
    const double v = ok ? 0.0 : Format::parseNumber(text.trimmed(), &ok);
    if (!ok) {
        m_value = 0;
        showValid(false);
        emit invalidEdited(text);
        return;
    }
    m_value = v;
    showValid(true);
    emit valueEdited(v);
}

void CurrencyEdit::onEditingFinished()
{
    // What was typed stays held; only its form changes.
    if (m_valid)
        setText(m_decimals == 0 ? Format::amount(m_value) : Format::amount2(m_value));
}

void CurrencyEdit::showValid(bool valid)
{
    m_valid = valid;
    // An empty style sheet takes the red background away again.
    setStyleSheet(valid ? QString() : QStringLiteral("QLineEdit { background: #ffd6d6; }"));
}
