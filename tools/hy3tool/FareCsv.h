#pragma once
// Fare rows as UTF-8 CSV, one row a line: stop name, ticket number, then the
// 150 values. Fields follow RFC 4180: a field holding a comma, a quote, a
// line break or outer blanks is quoted, quotes inside doubled.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace FareCsv {

// A CSV text that cannot be read, at a line (1-based).
class Error : public std::runtime_error
{
public:
    Error(int line, const QString &message);
    int line() const { return m_line; }
    const QString &message() const { return m_message; }

private:
    int m_line;
    QString m_message;
};

struct Record
{
    int line = 0;  // where the record starts
    QStringList fields;
};

// The records of a UTF-8 CSV text; empty lines are skipped.
std::vector<Record> parse(const QByteArray &utf8);

// One field as written to a CSV line.
QString quote(const QString &field);

}
