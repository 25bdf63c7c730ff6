// The real program, started and driven as a user does it (ProgramUnderX),
// with an odd or refused settings file and a disk that fills up: start-up
// goes on with the file's message, and the exit keeps what the user saved.
#include "NamedPipe.h"
#include "ProgramUnderX.h"
#include "SmallDisk.h"

#include "platform/Dialogs.h"
#include "settings/SettingsRecords.h"

#include <QDir>
#include <QFileInfo>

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
    // a message without being opened; the exit writes a file in its place.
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
        QVERIFY(x.waitForExit(5000));
        QCOMPARE(x.program.exitCode(), 0);
        QVERIFY(QFileInfo(x.settingsFile()).isFile());
        QCOMPARE(QFileInfo(x.settingsFile()).size(), 354);
        QVERIFY(!QFile::exists(x.settingsFile() + QStringLiteral(".bad")));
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
