#pragma once
// A fare table (運賃表, as FareTriangle lays it out) checked whole: every
// problem at once, each at its line and column, and the stops when none of
// them is an error. hy3tool checks a CSV file with it, the route editor its
// grid (one record a grid row).
#include "routes/FareCsv.h"
#include "routes/FareTriangle.h"

#include <QString>
#include <vector>

namespace FareCheck {

struct Problem
{
    bool error = true;  // an error stops the table being built; a warning does not
    int line = 0;       // 1-based, the record's line
    int column = 0;     // 1-based, the field
    QString message;
};

struct Result
{
    std::vector<Problem> problems;           // by line, then column
    std::vector<FareTriangle::Stop> stops;   // the table's stops; complete only without errors
    std::vector<int> headerLines;            // lines taken as a title or column labels and skipped
    bool failed() const;
};

// Headers::Skip (a file): lines before the first stop that a table cannot
// hold are skipped as headers: one with more cells than stop 1's name and
// ticket number, and one followed by another line with no number in it (a
// title, or labels). Headers::None (the editor's grid): every line a stop.
enum class Headers { Skip, None };
Result table(const std::vector<FareCsv::Record> &records, Headers headers = Headers::Skip);

}
