#include "preview/TicketDrawing.h"

#include "platform/Faces.h"

#include <QDate>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTime>
#include <algorithm>

namespace TicketDrawing {

namespace {

QString family(TicketPlugin::Face face)
{
    switch (face) {
    case TicketPlugin::Face::Gothic: return Faces::gothic();
    case TicketPlugin::Face::PGothic: return Faces::pGothic();
    case TicketPlugin::Face::Mincho: return Faces::mincho();
    }
    return Faces::gothic();
}

// The toolkit emboldens a face that has no bold of its own only below this
// pixel size; from it up such a face prints bold with its outlines widened
// by a twenty-fourth of its size, as much ink as the toolkit's gives.
constexpr int ToolkitBoldLimit = 64;
constexpr qreal BoldStroke = 1.0 / 24;
// A text is condensed to a quarter of its width at most; the rest of a
// longer one is cut off at its box's edge.
constexpr qreal MostCondensed = 0.25;

bool hasBold(const QString &family)
{
    for (const QString &style : QFontDatabase::styles(family))
        if (QFontDatabase::weight(family, style) >= QFont::Bold)
            return true;
    return false;
}

// The start of text that fits room pixels, with two characters more for the
// kerning that single characters do not show: what lies beyond is never laid
// out, so a name of any length costs what a name that fills its box costs.
// No more characters than pixels are looked at (zero-width ones show
// nothing).
QString shownPart(const QString &text, const QFontMetricsF &metrics, qreal room)
{
    qreal width = 0;
    qsizetype end = 0;
    int past = 0;
    while (end < text.size() && past < 2 && end < room) {
        const qsizetype length = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        width += length == 1 ? metrics.horizontalAdvance(text[end]) : metrics.horizontalAdvance(text.mid(end, 2));
        end += length;
        if (width > room)
            ++past;
    }
    return text.left(end);
}

void drawText(QPainter &p, const TicketPlugin::Look &look, const QString &text)
{
    if (text.isEmpty())
        return;
    QFont font(family(look.face));
    font.setPixelSize(look.size);
    font.setStyleStrategy(QFont::NoFontMerging);
    const bool embolden = look.bold && look.size >= ToolkitBoldLimit && !hasBold(font.family());
    font.setBold(look.bold && !embolden);
    const QFontMetricsF metrics(font);
    const QRectF box(look.box);
    const QString shown = shownPart(text, metrics, box.width() / MostCondensed);
    const qreal width = metrics.horizontalAdvance(shown);
    // Condensed, as a printer narrows a long name to its space.
    const qreal squeeze = width > box.width() ? std::max(MostCondensed, box.width() / width) : 1.0;
    qreal x = 0;
    if (squeeze == 1.0 && look.align == TicketPlugin::Align::Center)
        x = (box.width() - width) / 2;
    else if (squeeze == 1.0 && look.align == TicketPlugin::Align::Right)
        x = box.width() - width;
    // One line, centred vertically.
    const qreal baseline = box.top() + (box.height() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
    p.save();
    p.setClipRect(box);
    p.translate(box.left(), 0);
    p.scale(squeeze, 1);
    if (embolden) {
        QPainterPath outline;
        outline.addText(x, baseline, font, shown);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(look.color, look.size * BoldStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(look.color);
        p.drawPath(outline);
    } else {
        p.setFont(font);
        p.setPen(look.color);
        p.drawText(QPointF(x, baseline), shown);
    }
    p.restore();
}

QString number(qint64 v, int digits)
{
    return digits > 0 ? QStringLiteral("%1").arg(v, digits, 10, QLatin1Char('0')) : QString::number(v);
}

// The date of either text form; an invalid date when it is neither.
QDate readDate(const QString &text)
{
    QDate d = QDate::fromString(text, QStringLiteral("MM-dd-yyyy"));
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
    return d;
}

// Replaces the longest token at each place: yyyy yy MM M dd d for dates,
// HH H mm m ss s for times; every other character is printed as it is.
QString formatted(const QString &format, const std::vector<std::pair<QString, QString>> &tokens)
{
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        bool matched = false;
        for (const auto &[token, value] : tokens) {
            if (QStringView(format).mid(i).startsWith(token)) {
                out += value;
                i += token.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            out += format[i++];
    }
    return out;
}

QString two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString dateText(const QString &format, const QString &date)
{
    const QDate d = readDate(date);
    if (!d.isValid())
        return date;
    return formatted(format, {{QStringLiteral("yyyy"), QString::number(d.year())},
                              {QStringLiteral("yy"), two(d.year() % 100)},
                              {QStringLiteral("MM"), two(d.month())},
                              {QStringLiteral("M"), QString::number(d.month())},
                              {QStringLiteral("dd"), two(d.day())},
                              {QStringLiteral("d"), QString::number(d.day())}});
}

QString timeText(const QString &format, const QString &time)
{
    const QTime t = QTime::fromString(time, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        return time;
    return formatted(format, {{QStringLiteral("HH"), two(t.hour())},
                              {QStringLiteral("H"), QString::number(t.hour())},
                              {QStringLiteral("mm"), two(t.minute())},
                              {QStringLiteral("m"), QString::number(t.minute())},
                              {QStringLiteral("ss"), two(t.second())},
                              {QStringLiteral("s"), QString::number(t.second())}});
}

bool yes(int32_t flag)
{
    return flag == 1;
}

// Whether the model prints this kind of field at all.
bool printed(const PlgInfo &info, TicketPlugin::Value value)
{
    switch (value) {
    case TicketPlugin::Value::Date: return yes(info.CanPrintDate);
    case TicketPlugin::Value::Time: return yes(info.CanPrintTime);
    case TicketPlugin::Value::Route: return yes(info.CanPrintRoute);
    case TicketPlugin::Value::Stop: return yes(info.CanPrintStop);
    default: return true;
    }
}

// The last `digits` digits of a number that is not negative.
QByteArray digitsOf(qint64 v, int digits)
{
    const QByteArray all = QByteArray::number(std::max<qint64>(v, 0)).rightJustified(digits, '0');
    return all.right(digits);
}

}

QString FieldText(const TicketPlugin &plugin, const TicketPlugin::Field &f, const Values &v)
{
    QString value;
    switch (f.value) {
    case TicketPlugin::Value::Date: value = dateText(f.format, v.date); break;
    case TicketPlugin::Value::Time: value = timeText(f.format, v.time); break;
    case TicketPlugin::Value::Route: value = number(v.route, f.digits); break;
    case TicketPlugin::Value::Stop: value = v.stopName; break;
    case TicketPlugin::Value::Ticket: value = number(v.ticketNo, f.digits); break;
    case TicketPlugin::Value::Row: value = number(v.row, f.digits); break;
    case TicketPlugin::Value::Company:
        // No company chosen: the first one the plug-in names.
        if (v.company >= 0 && v.company < plugin.companies.size())
            value = plugin.companies[v.company];
        else if (!plugin.companies.isEmpty())
            value = plugin.companies.first();
        break;
    }
    return value.isEmpty() ? QString() : f.prefix + value + f.suffix;
}

QByteArray BarcodeData(const TicketPlugin &plugin, const TicketPlugin::Barcode &b, const Values &v)
{
    const PlgInfo &info = plugin.info;
    if (v.route < 1 || v.route > info.RouteMax || v.row < info.StopRangeLow || v.row > info.StopRangeHigh)
        return {};
    QByteArray data;
    for (const TicketPlugin::Part &part : b.content) {
        switch (part.kind) {
        case TicketPlugin::Part::Kind::Route:
            if (info.BarcodeRouteMode == 1) {
                data += digitsOf(v.route, part.digits);
            } else {
                // Serial route numbers pair into lines: 1 and 2 are line 1
                // outbound (flag 0) and return (flag 1), and so on.
                data += digitsOf((qint64(v.route) + 1) / 2, part.digits - 1);
                data += v.route % 2 == 1 ? '0' : '1';
            }
            break;
        case TicketPlugin::Part::Kind::Stop: data += digitsOf(v.row, part.digits); break;
        case TicketPlugin::Part::Kind::Ticket: data += digitsOf(v.ticketNo, part.digits); break;
        case TicketPlugin::Part::Kind::Text: data += part.text; break;
        }
    }
    return data;
}

void Draw(const TicketPlugin &plugin, QPainter &p, const Values &v)
{
    const QRect ticket(0, 0, plugin.info.PreviewWidth, plugin.info.PreviewHeight);
    p.fillRect(ticket, plugin.paper);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const TicketPlugin::Line &l : plugin.lines) {
        p.setPen(QPen(l.color, l.width, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(l.from, l.to);
    }
    for (const TicketPlugin::Text &t : plugin.texts)
        drawText(p, t.look, t.text);
    for (const TicketPlugin::Field &f : plugin.fields)
        if (printed(plugin.info, f.value))
            drawText(p, f.look, FieldText(plugin, f, v));
    if (!yes(plugin.info.CanPrintBarcode))
        return;
    for (const TicketPlugin::Barcode &b : plugin.barcodes) {
        const auto symbol = TicketBarcode::encode(b.type, BarcodeData(plugin, b, v));
        if (!symbol)
            continue;
        const TicketBarcode::Placement at = TicketBarcode::place(*symbol, b.box);
        // The quiet zones are paper, whatever else the layout put there.
        p.fillRect(at.withQuietZones, plugin.paper);
        int x = at.left;
        for (bool bar : symbol->bars) {
            if (bar)
                p.fillRect(x, b.box.top(), at.module, b.box.height(), b.color);
            x += at.module;
        }
    }
}

}
