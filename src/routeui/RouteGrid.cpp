#include "routeui/RouteGrid.h"

#include "routeui/RouteTable.h"

#include <QKeyEvent>

RouteGrid::RouteGrid(RouteTable &table, QWidget *parent) : QTableView(parent), m_table(table)
{
    setModel(&table);
    // The stops change by resetting the model: the current cell is kept.
    connect(&table, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_keptRow = currentIndex().row();
        m_keptColumn = currentIndex().column();
    });
    connect(&table, &QAbstractItemModel::modelReset, this, [this] {
        if (m_table.rowCount() > 0)
            goTo(std::clamp(m_keptRow, 0, m_table.rowCount() - 1), m_keptColumn);
    });
}

void RouteGrid::goTo(int row, int column)
{
    // Past the row's last cell: that cell.
    if (!m_table.isCell(row, column))
        column = m_table.isCell(row, std::min(column, RouteTable::FirstFareColumn + row - 1)) ? std::min(column, RouteTable::FirstFareColumn + row - 1)
                                                                                             : RouteTable::NameColumn;
    const QModelIndex at = m_table.index(row, column);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    scrollTo(at);
}

QModelIndex RouteGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex at = currentIndex();
    if (!at.isValid() || (action != MoveNext && action != MovePrevious))
        return QTableView::moveCursor(action, modifiers);
    int row = at.row(), column = at.column();
    if (action == MoveNext) {
        if (m_table.isCell(row, column + 1))
            ++column;
        else if (row + 1 < m_table.rowCount())
            ++row, column = RouteTable::NameColumn;
    } else if (column > 0) {
        --column;
    } else if (row > 0) {
        --row;
        column = RouteTable::FirstFareColumn + row - 1;
    }
    return m_table.index(row, column);
}

void RouteGrid::moveDown()
{
    const QModelIndex at = currentIndex();
    if (at.isValid() && at.row() + 1 < m_table.rowCount())
        goTo(at.row() + 1, at.column());
}

void RouteGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState && event->modifiers() == Qt::NoModifier) {
        moveDown();
        return;
    }
    QTableView::keyPressEvent(event);
}

void RouteGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter in a cell being edited: kept, then the cell below.
    QTableView::closeEditor(editor, hint == QAbstractItemDelegate::SubmitModelCache ? QAbstractItemDelegate::NoHint : hint);
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        moveDown();
}
