// The announcement tape on its own: loading a route's broadcast data, the
// frame's state, stepping with cues and speech, against a speech engine
// that records what it is asked.
#include "FakeSpeech.h"

#include "app/TapeFrame.h"
#include "platform/Cp932.h"
#include "sound/mdlM_Tape.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct TapeFixture
{
    QTemporaryDir folder;
    FakeSpeechLog log;
    TapeFrame frame;
    QPushButton &next = *frame.cmdTapeNext, &back = *frame.cmdTapeBack, &stop = *frame.cmdTapeStop,
                &set = *frame.cmdTapeSet;
    mdlM_Tape tape;
    QStringList cues;  // "forward FLAG" / "back FLAG"

    explicit TapeFixture(bool engine = true)
        : tape(engine ? mdlM_Tape::EngineFactory(FakeSpeech::Factory(log)) : mdlM_Tape::EngineFactory([] {
              return std::unique_ptr<SpeechEngine>();
          }))
    {
        QObject::connect(&tape, &mdlM_Tape::SpeechAvailabilityChanged, &frame, &TapeFrame::ShowSpeechAvailable);
        QObject::connect(&tape, &mdlM_Tape::BroadcastDataLoaded, &frame, &TapeFrame::ShowBroadcastData);
        QObject::connect(&tape, &mdlM_Tape::SteppedForward,
                         [this](int16_t f) { cues.append(QStringLiteral("forward %1").arg(f)); });
        QObject::connect(&tape, &mdlM_Tape::SteppedBack,
                         [this](int16_t f) { cues.append(QStringLiteral("back %1").arg(f)); });
        tape.InitSpeechEngine();
    }

    void write(const QString &name, const QString &text)
    {
        write(name, Cp932::encode(text).value());
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    void load(const QString &route) { tape.LoadBroadcastData(folder.path(), route); }
    // The buttons' own state, whatever the frame's.
    bool buttonsEnabled() const
    {
        for (const QPushButton *b : {&next, &back, &stop, &set})
            if (b->testAttribute(Qt::WA_ForceDisabled))
                return false;
        return true;
    }
    // The calls since the last look.
    QStringList calls()
    {
        const QStringList c = log.calls;
        log.calls.clear();
        return c;
    }
};

const QString ThreeRows = QStringLiteral("一番目,1,1\r\n二番目,0,2\r\n三番目,1,3\r\n");

} // namespace

class tst_mdlM_Tape : public QObject
{
    Q_OBJECT

private slots:
    // What the tape reports: whether it can speak, and whether a route's
    // data was taken while it can.
    void reports_data()
    {
        QTest::addColumn<bool>("engine");
        QTest::addColumn<QList<bool>>("loads");
        QTest::newRow("engine") << true << QList<bool>({false, true});
        QTest::newRow("no engine") << false << QList<bool>({false});
    }

    void reports()
    {
        QFETCH(bool, engine);
        QFETCH(QList<bool>, loads);
        FakeSpeechLog log;
        mdlM_Tape tape(engine ? mdlM_Tape::EngineFactory(FakeSpeech::Factory(log))
                              : mdlM_Tape::EngineFactory([] { return std::unique_ptr<SpeechEngine>(); }));
        QSignalSpy available(&tape, &mdlM_Tape::SpeechAvailabilityChanged);
        QSignalSpy loaded(&tape, &mdlM_Tape::BroadcastDataLoaded);
        tape.InitSpeechEngine();
        QCOMPARE(available.size(), 1);
        QCOMPARE(available.at(0).at(0).toBool(), engine);
        QTemporaryDir folder;
        QFile f(folder.filePath(QStringLiteral("1tp.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(Cp932::encode(ThreeRows).value()) > 0);
        f.close();
        tape.LoadBroadcastData(folder.path(), QStringLiteral("2"));  // no such file
        tape.LoadBroadcastData(folder.path(), QStringLiteral("1"));
        QList<bool> seen;
        for (const QList<QVariant> &args : loaded)
            seen << args.at(0).toBool();
        QCOMPARE(seen, loads);
    }

    void engineStates()
    {
        TapeFixture with;
        QVERIFY(with.tape.SpeechAvailable());
        QCOMPARE(with.frame.title(), QStringLiteral("音合使用可"));
        QVERIFY(with.frame.isEnabled());
        QVERIFY(!with.next.isEnabled());
        QCOMPARE(with.log.alive, 1);
        with.tape.ReleaseSpeechEngine();
        QCOMPARE(with.log.alive, 0);

        TapeFixture without(false);
        QVERIFY(!without.tape.SpeechAvailable());
        QCOMPARE(without.frame.title(), QStringLiteral("音合使用不可"));
        QVERIFY(!without.frame.isEnabled());
        // The data loads, but the tape stays locked and steps speak nothing.
        without.write(QStringLiteral("1tp.csv"), ThreeRows);
        without.load(QStringLiteral("1"));
        QCOMPARE(without.tape.GetTapeRowCount(), 3);
        QVERIFY(!without.frame.isEnabled());
        QVERIFY(!without.next.isEnabled());
        without.tape.TapeForward();
        QCOMPARE(without.tape.GetTapePosition(), 1);
    }

    // An engine that finds later that it can speak no more: the frame goes
    // to "音合使用不可" as at a failed start and stays locked whatever loads.
    void lostEngineTurnsTheTapeOff()
    {
        TapeFixture f;
        f.write(QStringLiteral("1tp.csv"), ThreeRows);
        f.load(QStringLiteral("1"));
        QVERIFY(f.frame.isEnabled());
        QVERIFY(f.log.lost);
        f.log.lost();
        QVERIFY(!f.tape.SpeechAvailable());
        QCOMPARE(f.frame.title(), QStringLiteral("音合使用不可"));
        QVERIFY(!f.frame.isEnabled());
        f.load(QStringLiteral("1"));
        QVERIFY(!f.frame.isEnabled());
        QCOMPARE(f.log.alive, 1);
    }

    void loadEnablesAndReadsRows()
    {
        TapeFixture f;
        f.write(QStringLiteral("12Tp.csv"), QStringLiteral("\"次は、駅前, 終点です。\",1,2\r\n二番目,0,5\r\n"));
        f.calls();
        f.load(QStringLiteral("12"));
        QVERIFY(f.frame.isEnabled());
        QVERIFY(f.buttonsEnabled());
        QCOMPARE(f.tape.GetTapeRowCount(), 2);
        QCOMPARE(f.tape.GetTapePosition(), 0);
        QCOMPARE(f.tape.GetTapeSpeechText(1), QStringLiteral("次は、駅前, 終点です。"));
        QCOMPARE(f.tape.GetTapeLinkFlag(1), int16_t(1));
        QCOMPARE(f.tape.GetTapeSoundFlag(2), int16_t(5));
        for (int outside : {-1, 0, 3})
            QCOMPARE(f.tape.GetTapeLinkFlag(outside), int16_t(0));
        // The user's readings come from the same folder; the first row is
        // got ready for the first "送り".
        QCOMPARE(f.calls(), QStringList({QStringLiteral("readings ") + f.folder.path(),
                                         QStringLiteral("prepare 次は、駅前, 終点です。")}));
        // A quoted text with a comma is spoken whole.
        f.tape.TapeForward();
        QCOMPARE(f.log.spoken(), QStringList{QStringLiteral("次は、駅前, 終点です。")});
    }

    // A file an editor saved as UTF-8, with or without the byte-order mark,
    // is spoken as written, as a CP932 file is.
    void editorsEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = QStringLiteral("次は、駅前です。,0,0\r\n\"終点、公園前です。\",0,0\r\n");
        QTest::newRow("CP932") << Cp932::encode(text).value();
        QTest::newRow("UTF-8") << text.toUtf8();
        QTest::newRow("UTF-8 with its byte-order mark") << "\xEF\xBB\xBF" + text.toUtf8();
    }

    void editorsEncodings()
    {
        QFETCH(QByteArray, bytes);
        TapeFixture f;
        f.write(QStringLiteral("5tp.csv"), bytes);
        f.load(QStringLiteral("5"));
        QVERIFY(f.frame.isEnabled());
        f.tape.TapeForward();
        f.tape.TapeForward();
        QCOMPARE(f.log.spoken(), QStringList({QStringLiteral("次は、駅前です。"), QStringLiteral("終点、公園前です。")}));
    }

    void failedLoads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");     // after the load
        QTest::addColumn<int>("position");  // after the load
        QTest::addColumn<QString>("row1");  // text of row 1 after the load
        QTest::newRow("missing") << QStringLiteral("2tp.csv") << QByteArray() << 3 << 2 << QStringLiteral("一番目");
        QTest::newRow("empty") << QStringLiteral("1tp.csv") << QByteArray() << 0 << 2 << QString();
        // The rows read before the bad number are the new file's.
        QTest::newRow("number out of range") << QStringLiteral("1tp.csv")
                                             << Cp932::encode(QStringLiteral("新しい,0,0\r\n悪い,1,40000\r\n後,0,0\r\n")).value()
                                             << 3 << 2 << QStringLiteral("新しい");
    }
    void failedLoads()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QFETCH(int, position);
        QFETCH(QString, row1);
        TapeFixture f;
        f.write(QStringLiteral("1tp.csv"), ThreeRows);
        f.load(QStringLiteral("1"));
        f.tape.TapeForward();
        f.tape.TapeForward();
        QCOMPARE(f.tape.GetTapePosition(), 2);
        QFile::remove(f.folder.filePath(QStringLiteral("1tp.csv")));
        if (name != QStringLiteral("2tp.csv"))
            f.write(name, bytes);
        f.calls();

        f.load(QStringLiteral("1"));
        QVERIFY(!f.frame.isEnabled());
        QVERIFY(f.buttonsEnabled());  // kept, but locked by the frame
        QCOMPARE(f.tape.GetTapeRowCount(), count);
        QCOMPARE(f.tape.GetTapePosition(), position);
        QCOMPARE(f.tape.GetTapeSpeechText(1), row1);
        QVERIFY(f.calls().isEmpty());

        // A later good load unlocks the tape again.
        f.write(QStringLiteral("3tp.csv"), QStringLiteral("x,0,0\r\n"));
        f.load(QStringLiteral("3"));
        QVERIFY(f.frame.isEnabled());
        QCOMPARE(f.tape.GetTapeRowCount(), 1);
        QCOMPARE(f.tape.GetTapePosition(), 0);
    }

    void secondRouteReplacesTheFirst()
    {
        TapeFixture f;
        f.write(QStringLiteral("1tp.csv"), ThreeRows);
        f.write(QStringLiteral("2tp.csv"), QStringLiteral("甲,0,0\r\n乙,1,1\r\n"));
        f.load(QStringLiteral("1"));
        f.tape.TapeForward();
        f.load(QStringLiteral("2"));
        QCOMPARE(f.tape.GetTapeRowCount(), 2);
        QCOMPARE(f.tape.GetTapePosition(), 0);
        QCOMPARE(f.tape.GetTapeSpeechText(2), QStringLiteral("乙"));
        QCOMPARE(f.tape.GetTapeSpeechText(3), QString());
        QCOMPARE(f.tape.GetTapeLinkFlag(3), int16_t(0));
        f.write(QStringLiteral("1tp.csv"), QStringLiteral("丙,0,0\r\n"));
        f.load(QStringLiteral("1"));
        QCOMPARE(f.tape.GetTapeRowCount(), 1);
        QCOMPARE(f.tape.GetTapeSpeechText(2), QString());
    }

    void steps()
    {
        TapeFixture f;
        f.write(QStringLiteral("1tp.csv"), ThreeRows);
        f.load(QStringLiteral("1"));
        f.calls();

        // "戻し" right after the load: position 1, no cue, no speech.
        f.tape.TapeBack();
        QCOMPARE(f.tape.GetTapePosition(), 1);
        QVERIFY(f.cues.isEmpty());
        QVERIFY(f.calls().isEmpty());

        // The next "送り" announces row 2: cue first, then stop, speak and
        // the status, then the rows either way are got ready.
        f.tape.TapeForward();
        QCOMPARE(f.tape.GetTapePosition(), 2);
        QCOMPARE(f.cues, QStringList{QStringLiteral("forward 2")});
        QCOMPARE(f.calls(), QStringList({QStringLiteral("stop"), QStringLiteral("speak 二番目"), QStringLiteral("status"),
                                         QStringLiteral("prepare 三番目|一番目")}));
        f.tape.TapeForward();
        f.calls();
        f.cues.clear();

        // "送り" on the last row: nothing, the position stays.
        f.tape.TapeForward();
        QCOMPARE(f.tape.GetTapePosition(), 3);
        QVERIFY(f.cues.isEmpty());
        QVERIFY(f.calls().isEmpty());

        // Back goes by the row it reaches, with the back cue.
        f.tape.TapeBack();
        QCOMPARE(f.tape.GetTapePosition(), 2);
        QCOMPARE(f.cues, QStringList{QStringLiteral("back 2")});
        QCOMPARE(f.log.spoken(), QStringList{QStringLiteral("二番目")});
    }

    void refusedSpeechIsStopped()
    {
        TapeFixture f;
        f.write(QStringLiteral("1tp.csv"), QStringLiteral(",0,0\r\n"));
        f.load(QStringLiteral("1"));
        f.calls();
        f.log.refuse = true;
        f.tape.TapeForward();
        QCOMPARE(f.calls(), QStringList({QStringLiteral("stop"), QStringLiteral("speak "), QStringLiteral("status"),
                                         QStringLiteral("stop"), QStringLiteral("prepare ")}));
    }

    void oneLineTape()
    {
        TapeFixture f;
        f.write(QStringLiteral("1tp.csv"), QByteArray("only,0,1"));
        f.load(QStringLiteral("1"));
        QCOMPARE(f.tape.GetTapeRowCount(), 1);
        f.tape.TapeForward();
        f.tape.TapeForward();
        f.tape.TapeForward();
        QCOMPARE(f.tape.GetTapePosition(), 1);
        QCOMPARE(f.log.spoken(), QStringList{QStringLiteral("only")});
        QCOMPARE(f.cues, QStringList{QStringLiteral("forward 1")});
    }

    void stopAndVoiceDialog()
    {
        TapeFixture f;
        f.calls();
        f.tape.StopSpeech();
        f.tape.ShowVoiceDialog(&f.frame);
        QCOMPARE(f.calls(), QStringList({QStringLiteral("stop"), QStringLiteral("dialog 音声の調節")}));
        QCOMPARE(f.log.dialogOwner, &f.frame);
        // Released, the engine is asked nothing more.
        f.tape.ReleaseSpeechEngine();
        f.tape.StopSpeech();
        f.tape.ShowVoiceDialog(&f.frame);
        QVERIFY(f.calls().isEmpty());
    }
};

QTEST_MAIN(tst_mdlM_Tape)
#include "tst_mdlM_Tape.moc"
