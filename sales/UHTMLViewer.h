#pragma once
// Shows an HTML fragment (the booking sheet's) in a read-only browser. Links
// in the fragment are never followed, neither inside the view nor outside.

#include <QDialog>
#include <QString>

class QTextBrowser;
class QTextDocument;

class TFHTMLViewer : public QDialog {
    Q_OBJECT
public:
    explicit TFHTMLViewer(QWidget *parent = nullptr);

    /// The fragment shown; set it before showing the dialog.
    QString HTML;
    /// The browser's document while the dialog shows.
    QTextDocument *Doc = nullptr;

    QTextBrowser *wbBrowser = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
