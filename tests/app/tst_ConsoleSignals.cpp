// What the console reports to whoever listens: a route set, each row shown,
// busy while the lamp test or a waited cue holds its input, and its close.
#include "ConsoleFixture.h"
#include "FakeSpeech.h"
#include "SimulatorFixture.h"

#include "platform/Cp932.h"

#include <QSignalSpy>

using namespace Hy3Bytes;

namespace {

// Flattens the recorded Busy signals into their bool arguments in order of emission, so one
// comparison checks count, order and value together. A spy that caught nothing gives an empty
// list.
QList<bool> busyStates(const QSignalSpy &spy)
{
    QList<bool> states;
    for (const QList<QVariant> &args : spy)
        states << args.at(0).toBool();
    return states;
}

} // namespace

class tst_ConsoleSignals : public QObject
{
    Q_OBJECT

private slots:
    void routeSet()
    {
        ConsoleFixture f;
        // Written as 12 but keyed below as 0012: the console has to find the route all the same
        // and report the number as it was keyed, zeros included.
        f.writeRoute(QStringLiteral("12"), numbered(10));
        QSignalSpy routes(&f.console, &frmCtl::RouteSet);
        QSignalSpy rows(&f.console, &frmCtl::RowShown);
        QSignalSpy busy(&f.console, &frmCtl::Busy);
        // The lamp is lit while the console says it is busy.
        QStringList lampWhileBusy;
        // Sender and receiver share a thread, so this runs inside the emission and reads counter 1
        // at the moment busy ends. If the first row were shown before Busy(false), the list would
        // hold that row's figure instead of 888.
        connect(&f.console, &frmCtl::Busy, this, [&](bool on) {
            if (!on)
                lampWhileBusy << f.shown(1);
        });
        f.setRoute(QStringLiteral("0012"), QStringLiteral("3"));
        QCOMPARE(routes.size(), 1);
        QCOMPARE(routes.at(0).at(0).toString(), QStringLiteral("0012"));
        QCOMPARE(routes.at(0).at(1).value<int16_t>(), int16_t(3));
        // The lamp test counts as no row: the only report is the starting row, 3.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).at(0).value<int16_t>(), int16_t(3));
        QCOMPARE(busyStates(busy), QList<bool>({true, false}));
        QCOMPARE(lampWhileBusy, QStringList({QStringLiteral("888")}));
    }

    void refusedRouteReportsNothing()
    {
        ConsoleFixture f;
        QSignalSpy routes(&f.console, &frmCtl::RouteSet);
        QSignalSpy rows(&f.console, &frmCtl::RowShown);
        QSignalSpy busy(&f.console, &frmCtl::Busy);
        // No route has been written in this fixture, so 99 cannot be found; the operator gets one
        // message and the lamp test, which would report busy, never starts.
        f.setRoute(QStringLiteral("99"), QStringLiteral("1"));
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(routes.size(), 0);
        QCOMPARE(rows.size(), 0);
        QCOMPARE(busy.size(), 0);
    }

    void stepsShowRows_data()
    {
        QTest::addColumn<int>("mode");
        // The reports expected from a single step; the test makes two steps and compares with this
        // list doubled.
        QTest::addColumn<QList<bool>>("busy");
        QTest::newRow("waited cue") << int(OptionStore::PlayWaited) << QList<bool>({true, false});
        QTest::newRow("cue not waited") << int(OptionStore::PlayNotWaited) << QList<bool>();
    }

    void stepsShowRows()
    {
        QFETCH(int, mode);
        QFETCH(QList<bool>, busy);
        ConsoleFixture f;
        f.options.StepSoundAlways = SimulatorFixture::sample(QStringLiteral("step.mp3"));
        f.options.StepSoundPlayMode = mode;
        f.writeRoute(QStringLiteral("1"), numbered(10));
        f.setRoute(QStringLiteral("1"), QStringLiteral("2"));
        // Attached only after the route is set, because setting it reports a row and a busy pair
        // of its own.
        QSignalSpy rows(&f.console, &frmCtl::RowShown);
        QSignalSpy busySpy(&f.console, &frmCtl::Busy);
        // One step forward and one back: from row 2 to 3, then to 2 again.
        f.click(f.console.Command2[1]);
        f.click(f.console.Command2[0]);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).at(0).value<int16_t>(), int16_t(3));
        QCOMPARE(rows.at(1).at(0).value<int16_t>(), int16_t(2));
        // Waited cues give true, false, true, false, so each step releases the console before the
        // next one; cues not waited give an empty list.
        QCOMPARE(busyStates(busySpy), busy + busy);
    }

    // A waited pre-broadcast cue of "送り" holds the console too.
    void tapeCue_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<bool>>("busy");
        QTest::newRow("waited cue") << int(OptionStore::PlayWaited) << QList<bool>({true, false});
        QTest::newRow("cue not waited") << int(OptionStore::PlayNotWaited) << QList<bool>();
    }

    void tapeCue()
    {
        QFETCH(int, mode);
        QFETCH(QList<bool>, busy);
        // Declared before the fixture, so it outlives the console that is built with its factory.
        FakeSpeechLog log;
        ConsoleFixture f(FakeSpeech::Factory(log));
        f.options.BroadcastDataFolder = f.folder.path();
        f.options.PreBroadcastPlayMode = mode;
        f.options.PreBroadcastSoundAlways = SimulatorFixture::sample(QStringLiteral("click.wav"));
        QFile tape(f.folder.filePath(QStringLiteral("1tp.csv")));
        QVERIFY(tape.open(QIODevice::WriteOnly));
        QVERIFY(tape.write(Cp932::encode(QStringLiteral("一,0,0\r\n")).value()) > 0);
        // Closing flushes the buffered line to disk before the route is set and the tape button
        // clicked.
        tape.close();
        f.writeRoute(QStringLiteral("1"), numbered(10));
        f.setRoute(QStringLiteral("1"), QStringLiteral("2"));
        // Starts after the lamp test of the route set, so the list holds the tape button's reports
        // alone.
        QSignalSpy busySpy(&f.console, &frmCtl::Busy);
        f.click(f.console.cmdTapeNext);
        QCOMPARE(busyStates(busySpy), busy);
    }

    // Yes: the settings are written before the console is closed; No: neither.
    void close_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("reports");
        QTest::newRow("Yes") << int(Dialogs::Answer::Yes) << QStringList({QStringLiteral("closing"), QStringLiteral("closed")});
        QTest::newRow("No") << int(Dialogs::Answer::No) << QStringList();
    }

    void close()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, reports);
        ConsoleFixture f;
        QStringList seen;
        // Both handlers append to one list, which shows the order across the two signals; a
        // separate spy for each would give only their counts.
        connect(&f.console, &frmCtl::Closing, this, [&] { seen << QStringLiteral("closing"); });
        connect(&f.console, &frmCtl::Closed, this, [&] { seen << QStringLiteral("closed"); });
        // Queued beforehand, since the close question is asked and answered within close().
        f.dialogs.answers << Dialogs::Answer(answer);
        f.console.close();
        QCOMPARE(seen, reports);
    }
};

QTEST_MAIN(tst_ConsoleSignals)
#include "tst_ConsoleSignals.moc"
