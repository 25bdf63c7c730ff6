#include "panel/LcdFace.h"

#include "platform/Faces.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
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

// Text in an outline face, shrunk to fit the box's width (or as much as
// sizedBy would need, so texts of one kind share a size), aligned in it.
// Each text is drawn once a size and colour and kept: a page of fares
// repeats the same few texts.
void LcdFace::drawFitted(QPainter &p, const QRectF &box, const QString &text, qreal pixelSize, bool bold,
                         const QColor &colour, Qt::Alignment align, const QString &sizedBy)
{
    if (text.isEmpty())
        return;
    QFont f = face(pixelSize, bold);
    const QString sizing = sizedBy.isEmpty() || text.size() > sizedBy.size() ? text : sizedBy;
    const qreal needed = QFontMetricsF(f).horizontalAdvance(sizing);
    if (needed > box.width() && needed > 0)
        f.setPixelSize(std::max(1, int(pixelSize * box.width() / needed)));
    const QFontMetricsF m(f);
    const qreal width = m.horizontalAdvance(text);
    qreal x = box.left();
    if (align & Qt::AlignHCenter)
        x = box.center().x() - width / 2;
    else if (align & Qt::AlignRight)
        x = box.right() - width;
    // The top so the font's ascent and descent sit centred in the box.
    const qreal top = box.center().y() - (m.ascent() + m.descent()) / 2;

    const qreal dpr = p.device()->devicePixelRatioF();
    const QString key = text + QChar(0) + QString::number(f.pixelSize()) + (bold ? u'b' : u'r') + QString::number(colour.rgb());
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        // Bounded: a run's texts are a few hundred at most.
        if (m_texts.size() > 512)
            m_texts.clear();
        const int pad = 2 + f.pixelSize() / 8;
        QImage img((QSizeF(width + 2 * pad, m.ascent() + m.descent() + 2 * pad) * dpr).toSize(),
                   QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::transparent);
        QPainter ip(&img);
        ip.setRenderHint(QPainter::TextAntialiasing);
        ip.setFont(f);
        ip.setPen(colour);
        ip.drawText(QPointF(pad, pad + m.ascent()), text);
        ip.end();
        it = m_texts.insert(key, {img, pad});
    }
    p.drawImage(QPointF(x - it->pad, top - it->pad), it->image);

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
    m_cells = cells;
    update(GridArea());
}

void LcdFace::SetPage(int page, int pages)
{
    if (page == m_page && pages == m_pages)
        return;
    m_page = page;
    m_pages = pages;
    update(GridArea());
}

void LcdFace::SetRoute(const QString &route, const QString &destination)
{
    if (route == m_route && destination == m_destination)
        return;
    m_route = route;
    m_destination = destination;
    update(HeaderArea());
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
    m_name = name;
    m_prefix = prefix;
    m_ruby = ruby;
    update(StopArea());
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

void LcdFace::paintEvent(QPaintEvent *e)
{
    // The ground in plain fills (cheaper than copying a picture of it at
    // 3840 x 2160), the header's band and the grid's lines over it.
    QPainter p(this);
    const qreal w = width(), h = height();
    const qreal unit = std::min(w / BaseWidth, h / BaseHeight);
    for (const QRect &r : e->region())
        p.fillRect(r, Ground);
    p.fillRect(QRectF(0, 0, w, h * 0.09), Header);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Grid, std::max<qreal>(1, 2 * unit)));
    p.setBrush(Qt::NoBrush);
    for (int place = 1; place <= Places; ++place)
        p.drawRect(cellRect(place));
    p.setPen(Qt::NoPen);

    // The header: route and destination on the left, the time on the right.
    const QRectF header(0, 0, w, h * 0.09);
    QString route;
    if (!m_route.isEmpty())
        route = m_route + QStringLiteral("系統");
    if (!m_destination.isEmpty())
        route += (route.isEmpty() ? QString() : QStringLiteral("　")) + m_destination + QStringLiteral(" 行");
    drawFitted(p, header.adjusted(w * 0.02, 0, -w * 0.2, 0), route, 26 * unit, true, Text, Qt::AlignLeft);
    drawFitted(p, header.adjusted(w * 0.8, 0, -w * 0.02, 0), timeText(), 28 * unit, true, Text, Qt::AlignRight);

    // The next stop: 次は on the left, the name large, its ruby above it.
    const QRectF stop(w * 0.02, h * 0.11, w * 0.96, h * 0.27);
    if (m_prefix)
        drawFitted(p, QRectF(stop.left(), stop.top() + stop.height() * 0.3, w * 0.12, stop.height() * 0.6),
                   QStringLiteral("次は"), 40 * unit, true, Next, Qt::AlignLeft);
    const QRectF nameBox(stop.left() + w * 0.13, stop.top() + stop.height() * 0.3, stop.width() - w * 0.15,
                         stop.height() * 0.68);
    drawFitted(p, nameBox, m_name, 84 * unit, true, Next, Qt::AlignHCenter);
    if (!m_ruby.isEmpty() && !m_name.isEmpty())
        drawFitted(p, QRectF(nameBox.left(), stop.top(), nameBox.width(), stop.height() * 0.3), m_ruby, 26 * unit,
                   false, Text, Qt::AlignHCenter);

    // The fare grid: ticket number on its band over the fare and 円.
    for (int place = 1; place <= Places; ++place) {
        const QRectF c = cellRect(place);
        if (!e->region().intersects(c.toAlignedRect()))
            continue;
        const Cell cell = place <= m_cells.size() ? m_cells.at(place - 1) : Cell();
        if (cell.ticket == 0)
            continue;
        const QRectF band(c.left() + 1, c.top() + 1, c.width() - 2, c.height() * 0.36);
        p.fillRect(band, Band);
        const QString label = m_labelText ? m_labelText(place) : QString::number(cell.ticket);
        drawFitted(p, band, label, 24 * unit, true, Text, Qt::AlignHCenter);
        if (cell.fare.isEmpty())
            continue;
        const QRectF fareBox(c.left() + c.width() * 0.04, band.bottom(), c.width() * 0.92, c.bottom() - band.bottom());
        const QRectF yenBox(fareBox.right() - fareBox.width() * 0.26, fareBox.top(), fareBox.width() * 0.26, fareBox.height());
        drawFitted(p, fareBox.adjusted(0, 0, -yenBox.width(), 0), cell.fare, 40 * unit, true, Fare, Qt::AlignRight,
                   QStringLiteral("8888"));
        drawFitted(p, yenBox.adjusted(0, fareBox.height() * 0.2, 0, 0), QStringLiteral("円"), 18 * unit, false, Text,
                   Qt::AlignHCenter);
    }

    // The page indicator under the grid.
    if (m_pages > 1)
        drawFitted(p, QRectF(w * 0.8, h * 0.945, w * 0.18, h * 0.05), QStringLiteral("%1/%2").arg(m_page).arg(m_pages),
                   22 * unit, true, Text, Qt::AlignRight);
}

void LcdFace::mouseDoubleClickEvent(QMouseEvent *e)
{
    for (int place = 1; place <= Places; ++place)
        if (cellRect(place).contains(e->position())) {
            emit CellDoubleClicked(place);
            return;
        }
}
