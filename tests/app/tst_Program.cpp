// The real program, started as a child process on its own X server and
// driven with the mouse and keys: it starts, sets a route from the keypad,
// steps, and ends through the close question, its settings file written;
// its windows carry its icon.
#include "ConsoleFixture.h"
#include "ProgramConsole.h"
#include "SimulatorFixture.h"

namespace {

using ProgramConsole::Console;
const QString Panel = QStringLiteral("フェルノア - 型番:fernoa4");
const QString CloseQuestion = QStringLiteral("フェルノアの終了確認");

}

class tst_Program : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!ProgramUnderX::toolsInstalled())
            QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
    }

    void startsWithPanelAndConsole()
    {
        ProgramUnderX x;
        QVERIFY(x.ready());
        QVERIFY(x.start());
        QVERIFY(!x.window(Panel).isEmpty());
        // Both carry the menu entry's icon, at both its sizes.
        for (const QString &name : {Panel, Console}) {
            const QString icon = x.property(x.window(name), QStringLiteral("_NET_WM_ICON"));
            for (const char *size : {"Icon (48 x 48)", "Icon (256 x 256)"})
                QVERIFY2(icon.contains(QLatin1String(size)), qPrintable(name + QStringLiteral(": ") + icon.left(200)));
        }
    }

    void closeQuestionNoRunsOnYesEnds()
    {
        ProgramUnderX x;
        QVERIFY(x.ready());
        QVERIFY(x.start());

        x.requestClose();
        QVERIFY(x.answer(CloseQuestion, QStringLiteral("n")));
        QVERIFY(!x.waitForExit(500));
        QVERIFY(x.hasWindow(Console));
        QVERIFY(!QFile::exists(x.settingsFile()));

        x.requestClose();
        QVERIFY(x.answer(CloseQuestion, QStringLiteral("y")));
        QVERIFY2(x.waitForExit(1000), "the program runs on after Yes");
        QCOMPARE(x.program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(x.program.exitCode(), 0);
        QCOMPARE(QFileInfo(x.settingsFile()).size(), 354);
    }

    // The console moved and closed with はい is where the next start puts
    // it, once shown; the first run, without a place, at the bottom-right.
    void consoleKeepsItsPlaceAcrossRuns()
    {
        ProgramUnderX x;
        QVERIFY(x.ready());
        QVERIFY(x.start());
        const QString first = x.window(Console);
        QTRY_COMPARE(x.place(first).bottomRight(), QPoint(1279, 799));
        x.moveWindow(first, QPoint(100, 400));
        QTRY_COMPARE(x.place(first).topLeft(), QPoint(100, 400));
        x.requestClose();
        QVERIFY(x.answer(CloseQuestion, QStringLiteral("y")));
        QVERIFY(x.waitForExit(2000));

        QVERIFY(x.launch(x.folder.filePath(QStringLiteral("fernoa4")), x.environment(), x.folder.path()));
        const QString next = x.window(Console);
        // Looked at again after the first paints, when nothing moves it on.
        QTest::qWait(500);
        QCOMPARE(x.place(next).topLeft(), QPoint(100, 400));
        x.requestClose();
        QVERIFY(x.answer(CloseQuestion, QStringLiteral("y")));
        QVERIFY(x.waitForExit(2000));
    }

    // Keypad 系統 1 区間 1 リセット, two data steps: the real panel shows what
    // the same steps show in the simulator built here.
    void routeSetAndStepsShowOnThePanel()
    {
        SimulatorFixture sim;
        QVERIFY(sim.setBuildRoute(QStringLiteral("1"), QStringLiteral("1")));
        sim.click(sim.console.Command2[1]);
        sim.click(sim.console.Command2[1]);
        const QImage expected = sim.panel.grab().toImage().convertToFormat(QImage::Format_RGB32);

        ProgramUnderX x;
        QVERIFY(x.ready());
        QVERIFY(x.start({QStringLiteral("1.hy3")}));
        const frmCtl &c = sim.console;
        QVERIFY(ProgramConsole::setRoute(x, c, QStringLiteral("1"), QStringLiteral("1")));
        ProgramConsole::click(x, c, c.Command2[1]);
        ProgramConsole::click(x, c, c.Command2[1]);

        // Looked at once the panel is painted.
        const auto differing = [&expected](const QImage &shown) { return panelPixelsDiffering(shown, expected); };
        const QImage shown = x.grabUntil(Panel, [&differing](const QImage &panel) { return differing(panel) == 0; });
        QCOMPARE(shown.size(), expected.size());
        QCOMPARE(differing(shown), 0);

        x.requestClose();
        QVERIFY(x.answer(CloseQuestion, QStringLiteral("y")));
        QVERIFY(x.waitForExit(1000));
        QCOMPARE(x.program.exitCode(), 0);
    }

    // The audio libraries are loaded when the first sound plays: one that
    // cannot be loaded (a broken file found before it) leaves the program
    // silent, and it sets a route, steps with its MIDI step cue and ends as
    // always.
    void runsSilentWhenAnAudioLibraryCannotBeLoaded_data()
    {
        QTest::addColumn<QString>("library");
        QTest::newRow("SDL") << QStringLiteral("libSDL2-2.0.so.0");
        QTest::newRow("mixer") << QStringLiteral("libSDL2_mixer-2.0.so.0");
    }
    void runsSilentWhenAnAudioLibraryCannotBeLoaded()
    {
        QFETCH(QString, library);
        ProgramUnderX x;
        QVERIFY(x.ready());
        QTemporaryDir broken;
        QFile empty(broken.filePath(library));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        x.setEnvironmentValue(QStringLiteral("LD_LIBRARY_PATH"), broken.path());
        const QString samples = qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/");
        QCOMPARE(QProcess::execute(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/demo-settings"),
                                   {x.settingsFile(), samples + QStringLiteral("sounds"), samples + QStringLiteral("plugins"),
                                    samples + QStringLiteral("broadcast")}),
                 0);
        QVERIFY(x.start({QStringLiteral("1.hy3")}));
        // The console built here, its route set, tells where its controls are.
        ConsoleFixture here;
        QVERIFY(QFile::copy(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/1.hy3"),
                            here.folder.filePath(QStringLiteral("1.hy3"))));
        here.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        const frmCtl &c = here.console;
        QVERIFY(ProgramConsole::setRoute(x, c, QStringLiteral("1"), QStringLiteral("1")));
        ProgramConsole::click(x, c, c.Command2[1]);
        QTest::qWait(500);
        QCOMPARE(x.program.state(), QProcess::Running);

        x.requestClose();
        QVERIFY(x.answer(CloseQuestion, QStringLiteral("y")));
        QVERIFY(x.waitForExit(2000));
        QCOMPARE(x.program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(x.program.exitCode(), 0);
    }
};

QTEST_MAIN(tst_Program)
#include "tst_Program.moc"
