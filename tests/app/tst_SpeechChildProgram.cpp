// The real program killed outright while its voice check runs: the speech
// command it started (here a stand-in for open_jtalk that waits long) ends
// with it instead of running on.
#include "ProgramUnderX.h"
#include "SpeechEngineHere.h"

#include <QtTest>

#include <csignal>

namespace {

// Whether the process still runs; a zombie waiting for its reaper has ended.
bool running(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = status.readAll();
    const qsizetype at = text.indexOf("\nState:");
    return at >= 0 && !text.mid(at + 7, 8).trimmed().startsWith('Z');
}

} // namespace

class tst_SpeechChildProgram : public QObject
{
    Q_OBJECT

private slots:
    void voiceCheckEndsWithTheProgram()
    {
        REQUIRE_ENGINE(voice);
        if (!ProgramUnderX::toolsInstalled())
            QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
        QTemporaryDir commands;
        QVERIFY(commands.isValid());
        const QString started = commands.filePath(QStringLiteral("started"));
        QFile command(commands.filePath(QStringLiteral("open_jtalk")));
        QVERIFY(command.open(QIODevice::WriteOnly));
        QVERIFY(command.write(QStringLiteral("#!/bin/sh\necho $$ > '%1.new'\nmv '%1.new' '%1'\nexec sleep 120\n")
                                  .arg(started)
                                  .toUtf8())
                > 0);
        command.close();
        QVERIFY(command.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        ProgramUnderX x;
        QVERIFY(x.ready());
        x.setEnvironmentValue(QStringLiteral("PATH"), commands.path() + u':' + qEnvironmentVariable("PATH"));
        QVERIFY(x.start());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 20000);
        QFile pidFile(started);
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const pid_t child = pid_t(pidFile.readAll().trimmed().toInt());
        QVERIFY(child > 0);
        QVERIFY(running(child));

        ::kill(pid_t(x.program.processId()), SIGKILL);
        QVERIFY(x.waitForExit(10000));
        const bool ended = QTest::qWaitFor([child] { return !running(child); }, 5000);
        if (!ended)
            ::kill(child, SIGKILL);
        QVERIFY2(ended, "the speech command runs on after the program was killed");
    }
};

QTEST_MAIN(tst_SpeechChildProgram)
#include "tst_SpeechChildProgram.moc"
