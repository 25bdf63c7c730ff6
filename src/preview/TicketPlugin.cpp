#include "preview/TicketPlugin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <stdexcept>

namespace {

constexpr int MaxSide = 1000;
constexpr int MaxItems = 64;
constexpr int MaxTextLength = 200;
constexpr int MaxAffixLength = 40;
constexpr int MaxCompanies = 32;
constexpr int MaxRemarksLength = 4000;
constexpr int MaxParts = 10;
constexpr int MaxDigits = 10;
constexpr int MaxBarcodeData = 60;

struct Refused
{
    QString why;
};

[[noreturn]] void refuse(const QString &why)
{
    throw Refused{why};
}

// The members of one JSON object, each looked at once; a key the format
// does not know is refused, so a misspelt key never goes unnoticed.
class Members
{
public:
    Members(const QJsonValue &v, const QString &where, std::initializer_list<const char *> known) : m_where(where)
    {
        if (!v.isObject())
            refuse(where + QStringLiteral(" is not an object"));
        m_object = v.toObject();
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            bool found = false;
            for (const char *k : known)
                found = found || it.key() == QLatin1String(k);
            if (!found)
                refuse(where + QStringLiteral(": unknown member \"") + it.key() + QLatin1Char('"'));
        }
    }

    bool has(const char *key) const { return m_object.contains(QLatin1String(key)); }

    QJsonValue required(const char *key) const
    {
        if (!has(key))
            refuse(name(key) + QStringLiteral(" is missing"));
        return m_object.value(QLatin1String(key));
    }

    int integer(const char *key, int low, int high) const { return toInteger(required(key), key, low, high); }
    int integer(const char *key, int low, int high, int fallback) const
    {
        return has(key) ? integer(key, low, high) : fallback;
    }

    QString text(const char *key, int minLength, int maxLength) const
    {
        const QJsonValue v = required(key);
        if (!v.isString())
            refuse(name(key) + QStringLiteral(" is not a string"));
        const QString s = v.toString();
        if (s.size() < minLength || s.size() > maxLength)
            refuse(name(key) + QStringLiteral(" has a length out of range"));
        return s;
    }
    QString text(const char *key, int maxLength, const QString &fallback) const
    {
        return has(key) ? text(key, 0, maxLength) : fallback;
    }

    bool flag(const char *key) const
    {
        if (!has(key))
            return false;
        const QJsonValue v = required(key);
        if (!v.isBool())
            refuse(name(key) + QStringLiteral(" is not true or false"));
        return v.toBool();
    }

    QColor colour(const char *key, const QColor &fallback) const
    {
        if (!has(key))
            return fallback;
        const QString s = text(key, 0, 20);
        bool ok = s.size() == 7 && s.startsWith(QLatin1Char('#'));
        for (int i = 1; i < 7 && ok; ++i)
            ok = std::isxdigit(s[i].unicode() < 128 ? int(s[i].unicode()) : 0);
        if (!ok)
            refuse(name(key) + QStringLiteral(" is not a colour #rrggbb"));
        return QColor::fromString(s);
    }

    QJsonArray array(const char *key, int maxItems) const
    {
        if (!has(key))
            return {};
        const QJsonValue v = required(key);
        if (!v.isArray())
            refuse(name(key) + QStringLiteral(" is not a list"));
        if (v.toArray().size() > maxItems)
            refuse(name(key) + QStringLiteral(" has too many items"));
        return v.toArray();
    }

    // One of the words, as its index.
    int choice(const char *key, std::initializer_list<const char *> words, int fallback) const
    {
        if (!has(key))
            return fallback;
        const QString s = text(key, 1, 20);
        int i = 0;
        for (const char *w : words) {
            if (s == QLatin1String(w))
                return i;
            ++i;
        }
        refuse(name(key) + QStringLiteral(" is not one of its words"));
    }
    int choice(const char *key, std::initializer_list<const char *> words) const
    {
        required(key);
        return choice(key, words, 0);
    }

    QString name(const char *key) const { return m_where + QLatin1Char('.') + QLatin1String(key); }

private:
    int toInteger(const QJsonValue &v, const char *key, int low, int high) const
    {
        const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!v.isDouble() || !std::isfinite(d) || d != std::floor(d))
            refuse(name(key) + QStringLiteral(" is not a whole number"));
        if (d < low || d > high)
            refuse(name(key) + QStringLiteral(" is out of range"));
        return int(d);
    }

    QString m_where;
    QJsonObject m_object;
};

constexpr int Int32Min = std::numeric_limits<int32_t>::min();
constexpr int Int32Max = std::numeric_limits<int32_t>::max();

PlgInfo readInfo(const QJsonValue &v)
{
    const Members m(v, QStringLiteral("info"),
                    {"reserved", "previewWidth", "previewHeight", "canPrintDate", "canPrintTime", "canPrintRoute",
                     "canPrintStop", "canPrintBarcode", "barcodeCount", "routeMax", "barcodeRouteMode",
                     "stopRangeLow", "stopRangeHigh", "companySwitch"});
    PlgInfo i;
    i.Reserved = m.integer("reserved", Int32Min, Int32Max);
    i.PreviewWidth = m.integer("previewWidth", 16, MaxSide);
    i.PreviewHeight = m.integer("previewHeight", 16, MaxSide);
    i.CanPrintDate = m.integer("canPrintDate", Int32Min, Int32Max);
    i.CanPrintTime = m.integer("canPrintTime", Int32Min, Int32Max);
    i.CanPrintRoute = m.integer("canPrintRoute", Int32Min, Int32Max);
    i.CanPrintStop = m.integer("canPrintStop", Int32Min, Int32Max);
    i.CanPrintBarcode = m.integer("canPrintBarcode", Int32Min, Int32Max);
    i.BarcodeCount = m.integer("barcodeCount", Int32Min, Int32Max);
    i.RouteMax = m.integer("routeMax", Int32Min, Int32Max);
    i.BarcodeRouteMode = m.integer("barcodeRouteMode", Int32Min, Int32Max);
    i.StopRangeLow = m.integer("stopRangeLow", Int32Min, Int32Max);
    i.StopRangeHigh = m.integer("stopRangeHigh", Int32Min, Int32Max);
    i.CompanySwitch = m.integer("companySwitch", Int32Min, Int32Max);
    return i;
}

// A box inside the ticket.
QRect readBox(const Members &m, const PlgInfo &info)
{
    const int x = m.integer("x", 0, info.PreviewWidth - 1);
    const int y = m.integer("y", 0, info.PreviewHeight - 1);
    const int w = m.integer("width", 1, info.PreviewWidth - x);
    const int h = m.integer("height", 1, info.PreviewHeight - y);
    return QRect(x, y, w, h);
}

// The members of a text's or field's look, listed with each one's own.
#define LOOK_KEYS "x", "y", "width", "height", "face", "size", "bold", "align", "color"

TicketPlugin::Look readLook(const Members &m, const PlgInfo &info)
{
    TicketPlugin::Look l;
    l.box = readBox(m, info);
    l.face = TicketPlugin::Face(m.choice("face", {"gothic", "pgothic", "mincho"}, 0));
    l.size = m.integer("size", 6, 200);
    l.bold = m.flag("bold");
    l.align = TicketPlugin::Align(m.choice("align", {"left", "center", "right"}, 0));
    l.color = m.colour("color", Qt::black);
    return l;
}

bool printableAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

TicketPlugin::Barcode readBarcode(const QJsonValue &v, const QString &where, const PlgInfo &info)
{
    const Members m(v, where, {"type", "x", "y", "width", "height", "content", "color"});
    TicketPlugin::Barcode b;
    const auto type = TicketBarcode::typeNamed(m.text("type", 1, 20));
    if (!type)
        refuse(m.name("type") + QStringLiteral(" is not itf, code39 or code128"));
    b.type = *type;
    b.box = readBox(m, info);
    b.color = m.colour("color", Qt::black);
    const QJsonArray content = m.array("content", MaxParts);
    if (content.isEmpty())
        refuse(m.name("content") + QStringLiteral(" is missing or empty"));
    QByteArray longest;  // the data at its fixed length, every digit 0
    for (qsizetype i = 0; i < content.size(); ++i) {
        const Members p(content[i], m.name("content") + QStringLiteral("[%1]").arg(i), {"value", "digits", "text"});
        TicketPlugin::Part part;
        part.kind = TicketPlugin::Part::Kind(p.choice("value", {"route", "stop", "ticket", "text"}));
        if (part.kind == TicketPlugin::Part::Kind::Text) {
            if (p.has("digits"))
                refuse(p.name("digits") + QStringLiteral(" belongs to numbers only"));
            const QString t = p.text("text", 1, MaxBarcodeData);
            if (!printableAscii(t))
                refuse(p.name("text") + QStringLiteral(" holds characters other than printable ASCII"));
            part.text = t.toLatin1();
            longest += part.text;
        } else {
            if (p.has("text"))
                refuse(p.name("text") + QStringLiteral(" belongs to text parts only"));
            const bool roundTrip = part.kind == TicketPlugin::Part::Kind::Route && info.BarcodeRouteMode != 1;
            part.digits = p.integer("digits", roundTrip ? 2 : 1, MaxDigits);
            longest += QByteArray(part.digits, '0');
        }
        b.content.push_back(part);
    }
    if (longest.size() > MaxBarcodeData)
        refuse(m.name("content") + QStringLiteral(" is too long"));
    const auto bars = TicketBarcode::modules(b.type, longest);
    if (!bars)
        refuse(m.name("content") + QStringLiteral(" cannot be carried by this barcode type"));
    if (int(bars->size()) > b.box.width())
        refuse(where + QStringLiteral(" does not fit its width (%1 modules)").arg(bars->size()));
    return b;
}

TicketPlugin readPlugin(const QByteArray &bytes)
{
    if (bytes.size() > TicketPlugin::MaxFileSize)
        refuse(QStringLiteral("the file is too large"));
    // Decoded only to learn whether the bytes are UTF-8 at all.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes);
    if (utf8.hasError())
        refuse(QStringLiteral("the file is not UTF-8 text"));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        refuse(QStringLiteral("not JSON: ") + error.errorString() + QStringLiteral(" at %1").arg(error.offset));
    const Members top(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(), QStringLiteral("plug-in"),
                      {"format", "version", "info", "remarks", "companies", "ticket"});
    if (top.text("format", 1, 40) != QLatin1String("fernoa-ticket-plugin"))
        refuse(QStringLiteral("format is not \"fernoa-ticket-plugin\""));
    top.integer("version", 1, 1);

    TicketPlugin p;
    p.info = readInfo(top.required("info"));
    p.remarks = top.text("remarks", MaxRemarksLength, QString());
    const QJsonArray companies = top.array("companies", MaxCompanies);
    for (qsizetype i = 0; i < companies.size(); ++i) {
        if (!companies[i].isString() || companies[i].toString().isEmpty() || companies[i].toString().size() > 64)
            refuse(QStringLiteral("companies[%1] is not a name of 1 to 64 characters").arg(i));
        p.companies << companies[i].toString();
    }
    if (p.info.CompanySwitch >= 1 && p.companies.isEmpty())
        refuse(QStringLiteral("companySwitch is on but there are no companies"));

    const Members ticket(top.required("ticket"), QStringLiteral("ticket"),
                         {"paper", "lines", "texts", "fields", "barcodes"});
    p.paper = ticket.colour("paper", Qt::white);

    const QJsonArray lines = ticket.array("lines", MaxItems);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Members m(lines[i], QStringLiteral("ticket.lines[%1]").arg(i), {"x1", "y1", "x2", "y2", "width", "color"});
        TicketPlugin::Line l;
        l.from = QPoint(m.integer("x1", 0, p.info.PreviewWidth), m.integer("y1", 0, p.info.PreviewHeight));
        l.to = QPoint(m.integer("x2", 0, p.info.PreviewWidth), m.integer("y2", 0, p.info.PreviewHeight));
        l.width = m.integer("width", 1, 50, 1);
        l.color = m.colour("color", Qt::black);
        p.lines.push_back(l);
    }

    const QJsonArray texts = ticket.array("texts", MaxItems);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const Members m(texts[i], QStringLiteral("ticket.texts[%1]").arg(i), {"text", LOOK_KEYS});
        p.texts.push_back({readLook(m, p.info), m.text("text", 1, MaxTextLength)});
    }

    const QJsonArray fields = ticket.array("fields", MaxItems);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const Members m(fields[i], QStringLiteral("ticket.fields[%1]").arg(i),
                        {"value", "format", "digits", "prefix", "suffix", LOOK_KEYS});
        TicketPlugin::Field f;
        f.look = readLook(m, p.info);
        f.value = TicketPlugin::Value(m.choice("value", {"date", "time", "route", "stop", "ticket", "row", "company"}));
        const bool dated = f.value == TicketPlugin::Value::Date || f.value == TicketPlugin::Value::Time;
        const bool numbered = f.value == TicketPlugin::Value::Route || f.value == TicketPlugin::Value::Ticket
                              || f.value == TicketPlugin::Value::Row;
        if (m.has("format") && !dated)
            refuse(m.name("format") + QStringLiteral(" belongs to date and time fields only"));
        if (m.has("digits") && !numbered)
            refuse(m.name("digits") + QStringLiteral(" belongs to number fields only"));
        f.format = m.text("format", MaxAffixLength,
                          f.value == TicketPlugin::Value::Date ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("HH:mm"));
        f.digits = m.integer("digits", 0, MaxDigits, 0);
        f.prefix = m.text("prefix", MaxAffixLength, QString());
        f.suffix = m.text("suffix", MaxAffixLength, QString());
        p.fields.push_back(f);
    }

    const QJsonArray barcodes = ticket.array("barcodes", MaxItems);
    for (qsizetype i = 0; i < barcodes.size(); ++i)
        p.barcodes.push_back(readBarcode(barcodes[i], QStringLiteral("ticket.barcodes[%1]").arg(i), p.info));
    if (p.info.CanPrintBarcode == 1) {
        if (p.barcodes.empty() || p.info.BarcodeCount != int(p.barcodes.size()))
            refuse(QStringLiteral("barcodeCount is not the number of barcodes in the ticket"));
        if (p.info.RouteMax < 1 || p.info.StopRangeLow < 0 || p.info.StopRangeLow > p.info.StopRangeHigh)
            refuse(QStringLiteral("routeMax or the stop range is out of range"));
    }
    return p;
}

#undef LOOK_KEYS

}

std::optional<TicketPlugin> TicketPlugin::read(const QByteArray &bytes, QString *why)
{
    try {
        return readPlugin(bytes);
    } catch (const Refused &r) {
        if (why)
            *why = r.why;
        return std::nullopt;
    }
}
