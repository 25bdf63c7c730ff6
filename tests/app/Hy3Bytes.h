#pragma once
// Fare data files written byte by byte for the tests, independent of the
// writer under test: little-endian 16-bit fields, names as CP932 bytes.
#include "platform/Cp932.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace Hy3Bytes {

inline void put16(QByteArray &b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

// One row: name length, name, ticket number, 150 values given by value(k).
inline QByteArray row(const QByteArray &name, int ticket, const std::function<int(int)> &value)
{
    QByteArray b;
    put16(b, int(name.size()));
    b.append(name);
    put16(b, ticket);
    for (int k = 1; k <= 150; ++k)
        put16(b, value(k));
    return b;
}

inline QByteArray name(const QString &text)
{
    return Cp932::encode(text).value();
}

// A file of count rows; row r is named prefix + r, ticket r, Values(k) = 100 r + k.
inline QByteArray numbered(int count, const QString &prefix = QStringLiteral("停留所"), int rows = -1)
{
    QByteArray b;
    put16(b, count);
    for (int r = 1; r <= (rows < 0 ? count : rows); ++r)
        b += row(name(prefix + QString::number(r)), r, [r](int k) { return 100 * r + k; });
    return b;
}

}
