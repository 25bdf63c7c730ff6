#pragma once
// The broadcast data file of a route ("<route>tp.csv"): CP932 text, one
// announcement a line (CR LF or LF), three comma-separated fields: the text
// to speak, the link flag and the sound flag. Users write these files in an
// editor, which may save them as UTF-8: a file that begins with the UTF-8
// byte-order mark, or that is valid UTF-8 and holds a character beyond
// ASCII, is read as UTF-8 (TextEncoding).
//
// Field rules: a field may be enclosed in double quotes, which are removed
// and may then hold commas (an unclosed quote runs to the end of the line);
// an unquoted field drops its leading and trailing blanks. A number field
// that is empty or not a number reads as 0; a whole number outside 16 bits
// is refused. A line with fewer than three fields reads the missing ones as
// empty; fields after the third are ignored.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace BroadcastData {

// The largest file read, 4 MiB: thousands of announcements, far more than a
// route has; a larger file is refused unread.
constexpr qint64 MaxFileBytes = qint64(4) << 20;

struct TapeRow
{
    QString SpeechText;
    int16_t LinkFlag = 0;
    int16_t SoundFlag = 0;
    bool operator==(const TapeRow &) const = default;
};

// The file's lines without their ends, as text (CP932 or UTF-8, the
// byte-order mark dropped); a last line without an end counts, an end at the
// very end of the file does not start another line.
QStringList Lines(const QByteArray &file);

// The fields of one line, unquoted and trimmed as the rules say.
QStringList Fields(const QString &line);

// Reads line into row field by field, in the order of the table; returns
// false at a number outside 16 bits, leaving the fields before it filled.
bool ReadRecord(const QString &line, TapeRow &row);

// A number field's value: 0 for empty or non-numeric text; false when the
// number is outside -32768..32767.
bool ReadNumber(const QString &field, int16_t &value);

// The file of a route in folder, its name matched without regard to case,
// or else among an installed program's demo routes (RouteFolders); empty
// when there is none. An empty folder means the current folder. Only
// names are compared: nothing found is opened. Something of that name that
// is no regular file (a folder, a named pipe, a link leading nowhere) is
// passed over and said once on standard error.
QString FindFile(const QString &folder, const QString &fileName);
// The same in folder alone.
QString FindFileOnlyIn(const QString &folder, const QString &fileName);

// The bytes of the file FindFile finds, through the file gate: a regular
// file (at the end of its links) of at most MaxFileBytes. Throws
// RunTimeError as WholeFile::Read does; 53 when there is no such file.
QByteArray ReadFile(const QString &folder, const QString &fileName);
// The same for a path FindFile gave (empty: none found).
QByteArray ReadFound(const QString &path);

} // namespace BroadcastData
