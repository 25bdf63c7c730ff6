// A route feed with a 100 MB stop_times.txt, generated into a temporary
// folder: listing its routes and patterns, and importing one route. Each
// run also reports its peak resident memory (the process's peak is reset
// before the run).
#include "routes/FeedFiles.h"
#include "routes/FeedImport.h"
#include "routes/FeedRoutes.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

namespace {

// These counts set the size of stop_times.txt. Of a route's 275 trips 55 have 40 stops and 220
// have 50, which makes 13,200 lines a route and 2,640,000 in all, at just under 40 bytes each.
constexpr int Routes = 200, TripsPerRoute = 275, StopsPerRoute = 50;

void writeFeed(const QString &folder)
{
    // The streams live until writeFeed returns, and their destructors flush and close the files,
    // so the feed is complete only after the return.
    const auto open = [&](const char *name) { return std::ofstream((folder + u'/' + QLatin1String(name)).toStdString()); };
    std::ofstream routes = open("routes.txt"), stops = open("stops.txt"), trips = open("trips.txt"), times = open("stop_times.txt"),
                  attributes = open("fare_attributes.txt"), rules = open("fare_rules.txt"), translations = open("translations.txt");
    routes << "route_id,agency_id,route_short_name,route_long_name,route_type\n";
    stops << "stop_id,stop_name,stop_lat,stop_lon,zone_id\n";
    trips << "route_id,service_id,trip_id\n";
    times << "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,drop_off_type\n";
    attributes << "fare_id,price,currency_type,payment_method,transfers\n";
    rules << "fare_id,route_id,origin_id,destination_id\n";
    translations << "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n";
    for (int f = 0; f < StopsPerRoute; ++f)
        attributes << 'F' << f << ',' << 170 + 10 * f << ",JPY,0,0\n";
    for (int r = 0; r < Routes; ++r) {
        routes << 'R' << r << ",A," << r << ",若葉台線" << r << ",3\n";
        for (int s = 0; s < StopsPerRoute; ++s) {
            // Stops are numbered through the whole feed and no two routes share one: stop 5 of
            // route 2 is S105. The stop's id is also its zone_id, which lets the fare rules name
            // single stops.
            const int stop = r * StopsPerRoute + s;
            stops << 'S' << stop << ",中央通り" << stop << "丁目,35.0,139.0,S" << stop << '\n';
            translations << "stops,stop_name,ja-Hrkt,ちゅうおうどおり" << stop << "ちょうめ,S" << stop << ",,\n";
            // The fare depends on how many stops are ridden: from stop 0 to stop 3 is F3, 200 yen.
            // Only forward pairs are written, 50 * 49 / 2 = 1,225 rules a route.
            for (int d = s + 1; d < StopsPerRoute; ++d)
                rules << 'F' << d - s << ",R" << r << ",S" << stop << ",S" << r * StopsPerRoute + d << '\n';
        }
        for (int t = 0; t < TripsPerRoute; ++t) {
            trips << 'R' << r << ",W,T" << r << '_' << t << '\n';
            // Every fifth trip ends ten stops early, so each route has two stop patterns.
            const int length = t % 5 == 0 ? StopsPerRoute - 10 : StopsPerRoute;
            // The minute stays between 10 and 59, so it needs no zero padding. The last stop is
            // marked as without pickup and the first as without drop-off.
            for (int s = 0; s < length; ++s)
                times << 'T' << r << '_' << t << ",08:" << 10 + s % 50 << ":00,08:" << 10 + s % 50 << ":00,S" << r * StopsPerRoute + s << ','
                      << s + 1 << ',' << (s + 1 == length ? 1 : 0) << ',' << (s == 0 ? 1 : 0) << '\n';
        }
    }
}

// A generated feed, written once for all runs.
const QString &feed()
{
    // Declared before path, whose initializer writes into it. The folder lasts until the process
    // exits, when its destructor removes it.
    static QTemporaryDir dir;
    static const QString path = [] {
        writeFeed(dir.path());
        return dir.path();
    }();
    return path;
}

// Reads the VmHWM line, which is in KiB: "VmHWM: 204800 kB" gives 200. The result is 0 when the
// file or the line is not there.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Writing 5 makes the kernel set the peak back to the present resident size, not to zero, so
// memory still held from earlier runs counts in the next peak. If the file cannot be opened, the
// old peak stands.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void list(benchmark::State &state)
{
    // The first call generates the feed, so it has to come before resetPeak() and the timed loop,
    // or both figures would include the writing.
    const QString path = feed();
    state.counters["stop_times_MB"] = double(QFile(path + QStringLiteral("/stop_times.txt")).size()) / 1e6;
    resetPeak();
    for (auto _ : state) {
        const FeedFiles files(path);
        benchmark::DoNotOptimize(FeedRoutes::Listing(FeedRoutes::Read(files)));
    }
    state.counters["peak_resident_MB"] = peakMegabytes();
}
// One iteration per repetition, so that each peak belongs to a single listing.
BENCHMARK(list)->Name("gtfs list, 100 MB stop_times.txt")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();

void import(benchmark::State &state)
{
    const QString path = feed();
    resetPeak();
    for (auto _ : state) {
        const FeedFiles files(path);
        // The route asked for must be one that writeFeed makes, R0 to R199.
        const FeedImport::Import import = FeedImport::Read(files, {QStringLiteral("R123"), 0, {}});
        benchmark::DoNotOptimize(import.rows.data());
    }
    state.counters["peak_resident_MB"] = peakMegabytes();
}
BENCHMARK(import)->Name("gtfs import one route, 100 MB stop_times.txt")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();

}

BENCHMARK_MAIN();
