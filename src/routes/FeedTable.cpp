#include "routes/FeedTable.h"

#include "routes/FeedError.h"

namespace {

// The offset of the first byte that is not well-formed UTF-8, or -1.
qsizetype firstBadUtf8(const QByteArray &b, qsizetype i)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData());
    const qsizetype n = b.size();
    while (i < n) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        // least is the smallest code a sequence of this length may carry, which catches overlong
        // forms: C0 80 gives code 0, below 0x80, and is refused.
        uint least = 0, code = 0;
        if ((c & 0xE0) == 0xC0)
            more = 1, least = 0x80, code = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            more = 2, least = 0x800, code = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            more = 3, least = 0x10000, code = c & 0x07;
        else
            return i;
        for (int k = 1; k <= more; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += more + 1;
    }
    return -1;
}

qsizetype bomLength(const QByteArray &b)
{
    return b.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

}

FeedTable::FeedTable(const QByteArray &bytes, const QString &name)
    : m_bytes(bytes), m_name(name), m_reader(bytes, bomLength(bytes))
{
    const qsizetype bad = firstBadUtf8(bytes, bomLength(bytes));
    if (bad >= 0) {
        const qsizetype lineStart = bytes.lastIndexOf('\n', bad) + 1;
        const int line = int(bytes.left(bad).count('\n')) + 1;
        const int column = int(bytes.mid(lineStart, bad - lineStart).count(',')) + 1;
        throw FeedError(m_name, line, column, {QStringLiteral("not UTF-8, which a feed's files are (Shift_JIS saved by mistake?)"),
                                               QStringLiteral("UTF-8 ではありません。データのファイルは UTF-8 です (シフトJIS で保存されていませんか)")});
    }
    try {
        if (!m_reader.next())
            throw FeedError(m_name, 1, 0, {QStringLiteral("empty: a feed's file starts with a line of column names"),
                                                   QStringLiteral("空です。データのファイルは列名の行で始まります")});
    } catch (const CsvError &e) {
        throw FeedError(m_name, e.line(), e.column(), e.words());
    }
    for (qsizetype i = 0; i < m_reader.size(); ++i)
        m_header.push_back(m_reader.field(i).toByteArray().trimmed());
}

int FeedTable::column(const char *name) const
{
    for (size_t i = 0; i < m_header.size(); ++i)
        if (m_header[i] == name)
            return int(i);
    return -1;
}

int FeedTable::required(const char *name) const
{
    const int c = column(name);
    if (c < 0)
        throw FeedError(m_name, 1, 0, {QStringLiteral("no column %1").arg(QLatin1String(name)), QStringLiteral("列 %1 がありません").arg(QLatin1String(name))});
    return c;
}

bool FeedTable::next()
{
    try {
        return m_reader.next();
    } catch (const CsvError &e) {
        throw FeedError(m_name, e.line(), e.column(), e.words());
    }
}

std::string_view FeedTable::bytes(int column) const
{
    // The -1 that column() gives for a missing column ends here as an empty field.
    if (column < 0 || column >= m_reader.size())
        return {};
    const QByteArrayView f = m_reader.field(column);
    return {f.data(), size_t(f.size())};
}

QString FeedTable::text(int column) const
{
    const std::string_view b = bytes(column);
    // Trimmed here but not in bytes(): a field of spaces is not empty(), yet its text is.
    return QString::fromUtf8(b.data(), qsizetype(b.size())).trimmed();
}

double FeedTable::done() const
{
    return m_bytes.isEmpty() ? 1.0 : double(m_reader.offset()) / double(m_bytes.size());
}

void FeedTable::fail(int column, const Message &message) const
{
    throw FeedError(m_name, m_reader.line(), column + 1, message);
}
