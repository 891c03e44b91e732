#pragma once
// CurrencyEdit: a box for an amount. It holds the value as typed (or as set)
// and shows it in the Icelandic form ("1.234,50"; whole krónur when asked),
// reformatting when the user leaves the box. Text that is not a number
// leaves the box invalid (and marked) until it is mended (an emptied box is
// 0); valueEdited()
// reports only what the user typed, never a value set by the program.

#include <QLineEdit>

class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget *parent = nullptr);

    /// Decimals shown: 2 (the default) or 0 for whole krónur.
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }

    /// The value held; 0 while the text is not a number.
    double value() const { return m_value; }
    /// Sets the value without reporting it.
    void setValue(double value);
    /// False while the text is not a number.
    bool isValid() const { return m_valid; }

signals:
    /// The user typed a number.
    void valueEdited(double value);
    /// The user typed text that is not a number.
    void invalidEdited(const QString &text);

private:
    void onTextEdited(const QString &text);
    void onEditingFinished();
    void showValid(bool valid);

    double m_value = 0;
    bool m_valid = true;
    int m_decimals = 2;
};
