/*
 * Keeps an error's place apart from its message, which what() gives alone; text() joins them and
 * leaves out a line or column of 0.
 */
#include "routes/FeedError.h"

FeedError::FeedError(const QString &file, int line, int column, const QString &message)
    : std::runtime_error(message.toStdString()), m_file(file), m_line(line), m_column(column), m_message(message)
{
}

QString FeedError::text() const
{
    QString where = m_file;
    if (m_line > 0)
        where += QStringLiteral(": line %1").arg(m_line);
    if (m_column > 0)
        where += QStringLiteral(", column %1").arg(m_column);
    return where + QStringLiteral(": ") + m_message;
}
