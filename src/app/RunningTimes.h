#pragma once
// A route's running times, "<route>times.csv" beside its tape (written by
// the feed import): UTF-8 or plain ASCII, a line a row of the fare data
// (CR LF or LF), each the whole seconds from the stop before; the first
// line, the route's first stop, is 0.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace RunningTimes {

// The largest file read: 301 rows of a few digits take far less.
constexpr qint64 MaxFileBytes = qint64(64) << 10;
// The longest time between two stops taken: a day.
constexpr int MostSeconds = 24 * 60 * 60;

// The seconds of each line, or why the file is refused: an empty file, a
// line that is not a whole number of 0..MostSeconds, or a number of lines
// other than rows.
struct Parsed
{
    std::vector<int> seconds;
    QString problem;  // empty when taken
};
Parsed Parse(const QByteArray &file, int rows);

// The running times of route (the number as the tape's file names it) in
// folder, its name matched without regard to case, read through the file
// gate; none when there is no such file. A file that cannot be read or is
// refused gives none too, with a note on standard error.
std::optional<std::vector<int>> Read(const QString &folder, const QString &route, int rows);

} // namespace RunningTimes
