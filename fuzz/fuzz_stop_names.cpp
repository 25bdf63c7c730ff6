// Any bytes given to the names file reader read as a table of rows 1..301
// or are refused at a line of the file and a field; a table read and
// written as the feed import writes it reads back the same, less the rows
// with neither name, which the writer leaves out.
#include "FuzzCheck.h"

#include "routes/StopNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    StopNames::Table table;
    try {
        table = StopNames::Read(bytes);
    } catch (const CsvError &e) {
        check(e.line() >= 1 && e.line() <= bytes.count('\n') + bytes.count('\r') + 1 && e.column() >= 1);
        return 0;
    }
    std::vector<StopNames::Names> rows;
    for (auto it = table.begin(); it != table.end(); ++it) {
        check(it.key() >= 1 && it.key() <= 301);
        if (size_t(it.key()) > rows.size())
            rows.resize(size_t(it.key()));
        rows[size_t(it.key() - 1)] = *it;
    }
    StopNames::Table named = table;
    named.removeIf([](const auto &row) { return row.value().kana.isEmpty() && row.value().english.isEmpty(); });
    check(StopNames::Read(StopNames::Write(rows)) == named);
    return 0;
}
