#pragma once
// Answers the program's dialogs in tests and records what they showed.
// Messages get the next queued answer (or Ok/Yes... the first button offered
// when the queue is empty); file dialogs get the next queued file name (empty
// = the user cancels).

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder &) = delete;
    DialogRecorder &operator=(const DialogRecorder &) = delete;

    void answerNext(int button) { m_answers.enqueue(button); }
    void fileNext(const QString &name) { m_files.enqueue(name); }

    QList<Dialogs::Message> messages;
    QList<Dialogs::FileRequest> fileRequests;

    QStringList texts() const;
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear() { messages.clear(); fileRequests.clear(); }

private:
    QQueue<int> m_answers;
    QQueue<QString> m_files;
};
