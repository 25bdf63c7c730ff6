#include "routes/CsvReader.h"

CsvError::CsvError(int line, int column, const Message &message)
    : std::runtime_error(message.english.toStdString()), m_line(line), m_column(column), m_message(message)
{
}

CsvReader::CsvReader(const QByteArray &bytes, qsizetype start, char separator)
    : m_bytes(bytes), m_separator(separator), m_at(start)
{
}

bool CsvReader::atLineEnd(qsizetype at) const
{
    return at >= m_bytes.size() || m_bytes[at] == '\n' || m_bytes[at] == '\r';
}

void CsvReader::skipLineEnd()
{
    // Takes CR LF, CR or LF as one line end. At the end of the bytes it moves nothing but still
    // counts a line.
    if (m_at < m_bytes.size() && m_bytes[m_at] == '\r')
        ++m_at;
    if (m_at < m_bytes.size() && m_bytes[m_at] == '\n')
        ++m_at;
    ++m_line;
}

bool CsvReader::next()
{
    const QByteArray &b = m_bytes;
    const qsizetype n = b.size();
    while (m_at < n && atLineEnd(m_at))
        skipLineEnd();
    m_spans.clear();
    m_fields.clear();
    m_fieldLines.clear();
    m_scratch.clear();
    if (m_at >= n)
        return false;
    m_recordLine = m_line;
    for (;;) {
        const int column = int(m_spans.size()) + 1;
        m_fieldLines.push_back(m_line);
        if (m_at < n && b[m_at] == '"') {
            const int opened = m_line;
            ++m_at;
            const qsizetype start = m_at;
            bool doubled = false;
            qsizetype scratchStart = m_scratch.size();
            for (;;) {
                if (m_at >= n)
                    throw CsvError(opened, column, Message{QStringLiteral("the quoted field is not closed"), QStringLiteral("引用符で始まる項目が閉じていません")});
                const char c = b[m_at];
                if (c == '"') {
                    if (m_at + 1 < n && b[m_at + 1] == '"') {
                        if (!doubled)
                            m_scratch.append(b.constData() + start, m_at - start);
                        doubled = true;
                        m_scratch += '"';
                        m_at += 2;
                        continue;
                    }
                    break;
                }
                if (c == '\n' || (c == '\r' && (m_at + 1 >= n || b[m_at + 1] != '\n')))
                    ++m_line;
                if (doubled)
                    m_scratch += c;
                ++m_at;
            }
            if (doubled)
                m_spans.push_back({false, scratchStart, m_scratch.size() - scratchStart});
            else
                m_spans.push_back({true, start, m_at - start});
            ++m_at;
            if (m_at < n && b[m_at] != m_separator && !atLineEnd(m_at))
                throw CsvError(m_line, column, Message{QStringLiteral("text after the closing quote"), QStringLiteral("閉じる引用符の後に文字があります")});
        } else {
            const qsizetype start = m_at;
            while (m_at < n && b[m_at] != m_separator && !atLineEnd(m_at)) {
                if (b[m_at] == '"')
                    throw CsvError(m_line, column, Message{QStringLiteral("a quote inside a field that does not start with one"), QStringLiteral("引用符で始まらない項目の中に引用符があります")});
                ++m_at;
            }
            m_spans.push_back({true, start, m_at - start});
        }
        if (m_at < n && b[m_at] == m_separator) {
            ++m_at;
            continue;
        }
        break;
    }
    skipLineEnd();
    m_fields.reserve(m_spans.size());
    for (const Span &s : m_spans)
        m_fields.emplace_back((s.unquoted ? b.constData() : m_scratch.constData()) + s.start, s.length);
    return true;
}
