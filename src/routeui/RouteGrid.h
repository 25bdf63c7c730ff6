#pragma once
// The route editor's grid as a spreadsheet user expects it: Enter moves
// down and Tab moves right through the cells of the fare triangle (to the
// next row's name after the last), also while a cell is being edited; the
// current cell stays where it was when the stops change, and moving to a
// cell selects that cell alone.
#include <QTableView>

class RouteTable;

class RouteGrid : public QTableView
{
    Q_OBJECT
public:
    explicit RouteGrid(RouteTable &table, QWidget *parent = nullptr);

    // Makes (row, column) the current cell, the only one selected; past
    // the row's last cell, that cell.
    void goTo(int row, int column);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveDown();

    RouteTable &m_table;
    int m_keptRow = -1, m_keptColumn = 0;
};
