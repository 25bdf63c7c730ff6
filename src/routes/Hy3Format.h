#pragma once
// The byte layout of a fare data file (.hy3): a 16-bit row count, then the
// rows back to back, each a 16-bit name length, the name's CP932 bytes, the
// 16-bit ticket number and 150 16-bit values; little-endian throughout.
// Readers check every length against what is left and never read past the
// end; bytes after the last row are not read.
#include "platform/RunTimeError.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <vector>

namespace Hy3Format {

constexpr int ValueCount = 150;
constexpr int FixedRowBytes = 2 + 2 + 2 * ValueCount;  // 304 + name length

struct Row
{
    QByteArray StopName;                      // CP932 bytes, no terminator
    int16_t TicketNo = 0;
    std::array<int16_t, ValueCount> Values{};  // Values(1) .. Values(150)
    qsizetype Offset = 0;                     // where the row starts in the file
};

// The file ends before what its row count and name lengths announce:
// run-time error 62, with the row (1-based, 0 for the row count) and the
// byte offset of the field that does not fit.
class TruncatedError : public RunTimeError
{
public:
    TruncatedError(int row, qsizetype offset, qsizetype needed, qsizetype left);
    int row() const { return m_row; }
    qsizetype offset() const { return m_offset; }
    qsizetype needed() const { return m_needed; }
    qsizetype left() const { return m_left; }

private:
    int m_row;
    qsizetype m_offset, m_needed, m_left;
};

// The row count. An empty file holds no rows (0); a file of one byte is
// truncated.
int16_t ReadRowCount(const QByteArray &file);

// The rows announced by rowCount, read after the count; none for a count of
// 0 or below. Throws TruncatedError when the file is too short.
std::vector<Row> ReadRows(const QByteArray &file, int16_t rowCount);

// The bytes of a file holding these rows. The caller keeps the counts within
// 16 bits: at most 32767 rows, names of at most 65535 bytes.
QByteArray Write(const std::vector<Row> &rows);

}
