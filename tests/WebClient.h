#pragma once
// Blocking clients of the browser remote and of the command channel, for a
// thread other than the one that serves them: raw sockets, so a test says
// byte for byte what is sent and when nothing is read.
#include <QByteArray>
#include <QList>
#include <QTest>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace WebClient {

// Runs a blocking client on a thread of its own while this thread serves;
// false when it did not end in time.
template<typename Client>
bool whileServing(Client client, int timeoutMs = 20000)
{
    std::atomic<bool> done = false;
    std::thread t([&] {
        client();
        done = true;
    });
    const bool ended = QTest::qWaitFor([&] { return done.load(); }, timeoutMs);
    t.join();
    return ended;
}

// A connected socket to 127.0.0.1:port, -1 when none.
inline int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

inline bool sendAll(int fd, QByteArray bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t n = ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes.remove(0, n);
    }
    return true;
}

// What comes until the other end closes, until done(received) holds, or
// until timeoutMs pass with nothing more.
template<typename Done>
QByteArray readUntil(int fd, Done done, int timeoutMs = 5000)
{
    QByteArray received;
    while (!done(received)) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, timeoutMs) <= 0)
            break;
        char buffer[65536];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    return received;
}

inline QByteArray readToEnd(int fd, int timeoutMs = 5000)
{
    return readUntil(fd, [](const QByteArray &) { return false; }, timeoutMs);
}

// One request on a connection of its own; the whole answer, "" when the
// server could not be reached.
inline QByteArray exchange(quint16 port, const QByteArray &request)
{
    const int fd = connectTo(port);
    if (fd < 0)
        return {};
    sendAll(fd, request);
    const QByteArray answer = readToEnd(fd);
    ::close(fd);
    return answer;
}

inline int status(const QByteArray &response)
{
    return response.startsWith("HTTP/1.1 ") ? response.mid(9, 3).toInt() : -1;
}

inline QByteArray body(const QByteArray &response)
{
    const qsizetype end = response.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : response.mid(end + 4);
}

// The request for a WebSocket of the events, with the headers given.
inline QByteArray upgradeRequest(quint16 port, const QByteArray &headers)
{
    return "GET /api/events HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
           + "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
             "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
           + headers + "\r\n";
}

}
