#include "routes/FeedError.h"

FeedError::FeedError(const QString &file, int line, int column, const Message &message)
    : std::runtime_error(message.english.toStdString()), m_file(file), m_line(line), m_column(column), m_message(message)
{
}

QString FeedError::text() const
{
    QString where = m_file;
    if (m_line > 0)
        where += QStringLiteral(": line %1").arg(m_line);
    if (m_column > 0)
        where += QStringLiteral(", column %1").arg(m_column);
    return where + QStringLiteral(": ") + m_message.english;
}

QString FeedError::japaneseText() const
{
    QString where = m_file;
    if (m_line > 0)
        where += m_column > 0 ? QStringLiteral(" %1 行 %2 列").arg(m_line).arg(m_column) : QStringLiteral(" %1 行").arg(m_line);
    return where + QStringLiteral(": ") + m_message.japanese;
}
