#include "operation/DataIo.h"

#include "platform/Cp932.h"
#include "platform/RunTimeError.h"

#include <cmath>
#include <limits>

namespace {

// A cell value as a 16-bit integer: numbers and numeric texts are rounded
// half to even, as the conversion to Integer does.
int16_t toInt16(const QVariant &value)
{
    double d = 0;
    bool ok = false;
    if (value.typeId() == QMetaType::QString)
        d = value.toString().trimmed().toDouble(&ok);
    else if (value.canConvert<double>())
        d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw RunTimeError(RunTimeError::TypeMismatch);
    const double r = std::nearbyint(d);
    if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max())
        throw RunTimeError(RunTimeError::Overflow);
    return int16_t(r);
}

}

DataIo::DataIo() = default;

const DataIo::FareRow &DataIo::FareTable(int row) const
{
    if (row < 1 || row > RowCapacity)
        throw RunTimeError(RunTimeError::SubscriptOutOfRange);
    return m_table[size_t(row)];
}

void DataIo::SetFareCell(int row, int column, const QVariant &value)
{
    if (row < 1 || row > RowCapacity || column < 1 || column > ColumnCount)
        throw RunTimeError(RunTimeError::SubscriptOutOfRange);
    FareRow &r = m_table[size_t(row)];
    if (column == 1)
        setStopName(r, value.toString());
    else if (column == 2)
        r.TicketNo = toInt16(value);
    else
        r.Values[size_t(column - 2)] = toInt16(value);
}

void DataIo::setStopName(FareRow &row, const QString &name)
{
    // The text keeps the characters without a CP932 form; the bytes and the
    // cells carry them as '?', as the line and the plug-in always had them.
    row.StopName = name;
    row.StopNameBytes = Cp932::encodeLossy(name);
    row.StopNameCells = SplitAnsiCells(row.StopNameBytes);
}

void DataIo::ClearFareTable()
{
    for (int row = 1; row <= RowCapacity; ++row)
        m_table[size_t(row)] = FareRow();
}

void DataIo::LoadFareRows(const std::vector<Hy3Format::Row> &rows)
{
    if (rows.size() > size_t(RowCapacity))
        throw RunTimeError(RunTimeError::SubscriptOutOfRange);
    ClearFareTable();
    for (size_t i = 0; i < rows.size(); ++i) {
        FareRow &r = m_table[i + 1];
        setStopName(r, Cp932::decodeLossy(rows[i].StopName));
        r.TicketNo = rows[i].TicketNo;
        std::copy(rows[i].Values.begin(), rows[i].Values.end(), r.Values.begin() + 1);
    }
}
