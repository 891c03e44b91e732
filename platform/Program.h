#pragma once
// Process-wide pieces of the program: its folder, the application object that
// turns an exception escaping an event handler into an error dialog, and the
// one way to end the program (which works before the message loop runs and
// from inside a modal dialog).

#include <QApplication>
#include <QString>

namespace Program {

/// The program folder: $ZUZIDUZOVOZI_HOME when the installation sets it, else
/// the folder of the executable. Always absolute, without a trailing slash.
QString folder();
/// Makes the program folder the current folder (done once at start).
void enterFolder();
/// A file name read from settings: "\" becomes "/", a relative name is taken
/// relative to the current (program) folder.
QString localFileName(const QString &name);

/// Ends the program with `exitCode`: leaves the message loop when it runs
/// (nested modal loops included); before the loop, main() sees endRequested().
/// Any open modal dialog is closed.
void end(int exitCode = 0);
bool endRequested();
int exitCode();
/// Tests only: forget an earlier end().
void resetEnd();

/// Runs the message loop, unless the program was told to end before it.
int exec();

} // namespace Program

/// The application object: reports exceptions that escape event handlers in an
/// error dialog and goes on (a screen's work stopped by the close of its tab,
/// ScreenWork::Closed, is no error and shows nothing).
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    /// Shows the text of an exception the way the default handler does.
    static void showException(const std::exception &e);
};
