// The browser remote on the whole simulator: a command line posted over
// HTTP is answered as the command channel answers the same line, and each
// change of what "state" tells (route set, row, counters, display clear,
// late night, backlight, auto-run) reaches the watchers, once the change
// is made.
#include "SimulatorFixture.h"
#include "WebClient.h"

#include "app/RemoteCommands.h"
#include "app/StateChanges.h"
#include "remote/CommandChannel.h"
#include "remote/StateFeed.h"
#include "remote/WebRemote.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <sys/un.h>

using namespace WebClient;

namespace {

const QByteArray Token = "test-token-0123456789abcdefABCDEF";

struct Served
{
    SimulatorFixture f;
    RemoteCommands commands{f.sim};
    CommandChannel channel;
    StateFeed feed{[this] { return commands.State(); }};
    WebRemote web{[this](const QByteArray &line) { return channel.Run(line); }, feed};
    QString path = f.folder.filePath(QStringLiteral("channel"));

    Served()
    {
        commands.Install(channel);
        StateChanges::Connect(f.sim, feed);
        channel.SetWatch(feed);
        if (!channel.Listen(path) || !web.Listen(QHostAddress::LocalHost, 0, Token))
            qFatal("cannot serve");
        f.writeRoute(QStringLiteral("1"), Hy3Bytes::numbered(4));
    }

    // The answer over HTTP, as JSON.
    QJsonObject post(const QByteArray &line)
    {
        QByteArray response;
        const QByteArray request = "POST /api/command HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nAuthorization: Bearer " + Token
                                   + "\r\nContent-Length: " + QByteArray::number(line.size()) + "\r\n\r\n" + line;
        if (!whileServing([&] { response = exchange(web.Port(), request); }))
            return {};
        return QJsonDocument::fromJson(body(response)).object();
    }

    // The answer on the command channel's socket.
    QString ask(const QByteArray &line)
    {
        QByteArray answer;
        whileServing([&] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray name = QFile::encodeName(path);
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()) + 1);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
                sendAll(fd, line + '\n');
                answer = readUntil(fd, [](const QByteArray &r) { return r.contains('\n'); });
            }
            ::close(fd);
        });
        return QString::fromUtf8(answer.left(answer.indexOf('\n')));
    }
};

} // namespace

class tst_WebRemoteCommands : public QObject
{
    Q_OBJECT
private slots:
    void sameAnswersAsTheSocket();
    void changesAreFed_data();
    void changesAreFed();
};

// The same lines, one after the other, on two runs alike: one asked on
// the socket, one over HTTP.
void tst_WebRemoteCommands::sameAnswersAsTheSocket()
{
    const QList<QByteArray> lines{"next",          "route 1",       "section 1",     "route 123456",   "reset",
                                  "next",          "back",          "back",          "late-night on",  "backlight on2",
                                  "backlight 9",   "clear",         "next",          "clear",          "tape-next",
                                  "tape-back",     "tape-stop",     "zoom 1",        "zoom 9",         "fullscreen off",
                                  "auto-run off",  "state",         "jump",          "route 1;touch x", "",
                                  "state extra",   "section \xff"};
    Served socket, http;
    for (const QByteArray &line : lines) {
        const QString asked = socket.ask(line);
        const QJsonObject posted = http.post(line);
        QCOMPARE(posted.value(QStringLiteral("answer")).toString(), asked);
        QCOMPARE(posted.value(QStringLiteral("ok")).toBool(), asked.startsWith(QStringLiteral("ok")));
    }
    QCOMPARE(http.commands.State(), socket.commands.State());
}

void tst_WebRemoteCommands::changesAreFed_data()
{
    QTest::addColumn<QList<QByteArray>>("before");
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QString>("field");  // what the change is seen in

    const QList<QByteArray> set{"route 1", "section 1", "reset"};
    QTest::newRow("route set") << QList<QByteArray>{"route 1", "section 1"} << QByteArray("reset") << QStringLiteral("route");
    QTest::newRow("row") << set << QByteArray("next") << QStringLiteral("row");
    QTest::newRow("counters") << set << QByteArray("next") << QStringLiteral("counters");
    QTest::newRow("cleared") << set << QByteArray("clear") << QStringLiteral("cleared");
    QTest::newRow("late night") << set << QByteArray("late-night on") << QStringLiteral("lateNight");
    QTest::newRow("backlight") << QList<QByteArray>{} << QByteArray("backlight on1") << QStringLiteral("backlight");
    QTest::newRow("auto-run") << set << QByteArray("auto-run on") << QStringLiteral("autoRun");
}

void tst_WebRemoteCommands::changesAreFed()
{
    QFETCH(QList<QByteArray>, before);
    QFETCH(QByteArray, change);
    QFETCH(QString, field);
    Served s;
    for (const QByteArray &line : before)
        QVERIFY(s.channel.Run(line).startsWith(QStringLiteral("ok")));
    QCoreApplication::processEvents();
    const QJsonObject was = QJsonDocument::fromJson(s.commands.State().toUtf8()).object();
    QSignalSpy fed(&s.feed, &StateFeed::Changed);
    QVERIFY(s.channel.Run(change).startsWith(QStringLiteral("ok")));
    QVERIFY(QTest::qWaitFor([&] { return !fed.isEmpty() && fed.last().first().toString() == s.commands.State(); }, 2000));
    const QJsonObject now = QJsonDocument::fromJson(fed.last().first().toString().toUtf8()).object();
    QVERIFY(now.value(field) != was.value(field));
    s.channel.Run("auto-run off");
}

QTEST_MAIN(tst_WebRemoteCommands)
#include "tst_WebRemoteCommands.moc"
