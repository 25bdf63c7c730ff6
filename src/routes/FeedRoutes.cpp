#include "routes/FeedRoutes.h"

#include "routes/FeedError.h"
#include "routes/FeedFiles.h"
#include "routes/FeedTable.h"

#include <QHash>
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <unordered_map>

namespace FeedRoutes {

namespace {

// Together with std::equal_to<>, is_transparent lets find() look up a string_view directly.
// Without it each line of stop_times.txt could cost a temporary std::string.
struct ViewHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using Index = std::unordered_map<std::string, int, ViewHash, std::equal_to<>>;

int find(const Index &index, std::string_view key)
{
    const auto it = index.find(key);
    return it == index.end() ? -1 : it->second;
}

QString shownId(std::string_view id)
{
    return u'"' + QString::fromUtf8(id.data(), qsizetype(id.size())) + u'"';
}

// A whole number field, read from its bytes (stop_times.txt has millions);
// fails at the field when it is not one.
int wholeNumber(const FeedTable &t, int column, int fallback)
{
    std::string_view b = t.bytes(column);
    while (!b.empty() && b.front() == ' ')
        b.remove_prefix(1);
    while (!b.empty() && b.back() == ' ')
        b.remove_suffix(1);
    if (b.empty())
        return fallback;
    int v = 0;
    const auto [end, error] = std::from_chars(b.data(), b.data() + b.size(), v);
    if (error != std::errc() || end != b.data() + b.size())
        t.fail(column, {QStringLiteral("%1 is not a whole number").arg(u'"' + t.text(column) + u'"'),
                        QStringLiteral("%1 は整数ではありません").arg(u'"' + t.text(column) + u'"')});
    return v;
}

void readStops(const FeedFiles &files, Feed &feed, Index &index)
{
    const QByteArray bytes = files.read(QStringLiteral("stops.txt"));
    FeedTable t(bytes, QStringLiteral("stops.txt"));
    const int id = t.required("stop_id"), name = t.column("stop_name"), zone = t.column("zone_id"),
              parent = t.column("parent_station");
    while (t.next()) {
        if (t.empty(id))
            t.fail(id, {QStringLiteral("a stop without a stop_id"), QStringLiteral("stop_id のない停留所があります")});
        if (!index.emplace(std::string(t.bytes(id)), int(feed.stops.size())).second)
            t.fail(id, {QStringLiteral("stop_id %1 is given twice").arg(shownId(t.bytes(id))),
                            QStringLiteral("stop_id %1 が 2 回あります").arg(shownId(t.bytes(id)))});
        feed.stops.push_back({t.text(id), t.text(name), t.text(zone), t.text(parent), t.line(), name + 1, int(feed.stops.size())});
    }
    for (Stop &stop : feed.stops) {
        const int parentStation = stop.parent.isEmpty() ? -1 : find(index, stop.parent.toStdString());
        if (parentStation >= 0 && !feed.stops[size_t(parentStation)].name.isEmpty())
            stop.namedBy = parentStation;
    }
}

struct Trip
{
    int route;  // index into Feed::routes, -1 when not asked for
    QString id;
    QString headsign, description;  // when one route is read
};

struct Visit
{
    int trip, sequence, stop;
    bool boards;
    int time;  // seconds after midnight, -1 when not given or not read
};

// A stop time "H:MM:SS" (hours may pass 24) in seconds; -1 when empty or
// not in that form.
int secondsOf(std::string_view b)
{
    while (!b.empty() && b.front() == ' ')
        b.remove_prefix(1);
    while (!b.empty() && b.back() == ' ')
        b.remove_suffix(1);
    int parts[3] = {0, 0, 0};
    // Reads three numbers with a colon after the first two: "25:10:05" gives 90000 + 600 + 5 =
    // 90605. "8:05" has no second colon and gives -1. The bound of 999 hours keeps the sum well
    // within an int.
    for (int &part : parts) {
        const auto [end, error] = std::from_chars(b.data(), b.data() + b.size(), part);
        if (error != std::errc() || end == b.data() || part < 0)
            return -1;
        b.remove_prefix(size_t(end - b.data()));
        if (&part != &parts[2]) {
            if (b.empty() || b.front() != ':')
                return -1;
            b.remove_prefix(1);
        }
    }
    if (!b.empty() || parts[0] > 999 || parts[1] > 59 || parts[2] > 59)
        return -1;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

}

// Follows namedBy one step only: to the parent station, or back to the stop itself. stop is an
// index into stops and isn't checked.
const Stop &Feed::named(int stop) const
{
    return stops[size_t(stops[size_t(stop)].namedBy)];
}

// Returns nullptr for an unknown id. The pointer leads into routes, so it holds only as long as
// the feed and that vector are unchanged.
const Route *Feed::route(const QString &id) const
{
    for (const Route &r : routes)
        if (r.id == id)
            return &r;
    return nullptr;
}

Feed Read(const FeedFiles &files, const QString &onlyRoute, const Progress &progress)
{
    const auto report = [&](double done) {
        if (progress)
            progress(done);
    };
    Feed feed;
    Index stopIndex;
    readStops(files, feed, stopIndex);

    Index routeIndex;
    {
        const QByteArray bytes = files.read(QStringLiteral("routes.txt"));
        FeedTable t(bytes, QStringLiteral("routes.txt"));
        const int id = t.required("route_id"), shortName = t.column("route_short_name"),
                  longName = t.column("route_long_name"), parent = t.column("jp_parent_route_id");
        while (t.next()) {
            if (!onlyRoute.isEmpty() && t.text(id) != onlyRoute)
                continue;
            if (!routeIndex.emplace(std::string(t.bytes(id)), int(feed.routes.size())).second)
                t.fail(id, {QStringLiteral("route_id %1 is given twice").arg(shownId(t.bytes(id))),
                            QStringLiteral("route_id %1 が 2 回あります").arg(shownId(t.bytes(id)))});
            feed.routes.push_back({t.text(id), t.text(shortName), t.text(longName), t.text(parent), {}});
        }
    }
    if (!onlyRoute.isEmpty() && feed.routes.empty())
        throw FeedError(QStringLiteral("routes.txt"), 0, 0, {QStringLiteral("no route %1").arg(u'"' + onlyRoute + u'"'), QStringLiteral("路線 %1 がありません").arg(u'"' + onlyRoute + u'"')});

    std::vector<Trip> trips;
    Index tripIndex;
    {
        const QByteArray bytes = files.read(QStringLiteral("trips.txt"));
        FeedTable t(bytes, QStringLiteral("trips.txt"));
        const int route = t.required("route_id"), id = t.required("trip_id");
        const int headsign = onlyRoute.isEmpty() ? -1 : t.column("trip_headsign"),
                  description = onlyRoute.isEmpty() ? -1 : t.column("jp_trip_desc");
        while (t.next()) {
            const int r = find(routeIndex, t.bytes(route));
            if (!tripIndex.emplace(std::string(t.bytes(id)), int(trips.size())).second)
                t.fail(id, {QStringLiteral("trip_id %1 is given twice").arg(shownId(t.bytes(id))),
                            QStringLiteral("trip_id %1 が 2 回あります").arg(shownId(t.bytes(id)))});
            if (r < 0)
                trips.push_back({r, {}, {}, {}});
            else
                trips.push_back({r, t.text(id), t.text(headsign).trimmed(), t.text(description).trimmed()});
        }
    }
    report(0.05);

    std::vector<Visit> visits;
    {
        const QByteArray bytes = files.read(QStringLiteral("stop_times.txt"));
        FeedTable t(bytes, QStringLiteral("stop_times.txt"));
        const int trip = t.required("trip_id"), stop = t.required("stop_id"), sequence = t.required("stop_sequence"),
                  pickup = t.column("pickup_type");
        // Times only for the route imported: listing needs none.
        const int departure = onlyRoute.isEmpty() ? -1 : t.column("departure_time"),
                  arrival = onlyRoute.isEmpty() ? -1 : t.column("arrival_time");
        // Every trip is kept when listing: room for every line at once, as
        // growing by doubling would hold two copies for a moment.
        if (onlyRoute.isEmpty())
            visits.reserve(size_t(bytes.count('\n')));
        std::string lastTrip;
        int lastTripIndex = -1;
        for (int count = 0; t.next(); ++count) {
            const std::string_view tripId = t.bytes(trip);
            if (lastTripIndex < 0 || tripId != lastTrip) {
                lastTripIndex = find(tripIndex, tripId);
                if (lastTripIndex < 0)
                    t.fail(trip, {QStringLiteral("trip_id %1 is not in trips.txt").arg(shownId(tripId)),
                                  QStringLiteral("trip_id %1 が trips.txt にありません").arg(shownId(tripId))});
                lastTrip = tripId;
            }
            if (trips[size_t(lastTripIndex)].route < 0)
                continue;
            const int s = find(stopIndex, t.bytes(stop));
            if (s < 0)
                t.fail(stop, {QStringLiteral("stop_id %1 is not in stops.txt").arg(shownId(t.bytes(stop))),
                              QStringLiteral("stop_id %1 が stops.txt にありません").arg(shownId(t.bytes(stop)))});
            int time = departure < 0 ? -1 : secondsOf(t.bytes(departure));
            if (time < 0 && arrival >= 0)
                time = secondsOf(t.bytes(arrival));
            visits.push_back({lastTripIndex, wholeNumber(t, sequence, -1), s, wholeNumber(t, pickup, 0) != 1, time});
            if (visits.back().sequence < 0)
                t.fail(sequence, {QStringLiteral("stop_sequence is empty or negative"), QStringLiteral("stop_sequence が空か負の数です")});
            if ((count & 0xFFFF) == 0)
                report(0.05 + 0.85 * t.done());
        }
    }
    std::sort(visits.begin(), visits.end(),
                     [](const Visit &a, const Visit &b) { return a.trip != b.trip ? a.trip < b.trip : a.sequence < b.sequence; });
    report(0.95);

    // Patterns by their stops and boarding, per route.
    std::vector<QHash<QByteArray, int>> patternOf(feed.routes.size());
    for (size_t i = 0; i < visits.size();) {
        const int trip = visits[i].trip;
        Pattern p;
        QByteArray key;
        std::vector<int> times;
        for (; i < visits.size() && visits[i].trip == trip; ++i) {
            if (!onlyRoute.isEmpty())
                times.push_back(visits[i].time);
            p.stops.push_back(visits[i].stop);
            p.boards.push_back(visits[i].boards);
            const int code = visits[i].boards ? visits[i].stop : ~visits[i].stop;
            key.append(reinterpret_cast<const char *>(&code), sizeof code);
        }
        Route &route = feed.routes[size_t(trips[size_t(trip)].route)];
        QHash<QByteArray, int> &known = patternOf[size_t(trips[size_t(trip)].route)];
        auto it = known.find(key);
        if (it == known.end()) {
            it = known.insert(key, int(route.patterns.size()));
            route.patterns.push_back(std::move(p));
        }
        route.patterns[size_t(it.value())].trips.append(trips[size_t(trip)].id);
        if (!onlyRoute.isEmpty()) {
            route.patterns[size_t(it.value())].times.push_back(std::move(times));
            route.patterns[size_t(it.value())].headsigns.append(trips[size_t(trip)].headsign);
            route.patterns[size_t(it.value())].descriptions.append(trips[size_t(trip)].description);
        }
    }
    for (Route &route : feed.routes)
        std::stable_sort(route.patterns.begin(), route.patterns.end(),
                         [](const Pattern &a, const Pattern &b) { return a.trips.size() > b.trips.size(); });
    report(1.0);
    return feed;
}

QString Listing(const Feed &feed)
{
    QString out;
    for (const Route &r : feed.routes) {
        out += QStringLiteral("route %1").arg(r.id);
        if (!r.shortName.isEmpty())
            out += QStringLiteral(" [%1]").arg(r.shortName);
        if (!r.longName.isEmpty())
            out += u' ' + r.longName;
        if (!r.parent.isEmpty())
            out += QStringLiteral(" (parent route %1)").arg(r.parent);
        out += u'\n';
        if (r.patterns.empty())
            out += QStringLiteral("  no trips\n");
        // The numbers printed start at 1 and are the ones Choice::pattern takes. front() and
        // back() need a stop, which each pattern from Read has, as it is built from at least one
        // visit.
        for (size_t p = 0; p < r.patterns.size(); ++p) {
            const Pattern &pattern = r.patterns[p];
            out += QStringLiteral("  pattern %1: %2 trip%3, %4 stops, %5 - %6\n")
                       .arg(p + 1)
                       .arg(pattern.trips.size())
                       .arg(pattern.trips.size() == 1 ? QString() : QStringLiteral("s"))
                       .arg(pattern.stops.size())
                       .arg(feed.named(pattern.stops.front()).name, feed.named(pattern.stops.back()).name);
        }
    }
    return out;
}

}
