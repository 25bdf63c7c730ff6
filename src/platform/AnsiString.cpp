#include "platform/AnsiString.h"

#include "platform/Cp932.h"

#include <algorithm>

namespace {

bool isLeadByte(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The length of the character at bytes[i]: 2 for a lead byte with a byte
// after it, else 1.
qsizetype charLength(const QByteArray &bytes, qsizetype i)
{
    return isLeadByte(uchar(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
}

}

int LenB_ASCII(const QString &text)
{
    return int(Cp932::encodeLossy(text).size());
}

QString MidB_ASCII(const QString &text, int start, int count)
{
    const QByteArray bytes = Cp932::encodeLossy(text);
    if (start < 1 || count < 1 || start > bytes.size())
        return QString();
    const qsizetype first = start - 1;
    const qsizetype end = std::min<qsizetype>(bytes.size(), first + count);
    // Walk the characters from the beginning; take those that begin inside.
    QByteArray piece;
    for (qsizetype i = 0; i < end;) {
        const qsizetype n = charLength(bytes, i);
        if (i >= first)
            piece += bytes.mid(i, n);
        i += n;
    }
    return Cp932::decodeLossy(piece);
}

QList<AnsiCell> SplitAnsiCells(const QString &text)
{
    return SplitAnsiCells(Cp932::encodeLossy(text));
}

QList<AnsiCell> SplitAnsiCells(const QByteArray &bytes)
{
    // One conversion for the whole text. Every CP932 character, and every
    // byte that begins none, decodes to one UTF-16 unit, so the characters
    // of the decoded text stand one for one with those of the bytes.
    const QString chars = Cp932::decodeLossy(bytes);
    QList<AnsiCell> cells;
    cells.reserve(bytes.size() / 2 + 1);
    qsizetype c = 0;  // the character of bytes[i] in chars
    for (qsizetype i = 0; i < bytes.size();) {
        const unsigned first = uchar(bytes[i]);
        if (charLength(bytes, i) == 2) {
            cells.append({chars.mid(c, 1), first << 8 | uchar(bytes[i + 1])});
            i += 2;
            c += 1;
            continue;
        }
        // Single bytes pair up while the next one is single too.
        const qsizetype n = i + 1 < bytes.size() && charLength(bytes, i + 1) == 1 ? 2 : 1;
        cells.append({chars.mid(c, n), first});
        i += n;
        c += n;
    }
    return cells;
}
