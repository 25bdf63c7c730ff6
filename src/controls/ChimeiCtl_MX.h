#pragma once
// The dot-matrix stop-name line. A name is cut into cells of one full-width
// character or up to two half-width ones; each cell is drawn into a hidden
// 14 x 14 glyph sample and every black sample pixel becomes a 2 x 2 px dot on
// a 3 px pitch on the strip, which can be wider than the 312 x 39 px line. A
// name of more than eight cells scrolls: a frame timer moves the strip left
// by Speed / 200 px for every elapsed millisecond, pausing ScrollStartWait ms
// before each pass. The timer wakes only when what the line shows changes or
// a pause ends.
//
// The strip keeps what was drawn on it as a list of cells, in drawing order,
// and turns it into pixels for the stretch on screen only: a picture of a
// bounded width, kept until the line moves out of it or the strip changes.
// So the longest name costs time in proportion to its length to set, and
// nothing more to show than a short one.
#include "controls/GlyphSampler.h"
#include "platform/AnsiString.h"
#include "platform/ServerStrip.h"
#include "platform/WindowPixels.h"

#include <QElapsedTimer>
#include <QImage>
#include <QBasicTimer>
#include <QVariantMap>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

class ChimeiCtl_MX : public QWidget
{
    Q_OBJECT
public:
    // A new instance placed for the first time keeps the look as laid out;
    // one built from a saved configuration loads it instead.
    explicit ChimeiCtl_MX(QWidget *parent = nullptr);
    ChimeiCtl_MX(const QVariantMap &saved, QWidget *parent);

    static constexpr int LineWidth = 312;   // eight cells: the line at its narrowest
    static constexpr int LineHeight = 39;
    static constexpr int CellWidth = 39;    // 13 dot columns on a 3 px pitch
    static constexpr int FrameWidth = 390;  // the frame clipping the strip
    static constexpr int StripHeight = 40;  // the strip sits 1 px above the line

    // Appearance.
    uint32_t BackColor() const { return m_backColor; }
    void SetBackColor(uint32_t c);
    uint32_t ForeColor() const { return m_foreColor; }
    void SetForeColor(uint32_t c);
    int16_t FontMode() const { return m_fontMode; }
    void SetFontMode(int16_t v);
    bool FontBold() const { return m_fontBold; }
    void SetFontBold(bool v);
    int16_t Appearance() const { return m_appearance; }
    void SetAppearance(int16_t v);
    int16_t Mode() const { return m_mode; }
    void SetMode(int16_t v);

    // Scrolling and the 次は prefix.
    int16_t Speed() const { return m_speed; }
    void SetSpeed(int16_t v);
    int32_t ScrollStartWait() const { return m_scrollStartWait; }
    void SetScrollStartWait(int32_t v);
    int16_t TsugiwaMode() const { return m_tsugiwaMode; }
    void SetTsugiwaMode(int16_t v);
    uint32_t TsugiwaColor() const { return m_tsugiwaColor; }
    void SetTsugiwaColor(uint32_t c);
    int16_t TsugiwaFontMode() const { return m_tsugiwaFontMode; }
    void SetTsugiwaFontMode(int16_t v);
    bool TsugiwaBold() const { return m_tsugiwaBold; }
    void SetTsugiwaBold(bool v);

    // Shows a name: blank for the empty text, standing, or scrolling when it
    // is wider than the line including the prefix (nine cells or more on the
    // line of eight; a wider control has as many cells as fit). Returns at once; a new
    // call takes the line over from a running scroll.
    void SetChimei(const QString &strText);
    // The same for a name already cut into its cells (SplitAnsiCells).
    // sideBySide keeps a short name's cells together, centred, instead of
    // spreading them over the line: for words of half-width letters.
    void SetChimeiCells(const QList<AnsiCell> &pieces, bool sideBySide = false);
    // Draws one cell at (X, Y) on the strip. Special characters are replaced
    // first, and the replacement is written back to strText.
    void DrawDot40(int32_t X, int32_t Y, QString &strText);
    // Draws the 次は prefix in the first two cells.
    void DrawTsugiwa();
    void Refresh() { update(); }
    // Draws the line as it shows now with its top-left at the painter's
    // origin, or at a point of a picture: what a repaint shows.
    void Draw(QPainter &painter) const;
    void Draw(QImage &picture, QPoint at) const;
    // Has the X server show it in the top-level window, with its top-left
    // at `at` and every pixel an n x n block (ServerStrip). False, with
    // nothing shown, where the server cannot, or no strip is on the line.
    bool ShowByServer(QWidget &window, QPoint at, int n);

    // The face the font rule gives a cell text under a FontMode.
    static GlyphSampler::Face faceFor(const QString &cellText, int16_t fontMode);

    // Saved configuration: named properties, defaults not stored.
    QVariantMap WriteProperties() const;
    void ReadProperties(const QVariantMap &bag);

    // The strip as drawn, whole or the stretch [left, left + width) of it;
    // its width; its left edge in the frame as shown (whole pixels); and
    // whether a scroll is running.
    QImage strip() const { return strip(0, m_stripWidth); }
    QImage strip(int left, int width) const;
    int stripWidth() const { return m_stripWidth; }
    int stripLeft() const { return m_shownLeft; }
    bool isScrolling() const { return m_phase != Phase::Idle; }

    // The clock of the scroll, in milliseconds; tests drive it and call
    // advanceScroll() instead of waiting for the frame timer.
    using Clock = std::function<int64_t()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void advanceScroll();

signals:
    void PropertyChanged(const QString &name);
    // What the line shows has changed, for a view that draws it elsewhere
    // (the zoomed panel) while the line's own updates are off.
    void ShownChanged();
    // A scroll's pass has carried the name's end past the line's left edge:
    // the line stays blank until the strip comes back for the next pass.
    void ScrolledOut();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void timerEvent(QTimerEvent *e) override;

private:
    enum class Phase { Idle, Waiting, Moving };

    // A glyph as it is to be sampled and where its dots go on the strip.
    struct DrawnCell
    {
        int x, y;
        QString text;
        GlyphSampler::Face face;
        int pixelSize;
        bool bold;
        int top;
        QRgb colour;
    };

    void create();
    void redraw(bool now = false);
    bool showFrame();
    // Whether the strip, its left edge there, has gone past the line's left edge.
    bool blankAt(int shownLeft) const { return shownLeft + m_stripWidth <= 0; }
    bool covered() const;
    QRect shownStretch() const;
    void clearStrip(int width);
    void drawCell(int x, int y, const QString &text, unsigned code);
    void addToStrip(DrawnCell cell);
    void paintCells(QImage &image, int left) const;
    void startScroll();
    void stopScroll();
    void beginWait(int64_t from);
    void scheduleFrame(int64_t t);
    int64_t now() const;

    uint32_t m_backColor = 0;
    uint32_t m_foreColor = 0;
    int16_t m_fontMode = 0;
    bool m_fontBold = false;
    int16_t m_appearance = 1;
    int16_t m_mode = 0;
    int16_t m_speed = 5;
    int32_t m_scrollStartWait = 1500;
    int16_t m_tsugiwaMode = 0;
    uint32_t m_tsugiwaColor = 7977471;  // RGB (255, 185, 121)
    int16_t m_tsugiwaFontMode = 0;
    bool m_tsugiwaBold = false;

    // Filled as the strip is turned into pixels.
    mutable GlyphSampler m_sampler;
    // The face the sample last drew with; the prefix keeps it for an
    // unknown TsugiwaFontMode.
    GlyphSampler::Face m_sampleFace = GlyphSampler::Face::Gothic;

    int m_stripWidth = LineWidth;
    std::vector<DrawnCell> m_drawn;
    // The scroll's frames, shown by the X server from the strip's picture,
    // or else written straight into the window.
    ServerStrip m_server;
    WindowPixels m_pixels;
    // The pixels of the strip from m_viewLeft on, at most 16 lines wide;
    // null until needed after a change.
    mutable QImage m_view;
    mutable int m_viewLeft = 0;
    int m_shownLeft = 0;

    // The running scroll.
    Phase m_phase = Phase::Idle;
    bool m_firstPass = false;
    bool m_passOut = false;   // the pass's name has left the line
    double m_position = 0;    // px, 0 or negative
    int64_t m_time = 0;       // ms up to which the scroll has advanced
    int64_t m_waitEnd = 0;
    QBasicTimer m_frameTimer;  // repeating: a frame every m_frameInterval ms
    int m_frameInterval = 0;
    QElapsedTimer m_elapsed;
    Clock m_clock;
};
