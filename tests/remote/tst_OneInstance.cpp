// One run per settings file: the socket's name from the settings file's
// path, a second claim raising the first, a socket left by a killed run
// served anew, and a run that takes the request but never answers.
#include "ListeningSocket.h"

#include "remote/OneInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// A claim made on a thread of its own while this thread serves.
OneInstance::Start claimWhileServing(const QString &socketPath, int timeoutMs = OneInstance::AnswerTimeoutMs)
{
    std::atomic<bool> done = false;
    OneInstance::Start start = OneInstance::Start::Unguarded;
    std::thread t([&] {
        OneInstance second(socketPath, timeoutMs);
        start = second.Claim();
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done.load(); }, 2 * timeoutMs))
        qWarning("the claim did not end in time");
    t.join();
    return start;
}

} // namespace

class tst_OneInstance : public QObject
{
    Q_OBJECT
private slots:
    void socketPath_data();
    void socketPath();
    void secondClaimRaisesTheFirst();
    void socketOfAKilledRunIsServedAnew();
    void runThatDoesNotAnswerIsBusy();
    void noSocketAtTheNameRefusesTheSecondRun_data();
    void noSocketAtTheNameRefusesTheSecondRun();
    void lockOfAKilledRunIsTakenAnew();
    void nothingToGuardWithRefusesTheStart();
};

void tst_OneInstance::socketPath_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");

    QTest::newRow("same file") << "a/fernoa4.in4" << "a/fernoa4.in4" << true;
    QTest::newRow("same file through a linked folder") << "a/fernoa4.in4" << "link/fernoa4.in4" << true;
    QTest::newRow("same file through a relative path") << "a/fernoa4.in4" << "a/../a/fernoa4.in4" << true;
    QTest::newRow("another folder") << "a/fernoa4.in4" << "b/fernoa4.in4" << false;
    QTest::newRow("another program name") << "a/fernoa4.in4" << "a/fernoa4-test.in4" << false;
    QTest::newRow("a long path") << "a/fernoa4.in4"
                                 << QString(200, u'e') + u'/' + QString(200, u'f') + QStringLiteral("/fernoa4.in4") << false;
}

void tst_OneInstance::socketPath()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);

    QTemporaryDir root;
    const QDir tree(root.path());
    QVERIFY(tree.mkpath(QStringLiteral("a")) && tree.mkpath(QStringLiteral("b")));
    QVERIFY(QFile::link(tree.filePath(QStringLiteral("a")), tree.filePath(QStringLiteral("link"))));
    QVERIFY(tree.mkpath(QFileInfo(tree.filePath(second)).path()));
    const QString runtime = QStringLiteral("/run/user/1000");

    const QString one = OneInstance::SocketPath(tree.filePath(first), runtime);
    const QString other = OneInstance::SocketPath(tree.filePath(second), runtime);
    QCOMPARE(one == other, same);
    // Any path makes a name of one length, which a socket's address holds.
    for (const QString &name : {one, other}) {
        QCOMPARE(name.size(), runtime.size() + 41);
        QVERIFY(name.startsWith(runtime + QStringLiteral("/fernoa4-")));
    }
}

void tst_OneInstance::secondClaimRaisesTheFirst()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("fernoa4-test"));
    OneInstance first(path);
    QCOMPARE(first.Claim(), OneInstance::Start::First);
    int raises = 0;
    first.Channel().SetCommand(QStringLiteral("raise"), [&raises](const QString &) {
        ++raises;
        return QStringLiteral("ok");
    });

    QCOMPARE(claimWhileServing(path), OneInstance::Start::Raised);
    QCOMPARE(raises, 1);
    QCOMPARE(claimWhileServing(path), OneInstance::Start::Raised);
    QCOMPARE(raises, 2);
}

void tst_OneInstance::socketOfAKilledRunIsServedAnew()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("fernoa4-test"));
    {
        ListeningSocket killed(path);
        QVERIFY(killed.ok());
    }
    QVERIFY(QFileInfo::exists(path));

    OneInstance next(path);
    QCOMPARE(next.Claim(), OneInstance::Start::First);
    next.Channel().SetCommand(QStringLiteral("raise"), [](const QString &) { return QStringLiteral("ok"); });
    QCOMPARE(claimWhileServing(path), OneInstance::Start::Raised);
}

// A run that is alive but stuck keeps its settings file: a later start does
// not take the name over, and says so instead of running beside it.
void tst_OneInstance::runThatDoesNotAnswerIsBusy()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("fernoa4-test"));
    ListeningSocket stuck(path);
    QVERIFY(stuck.ok());

    OneInstance next(path, 300);
    QCOMPARE(next.Claim(), OneInstance::Start::Busy);
    QVERIFY(!next.ErrorString().isEmpty());
    // The stuck run still has its socket: a third start finds it too.
    QCOMPARE(claimWhileServing(path, 300), OneInstance::Start::Busy);
}

void tst_OneInstance::noSocketAtTheNameRefusesTheSecondRun_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("regular file") << QStringLiteral("file");
    QTest::newRow("link to a file") << QStringLiteral("link");
    QTest::newRow("link leading nowhere") << QStringLiteral("dangling");
    QTest::newRow("folder") << QStringLiteral("folder");
}

// Something that is no socket at the socket's name stays there, and the
// channel cannot be served: the first run goes on holding the lock, and a
// later start is refused at once, naming the lock and the socket.
void tst_OneInstance::noSocketAtTheNameRefusesTheSecondRun()
{
    QFETCH(QString, what);
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("fernoa4-test"));
    const QString other = runtime.filePath(QStringLiteral("other"));
    if (what == u"file" || what == u"link") {
        QFile f(what == u"file" ? path : other);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    if (what == u"link" || what == u"dangling")
        QVERIFY(QFile::link(other, path));
    if (what == u"folder")
        QVERIFY(QDir(runtime.path()).mkdir(QStringLiteral("fernoa4-test")));

    {
        OneInstance first(path, 300);
        QCOMPARE(first.Claim(), OneInstance::Start::Unguarded);
        QVERIFY2(first.ErrorString().contains(path), qPrintable(first.ErrorString()));

        QElapsedTimer t;
        t.start();
        OneInstance second(path, 5000);
        QCOMPARE(second.Claim(), OneInstance::Start::Refused);
        QVERIFY2(t.elapsed() < 5000, "the second start waits for a channel that cannot come");
        QVERIFY2(second.ErrorString().contains(path + QStringLiteral(".lock")), qPrintable(second.ErrorString()));
        QVERIFY2(second.ErrorString().contains(path + u' ') || second.ErrorString().endsWith(path), qPrintable(second.ErrorString()));
    }
    // The first run has ended: the next one may start, unguarded again.
    OneInstance next(path, 300);
    QCOMPARE(next.Claim(), OneInstance::Start::Unguarded);
    // What was there stays.
    QVERIFY(QFileInfo(path).isSymLink() == (what == u"link" || what == u"dangling"));
    QVERIFY(QFileInfo(path).isSymLink() || QFileInfo::exists(path));
}

// The lock of a run that was killed names a process that is gone: the
// next start takes it and serves.
void tst_OneInstance::lockOfAKilledRunIsTakenAnew()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("fernoa4-test"));
    QProcess gone;
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForStarted());
    const qint64 gonePid = gone.processId();
    QVERIFY(gone.waitForFinished());
    // A lock as this process makes one, with the number of the one gone.
    QByteArray made;
    {
        QLockFile mine(runtime.filePath(QStringLiteral("mine.lock")));
        QVERIFY(mine.tryLock(0));
        QFile f(runtime.filePath(QStringLiteral("mine.lock")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        made = f.readAll();
    }
    QList<QByteArray> lines = made.split('\n');
    QCOMPARE(lines.first(), QByteArray::number(QCoreApplication::applicationPid()));
    lines.first() = QByteArray::number(gonePid);
    QFile lock(path + QStringLiteral(".lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(lines.join('\n'));
    lock.close();
    {
        ListeningSocket killed(path);
        QVERIFY(killed.ok());
    }

    OneInstance next(path, 300);
    QCOMPARE(next.Claim(), OneInstance::Start::First);
    next.Channel().SetCommand(QStringLiteral("raise"), [](const QString &) { return QStringLiteral("ok"); });
    QCOMPARE(claimWhileServing(path), OneInstance::Start::Raised);
}

// Neither a lock nor a channel in a folder that is not there: nothing would
// keep a second run away, so this one does not start.
void tst_OneInstance::nothingToGuardWithRefusesTheStart()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("missing/fernoa4-test"));
    OneInstance start(path, 300);
    QCOMPARE(start.Claim(), OneInstance::Start::Refused);
    QVERIFY2(start.ErrorString().contains(path), qPrintable(start.ErrorString()));
}

QTEST_GUILESS_MAIN(tst_OneInstance)
#include "tst_OneInstance.moc"
