// Every reader of a file the user can name or replace, given what is no
// file of its kind: a link to a device node, a link to a named pipe, a
// folder, a file larger than the reader's bound. Each fails through its own
// failure path, without opening the device or the pipe and without reading
// the large file, and leaves every one of them as it was.
#include "DeviceNode.h"
#include "FakeDialogs.h"
#include "FakeSpeech.h"
#include "FileWatch.h"
#include "NamedPipe.h"

#include "operation/DataIo.h"
#include "app/TapeFrame.h"
#include "platform/AdditionsFile.h"
#include "platform/Cp932.h"
#include "platform/RunTimeError.h"
#include "preview/PanelPicture.h"
#include "preview/TicketPlugin.h"
#include "preview/TicketPlugins.h"
#include "settings/SettingsRecords.h"
#include "settings/mdlIniIoEx.h"
#include "sound/BroadcastData.h"
#include "sound/SpeechReadings.h"
#include "sound/mdlM_Tape.h"
#include "sound/mdlSndAPI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a reader did with the file at path in folder: "refused" where its
// failure path says nothing, the run-time error's number where it has one.
using Attempt = std::function<QString(const QString &folder, const QString &path)>;

struct Reader
{
    QString fileName;  // the name the reader takes in its folder
    qint64 bound;      // the largest file it reads
    Attempt attempt;
};

QString number(const RunTimeError &e)
{
    return QString::number(e.number());
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class NoTarget : public SettingsTarget
{
public:
    void gather(SettingsRecords &) override {}
    void apply(const SettingsRecords &) override {}
};

QString tape(const QString &folder, const QString &)
{
    FakeSpeechLog log;
    TapeFrame frame;
    mdlM_Tape tape(FakeSpeech::Factory(log));
    QObject::connect(&tape, &mdlM_Tape::SpeechAvailabilityChanged, &frame, &TapeFrame::ShowSpeechAvailable);
    QObject::connect(&tape, &mdlM_Tape::BroadcastDataLoaded, &frame, &TapeFrame::ShowBroadcastData);
    tape.InitSpeechEngine();
    // A good route first, so the frame's state tells what the second load did.
    if (!writeFile(folder + QStringLiteral("/1tp.csv"), Cp932::encode(QStringLiteral("駅前,0,0\r\n")).value()))
        return QStringLiteral("no first route");
    tape.LoadBroadcastData(folder, QStringLiteral("1"));
    if (!frame.isEnabled())
        return QStringLiteral("first route not loaded");
    tape.LoadBroadcastData(folder, QStringLiteral("12"));
    return frame.isEnabled() ? QStringLiteral("taken") : QStringLiteral("refused");
}

QString readings(const QString &folder, const QString &)
{
    SpeechReadings r;
    r.LoadUserTable(folder);
    return r.Apply(QStringLiteral("お降り")) == QStringLiteral("おおり") ? QStringLiteral("refused") : QStringLiteral("taken");
}

QString picture(const QString &, const QString &path)
{
    try {
        PanelPicture::Load(path);
        return QStringLiteral("taken");
    } catch (const RunTimeError &e) {
        return number(e);
    }
}

QString sound(const QString &, const QString &path)
{
    mdlSndAPI sound(QStringLiteral("fernoa4"));
    sound.PlaySoundFile(path, QStringLiteral("S1"), 0, 0);
    if (sound.IsOpen(QStringLiteral("S1")))
        return QStringLiteral("taken");
    return sound.Decodes() == 0 ? QStringLiteral("refused") : QStringLiteral("decoded");
}

QString plugin(const QString &, const QString &path)
{
    TicketPlugins plugins;
    return plugins.plugin(path) ? QStringLiteral("taken") : QStringLiteral("refused");
}

QString additionsRead(const QString &, const QString &path)
{
    return AdditionsFile(path).Values(QStringLiteral("Panel")).isEmpty() ? QStringLiteral("refused") : QStringLiteral("taken");
}

QString additionsWrite(const QString &, const QString &path)
{
    try {
        AdditionsFile(path).Write(QStringLiteral("Panel"), {{QStringLiteral("Zoom"), 2}});
        return QStringLiteral("written");
    } catch (const RunTimeError &e) {
        return number(e);
    }
}

QString settingsLoad(const QString &folder, const QString &)
{
    FakeDialogs dialogs;
    NoTarget target;
    mdlIniIoEx(folder, QStringLiteral("fernoa4"), dialogs).LoadSettingsFile(target);
    if (dialogs.messages.size() != 1)
        return QStringLiteral("%1 messages").arg(dialogs.messages.size());
    return dialogs.messages[0].prompt.section(u'\r', 0, 0).section(u':', 1);
}

QString fareData(const QString &, const QString &path)
{
    try {
        FareFile::Read(path);
        return QStringLiteral("taken");
    } catch (const RunTimeError &e) {
        return number(e);
    }
}

const QList<std::pair<const char *, Reader>> &readers()
{
    static const QList<std::pair<const char *, Reader>> list{
        {"broadcast data", {QStringLiteral("12tp.csv"), BroadcastData::MaxFileBytes, tape}},
        {"readings table", {QStringLiteral("readings.csv"), BroadcastData::MaxFileBytes, readings}},
        {"panel picture", {QStringLiteral("panel.bmp"), PanelPicture::MaxFileBytes, picture}},
        {"cue sound", {QStringLiteral("chime.wav"), mdlSndAPI::MaxSoundFileBytes, sound}},
        {"MIDI cue", {QStringLiteral("chime.mid"), mdlSndAPI::MaxSoundFileBytes, sound}},
        {"ticket plug-in", {QStringLiteral("plain.4SP"), TicketPlugin::MaxFileSize, plugin}},
        {"additions read", {QStringLiteral("fernoa4.ini"), AdditionsFile::MaxBytes, additionsRead}},
        {"additions write", {QStringLiteral("fernoa4.ini"), AdditionsFile::MaxBytes, additionsWrite}},
        {"settings file", {QStringLiteral("fernoa4.in4"), SettingsRecords::MaxFileBytes(), settingsLoad}},
        {"fare data", {QStringLiteral("12.hy3"), FareFile::MaxBytes, fareData}},
    };
    return list;
}

enum class Kind { Device, Pipe, Folder, Oversize };

// The type and size of what is at path, its links followed.
QString shape(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3").arg(st.st_mode & S_IFMT).arg(st.st_size).arg(st.st_ino);
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class tst_FileGates : public QObject
{
    Q_OBJECT

private slots:
    void refusedUnread_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("outcome");
        // What each reader does with a device, a pipe, a folder, a file too large.
        const QHash<QString, QStringList> outcomes{
            {"panel picture", {"75", "75", "75", "481"}},
            {"additions write", {"75", "75", "75", "62"}},
            {"settings file", {"75", "75", "75", "62"}},
            {"fare data", {"75", "75", "75", "62"}},
        };
        const QList<std::pair<Kind, const char *>> kinds{
            {Kind::Device, "link to a device node"},
            {Kind::Pipe, "link to a named pipe"},
            {Kind::Folder, "folder"},
            {Kind::Oversize, "file larger than the bound"},
        };
        for (int r = 0; r < readers().size(); ++r) {
            const QString name = QString::fromLatin1(readers()[r].first);
            for (int k = 0; k < kinds.size(); ++k)
                QTest::addRow("%s, %s", readers()[r].first, kinds[k].second)
                    << r << kinds[k].first
                    << outcomes.value(name, QStringList(4, QStringLiteral("refused"))).at(k);
        }
    }

    void refusedUnread()
    {
        QFETCH(int, reader);
        QFETCH(Kind, kind);
        QFETCH(QString, outcome);
        const Reader &r = readers()[reader].second;
        QTemporaryDir dir;
        const QString path = dir.filePath(r.fileName);
        const QString target = kind == Kind::Device ? dir.filePath(QStringLiteral("node"))
                               : kind == Kind::Pipe ? dir.filePath(QStringLiteral("pipe"))
                                                    : path;
        std::unique_ptr<NamedPipe> pipe;
        switch (kind) {
        case Kind::Device:
            if (!MakeDeviceNode(target))
                QSKIP("no right to make a device node here (the tests run as root in CI)");
            break;
        case Kind::Pipe:
            pipe = std::make_unique<NamedPipe>(target);
            QVERIFY(pipe->made());
            break;
        case Kind::Folder:
            QVERIFY(QDir(dir.path()).mkdir(r.fileName));
            break;
        case Kind::Oversize: {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(r.bound + 1));  // sparse: no disk taken
            break;
        }
        }
        if (target != path)
            QVERIFY(QFile::link(QFileInfo(target).fileName(), path));
        const QString before = shape(target);
        FileWatch watch(target);
        QVERIFY(kind == Kind::Pipe || watch.watching());

        QCOMPARE(r.attempt(dir.path(), path), outcome);

        if (pipe)
            QVERIFY2(!pipe->wasOpened(), "the named pipe was opened");
        else if (kind == Kind::Oversize)
            QVERIFY2(!watch.read(), "the large file was read");
        else
            QVERIFY2(!watch.opened(), "the device or the folder was opened");
        QCOMPARE(shape(target), before);
        if (target != path)
            QVERIFY(QFileInfo(path).isSymLink());
    }
};

QTEST_MAIN(tst_FileGates)
#include "tst_FileGates.moc"
