// The browser remote of the real program: off unless its settings say so
// (no port open, the network library not loaded); when they do, its module
// is loaded, its token made and kept in fernoa4.ini, requests without it
// are refused (and a missing module is told in one line, the program running
// on), a command over HTTP reaches the watchers
// of the command channel, and Debian's chromium, driven by playwright-core,
// loads the phone page, taps 系統 1 区間 1 リセット and データ送り and shows
// the stop the program shows.
#include "ProgramUnderX.h"
#include "SetUpByTest.h"
#include "WebClient.h"

#include "remote/OneInstance.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTcpServer>

#include <algorithm>
#include <cstring>
#include <sys/un.h>

using namespace WebClient;

namespace {

const QString CloseQuestion = QStringLiteral("フェルノアの終了確認");

// The inodes of the TCP sockets that listen, on the whole machine.
QSet<QString> listeningInodes()
{
    QSet<QString> inodes;
    for (const QString &table : {QStringLiteral("/proc/net/tcp"), QStringLiteral("/proc/net/tcp6")}) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 9 && fields[3] == "0A")
                inodes.insert(QString::fromLatin1(fields[9]));
        }
    }
    return inodes;
}

// How many listening TCP sockets the process holds.
int listeningSocketsOf(qint64 pid)
{
    const QSet<QString> listening = listeningInodes();
    int n = 0;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.contains(QStringLiteral("socket:[")) && listening.contains(target.section(u'[', 1).chopped(1)))
            ++n;
    }
    return n;
}

// The shared objects the process has mapped.
QStringList mappedFiles(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    for (const QByteArray &line : maps.readAll().split('\n'))
        if (const qsizetype slash = line.indexOf(" /"); slash >= 0)
            files.append(QString::fromLocal8Bit(line.mid(slash + 1)));
    files.removeDuplicates();
    return files;
}

bool maps(qint64 pid, const QString &name)
{
    const QStringList files = mappedFiles(pid);
    return std::any_of(files.begin(), files.end(), [&](const QString &f) { return f.section(u'/', -1).startsWith(name); });
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QByteArray tokenIn(const QString &ini)
{
    QFile file(ini);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("Token="))
            return line.mid(6).trimmed();
    return {};
}

QByteArray get(quint16 port, const QByteArray &path, const QByteArray &headers)
{
    QByteArray response;
    whileServing([&] {
        response = exchange(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                                      + "\r\nConnection: close\r\n" + headers + "\r\n");
    });
    return response;
}

} // namespace

class tst_WebRemoteProgram : public QObject
{
    Q_OBJECT

    quint16 m_port = 0;
    std::unique_ptr<ProgramUnderX> m_run;
    QByteArray m_token;

    QJsonObject state()
    {
        const QByteArray response = get(m_port, "/api/state", "Authorization: Bearer " + m_token + "\r\n");
        return QJsonDocument::fromJson(body(response)).object();
    }
    QByteArray post(const QByteArray &line)
    {
        QByteArray response;
        whileServing([&] {
            response = exchange(m_port, "POST /api/command HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port)
                                            + "\r\nConnection: close\r\nAuthorization: Bearer " + m_token
                                            + "\r\nContent-Length: " + QByteArray::number(line.size()) + "\r\n\r\n" + line);
        });
        return body(response);
    }

private slots:
    void initTestCase()
    {
        if (!ProgramUnderX::toolsInstalled())
            QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
    }

    void offByDefault()
    {
        ProgramUnderX run;
        QVERIFY(run.ready());
        run.copyWebRemoteModule();
        QVERIFY(run.start());
        QTest::qWait(500);
        QCOMPARE(listeningSocketsOf(run.program.processId()), 0);
        // Nor is the network library loaded, nor the remote's module.
        QVERIFY(!maps(run.program.processId(), QStringLiteral("libQt6Network")));
        QVERIFY(!maps(run.program.processId(), QStringLiteral("fernoa4-webremote")));
        QVERIFY(!QFile::exists(run.folder.filePath(QStringLiteral("fernoa4.ini")))
                || tokenIn(run.folder.filePath(QStringLiteral("fernoa4.ini"))).isEmpty());
        run.requestClose();
        QVERIFY(run.answer(CloseQuestion, QStringLiteral("y")));
        QVERIFY(run.waitForExit(5000));
    }

    // Switched on, but its module is not there: the program says so in one
    // line and runs on without it.
    void startsWithoutItsModule()
    {
        ProgramUnderX run;
        QVERIFY(run.ready());
        QFile file(run.folder.filePath(QStringLiteral("fernoa4.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[WebRemote]\nEnabled=true\nPort=" + QByteArray::number(freePort()) + "\n");
        file.close();
        const QString exe = run.folder.filePath(QStringLiteral("fernoa4"));
        QVERIFY(QFile::copy(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/fernoa4"), exe));
        // Its standard error read here.
        run.program.setProcessEnvironment(run.environment());
        run.program.setWorkingDirectory(run.folder.path());
        run.program.start(exe, {});
        QVERIFY(run.program.waitForStarted(10000));
        QVERIFY(!run.window(QStringLiteral("集中操作盤"), 30000).isEmpty());
        QCOMPARE(listeningSocketsOf(run.program.processId()), 0);
        run.requestClose();
        QVERIFY(run.answer(CloseQuestion, QStringLiteral("y")));
        QVERIFY(run.waitForExit(5000));
        const QList<QByteArray> lines = run.program.readAllStandardError().split('\n');
        const auto notServed = std::count_if(lines.begin(), lines.end(), [](const QByteArray &line) {
            return line.startsWith("fernoa4: the browser remote is not served: ") && line.contains("fernoa4-webremote.so");
        });
        QCOMPARE(notServed, 1);
    }

    // Switched on in the settings file: its token made at start and kept.
    void servedWhenEnabled()
    {
        m_run = std::make_unique<ProgramUnderX>();
        QVERIFY(m_run->ready());
        m_run->copyWebRemoteModule();
        m_port = freePort();
        const QString ini = m_run->folder.filePath(QStringLiteral("fernoa4.ini"));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[WebRemote]\nEnabled=true\nPort=" + QByteArray::number(m_port) + "\n");
        file.close();
        QVERIFY(m_run->start({QStringLiteral("1.hy3"), QStringLiteral("4.hy3")}));
        m_token = tokenIn(ini);
        QCOMPARE(m_token.size(), 43);
        // Only its owner reads the file that holds the token now.
        QCOMPARE(QFileInfo(ini).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QCOMPARE(listeningSocketsOf(m_run->program.processId()), 1);
        // Served by the module beside the program.
        QVERIFY(mappedFiles(m_run->program.processId()).contains(m_run->folder.filePath(QStringLiteral("fernoa4-webremote.so"))));
        QCOMPARE(status(get(m_port, "/api/state", {})), 401);
        QCOMPARE(status(get(m_port, "/api/state", "Authorization: Bearer " + m_token + "\r\n")), 200);
        QCOMPARE(state().value(QStringLiteral("rowCount")).toInt(-1), 0);
    }

    // "watch" on the program's socket sees what a command over HTTP does.
    void watchSeesACommandOverHttp()
    {
        QVERIFY(m_run);
        const QString socket = OneInstance::SocketPath(m_run->settingsFile(), m_run->runtimeFolder());
        std::atomic<bool> started = false;
        QByteArray received;
        std::thread client([&] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray name = QFile::encodeName(socket);
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()) + 1);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
                sendAll(fd, "watch\n");
                received = readUntil(fd, [](const QByteArray &r) { return r.count('\n') >= 2; });
                started = true;
                received += readUntil(fd, [&received](const QByteArray &r) {
                    return (received + r).contains("\"backlight\":\"on2\"");
                }, 10000);
            }
            started = true;
            ::close(fd);
        });
        QVERIFY(QTest::qWaitFor([&] { return started.load(); }, 10000));
        QCOMPARE(post("backlight on2"), QByteArray("{\"answer\":\"ok\",\"ok\":true}"));
        client.join();
        QVERIFY2(received.startsWith("ok\nstate {"), received.left(100).constData());
        QVERIFY(received.contains("\"backlight\":\"on2\""));
        QCOMPARE(QJsonDocument::fromJson(received.split('\n').at(received.count('\n') - 1).mid(6)).object(), state());
    }

    // Where scripts/fetch-playwright.sh keeps it; empty without it or the browser.
    static QString playwright()
    {
        const QString cache = qEnvironmentVariable("XDG_CACHE_HOME", QDir::homePath() + QStringLiteral("/.cache"));
        const QString core = qEnvironmentVariable("FERNOA_NODE_CACHE", cache + QStringLiteral("/fernoa4/browser-test"))
                             + QStringLiteral("/node_modules/playwright-core");
        if (!QFileInfo::exists(core) || !QFileInfo::exists(QStringLiteral("/usr/bin/chromium")))
            return {};
        return core;
    }

    // A script of tests/remote/browser given the pairing link and then
    // arguments; its standard output, or failed.
    bool inTheBrowser(const QString &script, const QStringList &arguments, QByteArray &out)
    {
        QProcess node;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FERNOA_PLAYWRIGHT_CORE"), playwright());
        node.setProcessEnvironment(env);
        const QString link = QStringLiteral("http://127.0.0.1:%1/?token=%2").arg(m_port).arg(QString::fromLatin1(m_token));
        node.start(QStringLiteral("node"), QStringList{qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/tests/remote/browser/") + script, link}
                                               + arguments);
        if (!node.waitForStarted() || !QTest::qWaitFor([&] { return node.state() == QProcess::NotRunning; }, 120000))
            return false;
        out = node.readAllStandardOutput();
        if (node.exitCode() != 0)
            qWarning("%s", node.readAllStandardError().constData());
        return node.exitCode() == 0;
    }

    void phonePageInTheBrowser()
    {
        QVERIFY(m_run);
        if (playwright().isEmpty())
            SKIP_UNLESS_SET_UP("browser", "no browser test here: install chromium (packages-test.txt) and run scripts/fetch-playwright.sh");
        QByteArray out;
        QVERIFY(inTheBrowser(QStringLiteral("phone-page.js"), {m_run->folder.filePath(QStringLiteral("phone.png"))}, out));
        const QJsonObject page = QJsonDocument::fromJson(out).object();
        const QJsonObject s = state();
        // The program set the route and stepped, and the page shows its stop.
        QCOMPARE(s.value(QStringLiteral("route")).toString(), QStringLiteral("1"));
        QCOMPARE(s.value(QStringLiteral("section")).toInt(), 1);
        const QJsonObject afterNext = page.value(QStringLiteral("afterNext")).toObject();
        QCOMPARE(afterNext.value(QStringLiteral("row")).toString(),
                 QStringLiteral("%1 / %2").arg(s.value(QStringLiteral("row")).toInt()).arg(s.value(QStringLiteral("rowCount")).toInt()));
        QCOMPARE(afterNext.value(QStringLiteral("stop")).toString(), s.value(QStringLiteral("stopName")).toString());
        const QJsonObject afterReset = page.value(QStringLiteral("afterReset")).toObject();
        QCOMPARE(afterReset.value(QStringLiteral("row")).toString(),
                 QStringLiteral("%1 / %2").arg(s.value(QStringLiteral("row")).toInt() - 1).arg(s.value(QStringLiteral("rowCount")).toInt()));
        QVERIFY(afterReset.value(QStringLiteral("stop")).toString() != afterNext.value(QStringLiteral("stop")).toString());
        // The pairing link's token left the address.
        QCOMPARE(page.value(QStringLiteral("url")).toString(), QStringLiteral("/"));
    }

    // On twenty places with more tickets than fit, the page shows the
    // tickets the panel shows, each with its number and fare, past the
    // sixteenth place too.
    void phonePageShowsEveryPlace()
    {
        QVERIFY(m_run);
        if (playwright().isEmpty())
            SKIP_UNLESS_SET_UP("browser", "no browser test here: install chromium (packages-test.txt) and run scripts/fetch-playwright.sh");
        for (const QByteArray line : {"page-seconds 60", "model led20", "route 4", "section 1", "reset"})
            QCOMPARE(post(line), QByteArray("{\"answer\":\"ok\",\"ok\":true}"));
        for (int i = 1; i < 22; ++i)
            QCOMPARE(post("next"), QByteArray("{\"answer\":\"ok\",\"ok\":true}"));
        const QJsonObject s = state();
        QCOMPARE(s.value(QStringLiteral("places")).toInt(), 20);
        QCOMPARE(s.value(QStringLiteral("pages")).toInt(), 2);
        QByteArray out;
        QVERIFY(inTheBrowser(QStringLiteral("phone-fares.js"),
                             {s.value(QStringLiteral("stopName")).toString(), m_run->folder.filePath(QStringLiteral("phone-fares.png"))}, out));
        const QJsonArray cells = QJsonDocument::fromJson(out).array();
        QCOMPARE(cells.size(), 20);
        const QJsonArray shown = s.value(QStringLiteral("shown")).toArray();
        QCOMPARE(shown.size(), 20);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(cells.at(i).toObject(), shown.at(i).toObject());
        QCOMPARE(cells.at(19).toObject().value(QStringLiteral("ticket")).toInt(), 20);
    }

    void cleanupTestCase()
    {
        if (!m_run)
            return;
        m_run->requestClose();
        QVERIFY(m_run->answer(CloseQuestion, QStringLiteral("y")));
        QVERIFY(m_run->waitForExit(5000));
        m_run.reset();
    }
};

QTEST_MAIN(tst_WebRemoteProgram)
#include "tst_WebRemoteProgram.moc"
