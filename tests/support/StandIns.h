#pragma once
// Local stand-ins for outside services, for tests only: each listens on a
// free port of 127.0.0.1 in a thread of its own (the program's database
// client blocks the main thread while it connects), records what it was
// asked and stops when it goes.
//  - Http: answers GET requests from a table of paths (404 otherwise);
//  - Greeting: sends fixed bytes as soon as a client connects (a database
//    server refusing the computer);
//  - Silent: accepts and never answers.
// closedPort() gives a port of 127.0.0.1 where nothing listens.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <atomic>
#include <mutex>
#include <thread>

class StandInServer {
public:
    enum class Mode { Http, Greeting, Silent };
    struct Answer {
        int status = 200;
        QByteArray body;
    };

    explicit StandInServer(Mode mode, const QByteArray &greeting = QByteArray());
    ~StandInServer();
    StandInServer(const StandInServer &) = delete;
    StandInServer &operator=(const StandInServer &) = delete;

    int port() const { return m_port; }
    QByteArray baseUrl() const;
    void setAnswer(const QByteArray &path, const Answer &answer);
    /// The request lines received ("GET /path HTTP/1.1"), and the raw heads.
    QList<QByteArray> requests() const;
    int connections() const { return m_connections; }

    /// The packet a MySQL/MariaDB server sends instead of its handshake when
    /// it refuses a client: error `code` with `message`.
    static QByteArray mysqlErrorPacket(int code, const QByteArray &message);

private:
    void run();
    void serve(int client);

    Mode m_mode;
    QByteArray m_greeting;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    QMap<QByteArray, Answer> m_answers;
    QList<QByteArray> m_requests;
    std::thread m_thread;
};

/// A port of 127.0.0.1 where nothing listens (a service that is down).
quint16 closedPort();
