#pragma once
// A dialog the program makes once and shows again for every use (the
// working-hours card and its settings). Each opening starts as the first
// did: the focus on the first field of the tab order, never where the last
// use left it (on "Loka", which the next Enter would press, or on a box the
// clerk was done with). What was typed into a date box and not taken went
// with the dialog's closing.

#include <QDialog>

class KeptDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent *event) override;
};
