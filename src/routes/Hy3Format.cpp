/*
 * Reads and writes fare rows as bytes. ReadRowCount() gives the count that ReadRows() takes as an
 * argument; ReadRows() then steps over the count's two bytes and reads the rows with a Reader,
 * whose take() is the one place where lengths are checked and the position moves. Write() puts out
 * the same fields in the same order, so a change to the layout must be made in both.
 */
#include "routes/Hy3Format.h"

#include <QtEndian>
#include <algorithm>

namespace Hy3Format {

TruncatedError::TruncatedError(int row, qsizetype offset, qsizetype needed, qsizetype left)
    : RunTimeError(RunTimeError::InputPastEnd), m_row(row), m_offset(offset), m_needed(needed), m_left(left)
{
}

namespace {

// A cursor over the file that refuses any read past its end.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_data(reinterpret_cast<const uchar *>(bytes.constData())), m_size(bytes.size()) {}

    qsizetype pos() const { return m_pos; }
    void setRow(int row) { m_row = row; }

    const uchar *take(qsizetype n)
    {
        // Compared with what is left rather than by adding n to m_pos, so no sum can overflow.
        // m_pos does not move when this throws.
        if (n > m_size - m_pos)
            throw TruncatedError(m_row, m_pos, n, m_size - m_pos);
        const uchar *p = m_data + m_pos;
        m_pos += n;
        return p;
    }
    int16_t int16() { return qFromLittleEndian<int16_t>(take(2)); }
    uint16_t uint16() { return qFromLittleEndian<uint16_t>(take(2)); }

private:
    const uchar *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    int m_row = 0;
};

void putInt16(QByteArray &out, int16_t v)
{
    const uint16_t u = uint16_t(v);
    out.append(char(u & 0xFF));
    out.append(char(u >> 8));
}

}

int16_t ReadRowCount(const QByteArray &file)
{
    if (file.isEmpty())
        return 0;
    Reader r(file);
    return r.int16();
}

std::vector<Row> ReadRows(const QByteArray &file, int16_t rowCount)
{
    std::vector<Row> rows;
    if (rowCount <= 0)
        return rows;
    Reader r(file);
    r.take(2);
    // No more rows than the bytes can hold are reserved up front.
    rows.reserve(size_t(std::min<qsizetype>(rowCount, (file.size() - 2) / FixedRowBytes + 1)));
    for (int i = 0; i < rowCount; ++i) {
        Row &row = rows.emplace_back();
        // Set before the row's first read, so that a truncation names this row and not the one
        // before.
        r.setRow(i + 1);
        row.Offset = r.pos();
        const uint16_t nameLength = r.uint16();
        const uchar *name = r.take(nameLength);
        row.StopName = QByteArray(reinterpret_cast<const char *>(name), nameLength);
        row.TicketNo = r.int16();
        const uchar *values = r.take(2 * ValueCount);
        qFromLittleEndian<int16_t>(values, ValueCount, row.Values.data());
    }
    return rows;
}

QByteArray Write(const std::vector<Row> &rows)
{
    QByteArray out;
    qsizetype size = 2;
    for (const Row &row : rows)
        size += FixedRowBytes + row.StopName.size();
    out.reserve(size);
    putInt16(out, int16_t(rows.size()));
    for (const Row &row : rows) {
        // Lengths above 32767 keep their bit pattern: 40000 is written as 0x9C40, which ReadRows()
        // reads unsigned as 40000 again.
        putInt16(out, int16_t(uint16_t(row.StopName.size())));
        out.append(row.StopName);
        putInt16(out, row.TicketNo);
        for (int16_t v : row.Values)
            putInt16(out, v);
    }
    return out;
}

}
