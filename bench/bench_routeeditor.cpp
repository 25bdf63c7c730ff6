// One edit in the route editor, the grid shown: a fare typed into a cell of
// a 301-stop route whose fares are all empty (one warning a cell, 45,150 of
// them), and of the same route with every fare given; the route checked and
// its problems listed each time.
#include "BenchMain.h"

#include "platform/Dialogs.h"
#include "routeui/RouteEditor.h"

namespace {

std::vector<RouteTable::Stop> route301(bool fares)
{
    std::vector<RouteTable::Stop> stops;
    for (int j = 0; j < 301; ++j) {
        RouteTable::Stop stop{QStringLiteral("中央図書館前%1").arg(j + 1), QString::number(std::min(j + 1, 150)), {}};
        for (int i = 0; i < j; ++i)
            stop.fares << (fares ? QString::number(170 + 10 * ((j - i) % 30)) : QString());
        stops.push_back(std::move(stop));
    }
    return stops;
}

void oneEdit(benchmark::State &state, bool fares)
{
    Dialogs dialogs;
    RouteEditor editor(dialogs, [] { return QString(); }, [](const QString &) { return true; });
    editor.table().reset(route301(fares));
    editor.show();
    QCoreApplication::processEvents();
    const QModelIndex cell = editor.table().index(300, RouteTable::FirstFareColumn + 10);
    int n = 0;
    for (auto _ : state) {
        editor.table().setData(cell, QString::number(200 + (n++ % 2)), Qt::EditRole);
        QCoreApplication::processEvents();
    }
    state.counters["problems"] = double(editor.check().problems.size());
}

}

BENCHMARK_CAPTURE(oneEdit, empty, false)->Name("one edit, 301 stops, every fare empty")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(oneEdit, given, true)->Name("one edit, 301 stops, every fare given")->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
