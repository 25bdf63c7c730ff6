#include "controls/ChimeiCtl_MX.h"

#include "platform/AnsiString.h"
#include "platform/Units.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

using Face = GlyphSampler::Face;

namespace {

// Defaults of the saved configuration.
constexpr uint32_t DefaultBack = 8421504;      // grey RGB (128, 128, 128)
constexpr uint32_t DefaultFore = 48895;        // amber RGB (255, 190, 0)
constexpr uint32_t DefaultTsugiwa = 7977471;   // RGB (255, 185, 121)
constexpr int16_t DefaultSpeed = 5;
constexpr int32_t DefaultScrollStartWait = 1500;

// Character heights of the sample: 9.75 and 10 pt both give the cell's
// 13 px at 96 dpi, the small は of 8 pt 11 px.
constexpr int CellPixels = GlyphSampler::CellPixels;
constexpr int SmallPixels = 11;

// The widest stretch of the strip turned into pixels at once (780 KiB): a
// name of up to 128 cells at once, a longer one anew every 4,992 px of
// scroll (half a second at speed 2000).
constexpr int ViewWidth = 16 * ChimeiCtl_MX::LineWidth;

// The scroll wakes when its shown position next changes or a pause ends,
// but at most about 60 times a second.
constexpr int FrameIntervalMs = 16;
constexpr int LongestFrameMs = 1000;

struct Layout
{
    int start, pitch;
};

// Where the cells of a name stand, by cell count (1 to 8 and more), without
// and with 次は: one cell centred, a few spread, from eight (six) side by side.
Layout layoutFor(int cells, bool prefix)
{
    static constexpr Layout plain[] = {{136, 0}, {39, 195}, {39, 97}, {19, 78}, {20, 58}, {0, 55}, {0, 45}, {0, 39}};
    static constexpr Layout after[] = {{175, 0}, {97, 150}, {97, 78}, {97, 54}, {78, 49}, {78, 39}, {78, 39}, {78, 39}};
    const int row = std::clamp(cells, 1, 8) - 1;
    return prefix ? after[row] : plain[row];
}

// The cells side by side, centred in the line after the prefix when there
// is one; from the line's start when they fill it.
Layout sideBySideLayout(int cells, bool prefix, int lineWidth)
{
    const int left = prefix ? 2 * ChimeiCtl_MX::CellWidth : 0;
    return {left + std::max(0, (lineWidth - left - cells * ChimeiCtl_MX::CellWidth) / 2), ChimeiCtl_MX::CellWidth};
}

// On a line wider than eight cells: a name that would fill eight cells
// spread as on the eight-cell line, centred; a longer one side by side, up
// to the line's width.
Layout wideLayoutFor(int cells, bool prefix, int lineWidth)
{
    const int total = cells + (prefix ? 2 : 0);
    if (total >= 8)
        return sideBySideLayout(cells, prefix, lineWidth);
    Layout l = layoutFor(cells, prefix);
    l.start += (lineWidth - ChimeiCtl_MX::LineWidth) / 2 / ChimeiCtl_MX::CellWidth * ChimeiCtl_MX::CellWidth;
    return l;
}

// Characters the line shows as another one; whether text was one.
bool replaceSpecial(QString &text)
{
    static const std::pair<QString, QString> table[] = {
        {QStringLiteral("丨"), QStringLiteral("ー")},
        {QStringLiteral("｜"), QStringLiteral("－")},
        {QStringLiteral("↓"), QStringLiteral("→")},
        {QStringLiteral("↑"), QStringLiteral("←")},
    };
    for (const auto &[from, to] : table)
        if (text == from) {
            text = to;
            return true;
        }
    return false;
}

// The CP932 code of the first character: lead byte * 256 + trail byte, or
// the single byte.
unsigned codeOfFirst(const QString &text)
{
    const QList<AnsiCell> cells = SplitAnsiCells(text.left(2));
    return cells.isEmpty() ? 0 : cells.first().code;
}

// The face the font rule gives a character of CP932 code under a FontMode.
Face faceOfCode(unsigned code, int16_t fontMode)
{
    // Double-byte symbols, digits, letters and kana: 0x8000 up to the first kanji.
    const bool nonKanji = code >= 0x8000 && code < 0x889F;
    const bool alphanumeric = code >= 0x824F && code <= 0x829A;
    switch (fontMode) {
    case 1: return Face::Mincho;
    case 2: return nonKanji ? Face::Mincho : Face::Gothic;
    case 3: return nonKanji ? Face::Gothic : Face::Mincho;
    case 4: return alphanumeric ? Face::Gothic : Face::Mincho;
    default: return Face::Gothic;
    }
}

QRgb toRgb(uint32_t c) { return Units::toQColor(c).rgb(); }

}

ChimeiCtl_MX::ChimeiCtl_MX(QWidget *parent) : QWidget(parent)
{
    // A new instance: the strip's and the dots' colours as laid out, the
    // frame taking the strip's background.
    m_backColor = Units::rgb(64, 64, 64);
    m_foreColor = Units::rgb(255, 192, 128);
    create();
}

ChimeiCtl_MX::ChimeiCtl_MX(const QVariantMap &saved, QWidget *parent) : QWidget(parent)
{
    create();
    ReadProperties(saved);
}

void ChimeiCtl_MX::create()
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(LineWidth, LineHeight);
    clearStrip(LineWidth);
    m_elapsed.start();
}

void ChimeiCtl_MX::redraw(bool now)
{
    // A frame of the scroll reaches the screen at once, not a loop pass later.
    if (!now)
        update();
    else if (!showFrame())
        repaint();
    emit ShownChanged();
}

bool ChimeiCtl_MX::covered() const
{
    // A control stacked above the line, or above a parent of it, that
    // reaches into it, see-through or not.
    QRect area = rect();
    for (const QWidget *w = this; !w->isWindow(); w = w->parentWidget()) {
        area.translate(w->pos());
        const QObjectList &siblings = w->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(w)) + 1; i < siblings.size(); ++i) {
            if (!siblings.at(i)->isWidgetType())
                continue;
            const auto *above = static_cast<const QWidget *>(siblings.at(i));
            if (!above->isWindow() && above->isVisible() && above->geometry().intersects(area))
                return true;
        }
    }
    return false;
}

bool ChimeiCtl_MX::showFrame()
{
    // Shown by the X server, or written straight into the window, where the
    // line shows whole in it; nothing else in the window changes for a frame.
    QWidget *top = window();
    if (top == this || !isVisible() || !updatesEnabled() || covered())
        return false;
    const QPoint at = mapTo(top, QPoint());
    return ShowByServer(*top, at, 1) || m_pixels.Write(*top, QRegion(QRect(at, size())), [&](QImage &buffer) { Draw(buffer, at); });
}

void ChimeiCtl_MX::clearStrip(int width)
{
    m_stripWidth = width;
    m_drawn.clear();
    m_view = QImage();
}

void ChimeiCtl_MX::SetBackColor(uint32_t c)
{
    m_backColor = c;
    clearStrip(m_stripWidth);
    emit PropertyChanged(QStringLiteral("BackColor"));
    redraw();
}

void ChimeiCtl_MX::SetForeColor(uint32_t c)
{
    m_foreColor = c;
    emit PropertyChanged(QStringLiteral("ForeColor"));
}

void ChimeiCtl_MX::SetFontMode(int16_t v)
{
    m_fontMode = v;
    emit PropertyChanged(QStringLiteral("FontMode"));
}

void ChimeiCtl_MX::SetFontBold(bool v)
{
    m_fontBold = v;
    emit PropertyChanged(QStringLiteral("FontBold"));
}

void ChimeiCtl_MX::SetAppearance(int16_t v)
{
    // The frame has no border, so the look shows nothing; setting it clears
    // the strip.
    m_appearance = v;
    clearStrip(m_stripWidth);
    emit PropertyChanged(QStringLiteral("Appearance"));
    redraw();
}

void ChimeiCtl_MX::SetMode(int16_t v)
{
    m_mode = v;
    emit PropertyChanged(QStringLiteral("Mode"));
}

void ChimeiCtl_MX::SetSpeed(int16_t v)
{
    // The steps made so far went at the old speed.
    advanceScroll();
    m_speed = v;
    emit PropertyChanged(QStringLiteral("Speed"));
    if (m_phase != Phase::Idle)
        scheduleFrame(now());
}

void ChimeiCtl_MX::SetScrollStartWait(int32_t v)
{
    m_scrollStartWait = v;
    emit PropertyChanged(QStringLiteral("ScrollStartWait"));
}

void ChimeiCtl_MX::SetTsugiwaMode(int16_t v)
{
    m_tsugiwaMode = (v >= 0 && v <= 2) ? v : 0;
    emit PropertyChanged(QStringLiteral("TsugiwaMode"));
}

void ChimeiCtl_MX::SetTsugiwaColor(uint32_t c)
{
    m_tsugiwaColor = c;
    emit PropertyChanged(QStringLiteral("TsugiwaColor"));
}

void ChimeiCtl_MX::SetTsugiwaFontMode(int16_t v)
{
    m_tsugiwaFontMode = v;
    emit PropertyChanged(QStringLiteral("TsugiwaFontMode"));
}

void ChimeiCtl_MX::SetTsugiwaBold(bool v)
{
    m_tsugiwaBold = v;
    emit PropertyChanged(QStringLiteral("TsugiwaBold"));
}

Face ChimeiCtl_MX::faceFor(const QString &cellText, int16_t fontMode)
{
    return faceOfCode(codeOfFirst(cellText), fontMode);
}

void ChimeiCtl_MX::addToStrip(DrawnCell cell)
{
    m_drawn.push_back(std::move(cell));
    m_view = QImage();
}

void ChimeiCtl_MX::paintCells(QImage &image, int left) const
{
    // Every cell whose dots, 14 on a 3 px pitch, reach into the picture.
    constexpr int Reach = 3 * GlyphSampler::Size;
    const int w = image.width(), h = image.height();
    for (const DrawnCell &c : m_drawn) {
        const int x = c.x - left;
        if (x + Reach <= 0 || x >= w)
            continue;
        const GlyphSampler::Sample s = m_sampler.sample(c.text, c.face, c.pixelSize, c.bold, c.top);
        for (int j = 0; j < GlyphSampler::Size; ++j) {
            if (!s[size_t(j)])
                continue;
            for (int dy = 0; dy < 2; ++dy) {
                const int py = c.y + 3 * j + dy;
                if (py < 0 || py >= h)
                    continue;
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(py));
                for (int i = 0; i < GlyphSampler::Size; ++i) {
                    if (!(s[size_t(j)] >> i & 1))
                        continue;
                    for (int dx = 0; dx < 2; ++dx) {
                        const int px = x + 3 * i + dx;
                        if (px >= 0 && px < w)
                            line[px] = c.colour;
                    }
                }
            }
        }
    }
}

QImage ChimeiCtl_MX::strip(int left, int width) const
{
    QImage image(std::max(0, width), StripHeight, QImage::Format_RGB32);
    image.fill(toRgb(m_backColor));
    paintCells(image, left);
    return image;
}

void ChimeiCtl_MX::drawCell(int x, int y, const QString &text, unsigned code)
{
    m_sampleFace = faceOfCode(code, m_fontMode);
    addToStrip({x, y, text, m_sampleFace, CellPixels, m_fontBold, 1, toRgb(m_foreColor)});
}

void ChimeiCtl_MX::DrawDot40(int32_t X, int32_t Y, QString &strText)
{
    if (strText.isEmpty())
        return;
    replaceSpecial(strText);
    drawCell(X, Y, strText, codeOfFirst(strText));
}

void ChimeiCtl_MX::DrawTsugiwa()
{
    Face tsugi = m_sampleFace, ha = m_sampleFace;
    switch (m_tsugiwaFontMode) {
    case 0: tsugi = Face::Gothic; ha = Face::Gothic; break;
    case 1: tsugi = Face::Gothic; ha = Face::Mincho; break;
    case 2: tsugi = Face::Mincho; ha = Face::Mincho; break;
    case 3: tsugi = Face::Mincho; ha = Face::Gothic; break;
    default: break;
    }
    const QRgb colour = toRgb(m_tsugiwaColor);
    addToStrip({0, 0, QStringLiteral("次"), tsugi, CellPixels, m_tsugiwaBold, 1, colour});
    // A small は stands 3 px lower.
    const bool small = m_tsugiwaMode == 1;
    addToStrip({CellWidth, 0, QStringLiteral("は"), ha, small ? SmallPixels : CellPixels, m_tsugiwaBold, small ? 4 : 1,
                colour});
    m_sampleFace = ha;
}

void ChimeiCtl_MX::SetChimei(const QString &strText)
{
    // One full-width character or up to two half-width ones a cell.
    SetChimeiCells(SplitAnsiCells(strText));
}

void ChimeiCtl_MX::SetChimeiCells(const QList<AnsiCell> &pieces, bool sideBySide)
{
    // Whatever ran before, no earlier scroll moves the strip again.
    stopScroll();
    if (pieces.isEmpty()) {
        clearStrip(m_stripWidth);
        redraw();
        return;
    }
    // The cells decide the layout and the strip's width alike.
    const int cells = int(pieces.size());
    const bool prefix = m_tsugiwaMode != 0;
    const int total = cells + (prefix ? 2 : 0);
    // The line is eight cells wide, or wider on a larger display.
    const int lineWidth = std::max(int(LineWidth), width() / CellWidth * CellWidth);
    clearStrip(std::max(lineWidth, total * CellWidth));
    if (prefix)
        DrawTsugiwa();
    const Layout layout = sideBySide           ? sideBySideLayout(cells, prefix, lineWidth)
                          : lineWidth > LineWidth ? wideLayoutFor(cells, prefix, lineWidth)
                                                : layoutFor(cells, prefix);
    m_drawn.reserve(m_drawn.size() + size_t(cells));
    for (int i = 0; i < cells; ++i) {
        QString text = pieces[i].text;
        const unsigned code = replaceSpecial(text) ? codeOfFirst(text) : pieces[i].code;
        drawCell(layout.start + layout.pitch * i, 0, text, code);
    }
    redraw();
    if (total * CellWidth > lineWidth)
        startScroll();
}

int64_t ChimeiCtl_MX::now() const
{
    return m_clock ? m_clock() : m_elapsed.elapsed();
}

void ChimeiCtl_MX::startScroll()
{
    m_firstPass = true;
    m_position = 0;
    const int64_t t = now();
    beginWait(t);
    scheduleFrame(t);
}

void ChimeiCtl_MX::stopScroll()
{
    m_frameTimer.stop();
    m_frameInterval = 0;
    m_phase = Phase::Idle;
    m_position = 0;
    if (m_shownLeft != 0) {
        m_shownLeft = 0;
        redraw();
    }
}

void ChimeiCtl_MX::beginWait(int64_t from)
{
    m_phase = Phase::Waiting;
    m_passOut = false;
    m_time = from;
    m_waitEnd = from + m_scrollStartWait;
}

void ChimeiCtl_MX::advanceScroll()
{
    if (m_phase == Phase::Idle)
        return;
    const int64_t t = now();
    bool out = false;
    for (;;) {
        if (m_phase == Phase::Waiting) {
            if (m_waitEnd > t)
                break;
            m_time = std::max(m_time, m_waitEnd);
            m_phase = Phase::Moving;
            if (m_firstPass) {
                m_firstPass = false;
                if (m_speed == 0) {
                    // As the setter does, without advancing the scroll again.
                    m_speed = 1;
                    emit PropertyChanged(QStringLiteral("Speed"));
                }
            }
            continue;
        }
        if (m_time >= t)
            break;
        // One step a millisecond, Speed read afresh at every step.
        ++m_time;
        m_position -= m_speed / 200.0;
        if (!m_passOut && blankAt(int(std::lround(m_position)))) {
            m_passOut = true;
            out = true;
        }
        if (m_position + m_stripWidth <= -FrameWidth) {
            // The strip's right end is a frame's width past the left edge: back to the start.
            m_position = 0;
            beginWait(m_time);
        }
    }
    const int shown = int(std::lround(m_position));
    if (shown != m_shownLeft) {
        // Past the strip's end the line stays blank: nothing new to show.
        const bool stillBlank = blankAt(m_shownLeft) && blankAt(shown);
        m_shownLeft = shown;
        if (!stillBlank)
            redraw(true);
    }
    scheduleFrame(t);
    // Last: a listener may set another name.
    if (out)
        emit ScrolledOut();
}

void ChimeiCtl_MX::scheduleFrame(int64_t t)
{
    int64_t due = FrameIntervalMs;
    if (m_phase == Phase::Waiting) {
        due = std::max<int64_t>(1, m_waitEnd - t);
    } else if (m_speed > 0) {
        // The shown place moves one pixel on once the position reaches half
        // a pixel past it; on a blank line, the strip's start comes back
        // once its end is a frame's width past the left edge.
        const double to = blankAt(m_shownLeft) ? m_position + m_stripWidth + FrameWidth : m_position - (m_shownLeft - 0.5);
        const double steps = std::ceil(to / (m_speed / 200.0));
        due = std::clamp<int64_t>(int64_t(steps), FrameIntervalMs, LongestFrameMs);
    }
    // A steady scroll keeps its timer running: it is not set again every frame.
    if (m_frameTimer.isActive() && m_frameInterval == due)
        return;
    m_frameInterval = int(due);
    m_frameTimer.start(m_frameInterval, Qt::PreciseTimer, this);
}

void ChimeiCtl_MX::timerEvent(QTimerEvent *e)
{
    if (e->timerId() == m_frameTimer.timerId())
        advanceScroll();
    else
        QWidget::timerEvent(e);
}

QVariantMap ChimeiCtl_MX::WriteProperties() const
{
    QVariantMap bag;
    auto put = [&bag](const char *name, const QVariant &v, const QVariant &def) {
        if (v != def)
            bag.insert(QString::fromLatin1(name), v);
    };
    put("BackColor", m_backColor, DefaultBack);
    put("ForeColor", m_foreColor, DefaultFore);
    put("Speed", m_speed, DefaultSpeed);
    put("ScrollStartWait", m_scrollStartWait, DefaultScrollStartWait);
    put("Mode", m_mode, int16_t(0));
    put("Appearance", m_appearance, int16_t(1));
    put("FontMode", m_fontMode, int16_t(0));
    put("FontBold", m_fontBold, false);
    put("TsugiwaMode", m_tsugiwaMode, int16_t(0));
    put("TsugiwaColor", m_tsugiwaColor, DefaultTsugiwa);
    put("TsugiwaFontMode", m_tsugiwaFontMode, int16_t(0));
    put("TsugiwaBold", m_tsugiwaBold, false);
    return bag;
}

void ChimeiCtl_MX::ReadProperties(const QVariantMap &bag)
{
    // Stored as they are: no normalisation, nothing drawn.
    auto get16 = [&bag](const char *name, int16_t def) {
        return int16_t(bag.value(QString::fromLatin1(name), def).toInt());
    };
    m_backColor = bag.value(QStringLiteral("BackColor"), DefaultBack).toUInt();
    m_foreColor = bag.value(QStringLiteral("ForeColor"), DefaultFore).toUInt();
    m_speed = get16("Speed", DefaultSpeed);
    m_scrollStartWait = bag.value(QStringLiteral("ScrollStartWait"), DefaultScrollStartWait).toInt();
    m_mode = get16("Mode", 0);
    m_appearance = get16("Appearance", 1);
    m_fontMode = get16("FontMode", 0);
    m_fontBold = bag.value(QStringLiteral("FontBold"), false).toBool();
    m_tsugiwaMode = get16("TsugiwaMode", 0);
    m_tsugiwaColor = bag.value(QStringLiteral("TsugiwaColor"), DefaultTsugiwa).toUInt();
    m_tsugiwaFontMode = get16("TsugiwaFontMode", 0);
    m_tsugiwaBold = bag.value(QStringLiteral("TsugiwaBold"), false).toBool();
    clearStrip(m_stripWidth);
    redraw();
}

void ChimeiCtl_MX::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Draw(p);
}

QRect ChimeiCtl_MX::shownStretch() const
{
    // The strip sits 1 px above the line. The picture of the strip around
    // the line is made anew only when the line has moved out of it.
    const int left = -m_shownLeft;
    const int right = std::min(m_stripWidth, left + width());
    if (left >= right)
        return {};
    if (m_view.isNull() || left < m_viewLeft || right > m_viewLeft + m_view.width()) {
        m_viewLeft = left;
        m_view = strip(left, std::min(ViewWidth, m_stripWidth - left));
    }
    return QRect(left - m_viewLeft, 1, right - left, std::min(height(), StripHeight - 1));
}

void ChimeiCtl_MX::Draw(QPainter &p) const
{
    // The frame shares the strip's background.
    p.fillRect(rect(), QColor(toRgb(m_backColor)));
    // Only the stretch behind the line: the painter may not be clipped to it.
    const QRect stretch = shownStretch();
    if (!stretch.isEmpty())
        p.drawImage(QPoint(0, 0), m_view, stretch);
}

void ChimeiCtl_MX::Draw(QImage &picture, QPoint at) const
{
    const QRect area(at, size());
    if (!WindowPixels::TakesRgbRows(picture) || !picture.rect().contains(area)) {
        QPainter p(&picture);
        p.translate(at);
        Draw(p);
        return;
    }
    // The same pixels as the painter's: the stretch's rows copied, the
    // background after them.
    const QRect stretch = shownStretch();
    const QRgb back = toRgb(m_backColor);
    for (int y = 0; y < height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(picture.scanLine(area.top() + y)) + area.left();
        int x = 0;
        if (y < stretch.height()) {
            x = stretch.width();
            std::memcpy(row, m_view.constScanLine(stretch.top() + y) + stretch.left() * 4, size_t(x) * 4);
        }
        std::fill(row + x, row + width(), back);
    }
}

bool ChimeiCtl_MX::ShowByServer(QWidget &window, QPoint at, int n)
{
    const QRect stretch = shownStretch();
    return !stretch.isEmpty() && m_server.Show(window, m_view, stretch, QRect(at, size() * n), n, toRgb(m_backColor));
}

void ChimeiCtl_MX::mousePressEvent(QMouseEvent *e)
{
    // A press on the line is the line's: it never drags the panel.
    e->accept();
}
