#include "panel/LcdFace.h"

#include "platform/Faces.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <array>
#include <cmath>

namespace {

// The screen's colours: a dark navy ground, white text, the ticket numbers
// on a blue band, fares in warm white, the next stop in amber.
const QColor Ground(8, 14, 34);
const QColor Header(20, 36, 82);
const QColor Band(28, 70, 150);
const QColor Grid(44, 58, 96);
const QColor Text(240, 244, 250);
const QColor Fare(255, 250, 225);
const QColor Next(255, 196, 64);

QFont face(qreal pixelSize, bool bold)
{
    QFont f(Faces::gothic());
    f.setPixelSize(std::max(1, int(pixelSize)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

}

// The brightness of each backlight level: off, a screen lit by the room
// only; ON1 dimmer than ON2, the full picture.
constexpr std::array<qreal, 3> Brightness{0.12, 0.7, 1.0};

// Text in an outline face, shrunk to fit the box's width (or as much as
// sizedBy would need, so texts of one kind share a size), aligned in it.
// A text's width in a font, measured once: the texts of a run are few.
qreal LcdFace::advance(const QFont &f, const QString &text) const
{
    const QString key = text + QChar(0) + QString::number(f.pixelSize()) + (f.bold() ? u'b' : u'r');
    auto it = m_advances.constFind(key);
    if (it != m_advances.cend())
        return *it;
    if (m_advances.size() > 1024)
        m_advances.clear();
    return *m_advances.insert(key, QFontMetricsF(f).horizontalAdvance(text));
}

LcdFace::Placed LcdFace::placed(const QRectF &box, const QString &text, qreal pixelSize, bool bold,
                                Qt::Alignment align, const QString &sizedBy) const
{
    QFont f = face(pixelSize, bold);
    const QString sizing = sizedBy.isEmpty() || text.size() > sizedBy.size() ? text : sizedBy;
    const qreal needed = advance(f, sizing);
    if (needed > box.width() && needed > 0)
        f.setPixelSize(std::max(1, int(pixelSize * box.width() / needed)));
    const QFontMetricsF m(f);
    const qreal width = advance(f, text);
    qreal x = box.left();
    if (align & Qt::AlignHCenter)
        x = box.center().x() - width / 2;
    else if (align & Qt::AlignRight)
        x = box.right() - width;
    // The top so the font's ascent and descent sit centred in the box.
    const qreal top = box.center().y() - (m.ascent() + m.descent()) / 2;
    const int pad = 2 + f.pixelSize() / 8;
    return {f, QPointF(x - pad, top - pad), QRectF(x - pad, top - pad, width + 2 * pad, m.ascent() + m.descent() + 2 * pad),
            m.ascent(), pad};
}

// Each text is drawn once a size and colour and kept: a page of fares
// repeats the same few texts. A text outside clip is left out.
void LcdFace::addText(const QRegion &clip, const QRectF &box, const QString &text, qreal pixelSize, bool bold,
                      const QColor &colour, Qt::Alignment align, const QString &sizedBy)
{
    if (text.isEmpty())
        return;
    const Placed at = placed(box, text, pixelSize, bold, align, sizedBy);
    if (!clip.intersects(at.bounds.toAlignedRect().adjusted(-1, -1, 1, 1)))
        return;
    const QFont &f = at.font;
    const qreal dpr = devicePixelRatioF();
    const QString key = text + QChar(0) + QString::number(f.pixelSize()) + (bold ? u'b' : u'r') + QString::number(colour.rgb());
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        // Bounded: a run's texts are a few hundred at most.
        if (m_texts.size() > 512)
            m_texts.clear();
        QImage img((at.bounds.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::transparent);
        QPainter ip(&img);
        ip.setRenderHint(QPainter::TextAntialiasing);
        ip.setFont(f);
        ip.setPen(colour);
        ip.drawText(QPointF(at.pad, at.pad + at.ascent), text);
        ip.end();
        it = m_texts.insert(key, {img, at.pad});
    }
    const QSizeF shown = it->image.deviceIndependentSize();
    m_ops.append({Op::Text, QRectF(at.at, shown), colour, it->image});
}

QColor LcdFace::lit(const QColor &c) const
{
    const qreal k = Brightness[size_t(m_backlight)];
    if (k == 1.0)
        return c;
    return QColor(qRound(c.red() * k), qRound(c.green() * k), qRound(c.blue() * k));
}

void LcdFace::mark(const QRegion &r)
{
    m_changed += r;
    update(r);
}

LcdFace::LcdFace(QWidget *parent) : QWidget(parent)
{
    // The clock moves on at each minute.
    m_minute.setInterval(1000 * 60);
    connect(&m_minute, &QTimer::timeout, this, [this] {
        m_minute.setInterval(1000 * (60 - QTime::currentTime().second()));
        update(HeaderArea());
    });
    m_minute.start(1000 * (60 - QTime::currentTime().second()));
}

void LcdFace::SetCells(const QList<Cell> &cells)
{
    // A cell that comes or goes is drawn again whole; one whose ticket
    // changed, its number's band (the number is written after this); one
    // whose fare changed, where the old and the new fare stand.
    QRegion changed;
    for (int place = 1; place <= Places; ++place) {
        const Cell was = place <= m_cells.size() ? m_cells.at(place - 1) : Cell();
        const Cell now = place <= cells.size() ? cells.at(place - 1) : Cell();
        const QString label = m_labelText && now.ticket ? m_labelText(place) : QString();
        const bool labelChanged = place <= m_labels.size() && m_labels.at(place - 1) != label;
        if ((was.ticket == 0) != (now.ticket == 0))
            changed += cellRect(place).toAlignedRect();
        else if (now.ticket == 0)
            continue;
        if (was.ticket != now.ticket || labelChanged)
            changed += cellBoxes(place).band.toAlignedRect().adjusted(-1, -1, 1, 1);
        if (was.fare != now.fare)
            changed += QRegion(fareBounds(place, was.fare)) + fareBounds(place, now.fare);
    }
    m_cells = cells;
    mark(changed);
}

void LcdFace::SetPage(int page, int pages)
{
    if (page == m_page && pages == m_pages)
        return;
    const QRect before = pageBounds();
    m_page = page;
    m_pages = pages;
    mark(QRegion(before) + pageBounds());
}

void LcdFace::SetBacklight(int level)
{
    level = std::clamp(level, 0, 2);
    if (level == m_backlight)
        return;
    m_backlight = level;
    mark(rect());
}

void LcdFace::SetRoute(const QString &route, const QString &destination)
{
    if (route == m_route && destination == m_destination)
        return;
    m_route = route;
    m_destination = destination;
    mark(HeaderArea());
}

QRect LcdFace::HeaderArea() const
{
    return QRect(0, 0, width(), int(std::ceil(height() * 0.09)));
}

QRect LcdFace::StopArea() const
{
    return QRectF(0, height() * 0.09, width(), height() * 0.33).toAlignedRect();
}

QRect LcdFace::GridArea() const
{
    return QRectF(0, height() * 0.40, width(), height() * 0.60).toAlignedRect();
}

void LcdFace::SetStopName(const QString &name, bool prefix, const QString &ruby)
{
    if (name == m_name && prefix == m_prefix && ruby == m_ruby)
        return;
    const QRegion before = stopRegion();
    m_name = name;
    m_prefix = prefix;
    m_ruby = ruby;
    mark(before + stopRegion());
}

qreal LcdFace::unit() const
{
    return std::min(qreal(width()) / BaseWidth, qreal(height()) / BaseHeight);
}

// The next stop: 次は on the left, the name large, its ruby above it.
namespace {
struct StopBoxes
{
    QRectF prefix, name, ruby;
};
StopBoxes stopBoxes(qreal w, qreal h)
{
    const QRectF stop(w * 0.02, h * 0.11, w * 0.96, h * 0.27);
    const QRectF name(stop.left() + w * 0.13, stop.top() + stop.height() * 0.3, stop.width() - w * 0.15,
                      stop.height() * 0.68);
    return {QRectF(stop.left(), stop.top() + stop.height() * 0.3, w * 0.12, stop.height() * 0.6), name,
            QRectF(name.left(), stop.top(), name.width(), stop.height() * 0.3)};
}
}

QRegion LcdFace::stopRegion() const
{
    const StopBoxes b = stopBoxes(width(), height());
    const qreal u = unit();
    QRegion r;
    const auto add = [&r](const QString &text, const Placed &at) {
        if (!text.isEmpty())
            r += at.bounds.toAlignedRect().adjusted(-1, -1, 1, 1);
    };
    if (m_prefix)
        add(QStringLiteral("次は"), placed(b.prefix, QStringLiteral("次は"), 40 * u, true, Qt::AlignLeft));
    add(m_name, placed(b.name, m_name, 84 * u, true, Qt::AlignHCenter));
    if (!m_ruby.isEmpty() && !m_name.isEmpty())
        add(m_ruby, placed(b.ruby, m_ruby, 26 * u, false, Qt::AlignHCenter));
    return r;
}

QRect LcdFace::fareBounds(int place, const QString &fare) const
{
    if (fare.isEmpty())
        return {};
    const CellBoxes c = cellBoxes(place);
    return placed(c.fare, fare, 40 * unit(), true, Qt::AlignRight, QStringLiteral("8888"))
        .bounds.toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

QString LcdFace::pageText() const
{
    return m_pages > 1 ? QStringLiteral("%1/%2").arg(m_page).arg(m_pages) : QString();
}

namespace {
QRectF pageBox(qreal w, qreal h)
{
    return QRectF(w * 0.8, h * 0.945, w * 0.18, h * 0.05);
}
}

QRect LcdFace::pageBounds() const
{
    const QString text = pageText();
    if (text.isEmpty())
        return {};
    return placed(pageBox(width(), height()), text, 22 * unit(), true, Qt::AlignRight)
        .bounds.toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

QString LcdFace::timeText() const
{
    return m_clock ? m_clock() : QTime::currentTime().toString(QStringLiteral("H:mm"));
}

QRectF LcdFace::cellRect(int place) const
{
    // The grid fills the lower part of the screen, three rows of ten.
    const qreal w = width(), h = height();
    const QRectF grid(w * 0.02, h * 0.42, w * 0.96, h * 0.52);
    const qreal cw = grid.width() / Columns, ch = grid.height() / Rows;
    const int i = place - 1;
    return QRectF(grid.left() + cw * (i % Columns), grid.top() + ch * (i / Columns), cw, ch);
}

LcdFace::CellBoxes LcdFace::cellBoxes(int place) const
{
    const QRectF c = cellRect(place);
    const QRectF band(c.left() + 1, c.top() + 1, c.width() - 2, c.height() * 0.36);
    const QRectF fareBox(c.left() + c.width() * 0.04, band.bottom(), c.width() * 0.92, c.bottom() - band.bottom());
    const QRectF yenBox(fareBox.right() - fareBox.width() * 0.26, fareBox.top(), fareBox.width() * 0.26, fareBox.height());
    return {c, band, fareBox.adjusted(0, 0, -yenBox.width(), 0), yenBox.adjusted(0, fareBox.height() * 0.2, 0, 0)};
}

// The parts that stay: the ground, the header's band and the grid's lines,
// drawn once a size and backlight (at 3840 x 2160 copying them is much
// cheaper than stroking the grid again).
void LcdFace::drawGround()
{
    const qreal dpr = devicePixelRatioF();
    const QSize size = (QSizeF(this->size()) * dpr).toSize();
    if (m_ground.size() == size && m_groundBacklight == m_backlight && m_ground.devicePixelRatio() == dpr)
        return;
    m_ground = QImage(size, QImage::Format_RGB32);
    m_ground.setDevicePixelRatio(dpr);
    m_groundBacklight = m_backlight;
    QPainter p(&m_ground);
    const qreal w = width(), h = height();
    p.fillRect(rect(), lit(Ground));
    p.fillRect(QRectF(0, 0, w, h * 0.09), lit(Header));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(lit(Grid), std::max<qreal>(1, 2 * unit())));
    p.setBrush(Qt::NoBrush);
    for (int place = 1; place <= Places; ++place)
        p.drawRect(cellRect(place));
}

void LcdFace::paintEvent(QPaintEvent *e)
{
    // What the face draws over its ground, in order, as far as it meets the
    // region. Each of the region's rectangles is then painted with a plain
    // rectangle for its clip, which keeps the painter on its quick paths.
    const QRegion &clip = e->region();
    m_changed = QRegion();
    const qreal w = width(), h = height();
    const qreal u = unit();
    drawGround();
    m_ops.clear();
    const QRectF header(0, 0, w, h * 0.09);

    // The header: route and destination on the left, the time on the right.
    if (clip.intersects(header.toAlignedRect())) {
        QString route;
        if (!m_route.isEmpty())
            route = m_route + QStringLiteral("系統");
        if (!m_destination.isEmpty())
            route += (route.isEmpty() ? QString() : QStringLiteral("　")) + m_destination + QStringLiteral(" 行");
        addText(clip, header.adjusted(w * 0.02, 0, -w * 0.2, 0), route, 26 * u, true, lit(Text), Qt::AlignLeft);
        addText(clip, header.adjusted(w * 0.8, 0, -w * 0.02, 0), timeText(), 28 * u, true, lit(Text), Qt::AlignRight);
    }

    const StopBoxes stop = stopBoxes(w, h);
    if (m_prefix)
        addText(clip, stop.prefix, QStringLiteral("次は"), 40 * u, true, lit(Next), Qt::AlignLeft);
    addText(clip, stop.name, m_name, 84 * u, true, lit(Next), Qt::AlignHCenter);
    if (!m_ruby.isEmpty() && !m_name.isEmpty())
        addText(clip, stop.ruby, m_ruby, 26 * u, false, lit(Text), Qt::AlignHCenter);

    // The fare grid: ticket number on its band over the fare and 円.
    m_labels.resize(Places);
    for (int place = 1; place <= Places; ++place) {
        const CellBoxes c = cellBoxes(place);
        if (!clip.intersects(c.cell.toAlignedRect()))
            continue;
        const Cell cell = place <= m_cells.size() ? m_cells.at(place - 1) : Cell();
        const QString label =
            cell.ticket == 0 ? QString() : m_labelText ? m_labelText(place) : QString::number(cell.ticket);
        m_labels[place - 1] = label;
        if (cell.ticket == 0)
            continue;
        if (clip.intersects(c.band.toAlignedRect()))
            m_ops.append({Op::Fill, c.band, lit(Band), {}});
        addText(clip, c.band, label, 24 * u, true, lit(Text), Qt::AlignHCenter);
        if (cell.fare.isEmpty())
            continue;
        addText(clip, c.fare, cell.fare, 40 * u, true, lit(Fare), Qt::AlignRight, QStringLiteral("8888"));
        addText(clip, c.yen, QStringLiteral("円"), 18 * u, false, lit(Text), Qt::AlignHCenter);
    }

    // The page indicator under the grid.
    addText(clip, pageBox(w, h), pageText(), 22 * u, true, lit(Text), Qt::AlignRight);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal dpr = m_ground.devicePixelRatio();
    for (const QRect &r : clip) {
        p.setClipRect(r);
        const QRectF area(r.adjusted(-1, -1, 1, 1));
        // The ground but inside a band, a pixel in from its edges: the
        // band's fill leaves nothing of the ground there.
        QRegion ground(r);
        for (const Op &op : std::as_const(m_ops))
            if (op.kind == Op::Fill && area.intersects(op.box))
                ground -= QRect(QPoint(int(std::ceil(op.box.left())) + 1, int(std::ceil(op.box.top())) + 1),
                                QPoint(int(std::floor(op.box.right())) - 2, int(std::floor(op.box.bottom())) - 2));
        for (const QRect &g : ground)
            p.drawImage(g, m_ground, QRectF(QPointF(g.topLeft()) * dpr, QSizeF(g.size()) * dpr));
        for (const Op &op : std::as_const(m_ops)) {
            if (!area.intersects(op.box))
                continue;
            if (op.kind == Op::Fill)
                p.fillRect(op.box, op.colour);
            else
                p.drawImage(op.box.topLeft(), op.image);
        }
    }
    m_ops.clear();
}

void LcdFace::mouseDoubleClickEvent(QMouseEvent *e)
{
    for (int place = 1; place <= Places; ++place)
        if (cellRect(place).contains(e->position())) {
            emit CellDoubleClicked(place);
            return;
        }
}
