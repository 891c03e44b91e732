#include "DialogRecorder.h"

DialogRecorder::DialogRecorder()
{
    Dialogs::Handler h;
    h.onMessage = [this](const Dialogs::Message &m) {
        messages.append(m);
        if (!m_answers.isEmpty())
            return m_answers.dequeue();
        for (int b : {Dialogs::Ok, Dialogs::Yes, Dialogs::No, Dialogs::Cancel})
            if (m.buttons & b)
                return b;
        return int(Dialogs::Ok);
    };
    h.onFile = [this](const Dialogs::FileRequest &r) {
        fileRequests.append(r);
        return m_files.isEmpty() ? QString() : m_files.dequeue();
    };
    Dialogs::setHandler(h);
}

DialogRecorder::~DialogRecorder()
{
    Dialogs::clearHandler();
}

QStringList DialogRecorder::texts() const
{
    QStringList out;
    for (const auto &m : messages)
        out << m.text;
    return out;
}
