#include "routes/FareTriangle.h"

#include "platform/Cp932.h"

#include <algorithm>
#include <map>

namespace FareTriangle {

namespace {

constexpr int MostFare = 32767;

// One stop of the table; fares[i] is the fare from stop i + 1 to this one.
struct Stop
{
    QByteArray name;
    int ticket = 0;
    std::vector<int16_t> fares;
};

bool isFare(qlonglong v)
{
    return v == -1 || (v >= 0 && v <= MostFare);
}

int16_t lowestFare(const std::vector<Stop> &stops)
{
    int lowest = 0;
    for (const Stop &stop : stops)
        for (int16_t fare : stop.fares)
            if (fare > 0 && (lowest == 0 || fare < lowest))
                lowest = fare;
    return int16_t(lowest);
}

// The fare data rows of the stops. conflict(j, first, other) is called
// when stops first and other (0-based, both before stop j) share a ticket
// number and their fares to stop j differ.
template<typename Conflict>
std::vector<Hy3Format::Row> assemble(const std::vector<Stop> &stops, Conflict conflict)
{
    const int16_t lowest = lowestFare(stops);
    std::vector<Hy3Format::Row> rows(stops.size());
    for (size_t j = 0; j < stops.size(); ++j) {
        Hy3Format::Row &row = rows[j];
        row.StopName = stops[j].name;
        row.TicketNo = int16_t(stops[j].ticket);
        row.Values[size_t(stops[j].ticket - 1)] = lowest;
        std::map<int, size_t> issuer;  // ticket number -> first stop before j issuing it
        for (size_t i = 0; i < j; ++i) {
            const int ticket = stops[i].ticket;
            const auto [first, added] = issuer.try_emplace(ticket, i);
            if (!added && stops[j].fares[i] != stops[j].fares[first->second])
                conflict(j, first->second, i);
            row.Values[size_t(ticket - 1)] = stops[j].fares[i];
        }
    }
    return rows;
}

QString nameText(const QByteArray &name)
{
    return FareCsv::shown(Cp932::decodeLossy(name));
}

}

std::vector<Hy3Format::Row> fromCsv(const std::vector<FareCsv::Record> &records)
{
    std::vector<Stop> stops;
    std::vector<const FareCsv::Record *> lines;
    for (const FareCsv::Record &record : records) {
        const auto blank = [](const FareCsv::Field &f) { return f.text.trimmed().isEmpty(); };
        const auto last = std::find_if_not(record.fields.rbegin(), record.fields.rend(), blank);
        if (last == record.fields.rend())
            continue;
        const int cells = int(record.fields.rend() - last);
        const int j = int(stops.size()) + 1;
        const auto at = [&](int column) -> const FareCsv::Field & { return record.fields[size_t(column - 1)]; };
        const auto fail = [&](int column, const QString &what) -> void { throw FareCsv::Error(at(column).line, column, what); };
        if (j > MostStops)
            fail(1, QStringLiteral("stop %1; the panel holds at most %2 stops").arg(j).arg(MostStops));
        if (cells < j)
            fail(cells, QStringLiteral("the line ends at column %1, but stop %2's name belongs in column %2, after %3")
                            .arg(cells).arg(j).arg(j == 2 ? QStringLiteral("the fare from stop 1") : QStringLiteral("the fares from stops 1 to %1").arg(j - 1)));
        if (cells > j + 1)
            fail(j + 2, QStringLiteral("%1 after stop %2's name and ticket number; nothing may follow them").arg(FareCsv::shown(at(j + 2).text)).arg(j));

        Stop stop;
        if (blank(at(j)))
            fail(j, QStringLiteral("stop %1 has no name").arg(j));
        stop.name = FareCsv::stopName(at(j), j);
        if (cells == j + 1) {
            const std::optional<qlonglong> ticket = FareCsv::number(at(j + 1).text);
            if (!ticket || *ticket < 1 || *ticket > Hy3Format::ValueCount)
                fail(j + 1, QStringLiteral("the ticket number %1 is not a whole number from 1 to %2").arg(FareCsv::shown(at(j + 1).text)).arg(Hy3Format::ValueCount));
            stop.ticket = int(*ticket);
        } else if (j > Hy3Format::ValueCount) {
            fail(j, QStringLiteral("stop %1 %2 needs a ticket number in column %3: ticket numbers go up to %4, so a stop after the %4th shares one with an earlier stop")
                        .arg(j).arg(FareCsv::shown(at(j).text)).arg(j + 1).arg(Hy3Format::ValueCount));
        } else {
            stop.ticket = j;
        }
        for (int i = 1; i < j; ++i) {
            const FareCsv::Field &cell = at(i);
            std::optional<qlonglong> fare = blank(cell) ? 0 : FareCsv::number(cell.text);
            if (!fare || !isFare(*fare))
                fail(i, QStringLiteral("%1 is not a fare: a whole number from 0 to %2, -1, or an empty cell").arg(FareCsv::shown(cell.text)).arg(MostFare));
            stop.fares.push_back(int16_t(*fare));
        }
        stops.push_back(std::move(stop));
        lines.push_back(&record);
    }
    return assemble(stops, [&](size_t j, size_t first, size_t other) {
        const FareCsv::Field &cell = lines[j]->fields[other];
        throw FareCsv::Error(cell.line, int(other) + 1,
                             QStringLiteral("stops %1 %2 and %3 %4 share ticket number %5, but their fares to stop %6 differ (%7 and %8); "
                                            "the panel shows one fare a ticket number")
                                 .arg(first + 1).arg(nameText(stops[first].name)).arg(other + 1).arg(nameText(stops[other].name))
                                 .arg(stops[other].ticket).arg(j + 1).arg(stops[j].fares[first]).arg(stops[j].fares[other]));
    });
}

QString toCsv(const std::vector<Hy3Format::Row> &rows)
{
    const auto valueOffset = [](const Hy3Format::Row &row, int k) { return row.Offset + 4 + row.StopName.size() + 2 * (k - 1); };
    if (rows.size() > size_t(MostStops))
        throw FareCsv::RowError(rows[MostStops].Offset, QStringLiteral("row %1; a fare table holds at most %2 stops").arg(MostStops + 1).arg(MostStops));

    std::vector<Stop> stops;
    QString out;
    for (size_t j = 0; j < rows.size(); ++j) {
        const Hy3Format::Row &row = rows[j];
        const QString name = FareCsv::stopName(row, j + 1);
        if (name.trimmed().isEmpty())
            throw FareCsv::RowError(row.Offset, QStringLiteral("row %1 has no stop name, which a fare table needs").arg(j + 1));
        if (row.TicketNo < 1 || row.TicketNo > Hy3Format::ValueCount)
            throw FareCsv::RowError(row.Offset + 2 + row.StopName.size(),
                                    QStringLiteral("row %1 %2 has ticket number %3; a fare table gives ticket numbers from 1 to %4")
                                        .arg(j + 1).arg(FareCsv::shown(name)).arg(row.TicketNo).arg(Hy3Format::ValueCount));
        Stop stop{row.StopName, row.TicketNo, {}};
        for (size_t i = 0; i < j; ++i) {
            const int16_t fare = row.Values[size_t(stops[i].ticket - 1)];
            if (!isFare(fare))
                throw FareCsv::RowError(valueOffset(row, stops[i].ticket),
                                        QStringLiteral("row %1 %2, value %3 is %4; a fare table holds fares from 0 to %5 and -1")
                                            .arg(j + 1).arg(FareCsv::shown(name)).arg(stops[i].ticket).arg(fare).arg(MostFare));
            stop.fares.push_back(fare);
            out += QString::number(fare) + u',';
        }
        out += FareCsv::quote(name);
        if (row.TicketNo != int(j) + 1)
            out += u',' + QString::number(row.TicketNo);
        out += u'\n';
        stops.push_back(std::move(stop));
    }

    // Every value the table does not give must be the one it builds again.
    const std::vector<Hy3Format::Row> again = assemble(stops, [](size_t, size_t, size_t) {});
    const int16_t lowest = lowestFare(stops);
    for (size_t j = 0; j < rows.size(); ++j) {
        for (int k = 1; k <= Hy3Format::ValueCount; ++k) {
            const int16_t have = rows[j].Values[size_t(k - 1)], built = again[j].Values[size_t(k - 1)];
            if (have == built)
                continue;
            const QString why = k == stops[j].ticket
                                    ? QStringLiteral("under a stop's own ticket number a fare table gives its lowest fare, %1").arg(lowest)
                                    : QStringLiteral("ticket %1 is not issued at or before this stop, where a fare table gives 0").arg(k);
            throw FareCsv::RowError(valueOffset(rows[j], k), QStringLiteral("row %1 %2, value %3 is %4, but %5")
                                                                 .arg(j + 1).arg(nameText(rows[j].StopName)).arg(k).arg(have).arg(why));
        }
    }
    return out;
}

}
