// The real program, started and driven as a user does it (ProgramUnderX),
// with an odd or refused settings file, a disk that fills up and a tape
// file that is no file: start-up goes on with the file's message, the exit
// keeps what the user saved, and the tape stays off for that route.
#include "ConsoleFixture.h"
#include "DeviceNode.h"
#include "DiskRecording.h"
#include "FileWatch.h"
#include "NamedPipe.h"
#include "ProgramConsole.h"
#include "ProgramUnderX.h"
#include "SetUpByTest.h"
#include "SmallDisk.h"

#include "platform/Dialogs.h"
#include "settings/SettingsRecords.h"
#include "sound/VoiceLocator.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

const QString CloseQuestion = QStringLiteral("フェルノアの終了確認");

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A settings file as an earlier run wrote it, with a sound chosen.
SettingsRecords saved()
{
    SettingsRecords r;
    r.options.StepSound2 = QStringLiteral("/音/二.wav");
    r.options.TicketFixedDate = QStringLiteral("2026/12/20");
    return r;
}

// The message box a settings file's error shows, answered with OK.
bool confirmMessage(ProgramUnderX &x)
{
    return x.answer(Dialogs::applicationTitle(), QStringLiteral("Return"));
}

// The close request and its question's Yes: the program ends with status 0.
bool closeWithYes(ProgramUnderX &x)
{
    x.requestClose();
    return x.answer(CloseQuestion, QStringLiteral("y"));
}

// The device numbers and inode of a device node, unchanged while it stays.
QString node(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return QStringLiteral("no device node");
    return QStringLiteral("%1 %2").arg(st.st_rdev).arg(st.st_ino);
}

}

class tst_ProgramFiles : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!ProgramUnderX::toolsInstalled())
            QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
    }

    // A named pipe as the settings file used to hold start-up for ever, the
    // program waiting in opening it for someone to write. It is refused with
    // a message without being opened; the exit says it cannot write there
    // and leaves the pipe as it is.
    void namedPipeAsSettingsFile()
    {
        ProgramUnderX x;
        QVERIFY(x.ready());
        NamedPipe pipe(x.settingsFile());
        QVERIFY(pipe.made());
        QVERIFY(x.start());
        QVERIFY(confirmMessage(x));
        QVERIFY2(!pipe.wasOpened(), "the program opened the pipe as its settings file");

        QVERIFY(closeWithYes(x));
        QVERIFY2(confirmMessage(x), "no message for the refused save");
        QVERIFY(x.waitForExit(5000));
        QCOMPARE(x.program.exitCode(), 0);
        QVERIFY(!pipe.wasOpened());
        QVERIFY(QFileInfo(x.settingsFile()).exists() && !QFileInfo(x.settingsFile()).isFile());
        QCOMPARE(QDir(x.folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList{"fernoa4"});
    }

    // The settings file a link to a device node: the start shows the
    // message of a path that is no file, the exit the same one for the
    // save, and the node is never opened nor replaced; the link stays.
    void settingsLinkToADeviceNode()
    {
        ProgramUnderX x;
        QVERIFY(x.ready());
        const QString device = x.folder.filePath(QStringLiteral("device"));
        if (!MakeDeviceNode(device))
            QSKIP("no right to make a device node here (the tests run as root in CI)");
        QVERIFY(QFile::link(QStringLiteral("device"), x.settingsFile()));
        const QString before = node(device);
        FileWatch watch(device);
        QVERIFY(watch.watching());
        QVERIFY(x.start());
        QVERIFY(confirmMessage(x));

        QVERIFY(closeWithYes(x));
        QVERIFY2(confirmMessage(x), "no message for the refused save");
        QVERIFY(x.waitForExit(5000));
        QCOMPARE(x.program.exitCode(), 0);
        QVERIFY2(!watch.opened(), "the program opened the device node");
        QCOMPARE(node(device), before);
        QCOMPARE(QFileInfo(x.settingsFile()).symLinkTarget(), device);
        QVERIFY(!QFile::exists(x.settingsFile() + QStringLiteral(".bad")));
    }

    // Route 12's tape file a link to a device node: after route 1, whose
    // tape speaks at "送り", setting route 12 turns the tape off, so "送り"
    // says nothing; the node is never opened and the program goes on to
    // its usual end.
    void tapeFileLinkToADeviceNode()
    {
        if (VoiceLocator::Command().isEmpty() || VoiceLocator().FindVoice(QString()).isEmpty())
            SKIP_UNLESS_SET_UP("voice", "no speech engine here: run scripts/fetch-voice.sh");
        ProgramUnderX x;
        QVERIFY(x.ready());
        const QString device = x.folder.filePath(QStringLiteral("device"));
        if (!MakeDeviceNode(device))
            QSKIP("no right to make a device node here (the tests run as root in CI)");
        QVERIFY(QFile::link(QStringLiteral("device"), x.folder.filePath(QStringLiteral("12tp.csv"))));
        QVERIFY(QFile::copy(qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/broadcast/1tp.csv"),
                            x.folder.filePath(QStringLiteral("1tp.csv"))));
        QVERIFY(QFile::copy(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/1.hy3"),
                            x.folder.filePath(QStringLiteral("12.hy3"))));
        const QString before = node(device);
        FileWatch watch(device);
        QVERIFY(watch.watching());

        const QString raw = x.folder.filePath(QStringLiteral("output.raw"));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", raw.toLocal8Bit());
        const bool started = x.start({QStringLiteral("1.hy3")});
        qputenv("SDL_AUDIODRIVER", "dummy");
        qunsetenv("SDL_DISKAUDIOFILE");
        QVERIFY(started);

        // The console built here, its route set, tells where its controls are.
        ConsoleFixture here;
        QVERIFY(QFile::copy(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/1.hy3"),
                            here.folder.filePath(QStringLiteral("1.hy3"))));
        here.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(ProgramConsole::setRoute(x, here.console, QStringLiteral("1"), QStringLiteral("1")));
        // The device rests while nothing plays, and then records nothing:
        // what it recorded so far marks a moment in its recording.
        const auto recordedNow = [&raw] { return QFileInfo(raw).size() / 4; };
        const qint64 spokenAt = recordedNow();
        ProgramConsole::click(x, here.console, here.console.cmdTapeNext);
        // Listened to until the chime and the row's speech are over: loud
        // from "送り" on, then a second of quiet.
        QTest::qWaitFor(
            [&] {
                QFile file(raw);
                if (!file.open(QIODevice::ReadOnly))
                    return false;
                const Recording out{file.readAll()};
                const int from = int(spokenAt * Recording::kRate / 1000);
                int lastLoud = out.frames() - 1;
                while (lastLoud >= from && std::abs(out.left(lastLoud)) <= 1000)
                    --lastLoud;
                return lastLoud >= from && out.frames() - 1 - lastLoud >= Recording::kRate;
            },
            15000);
        QVERIFY(ProgramConsole::setRoute(x, here.console, QStringLiteral("12"), QStringLiteral("1")));
        const qint64 refusedAt = recordedNow();
        ProgramConsole::click(x, here.console, here.console.cmdTapeNext);
        // Listened to for as long as a spoken row would take to start.
        QTest::qWait(3000);
        const qint64 closedAt = recordedNow();
        QVERIFY(closeWithYes(x));
        QVERIFY(x.waitForExit(5000));
        QCOMPARE(x.program.exitCode(), 0);
        QVERIFY(QFileInfo(x.settingsFile()).isFile());
        QVERIFY2(!watch.opened(), "the program opened the device node");
        QCOMPARE(node(device), before);

        // 10 ms windows with sound in them: route 1's first row spoken,
        // nothing after route 12's "送り".
        QFile file(raw);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Recording out{file.readAll()};
        const int window = Recording::kRate / 100;
        const auto loudWindows = [&](qint64 from, qint64 to) {
            int loud = 0;
            const qint64 last = std::min<qint64>(out.frames(), to);
            for (qint64 w = from; w + window <= last; w += window)
                loud += out.peak(int(w), int(w + window)) > 1000 ? 1 : 0;
            return loud;
        };
        const int spoken = loudWindows(spokenAt, refusedAt);
        QVERIFY2(spoken > 100, qPrintable(QString::number(spoken)));
        QCOMPARE(loudWindows(refusedAt, closedAt), 0);
    }

    // A ticket-number scheme out of range stops the restore before the
    // sounds; the exit keeps the user's file whole as fernoa4.in4.bad
    // before it writes the settings of this run.
    void refusedValueKeepsTheUsersFile()
    {
        ProgramUnderX x;
        QVERIFY(x.ready());
        SettingsRecords refused = saved();
        refused.options.TicketNumberScheme = 99;
        const QByteArray users = refused.serialize();
        QVERIFY(writeFile(x.settingsFile(), users));
        QVERIFY(x.start());
        QVERIFY(confirmMessage(x));

        QVERIFY(closeWithYes(x));
        QVERIFY(x.waitForExit(5000));
        QCOMPARE(x.program.exitCode(), 0);
        QCOMPARE(readFile(x.settingsFile() + QStringLiteral(".bad")), users);
        const SettingsRecords written = SettingsRecords::parse(readFile(x.settingsFile()));
        QCOMPARE(written.options.TicketNumberScheme, 0);
        QCOMPARE(written.options.StepSound2, QString());
    }

    // The disk fills up while the program runs: the save at the exit fails
    // with the full disk's message, the program still ends, and the file of
    // the earlier run is there as it was, with no temporary file beside it.
    void fullDiskAtExitKeepsTheFile()
    {
        ProgramUnderX x;
        QVERIFY(x.ready());
        const qint64 program = QFileInfo(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/fernoa4")).size();
        SmallDisk disk(x.folder.path(), program + 256 * 1024);
        QVERIFY2(disk.mounted(), disk.whyNot().constData());
        x.useDisk(disk);
        const QByteArray earlier = saved().serialize();
        QVERIFY(writeFile(x.settingsFile(), earlier));
        QVERIFY(x.start());
        disk.fill();

        QVERIFY(closeWithYes(x));
        QVERIFY2(confirmMessage(x), "no message for the failed save");
        QVERIFY(x.waitForExit(5000));
        QCOMPARE(x.program.exitCode(), 0);
        QCOMPARE(readFile(x.settingsFile()), earlier);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 QStringList({"fernoa4", "fernoa4.in4", "filler"}));
    }
};

QTEST_MAIN(tst_ProgramFiles)
#include "tst_ProgramFiles.moc"
