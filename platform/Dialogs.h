#pragma once
// The one way the program shows a message or asks for a file name. Screens
// call these functions; tests install a Handler that records what was shown
// and gives the answers, so dialogs never block an offscreen run.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace Dialogs {

enum class Kind { Information, Warning, Error, Confirmation };

enum Button { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };

struct Message {
    Kind kind;
    QString text;
    QString title;
    int buttons;
};

struct FileRequest {
    bool save;           // a save dialog, else an open dialog
    QString title;
    QString filter;      // "Excel (*.xlsx)"
    QString defaultSuffix;
    QString proposedName;
};

/// Shows a modal message and returns the button pressed (Ok when only Ok).
int message(Kind kind, const QString &text, int buttons = Ok, const QString &title = QString());
inline void information(const QString &text) { message(Kind::Information, text); }
inline void warning(const QString &text) { message(Kind::Warning, text); }
inline void error(const QString &text) { message(Kind::Error, text); }
inline bool confirm(const QString &text) { return message(Kind::Confirmation, text, Yes | No) == Yes; }

/// A file name for saving; empty when the user cancels. The default suffix is
/// added when the name has none.
QString saveFileName(const QString &title, const QString &filter, const QString &defaultSuffix,
                     const QString &proposedName = QString());
QString openFileName(const QString &title, const QString &filter);
/// A folder; empty when the user cancels.
QString folderName(const QString &title);

struct InputRequest {
    QString title;
    QString prompt;
    QString value; // the text the box starts with
};

/// Asks for one line of text; `ok` is false when the box was cancelled (the
/// result is then empty).
QString inputText(const QString &title, const QString &prompt, const QString &value = QString(), bool *ok = nullptr);

/// Replaces the real dialogs (tests). Null handlers restore the real ones.
struct Handler {
    std::function<int(const Message &)> onMessage;
    std::function<QString(const FileRequest &)> onFile;
    /// Returns the typed text, or a null QString for Cancel.
    std::function<QString(const InputRequest &)> onInput;
};
void setHandler(const Handler &handler);
void clearHandler();

} // namespace Dialogs
