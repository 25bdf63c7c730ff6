#include "routes/FareTriangle.h"

#include "platform/Cp932.h"

namespace FareTriangle {

namespace {

// The lowest fare from a stop where passengers board.
int16_t lowestFare(const std::vector<Stop> &stops)
{
    int lowest = 0;
    for (const Stop &stop : stops)
        for (size_t i = 0; i < stop.fares.size(); ++i)
            if (const int16_t fare = stop.fares[i]; stops[i].ticket != NoTicket && fare > 0 && (lowest == 0 || fare < lowest))
                lowest = fare;
    return int16_t(lowest);
}

QString nameText(const QByteArray &name)
{
    return FareCsv::shown(Cp932::decodeLossy(name));
}

}

bool isFare(qlonglong v)
{
    return v == -1 || (v >= 0 && v <= MostFare);
}

std::vector<Hy3Format::Row> rows(const std::vector<Stop> &stops)
{
    const int16_t lowest = lowestFare(stops);
    std::vector<Hy3Format::Row> rows(stops.size());
    for (size_t j = 0; j < stops.size(); ++j) {
        Hy3Format::Row &row = rows[j];
        row.StopName = stops[j].name;
        row.TicketNo = int16_t(stops[j].ticket);
        if (stops[j].ticket != NoTicket)
            row.Values[size_t(stops[j].ticket - 1)] = lowest;
        // Stops sharing a ticket have the same fares: the last one's stands.
        for (size_t i = 0; i < j; ++i)
            if (stops[i].ticket != NoTicket)
                row.Values[size_t(stops[i].ticket - 1)] = stops[j].fares[i];
    }
    return rows;
}

QString toCsv(const std::vector<Hy3Format::Row> &rows)
{
    const auto valueOffset = [](const Hy3Format::Row &row, int k) { return row.Offset + 4 + row.StopName.size() + 2 * (k - 1); };
    if (rows.size() > size_t(MostStops))
        throw FareCsv::RowError(rows[MostStops].Offset,
                                Message{QStringLiteral("row %1; a fare table holds at most %2 stops").arg(MostStops + 1).arg(MostStops),
                                        QStringLiteral("停留所 %1 があります。運賃表は %2 停留所までです").arg(MostStops + 1).arg(MostStops)});

    std::vector<Stop> stops;
    QString out;
    for (size_t j = 0; j < rows.size(); ++j) {
        const Hy3Format::Row &row = rows[j];
        const QString name = FareCsv::stopName(row, j + 1);
        if (name.trimmed().isEmpty())
            throw FareCsv::RowError(row.Offset, Message{QStringLiteral("row %1 has no stop name, which a fare table needs").arg(j + 1),
                                                        QStringLiteral("停留所 %1 に名前がありません").arg(j + 1)});
        if (row.TicketNo < NoTicket || row.TicketNo > Hy3Format::ValueCount)
            throw FareCsv::RowError(row.Offset + 2 + row.StopName.size(),
                                    Message{QStringLiteral("row %1 %2 has ticket number %3; a fare table gives ticket numbers from 1 to %4, "
                                                           "or 0 where nobody boards")
                                                .arg(j + 1).arg(FareCsv::shown(name)).arg(row.TicketNo).arg(Hy3Format::ValueCount),
                                            QStringLiteral("停留所 %1 %2 の整理券番号が %3 です。整理券番号は 1～%4 (乗る人がいない停留所は 0) です")
                                                .arg(j + 1).arg(FareCsv::shown(name)).arg(row.TicketNo).arg(Hy3Format::ValueCount)});
        Stop stop{row.StopName, row.TicketNo, {}};
        for (size_t i = 0; i < j; ++i) {
            // Nobody boards at stop i: no fare from it, an empty cell.
            if (stops[i].ticket == NoTicket) {
                stop.fares.push_back(0);
                out += u',';
                continue;
            }
            const int16_t fare = row.Values[size_t(stops[i].ticket - 1)];
            if (!isFare(fare))
                throw FareCsv::RowError(valueOffset(row, stops[i].ticket),
                                        Message{QStringLiteral("row %1 %2, value %3 is %4; a fare table holds fares from 0 to %5 and -1")
                                                    .arg(j + 1).arg(FareCsv::shown(name)).arg(stops[i].ticket).arg(fare).arg(MostFare),
                                                QStringLiteral("停留所 %1 %2 の整理券 %3 の値が %4 です。運賃は 0～%5 と -1 です")
                                                    .arg(j + 1).arg(FareCsv::shown(name)).arg(stops[i].ticket).arg(fare).arg(MostFare)});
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
    const std::vector<Hy3Format::Row> again = FareTriangle::rows(stops);
    const int16_t lowest = lowestFare(stops);
    for (size_t j = 0; j < rows.size(); ++j) {
        for (int k = 1; k <= Hy3Format::ValueCount; ++k) {
            const int16_t have = rows[j].Values[size_t(k - 1)], built = again[j].Values[size_t(k - 1)];
            if (have == built)
                continue;
            const bool own = k == stops[j].ticket;
            const QString why = own ? QStringLiteral("under a stop's own ticket number a fare table gives its lowest fare, %1").arg(lowest)
                                    : QStringLiteral("ticket %1 is not issued at or before this stop, where a fare table gives 0").arg(k);
            const QString japaneseWhy = own ? QStringLiteral("停留所の自分の整理券番号の値は最低運賃の %1 です").arg(lowest)
                                            : QStringLiteral("整理券 %1 はこの停留所までに発行されないので 0 です").arg(k);
            const QString name = nameText(rows[j].StopName);
            throw FareCsv::RowError(valueOffset(rows[j], k),
                                    Message{QStringLiteral("row %1 %2, value %3 is %4, but %5").arg(j + 1).arg(name).arg(k).arg(have).arg(why),
                                            QStringLiteral("停留所 %1 %2 の整理券 %3 の値が %4 ですが、%5").arg(j + 1).arg(name).arg(k).arg(have).arg(japaneseWhy)});
        }
    }
    return out;
}

}
