#pragma once
// The fare data of the route set last: a fixed table of 301 rows (stops in
// running order) and the small state that says which row is shown.
#include "platform/AnsiString.h"
#include "routes/FareFile.h"
#include "routes/Hy3Format.h"

#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <vector>

class DataIo
{
public:
    static constexpr int RowCapacity = FareFile::RowCapacity;
    static constexpr int ValueCount = Hy3Format::ValueCount;
    static constexpr int ColumnCount = 2 + ValueCount;  // name, ticket, values

    struct FareRow
    {
        QString StopName;
        // Its CP932 form, made once as the name is set, as the ticket
        // plug-in takes it, and that form cut into the cells the line shows.
        QByteArray StopNameBytes;
        QList<AnsiCell> StopNameCells;
        int16_t TicketNo = 0;
        std::array<int16_t, ValueCount + 1> Values{};  // Values[1..150]; [0] unused
    };

    DataIo();

    // Row 1..301 of the table; run-time error 9 outside.
    const FareRow &FareTable(int row) const;

    // Writes one cell: column 1 the stop name (as text), 2 the ticket number,
    // 3..152 Values(column - 2), the last two as 16-bit integers. Error 9 for
    // a row outside 1..301 or a column outside 1..152, 13 for a text that is
    // no number, 6 for a number outside 16 bits.
    void SetFareCell(int row, int column, const QVariant &value);

    // Every row becomes a cleared row: empty name, ticket 0, all values 0.
    void ClearFareTable();

    // Takes over the rows of a route's file: the table is cleared, then rows
    // 1..N hold the file's rows. More rows than the table holds are refused
    // with error 9 before anything changes.
    void LoadFareRows(const std::vector<Hy3Format::Row> &rows);

    int16_t FareRowCount() const { return m_fareRowCount; }
    void SetFareRowCount(int16_t v) { m_fareRowCount = v; }
    int16_t FarePosition() const { return m_farePosition; }
    void SetFarePosition(int16_t v) { m_farePosition = v; }
    int16_t SectionNo() const { return m_sectionNo; }
    void SetSectionNo(int16_t v) { m_sectionNo = v; }
    const QString &RouteText() const { return m_routeText; }
    void SetRouteText(const QString &v) { m_routeText = v; }

private:
    static void setStopName(FareRow &row, const QString &name);

    std::array<FareRow, RowCapacity + 1> m_table;  // [1..301]; [0] unused
    int16_t m_fareRowCount = 0;
    int16_t m_farePosition = 0;
    int16_t m_sectionNo = 0;
    QString m_routeText;
};
