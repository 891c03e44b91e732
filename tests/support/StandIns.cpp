/*
 * Runs a TCP server on a free loopback port in a background thread and serves one connection at a
 * time, in the way its mode selects. The constructor binds and starts run(). The destructor sets
 * m_stop, joins the thread and only then closes the listening socket, so every wait polls with a
 * 50 ms timeout in order to notice m_stop. m_mutex guards the answer table and the request log,
 * which the test thread and the server thread both use.
 */
#include "StandIns.h"

#include <QTcpServer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

StandInServer::StandInServer(Mode mode, const QByteArray &greeting)
    : m_mode(mode)
    , m_greeting(greeting)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0)
        throw std::runtime_error("socket");
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back.
    addr.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(m_listen, 16) != 0)
        throw std::runtime_error("bind/listen on 127.0.0.1");
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { run(); });
}

StandInServer::~StandInServer()
{
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
}

QByteArray StandInServer::baseUrl() const
{
    return "http://127.0.0.1:" + QByteArray::number(m_port);
}

void StandInServer::setAnswer(const QByteArray &path, const Answer &answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers[path] = answer;
}

QList<QByteArray> StandInServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

QByteArray StandInServer::mysqlErrorPacket(int code, const QByteArray &message)
{
    // Payload: 0xFF, the error code (2 bytes, little-endian), the message.
    QByteArray payload;
    payload += char(0xFF);
    payload += char(code & 0xFF);
    payload += char((code >> 8) & 0xFF);
    payload += message;
    QByteArray packet;
    // The header is a three-byte little-endian payload length followed by a sequence byte. For
    // example, a 20-byte message gives a 23-byte payload and the header bytes 17 00 00 00.
    packet += char(payload.size() & 0xFF);
    packet += char((payload.size() >> 8) & 0xFF);
    packet += char((payload.size() >> 16) & 0xFF);
    packet += char(0); // sequence id
    return packet + payload;
}

void StandInServer::run()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // Both a timeout and an error loop back to check m_stop. Each client is served to the end
        // before the next accept.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0)
            continue;
        ++m_connections;
        serve(client);
        ::close(client);
    }
}

void StandInServer::serve(int client)
{
    auto waitReadable = [&](int ms) {
        pollfd p{client, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    };
    if (m_mode == Mode::Silent) {
        char buf[512];
        // Reads and discards data until the client closes the connection (read returns 0 or less)
        // or the server stops.
        while (!m_stop) // hold the connection, answer nothing
            if (waitReadable(50) && ::read(client, buf, sizeof buf) <= 0)
                return;
        return;
    }
    if (m_mode == Mode::Greeting) {
        (void)::write(client, m_greeting.constData(), size_t(m_greeting.size()));
        char buf[512];
        // With a client that sends nothing, this gives up after 40 polls of 50 ms, about two
        // seconds.
        for (int i = 0; i < 40 && !m_stop; ++i) // until the client hangs up
            if (waitReadable(50) && ::read(client, buf, sizeof buf) <= 0)
                return;
        return;
    }
    QByteArray head;
    char buf[4096];
    // Reads until the blank line that ends the head, and gives up after 100 polls. A request body
    // is never parsed.
    for (int i = 0; i < 100 && !head.contains("\r\n\r\n") && !m_stop; ++i) {
        if (!waitReadable(50))
            continue;
        const ssize_t n = ::read(client, buf, sizeof buf);
        if (n <= 0)
            return;
        head.append(buf, n);
    }
    // With no CRLF in the head, indexOf gives -1 and left(-1) returns the whole head.
    const QByteArray requestLine = head.left(head.indexOf("\r\n"));
    const QList<QByteArray> parts = requestLine.split(' ');
    Answer answer{404, "not found"};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests << requestLine;
        // Only a GET whose path is in the table gets its answer. The path is matched exactly,
        // query string included.
        if (parts.size() >= 2 && parts[0] == "GET" && m_answers.contains(parts[1]))
            answer = m_answers.value(parts[1]);
    }
    // Any status other than 200 gets the reason "Error". Content-Length together with Connection:
    // close tells the client where the body ends.
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + (answer.status == 200 ? " OK" : " Error")
                       + "\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                       + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
    qsizetype sent = 0;
    while (sent < reply.size()) {
        const ssize_t n = ::write(client, reply.constData() + sent, size_t(reply.size() - sent));
        if (n <= 0)
            return;
        sent += n;
    }
    ::shutdown(client, SHUT_WR);
    // After the half-close, the server drains what the client still sends, at most 20 polls, so
    // the client reads to end-of-stream before the socket closes.
    for (int i = 0; i < 20 && waitReadable(50); ++i) // let the client read to the end
        if (::read(client, buf, sizeof buf) <= 0)
            break;
}

quint16 closedPort()
{
    // Qt picks a free local port; closing the listener then leaves nothing accepting connections
    // on it.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}
