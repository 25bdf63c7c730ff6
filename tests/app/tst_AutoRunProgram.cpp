// The real program, started as a child process on its own X server with a
// dwell of one second in its additions file: route 1 set, key A, and the
// panel reaches row 3 after about two seconds with the console's lamp lit;
// a click on データ送り stops it, and the lamp goes out.
#include "ProgramConsole.h"
#include "SimulatorFixture.h"

#include <QElapsedTimer>

namespace {

const QString Panel = QStringLiteral("フェルノア - 型番:fernoa4");

} // namespace

class tst_AutoRunProgram : public QObject
{
    Q_OBJECT

private slots:
    void runsAndStopsOnAClick()
    {
        if (!ProgramUnderX::toolsInstalled())
            QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
        // The simulator built here tells where the controls are and what
        // the panel shows at row 3; its console's lamp is out.
        SimulatorFixture sim;
        QVERIFY(sim.setBuildRoute(QStringLiteral("1"), QStringLiteral("1")));
        const frmCtl &c = sim.console;
        const QRect lampArea(c.width() - 70, 0, 50, 20);
        const QImage lampOut = sim.console.grab(lampArea).toImage().convertToFormat(QImage::Format_RGB32);
        sim.click(sim.console.Command2[1]);
        sim.click(sim.console.Command2[1]);
        const QImage row3 = sim.panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QRect counters;
        for (int i = 1; i <= 16; ++i)
            counters |= sim.panel.Degit[size_t(i)]->geometry();

        ProgramUnderX x;
        QVERIFY(x.ready());
        QFile ini(x.folder.filePath(QStringLiteral("fernoa4.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        QVERIFY(ini.write("[AutoRun]\r\nDwellSeconds=1\r\n") > 0);
        ini.close();
        QVERIFY(x.start({QStringLiteral("1.hy3")}));
        QVERIFY(ProgramConsole::setRoute(x, c, QStringLiteral("1"), QStringLiteral("1")));

        // Keys go to the window under the pointer: the console's.
        QElapsedTimer clock;
        x.key(QStringLiteral("a"));
        clock.start();
        const auto lampLit = [&](const QImage &console) { return !ProgramConsole::shows(console, lampArea, lampOut); };
        QVERIFY(lampLit(x.grabUntil(ProgramConsole::Console, lampLit, 10000)));
        const auto atRow3 = [&](const QImage &panel) { return panelPixelsDiffering(panel, row3) == 0; };
        // Two dwells of a second: four times that is a generous bound, and
        // still well below the 10 s of the default dwell; the bound below
        // tells that it waited.
        const QImage shownRow3 = x.grabUntil(Panel, atRow3, 8000);
        QCOMPARE(panelPixelsDiffering(shownRow3, row3), 0);
        QVERIFY2(clock.elapsed() >= 1500, qPrintable(QString::number(clock.elapsed())));

        ProgramConsole::click(x, c, c.Command2[1]);
        const auto lampOff = [&](const QImage &console) { return ProgramConsole::shows(console, lampArea, lampOut); };
        QVERIFY(lampOff(x.grabUntil(ProgramConsole::Console, lampOff, 10000)));
        const QImage stopped = x.grab(x.window(Panel)).copy(counters);
        QTest::qWait(3000);
        QCOMPARE(x.grab(x.window(Panel)).copy(counters), stopped);
        // It stopped on the row the click stepped to, past row 3.
        QVERIFY(stopped != shownRow3.copy(counters));
    }
};

QTEST_MAIN(tst_AutoRunProgram)
#include "tst_AutoRunProgram.moc"
