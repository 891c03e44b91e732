/*
 * Each function hands its request to the installed Handler's callback when that callback is set,
 * and otherwise shows the real Qt dialog over the active window. The Handler is one program-wide
 * value that setHandler replaces and clearHandler resets. Each function checks only its own
 * callback, so a handler may answer messages while real file dialogs still appear.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// A function-local static, so it exists on first use.
Dialogs::Handler &handler()
{
    static Dialogs::Handler h;
    return h;
}

// The active modal widget comes first, so a message raised from inside a dialog stays above it.
// With no active window the result is null and the dialog has no parent.
QWidget *parentWindow()
{
    QWidget *w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    return w;
}

// For example, "report" with "xlsx" gives "report.xlsx", while "report.csv" keeps its suffix. An
// empty name from a cancel stays empty.
QString withSuffix(const QString &name, const QString &suffix)
{
    if (name.isEmpty() || suffix.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + QLatin1Char('.') + suffix;
}

} // namespace

namespace Dialogs {

int message(Kind kind, const QString &text, int buttons, const QString &title)
{
    if (handler().onMessage)
        return handler().onMessage(Message{kind, text, title, buttons});

    QMessageBox box(parentWindow());
    switch (kind) {
    case Kind::Information: box.setIcon(QMessageBox::Information); break;
    case Kind::Warning: box.setIcon(QMessageBox::Warning); break;
    case Kind::Error: box.setIcon(QMessageBox::Critical); break;
    case Kind::Confirmation: box.setIcon(QMessageBox::Question); break;
    }
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
    box.setText(text);
    QMessageBox::StandardButtons std;
    if (buttons & Ok) std |= QMessageBox::Ok;
    if (buttons & Cancel) std |= QMessageBox::Cancel;
    if (buttons & Yes) std |= QMessageBox::Yes;
    if (buttons & No) std |= QMessageBox::No;
    box.setStandardButtons(std);
    switch (box.exec()) {
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    case QMessageBox::Cancel: return Cancel;
    // Ok and any other result map to Ok when offered, else No, else Cancel. So a Yes|No box closed
    // without a choice returns No, and confirm() reads false.
    default: return buttons & Ok ? Ok : (buttons & No ? No : Cancel);
    }
}

QString saveFileName(const QString &title, const QString &filter, const QString &defaultSuffix,
                     const QString &proposedName)
{
    // The handler's answer gets the suffix too, so tests see the same names as the real dialog.
    if (handler().onFile)
        return withSuffix(handler().onFile(FileRequest{true, title, filter, defaultSuffix, proposedName}),
                          defaultSuffix);
    QFileDialog dlg(parentWindow(), title, QString(), filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(defaultSuffix);
    if (!proposedName.isEmpty())
        dlg.selectFile(proposedName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return withSuffix(dlg.selectedFiles().constFirst(), defaultSuffix);
}

QString openFileName(const QString &title, const QString &filter)
{
    if (handler().onFile)
        return handler().onFile(FileRequest{false, title, filter, QString(), QString()});
    return QFileDialog::getOpenFileName(parentWindow(), title, QString(), filter);
}

QString folderName(const QString &title)
{
    // Folder requests reuse onFile, marked by the filter "<folder>" and save set to false.
    if (handler().onFile)
        return handler().onFile(FileRequest{false, title, QStringLiteral("<folder>"), QString(), QString()});
    return QFileDialog::getExistingDirectory(parentWindow(), title);
}

QString inputText(const QString &title, const QString &prompt, const QString &value, bool *ok)
{
    bool accepted = false;
    QString text;
    if (handler().onInput) {
        text = handler().onInput(InputRequest{title, prompt, value});
        // Only a null QString means Cancel; an empty non-null string counts as accepted input.
        accepted = !text.isNull();
    } else {
        text = QInputDialog::getText(parentWindow(), title, prompt, QLineEdit::Normal, value, &accepted);
    }
    if (ok)
        *ok = accepted;
    return accepted ? text : QString();
}

void setHandler(const Handler &h) { handler() = h; }
void clearHandler() { handler() = Handler{}; }

} // namespace Dialogs
