// Any bytes given to a route feed's CSV reading either read as records,
// whose fields written back as CSV read the same again, or are refused
// with a place in the text: a line from 1 and a column from 0.
#include "FuzzCheck.h"

#include "routes/CsvReader.h"
#include "routes/FeedError.h"
#include "routes/FeedTable.h"

#include <vector>

namespace {

QByteArray quoted(QByteArrayView field)
{
    QByteArray q = field.toByteArray();
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        FeedTable table(bytes, QStringLiteral("stops.txt"));
        const int id = table.column("stop_id");
        int line = 0;
        while (table.next()) {
            check(table.line() > line);
            line = table.line();
            table.text(id);
        }
    } catch (const FeedError &e) {
        check(e.line() >= 1 && e.column() >= 0 && !e.message().isEmpty());
    }

    std::vector<std::vector<QByteArray>> records;
    QByteArray again;
    try {
        CsvReader reader(bytes);
        while (reader.next()) {
            std::vector<QByteArray> fields;
            for (qsizetype i = 0; i < reader.size(); ++i) {
                fields.push_back(reader.field(i).toByteArray());
                again += (i ? "," : "") + quoted(reader.field(i));
            }
            again += "\r\n";
            records.push_back(std::move(fields));
        }
    } catch (const CsvError &e) {
        check(e.line() >= 1 && e.column() >= 1);
        return 0;
    }
    CsvReader back(again);
    size_t r = 0;
    while (back.next()) {
        check(r < records.size() && size_t(back.size()) == records[r].size());
        for (qsizetype i = 0; i < back.size(); ++i)
            check(back.field(i) == records[r][size_t(i)]);
        ++r;
    }
    // A record of one empty field is an empty line, which is skipped.
    for (; r < records.size(); ++r)
        check(records[r].size() == 1 && records[r][0].isEmpty());
    return 0;
}
