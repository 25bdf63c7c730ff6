#include "FakeDialogs.h"

#include "platform/RunTimeError.h"
#include "settings/mdlIniIoEx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Hands out fixed records on save and remembers what a load applied.
class RecordingTarget : public SettingsTarget
{
public:
    SettingsRecords toSave;
    QList<SettingsRecords> applied;
    int refuseWith = 0;

    void gather(SettingsRecords &records) override { records = toSave; }
    void apply(const SettingsRecords &records) override
    {
        applied.append(records);
        if (refuseWith)
            throw RunTimeError(refuseWith);
    }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}

class tst_mdlIniIoEx : public QObject
{
    Q_OBJECT

private slots:
    void pathFollowsProgramName()
    {
        FakeDialogs dialogs;
        QCOMPARE(mdlIniIoEx("/opt/bus", "fare", dialogs).SettingsPath(), QStringLiteral("/opt/bus/fare.in4"));
        QCOMPARE(mdlIniIoEx("/opt/bus/", "fare2", dialogs).SettingsPath(), QStringLiteral("/opt/bus/fare2.in4"));
    }

    void missingFileIsSilent()
    {
        QTemporaryDir dir;
        FakeDialogs dialogs;
        RecordingTarget target;
        mdlIniIoEx(dir.path(), "fernoa4", dialogs).LoadSettingsFile(target);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(target.applied.isEmpty());
    }

    void saveThenLoadRoundTrip()
    {
        QTemporaryDir dir;
        FakeDialogs dialogs;
        RecordingTarget target;
        target.toSave.options.FareDataFolder = QStringLiteral("/データ");
        target.toSave.console.ScrollSpeed = 2000;
        mdlIniIoEx(dir.path(), "fernoa4", dialogs).SaveSettingsFile(target);
        QVERIFY(QFile::exists(dir.filePath("fernoa4.in4")));

        RecordingTarget loader;
        mdlIniIoEx(dir.path(), "fernoa4", dialogs).LoadSettingsFile(loader);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(loader.applied.size(), 1);
        QCOMPARE(loader.applied[0].options.FareDataFolder, QStringLiteral("/データ"));
        QCOMPARE(loader.applied[0].console.ScrollSpeed, 2000);

        // Another program name reads its own file: none yet.
        RecordingTarget renamed;
        mdlIniIoEx(dir.path(), "fernoa5", dialogs).LoadSettingsFile(renamed);
        QVERIFY(renamed.applied.isEmpty());
        QVERIFY(QFile::exists(dir.filePath("fernoa4.in4")));
    }

    void shorterSecondSaveLeavesNoOldBytes()
    {
        QTemporaryDir dir;
        FakeDialogs dialogs;
        mdlIniIoEx io(dir.path(), "fernoa4", dialogs);
        RecordingTarget target;
        target.toSave.options.FareDataFolder = QString(200, QLatin1Char('x'));
        io.SaveSettingsFile(target);
        const QByteArray longer = readAll(io.SettingsPath());
        target.toSave.options.FareDataFolder.clear();
        io.SaveSettingsFile(target);
        const QByteArray shorter = readAll(io.SettingsPath());
        QCOMPARE(shorter.size(), longer.size() - 200);
        QCOMPARE(shorter, target.toSave.serialize());
    }

    void brokenFileShowsMessageAndAppliesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        SettingsRecords r;
        r.options.TicketFixedDate = QStringLiteral("2026/12/20");
        const QByteArray good = r.serialize();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut in the middle") << good.left(good.size() / 2);
        QTest::newRow("one byte short") << good.left(good.size() - 1);
        QTest::newRow("text longer than the file") << QByteArray("\xff\xff" "abc", 5);
    }

    void brokenFileShowsMessageAndAppliesNothing()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        FakeDialogs dialogs;
        mdlIniIoEx io(dir.path(), "fernoa4", dialogs);
        writeAll(io.SettingsPath(), bytes);
        RecordingTarget target;
        io.LoadSettingsFile(target);
        QVERIFY(target.applied.isEmpty());
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].prompt,
                 QStringLiteral("エラー Code:62\r\n内容:") + RunTimeError::describe(62));
        QCOMPARE(dialogs.messages[0].buttons, Dialogs::Buttons::Ok);
        QCOMPARE(dialogs.messages[0].title, Dialogs::applicationTitle());
        QCOMPARE(readAll(io.SettingsPath()), bytes);
    }

    void refusedValueShowsMessage()
    {
        QTemporaryDir dir;
        FakeDialogs dialogs;
        mdlIniIoEx io(dir.path(), "fernoa4", dialogs);
        RecordingTarget target;
        io.SaveSettingsFile(target);
        target.refuseWith = RunTimeError::Overflow;
        io.LoadSettingsFile(target);
        QCOMPARE(target.applied.size(), 1);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].prompt.startsWith(QStringLiteral("エラー Code:6\r\n内容:")));
    }

    void unwritableFolderKeepsPreviousFile()
    {
        QTemporaryDir dir;
        FakeDialogs dialogs;
        mdlIniIoEx io(dir.path(), "fernoa4", dialogs);
        RecordingTarget target;
        io.SaveSettingsFile(target);
        const QByteArray before = readAll(io.SettingsPath());
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        target.toSave.options.FareDataFolder = QStringLiteral("changed");
        io.SaveSettingsFile(target);
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (dialogs.messages.isEmpty())
            QSKIP("this user can write into a read-only folder (root)");
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].prompt.startsWith(QStringLiteral("エラー Code:")));
        QCOMPARE(readAll(io.SettingsPath()), before);
    }

    void nameTakenByAFolderShowsMessage()
    {
        QTemporaryDir dir;
        FakeDialogs dialogs;
        mdlIniIoEx io(dir.path(), "fernoa4", dialogs);
        QVERIFY(QDir(dir.path()).mkdir("fernoa4.in4"));
        RecordingTarget target;
        io.SaveSettingsFile(target);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(QFileInfo(io.SettingsPath()).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        io.LoadSettingsFile(target);
        QCOMPARE(dialogs.messages.size(), 2);
        QVERIFY(target.applied.isEmpty());
    }

    void missingFolderShowsMessage()
    {
        FakeDialogs dialogs;
        RecordingTarget target;
        mdlIniIoEx("/nonexistent-folder/deeper", "fernoa4", dialogs).SaveSettingsFile(target);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].prompt.contains(QStringLiteral("内容:")));
    }
};

QTEST_MAIN(tst_mdlIniIoEx)
#include "tst_mdlIniIoEx.moc"
