// The browser remote on 127.0.0.1, served by the whole simulator on its
// event loop while the client runs on another thread: a command over HTTP
// ("state", answered on a kept-alive connection), and a change made over
// HTTP ("backlight", a panel repaint) until its push on the WebSocket
// arrives.
#include "app/RemoteCommands.h"
#include "app/Simulator.h"
#include "app/StateChanges.h"
#include "platform/Dialogs.h"
#include "remote/CommandChannel.h"
#include "remote/StateFeed.h"
#include "remote/WebRemote.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const QByteArray Token = "bench-token-0123456789abcdefABCDEF";
quint16 port = 0;

int connectTo()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return -1;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// Reads until the bytes hold what is waited for.
bool readUntil(int fd, QByteArray &received, const QByteArray &waited)
{
    while (!received.contains(waited)) {
        pollfd wait{fd, POLLIN, 0};
        char buffer[65536];
        if (::poll(&wait, 1, 5000) <= 0)
            return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        received.append(buffer, n);
    }
    return true;
}

QByteArray post(const QByteArray &line)
{
    return "POST /api/command HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\nAuthorization: Bearer " + Token
           + "\r\nContent-Length: " + QByteArray::number(line.size()) + "\r\n\r\n" + line;
}

}

static void BM_CommandOverHttp(benchmark::State &state)
{
    const int fd = connectTo();
    const QByteArray request = post("state");
    for (auto _ : state) {
        ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        QByteArray received;
        if (!readUntil(fd, received, "\"ok\":true}")) {
            state.SkipWithError("no answer");
            break;
        }
    }
    ::close(fd);
}
BENCHMARK(BM_CommandOverHttp)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

static void BM_PushAfterChangeOverHttp(benchmark::State &state)
{
    const int events = connectTo();
    const QByteArray upgrade = "GET /api/events HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                               + "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
                                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nAuthorization: Bearer "
                               + Token + "\r\n\r\n";
    ::send(events, upgrade.constData(), size_t(upgrade.size()), MSG_NOSIGNAL);
    QByteArray pushed;
    readUntil(events, pushed, "\"tapeRow\"");
    const int commands = connectTo();
    // Each time another light than the one on.
    const QList<QByteArray> lights{"off", "on1", "on2"};
    qsizetype on = 0;
    while (on < lights.size() && !pushed.contains("\"backlight\":\"" + lights[on] + '"'))
        ++on;
    for (auto _ : state) {
        on = (on + 1) % lights.size();
        const QByteArray request = post("backlight " + lights[on]);
        const QByteArray shown = "\"backlight\":\"" + lights[on] + '"';
        ::send(commands, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        pushed.clear();
        if (!readUntil(events, pushed, shown)) {
            state.SkipWithError("no push");
            break;
        }
        state.PauseTiming();
        QByteArray answer;
        readUntil(commands, answer, "\"ok\":true}");
        state.ResumeTiming();
    }
    ::close(commands);
    ::close(events);
}
BENCHMARK(BM_PushAfterChangeOverHttp)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Dialogs dialogs;
    Simulator sim(dir.path(), QStringLiteral("fernoa4"), dialogs);
    sim.SetExitHandler([] {});
    sim.start();
    RemoteCommands commands(sim);
    CommandChannel channel;
    commands.Install(channel);
    StateFeed feed([&commands] { return commands.State(); });
    StateChanges::Connect(sim, feed);
    WebRemote web([&channel](const QByteArray &line) { return channel.Run(line); }, feed);
    if (!web.Listen(QHostAddress::LocalHost, 0, Token))
        return 1;
    port = web.Port();
    benchmark::Initialize(&argc, argv);
    // The client measures on a thread of its own; this one serves.
    std::thread client([] {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    const int status = app.exec();
    client.join();
    return status;
}
