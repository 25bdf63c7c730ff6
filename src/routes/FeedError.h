#pragma once
// A route feed that cannot be read: the file at fault (a feed's file by its
// name, such as stops.txt, or the feed itself), with the line and column
// where they are known (0 where not) and what is wrong, in English (hy3tool)
// and in Japanese (the program).
#include "routes/Message.h"

#include <QString>
#include <stdexcept>

class FeedError : public std::runtime_error
{
public:
    FeedError(const QString &file, int line, int column, const Message &message);
    const QString &file() const { return m_file; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    const QString &message() const { return m_message.english; }
    const QString &japanese() const { return m_message.japanese; }

    // "stops.txt: line 3, column 2: what"
    QString text() const;
    // "stops.txt 3 行 2 列: 何が" as the program shows it
    QString japaneseText() const;

private:
    QString m_file;
    int m_line, m_column;
    Message m_message;
};
