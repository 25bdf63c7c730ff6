// Any bytes given to the fare data reader either read as rows, which then
// write back to a file that reads the same, or are refused as a file that
// ends too early.
#include "routes/Hy3Format.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const int16_t count = Hy3Format::ReadRowCount(bytes);
        const std::vector<Hy3Format::Row> rows = Hy3Format::ReadRows(bytes, count);
        if (count > 0 && rows.size() != size_t(count))
            std::abort();
        const QByteArray again = Hy3Format::Write(rows);
        const std::vector<Hy3Format::Row> back = Hy3Format::ReadRows(again, Hy3Format::ReadRowCount(again));
        if (back.size() != rows.size())
            std::abort();
        for (size_t i = 0; i < rows.size(); ++i)
            if (back[i].StopName != rows[i].StopName || back[i].Values != rows[i].Values
                || back[i].TicketNo != rows[i].TicketNo)
                std::abort();
    } catch (const RunTimeError &e) {
        if (e.number() != RunTimeError::InputPastEnd)
            std::abort();
    }
    return 0;
}
