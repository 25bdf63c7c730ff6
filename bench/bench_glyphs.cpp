// The glyph sampler of the stop-name line: reading a dot face from its file
// (once a process), sampling 40 distinct characters from the dot faces with
// a fresh sampler, 40 that only the JIS X 0213 faces hold, the same from the
// outline face (the path of characters no dot face holds), and the cached
// samples a sampler hands back.
#include "BenchMain.h"

#include "controls/DotFace.h"
#include "controls/GlyphSampler.h"

#include <QList>

namespace {

using Face = GlyphSampler::Face;

// 40 distinct characters of stop names.
const QString Characters = QStringLiteral("北海道旭川市中央区東一条通り七丁目交差点前総合運動公園入口南側臨時停留所行きバス");

// 40 distinct characters of CP932's NEC row the 12-dot faces lack.
const QString Extended = QStringLiteral("①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬⑭⑮⑯⑰⑱⑲⑳ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩ㍉㌔㌢㍍㌘㌧㌃㌶㍑㍗");

QList<QString> characters(const QString &text = Characters)
{
    QList<QString> out;
    for (QChar c : text)
        out << QString(c);
    return out;
}

// The 12-dot Gothic, then the larger JIS X 0213 plane 1 face.
void BM_OpenDotFace(benchmark::State &state)
{
    const QString file = state.range(0) == 0 ? QStringLiteral("shnmk12") : QStringLiteral("K12-2004-1");
    for (auto _ : state) {
        DotFace face(QStringLiteral("/usr/share/fonts/X11/misc/%1.pcf.gz").arg(file));
        benchmark::DoNotOptimize(face.isOpen());
    }
    state.SetLabel(file.toStdString());
}
BENCHMARK(BM_OpenDotFace)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A fresh sampler draws every character once; pixelSize 13 takes the dot
// faces, 12 the outline face at the size the fallback uses.
void BM_Sample40Cold(benchmark::State &state)
{
    const int pixelSize = int(state.range(0));
    const QList<QString> cs = characters();
    GlyphSampler warmUp;  // the dot faces are read before timing
    warmUp.sample(cs.first(), Face::Gothic, pixelSize, false, 1);
    for (auto _ : state) {
        GlyphSampler sampler;
        for (const QString &c : cs)
            benchmark::DoNotOptimize(sampler.sample(c, Face::Gothic, pixelSize, false, 1));
    }
    state.SetLabel(pixelSize == GlyphSampler::CellPixels ? "dot faces" : "outline face");
}
BENCHMARK(BM_Sample40Cold)->Arg(13)->Arg(12)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same for characters found only in the JIS X 0213 faces.
void BM_Sample40ExtendedCold(benchmark::State &state)
{
    const QList<QString> cs = characters(Extended);
    GlyphSampler warmUp;
    warmUp.sample(cs.first(), Face::Gothic, 13, false, 1);
    for (auto _ : state) {
        GlyphSampler sampler;
        for (const QString &c : cs)
            benchmark::DoNotOptimize(sampler.sample(c, Face::Gothic, 13, false, 1));
    }
}
BENCHMARK(BM_Sample40ExtendedCold)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Sample40Warm(benchmark::State &state)
{
    const QList<QString> cs = characters();
    GlyphSampler sampler;
    for (const QString &c : cs)
        sampler.sample(c, Face::Gothic, 13, false, 1);
    for (auto _ : state)
        for (const QString &c : cs)
            benchmark::DoNotOptimize(sampler.sample(c, Face::Gothic, 13, false, 1));
}
BENCHMARK(BM_Sample40Warm)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
