#pragma once
// The route editor window (路線データの編集): a route's stops and fare
// triangle in a grid, checked on every change, the problems listed below it
// (a click selects the cell); saved as a fare data file (.hy3) and set on
// the console from here.
#include "routeui/RouteGrid.h"
#include "routeui/RouteTable.h"

#include <QMainWindow>
#include <functional>

class Dialogs;
class QLabel;
class QListWidget;


class RouteEditor : public QMainWindow
{
    Q_OBJECT
public:
    // fareFolder: where the console reads routes (empty: the current
    // folder). setRoute(number): sets that route on the console; false when
    // the console takes no route now (its display cleared).
    RouteEditor(Dialogs &dialogs, std::function<QString()> fareFolder, std::function<bool(const QString &route)> setRoute,
                QWidget *parent = nullptr);
    ~RouteEditor() override;

    // The file to edit: opened when it exists, else a new route saved there;
    // an unsaved edit of another file is asked about first (false: kept).
    bool edit(const QString &path);
    void newRoute();
    bool open(const QString &path);
    // A fare table CSV read into the grid through the import preview.
    void importCsv(const QString &path);
    // An installed demo route is saved to the user's folder under its name.
    bool save();
    bool saveAs();
    // Saves when needed and sets the route on the console; the file must be
    // N.hy3 in the fare data folder (an installed demo route is saved to the
    // user's folder first).
    void setOnConsole();

    // Closing window (the console, which ends the program) closes this
    // editor first, which asks about an unsaved edit; a cancel keeps both.
    void closeBefore(QWidget &window);

    RouteTable &table() { return m_table; }
    const FareCheck::Result &check() const { return m_check; }
    RouteGrid &grid() { return *m_grid; }
    QListWidget &problems() { return *m_problems; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildActions();
    void recheck();
    void showTitle();
    bool saveTo(const QString &path);
    bool askToSave();
    void copyCells();
    void cutCells();
    void pasteCells();
    void clearCells();
    void fillDown();
    // The selected block: top, left, bottom, right; false when none.
    bool selectedBlock(int &top, int &left, int &bottom, int &right) const;
    void selectProblem(int row);

    Dialogs &m_dialogs;
    std::function<QString()> m_fareFolder;
    std::function<bool(const QString &)> m_setRoute;
    RouteTable m_table;
    FareCheck::Result m_check;
    QString m_path;
    RouteGrid *m_grid = nullptr;
    QListWidget *m_problems = nullptr;
    QLabel *m_summary = nullptr;
};
