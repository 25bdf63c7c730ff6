#pragma once
// A fare table as bus operators publish it (運賃表), as a CSV: the stops in
// running order on the diagonal, one a line. Line j holds the fares from
// stops 1 .. j−1 to stop j, then stop j's name, then, when the stop does
// not simply take ticket number j, its ticket number. Empty cells at the end
// of a line (a spreadsheet pads its rows) and lines of empty cells are
// ignored; an empty fare cell is 0.
//
// In the fare data file, the value under ticket k at stop j is the fare to
// stop j from the stops before it that issue ticket k; at the stop that
// first issues ticket k it is the table's lowest fare (the fare the new
// ticket's counter shows as it lights), and before that 0, so the counter
// stays blank. Stops may share a ticket number when their fares to every
// later stop are the same. Ticket numbers run from 1 to 150 and the panel
// holds 301 stops, so a longer route needs shared ticket numbers. A stop
// where nobody boards (the last stop, mostly) issues no ticket: its ticket
// number is 0 and its column of fares is empty.
#include "routes/FareCsv.h"
#include "routes/Hy3Format.h"

#include <vector>

namespace FareTriangle {

constexpr int MostStops = 301;
constexpr int MostFare = 32767;
// The ticket number of a stop where nobody boards.
constexpr int NoTicket = 0;

// A value a fare table holds: a fare from 0 to MostFare, or the marker -1.
bool isFare(qlonglong v);

// One stop of a table; fares[i] is the fare from stop i + 1 to this one.
struct Stop
{
    QByteArray name;
    int ticket = 0;
    std::vector<int16_t> fares;
};

// The rows of a fare data file from stops that FareCheck found sound.
std::vector<Hy3Format::Row> rows(const std::vector<Stop> &stops);

// The fare table of rows read from a file, as CSV text that builds the same
// rows again; throws FareCsv::RowError at the first field a fare table
// cannot hold.
QString toCsv(const std::vector<Hy3Format::Row> &rows);

}
