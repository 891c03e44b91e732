#pragma once
// Answers the program's dialogs in tests and records what they showed.
// Messages get the next queued answer when they offer that button (else
// Ok, Yes, No or Cancel, the first one offered); file dialogs get the next queued file name (empty
// = the user cancels).

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder &) = delete;
    DialogRecorder &operator=(const DialogRecorder &) = delete;

    void answerNext(int button) { m_answers.enqueue(button); }
    /// Messages are also shown as a modal message box, which the test closes
    /// (see whenModal): the window below loses its activation, as under the
    /// real dialog.
    void showMessageBoxes(bool on) { m_showBoxes = on; }
    void fileNext(const QString &name) { m_files.enqueue(name); }
    /// The answer to the next input box (a null QString: Cancel; none queued: Cancel).
    void inputNext(const QString &text) { m_inputs.enqueue(text); }

    QList<Dialogs::Message> messages;
    QList<Dialogs::FileRequest> fileRequests;
    QList<Dialogs::InputRequest> inputRequests;

    QStringList texts() const;
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear() { messages.clear(); fileRequests.clear(); inputRequests.clear(); }

private:
    bool m_showBoxes = false;
    QQueue<int> m_answers;
    QQueue<QString> m_files;
    QQueue<QString> m_inputs;
};

class QDialog;

/// Runs `action` on the next modal dialog once it is open (from inside its
/// event loop), so a test can drive a dialog that is shown with exec().
void whenModal(const std::function<void(QDialog *)> &action, int timeoutMs = 5000);
