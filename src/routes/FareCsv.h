#pragma once
// CSV text as hy3tool reads and writes it. Fields follow RFC 4180: a field
// holding a comma, a quote, a line break or outer blanks is quoted, quotes
// inside doubled. A file is read as UTF-8 or, when it is not UTF-8, as CP932
// (a spreadsheet's export on a Japanese system); it is written as UTF-8.
// The fields are split by CsvReader.
#include "routes/CsvReader.h"
#include "routes/Hy3Format.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace FareCsv {

// A CSV text that cannot be read or converted, at a line and a column.
using Error = CsvError;

// Rows of a fare data file that cannot be written as CSV: the byte offset
// of the field at fault and what is wrong with it, in English (hy3tool) and
// in Japanese (the program).
class RowError : public std::runtime_error
{
public:
    RowError(qsizetype offset, const Message &message);
    qsizetype offset() const { return m_offset; }
    const QString &message() const { return m_message.english; }
    const QString &japanese() const { return m_message.japanese; }

private:
    qsizetype m_offset;
    Message m_message;
};

struct Field
{
    QString text;
    int line = 0;  // where the field starts
};

struct Record
{
    int line = 0;  // where the record starts
    std::vector<Field> fields;
};

enum class Encoding { Guess, Utf8, Cp932 };

// The records of a CSV file's bytes; empty lines are skipped. A UTF-8
// byte-order mark is taken at the start of the file only. Guess reads UTF-8
// or, when the text is not UTF-8, CP932. The separator is an ASCII byte.
std::vector<Record> parse(const QByteArray &bytes, char separator = ',', Encoding encoding = Encoding::Guess);

// One field as written to a CSV line.
QString quote(const QString &field);

// Text from a file as shown in a message: in double quotes, with quotes,
// backslashes and control characters escaped, cut after 40 characters.
QString shown(const QString &text);

// The whole number a field reads as: digits with an optional minus sign,
// outer blanks, full-width digits and thousands separators ("1,200") allowed.
std::optional<qlonglong> number(const QString &text);

// The field's text as CP932 bytes for a stop name; throws Error naming the
// first character that CP932 cannot hold or a name over 65535 bytes.
QByteArray stopName(const Field &field, int column);

// The stop name of row number (1-based) of a file as text; throws RowError
// when it is not CP932.
QString stopName(const Hy3Format::Row &row, size_t number);

}
