// The command channel's line protocol and who may use it: requests are
// answered a line each, in order; an over-long line, bytes that are not
// UTF-8 and control characters are answered with an error and the
// connection goes on; a command that waits keeps its connection's order
// and lets other connections through; the socket is its owner's only, and
// a peer of another user is refused on either side.
#include "remote/CommandChannel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <cerrno>
#include <ctime>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

// Runs a blocking client on a thread of its own while this thread serves.
template <typename Client>
void whileServing(Client client)
{
    std::atomic<bool> done = false;
    std::thread t([&] {
        client();
        done = true;
    });
    const bool ended = QTest::qWaitFor([&] { return done.load(); }, 10000);
    t.join();
    QVERIFY(ended);
}

// What a client that sends these bytes reads back until the given number
// of lines has come, followed by "[closed]" when the channel closes the
// connection first; before the bytes after the first line it waits until
// ready() holds. Blocking: for a thread other than the serving one.
QByteArray talk(const QString &path, const QByteArray &sent, int lines, const std::function<bool()> &ready = [] { return true; })
{
    QByteArray received;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(3000))
        return received;
    const qsizetype firstLine = sent.indexOf('\n') + 1;
    socket.write(sent.left(firstLine > 0 ? firstLine : sent.size()));
    socket.waitForBytesWritten(3000);
    while (!ready())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (firstLine > 0)
        socket.write(sent.mid(firstLine));
    while (received.count('\n') < lines && socket.waitForReadyRead(3000))
        received += socket.readAll();
    if (received.count('\n') < lines && socket.state() != QLocalSocket::ConnectedState)
        received += "[closed]";
    return received;
}

QByteArray exchange(const QString &path, const QByteArray &sent, int lines)
{
    QByteArray received;
    whileServing([&] { received = talk(path, sent, lines); });
    return received;
}

sockaddr_un addressOf(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()) + 1);
    return address;
}

// What a client on a plain socket reads back after sending all of sent
// before it reads, shutting its sending side after it when told, until the
// given number of lines has come or the channel closes. Blocking.
QByteArray sendAllThenRead(const QString &path, const QByteArray &sent, int lines, bool shutSending)
{
    QByteArray received;
    const sockaddr_un address = addressOf(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        && ::send(fd, sent.constData(), size_t(sent.size()), MSG_NOSIGNAL) == ssize_t(sent.size())) {
        if (shutSending)
            ::shutdown(fd, SHUT_WR);
        char buffer[65536];
        pollfd wait{fd, POLLIN, 0};
        while (received.count('\n') < lines && ::poll(&wait, 1, 3000) == 1) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            received.append(buffer, n);
        }
    }
    ::close(fd);
    return received;
}

// What a client on a non-blocking socket reads back while it sends all of
// sent, until the given number of lines has come. With stallMs it first
// sends without reading until the channel has taken nothing more for that
// long, and sets taken to what it had sent by then. Blocking.
QByteArray sendWhileReading(const QString &path, const QByteArray &sent, int lines, int stallMs = 0, qsizetype *taken = nullptr)
{
    QByteArray received;
    const sockaddr_un address = addressOf(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return received;
    }
    qsizetype at = 0;
    if (stallMs > 0) {
        for (;;) {
            pollfd wait{fd, POLLOUT, 0};
            if (at == sent.size() || ::poll(&wait, 1, stallMs) != 1)
                break;
            const ssize_t n = ::send(fd, sent.constData() + at, size_t(sent.size() - at), MSG_NOSIGNAL);
            if (n > 0)
                at += n;
            else if (errno != EAGAIN)
                break;
        }
        if (taken)
            *taken = at;
    }
    char buffer[65536];
    while (received.count('\n') < lines) {
        pollfd wait{fd, short(POLLIN | (at < sent.size() ? POLLOUT : 0)), 0};
        if (::poll(&wait, 1, 3000) != 1)
            break;
        if (wait.revents & POLLIN) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            received.append(buffer, n);
        }
        if ((wait.revents & POLLOUT) && at < sent.size()) {
            const ssize_t n = ::send(fd, sent.constData() + at, size_t(sent.size() - at), MSG_NOSIGNAL);
            if (n > 0)
                at += n;
        }
    }
    ::close(fd);
    return received;
}

// Waits for a forked child while this thread serves; its exit status, or
// -1 when it did not end normally.
int waitForChild(pid_t child)
{
    int status = 0;
    if (!QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000))
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

class tst_CommandChannel : public QObject
{
    Q_OBJECT
private slots:
    void requestsAnsweredInOrder_data();
    void requestsAnsweredInOrder();
    void waitingCommandKeepsItsConnectionsOrder();
    void answersBeyondTheSocketsBufferArriveWhole();
    void clientThatDoesNotReadIsHeldBack();
    void clientThatHasSentAllGetsItsAnswers();
    void connectionsBeyondTheCapTakeTheIdlestsPlace();
    void outOfDescriptorsPausesAccepting();
    void clientGoneWhileItsCommandRuns();
    void socketIsTheOwnersOnly();
    void socketFileGoesWithTheChannel();
    void peerOfAnotherUserIsRefused();
    void serverOfAnotherUserIsNone();
};

void tst_CommandChannel::requestsAnsweredInOrder_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QByteArray>("answered");
    QTest::addColumn<int>("raised");

    const QByteArray longest = "echo " + QByteArray(CommandChannel::MaxLineBytes - 5, 'x');
    const QByteArray tooLong = "error: line longer than 4096 bytes\n";
    QTest::newRow("raise") << QByteArray("raise\n") << 1 << QByteArray("ok\n") << 1;
    QTest::newRow("unknown command") << QByteArray("jump now\n") << 1
                                     << QByteArray("error: unknown command: jump\n") << 0;
    QTest::newRow("two on one connection") << QByteArray("raise\nfly\n") << 2
                                           << QByteArray("ok\nerror: unknown command: fly\n") << 1;
    QTest::newRow("arguments") << QByteArray("echo a b\n") << 1 << QByteArray("ok a b\n") << 0;
    QTest::newRow("Japanese arguments") << QByteArray("echo 系統 ①\n") << 1 << QByteArray("ok 系統 ①\n") << 0;
    QTest::newRow("CR LF") << QByteArray("echo a\r\nraise\r\n") << 2 << QByteArray("ok a\nok\n") << 1;
    // A byte-order mark, as an editor or a script may put first, is dropped;
    // one inside the arguments stays.
    QTest::newRow("byte-order mark first") << QByteArray("\xef\xbb\xbfraise\n\xef\xbb\xbf" "echo a\n") << 2
                                           << QByteArray("ok\nok a\n") << 1;
    QTest::newRow("byte-order mark inside") << QByteArray("echo \xef\xbb\xbf" "a\n") << 1
                                            << QByteArray("ok \xef\xbb\xbf" "a\n") << 0;
    QTest::newRow("longest line") << longest + '\n' << 1 << "ok " + longest.mid(5) + '\n' << 0;
    // Every refused line is answered and the connection goes on.
    QTest::newRow("one byte too long") << "echo " + QByteArray(CommandChannel::MaxLineBytes - 4, 'x') + "\nraise\n" << 2
                                       << tooLong + "ok\n" << 1;
    QTest::newRow("much too long") << "raise " + QByteArray(10 * CommandChannel::MaxLineBytes, 'x') + "\nraise\n" << 2
                                   << tooLong + "ok\n" << 1;
    QTest::newRow("endless line") << QByteArray(4 * CommandChannel::MaxLineBytes, 'x') << 1 << tooLong << 0;
    QTest::newRow("empty line") << QByteArray("\nraise\n") << 2 << QByteArray("error: no command\nok\n") << 1;
    const QByteArray notUtf8 = "error: the request is not UTF-8 text\nok\n";
    QTest::newRow("binary bytes") << QByteArray("raise \xff\xfe\x80\nraise\n") << 2 << notUtf8 << 1;
    QTest::newRow("overlong slash") << QByteArray("echo \xc0\xaf\nraise\n") << 2 << notUtf8 << 1;
    QTest::newRow("encoded surrogate") << QByteArray("echo \xed\xa0\x80\nraise\n") << 2 << notUtf8 << 1;
    QTest::newRow("cut sequence") << QByteArray("echo \xe7\xb3\nraise\n") << 2 << notUtf8 << 1;
    const QByteArray control = "error: the request holds a control character\nok\n";
    QTest::newRow("NUL") << QByteArray("raise\0x\nraise\n", 15) << 2 << control << 1;
    QTest::newRow("tab") << QByteArray("echo\ta\nraise\n") << 2 << control << 1;
    QTest::newRow("escape") << QByteArray("echo \x1b[2J\nraise\n") << 2 << control << 1;
    QTest::newRow("CR inside") << QByteArray("echo a\rb\nraise\n") << 2 << control << 1;
    QTest::newRow("DEL") << QByteArray("echo \x7f\nraise\n") << 2 << control << 1;
    QTest::newRow("C1 control") << QByteArray("echo \xc2\x85\nraise\n") << 2 << control << 1;
}

void tst_CommandChannel::requestsAnsweredInOrder()
{
    QFETCH(QByteArray, sent);
    QFETCH(int, lines);
    QFETCH(QByteArray, answered);
    QFETCH(int, raised);

    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("channel"));
    CommandChannel channel;
    int raises = 0;
    channel.SetCommand(QStringLiteral("raise"), [&raises](const QString &) {
        ++raises;
        return QStringLiteral("ok");
    });
    channel.SetCommand(QStringLiteral("echo"), [](const QString &arguments) { return QStringLiteral("ok ") + arguments; });
    QVERIFY2(channel.Listen(path), qPrintable(channel.ErrorString()));

    QCOMPARE(exchange(path, sent, lines), answered);
    QCOMPARE(raises, raised);
}

// A command that lets events in while it runs: a request that comes on
// its connection meanwhile waits for its answer; another connection is
// answered at once.
void tst_CommandChannel::waitingCommandKeepsItsConnectionsOrder()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("channel"));
    CommandChannel channel;
    std::atomic<bool> waiting = false;
    QStringList ran;
    channel.SetCommand(QStringLiteral("wait"), [&](const QString &) {
        ran << QStringLiteral("wait");
        waiting = true;
        QEventLoop loop;
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
        waiting = false;
        ran << QStringLiteral("waited");
        return QStringLiteral("ok waited");
    });
    channel.SetCommand(QStringLiteral("echo"), [&](const QString &arguments) {
        ran << arguments;
        return QStringLiteral("ok ") + arguments;
    });
    QVERIFY(channel.Listen(path));

    QByteArray first, other;
    whileServing([&] {
        std::thread second([&] {
            while (!waiting)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            other = talk(path, "echo b\n", 1);
        });
        first = talk(path, "wait\necho a\n", 2, [&] { return waiting.load(); });
        second.join();
    });
    QCOMPARE(first, QByteArray("ok waited\nok a\n"));
    QCOMPARE(other, QByteArray("ok b\n"));
    QCOMPARE(ran, (QStringList{QStringLiteral("wait"), QStringLiteral("b"), QStringLiteral("waited"), QStringLiteral("a")}));
}

// A client that sends many requests as it reads: answers beyond what the
// socket holds arrive whole and in order.
void tst_CommandChannel::answersBeyondTheSocketsBufferArriveWhole()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("channel"));
    CommandChannel channel;
    channel.SetCommand(QStringLiteral("echo"), [](const QString &arguments) { return QStringLiteral("ok ") + arguments; });
    QVERIFY(channel.Listen(path));

    QByteArray sent, expected;
    for (int i = 0; i < 400; ++i) {
        const QByteArray words = QByteArray::number(i) + ' ' + QByteArray(4000, char('a' + i % 26));
        sent += "echo " + words + '\n';
        expected += "ok " + words + '\n';
    }
    QByteArray received;
    whileServing([&] { received = sendWhileReading(path, sent, 400); });
    QCOMPARE(received.size(), expected.size());
    QCOMPARE(received, expected);
}

// A client that writes without reading is read from only while little of
// its answers waits: what the channel takes stays bounded (without the
// bound it would take all 16 MB), and once the client reads, every
// request is answered in order.
void tst_CommandChannel::clientThatDoesNotReadIsHeldBack()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("channel"));
    CommandChannel channel;
    channel.SetCommand(QStringLiteral("echo"), [](const QString &arguments) { return QStringLiteral("ok ") + arguments; });
    QVERIFY(channel.Listen(path));

    QByteArray sent, expected;
    for (int i = 0; i < 4000; ++i) {
        const QByteArray words = QByteArray::number(i) + ' ' + QByteArray(4000, char('a' + i % 26));
        sent += "echo " + words + '\n';
        expected += "ok " + words + '\n';
    }
    QByteArray received;
    qsizetype taken = 0;
    whileServing([&] { received = sendWhileReading(path, sent, 4000, 500, &taken); });
    QVERIFY2(taken < 2 * 1024 * 1024, qPrintable(QString::number(taken)));
    QVERIFY(taken > CommandChannel::MaxUnsentBytes);
    QCOMPARE(received.size(), expected.size());
    QVERIFY(received == expected);
}

// Past MaxConnections idle connections a new one is still answered: the
// ones idle longest give way, in the order they came.
void tst_CommandChannel::connectionsBeyondTheCapTakeTheIdlestsPlace()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("channel"));
    CommandChannel channel;
    channel.SetCommand(QStringLiteral("raise"), [](const QString &) { return QStringLiteral("ok"); });
    QVERIFY(channel.Listen(path));

    const int idle = int(CommandChannel::MaxConnections) + 6;
    std::vector<int> fds;
    QList<int> closed;
    CommandChannel::Answer answer{CommandChannel::Reply::NoServer, {}};
    const sockaddr_un address = addressOf(path);
    whileServing([&] {
        for (int i = 0; i < idle; ++i) {
            fds.push_back(::socket(AF_UNIX, SOCK_STREAM, 0));
            ::connect(fds.back(), reinterpret_cast<const sockaddr *>(&address), sizeof address);
            // Each one taken before the next, so they are idle in order.
            ::send(fds.back(), "raise\n", 6, MSG_NOSIGNAL);
            char reply[8];
            pollfd wait{fds.back(), POLLIN, 0};
            if (::poll(&wait, 1, 3000) == 1)
                ::read(fds.back(), reply, sizeof reply);
        }
        answer = CommandChannel::Ask(path, QStringLiteral("raise"), 3000);
        for (int i = 0; i < idle; ++i) {
            pollfd wait{fds[size_t(i)], POLLIN, 0};
            char byte = 0;
            if (::poll(&wait, 1, 0) == 1 && ::read(fds[size_t(i)], &byte, 1) == 0)
                closed << i;
            ::close(fds[size_t(i)]);
        }
    });
    QCOMPARE(int(answer.reply), int(CommandChannel::Reply::Answered));
    QCOMPARE(answer.line, QStringLiteral("ok"));
    QCOMPARE(closed, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
}

// Out of descriptors, connections wait in the socket's queue without the
// channel trying to take them again and again (a core's worth of time
// spent), and are taken once descriptors are free again.
void tst_CommandChannel::outOfDescriptorsPausesAccepting()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("channel"));
    CommandChannel channel;
    channel.SetCommand(QStringLiteral("raise"), [](const QString &) { return QStringLiteral("ok"); });
    QVERIFY(channel.Listen(path));

    // Clients in a child, whose descriptors are its own: 40 connections
    // held until told to go, then one request.
    int go[2];
    QVERIFY(::pipe(go) == 0);
    const sockaddr_un address = addressOf(path);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(go[1]);
        std::vector<int> fds;
        for (int i = 0; i < 40; ++i) {
            fds.push_back(::socket(AF_UNIX, SOCK_STREAM, 0));
            if (::connect(fds.back(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
                ::_exit(2);
        }
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1)
            ::_exit(3);
        for (int fd : fds)
            ::close(fd);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || ::send(fd, "raise\n", 6, MSG_NOSIGNAL) != 6)
            ::_exit(4);
        char reply[4] = {};
        pollfd wait{fd, POLLIN, 0};
        ::_exit(::poll(&wait, 1, 5000) == 1 && ::read(fd, reply, 3) == 3 && QByteArray(reply) == "ok\n" ? 0 : 1);
    }
    ::close(go[0]);
    QVERIFY(child > 0);

    // This process may open a few descriptors more, fewer than 40.
    rlimit was{};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &was) == 0);
    const rlim_t open = rlim_t(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
    rlimit low = was;
    low.rlim_cur = open + 8;
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
    timespec before{}, after{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    QTest::qWait(1000);
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &was) == 0);
    const double busy = double(after.tv_sec - before.tv_sec) + double(after.tv_nsec - before.tv_nsec) / 1e9;
    QVERIFY2(busy < 0.3, qPrintable(QStringLiteral("%1 s of processor time in 1 s").arg(busy)));

    QVERIFY(::write(go[1], "g", 1) == 1);
    ::close(go[1]);
    QCOMPARE(waitForChild(child), 0);
}

// One that shuts its sending side after the requests still reads the answers.
void tst_CommandChannel::clientThatHasSentAllGetsItsAnswers()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("channel"));
    CommandChannel channel;
    channel.SetCommand(QStringLiteral("echo"), [](const QString &arguments) { return QStringLiteral("ok ") + arguments; });
    QVERIFY(channel.Listen(path));

    QByteArray received;
    whileServing([&] { received = sendAllThenRead(path, "echo a\necho b\n", 2, true); });
    QCOMPARE(received, QByteArray("ok a\nok b\n"));
}

// A client that leaves while its command runs: the command ends, its
// connection is closed, and the channel serves the next client.
void tst_CommandChannel::clientGoneWhileItsCommandRuns()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("channel"));
    CommandChannel channel;
    std::atomic<bool> waiting = false;
    bool waited = false;
    channel.SetCommand(QStringLiteral("wait"), [&](const QString &) {
        waiting = true;
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        waited = true;
        return QStringLiteral("ok waited");
    });
    channel.SetCommand(QStringLiteral("echo"), [](const QString &arguments) { return QStringLiteral("ok ") + arguments; });
    QVERIFY(channel.Listen(path));
    const auto openFiles = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size(); };
    const qsizetype before = openFiles();

    const sockaddr_un address = addressOf(path);
    whileServing([&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            return;
        ::send(fd, "wait\necho late\n", 16, MSG_NOSIGNAL);
        while (!waiting)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::close(fd);
    });
    QVERIFY(QTest::qWaitFor([&] { return waited; }, 3000));
    QCOMPARE(exchange(path, "echo next\n", 1), QByteArray("ok next\n"));
    QTRY_COMPARE(openFiles(), before);
}

void tst_CommandChannel::socketIsTheOwnersOnly()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("channel"));
    CommandChannel channel;
    QVERIFY(channel.Listen(path));
    struct stat info{};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
    QCOMPARE(info.st_uid, ::geteuid());
}

// The socket file is removed when the channel ends; one that took its name
// meanwhile (a later run's) stays.
void tst_CommandChannel::socketFileGoesWithTheChannel()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("channel"));
    {
        CommandChannel channel;
        QVERIFY(channel.Listen(path));
        QVERIFY(QFileInfo::exists(path));
    }
    QVERIFY(!QFileInfo::exists(path));

    auto first = std::make_unique<CommandChannel>();
    QVERIFY(first->Listen(path));
    CommandChannel later;
    QVERIFY(later.Listen(path));
    first.reset();
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(CommandChannel::Ask(path, QStringLiteral("raise"), 0).reply, CommandChannel::Reply::NoAnswer);
}

// Even where the socket's mode would let another user in, the channel
// closes such a connection unanswered.
void tst_CommandChannel::peerOfAnotherUserIsRefused()
{
    if (::geteuid() != 0)
        QSKIP("needs root to act as another user");
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("channel"));
    CommandChannel channel;
    int raises = 0;
    channel.SetCommand(QStringLiteral("raise"), [&raises](const QString &) {
        ++raises;
        return QStringLiteral("ok");
    });
    QVERIFY(channel.Listen(path));
    QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), 0777) == 0);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0777) == 0);

    const sockaddr_un address = addressOf(path);
    const pid_t child = ::fork();
    if (child == 0) {
        // As another user: 2 when it cannot connect, 1 when answered.
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            ::_exit(2);
        if (::send(fd, "raise\n", 6, MSG_NOSIGNAL) != 6)
            ::_exit(0);  // closed before the request was taken
        pollfd wait{fd, POLLIN, 0};
        char byte = 0;
        ::_exit(::poll(&wait, 1, 3000) == 1 && ::read(fd, &byte, 1) == 1 ? 1 : 0);
    }
    QVERIFY(child > 0);
    QCOMPARE(waitForChild(child), 0);
    QCOMPARE(raises, 0);
}

// A socket at the channel's name that another user serves is not taken
// for this user's program.
void tst_CommandChannel::serverOfAnotherUserIsNone()
{
    if (::geteuid() != 0)
        QSKIP("needs root to act as another user");
    QTemporaryDir runtime;
    QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), 0777) == 0);
    const QString path = runtime.filePath(QStringLiteral("channel"));
    const sockaddr_un address = addressOf(path);
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // As another user: serves one connection with "ok" to whatever comes.
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0)
            ::_exit(2);
        ::chmod(address.sun_path, 0777);
        if (::write(ready[1], "r", 1) != 1)
            ::_exit(4);
        const int peer = ::accept(fd, nullptr, nullptr);
        char line[16];
        if (::read(peer, line, sizeof line) > 0)
            ::send(peer, "ok\n", 3, MSG_NOSIGNAL);
        ::_exit(0);
    }
    QVERIFY(child > 0);
    char byte = 0;
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
    ::close(ready[0]);
    ::close(ready[1]);

    CommandChannel::Answer asked{CommandChannel::Reply::Answered, {}};
    whileServing([&] { asked = CommandChannel::Ask(path, QStringLiteral("raise"), 3000); });
    QCOMPARE(int(asked.reply), int(CommandChannel::Reply::NoServer));
    ::kill(child, SIGKILL);
    waitForChild(child);
}

QTEST_GUILESS_MAIN(tst_CommandChannel)
#include "tst_CommandChannel.moc"
