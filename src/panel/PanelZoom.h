#pragma once
// The panel at 1x to 4x, or full screen at the largest whole size that fits
// (on the screen it is on, or on a screen chosen by name), the rest in the
// surround colour, black unless chosen (outside the cut corners too). The
// panel is drawn at 1x as always and shown scaled by whole pixels, so every
// size is the 1x panel with each pixel an n x n block: sharp, whatever the
// controls draw. While scaled, the panel's controls sit in a holder outside
// the window's visible area; mouse presses and double-clicks on the scaled
// panel go to the control under them, so dragging, the counters'
// double-click and the cut corners work at every size.
//
// A change of the controls draws the 1x panel again and shows what differs.
// The stop-name line's frames, many a second, take a shorter way: the line's
// own updates are off while scaled, and each change it reports draws the
// line alone and shows its rectangle only.
//
// What the panel covers is told after each change (Covers), so the console
// can stay reachable beside or above it.
//
// Chosen through the panel's actions (PanelActions: its right-click menu and
// keys) and kept in the additions file (group "Panel"). A failure to write it there is shown once,
// until a later write works again.
#include "platform/WindowPixels.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QList>
#include <QPair>
#include <QRect>
#include <QRegion>
#include <QString>
#include <functional>

class AdditionsFile;
class Dialogs;
class Form1;
class QScreen;
class QWidget;

class PanelZoom : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxZoom = 4;

    PanelZoom(Form1 &panel, AdditionsFile &additions, Dialogs &dialogs);

    int Zoom() const { return m_zoom; }
    bool FullScreen() const { return m_fullScreen; }
    // The size chosen, clamped to 1 .. the largest that fits the panel's
    // screen; leaves full screen. Kept in the additions file.
    void SetZoom(int zoom);
    void SetFullScreen(bool on);
    // The scale shown now: the chosen size, or the full-screen size.
    int Scale() const { return m_scale; }
    // The largest size whose panel fits the available area of the panel's
    // screen (at least 1).
    int LargestFitting() const;

    // The size and full-screen choice of the additions file, clamped.
    void Restore();

    // The colour around the full-screen panel; shown at once.
    QColor Surround() const { return m_surround; }
    void SetSurround(const QColor &colour);
    // The screen full screen uses, by its name and its place and size on
    // the desktop (two screens may have one name); an empty name: the one
    // the panel is on. Without a screen of that name and place, the first of
    // that name; without one of that name, the primary screen. Taken at once
    // by the full-screen panel.
    QString FullScreenScreen() const { return m_screenName; }
    QRect FullScreenScreenGeometry() const { return m_screenGeometry; }
    void SetFullScreenScreen(const QString &name, const QRect &geometry = {});
    // The screen of that name and place, else the first of that name; null
    // when no screen has the name.
    static QScreen *FindScreen(const QString &name, const QRect &geometry);
    // The same among screens given by name and place: the index, or -1.
    static qsizetype MatchScreen(const QList<QPair<QString, QRect>> &screens, const QString &name, const QRect &geometry);
    // Tells again what the panel covers (Covers), for a window shown since.
    void TellCovered();
    // The panel's places built again (another display model): done on the
    // panel at 1x, then shown at the size chosen, as large as still fits.
    void Relayout(const std::function<void()> &change);

signals:
    // The size or the full-screen choice has been applied.
    void Changed();
    // Then: the panel covers panel (global coordinates) of area, the
    // available area of its screen; at full screen (wholeScreen) the rest
    // of the screen is covered too.
    void Covers(const QRect &panel, const QRect &area, bool wholeScreen);
    // Clicked at full screen, the panel came to the front.
    void FullScreenActivated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QScreen *screen() const;
    // Where a panel of size goes from at (or, back from full screen, from
    // its place before) to stay within its screen's available area.
    QPoint keptOnScreen(QSize size, bool wasFullScreen) const;
    QScreen *fullScreenScreen() const;
    int fullScreenScale() const;
    void apply();
    void applyNative(bool wasFullScreen);
    void engage();
    void disengage();
    void save();
    void refresh();
    void lineChanged();
    QRegion takeLine();
    void paintScaled(const QRegion &region);
    bool forwardMouse(QEvent *event);

    Form1 &m_panel;
    AdditionsFile &m_additions;
    Dialogs &m_dialogs;
    bool m_saveFailing = false;
    QSize m_baseSize;
    QRegion m_baseMask;
    QPoint m_normalPos;
    int m_zoom = 1;
    bool m_fullScreen = false;
    bool m_shownFullScreen = false;
    int m_scale = 1;
    QPoint m_offset;          // where the scaled panel's top-left is drawn
    QRegion m_inside;         // the scaled panel inside its cut corners
    QWidget *m_face = nullptr;  // holds the controls while scaled
    QImage m_shown;           // the 1x panel as last drawn
    QImage m_lineDrawn;       // the line as it draws itself now
    WindowPixels m_pixels;    // its changed rows' blocks, straight into the window
    bool m_lineBehind = false;  // the X server has shown frames m_shown has not taken
    bool m_rendering = false;
    bool m_drawingLine = false;
    bool m_forwarding = false;
    QColor m_surround = Qt::black;
    QString m_screenName;
    QRect m_screenGeometry;
};
