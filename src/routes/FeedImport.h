#pragma once
// A route of a feed made into the files of the panel's route: the fare data
// (one row a stop of the chosen pattern, one ticket number a stop where
// passengers board, fares by the feed's fare rules), the broadcast tape, the
// stops' kana readings for the voice and their English names.
// Fares follow the feed's rules (FareRules).
#include "routes/FeedRoutes.h"
#include "routes/Hy3Format.h"
#include "routes/Message.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class FeedFiles;

namespace FeedImport {

// The highest route number the console takes (five digits).
constexpr int MostRouteNumber = 99999;

struct Choice
{
    QString route;
    int pattern = 0;  // 1-based; 0 for the pattern with the most trips
    QString trip;     // the pattern of this trip, when given
};

struct ImportedStop
{
    QString name, reading, english;
    int ticket = 0;  // 0 where nobody boards
};

struct Import
{
    QString route;
    int pattern = 0;  // the pattern taken, 1-based
    std::vector<ImportedStop> stops;
    std::vector<Hy3Format::Row> rows;
    // For the trip taken (the one chosen, else the pattern's first): a row
    // each, the seconds from the stop before (0 at the first); empty when
    // its stop times do not give them.
    std::vector<int> runningTimes;
    // That trip's trip_headsign and jp_trip_desc, where the feed gives them.
    QString headsign, description;
    // One a boarding stop and kind of fault: fares missing, fares of four
    // digits; or one alone when the feed has no fare for the route.
    std::vector<Message> warnings;
    bool noFares = false;
};

// The route as chosen; throws FeedError.
Import Read(const FeedFiles &files, const Choice &choice, const FeedRoutes::Progress &progress = {});

// The broadcast tape (CP932, CR LF): the opening announcement, bound for
// the trip's headsign (else the last stop) by way of its description, then
// "次は、〇〇です。" for every stop after the first, each stepping the
// display, and "終点、〇〇です。" at the last. A stop with an English name
// has "The next stop is 〇〇." (at the last "This is the last stop, 〇〇.")
// after its row, and the opening "This bus is bound for 〇〇." when bound for
// the last stop; these neither step the display nor play a cue. The name's
// letters lose their marks (Ōmiya: Omiya).
QByteArray Tape(const Import &import);

// The names file (StopNames): the row, the stop's reading in hiragana and
// its English name, for the rows whose stops the feed gives either.
QByteArray Names(const Import &import);

// The running times file (UTF-8, CR LF): a line a row of the fare data,
// the seconds from the stop before, 0 on the first line.
QByteArray Times(const Import &import);

// The readings table old (CP932 or UTF-8) with each stop's reading added:
// an entry of the same name is replaced in place, others are kept as they
// are; written in CP932 unless old was UTF-8.
QByteArray Readings(const Import &import, const QByteArray &old);

// The files of route number that Write replaces (NUMBER.hy3, NUMBERtp.csv,
// NUMBERnames.csv, NUMBERtimes.csv) that are there now, as paths.
QStringList Existing(int number, const QString &fareFolder, const QString &broadcastFolder);

// The lowest route number from 1 that has none of those files.
int FirstFree(const QString &fareFolder, const QString &broadcastFolder);

// Writes NUMBER.hy3 into fareFolder and NUMBERtp.csv, NUMBERnames.csv,
// NUMBERtimes.csv and readings.csv into broadcastFolder, each replaced
// whole; an empty folder is the current one. Without running times, an
// older NUMBERtimes.csv is removed, so no other trip's times stay beside
// the route. All files are written or none: on a failure every file is as
// it was. Throws FeedError naming the file that failed.
void Write(const Import &import, int number, const QString &fareFolder, const QString &broadcastFolder);

}
