// The real program driven from outside, as a stream deck or a shell script
// drives it: fernoa4 --send sets the route and steps, and the panel shows
// what the same clicks show in another run; "state" is JSON; a command for
// a disabled control and bad command lines are refused and change nothing;
// a second start passes --edit on and ends; with no program running, --send
// says so.
#include "ProgramConsole.h"
#include "SimulatorFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

#include <memory>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using ProgramConsole::Console;
const QString Panel = QStringLiteral("フェルノア - 型番:fernoa4");
const QString CloseQuestion = QStringLiteral("フェルノアの終了確認");

struct Sent
{
    int status;
    QString out, err;
};

// fernoa4 --send with the words, from the program folder of a run, with
// no display: the exit status and what it printed.
Sent send(const ProgramUnderX &x, const QStringList &words, const QString &exe = {})
{
    QProcessEnvironment env = x.environment();
    env.remove(QStringLiteral("DISPLAY"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(exe.isEmpty() ? x.folder.filePath(QStringLiteral("fernoa4")) : exe, QStringList{QStringLiteral("--send")} + words);
    if (!p.waitForFinished(40000) || p.exitStatus() != QProcess::NormalExit)
        return {-1, {}, {}};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

// The panel inside its cut corners, which are the X server's.
QImage inside(const QImage &panel)
{
    return panel.copy(panel.rect().adjusted(6, 6, -6, -6));
}

} // namespace

class tst_RemoteProgram : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramUnderX> m_run;

    QJsonObject state()
    {
        const Sent s = send(*m_run, {QStringLiteral("state")});
        // The JSON alone, as jq reads it.
        if (s.status != 0 || !s.out.startsWith(u'{'))
            return {};
        return QJsonDocument::fromJson(s.out.toUtf8()).object();
    }
    QImage panel() { return inside(m_run->grab(m_run->window(Panel))); }
    // The panel once its start-up painting is over: two looks alike.
    QImage settledPanel()
    {
        QImage last = panel();
        for (int i = 0; i < 50; ++i) {
            QTest::qWait(200);
            QImage now = panel();
            if (now == last)
                return now;
            last = now;
        }
        return last;
    }

private slots:
    void initTestCase()
    {
        if (!ProgramUnderX::toolsInstalled())
            QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
        m_run = std::make_unique<ProgramUnderX>();
        QVERIFY(m_run->ready());
        QVERIFY(m_run->start({QStringLiteral("1.hy3")}));
    }

    void disabledStepIsRefused()
    {
        const QImage before = settledPanel();
        const QJsonObject was = state();
        QCOMPARE(was.value(QStringLiteral("rowCount")).toInt(-1), 0);
        const Sent s = send(*m_run, {QStringLiteral("next")});
        QCOMPARE(s.status, 2);
        QCOMPARE(s.err, QStringLiteral("error: データ送り is disabled"));
        QCOMPARE(s.out, QString());
        QCOMPARE(state(), was);
        QCOMPARE(panel(), before);
    }

    // 系統 1, 区間 1, リセット and データ送り by --send here and by clicks in
    // another run: the same panel.
    void sentCommandsShowAsClicksDo()
    {
        for (const QString &command : {QStringLiteral("route 1"), QStringLiteral("section 1"), QStringLiteral("reset"),
                                       QStringLiteral("next")}) {
            const Sent s = send(*m_run, command.split(u' '));
            // A bare "ok" prints nothing.
            QCOMPARE(s.out, QString());
            QCOMPARE(s.err, QString());
            QCOMPARE(s.status, 0);
        }

        SimulatorFixture sim;
        ProgramUnderX clicked;
        QVERIFY(clicked.ready());
        QVERIFY(clicked.start({QStringLiteral("1.hy3")}));
        const frmCtl &c = sim.console;
        QVERIFY(sim.setBuildRoute(QStringLiteral("1"), QStringLiteral("1")));
        QVERIFY(ProgramConsole::setRoute(clicked, c, QStringLiteral("1"), QStringLiteral("1")));
        ProgramConsole::click(clicked, c, c.Command2[1]);

        const QImage sent = panel();
        const QImage expected = inside(clicked.grabUntil(Panel, [&sent](const QImage &shown) { return inside(shown) == sent; }));
        QCOMPARE(sent.size(), expected.size());
        QVERIFY2(sent == expected, "the panel set by --send differs from the one set by clicks");
    }

    void stateIsJson()
    {
        SimulatorFixture sim;
        QVERIFY(sim.setBuildRoute(QStringLiteral("1"), QStringLiteral("1")));

        const QJsonObject s = state();
        QCOMPARE(s.value(QStringLiteral("route")).toString(), QStringLiteral("1"));
        QCOMPARE(s.value(QStringLiteral("row")).toInt(), 2);
        QCOMPARE(s.value(QStringLiteral("rowCount")).toInt(), int(sim.data.FareRowCount()));
        QCOMPARE(s.value(QStringLiteral("stopName")).toString(), sim.data.FareTable(2).StopName);
        QCOMPARE(s.value(QStringLiteral("counters")).toArray().size(), 16);
        QCOMPARE(s.value(QStringLiteral("backlight")).toString(), QStringLiteral("off"));
    }

    void badCommandLinesChangeNothing_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("answer");
        QTest::newRow("unknown") << QStringList{QStringLiteral("jump")} << QStringLiteral("error: unknown command: jump");
        QTest::newRow("none") << QStringList{} << QStringLiteral("error: no command");
        QTest::newRow("route too long") << QStringList{QStringLiteral("route"), QStringLiteral("123456")}
                                        << QStringLiteral("error: give one to 5 digits 0-9");
        QTest::newRow("shell line") << QStringList{QStringLiteral("route"), QStringLiteral("1;touch hacked")}
                                    << QStringLiteral("error: give one to 5 digits 0-9");
        QTest::newRow("second line") << QStringList{QStringLiteral("state\nnext")}
                                     << QStringLiteral("error: the request holds a control character");
        QTest::newRow("over 4 KiB") << QStringList{QStringLiteral("route"), QString(5000, u'1')}
                                    << QStringLiteral("error: line longer than 4096 bytes");
        QTest::newRow("zoom 9") << QStringList{QStringLiteral("zoom"), QStringLiteral("9")}
                                << QStringLiteral("error: give one of: 1, 2, 3, 4");
        // Answered at once, with no message box to hold the later rows.
        QTest::newRow("edit in no folder") << QStringList{QStringLiteral("edit"), QStringLiteral("/nonexistent-folder/7.hy3")}
                                           << QStringLiteral("error: /nonexistent-folder/7.hy3: no such folder");
        QTest::newRow("edit a folder") << QStringList{QStringLiteral("edit"), QStringLiteral("/")}
                                       << QStringLiteral("error: /: error 75, パス名が無効です。");
    }

    void badCommandLinesChangeNothing()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, answer);
        const QJsonObject was = state();
        const Sent s = send(*m_run, words);
        QCOMPARE(s.err, answer);
        QCOMPARE(s.out, QString());
        QCOMPARE(s.status, 2);
        QCOMPARE(state(), was);
        QVERIFY(!QFileInfo::exists(m_run->folder.filePath(QStringLiteral("hacked"))));
    }

    // fernoa4 --edit FILE while the program runs: the running one opens
    // the file, given by its path from where the second start ran, and the
    // second start ends.
    void secondStartPassesEditOn()
    {
        QTemporaryDir elsewhere;
        QProcess second;
        second.setProcessEnvironment(m_run->environment());
        second.setWorkingDirectory(elsewhere.path());
        second.start(m_run->folder.filePath(QStringLiteral("fernoa4")), {QStringLiteral("--edit"), QStringLiteral("new.hy3")});
        QVERIFY2(second.waitForFinished(20000), "the second start runs on");
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(!m_run->window(QStringLiteral("路線データの編集 - new.hy3")).isEmpty());
        QCOMPARE(m_run->program.state(), QProcess::Running);
    }

    void noProgramRuns()
    {
        ProgramUnderX none;
        const QString exe = none.folder.filePath(QStringLiteral("fernoa4"));
        QVERIFY(QFile::copy(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/fernoa4"), exe));
        const Sent s = send(none, {QStringLiteral("state")}, exe);
        QCOMPARE(s.status, 1);
        QCOMPARE(s.out, QString());
        QVERIFY2(s.err.contains(QStringLiteral("no program runs")), qPrintable(s.err));
    }

    // More idle connections than the program has descriptors for leave
    // --send answered.
    void manyIdleConnections()
    {
        const QStringList sockets = QDir(m_run->runtimeFolder()).entryList({QStringLiteral("fernoa4-*")}, QDir::System);
        QCOMPARE(sockets.size(), 1);
        const pid_t pid = pid_t(m_run->program.processId());
        rlimit was{};
        QVERIFY(::prlimit(pid, RLIMIT_NOFILE, nullptr, &was) == 0);
        const rlimit low{256, was.rlim_max};
        QVERIFY(::prlimit(pid, RLIMIT_NOFILE, &low, nullptr) == 0);
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < 300; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(QDir(m_run->runtimeFolder()).filePath(sockets[0]));
        }
        const Sent s = send(*m_run, {QStringLiteral("state")});
        idle.clear();
        QVERIFY(::prlimit(pid, RLIMIT_NOFILE, &was, nullptr) == 0);
        QCOMPARE(s.status, 0);
        QVERIFY(!state().isEmpty());
    }

    // With no usable runtime folder (the one set open to all, the toolkit's
    // own fallback taken by a file), the socket and its lock go to a private
    // folder of the user's cache, where --send finds them; not to "/".
    void noUsableRuntimeFolder()
    {
        ProgramUnderX x;
        QVERIFY(x.ready());
        QTemporaryDir dir;
        const QString open = dir.filePath(QStringLiteral("open")), temp = dir.filePath(QStringLiteral("tmp")),
                      cache = dir.filePath(QStringLiteral("cache"));
        QVERIFY(QDir().mkpath(open) && QDir().mkpath(temp));
        QVERIFY(QFile::setPermissions(open, QFileDevice::Permissions(0x7777)));
        QFile taken(temp + QStringLiteral("/runtime-") + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        x.setEnvironmentValue(QStringLiteral("XDG_RUNTIME_DIR"), open);
        x.setEnvironmentValue(QStringLiteral("TMPDIR"), temp);
        x.setEnvironmentValue(QStringLiteral("XDG_CACHE_HOME"), cache);
        const QStringList rootBefore = QDir(QStringLiteral("/")).entryList({QStringLiteral("fernoa4-*")}, QDir::AllEntries | QDir::System);
        QVERIFY(x.start());
        const Sent s = send(x, {QStringLiteral("raise")});
        QCOMPARE(s.status, 0);
        const QStringList there = QDir(cache + QStringLiteral("/fernoa4/run")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        // The socket and the lock the run holds beside it.
        QCOMPARE(there.size(), 2);
        for (const QString &name : there)
            QVERIFY(name.startsWith(QStringLiteral("fernoa4-")));
        QCOMPARE(QDir(QStringLiteral("/")).entryList({QStringLiteral("fernoa4-*")}, QDir::AllEntries | QDir::System), rootBefore);
        QVERIFY(QDir(open).isEmpty());
        x.requestClose();
        QVERIFY(x.answer(CloseQuestion, QStringLiteral("y")));
        QVERIFY(x.waitForExit(2000));
    }

    void cleanupTestCase()
    {
        if (!m_run)
            return;
        m_run->requestClose();
        QVERIFY(m_run->answer(CloseQuestion, QStringLiteral("y")));
        QVERIFY(m_run->waitForExit(2000));
        m_run.reset();
    }
};

QTEST_MAIN(tst_RemoteProgram)
#include "tst_RemoteProgram.moc"
