// The real program, started as a user starts it, with odd files where it
// keeps its settings: it must get through start-up without opening them.
#include "NamedPipe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// The program in a program folder of its own (its settings file is named
// after it and lies beside it), as a second link to the built one.
bool placeProgram(const QString &folder)
{
    const QString built = qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/fernoa4");
    const QString placed = folder + QStringLiteral("/fernoa4");
    return ::link(QFile::encodeName(built).constData(), QFile::encodeName(placed).constData()) == 0
           || QFile::copy(built, placed);
}

// CPU time the process has used, in clock ticks; -1 once it is gone.
long long cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which is in parentheses.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13 || fields[0] == "Z")
        return -1;
    return fields[11].toLongLong() + fields[12].toLongLong();
}

// Waits until the process has stopped working (less than a tenth of a
// second of CPU in a second), so its start-up is over.
bool waitUntilIdle(qint64 pid, int timeoutMs)
{
    const long long perSecond = sysconf(_SC_CLK_TCK);
    QElapsedTimer clock;
    clock.start();
    long long before = cpuTicks(pid);
    while (before >= 0 && clock.elapsed() < timeoutMs) {
        QTest::qWait(1000);
        const long long now = cpuTicks(pid);
        if (now >= 0 && now - before < perSecond / 10)
            return true;
        before = now;
    }
    return false;
}

}

class tst_ProgramFiles : public QObject
{
    Q_OBJECT

private slots:
    // A named pipe as the settings file used to hold start-up for ever, the
    // program waiting in opening it for someone to write.
    void namedPipeAsSettingsFile()
    {
        QTemporaryDir dir(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/program-XXXXXX"));
        QVERIFY(dir.isValid());
        QVERIFY(placeProgram(dir.path()));
        NamedPipe pipe(dir.filePath(QStringLiteral("fernoa4.in4")));
        QVERIFY(pipe.made());

        QProcess program;
        program.setWorkingDirectory(dir.path());
        program.start(dir.filePath(QStringLiteral("fernoa4")), QStringList());
        QVERIFY(program.waitForStarted());
        const bool idle = waitUntilIdle(program.processId(), 120000);
        const bool running = program.state() == QProcess::Running;
        const bool opened = pipe.wasOpened();
        program.kill();
        program.waitForFinished();
        QVERIFY2(running, program.readAllStandardError().constData());
        QVERIFY(idle);
        QVERIFY2(!opened, "the program opened the pipe as its settings file");
    }
};

QTEST_GUILESS_MAIN(tst_ProgramFiles)
#include "tst_ProgramFiles.moc"
