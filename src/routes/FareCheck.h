#pragma once
// A fare table (運賃表, as FareTriangle lays it out) checked whole: every
// problem at once, each at its line and column, and the stops when none of
// them is an error. hy3tool checks a CSV file with it, the route editor its
// grid (one record a grid row).
#include "routes/FareCsv.h"
#include "routes/FareTriangle.h"

#include <QString>
#include <array>
#include <vector>

namespace FareCheck {

struct Problem
{
    bool error = true;  // an error stops the table being built; a warning does not
    int line = 0;       // 1-based, the record's line
    int column = 0;     // 1-based, the field

    // The warnings a table may have once a cell (a route of 301 stops has
    // 45,150 cells) are kept as their numbers and worded when asked for;
    // the others are worded at once, in both languages.
    enum class Kind { Worded, EmptyCell, FourDigits, DoublesLate, FareFalls, SharedTicket };
    Kind kind = Kind::Worded;
    std::array<int, 6> numbers{};
    std::array<QString, 2> texts;  // stop names, as they are in the table
    QString english, inJapanese;  // a worded problem

    QString message() const;   // in English, as hy3tool prints it
    QString japanese() const;  // as the program shows it
};

struct Result
{
    std::vector<Problem> problems;           // by line, then column
    std::vector<FareTriangle::Stop> stops;   // the table's stops; complete only without errors
    std::vector<int> headerLines;            // lines taken as a title or column labels and skipped
    bool failed() const;
};

// Headers::Skip (a file): lines before the first stop that cannot be stop
// lines are skipped as headers (a title, column labels): the fewest after
// which the lines have the shape of stops 1, 2, 3, …; a line of that shape
// with a faulty cell is a stop's, its cell an error. Headers::None (the
// editor's grid): every line a stop. Headers::Chosen (a file whose header
// lines are already left out, as the CSV import chose them): every line a
// stop, read as a file's. Tables laid out otherwise (names down the left
// side, fares both ways, a note under the table, "1,200" split at its comma,
// a name of two lines) are told as what they look like in a file.
enum class Headers { Skip, None, Chosen };
Result table(const std::vector<FareCsv::Record> &records, Headers headers = Headers::Skip);

}
