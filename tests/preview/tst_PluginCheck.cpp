// The check of a plug-in file: its problems with their members, the file's
// own when it cannot be read; and fernoa4 --check-plugin FILE, the real
// program, printing them with its exit status.
#include "PluginFixtures.h"
#include "preview/PluginCheck.h"
#include "preview/TicketPlugin.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace PluginFixtures;

// Two table-driven tests share one vocabulary of kinds: file() turns a row's kind into a path
// under m_dir, and that path goes either straight to PluginCheck::Problems or to a started fernoa4
// process. The same problem texts are expected both ways, so the command line must pass each one
// on unaltered behind the path and a colon. Files are written when a row asks for them, and a kind
// has the same file name in both tests.
class tst_PluginCheck : public QObject
{
    Q_OBJECT
private slots:
    void problems_data();
    void problems();
    void commandLine_data();
    void commandLine();

private:
    QTemporaryDir m_dir;

    // The file a row names, made in the temporary folder.
    QString file(const QString &kind);
};

// A kind that no branch knows ends at a path where nothing is written, so a misspelt kind in a row
// tests the missing file.
QString tst_PluginCheck::file(const QString &kind)
{
    if (kind == QLatin1String("sample"))
        return write(m_dir.path(), QStringLiteral("sample.4SP"), sampleBytes(QStringLiteral("two-barcodes")));
    // One fault is a member the format does not know, the other a known member with a bad value.
    // The problems come back with the text's first, although the field is altered first here.
    if (kind == QLatin1String("two faults"))
        return write(m_dir.path(), QStringLiteral("faults.4SP"),
                     bytes(with(with(sample(QStringLiteral("plain")), QStringLiteral("ticket.fields[0].shadow"), true),
                                QStringLiteral("ticket.texts[2].size"), 5)));
    // One byte past MaxFileSize. The content, all spaces, is no plug-in either, yet the size is
    // the sole problem expected.
    if (kind == QLatin1String("too large"))
        return write(m_dir.path(), QStringLiteral("large.4SP"), QByteArray(TicketPlugin::MaxFileSize + 1, ' '));
    // A folder exists but cannot be read as a file, so it must give error 75 and not the 53 of a
    // missing path.
    if (kind == QLatin1String("folder")) {
        QDir(m_dir.path()).mkdir(QStringLiteral("folder.4SP"));
        return m_dir.filePath(QStringLiteral("folder.4SP"));
    }
    return m_dir.filePath(QStringLiteral("missing.4SP"));
}

void tst_PluginCheck::problems_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("usable") << "sample" << QStringList();
    QTest::newRow("two faults") << "two faults"
                                << QStringList{QStringLiteral("ticket.texts[2].size is out of range"),
                                               QStringLiteral("ticket.fields[0]: unknown member \"shadow\"")};
    QTest::newRow("too large") << "too large" << QStringList{QStringLiteral("the file is too large")};
    QTest::newRow("missing") << "missing"
                             << QStringList{QStringLiteral("the file cannot be read: error 53, ファイルが見つかりません。")};
    QTest::newRow("a folder") << "folder"
                              << QStringList{QStringLiteral("the file cannot be read: error 75, パス名が無効です。")};
}

void tst_PluginCheck::problems()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, expected);
    // The lists are compared whole, so an extra problem or another order fails too.
    QCOMPARE(PluginCheck::Problems(file(kind)), expected);
}

void tst_PluginCheck::commandLine_data()
{
    QTest::addColumn<QString>("kind");  // empty: no file named
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("lines");  // after "FILE: "
    // A usable file gets a line of its own here, where Problems returns an empty list.
    QTest::newRow("usable") << "sample" << 0 << QStringList{QStringLiteral("usable plug-in")};
    QTest::newRow("two faults") << "two faults" << 1
                                << QStringList{QStringLiteral("ticket.texts[2].size is out of range"),
                                               QStringLiteral("ticket.fields[0]: unknown member \"shadow\"")};
    QTest::newRow("missing") << "missing" << 1
                             << QStringList{QStringLiteral("the file cannot be read: error 53, ファイルが見つかりません。")};
    QTest::newRow("no file named") << QString() << 2 << QStringList();
}

void tst_PluginCheck::commandLine()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    // The empty kind must not reach file(), which would answer with the missing path and turn the
    // usage case into status 1.
    const QString path = kind.isEmpty() ? QString() : file(kind);
    QProcess program;
    // No window and no display: the check runs before any.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    // A platform set for the test run, such as offscreen, would hide that the program wants a
    // display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(m_dir.path());
    QStringList args{QStringLiteral("--check-plugin")};
    if (!path.isEmpty())
        args << path;
    program.start(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/fernoa4"), args);
    // Also fails when the program could not be started, as when FERNOA_BINARY_DIR is unset.
    QVERIFY(program.waitForFinished(30000));
    // The exit code means something only after a normal exit, so this comes first.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    QStringList expected;
    for (const QString &line : lines)
        expected << path + QStringLiteral(": ") + line;
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    // Skipping empty parts drops the piece after the last newline. With status 2 nothing may stand
    // on standard output, as the usage goes to standard error.
    QCOMPARE(out.split(u'\n', Qt::SkipEmptyParts), expected);
    if (status == 2)
        QVERIFY(program.readAllStandardError().startsWith("usage: fernoa4 --check-plugin"));
}

QTEST_GUILESS_MAIN(tst_PluginCheck)
#include "tst_PluginCheck.moc"
