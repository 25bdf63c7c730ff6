#pragma once
// Where a display model puts its parts: the window's size, the stop-name
// line, and for each place its counter and the ticket label above it, in
// pixels from the window's top-left corner. led16 is the panel of two rows
// of eight; led20 .. led50 have rows of ten, the stop-name line sized to
// their width. lcd is drawn natively at whatever size its window has
// (native): its places are a grid of three rows of ten on one face.
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

struct PanelLayout
{
    QString name;         // led16, led20, ...
    int places = 16;
    int rows = 2;
    int columns = 8;
    int keta = 3;         // digits of each counter
    QSize size;           // the window
    QRect stopLine;       // the stop-name line
    QRect nextWord;       // where the face reads 次は, left of the line
    QRect copulaWord;     // and です, right of it
    QRect note;           // the children's fare note under the line
    bool native = false;  // drawn at the window's size, never scaled

    // Place 1..places: its counter and its label.
    QRect counter(int place) const;
    QRect label(int place) const;

    bool IsSixteen() const { return places == 16; }

    // Today's panel of sixteen three-digit places.
    static PanelLayout led16();
    // Rows of ten places of keta (3 or 4) digits; places 20, 30, 40 or 50.
    static PanelLayout rowsOfTen(int places, int keta);
    // The LCD: thirty places a page, four digits, 960 x 540 at 1x.
    static PanelLayout lcd();
    // The layout a model name gives (led16 .. led50, lcd); keta for the
    // rows of ten; none for a name of no model.
    static std::optional<PanelLayout> named(const QString &name, int keta);
    // The models' names, led16 first, lcd last.
    static QStringList names();
};
