#pragma once
// The route being edited: one grid row a stop, its name, its ticket number
// and the fare triangle (column 2 + i holds the fare from stop i + 1; the
// cell on the diagonal marks the stop itself, the cells right of it are
// none). Cells hold text as typed, so that the fare table checker names what
// is wrong with it. Every change goes through the undo stack.
#include "routes/FareCheck.h"

#include <QAbstractTableModel>
#include <QUndoStack>

class RouteTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int NameColumn = 0, TicketColumn = 1, FirstFareColumn = 2;

    struct Stop
    {
        QString name;
        QString ticket;
        QStringList fares;  // fares[i]: from stop i + 1
        bool operator==(const Stop &) const = default;
    };

    explicit RouteTable(QObject *parent = nullptr);

    QUndoStack &undoStack() { return m_undo; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // A cell that holds something: a name, a ticket number or a fare.
    bool isCell(int row, int column) const;
    bool isDiagonal(int row, int column) const { return column == FirstFareColumn + row; }
    // The stop at row has ticket number 0: nobody boards there.
    bool nobodyBoards(int row) const;

    // The whole route, replaced without undo (a file opened, a table
    // imported) and marked as saved.
    void reset(std::vector<Stop> stops);
    const std::vector<Stop> &stops() const { return m_stops; }
    // The whole route replaced as one undo step (a table imported).
    void replace(std::vector<Stop> stops);

    // The stops of a fare data file; throws FareCsv::RowError for what a
    // fare table cannot hold.
    static std::vector<Stop> fromRows(const std::vector<Hy3Format::Row> &rows);
    // The stops of a fare table's records (header lines already skipped).
    static std::vector<Stop> fromRecords(const std::vector<FareCsv::Record> &records);

    // One record a stop, line = row + 1, as the checker reads them.
    std::vector<FareCsv::Record> records() const;
    // The cell a problem of the checker points at.
    QModelIndex cellOf(const FareCheck::Problem &problem) const;

    // The checker's problems (kept by the caller), each marking its cell in
    // the grid: an error, else a warning, with its message as the tip.
    // Not an edit.
    void setMarks(const std::vector<FareCheck::Problem> *problems);
    // The text a problem is listed with: 停留所 7、停留所名.
    QString problemText(const FareCheck::Problem &problem) const;

    void insertStop(int row);
    // count empty stops added after the last, one undo step.
    void addStops(int count);
    // The cell at the top of column's rows top..bottom copied into the
    // others, one undo step (a shared ticket number filled down).
    void fillDown(int top, int bottom, int column);
    // The rows a block of clipboard text pasted at row needs.
    static int rowsOf(const QString &clipboard);
    void removeStop(int row);
    void moveStop(int row, int to);

    // Tab-separated text of a block of cells, one line a row; cells that are
    // none stay empty.
    QString copy(int top, int left, int bottom, int right) const;
    // Tab-separated text put into the cells from (row, column) on, one undo
    // step; what falls outside the stops' cells is left out.
    void paste(int row, int column, const QString &clipboard);

private:
    friend class RouteCellsCommand;
    friend class RouteStopsCommand;
    QString &text(int row, int column);
    void setStops(std::vector<Stop> stops);

    std::vector<Stop> m_stops;
    QUndoStack m_undo;
    const std::vector<FareCheck::Problem> *m_problems = nullptr;
    std::vector<int> m_markAt;  // a cell's problem + 1 (an error first), row by row; 0 for none
};
