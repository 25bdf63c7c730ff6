// Time from a counter's new value to the panel painted, at 1x to 4x and full
// screen on a 3840 x 2160 screen (Arg 0): the scroll of a long stop name
// costs one such frame per step shown.
#include "BenchMain.h"

#include "panel/Form1.h"
#include "panel/PanelZoom.h"
#include "controls/M_Degit.h"
#include "platform/AdditionsFile.h"
#include "platform/Dialogs.h"

#include <QTemporaryDir>

static void BM_ChangeShown(benchmark::State &state)
{
    QTemporaryDir dir;
    Form1 panel;
    Dialogs dialogs;
    AdditionsFile additions(dir.filePath(QStringLiteral("bench.ini")));
    PanelZoom zoom(panel, additions, dialogs);
    panel.move(0, 0);
    panel.show();
    panel.SetRoundRegion();
    QCoreApplication::processEvents();
    if (state.range(0) == 0)
        zoom.SetFullScreen(true);
    else
        zoom.SetZoom(int(state.range(0)));
    int v = 0;
    for (auto _ : state) {
        panel.Degit[7]->SetValue(100 + v++ % 900);
        QCoreApplication::processEvents();
    }
    state.counters["scale"] = zoom.Scale();
}
BENCHMARK(BM_ChangeShown)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(0);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, QSize(3840, 2160));
}
