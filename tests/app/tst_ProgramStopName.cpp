// The real program, started as a child process on its own X server: after a
// route set from the keypad and two steps, the stop's name stands on the
// panel's line dot for dot as the 12-dot Gothic face draws it.
#include "DotFaceBits.h"
#include "ProgramUnderX.h"
#include "SimulatorFixture.h"

using namespace DotFaceBits;

class tst_ProgramStopName : public QObject
{
    Q_OBJECT

private slots:
    void stopNameInTheDotFace()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
        // The simulator built here tells where the console's keys and the
        // panel's line are.
        SimulatorFixture sim;
        const frmCtl &c = sim.console;
        const QRect line = sim.line.geometry();

        ProgramUnderX x;
        QVERIFY(x.ready());
        QVERIFY(x.start({QStringLiteral("1.hy3")}));
        const QString console = x.window(QStringLiteral("集中操作盤"));
        // 系統 1 区間 1 リセット
        for (const QWidget *w : {static_cast<const QWidget *>(c.CommandButton1[10]), static_cast<const QWidget *>(c.CommandButton1[1]),
                                 static_cast<const QWidget *>(c.CommandButton1[11]), static_cast<const QWidget *>(c.CommandButton1[1]),
                                 static_cast<const QWidget *>(c.Command1[1])})
            x.click(console, w->mapTo(&c, w->rect().center()));
        QTest::qWait(3500);  // the lamp test
        x.click(console, c.Command2[1]->mapTo(&c, c.Command2[1]->rect().center()));  // データ送り
        x.click(console, c.Command2[1]->mapTo(&c, c.Command2[1]->rect().center()));
        QTest::qWait(500);
        const QImage shown = x.grab(x.window(QStringLiteral("フェルノア - 型番:fernoa4")));
        QVERIFY(!shown.isNull());

        // 本町三丁目, the third stop of route 1: five cells from 20, 58 apart.
        // 目 has a Mincho design of its own: the wrong face shows there.
        const struct { int x; unsigned jis; } cells[] = {{20, 0x4B5C}, {78, 0x442E}, {136, 0x3B30}, {194, 0x437A}, {252, 0x4C5C}};
        for (const auto &cell : cells) {
            const std::optional<GlyphSampler::Sample> expected = facesOwn({{QStringLiteral("shnmk12"), cell.jis}});
            QVERIFY(expected && litCount(*expected) > 10);
            // The third column of the dot pitch is always background. The
            // strip stands 1 px above the line: sample row j at 3j - 1.
            const int left = line.x() + cell.x;
            const QRgb back = shown.pixel(left + 2, line.y() + 2);
            for (int j = 1; j < 13; ++j)
                for (int i = 0; i < 13; ++i) {
                    const bool lit = shown.pixel(left + 3 * i, line.y() + 3 * j - 1) != back;
                    QVERIFY2(lit == bool((*expected)[size_t(j)] >> i & 1),
                             qPrintable(QStringLiteral("cell at %1, dot (%2, %3)").arg(cell.x).arg(i).arg(j)));
                }
        }
    }
};

QTEST_MAIN(tst_ProgramStopName)
#include "tst_ProgramStopName.moc"
