// Two starts from one program folder, through the real program on its own
// X server: the second brings the first one's windows to the front and
// ends at once, leaving every file of the folder as it was; a run that was
// killed, and so left its socket behind, does not keep the next from
// starting; one that is stuck is named in a message, and the start ends.
#include "ListeningSocket.h"
#include "ProgramUnderX.h"

#include "remote/OneInstance.h"
#include "settings/SettingsRecords.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QtTest>

namespace {

// Every file under a folder with its size, modification time and content.
QMap<QString, QString> filesUnder(const QString &folder)
{
    QMap<QString, QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files.insert(path, QStringLiteral("%1 bytes, %2, %3")
                               .arg(info.size())
                               .arg(info.lastModified().toString(Qt::ISODateWithMs))
                               .arg(QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex())));
    }
    return files;
}

QString run(ProgramUnderX &x, const QString &command, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(x.environment());
    p.start(command, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The share of a rectangle's pixels that two screen pictures have alike.
double alike(const QImage &a, const QImage &b, const QRect &area)
{
    int same = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            same += (a.pixel(x, y) & 0xFFFFFF) == (b.pixel(x, y) & 0xFFFFFF);
    return double(same) / (area.width() * area.height());
}

} // namespace

class tst_SecondStart : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        if (!ProgramUnderX::toolsInstalled())
            QSKIP("Xvfb and xdotool are not installed (packages-test.txt)");
    }
    void secondStartRaisesTheFirst();
    void startAfterAKilledRun();
    void startBesideAStuckRun();
    void noSocketAtTheNameRefusesTheSecondStart();
};

void tst_SecondStart::secondStartRaisesTheFirst()
{
    ProgramUnderX x;
    QVERIFY(x.ready());
    // A folder with a settings file and its additions, as a run leaves it.
    QFile settings(x.settingsFile());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(SettingsRecords().serialize());
    settings.close();
    QFile additions(x.folder.filePath(QStringLiteral("fernoa4.ini")));
    QVERIFY(additions.open(QIODevice::WriteOnly));
    additions.write("[Panel]\nZoom=1\n");
    additions.close();
    QVERIFY(x.start());
    const QString console = x.window(QStringLiteral("集中操作盤"));
    const QString panel = x.window(QStringLiteral("フェルノア - 型番:fernoa4"));
    QVERIFY(!panel.isEmpty());
    QTest::qWait(500);
    const QImage shown = x.grab(QStringLiteral("root"));
    const QRect panelPlace = x.place(panel);
    const QRect consolePlace = x.place(console);
    QVERIFY(!panelPlace.isEmpty() && !consolePlace.isEmpty());
    const QMap<QString, QString> before = filesUnder(x.folder.path());

    // Another program's window over the whole screen.
    QProcess cover;
    cover.setProcessEnvironment(x.environment());
    cover.start(QStringLiteral("xlogo"), {QStringLiteral("-geometry"), QStringLiteral("1280x800+0+0")});
    QVERIFY(!x.window(QStringLiteral("xlogo")).isEmpty());
    QTest::qWait(300);
    const QImage covered = x.grab(QStringLiteral("root"));
    QVERIFY(alike(shown, covered, panelPlace) < 0.5);
    QVERIFY(alike(shown, covered, consolePlace) < 0.5);

    QProcess second;
    second.setProcessEnvironment(x.environment());
    second.setWorkingDirectory(x.folder.path());
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer t;
    t.start();
    second.start(x.folder.filePath(QStringLiteral("fernoa4")), {});
    QVERIFY2(second.waitForFinished(20000), "the second start runs on");
    qInfo("the second start ended after %lld ms", t.elapsed());
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QCOMPARE(x.program.state(), QProcess::Running);
    QTest::qWait(300);
    const QImage raised = x.grab(QStringLiteral("root"));
    QVERIFY2(alike(shown, raised, panelPlace) > 0.95, "the panel stays behind");
    QVERIFY2(alike(shown, raised, consolePlace) > 0.95, "the console stays behind");
    QCOMPARE(run(x, QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}), console);
    QCOMPARE(filesUnder(x.folder.path()), before);

    cover.kill();
    cover.waitForFinished();
}

void tst_SecondStart::startAfterAKilledRun()
{
    ProgramUnderX x;
    QVERIFY(x.ready());
    QVERIFY(x.start());
    const QStringList sockets = QDir(x.runtimeFolder()).entryList({QStringLiteral("fernoa4-*")}, QDir::System);
    QCOMPARE(sockets.size(), 1);
    x.program.kill();
    QVERIFY(x.waitForExit(10000));
    // Killed, it could not remove its socket.
    QVERIFY(QFileInfo::exists(QDir(x.runtimeFolder()).filePath(sockets.first())));

    QVERIFY2(x.launch(x.folder.filePath(QStringLiteral("fernoa4")), x.environment(), x.folder.path()),
             "the next start does not show its console");
}

void tst_SecondStart::startBesideAStuckRun()
{
    ProgramUnderX x;
    QVERIFY(x.ready());
    const QString exe = x.folder.filePath(QStringLiteral("fernoa4"));
    QVERIFY(QFile::copy(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/fernoa4"), exe));
    const ListeningSocket stuck(OneInstance::SocketPath(x.settingsFile(), x.runtimeFolder()));
    QVERIFY(stuck.ok());
    const QMap<QString, QString> before = filesUnder(x.folder.path());

    x.program.setProcessEnvironment(x.environment());
    x.program.setWorkingDirectory(x.folder.path());
    x.program.start(exe, {});
    QVERIFY(x.program.waitForStarted(10000));
    // The message comes once the wait for an answer is over.
    QVERIFY(!x.window(QStringLiteral("フェルノアVed4"), 2 * OneInstance::AnswerTimeoutMs).isEmpty());
    QVERIFY(x.answer(QStringLiteral("フェルノアVed4"), QStringLiteral("Return")));
    QVERIFY(x.waitForExit(5000));
    QCOMPARE(x.program.exitCode(), 1);
    QVERIFY(!x.hasWindow(QStringLiteral("集中操作盤")));
    QCOMPARE(filesUnder(x.folder.path()), before);
}

// A regular file where the socket belongs: the first start runs without
// its command channel, holding the lock; the second is refused with a
// message saying why and where, and ends leaving every file as it was.
void tst_SecondStart::noSocketAtTheNameRefusesTheSecondStart()
{
    ProgramUnderX x;
    QVERIFY(x.ready());
    const QString socket = OneInstance::SocketPath(x.settingsFile(), x.runtimeFolder());
    QFile blocker(socket);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(x.start());
    const QMap<QString, QString> before = filesUnder(x.folder.path());

    QProcess second;
    second.setProcessEnvironment(x.environment());
    second.setWorkingDirectory(x.folder.path());
    second.start(x.folder.filePath(QStringLiteral("fernoa4")), {});
    QVERIFY(second.waitForStarted(10000));
    QVERIFY(x.answer(QStringLiteral("フェルノアVed4"), QStringLiteral("Return")));
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 1);
    const QString said = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(said.contains(socket + QStringLiteral(".lock")) && said.contains(x.settingsFile()), qPrintable(said));
    QCOMPARE(x.program.state(), QProcess::Running);
    QCOMPARE(filesUnder(x.folder.path()), before);
    QVERIFY(QFileInfo(socket).isFile());

    x.program.kill();
    QVERIFY(x.waitForExit(10000));
}

QTEST_MAIN(tst_SecondStart)
#include "tst_SecondStart.moc"
