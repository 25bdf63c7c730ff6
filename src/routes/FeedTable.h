#pragma once
// One CSV file of a route feed, read record by record: UTF-8 with or without
// a byte-order mark, columns found by the names in its first line, unknown
// columns ignored, missing trailing fields read as empty. Every fault is a
// FeedError naming the file, the line and the column.
#include "routes/CsvReader.h"

#include <QByteArray>
#include <QString>
#include <string_view>

class FeedTable
{
public:
    // Reads the header line of bytes, the file called name; bytes must
    // outlive the table.
    FeedTable(const QByteArray &bytes, const QString &name);

    // The column's index, or -1 when the file has none; required throws
    // when it is missing.
    int column(const char *name) const;
    int required(const char *name) const;

    // The next record; false at the end.
    bool next();

    // A field of the current record as bytes and as text; empty for a
    // missing column or field.
    std::string_view bytes(int column) const;
    QString text(int column) const;
    bool empty(int column) const { return bytes(column).empty(); }

    int line() const { return m_reader.line(); }
    // How much of the file has been read, 0 to 1.
    double done() const;

    // A fault in column (an index) of the current record.
    [[noreturn]] void fail(int column, const Message &message) const;

private:
    const QByteArray &m_bytes;
    QString m_name;
    CsvReader m_reader;
    std::vector<QByteArray> m_header;
};
