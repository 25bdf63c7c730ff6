#include "routeui/RouteTable.h"

#include "routes/FareTriangle.h"

#include <QBrush>
#include <QPalette>

// Cells changed in place: each with its text before and after.
class RouteCellsCommand : public QUndoCommand
{
public:
    // Cells are named by row and column and not by reference, because a command for stops replaces
    // the whole list. Undo runs in reverse order, so the positions fit again whenever this command
    // is applied.
    struct Change
    {
        int row, column;
        QString before, after;
    };

    RouteCellsCommand(RouteTable &table, std::vector<Change> changes, const QString &what)
        : QUndoCommand(what), m_table(table), m_changes(std::move(changes))
    {
    }

    void redo() override { apply(false); }
    void undo() override { apply(true); }

private:
    void apply(bool back)
    {
        int top = INT_MAX, left = INT_MAX, bottom = 0, right = 0;
        for (const Change &c : m_changes) {
            m_table.text(c.row, c.column) = back ? c.before : c.after;
            top = std::min(top, c.row);
            left = std::min(left, c.column);
            bottom = std::max(bottom, c.row);
            right = std::max(right, c.column);
        }
        // One signal: the route is checked again once, not once a cell.
        emit m_table.dataChanged(m_table.index(top, left), m_table.index(bottom, right));
        if (left == RouteTable::NameColumn)
            emit m_table.headerDataChanged(Qt::Vertical, top, bottom);
    }

    RouteTable &m_table;
    std::vector<Change> m_changes;
};

// Stops inserted, removed or moved: the route before and after.
class RouteStopsCommand : public QUndoCommand
{
public:
    // Copies the present stops as the state to go back to, so it must be made before the table
    // changes. The whole route is kept because inserting, removing or moving one stop also shifts
    // fares in other rows.
    RouteStopsCommand(RouteTable &table, std::vector<RouteTable::Stop> after, const QString &what)
        : QUndoCommand(what), m_table(table), m_before(table.stops()), m_after(std::move(after))
    {
    }

    void redo() override { m_table.setStops(m_after); }
    void undo() override { m_table.setStops(m_before); }

private:
    RouteTable &m_table;
    std::vector<RouteTable::Stop> m_before, m_after;
};

RouteTable::RouteTable(QObject *parent) : QAbstractTableModel(parent)
{
}

int RouteTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_stops.size());
}

int RouteTable::columnCount(const QModelIndex &parent) const
{
    // One fare column for each stop. The last one has no fare to hold, since nobody boards at the
    // last stop to ride further.
    return parent.isValid() ? 0 : FirstFareColumn + int(m_stops.size());
}

bool RouteTable::isCell(int row, int column) const
{
    // Row 0 has a name and a ticket but no fare; row 2 has two fares, from stops 0 and 1. Cells
    // further right belong to no pair of stops, and reading, editing and pasting leave them out
    // through this test.
    return row >= 0 && row < rowCount() && column >= 0 && column < FirstFareColumn + row;
}

bool RouteTable::nobodyBoards(int row) const
{
    return m_stops[size_t(row)].ticket.trimmed() == QString::number(FareTriangle::NoTicket);
}

// Gives a reference to write through and checks no range; callers test isCell first or use
// positions that passed it.
QString &RouteTable::text(int row, int column)
{
    Stop &stop = m_stops[size_t(row)];
    return column == NameColumn ? stop.name : column == TicketColumn ? stop.ticket : stop.fares[column - FirstFareColumn];
}

QVariant RouteTable::data(const QModelIndex &index, int role) const
{
    const int row = index.row(), column = index.column();
    if (role == Qt::BackgroundRole && isDiagonal(row, column))
        return QBrush(QPalette().color(QPalette::Dark));
    if (role == Qt::DisplayRole && isDiagonal(row, column))
        return QStringLiteral("■");
    // A stop where nobody boards: its ticket cell says so, and the column of
    // fares from it is shaded, as they are not used.
    if (role == Qt::DisplayRole && column == TicketColumn && isCell(row, column) && nobodyBoards(row))
        return QStringLiteral("0 (乗車なし)");
    if (role == Qt::BackgroundRole && isCell(row, column) && column >= FirstFareColumn && nobodyBoards(column - FirstFareColumn))
        return QBrush(QPalette().color(QPalette::Midlight));
    if (role == Qt::BackgroundRole || role == Qt::ToolTipRole) {
        const size_t at = size_t(row) * size_t(columnCount()) + size_t(column);
        if (!m_problems || !isCell(row, column) || at >= m_markAt.size() || m_markAt[at] == 0)
            return {};
        const FareCheck::Problem &p = (*m_problems)[size_t(m_markAt[at] - 1)];
        if (role == Qt::ToolTipRole)
            return problemText(p);
        return QBrush(p.error ? QColor(255, 200, 200) : QColor(255, 240, 190));
    }
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !isCell(row, column))
        return {};
    return const_cast<RouteTable *>(this)->text(row, column);
}

bool RouteTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !isCell(index.row(), index.column()))
        return false;
    const QString after = value.toString();
    const QString before = data(index, Qt::EditRole).toString();
    // An unchanged text counts as success but adds no undo step, so opening a cell and leaving it
    // does not mark the route as changed.
    if (after == before)
        return true;
    // The push runs redo, which writes the text and signals the change, so nothing is written here
    // directly.
    m_undo.push(new RouteCellsCommand(*this, {{index.row(), index.column(), before, after}}, QStringLiteral("セルの変更")));
    return true;
}

QVariant RouteTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // The stop's number and name stay in view beside every column.
    if (orientation == Qt::Vertical)
        return section < rowCount() && !m_stops[size_t(section)].name.isEmpty()
                   ? QStringLiteral("%1 %2").arg(section + 1).arg(m_stops[size_t(section)].name)
                   : QString::number(section + 1);
    if (section == NameColumn)
        return QStringLiteral("停留所名");
    if (section == TicketColumn)
        return QStringLiteral("整理券");
    return QStringLiteral("%1から").arg(section - FirstFareColumn + 1);
}

Qt::ItemFlags RouteTable::flags(const QModelIndex &index) const
{
    if (!isCell(index.row(), index.column()))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void RouteTable::setStops(std::vector<Stop> stops)
{
    beginResetModel();
    m_stops = std::move(stops);
    m_problems = nullptr;
    m_markAt.clear();
    endResetModel();
}

// Old commands hold texts and positions of the former route and would not fit the new one, so they
// go with it.
void RouteTable::reset(std::vector<Stop> stops)
{
    setStops(std::move(stops));
    m_undo.clear();
    m_undo.setClean();
}

void RouteTable::replace(std::vector<Stop> stops)
{
    m_undo.push(new RouteStopsCommand(*this, std::move(stops), QStringLiteral("CSVの取り込み")));
}

std::vector<RouteTable::Stop> RouteTable::fromRecords(const std::vector<FareCsv::Record> &records)
{
    std::vector<Stop> stops;
    for (const FareCsv::Record &r : records) {
        const int j = int(stops.size());
        Stop stop;
        // Record j has j fares, then the name, then the ticket: for j = 2, fields 0 and 1 are
        // fares, field 2 the name and field 3 the ticket. Fields after that are dropped.
        for (int c = 0; c < int(r.fields.size()); ++c) {
            const QString &t = r.fields[size_t(c)].text;
            if (c < j)
                stop.fares << t;
            else if (c == j)
                stop.name = t;
            else if (c == j + 1)
                stop.ticket = t;
        }
        // A short record is filled up, because text, moveStop and removeStop index the fares and
        // count on exactly j of them.
        while (stop.fares.size() < j)
            stop.fares << QString();
        if (stop.ticket.isEmpty())
            stop.ticket = QString::number(j + 1);
        stops.push_back(std::move(stop));
    }
    return stops;
}

// Goes through CSV text so that a fare file gets the same layout, filling and default tickets as
// an import.
std::vector<RouteTable::Stop> RouteTable::fromRows(const std::vector<Hy3Format::Row> &rows)
{
    return fromRecords(FareCsv::parse(FareTriangle::toCsv(rows).toUtf8()));
}

// The reverse of fromRecords, with every field of a stop given its row number counted from 1.
// cellOf depends on this numbering and field order.
std::vector<FareCsv::Record> RouteTable::records() const
{
    std::vector<FareCsv::Record> out;
    for (size_t j = 0; j < m_stops.size(); ++j) {
        const int line = int(j) + 1;
        FareCsv::Record r{line, {}};
        for (const QString &fare : m_stops[j].fares)
            r.fields.push_back({fare, line});
        r.fields.push_back({m_stops[j].name, line});
        r.fields.push_back({m_stops[j].ticket, line});
        out.push_back(std::move(r));
    }
    return out;
}

QModelIndex RouteTable::cellOf(const FareCheck::Problem &problem) const
{
    const int row = problem.line - 1, j = problem.line;
    if (problem.column < j)
        return index(row, FirstFareColumn + problem.column - 1);
    return index(row, problem.column == j ? NameColumn : TicketColumn);
}

// row is the new stop's position, from 0 to the number of stops. Inserting at 1 among three stops
// gives the new stop one empty fare, and both stops after it an empty fare at index 1, the one
// from the new stop.
void RouteTable::insertStop(int row)
{
    std::vector<Stop> stops = m_stops;
    Stop stop;
    for (int i = 0; i < row; ++i)
        stop.fares << QString();
    int highest = 0;
    // Tickets 1, 2 and 5 give the new stop 6. A ticket that is not a number counts as 0.
    for (const Stop &s : stops)
        highest = std::max(highest, s.ticket.toInt());
    stop.ticket = QString::number(highest + 1);
    stops.insert(stops.begin() + row, stop);
    for (size_t j = size_t(row) + 1; j < stops.size(); ++j)
        stops[j].fares.insert(row, QString());
    m_undo.push(new RouteStopsCommand(*this, std::move(stops), QStringLiteral("停留所の挿入")));
}

void RouteTable::setMarks(const std::vector<FareCheck::Problem> *problems)
{
    m_problems = problems;
    m_markAt.assign(size_t(rowCount()) * size_t(columnCount()), 0);
    if (!problems)
        return;
    for (size_t n = 0; n < problems->size(); ++n) {
        const QModelIndex cell = cellOf((*problems)[n]);
        if (!cell.isValid())
            continue;
        int &mark = m_markAt[size_t(cell.row()) * size_t(columnCount()) + size_t(cell.column())];
        if (mark == 0 || (!(*problems)[size_t(mark - 1)].error && (*problems)[n].error))
            mark = int(n) + 1;
    }
}

QString RouteTable::problemText(const FareCheck::Problem &p) const
{
    return QStringLiteral("%1 停留所 %2、%3: %4")
        .arg(p.error ? QStringLiteral("エラー") : QStringLiteral("警告"))
        .arg(p.line)
        .arg(headerData(cellOf(p).column(), Qt::Horizontal, Qt::DisplayRole).toString())
        .arg(p.japanese());
}

void RouteTable::addStops(int count)
{
    std::vector<Stop> stops = m_stops;
    int highest = 0;
    for (const Stop &s : stops)
        highest = std::max(highest, s.ticket.toInt());
    for (int n = 0; n < count; ++n) {
        Stop stop;
        for (size_t i = 0; i < stops.size(); ++i)
            stop.fares << QString();
        stop.ticket = QString::number(++highest);
        stops.push_back(std::move(stop));
    }
    m_undo.push(new RouteStopsCommand(*this, std::move(stops), QStringLiteral("停留所の追加")));
}

void RouteTable::fillDown(int top, int bottom, int column)
{
    if (!isCell(top, column))
        return;
    const QString value = text(top, column);
    std::vector<RouteCellsCommand::Change> changes;
    for (int row = top + 1; row <= bottom; ++row)
        if (isCell(row, column) && text(row, column) != value)
            changes.push_back({row, column, text(row, column), value});
    if (!changes.empty())
        m_undo.push(new RouteCellsCommand(*this, std::move(changes), QStringLiteral("下へコピー")));
}

int RouteTable::rowsOf(const QString &clipboard)
{
    QStringList lines = QString(clipboard).remove(u'\r').split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return int(lines.size());
}

void RouteTable::removeStop(int row)
{
    std::vector<Stop> stops = m_stops;
    stops.erase(stops.begin() + row);
    // Later stops lose their fare from the removed stop. Removing 1 of three turns the last stop's
    // two fares into one, that from stop 0.
    for (size_t j = size_t(row); j < stops.size(); ++j)
        stops[j].fares.removeAt(row);
    m_undo.push(new RouteStopsCommand(*this, std::move(stops), QStringLiteral("停留所の削除")));
}

void RouteTable::moveStop(int row, int to)
{
    // order[n]: the stop now at n; each fare stays between the same two stops.
    std::vector<int> order(m_stops.size());
    for (int n = 0; n < int(order.size()); ++n)
        order[size_t(n)] = n;
    order.erase(order.begin() + row);
    // to is the position in the list without the moved stop. Moving 0 to 2 among three stops makes
    // the order 1, 2, 0.
    order.insert(order.begin() + to, row);
    std::vector<Stop> stops;
    for (size_t n = 0; n < order.size(); ++n) {
        Stop stop = m_stops[size_t(order[n])];
        stop.fares.clear();
        for (size_t i = 0; i < n; ++i) {
            // A fare is stored with the later stop of its pair in the old order, so the larger old
            // number picks the stop and the smaller one the fare. With the order 1, 2, 0, the last
            // stop reads its fares from old stops 1 and 2, at index 0 in both.
            const int a = std::min(order[i], order[n]), b = std::max(order[i], order[n]);
            stop.fares << m_stops[size_t(b)].fares[a];
        }
        stops.push_back(std::move(stop));
    }
    m_undo.push(new RouteStopsCommand(*this, std::move(stops), QStringLiteral("停留所の移動")));
}

QString RouteTable::copy(int top, int left, int bottom, int right) const
{
    QStringList lines;
    for (int r = top; r <= bottom; ++r) {
        QStringList cells;
        for (int c = left; c <= right; ++c)
            cells << data(index(r, c), Qt::EditRole).toString();
        lines << cells.join(u'\t');
    }
    // Ends with a line break, which paste takes off again; a lone cell "x" becomes "x" and a
    // break, and is pasted back as one row.
    return lines.join(u'\n') + u'\n';
}

void RouteTable::paste(int row, int column, const QString &clipboard)
{
    // Carriage returns are dropped so that Windows line ends do not stay in the last cell of a
    // row.
    QStringList lines = QString(clipboard).remove(u'\r').split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    std::vector<RouteCellsCommand::Change> changes;
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList cells = lines[r].split(u'\t');
        for (int c = 0; c < cells.size(); ++c) {
            const int atRow = row + r, atColumn = column + c;
            // Cells outside the triangle or past the last stop are passed over while the others
            // keep their places, so a pasted square fills its lower part and adds no stops.
            if (!isCell(atRow, atColumn))
                continue;
            const QString before = text(atRow, atColumn);
            if (before != cells[c])
                changes.push_back({atRow, atColumn, before, cells[c]});
        }
    }
    // All changed cells form one undo step; a paste that changes nothing adds none.
    if (!changes.empty())
        m_undo.push(new RouteCellsCommand(*this, std::move(changes), QStringLiteral("貼り付け")));
}
