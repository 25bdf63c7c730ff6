#pragma once
// The names file of a route ("<route>names.csv", beside its broadcast
// data file): the stop names of rows of the fare data in kana and in
// English, which the stop-name line shows in turn with the name in kanji.
//
// CSV as hy3tool reads it (RFC 4180 quoting), a record a line with three
// fields: the row number of the fare data (1 to 301), the kana, the English
// name; either name may be empty. Empty lines are skipped; the rows may
// come in any order. The encoding is that of the broadcast data file
// (TextEncoding): CP932, or UTF-8 with a byte-order mark or holding a
// character beyond ASCII. A row the file lacks has no names. A file with a
// record of fewer or more fields, a row number that is no whole number from
// 1 to 301 or that comes twice, or bytes not valid in its encoding is
// broken and refused whole.
#include "routes/CsvReader.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

namespace StopNames {

// The largest file read, 1 MiB: 301 rows of long names take a tenth of it.
constexpr qint64 MaxFileBytes = qint64(1) << 20;

struct Names
{
    QString kana, english;
    bool operator==(const Names &) const = default;
};

// By row number.
using Table = QHash<int, Names>;

// The file's name for a route number.
QString FileName(const QString &route);

// The rows of a names file; throws CsvError at the line and field where it
// is broken.
Table Read(const QByteArray &file);

// The file for the rows 1, 2, ... of names, as the feed import writes it:
// UTF-8, CR LF, in row order; a row with neither name is left out.
QByteArray Write(const std::vector<Names> &names);

}
