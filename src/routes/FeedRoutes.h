#pragma once
// The routes of a route feed with their stop patterns: the distinct stop
// sequences their trips run (stop_times.txt ordered by stop_sequence), each
// with whether passengers may board at each stop. stop_times.txt is read
// record by record, keeping only the trips of the routes asked for.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class FeedFiles;

namespace FeedRoutes {

struct Stop
{
    QString id, name, zone, parent;
    int line = 0;       // in stops.txt
    int nameColumn = 0;  // of stop_name, 1-based
    int namedBy = 0;    // the stop whose name it is announced by: itself or its parent station
};

struct Pattern
{
    std::vector<int> stops;    // indexes into Feed::stops, in running order
    std::vector<bool> boards;  // pickup_type is not 1
    QStringList trips;         // trip_ids, in the order of trips.txt
    // When one route is read: for each trip, the time at each stop in
    // seconds after midnight (departure_time, else arrival_time), -1 where
    // neither is given as H:MM:SS.
    std::vector<std::vector<int>> times;
    // When one route is read: each trip's trip_headsign and jp_trip_desc.
    QStringList headsigns, descriptions;
};

struct Route
{
    QString id, shortName, longName, parent;
    std::vector<Pattern> patterns;  // most trips first; pattern P is patterns[P - 1]
};

struct Feed
{
    std::vector<Stop> stops;
    std::vector<Route> routes;  // in the order of routes.txt

    // The name a stop is announced by: its parent station's where it has one.
    const Stop &named(int stop) const;
    const Route *route(const QString &id) const;
};

// How much of the reading is done, 0 to 1.
using Progress = std::function<void(double)>;

// Every route with its patterns, or only the route onlyRoute (which must be
// in routes.txt); throws FeedError.
Feed Read(const FeedFiles &files, const QString &onlyRoute = {}, const Progress &progress = {});

// The feed's routes and patterns as hy3tool gtfs-list prints them.
QString Listing(const Feed &feed);

}
