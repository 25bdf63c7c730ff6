// Where the command channel's socket and lock go: the runtime folder when
// it is this user's own and closed to others, else a folder of the user's
// cache made private; never a shared one, and none when neither will do.
#include "remote/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

mode_t modeOf(const QString &path)
{
    struct stat s{};
    return ::lstat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_mode & 07777 : mode_t(-1);
}

}

class tst_RuntimeFolder : public QObject
{
    Q_OBJECT

private slots:
    void chosen_data()
    {
        QTest::addColumn<QString>("runtime");   // how the runtime folder is: "private", "none", ...
        QTest::addColumn<bool>("cache");        // whether there is a cache folder
        QTest::addColumn<QString>("chosen");    // "runtime", "cache" or ""
        QTest::newRow("private") << QStringLiteral("private") << true << QStringLiteral("runtime");
        QTest::newRow("not set") << QStringLiteral("none") << true << QStringLiteral("cache");
        QTest::newRow("the root folder") << QStringLiteral("/") << true << QStringLiteral("cache");
        QTest::newRow("others may enter") << QStringLiteral("0755") << true << QStringLiteral("cache");
        QTest::newRow("others may write") << QStringLiteral("0777") << true << QStringLiteral("cache");
        QTest::newRow("a link to a private folder") << QStringLiteral("link") << true << QStringLiteral("cache");
        QTest::newRow("missing") << QStringLiteral("missing") << true << QStringLiteral("cache");
        QTest::newRow("a relative path") << QStringLiteral("relative") << true << QStringLiteral("cache");
        QTest::newRow("another user's") << QStringLiteral("nobody") << true << QStringLiteral("cache");
        QTest::newRow("no cache folder either") << QStringLiteral("none") << false << QString();
    }

    void chosen()
    {
        QFETCH(QString, runtime);
        QFETCH(bool, cache);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("runtime"));
        QString given = folder;
        if (runtime == u"none")
            given.clear();
        else if (runtime == u"/")
            given = QStringLiteral("/");
        else if (runtime == u"relative")
            given = QStringLiteral("runtime");
        if (runtime != u"missing" && runtime != u"none" && runtime != u"/") {
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
        }
        if (runtime.startsWith(u'0'))
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(runtime.toInt(nullptr, 8))) == 0);
        if (runtime == u"link") {
            given = dir.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(folder, given));
        }
        if (runtime == u"nobody") {
            if (::geteuid() != 0)
                QSKIP("needs root to give a folder to another user");
            QVERIFY(::chown(QFile::encodeName(folder).constData(), Nobody, Nobody) == 0);
        }
        const QString cacheHome = cache ? dir.filePath(QStringLiteral("cache")) : QString();
        const QString result = RuntimeFolder::For(given, cacheHome);
        if (chosen == u"runtime") {
            QCOMPARE(result, folder);
        } else if (chosen == u"cache") {
            QCOMPARE(result, cacheHome + QStringLiteral("/fernoa4/run"));
            QCOMPARE(modeOf(result), mode_t(0700));
        } else {
            QCOMPARE(result, QString());
        }
    }

    // A cache folder made earlier with others let in is closed again.
    void cacheFolderClosedAgain()
    {
        QTemporaryDir dir;
        const QString run = dir.filePath(QStringLiteral("cache/fernoa4/run"));
        QVERIFY(QDir().mkpath(run));
        QVERIFY(::chmod(QFile::encodeName(run).constData(), 0777) == 0);
        QCOMPARE(RuntimeFolder::For(QString(), dir.filePath(QStringLiteral("cache"))), run);
        QCOMPARE(modeOf(run), mode_t(0700));
    }
};

QTEST_MAIN(tst_RuntimeFolder)
#include "tst_RuntimeFolder.moc"
