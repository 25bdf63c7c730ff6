// The browser remote and "watch" on a small state: the requests as a
// table (the token, the bodies, the bounds), the pushes of the command
// channel's watch and of the WebSocket, one a change, the clients that do
// not read dropped, the connections capped, and the accept loop going on
// after the descriptors ran out.
#include "WebClient.h"

#include "remote/CommandChannel.h"
#include "remote/StateFeed.h"
#include "remote/WebRemote.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/un.h>

using namespace WebClient;

namespace {

const QByteArray Token = "test-token-0123456789abcdefABCDEF";

// A state of about a kilobyte whose number changes, served on a command
// channel and by the browser remote.
struct Served
{
    int n = 0;
    QString pad = QString(1000, u'x');
    StateFeed feed{[this] { return QStringLiteral("{\"n\":%1,\"pad\":\"%2\"}").arg(n).arg(pad); }};
    CommandChannel channel;
    WebRemote web{[this](const QByteArray &line) { return channel.Run(line); }, feed};
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("channel"));
    quint16 port = 0;

    Served()
    {
        channel.SetCommand(QStringLiteral("echo"), [](const QString &a) { return QStringLiteral("ok ") + a; });
        channel.SetWatch(feed);
        if (!channel.Listen(path) || !web.Listen(QHostAddress::LocalHost, 0, Token))
            qFatal("cannot serve");
        port = web.Port();
    }
    // One change, and the events it brings run.
    void change()
    {
        ++n;
        feed.MayHaveChanged();
        QTest::qWait(5);
    }
    QByteArray request(QByteArray text) const
    {
        return text.replace("%P", QByteArray::number(port)).replace("%T", Token);
    }
};

// A connected client of the command channel at path, -1 when none.
int connectToChannel(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()) + 1);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return fd;
    ::close(fd);
    return -1;
}

// The numbers of the states in what a watcher received, in order.
QList<int> statesIn(const QByteArray &received)
{
    QList<int> numbers;
    static const QRegularExpression state(QStringLiteral("state \\{\"n\":(\\d+)"));
    for (auto m = state.globalMatch(QString::fromLatin1(received)); m.hasNext();)
        numbers.append(m.next().captured(1).toInt());
    return numbers;
}

// A client that starts watching (opened) and reads nothing until the test
// has made its changes (go), then reads what is left: how many states it
// got, and whether the server had closed the connection.
struct SlowWatcher
{
    std::atomic<bool> opened = false, go = false;
    int states = 0;
    bool closed = false;
    std::thread thread;

    template<typename Open>
    explicit SlowWatcher(Open open)
        : thread([this, open] {
              const int fd = open();
              // Little kernel buffer: the server's own bound is what counts.
              const int small = 4096;
              ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
              opened = true;
              while (!go)
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              QByteArray received;
              for (;;) {
                  pollfd wait{fd, POLLIN, 0};
                  if (::poll(&wait, 1, 3000) <= 0)
                      break;
                  char buffer[65536];
                  const ssize_t n = ::read(fd, buffer, sizeof buffer);
                  if (n <= 0) {
                      closed = true;
                      break;
                  }
                  received.append(buffer, n);
              }
              states = int(statesIn(received).size());
              ::close(fd);
          })
    {
    }
    bool finish()
    {
        go = true;
        const bool ended = QTest::qWaitFor([this] { return states > 0 || closed; }, 20000);
        thread.join();
        return ended;
    }
};

} // namespace

class tst_WebRemote : public QObject
{
    Q_OBJECT
private slots:
    void requests_data();
    void requests();
    void keepAliveCarriesMoreRequests();
    void watchPushesALinePerChange();
    void webSocketPushesAMessagePerChange();
    void webSocketNeedsTheTokenAndTheOrigin_data();
    void webSocketNeedsTheTokenAndTheOrigin();
    void watcherThatDoesNotReadIsDropped();
    void webSocketThatDoesNotReadIsDropped();
    void connectionsAreCapped();
    void acceptingGoesOnAfterDescriptorsRanOut();
};

void tst_WebRemote::requests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");  // what the body holds

    const QByteArray get = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:%P\r\nConnection: close\r\n";
    const QByteArray post = "POST /api/command HTTP/1.1\r\nHost: 127.0.0.1:%P\r\nConnection: close\r\nAuthorization: Bearer %T\r\n";
    auto command = [&post](const QByteArray &line) {
        return post + "Content-Length: " + QByteArray::number(line.size()) + "\r\n\r\n" + line;
    };
    QTest::newRow("no token") << get + "\r\n" << 401 << QByteArray("unauthorized");
    QTest::newRow("wrong token") << get + "Authorization: Bearer test-token-0123456789abcdefABCDEX\r\n\r\n" << 401
                                 << QByteArray("unauthorized");
    QTest::newRow("token cut short") << get + "Authorization: Bearer test-token\r\n\r\n" << 401 << QByteArray("unauthorized");
    QTest::newRow("empty token") << get + "Authorization: Bearer \r\n\r\n" << 401 << QByteArray("unauthorized");
    QTest::newRow("right token") << get + "Authorization: Bearer %T\r\n\r\n" << 200 << QByteArray("{\"n\":0,");
    QTest::newRow("cookie") << get + "Cookie: a=b; fernoa4_token=%T\r\n\r\n" << 200 << QByteArray("{\"n\":0,");
    QTest::newRow("wrong cookie") << get + "Cookie: fernoa4_token=nope\r\n\r\n" << 401 << QByteArray("unauthorized");
    QTest::newRow("token in the address") << QByteArray() + "GET /api/state?token=%T HTTP/1.1\r\nHost: 127.0.0.1:%P\r\nConnection: close\r\n\r\n"
                                          << 401 << QByteArray("unauthorized");
    QTest::newRow("pairing link") << QByteArray() + "GET /?token=%T HTTP/1.1\r\nHost: 127.0.0.1:%P\r\nConnection: close\r\n\r\n" << 303
                                  << QByteArray();
    QTest::newRow("pairing link, wrong token")
        << QByteArray() + "GET /?token=wrong HTTP/1.1\r\nHost: 127.0.0.1:%P\r\nConnection: close\r\n\r\n" << 401 << QByteArray("unauthorized");
    QTest::newRow("page, no token") << QByteArray() + "GET / HTTP/1.1\r\nHost: 127.0.0.1:%P\r\nConnection: close\r\n\r\n" << 401
                                    << QByteArray("unauthorized");
    QTest::newRow("page") << QByteArray() + "GET / HTTP/1.1\r\nHost: 127.0.0.1:%P\r\nConnection: close\r\nCookie: fernoa4_token=%T\r\n\r\n"
                          << 200 << QByteArray("リセット");
    QTest::newRow("script") << QByteArray() + "GET /phone.js HTTP/1.1\r\nHost: 127.0.0.1:%P\r\nConnection: close\r\nCookie: fernoa4_token=%T\r\n\r\n"
                            << 200 << QByteArray("/api/events");
    QTest::newRow("command") << command("echo hi") << 200 << QByteArray("{\"answer\":\"ok hi\",\"ok\":true}");
    QTest::newRow("command and line break") << command("echo hi\r\n") << 200 << QByteArray("{\"answer\":\"ok hi\",\"ok\":true}");
    QTest::newRow("command, no token")
        << QByteArray() + "POST /api/command HTTP/1.1\r\nHost: 127.0.0.1:%P\r\nConnection: close\r\nContent-Length: 4\r\n\r\necho" << 401
        << QByteArray("unauthorized");
    QTest::newRow("unknown command") << command("jump") << 200
                                     << QByteArray("{\"answer\":\"error: unknown command: jump\",\"ok\":false}");
    QTest::newRow("no command") << command("") << 200 << QByteArray("{\"answer\":\"error: no command\",\"ok\":false}");
    QTest::newRow("edit") << command("edit /tmp/x.hy3") << 200
                          << QByteArray("{\"answer\":\"error: not offered here: edit\",\"ok\":false}");
    QTest::newRow("watch") << command("watch") << 200
                           << QByteArray("{\"answer\":\"error: not offered here: watch\",\"ok\":false}");
    QTest::newRow("two lines") << command("echo a\necho b") << 200
                               << QByteArray("{\"answer\":\"error: the request holds a control character\",\"ok\":false}");
    QTest::newRow("not UTF-8") << command("echo \xff") << 200
                               << QByteArray("{\"answer\":\"error: the request is not UTF-8 text\",\"ok\":false}");
    QTest::newRow("line of 4096 bytes") << command("echo " + QByteArray(4091, 'a')) << 200 << QByteArray("\"ok\":true");
    QTest::newRow("line of 4097 bytes") << command("echo " + QByteArray(4092, 'a')) << 200
                                        << QByteArray("{\"answer\":\"error: line longer than 4096 bytes\",\"ok\":false}");
    QTest::newRow("body too large") << post + "Content-Length: 5000\r\n\r\n" + QByteArray(5000, 'a') << 413 << QByteArray();
    QTest::newRow("body said too large") << post + "Content-Length: 99999999999\r\n\r\n" << 413 << QByteArray();
    QTest::newRow("header too large") << get + "X-Pad: " + QByteArray(9000, 'a') + "\r\n\r\n" << 431 << QByteArray();
    QTest::newRow("chunked body") << post + "Transfer-Encoding: chunked\r\n\r\n4\r\necho\r\n0\r\n\r\n" << 400 << QByteArray();
    QTest::newRow("two lengths") << post + "Content-Length: 4\r\nContent-Length: 5\r\n\r\necho" << 400 << QByteArray();
    QTest::newRow("length not a number") << post + "Content-Length: 4x\r\n\r\necho" << 400 << QByteArray();
    QTest::newRow("negative length") << post + "Content-Length: -1\r\n\r\n" << 400 << QByteArray();
    QTest::newRow("bad request line") << QByteArray("HELLO\r\n\r\n") << 400 << QByteArray();
    QTest::newRow("not HTTP") << QByteArray("GET / SMTP/1.0\r\n\r\n") << 400 << QByteArray();
    QTest::newRow("command by GET") << get + "Authorization: Bearer %T\r\n\r\n" << 200 << QByteArray("{\"n\":0,");
    QTest::newRow("GET of the command")
        << QByteArray() + "GET /api/command HTTP/1.1\r\nHost: 127.0.0.1:%P\r\nConnection: close\r\nAuthorization: Bearer %T\r\n\r\n" << 405
        << QByteArray();
    QTest::newRow("another origin") << post + "Origin: http://evil.example\r\nContent-Length: 4\r\n\r\necho" << 403 << QByteArray();
    QTest::newRow("same origin") << post + "Origin: http://127.0.0.1:%P\r\nContent-Length: 7\r\n\r\necho hi" << 200
                                 << QByteArray("ok hi");
    QTest::newRow("rebound host") << QByteArray() + "POST /api/command HTTP/1.1\r\nHost: evil.example:%P\r\nOrigin: http://evil.example:%P\r\n"
                                     "Connection: close\r\nAuthorization: Bearer %T\r\nContent-Length: 4\r\n\r\necho"
                                  << 403 << QByteArray();
    QTest::newRow("events without upgrade")
        << QByteArray() + "GET /api/events HTTP/1.1\r\nHost: 127.0.0.1:%P\r\nConnection: close\r\nAuthorization: Bearer %T\r\n\r\n" << 400
        << QByteArray();
    QTest::newRow("no such page")
        << QByteArray() + "GET /etc/passwd HTTP/1.1\r\nHost: 127.0.0.1:%P\r\nConnection: close\r\nAuthorization: Bearer %T\r\n\r\n" << 404
        << QByteArray();
}

void tst_WebRemote::requests()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    Served s;
    QByteArray response;
    QVERIFY(whileServing([&] { response = exchange(s.port, s.request(request)); }));
    QCOMPARE(WebClient::status(response), status);
    QVERIFY2(WebClient::body(response).contains(body), response.left(400).constData());
    if (status == 303) {
        QVERIFY(response.contains("\r\nLocation: /\r\n"));
        QVERIFY(response.contains("\r\nSet-Cookie: fernoa4_token=" + Token + "; Path=/; Max-Age=31536000; HttpOnly; SameSite=Strict\r\n"));
    }
    QCOMPARE(s.n, 0);
}

void tst_WebRemote::keepAliveCarriesMoreRequests()
{
    Served s;
    QByteArray response;
    const QByteArray one = s.request("POST /api/command HTTP/1.1\r\nHost: 127.0.0.1:%P\r\nAuthorization: Bearer %T\r\n"
                                     "Content-Length: 6\r\n\r\necho ");
    QVERIFY(whileServing([&] {
        const int fd = connectTo(s.port);
        // Two sent at once, the third once they are answered.
        sendAll(fd, one + "1" + one + "2");
        response = readUntil(fd, [](const QByteArray &r) { return r.count("HTTP/1.1 200") == 2; });
        sendAll(fd, one + "3");
        response += readUntil(fd, [](const QByteArray &r) { return r.count("HTTP/1.1 200") == 1; });
        ::close(fd);
    }));
    QCOMPARE(response.count("HTTP/1.1 200 OK"), 3);
    QVERIFY(response.indexOf("ok 1") < response.indexOf("ok 2"));
    QVERIFY(response.contains("ok 3"));
}

void tst_WebRemote::watchPushesALinePerChange()
{
    Served s;
    std::atomic<bool> started = false;
    QByteArray received;
    std::thread client([&] {
        const int fd = connectToChannel(s.path);
        sendAll(fd, "watch\nstate\n");
        received = readUntil(fd, [](const QByteArray &r) { return r.count('\n') >= 2; });
        started = true;
        // Four lines more, then a while for any line too many.
        received += readUntil(fd, [&received](const QByteArray &r) { return (received + r).count('\n') >= 5; });
        received += readUntil(fd, [](const QByteArray &) { return false; }, 300);
        ::close(fd);
    });
    QVERIFY(QTest::qWaitFor([&] { return started.load(); }, 5000));
    s.change();
    s.feed.MayHaveChanged();  // no change: no line
    QTest::qWait(20);
    s.change();
    s.change();
    // Two changes in one turn of the events: the last state only.
    ++s.n;
    s.feed.MayHaveChanged();
    s.change();
    QVERIFY(QTest::qWaitFor([&] { return received.count('\n') >= 5; }, 5000));
    client.join();
    const QList<QByteArray> lines = received.split('\n');
    QCOMPARE(lines.first(), QByteArray("ok"));
    QCOMPARE(statesIn(received), (QList<int>{0, 1, 2, 3, 5}));
    QCOMPARE(received.count('\n'), 6);
}

void tst_WebRemote::webSocketPushesAMessagePerChange()
{
    Served s;
    std::atomic<bool> started = false;
    QByteArray received;
    std::thread client([&] {
        const int fd = connectTo(s.port);
        sendAll(fd, upgradeRequest(s.port, "Origin: http://127.0.0.1:" + QByteArray::number(s.port) + "\r\nCookie: fernoa4_token=" + Token + "\r\n"));
        received = readUntil(fd, [](const QByteArray &r) { return statesIn(r).size() >= 1; });
        started = true;
        received += readUntil(fd, [&received](const QByteArray &r) { return statesIn(received + r).size() >= 4; });
        received += readUntil(fd, [](const QByteArray &) { return false; }, 300);
        ::close(fd);
    });
    QVERIFY(QTest::qWaitFor([&] { return started.load(); }, 5000));
    s.change();
    s.feed.MayHaveChanged();
    QTest::qWait(20);
    s.change();
    s.change();
    QVERIFY(QTest::qWaitFor([&] { return statesIn(received).size() >= 4; }, 5000));
    client.join();
    QVERIFY2(received.startsWith("HTTP/1.1 101 "), received.left(200).constData());
    QCOMPARE(statesIn(received), (QList<int>{0, 1, 2, 3}));
}

void tst_WebRemote::webSocketNeedsTheTokenAndTheOrigin_data()
{
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<int>("status");
    QTest::newRow("no token") << QByteArray("Origin: http://127.0.0.1:%P\r\n") << 401;
    QTest::newRow("wrong cookie") << QByteArray("Origin: http://127.0.0.1:%P\r\nCookie: fernoa4_token=x\r\n") << 401;
    QTest::newRow("another origin") << QByteArray("Origin: http://evil.example\r\nCookie: fernoa4_token=%T\r\n") << 403;
    QTest::newRow("origin of another port") << QByteArray("Origin: http://127.0.0.1:1\r\nCookie: fernoa4_token=%T\r\n") << 403;
    QTest::newRow("bearer, no origin") << QByteArray("Authorization: Bearer %T\r\n") << 101;
    QTest::newRow("localhost") << QByteArray("Origin: http://localhost:%P\r\nCookie: fernoa4_token=%T\r\n") << 403;
}

void tst_WebRemote::webSocketNeedsTheTokenAndTheOrigin()
{
    QFETCH(QByteArray, headers);
    QFETCH(int, status);
    Served s;
    QByteArray response;
    QVERIFY(whileServing([&] {
        const int fd = connectTo(s.port);
        sendAll(fd, s.request(upgradeRequest(s.port, headers)));
        response = readUntil(fd, [](const QByteArray &r) { return r.contains("\r\n\r\n"); });
        ::close(fd);
    }));
    QCOMPARE(WebClient::status(response), status);
}

void tst_WebRemote::watcherThatDoesNotReadIsDropped()
{
    Served s;
    SlowWatcher watcher([&s] {
        const int fd = connectToChannel(s.path);
        sendAll(fd, "watch\n");
        return fd;
    });
    QVERIFY(QTest::qWaitFor([&] { return watcher.opened.load(); }, 5000));
    QTest::qWait(50);
    // A kilobyte a change: far more than the channel keeps for a client.
    for (int i = 0; i < 1000; ++i) {
        ++s.n;
        s.feed.MayHaveChanged();
        QCoreApplication::processEvents();
    }
    QVERIFY(watcher.finish());
    QVERIFY(watcher.closed);
    QVERIFY2(watcher.states < 1000, qPrintable(QString::number(watcher.states)));
}

void tst_WebRemote::webSocketThatDoesNotReadIsDropped()
{
    Served s;
    SlowWatcher watcher([&s] {
        const int fd = connectTo(s.port);
        sendAll(fd, upgradeRequest(s.port, "Authorization: Bearer " + Token + "\r\n"));
        return fd;
    });
    QVERIFY(QTest::qWaitFor([&] { return watcher.opened.load(); }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return s.web.Connections() == 1; }, 5000));
    QTest::qWait(50);
    for (int i = 0; i < 1000; ++i) {
        ++s.n;
        s.feed.MayHaveChanged();
        QCoreApplication::processEvents();
    }
    QVERIFY(watcher.finish());
    QVERIFY(watcher.closed);
    QVERIFY2(watcher.states < 1000, qPrintable(QString::number(watcher.states)));
    QCOMPARE(s.web.Connections(), 0);
}

void tst_WebRemote::connectionsAreCapped()
{
    Served s;
    std::atomic<bool> opened = false, checked = false, drained = false;
    QByteArray after;
    std::thread client([&] {
        std::vector<int> fds;
        for (int i = 0; i < 200; ++i)
            if (const int fd = connectTo(s.port); fd >= 0)
                fds.push_back(fd);
        opened = true;
        while (!checked)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (int fd : fds)
            ::close(fd);
        while (!drained)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        after = exchange(s.port, s.request("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:%P\r\nConnection: close\r\n"
                                           "Authorization: Bearer %T\r\n\r\n"));
    });
    QVERIFY(QTest::qWaitFor([&] { return opened.load(); }, 20000));
    QTest::qWait(300);
    const int held = s.web.Connections();
    checked = true;
    // Once the server has seen them go, it takes connections again.
    const bool gone = QTest::qWaitFor([&] { return s.web.Connections() == 0; }, 10000);
    drained = true;
    const bool answered = QTest::qWaitFor([&] { return !after.isEmpty(); }, 10000);
    client.join();
    QVERIFY(gone);
    QVERIFY(answered);
    QCOMPARE(held, WebRemote::MaxConnections);
    QCOMPARE(WebClient::status(after), 200);
}

void tst_WebRemote::acceptingGoesOnAfterDescriptorsRanOut()
{
    Served s;
    std::atomic<bool> connected = false;
    QByteArray response;
    std::thread client([&] {
        const int fd = connectTo(s.port);
        sendAll(fd, s.request("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:%P\r\nConnection: close\r\nAuthorization: Bearer %T\r\n\r\n"));
        connected = true;
        response = readToEnd(fd, 10000);
        ::close(fd);
    });
    // The connection waits in the queue while this thread serves nothing.
    while (!connected)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    rlimit was{};
    ::getrlimit(RLIMIT_NOFILE, &was);
    rlimit few = was;
    few.rlim_cur = std::min<rlim_t>(was.rlim_cur, 1024);
    ::setrlimit(RLIMIT_NOFILE, &few);
    std::vector<int> taken;
    for (int fd; (fd = ::dup(0)) >= 0;)
        taken.push_back(fd);
    const int error = errno;
    QTest::qWait(300);
    const bool answeredMeanwhile = !response.isEmpty();
    for (int fd : taken)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &was);
    QVERIFY(QTest::qWaitFor([&] { return !response.isEmpty(); }, 10000));
    client.join();
    QCOMPARE(error, EMFILE);
    QVERIFY(!answeredMeanwhile);
    QCOMPARE(WebClient::status(response), 200);
}

QTEST_MAIN(tst_WebRemote)
#include "tst_WebRemote.moc"
