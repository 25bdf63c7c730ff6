#pragma once
// RFC 4180 records read one at a time from bytes: fields separated by
// commas (or another separator: a tab, a semicolon), a field that starts with a quote runs to its closing quote (quotes
// inside doubled, line breaks allowed), records end at CR LF, LF or CR.
// Empty lines are skipped. Fields are bytes, for the caller to decode:
// commas, quotes and line ends are ASCII and never occur inside a UTF-8 or
// CP932 character. Nothing is copied but fields with doubled quotes, so a
// file of any size is read in one pass with no memory per record.
#include <QByteArray>
#include <QByteArrayView>
#include "routes/Message.h"

#include <QString>
#include <stdexcept>
#include <vector>

// Text that is not CSV, or a field that does not fit, at a line and a
// column (the field's number in its record), both 1-based; what is wrong in
// English (hy3tool) and in Japanese (the program).
class CsvError : public std::runtime_error
{
public:
    CsvError(int line, int column, const Message &message);
    int line() const { return m_line; }
    int column() const { return m_column; }
    const QString &message() const { return m_message.english; }
    const QString &japanese() const { return m_message.japanese; }
    const Message &words() const { return m_message; }

private:
    int m_line, m_column;
    Message m_message;
};

class CsvReader
{
public:
    // Reads bytes from offset start; bytes must outlive the reader.
    CsvReader(const QByteArray &bytes, qsizetype start = 0, char separator = ',');

    // The next record, false at the end; throws CsvError where the text is
    // not CSV. The fields stay valid until the next call.
    bool next();

    int line() const { return m_recordLine; }
    qsizetype size() const { return qsizetype(m_fields.size()); }
    QByteArrayView field(qsizetype i) const { return m_fields[size_t(i)]; }
    int fieldLine(qsizetype i) const { return m_fieldLines[size_t(i)]; }
    // How far the reading has come, for progress.
    qsizetype offset() const { return m_at; }

private:
    struct Span
    {
        bool unquoted;  // in the bytes, else in m_scratch
        qsizetype start, length;
    };

    bool atLineEnd(qsizetype at) const;
    void skipLineEnd();

    const QByteArray &m_bytes;
    const char m_separator;
    qsizetype m_at;
    int m_line = 1, m_recordLine = 0;
    QByteArray m_scratch;
    std::vector<Span> m_spans;
    std::vector<QByteArrayView> m_fields;
    std::vector<int> m_fieldLines;
};
