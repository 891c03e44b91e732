/*
 * Installs a Dialogs handler whose three callbacks capture this recorder, so the recorder must
 * outlive every dialog call made while it is installed. The destructor removes the handler. Each
 * callback records its request and answers with the next queued value. whenModal() drives dialogs
 * shown with exec() by polling, every 10 ms, for the active modal widget.
 */
#include "DialogRecorder.h"

#include <QApplication>
#include <QMessageBox>

DialogRecorder::DialogRecorder()
{
    Dialogs::Handler h;
    h.onMessage = [this](const Dialogs::Message &m) {
        messages.append(m);
        if (m_showBoxes) {
            QMessageBox box(QApplication::activeWindow());
            box.setText(m.text);
            box.exec();
        }
        // A queued answer goes to the next message that offers that button.
        if (!m_answers.isEmpty() && (m.buttons & m_answers.head()))
            return m_answers.dequeue();
        for (int b : {Dialogs::Ok, Dialogs::Yes, Dialogs::No, Dialogs::Cancel})
            if (m.buttons & b)
                return b;
        // A message that offers none of the four buttons is still answered with Ok.
        return int(Dialogs::Ok);
    };
    h.onFile = [this](const Dialogs::FileRequest &r) {
        fileRequests.append(r);
        return m_files.isEmpty() ? QString() : m_files.dequeue();
    };
    h.onInput = [this](const Dialogs::InputRequest &r) {
        inputRequests.append(r);
        return m_inputs.isEmpty() ? QString() : m_inputs.dequeue();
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

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

void whenModal(const std::function<void(QDialog *)> &action, int timeoutMs)
{
    auto timer = new QTimer;
    // The clock is shared so that every copy of the lambda reads the same start time.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action, timeoutMs] {
        if (auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            // deleteLater, because the timer is deleted from inside its own timeout. After the
            // timeout it stops without ever running the action.
            timer->deleteLater();
            action(dlg);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}
