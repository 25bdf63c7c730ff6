// The real program, started as a child process on its own X server: after a
// route set from the keypad and two steps, the stop's name stands on the
// panel's line dot for dot as the 12-dot Gothic face draws it; a long name
// moves on the screen, every frame seen a whole frame of its scroll.
#include "DotFaceBits.h"
#include "ProgramConsole.h"
#include "SimulatorFixture.h"

#include <optional>

using namespace DotFaceBits;

class tst_ProgramStopName : public QObject
{
    Q_OBJECT

private slots:
    void stopNameInTheDotFace()
    {
        if (!ProgramUnderX::toolsInstalled())
            QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
        // The simulator built here, its route set, tells where the console's
        // keys and the panel's line are.
        SimulatorFixture sim;
        QVERIFY(sim.setBuildRoute(QStringLiteral("1"), QStringLiteral("1")));
        const frmCtl &c = sim.console;
        const QRect line = sim.line.geometry();

        ProgramUnderX x;
        QVERIFY(x.ready());
        QVERIFY(x.start({QStringLiteral("1.hy3")}));
        QVERIFY(ProgramConsole::setRoute(x, c, QStringLiteral("1"), QStringLiteral("1")));
        ProgramConsole::click(x, c, c.Command2[1]);  // データ送り
        ProgramConsole::click(x, c, c.Command2[1]);

        // 本町三丁目, the third stop of route 1: five cells from 20, 58 apart.
        // 目 has a Mincho design of its own: the wrong face shows there.
        const struct { int x; unsigned jis; } cells[] = {{20, 0x4B5C}, {78, 0x442E}, {136, 0x3B30}, {194, 0x437A}, {252, 0x4C5C}};
        QList<GlyphSampler::Sample> expected;
        for (const auto &cell : cells) {
            const std::optional<GlyphSampler::Sample> own = facesOwn({{QStringLiteral("shnmk12"), cell.jis}});
            QVERIFY(own && litCount(*own) > 10);
            expected << *own;
        }
        // The first dot not as the face has it; looked at once the name is
        // painted.
        const auto wrongDot = [&](const QImage &shown) -> QString {
            if (shown.isNull())
                return QStringLiteral("no picture of the panel");
            for (qsizetype k = 0; k < expected.size(); ++k) {
                // The third column of the dot pitch is always background. The
                // strip stands 1 px above the line: sample row j at 3j - 1.
                const int left = line.x() + cells[k].x;
                const QRgb back = shown.pixel(left + 2, line.y() + 2);
                for (int j = 1; j < 13; ++j)
                    for (int i = 0; i < 13; ++i) {
                        const bool lit = shown.pixel(left + 3 * i, line.y() + 3 * j - 1) != back;
                        if (lit != bool(expected[k][size_t(j)] >> i & 1))
                            return QStringLiteral("cell at %1, dot (%2, %3)").arg(cells[k].x).arg(i).arg(j);
                    }
            }
            return {};
        };
        const QImage shown = x.grabUntil(QStringLiteral("フェルノア - 型番:fernoa4"),
                                         [&wrongDot](const QImage &panel) { return wrongDot(panel).isEmpty(); });
        QCOMPARE(wrongDot(shown), QString());
    }

    // The frames of a scroll are written into the window without a repaint:
    // what the X server shows of the line moves, and each picture of it is
    // the strip at one place, with the background after its end.
    void aScrollingNameMovesOnTheScreen()
    {
        if (!ProgramUnderX::toolsInstalled())
            QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
        SimulatorFixture sim;
        QVERIFY(sim.setBuildRoute(QStringLiteral("2"), QStringLiteral("3")));
        QVERIFY(sim.line.isScrolling());
        const frmCtl &c = sim.console;
        const QRect line = sim.line.geometry();
        const QImage strip = sim.line.strip().convertToFormat(QImage::Format_RGB32);
        const QRgb back = strip.pixel(strip.width() - 1, 0);

        ProgramUnderX x;
        QVERIFY(x.ready());
        QVERIFY(x.start({QStringLiteral("2.hy3")}));
        QVERIFY(ProgramConsole::setRoute(x, c, QStringLiteral("2"), QStringLiteral("3")));

        // Where the strip stands in a picture of the line: its left edge
        // (0 at the start, further left as it moves), or none.
        const auto placeOf = [&](const QImage &panel) -> std::optional<int> {
            if (panel.isNull())
                return std::nullopt;
            const QImage shown = panel.copy(line).convertToFormat(QImage::Format_RGB32);
            for (int left = 0; left < strip.width(); ++left) {
                bool same = true;
                for (int y = 0; y < line.height() && same; ++y) {
                    const auto *row = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
                    const auto *want = reinterpret_cast<const QRgb *>(strip.constScanLine(y + 1));
                    for (int i = 0; i < line.width() && same; ++i)
                        same = row[i] == (left + i < strip.width() ? want[left + i] : back);
                }
                if (same)
                    return -left;
            }
            return std::nullopt;
        };
        std::optional<int> first;
        const QImage moved = x.grabUntil(QStringLiteral("フェルノア - 型番:fernoa4"), [&](const QImage &panel) {
            const std::optional<int> place = placeOf(panel);
            if (place && !first)
                first = place;
            return place && first && *place != *first;
        });
        QVERIFY2(first, "no picture of the line showed the strip");
        QVERIFY2(placeOf(moved) && *placeOf(moved) != *first, "the name did not move on the screen");
    }
};

QTEST_MAIN(tst_ProgramStopName)
#include "tst_ProgramStopName.moc"
