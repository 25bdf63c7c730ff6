#pragma once
// A fare table exported by a spreadsheet, read as the route editor's import
// shows it: the encoding, the separator and the header lines are guessed,
// and each may be set otherwise.
#include "routes/FareCheck.h"
#include "routes/FareCsv.h"

namespace CsvImport {

struct Settings
{
    FareCsv::Encoding encoding = FareCsv::Encoding::Utf8;
    char separator = ',';
    int headerLines = 0;  // lines that are not blank, skipped before the first stop
};

// The separators offered: comma, tab, semicolon.
constexpr char Separators[] = {',', '\t', ';'};

// UTF-8 when the bytes are UTF-8, else CP932; the separator that splits the
// lines into the most cells; the header lines the fare table checker skips.
Settings guess(const QByteArray &bytes);

// The records of the table, header lines left out; throws FareCsv::Error.
std::vector<FareCsv::Record> records(const QByteArray &bytes, const Settings &settings);

// The fare table checker's problems with such records, read as a file's
// (so that a table laid out otherwise is told as such), each at the number
// of the stop its record gives rather than at its line in the file.
FareCheck::Result check(const std::vector<FareCsv::Record> &records);

}
