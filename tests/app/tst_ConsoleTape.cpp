// The tape frame on the console: the route set loads the route's broadcast
// data, "送り" and "戻し" play their cues on their channels and press the
// linked data step, "■" and "調整" reach the engine, the display clear locks
// the frame and gives it back, and the exit releases the engine.
#include "ConsoleFixture.h"
#include "FakeSpeech.h"

#include "sound/mdlM_Tape.h"

#include <QGroupBox>
#include <QtTest>

using namespace Hy3Bytes;

namespace {

QString sample(const QString &name)
{
    return qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/sounds/") + name;
}

// Made before the console, whose load creates the engine, and gone after it.
struct SpeechLogHolder
{
    FakeSpeechLog log;
};

struct TapeConsole : SpeechLogHolder, ConsoleFixture
{
    TapeConsole() : ConsoleFixture(FakeSpeech::Factory(log))
    {
        options.BroadcastDataFolder = folder.path();
        writeRoute(QStringLiteral("7"), numbered(5));
    }

    void writeTape(const QString &name, const QString &text)
    {
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray bytes = Cp932::encode(text).value();
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // What the channel carried out since it was last looked at.
    QStringList since(const QString &channel)
    {
        const QStringList all = sound.Commands(channel);
        const QStringList fresh = all.mid(m_seen.value(channel));
        m_seen[channel] = all.size();
        return fresh;
    }
    void mark()
    {
        for (const char *c : {"S1", "S2", "S3", "S4"})
            since(QString::fromLatin1(c));
    }

private:
    QMap<QString, qsizetype> m_seen;
};

QString played(const QString &channel, bool waited)
{
    return QStringLiteral("play fernoa4%1 from 0%2").arg(channel, waited ? QStringLiteral(" wait") : QString());
}

} // namespace

class tst_ConsoleTape : public QObject
{
    Q_OBJECT

private slots:
    void frameStates()
    {
        TapeConsole f;
        QCOMPARE(f.console.grpM_Tape->title(), QStringLiteral("音合使用可"));
        QVERIFY(f.console.grpM_Tape->isEnabled());
        QVERIFY(!f.console.cmdTapeNext->isEnabled());
        QCOMPARE(f.console.cmdTapeBack->text(), QStringLiteral("戻し"));
        QCOMPARE(f.console.cmdTapeNext->text(), QStringLiteral("送り"));
        QCOMPARE(f.console.cmdTapeStop->text(), QStringLiteral("■"));
        QCOMPARE(f.console.cmdTapeSet->text(), QStringLiteral("調整"));
        QCOMPARE(f.console.grpM_Tape->palette().color(QPalette::Window), QColor(150, 150, 150));
        QCOMPARE(f.console.grpM_Tape->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        QCOMPARE(f.console.cmdTapeNext->palette().color(QPalette::Button), QColor(0, 192, 0));
    }

    // Route 00012 loads 12tp.csv with its fare data; a route set refused
    // for its fare data leaves the tape of the route still shown.
    void routeSetLoadsTheTape()
    {
        TapeConsole f;
        f.writeTape(QStringLiteral("12TP.csv"), QStringLiteral("一,0,0\r\n二,0,0\r\n"));
        ConsoleInput::setRouteFromLists(f.console, QStringLiteral("00012"), QStringLiteral("001"));
        QCOMPARE(f.dialogs.messages.size(), 1);  // no 12.hy3
        QCOMPARE(f.tape.GetTapeRowCount(), 0);

        f.writeRoute(QStringLiteral("12"), numbered(3));
        ConsoleInput::setRouteFromLists(f.console, QStringLiteral("00012"), QStringLiteral("001"));
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.tape.GetTapeRowCount(), 2);
        QVERIFY(f.console.cmdTapeNext->isEnabled());
        QVERIFY(f.console.grpM_Tape->isEnabled());

        // The next route has no broadcast data: the frame is locked.
        f.setRoute(QStringLiteral("7"), QStringLiteral("1"));
        QVERIFY(!f.console.grpM_Tape->isEnabled());
        QCOMPARE(f.tape.GetTapeRowCount(), 2);
    }

    // A linked row steps the fare data with it; at the end of the tape the
    // end row's link is read again, so each press repeats the data step
    // until the fare data ends.
    void linkedDataSteps()
    {
        TapeConsole f;
        f.writeTape(QStringLiteral("7tp.csv"), QStringLiteral("発車,0,0\r\n次,1,0\r\n終点,1,0\r\n"));
        f.setRoute(QStringLiteral("7"), QStringLiteral("1"));
        QCOMPARE(f.data.FarePosition(), int16_t(0));
        f.click(f.console.cmdTapeNext);
        QCOMPARE(f.data.FarePosition(), int16_t(0));
        f.click(f.console.cmdTapeNext);
        QCOMPARE(f.data.FarePosition(), int16_t(1));
        QCOMPARE(f.value(16), QVariant(216));
        f.click(f.console.cmdTapeNext);
        QCOMPARE(f.data.FarePosition(), int16_t(2));
        f.click(f.console.cmdTapeNext);
        f.click(f.console.cmdTapeNext);
        QCOMPARE(f.tape.GetTapePosition(), 3);
        QCOMPARE(f.data.FarePosition(), int16_t(4));
        f.click(f.console.cmdTapeNext);
        QCOMPARE(f.data.FarePosition(), int16_t(4));
        QCOMPARE(f.log.spoken(), QStringList({QStringLiteral("発車"), QStringLiteral("次"), QStringLiteral("終点")}));

        // Back: row 2 is linked and steps back; row 1 is not.
        f.click(f.console.cmdTapeBack);
        QCOMPARE(f.tape.GetTapePosition(), 2);
        QCOMPARE(f.data.FarePosition(), int16_t(3));
        f.click(f.console.cmdTapeBack);
        QCOMPARE(f.data.FarePosition(), int16_t(3));
        f.click(f.console.cmdTapeBack);
        QCOMPARE(f.tape.GetTapePosition(), 1);
        QCOMPARE(f.data.FarePosition(), int16_t(3));
    }

    void cues_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("forwardSound");  // empty: no cue
        QTest::addColumn<QString>("backSound");
        const int always = OptionStore::SoundAlways, byData = OptionStore::SoundByData;
        const int waited = OptionStore::PlayWaited, notWaited = OptionStore::PlayNotWaited;
        QTest::newRow("always, flag 2") << always << waited << 2 << QStringLiteral("click.wav") << QStringLiteral("announce2.wav");
        QTest::newRow("always, flag 5") << always << notWaited << 5 << QStringLiteral("click.wav") << QString();
        QTest::newRow("by flag 1") << byData << waited << 1 << QStringLiteral("announce1.wav") << QStringLiteral("announce1.wav");
        QTest::newRow("by flag 3, not waited") << byData << notWaited << 3 << QStringLiteral("announce3.wav")
                                               << QStringLiteral("announce3.wav");
        QTest::newRow("by flag 0") << byData << waited << 0 << QString() << QString();
        QTest::newRow("by flag 5") << byData << waited << 5 << QString() << QString();
    }
    void cues()
    {
        QFETCH(int, source);
        QFETCH(int, mode);
        QFETCH(int, flag);
        QFETCH(QString, forwardSound);
        QFETCH(QString, backSound);
        TapeConsole f;
        f.options.PreBroadcastSoundSource = source;
        f.options.PreBroadcastPlayMode = mode;
        f.options.PreBroadcastSoundAlways = sample(QStringLiteral("click.wav"));
        for (int i = 1; i <= 3; ++i)
            (i == 1 ? f.options.PreBroadcastSound1 : i == 2 ? f.options.PreBroadcastSound2 : f.options.PreBroadcastSound3) =
                sample(QStringLiteral("announce%1.wav").arg(i));
        f.writeTape(QStringLiteral("7tp.csv"), QStringLiteral("一,0,%1\r\n二,0,%1\r\n").arg(flag));
        f.setRoute(QStringLiteral("7"), QStringLiteral("1"));
        const bool waited = mode == OptionStore::PlayWaited;

        f.mark();
        f.click(f.console.cmdTapeNext);
        f.click(f.console.cmdTapeNext);
        const QStringList s3 = f.since(QStringLiteral("S3"));
        if (forwardSound.isEmpty()) {
            QVERIFY(s3.isEmpty());
        } else {
            QCOMPARE(s3.filter(QStringLiteral("play ")), QStringList(2, played(QStringLiteral("S3"), waited)));
            QVERIFY(s3.filter(QStringLiteral("open ")).first().contains(sample(forwardSound)));
        }
        QVERIFY(f.since(QStringLiteral("S2")).isEmpty());

        f.click(f.console.cmdTapeBack);
        const QStringList s2 = f.since(QStringLiteral("S2"));
        if (backSound.isEmpty()) {
            QVERIFY(s2.isEmpty());
        } else {
            QCOMPARE(s2.filter(QStringLiteral("play ")), QStringList{played(QStringLiteral("S2"), waited)});
            QVERIFY(s2.filter(QStringLiteral("open ")).first().contains(sample(backSound)));
        }
        QVERIFY(f.since(QStringLiteral("S3")).isEmpty());
        QVERIFY(f.since(QStringLiteral("S1")).isEmpty());
        // The row is spoken after its cue, every time.
        QCOMPARE(f.log.spoken().size(), 3);
    }

    void stopAndVoiceDialog()
    {
        TapeConsole f;
        f.writeTape(QStringLiteral("7tp.csv"), QStringLiteral("一,0,0\r\n"));
        f.setRoute(QStringLiteral("7"), QStringLiteral("1"));
        f.log.calls.clear();
        f.click(f.console.cmdTapeStop);
        f.click(f.console.cmdTapeSet);
        QCOMPARE(f.log.calls, QStringList({QStringLiteral("stop"), QStringLiteral("dialog 音声の調節")}));
        QCOMPARE(f.log.dialogOwner, &f.console);
    }

    // The display clear locks the frame; shown again, the frame is given
    // back because speech is available, also after a failed load.
    void displayClear()
    {
        TapeConsole f;
        f.writeTape(QStringLiteral("7tp.csv"), QStringLiteral("一,1,0\r\n二,1,0\r\n"));
        f.setRoute(QStringLiteral("7"), QStringLiteral("1"));
        f.click(f.console.Check1);
        QVERIFY(!f.console.grpM_Tape->isEnabled());
        f.click(f.console.cmdTapeNext);
        QCOMPARE(f.tape.GetTapePosition(), 0);
        f.click(f.console.Check1);
        QVERIFY(f.console.grpM_Tape->isEnabled());

        QFile::remove(f.folder.filePath(QStringLiteral("7tp.csv")));
        f.setRoute(QStringLiteral("7"), QStringLiteral("1"));
        QVERIFY(!f.console.grpM_Tape->isEnabled());
        f.click(f.console.Check1);
        f.click(f.console.Check1);
        QVERIFY(f.console.grpM_Tape->isEnabled());
        // The rows of the last good load are still there.
        f.click(f.console.cmdTapeNext);
        QCOMPARE(f.log.spoken(), QStringList{QStringLiteral("一")});
        QCOMPARE(f.data.FarePosition(), int16_t(1));
    }

    void exitReleasesTheEngine()
    {
        TapeConsole f;
        QCOMPARE(f.log.alive, 1);
        f.dialogs.answers << Dialogs::Answer::No;
        f.console.close();
        QCOMPARE(f.log.alive, 1);
        f.dialogs.answers << Dialogs::Answer::Yes;
        f.console.close();
        QCOMPARE(f.log.alive, 0);
        QCOMPARE(f.exits, 1);
    }
};

QTEST_MAIN(tst_ConsoleTape)
#include "tst_ConsoleTape.moc"
