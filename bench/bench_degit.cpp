// Time of one counter redraw and of redrawing all sixteen fare counters.
#include "BenchMain.h"

#include "panel/Form1.h"
#include "controls/M_Degit.h"


static void BM_RedrawDegit(benchmark::State &state)
{
    M_Degit d;
    d.SetKeta(3);
    d.SetDegitSize(1);
    // The value runs from 0 to 999 and wraps, so no two redraws in a row show the same number.
    int v = 0;
    for (auto _ : state)
        d.SetValue(v++ % 1000);
}
BENCHMARK(BM_RedrawDegit);

static void BM_RedrawSixteen(benchmark::State &state)
{
    Form1 panel;
    int v = 0;
    // Counter 1 goes from 160 to 166 and starts again, so its value differs at each pass.
    for (auto _ : state) {
        for (int i = 1; i <= 16; ++i)
            panel.Degit[size_t(i)]->SetValue(150 + 10 * i + v % 7);
        ++v;
    }
}
BENCHMARK(BM_RedrawSixteen);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
