// Where an installed program looks for a route's files: the folder the
// options name (the user's routes), then the demo routes installed with it;
// a route of the user's wins over a demo route of the same number. A
// program that is not installed looks only where the options say. What the
// user saves goes to the user's folder, made private on first need.
#include "app/Hy3Bytes.h"

#include "operation/RouteSetting.h"
#include "platform/RouteFolders.h"
#include "sound/BroadcastData.h"
#include "sound/SpeechReadings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Hy3Bytes;

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class tst_RouteLookup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    QString m_user, m_demoFares, m_demoBroadcast, m_other;

    // Folders of the fixture by the names the tables use.
    QString place(const QString &name) const
    {
        if (name == u"user")
            return m_user;
        if (name == u"fares")
            return m_demoFares;
        if (name == u"broadcast")
            return m_demoBroadcast;
        if (name == u"other")
            return m_other;
        return name;  // "" the current folder
    }
    QStringList places(const QStringList &names) const
    {
        QStringList list;
        for (const QString &name : names)
            list.append(place(name));
        return list;
    }
    void install(bool installed)
    {
        RouteFolders::SetInstalled(installed ? RouteFolders::Installed{m_user, m_demoFares, m_demoBroadcast}
                                             : RouteFolders::Installed{});
    }

private slots:
    void init()
    {
        QVERIFY(m_folder.isValid());
        const QDir root(m_folder.path());
        m_user = root.filePath(QStringLiteral("home/.local/share/fernoa4/routes"));
        m_demoFares = root.filePath(QStringLiteral("usr/share/fernoa4/routes"));
        m_demoBroadcast = root.filePath(QStringLiteral("usr/share/fernoa4/broadcast"));
        m_other = root.filePath(QStringLiteral("運賃"));
        for (const QString &folder : {m_user, m_demoFares, m_demoBroadcast, m_other})
            QVERIFY(QDir().mkpath(folder));
        install(true);
    }

    void cleanup()
    {
        RouteFolders::SetInstalled({});
        QDir(m_folder.path()).removeRecursively();
        QDir().mkpath(m_folder.path());
    }

    void searchOrder_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("fares");
        QTest::addColumn<QStringList>("broadcast");

        QTest::newRow("installed, the user's folder")
            << true << "user" << QStringList{"user", "fares"} << QStringList{"user", "broadcast"};
        QTest::newRow("installed, a folder of the user's choice")
            << true << "other" << QStringList{"other", "fares"} << QStringList{"other", "broadcast"};
        // An older settings file names the installed folders themselves.
        QTest::newRow("installed, an older first run's folder")
            << true << "fares" << QStringList{"user", "fares"} << QStringList{"user", "fares", "broadcast"};
        QTest::newRow("installed, an older first run's broadcast folder")
            << true << "broadcast" << QStringList{"user", "broadcast", "fares"} << QStringList{"user", "broadcast"};
        QTest::newRow("installed, the current folder")
            << true << "" << QStringList{"", "fares"} << QStringList{"", "broadcast"};
        QTest::newRow("build folder") << false << "other" << QStringList{"other"} << QStringList{"other"};
        QTest::newRow("build folder, the current folder") << false << "" << QStringList{""} << QStringList{""};
    }

    void searchOrder()
    {
        QFETCH(bool, installed);
        QFETCH(QString, folder);
        QFETCH(QStringList, fares);
        QFETCH(QStringList, broadcast);
        install(installed);
        QCOMPARE(RouteFolders::FareSearch(place(folder)), places(fares));
        QCOMPARE(RouteFolders::BroadcastSearch(place(folder)), places(broadcast));
    }

    // Route set: the user's route of a number before the demo's; the demo's
    // when the user has none; only the named folder when not installed.
    void routeSetFindsTheUsersRouteFirst_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("usersRoute");
        QTest::addColumn<QString>("stop");  // empty: refused as missing

        QTest::newRow("the user's wins") << true << true << QStringLiteral("利用者1");
        QTest::newRow("the demo's after it") << true << false << QStringLiteral("見本1");
        QTest::newRow("build folder: the named folder alone") << false << false << QString();
        QTest::newRow("build folder: the user's") << false << true << QStringLiteral("利用者1");
    }

    void routeSetFindsTheUsersRouteFirst()
    {
        QFETCH(bool, installed);
        QFETCH(bool, usersRoute);
        QFETCH(QString, stop);
        install(installed);
        write(QDir(m_demoFares).filePath(QStringLiteral("1.hy3")), numbered(5, QStringLiteral("見本")));
        if (usersRoute)
            write(QDir(m_user).filePath(QStringLiteral("1.hy3")), numbered(5, QStringLiteral("利用者")));
        const RouteSetting::Reading reading = RouteSetting::Read(m_user, QStringLiteral("1"), QStringLiteral("1"));
        if (stop.isEmpty()) {
            QCOMPARE(reading.result.message, QStringLiteral("指定した系統のデータがありません..."));
            return;
        }
        QVERIFY2(reading.result.taken(), qPrintable(reading.result.message));
        QCOMPARE(Cp932::decodeLossy(reading.rows.at(0).StopName), stop);
        // A number neither folder has is refused as before.
        QCOMPARE(RouteSetting::Read(m_user, QStringLiteral("2"), QStringLiteral("1")).result.message,
                 QStringLiteral("指定した系統のデータがありません..."));
    }

    // The tape, the names and the times: the user's file of a route first,
    // whatever its case, then the demo's.
    void broadcastFilesFoundInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("usersName");  // empty: the user has none
        QTest::addColumn<QString>("found");

        QTest::newRow("tape, the user's") << "1tp.csv" << "1TP.csv" << "user";
        QTest::newRow("tape, the demo's") << "1tp.csv" << "" << "broadcast";
        QTest::newRow("names, the user's") << "1names.csv" << "1names.csv" << "user";
        QTest::newRow("names, the demo's") << "1names.csv" << "" << "broadcast";
        QTest::newRow("times, the user's") << "1times.csv" << "1times.csv" << "user";
        QTest::newRow("times, the demo's") << "1times.csv" << "" << "broadcast";
    }

    void broadcastFilesFoundInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, usersName);
        QFETCH(QString, found);
        write(QDir(m_demoBroadcast).filePath(name), "demo\r\n");
        if (!usersName.isEmpty())
            write(QDir(m_user).filePath(usersName), "user\r\n");
        const QString path = BroadcastData::FindFile(m_user, name);
        QCOMPARE(QFileInfo(path).absolutePath(), place(found));
        QCOMPARE(BroadcastData::ReadFile(m_user, name), found == u"user" ? QByteArray("user\r\n") : QByteArray("demo\r\n"));
        install(false);
        QCOMPARE(BroadcastData::FindFile(m_user, name).isEmpty(), usersName.isEmpty());
    }

    // The readings: the user's table and the demo's both, an entry of the
    // user's before the demo's of the same text.
    void readingsTheUsersThenTheDemos()
    {
        write(QDir(m_demoBroadcast).filePath(QStringLiteral("readings.csv")),
              QStringLiteral("東雲橋,しののめばし\r\n松ヶ枝,まつがえ\r\n").toUtf8());
        write(QDir(m_user).filePath(QStringLiteral("readings.csv")), QStringLiteral("東雲橋,とううんきょう\r\n").toUtf8());
        SpeechReadings readings;
        readings.LoadUserTable(m_user);
        QCOMPARE(readings.Apply(QStringLiteral("東雲橋")), QStringLiteral("とううんきょう"));
        QCOMPARE(readings.Apply(QStringLiteral("松ヶ枝")), QStringLiteral("まつがえ"));
        install(false);
        readings.LoadUserTable(m_user);
        QCOMPARE(readings.Apply(QStringLiteral("松ヶ枝")), QStringLiteral("松ヶ枝"));
    }

    void writesGoToTheUsersFolder_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("written");

        QTest::newRow("a demo route") << true << "fares" << "user";
        QTest::newRow("a demo tape's folder") << true << "broadcast" << "user";
        QTest::newRow("the user's") << true << "user" << "user";
        QTest::newRow("elsewhere") << true << "other" << "other";
        QTest::newRow("build folder") << false << "fares" << "fares";
    }

    void writesGoToTheUsersFolder()
    {
        QFETCH(bool, installed);
        QFETCH(QString, folder);
        QFETCH(QString, written);
        install(installed);
        QCOMPARE(RouteFolders::WritableFolder(place(folder)), place(written));
        QCOMPARE(RouteFolders::WritablePath(QDir(place(folder)).filePath(QStringLiteral("3.hy3"))),
                 QDir(place(written)).filePath(QStringLiteral("3.hy3")));
    }

    // Made on first need, for the user alone; no other folder is made.
    void usersFolderMadePrivate()
    {
        QVERIFY(QDir(m_folder.path()).removeRecursively());
        const QString elsewhere = QDir(m_folder.path()).filePath(QStringLiteral("elsewhere"));
        QVERIFY(RouteFolders::MakeReady(elsewhere));
        QVERIFY(!QFileInfo::exists(elsewhere));
        QVERIFY(RouteFolders::MakeReady(m_user));
        QVERIFY(QFileInfo(m_user).isDir());
        QCOMPARE(QFile::permissions(m_user) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Made already: left as it is.
        QVERIFY(RouteFolders::MakeReady(m_user + u'/'));
    }
};

QTEST_GUILESS_MAIN(tst_RouteLookup)
#include "tst_RouteLookup.moc"
