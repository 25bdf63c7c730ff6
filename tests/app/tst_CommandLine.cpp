// The real program's command line: --help and --version answer without a
// window system (no display, no platform set), anything else the program
// does not take is refused with a message and status 1.
#include "app/ProgramVersion.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class tst_CommandLine : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the rows. The program is copied alone into a temporary folder, so the file
    // check after each run sees whatever it leaves there. If the copy fails, the rows are not run.
    void initTestCase()
    {
        QVERIFY(QFile::copy(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/fernoa4"), m_exe));
    }
    void answers_data();
    void answers();

private:
    // Must stay declared before m_exe: members are initialised in the order of declaration, and
    // m_exe takes its path from this folder.
    QTemporaryDir m_folder;
    const QString m_exe = m_folder.filePath(QStringLiteral("fernoa4"));
};

void tst_CommandLine::answers_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("platform");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString version = QStringLiteral("fernoa4 %1\n").arg(QLatin1String(ProgramVersion));
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << version << QString();
    QTest::newRow("-v") << QStringList{"-v"} << false << 0 << version << QString();
    QTest::newRow("--help") << QStringList{"--help"} << false << 0 << QString("--version") << QString();
    QTest::newRow("-h") << QStringList{"-h"} << false << 0 << QString("~/.config/fernoa4/") << QString();
    QTest::newRow("unknown option") << QStringList{"--bogus"} << true << 1 << QString()
                                    << QString("fernoa4: Unknown option 'bogus'.");
    QTest::newRow("argument") << QStringList{"route7"} << true << 1 << QString()
                              << QString("fernoa4: Unexpected argument 'route7'.");
    // Without any window system: refused all the same, not ended by the toolkit.
    QTest::newRow("unknown option, no display") << QStringList{"--bogus"} << false << 1 << QString()
                                                << QString("fernoa4: Unknown option 'bogus'.");
    QTest::newRow("argument, no display") << QStringList{"--edit", "a.hy3", "route7"} << false << 1 << QString()
                                          << QString("fernoa4: Unexpected argument 'route7'.");
    // The toolkit's own options are taken out first.
    QTest::newRow("unknown option after the toolkit's") << QStringList{"-platform", "offscreen", "--bogus"} << false << 1
                                                        << QString() << QString("fernoa4: Unknown option 'bogus'.");
}

void tst_CommandLine::answers()
{
    QFETCH(QStringList, args);
    QFETCH(bool, platform);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both display variables go for every row, so a display of the desktop running the test can't
    // help the program.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!platform)
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The run-time folder is the same temporary folder, so a plain file left there is found by the
    // last check too.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_folder.path());
    p.start(m_exe, args);
    // False if the program did not start or is still running after 20 seconds, for instance
    // because it opened its windows instead of answering.
    QVERIFY(p.waitForFinished(20000));
    const QString shown = QString::fromUtf8(p.readAllStandardOutput());
    const QString said = QString::fromUtf8(p.readAllStandardError());
    // Checked before the status, since the exit code means something only after a normal exit.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), status);
    if (out.endsWith(u'\n'))
        QCOMPARE(shown, out);
    else
        QVERIFY2(shown.contains(out), qPrintable(shown));
    QVERIFY2(said.contains(err), qPrintable(said));
    // Nothing of a run is left beside the program.
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("fernoa4")});
}

// The test makes a core application only, so it needs no display itself.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
