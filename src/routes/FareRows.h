#pragma once
// Fare rows as CSV, one stop a line, as `hy3tool dump` writes them and
// `hy3tool build` reads them: the stop name, the ticket number, then the
// 150 values.
#include "routes/FareCsv.h"
#include "routes/Hy3Format.h"

#include <vector>

namespace FareRows {

struct Result
{
    std::vector<Hy3Format::Row> rows;
    std::vector<FareCsv::Error> errors;  // every field that does not fit, in file order
};

// The rows of such records; the rows are whole only without errors.
Result fromCsv(const std::vector<FareCsv::Record> &records);

// The CSV text of rows read from a file; throws FareCsv::RowError for a name
// that is not CP932.
QString toCsv(const std::vector<Hy3Format::Row> &rows);

}
