#include "routes/FareRows.h"

#include <algorithm>
#include <limits>

namespace FareRows {

namespace {

constexpr int FieldCount = 2 + Hy3Format::ValueCount;

int16_t int16Field(const FareCsv::Field &field, int column)
{
    const std::optional<qlonglong> v = FareCsv::number(field.text);
    if (!v || *v < std::numeric_limits<int16_t>::min() || *v > std::numeric_limits<int16_t>::max())
        throw FareCsv::Error(field.line, column,
                             Message{QStringLiteral("%1 is not a whole number from -32768 to 32767").arg(FareCsv::shown(field.text)),
                                     QStringLiteral("%1 は -32768～32767 の整数ではありません").arg(FareCsv::shown(field.text))});
    return int16_t(*v);
}

}

Result fromCsv(const std::vector<FareCsv::Record> &records)
{
    constexpr size_t MostRows = std::numeric_limits<int16_t>::max();
    Result out;
    if (records.size() > MostRows) {
        out.errors.emplace_back(records[MostRows].line, 1,
                                Message{QStringLiteral("row %1; a fare data file holds at most %2 rows").arg(MostRows + 1).arg(MostRows),
                                        QStringLiteral("%1 行目です。運賃データには %2 行までしか入りません").arg(MostRows + 1).arg(MostRows)});
        return out;
    }
    out.rows.reserve(records.size());
    for (const FareCsv::Record &record : records) {
        const int count = int(record.fields.size());
        if (count != FieldCount) {
            // Where the line ends too early, or its first field too many.
            const int column = std::min(count, FieldCount + 1);
            out.errors.emplace_back(record.fields[size_t(column - 1)].line, column,
                                    Message{QStringLiteral("the line has %1 field%2; a row has %3 (name, ticket number, 150 values)")
                                                .arg(count).arg(count == 1 ? "" : "s").arg(FieldCount),
                                            QStringLiteral("この行の項目は %1 個です。1 行は %2 項目 (停留所名、整理券番号、150 個の値) です")
                                                .arg(count).arg(FieldCount)});
            continue;
        }
        // Each field is read on its own, so that every one at fault is named.
        const auto read = [&](auto readField) {
            try {
                readField();
            } catch (const FareCsv::Error &e) {
                out.errors.push_back(e);
            }
        };
        Hy3Format::Row row;
        read([&] { row.StopName = FareCsv::stopName(record.fields[0], 1); });
        read([&] { row.TicketNo = int16Field(record.fields[1], 2); });
        for (int k = 0; k < Hy3Format::ValueCount; ++k)
            read([&] { row.Values[size_t(k)] = int16Field(record.fields[size_t(2 + k)], 3 + k); });
        out.rows.push_back(std::move(row));
    }
    return out;
}

QString toCsv(const std::vector<Hy3Format::Row> &rows)
{
    QString out;
    for (size_t r = 0; r < rows.size(); ++r) {
        const Hy3Format::Row &row = rows[r];
        const QString name = FareCsv::stopName(row, r + 1);
        out += FareCsv::quote(name) + u',' + QString::number(row.TicketNo);
        for (int16_t v : row.Values)
            out += u',' + QString::number(v);
        out += u'\n';
    }
    return out;
}

}
