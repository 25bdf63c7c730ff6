#include "DeviceNode.h"
#include "FakeDialogs.h"
#include "NamedPipe.h"
#include "SmallDisk.h"

#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "settings/mdlIniIoEx.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Hands out fixed records on save and remembers what a load applied.
class RecordingTarget : public SettingsTarget
{
public:
    SettingsRecords toSave;
    QList<SettingsRecords> applied;
    // Zero lets a load succeed. Another number is thrown as a RunTimeError from apply, which plays
    // a program refusing a loaded value.
    int refuseWith = 0;

    void gather(SettingsRecords &records) override { records = toSave; }
    void apply(const SettingsRecords &records) override
    {
        // The records are noted before the throw, so a refused load still counts as one entry in
        // applied. An empty list therefore means that the load failed before it reached the
        // target.
        applied.append(records);
        if (refuseWith)
            throw RunTimeError(refuseWith);
    }
};

// Gives an empty array both for an empty file and for one that cannot be opened, so a comparison
// proves something about the file only when the expected bytes are not empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly cuts an existing file to nothing first, and f is closed on return, so the bytes are on
// disk before the caller goes on. A failing QVERIFY leaves just this helper: the test is marked
// failed, but its next lines still run.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The message box of error number about file.
QString expectedMessage(int number, const QString &file)
{
    return QStringLiteral("エラー Code:%1\r\n内容:").arg(number) + RunTimeError::describe(number)
           + QStringLiteral("\r\nファイル:") + file;
}

// Files in the folder, hidden ones too.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// This thread checks file access as an ordinary user while it lives, also
// when the tests run as root, who may write into any folder.
class OrdinaryUser
{
public:
    OrdinaryUser() : m_wasRoot(::geteuid() == 0)
    {
        // On Linux, moving the file system user id from 0 to a nonzero one also takes away root's
        // power to pass over permission bits. The effective user id stays 0, which is what allows
        // the destructor to switch back.
        if (m_wasRoot)
            ::setfsuid(65534);
    }
    // The object must go out of scope before the test touches the folder again with its former
    // rights, hence the inner block around its use.
    ~OrdinaryUser()
    {
        if (m_wasRoot)
            ::setfsuid(0);
    }

private:
    // Fixed before any switch, so the destructor undoes exactly what the constructor did and does
    // nothing for an ordinary user.
    bool m_wasRoot;
};

// What is at path itself, a link not followed: its type, mode, size and
// inode, and a link's target.
QString entry(const QString &path)
{
    struct stat st {};
    // Any failure of lstat gives "none", so a name that does not exist can be compared before and
    // after like the others.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("none");
    const QString target = S_ISLNK(st.st_mode) ? QFile::symLinkTarget(path) : QString();
    // The inode shows a file replaced by another of equal size and mode. A read-only file holding
    // the 16 bytes "earlier settings" gives "100444 16", then its inode and an empty target. The
    // target is filled in last, so a percent sign in it does no harm.
    return QStringLiteral("%1 %2 %3 %4").arg(st.st_mode, 0, 8).arg(st.st_size).arg(st.st_ino).arg(target);
}

}

class tst_mdlIniIoEx : public QObject
{
    Q_OBJECT

private slots:
    // A folder given with or without a slash at its end must lead to a path with a single
    // separator.
    void pathFollowsProgramName()
    {
        FakeDialogs dialogs;
        QCOMPARE(mdlIniIoEx("/opt/bus", "fare", dialogs).SettingsPath(), QStringLiteral("/opt/bus/fare.in4"));
        QCOMPARE(mdlIniIoEx("/opt/bus/", "fare2", dialogs).SettingsPath(), QStringLiteral("/opt/bus/fare2.in4"));
    }

    // No settings file is the normal state at a first start, so a load must leave the target alone
    // and show nothing, unlike a file that is there but broken.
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
        // A second mdlIniIoEx and a second target do the load, so the values can have come from
        // the file alone and not from anything the saving objects remember.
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
        // The 200 letters x take one byte each, and clearing the text removes just those bytes.
        // Old bytes left at the end would make the second file longer than this.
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
        // The literal is in two parts because a, b and c are hexadecimal digits and would
        // otherwise be read as part of the second escape. The explicit 5 sets the length of the
        // array.
        QTest::newRow("text longer than the file") << QByteArray("\xff\xff" "abc", 5);
        // Whatever it begins with, a file larger than the largest layout is
        // no settings file.
        QByteArray larger = good;
        // The bytes in front stay those of a good file and only zeros are added, up to one byte
        // past the limit, so it is the size that has to get the file refused.
        larger.resize(SettingsRecords::MaxFileBytes() + 1, '\0');
        QTest::newRow("larger than the layout allows") << larger;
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
        QCOMPARE(dialogs.messages[0].prompt, expectedMessage(62, io.SettingsPath()));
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
        // One entry shows that the file itself was read without trouble and that the message comes
        // from the exception thrown in apply.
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
        {
            OrdinaryUser user;
            io.SaveSettingsFile(target);
        }
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].prompt, expectedMessage(RunTimeError::PermissionDenied, io.SettingsPath()));
        QCOMPARE(readAll(io.SettingsPath()), before);
    }

    // A disk that fills up during the save: the write fails, the previous
    // file stays whole and no temporary file is left behind.
    void fullDiskKeepsPreviousFile()
    {
        QTemporaryDir dir;
        SmallDisk disk(dir.path());
        QVERIFY2(disk.mounted(), disk.whyNot().constData());
        FakeDialogs dialogs;
        mdlIniIoEx io(disk.path(), "fernoa4", dialogs);
        RecordingTarget target;
        target.toSave.options.FareDataFolder = QStringLiteral("/first");
        io.SaveSettingsFile(target);
        QVERIFY(dialogs.messages.isEmpty());
        const QByteArray before = readAll(io.SettingsPath());
        QCOMPARE(before, target.toSave.serialize());

        disk.fill();
        target.toSave.options.FareDataFolder = QStringLiteral("/second");
        io.SaveSettingsFile(target);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].prompt, expectedMessage(RunTimeError::DiskFull, io.SettingsPath()));
        QCOMPARE(dialogs.messages[0].buttons, Dialogs::Buttons::Ok);
        QCOMPARE(readAll(io.SettingsPath()), before);
        QCOMPARE(filesIn(disk.path()), QStringList({"fernoa4.in4", "filler"}));
    }

    // Temporary files of our naming that a save cut off left behind go at
    // the next save, once a minute old; a user's file of a like name stays.
    void staleTemporariesGo()
    {
        QTemporaryDir dir;
        FakeDialogs dialogs;
        mdlIniIoEx io(dir.path(), "fernoa4", dialogs);
        const QString stale = WholeFile::TemporaryPath(io.SettingsPath());
        const QString fresh = WholeFile::TemporaryPath(io.SettingsPath());
        // The ending has six letters after the dot, just like a temporary name, and the file is
        // made an hour old below. Neither the length of the ending nor the age may therefore be
        // enough for a deletion.
        const QString users = io.SettingsPath() + QStringLiteral(".backup");
        const QString otherProgram = WholeFile::TemporaryPath(dir.filePath("fernoa5.in4"));
        const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
        for (const QString &path : {stale, fresh, users, otherProgram}) {
            writeAll(path, "cut off");
            // Only fresh keeps its present time. The user's file and the other program's temporary
            // are as old as stale, so they must survive because of their names and not their age.
            if (path != fresh) {
                QFile f(path);
                // ReadWrite opens the file without emptying it, and setFileTime needs an open
                // file.
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.setFileTime(anHourAgo, QFileDevice::FileModificationTime));
            }
        }
        RecordingTarget target;
        io.SaveSettingsFile(target);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(fresh));
        QVERIFY(QFile::exists(users));
        QVERIFY(QFile::exists(otherProgram));
        QCOMPARE(readAll(io.SettingsPath()), target.toSave.serialize());
        // The four are fresh, users, otherProgram and the settings file just saved.
        QCOMPARE(filesIn(dir.path()).size(), 4);
    }

    void temporaryNamesAreOurs()
    {
        const QString name = WholeFile::TemporaryPath(QStringLiteral("/p/fernoa4.in4"));
        QVERIFY(QRegularExpression(QStringLiteral("^/p/fernoa4\\.in4\\.[A-Za-z0-9]{6}$")).match(name).hasMatch());
        // Two calls for the same file must give different names; staleTemporariesGo relies on this
        // to get a stale and a fresh file side by side.
        QVERIFY(name != WholeFile::TemporaryPath(QStringLiteral("/p/fernoa4.in4")));
    }

    // A named pipe as the settings file: start-up goes on with the message
    // of a path that is no file; the pipe is never opened.
    void namedPipeIsRefusedAtOnce()
    {
        QTemporaryDir dir;
        FakeDialogs dialogs;
        mdlIniIoEx io(dir.path(), "fernoa4", dialogs);
        NamedPipe pipe(io.SettingsPath());
        QVERIFY(pipe.made());
        RecordingTarget target;
        io.LoadSettingsFile(target);
        QVERIFY(!pipe.wasOpened());
        QVERIFY(target.applied.isEmpty());
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].prompt, expectedMessage(RunTimeError::PathFileAccess, io.SettingsPath()));
    }

    // The largest file the layout allows, every text at 65535 bytes, reads
    // back (one byte more is a broken file, above).
    void largestLayoutReadsBack()
    {
        SettingsRecords largest;
        OptionStore &o = largest.options;
        // Pointers to the texts let one loop fill them. A text added to the layout has to be added
        // here too, or the size below no longer reaches the maximum.
        for (QString *text : {&o.FareDataFolder, &o.BroadcastDataFolder, &o.PanelOffImageFile, &o.PanelOn1ImageFile,
                              &o.PanelOn2ImageFile, &o.RouteSetSound, &o.ResetSound, &o.StepSoundAlways, &o.StepSound1,
                              &o.StepSound2, &o.StepSound3, &o.PreBroadcastSoundAlways, &o.PreBroadcastSound1,
                              &o.PreBroadcastSound2, &o.PreBroadcastSound3, &o.TicketPluginFile, &o.TicketFixedDate})
            *text = QString(0xFFFF, QLatin1Char('x'));
        const QByteArray bytes = largest.serialize();
        QCOMPARE(bytes.size(), SettingsRecords::MaxFileBytes());
        // The 17 texts above hold 65535 bytes each, 1114095 together. With the 344 bytes the
        // layout needs besides them, the limit is 1114439.
        QCOMPARE(SettingsRecords::MaxFileBytes(), 344 + 17 * 0xFFFF);

        QTemporaryDir dir;
        FakeDialogs dialogs;
        mdlIniIoEx io(dir.path(), "fernoa4", dialogs);
        writeAll(io.SettingsPath(), bytes);
        RecordingTarget target;
        io.LoadSettingsFile(target);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(target.applied.size(), 1);
        QCOMPARE(target.applied[0].options.TicketFixedDate, largest.options.TicketFixedDate);
    }

    // A file that could not be restored whole is kept as .bad before the
    // first save replaces it (an older .bad goes); later saves keep no copy.
    void fileNotRestoredWholeIsKept_data()
    {
        QTest::addColumn<bool>("broken");
        QTest::newRow("a value refused") << false;
        QTest::newRow("a file cut short") << true;
    }

    // The load and both saves go through the same io object, in this order: a load that fails, a
    // first save that moves the old bytes to KeptPath(), and a second save that must leave them
    // there.
    void fileNotRestoredWholeIsKept()
    {
        QFETCH(bool, broken);
        QTemporaryDir dir;
        FakeDialogs dialogs;
        mdlIniIoEx io(dir.path(), "fernoa4", dialogs);
        RecordingTarget target;
        target.toSave.options.StepSound2 = QStringLiteral("/音/二.wav");
        QByteArray original = target.toSave.serialize();
        if (broken)
            original.chop(1);
        writeAll(io.SettingsPath(), original);
        writeAll(io.KeptPath(), "older");
        QCOMPARE(io.KeptPath(), dir.filePath("fernoa4.in4.bad"));

        // This matters for the row with the refused value. In the row with the file cut short the
        // load fails before apply is called, so both rows end with one message.
        target.refuseWith = RunTimeError::InvalidPropertyValue;
        io.LoadSettingsFile(target);
        QCOMPARE(dialogs.messages.size(), 1);
        // Default records differ from the original, which had StepSound2 set, so the kept file and
        // the new settings file cannot be mistaken for each other.
        target.toSave = SettingsRecords();
        io.SaveSettingsFile(target);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(readAll(io.KeptPath()), original);
        QCOMPARE(readAll(io.SettingsPath()), target.toSave.serialize());

        target.toSave.options.FareDataFolder = QStringLiteral("/again");
        io.SaveSettingsFile(target);
        // Had the second save made a copy as well, the settings of the first save would stand here
        // and the user's original would be lost.
        QCOMPARE(readAll(io.KeptPath()), original);
        QCOMPARE(readAll(io.SettingsPath()), target.toSave.serialize());
    }

    void fileRestoredWholeIsNotKept()
    {
        QTemporaryDir dir;
        FakeDialogs dialogs;
        mdlIniIoEx io(dir.path(), "fernoa4", dialogs);
        RecordingTarget target;
        io.SaveSettingsFile(target);
        writeAll(io.KeptPath(), "older");
        // refuseWith is still 0, so this load succeeds, and the save after it has no reason to
        // replace the "older" text.
        io.LoadSettingsFile(target);
        target.toSave.options.FareDataFolder = QStringLiteral("/new");
        io.SaveSettingsFile(target);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(readAll(io.KeptPath()), QByteArray("older"));
        QCOMPARE(filesIn(dir.path()), QStringList({"fernoa4.in4", "fernoa4.in4.bad"}));
    }

    // The saved file keeps the permissions the user gave it.
    void saveKeepsPermissions()
    {
        QTemporaryDir dir;
        FakeDialogs dialogs;
        mdlIniIoEx io(dir.path(), "fernoa4", dialogs);
        RecordingTarget target;
        io.SaveSettingsFile(target);
        const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(io.SettingsPath(), mode));
        target.toSave.options.FareDataFolder = QStringLiteral("/new");
        io.SaveSettingsFile(target);
        // Qt also reports the rights of the current user, in the digit 0x0700, and these depend on
        // who runs the test. The mask drops them and keeps owner, group and other: mode is 0x6040,
        // which passes through unchanged.
        const QFileDevice::Permissions ownerGroupOther(0x7077);
        QCOMPARE(QFile::permissions(io.SettingsPath()) & ownerGroupOther, mode);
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
        QCOMPARE(dialogs.messages[0].prompt, expectedMessage(RunTimeError::PathFileAccess, io.SettingsPath()));
        QVERIFY(QFileInfo(io.SettingsPath()).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        io.LoadSettingsFile(target);
        QCOMPARE(dialogs.messages.size(), 2);
        QVERIFY(target.applied.isEmpty());
    }

    // The save through links replaces only a regular file at the end of the
    // chain, the links staying links; at a device, a named pipe, a folder, a
    // loop of links or a read-only file it writes nothing and says why.
    void saveAtTheEndOfLinks_data()
    {
        QTest::addColumn<QStringList>("links");  // fernoa4.in4 -> first -> ... -> last name
        QTest::addColumn<QString>("end");        // what the last name is: "device", "pipe", "folder", "file", "read-only", "none"
        QTest::addColumn<int>("error");          // 0: saved at the end of the chain
        QTest::newRow("link to a device node") << QStringList{"node"} << "device" << 75;
        QTest::newRow("link to a named pipe") << QStringList{"pipe"} << "pipe" << 75;
        QTest::newRow("link to a folder") << QStringList{"folder"} << "folder" << 75;
        QTest::newRow("a read-only file") << QStringList{} << "read-only" << 70;
        QTest::newRow("link to a read-only file") << QStringList{"kept.in4"} << "read-only" << 70;
        // Here fernoa4.in4 points to a, and a points back to fernoa4.in4, so the chain has no end.
        QTest::newRow("a loop of links") << QStringList{"a", "fernoa4.in4"} << "loop" << 75;
        QTest::newRow("chain of two links to a file") << QStringList{"second", "real.in4"} << "file" << 0;
        QTest::newRow("chain of two links to no file yet") << QStringList{"second", "real.in4"} << "none" << 0;
        QTest::newRow("link into a subfolder") << QStringList{"sub/real.in4"} << "file" << 0;
    }

    void saveAtTheEndOfLinks()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, end);
        QFETCH(int, error);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        FakeDialogs dialogs;
        mdlIniIoEx io(dir.path(), "fernoa4", dialogs);
        const QString last = links.isEmpty() ? io.SettingsPath() : dir.filePath(links.last());
        std::unique_ptr<NamedPipe> pipe;
        if (end == "device" && !MakeDeviceNode(last))
            QSKIP("no right to make a device node here (the tests run as root in CI)");
        if (end == "pipe") {
            pipe = std::make_unique<NamedPipe>(last);
            QVERIFY(pipe->made());
        }
        if (end == "folder")
            QVERIFY(QDir(dir.path()).mkdir(links.last()));
        if (end == "file" || end == "read-only")
            writeAll(last, "earlier settings");
        if (end == "read-only")
            QVERIFY(QFile::setPermissions(last, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QString from = io.SettingsPath();
        for (const QString &to : links) {
            if (from != last || end == "loop")
                QVERIFY(QFile::link(to, from));
            from = dir.filePath(to);
        }
        QStringList names{io.SettingsPath()};
        for (const QString &to : links)
            names.append(dir.filePath(to));
        QMap<QString, QString> before;
        for (const QString &name : names)
            before.insert(name, entry(name));

        RecordingTarget target;
        target.toSave.options.FareDataFolder = QStringLiteral("/new");
        io.SaveSettingsFile(target);

        if (error) {
            QCOMPARE(dialogs.messages.size(), 1);
            QCOMPARE(dialogs.messages[0].prompt, expectedMessage(error, io.SettingsPath()));
            for (const QString &name : names)
                QCOMPARE(entry(name), before.value(name));
            if (end == "read-only")
                QCOMPARE(readAll(last), QByteArray("earlier settings"));
            if (pipe)
                QVERIFY(!pipe->wasOpened());
        } else {
            QVERIFY(dialogs.messages.isEmpty());
            QCOMPARE(readAll(last), target.toSave.serialize());
            for (const QString &name : names.mid(0, names.size() - 1)) {
                QVERIFY2(QFileInfo(name).isSymLink(), qPrintable(name));
                QCOMPARE(entry(name), before.value(name));
            }
        }
        // No temporary file is left anywhere.
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        left += QDir(dir.filePath("sub")).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &name : left)
            QVERIFY2(!name.contains(QRegularExpression(QStringLiteral("\\.[A-Za-z0-9]{6}$"))), qPrintable(name));
    }

    // A program name as long as a file's name may be still saves: the
    // temporary file's name is cut short to fit.
    void longestNameSaves_data()
    {
        QTest::addColumn<QString>("programName");
        // 251 letters and the 4 bytes of ".in4" make 255, the longest file name that common Linux
        // file systems take.
        QTest::newRow("255 bytes of ASCII") << QString(251, u'n');
        // In UTF-8 the 83 kana take 3 bytes each, 249 in all; "ab" and ".in4" bring the name to
        // 255.
        QTest::newRow("255 bytes of kana, cut between characters") << QString(83, u'の') + QStringLiteral("ab");
        QString beyond16Bits = QStringLiteral("a");
        // Each of these characters takes 4 bytes in UTF-8 and two units in a QString: 1 + 62 * 4 +
        // 4 = 253 bytes. A cut that counts units could fall inside one of them.
        for (int i = 0; i < 62; ++i)
            beyond16Bits += QStringLiteral("𠮷");
        QTest::newRow("253 bytes, cut between characters beyond 16 bits") << beyond16Bits;
    }

    void longestNameSaves()
    {
        QFETCH(QString, programName);
        QTemporaryDir dir;
        FakeDialogs dialogs;
        mdlIniIoEx io(dir.path(), programName, dialogs);
        QVERIFY(QFile::encodeName(QFileInfo(io.SettingsPath()).fileName()).size() >= 253);
        const QString temporary = QFileInfo(WholeFile::TemporaryPath(io.SettingsPath())).fileName();
        // Adding a dot and six characters to a name of 255 bytes would give 262, so the front part
        // has to be shortened.
        QVERIFY(QFile::encodeName(temporary).size() <= 255);
        // left(60) counts 16-bit units and ends in the middle of a character in the last row. The
        // comparison goes unit by unit, so it holds all the same.
        QVERIFY(temporary.startsWith(programName.left(60)));
        // Cut between whole characters: the name is the same on the disk.
        QCOMPARE(QFile::decodeName(QFile::encodeName(temporary)), temporary);
        RecordingTarget target;
        io.SaveSettingsFile(target);
        // value(0) gives an empty message when the list is empty, where an index would go out of
        // range.
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.value(0).prompt));
        QCOMPARE(readAll(io.SettingsPath()), target.toSave.serialize());
        QCOMPARE(filesIn(dir.path()), QStringList{QFileInfo(io.SettingsPath()).fileName()});
    }

    void missingFolderShowsMessage()
    {
        FakeDialogs dialogs;
        RecordingTarget target;
        mdlIniIoEx io("/nonexistent-folder/deeper", "fernoa4", dialogs);
        io.SaveSettingsFile(target);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].prompt, expectedMessage(RunTimeError::PathNotFound, io.SettingsPath()));
    }
};

// Supplies main() with a QApplication or its plainer relatives, depending on the Qt modules in
// use. The .moc file comes after it because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(tst_mdlIniIoEx)
#include "tst_mdlIniIoEx.moc"
