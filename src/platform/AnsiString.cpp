#include "platform/AnsiString.h"

#include "platform/Cp932.h"

#include <algorithm>

namespace {

bool isLeadByte(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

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
        const qsizetype n = isLeadByte(uchar(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
        if (i >= first)
            piece += bytes.mid(i, n);
        i += n;
    }
    return Cp932::decodeLossy(piece);
}
