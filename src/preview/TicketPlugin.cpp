#include "preview/TicketPlugin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <QStringDecoder>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <tuple>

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

// The problems of one reading. Reading goes on after a problem with a
// stand-in value, so that one pass finds every problem; a file that is no
// document of this format at all stops it (Stop).
struct Stop
{
};

// The members of one JSON object, each looked at once; a key the format
// does not know is a problem, so a misspelt key never goes unnoticed. Each
// member with a problem is reported once and read as its stand-in; an
// object that is none reports only that.
class Members
{
public:
    Members(QStringList &problems, const QJsonValue &v, const QString &where,
            std::initializer_list<const char *> known)
        : m_problems(problems), m_where(where)
    {
        // A missing object has been reported as missing.
        if (!v.isObject()) {
            if (!v.isUndefined())
                problem(where + QStringLiteral(" is not an object"));
            return;
        }
        m_object = v.toObject();
        for (auto it = m_object.begin(); it != m_object.end(); ++it) {
            bool found = false;
            for (const char *k : known)
                found = found || it.key() == QLatin1String(k);
            if (!found)
                problem(where + QStringLiteral(": unknown member \"") + it.key() + QLatin1Char('"'));
        }
        // Stays false for anything that is no object, which silences required(): one wrong object
        // then gives one problem, not one for each member it lacks.
        m_isObject = true;
    }

    // A member set to null counts as present, so it fails the type check of its reader instead of
    // taking the fallback.
    bool has(const char *key) const { return m_object.contains(QLatin1String(key)); }

    // Undefined when missing (a problem in an object).
    QJsonValue required(const char *key) const
    {
        if (!has(key)) {
            if (m_isObject)
                problem(name(key) + QStringLiteral(" is missing"));
            return QJsonValue(QJsonValue::Undefined);
        }
        return m_object.value(QLatin1String(key));
    }

    // Nothing when the member is missing or wrong.
    std::optional<int> checkedInteger(const char *key, int low, int high) const
    {
        const QJsonValue v = required(key);
        if (v.isUndefined())
            return std::nullopt;
        // NaN stands for a value that is no number, so it cannot pass for a real one. 1e2 is
        // accepted as 100, while 12.5 fails the floor comparison.
        const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!v.isDouble() || !std::isfinite(d) || d != std::floor(d)) {
            problem(name(key) + QStringLiteral(" is not a whole number"));
            return std::nullopt;
        }
        // Compared as a double before the cast: converting a double beyond the range of int is
        // undefined, and low and high are ints, so whatever passes here fits.
        if (d < low || d > high) {
            problem(name(key) + QStringLiteral(" is out of range"));
            return std::nullopt;
        }
        return int(d);
    }
    int integer(const char *key, int low, int high) const { return checkedInteger(key, low, high).value_or(low); }
    int integer(const char *key, int low, int high, int fallback) const
    {
        return has(key) ? checkedInteger(key, low, high).value_or(fallback) : fallback;
    }

    QString text(const char *key, int minLength, int maxLength) const
    {
        const QJsonValue v = required(key);
        if (v.isUndefined())
            return {};
        if (!v.isString()) {
            problem(name(key) + QStringLiteral(" is not a string"));
            return {};
        }
        const QString s = v.toString();
        if (s.size() < minLength || s.size() > maxLength) {
            problem(name(key) + QStringLiteral(" has a length out of range"));
            return {};
        }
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
        if (!v.isBool()) {
            problem(name(key) + QStringLiteral(" is not true or false"));
            return false;
        }
        return v.toBool();
    }

    QColor colour(const char *key, const QColor &fallback) const
    {
        if (!has(key))
            return fallback;
        const QJsonValue v = required(key);
        const QString s = v.toString();
        bool ok = v.isString() && s.size() == 7 && s.startsWith(QLatin1Char('#'));
        // isxdigit is defined only for the values of an unsigned char, so a character beyond ASCII
        // is passed as 0, which is no hex digit.
        for (int i = 1; i < 7 && ok; ++i)
            ok = std::isxdigit(s[i].unicode() < 128 ? int(s[i].unicode()) : 0);
        if (!ok) {
            problem(name(key) + QStringLiteral(" is not a colour #rrggbb"));
            return fallback;
        }
        return QColor::fromString(s);
    }

    // A missing list is an empty one without a problem, and a refused list comes back empty too; a
    // caller that needs items has to tell the two apart, as readBarcode does.
    QJsonArray array(const char *key, int maxItems) const
    {
        if (!has(key))
            return {};
        const QJsonValue v = required(key);
        if (!v.isArray()) {
            problem(name(key) + QStringLiteral(" is not a list"));
            return {};
        }
        if (v.toArray().size() > maxItems) {
            problem(name(key) + QStringLiteral(" has too many items"));
            return {};
        }
        return v.toArray();
    }

    // One of the words, as its index; nothing when missing or none of them.
    std::optional<int> checkedChoice(const char *key, std::initializer_list<const char *> words) const
    {
        const QJsonValue v = required(key);
        if (v.isUndefined())
            return std::nullopt;
        int i = 0;
        // Callers cast the index to an enum, so their words have to stand in the order of its
        // enumerators. The match is exact, case included.
        for (const char *w : words) {
            if (v.isString() && v.toString() == QLatin1String(w))
                return i;
            ++i;
        }
        problem(name(key) + QStringLiteral(" is not one of its words"));
        return std::nullopt;
    }
    int choice(const char *key, std::initializer_list<const char *> words, int fallback) const
    {
        return has(key) ? checkedChoice(key, words).value_or(fallback) : fallback;
    }

    QString name(const char *key) const { return m_where + QLatin1Char('.') + QLatin1String(key); }

    void problem(const QString &what) const { m_problems << what; }

private:
    QStringList &m_problems;
    QString m_where;
    QJsonObject m_object;
    bool m_isObject = false;
};

constexpr int Int32Min = std::numeric_limits<int32_t>::min();
constexpr int Int32Max = std::numeric_limits<int32_t>::max();

// The record, and the ticket's size as the layout is checked against it:
// the largest ticket where the record's own is wrong, so that a wrong size
// is one problem, not one for every box.
std::pair<PlgInfo, QSize> readInfo(QStringList &problems, const QJsonValue &v)
{
    const Members m(problems, v, QStringLiteral("info"),
                    {"reserved", "previewWidth", "previewHeight", "canPrintDate", "canPrintTime", "canPrintRoute",
                     "canPrintStop", "canPrintBarcode", "barcodeCount", "routeMax", "barcodeRouteMode",
                     "stopRangeLow", "stopRangeHigh", "companySwitch"});
    PlgInfo i;
    // Apart from the size, the numbers may take any int32_t value here; readPlugin checks how some
    // of them fit together. A wrong one reads as the lowest int32_t, so those checks wait for a
    // record without problems.
    i.Reserved = m.integer("reserved", Int32Min, Int32Max);
    const auto width = m.checkedInteger("previewWidth", 16, MaxSide);
    const auto height = m.checkedInteger("previewHeight", 16, MaxSide);
    // integer() would stand in 16, its lower limit, and a box at x 20 would then be reported as
    // outside the ticket.
    i.PreviewWidth = width.value_or(MaxSide);
    i.PreviewHeight = height.value_or(MaxSide);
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
    return {i, QSize(i.PreviewWidth, i.PreviewHeight)};
}

// A box inside the ticket.
QRect readBox(const Members &m, QSize ticket)
{
    const int x = m.integer("x", 0, ticket.width() - 1);
    const int y = m.integer("y", 0, ticket.height() - 1);
    // The room left depends on x and y, so these are read first. On a ticket 400 wide, x is at
    // most 399, and a box at x 390 may be 1 to 10 wide; since x stays below the width, the upper
    // limit is never under 1.
    const int w = m.integer("width", 1, ticket.width() - x);
    const int h = m.integer("height", 1, ticket.height() - y);
    return QRect(x, y, w, h);
}

// The members of a text's or field's look, listed with each one's own.
#define LOOK_KEYS "x", "y", "width", "height", "face", "size", "bold", "align", "color"

TicketPlugin::Look readLook(const Members &m, QSize ticket)
{
    TicketPlugin::Look l;
    l.box = readBox(m, ticket);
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

// Reads one barcode and then encodes a sample of its data, so that a symbol that cannot be made,
// or is too wide for its box or the ticket, is reported when the plug-in is read and not when a
// ticket is printed. The sample works because the parts have fixed lengths. A barcode with a
// problem is returned all the same, and readPlugin counts it.
TicketPlugin::Barcode readBarcode(QStringList &problems, const QJsonValue &v, const QString &where,
                                  const PlgInfo &info, QSize ticket)
{
    const qsizetype before = problems.size();
    const Members m(problems, v, where, {"type", "x", "y", "width", "height", "content", "color"});
    TicketPlugin::Barcode b;
    if (const QJsonValue type = m.required("type"); !type.isUndefined()) {
        if (const auto t = TicketBarcode::typeNamed(type.toString()); t && type.isString())
            b.type = *t;
        else
            m.problem(m.name("type") + QStringLiteral(" is not itf, code39 or code128"));
    }
    b.box = readBox(m, ticket);
    b.color = m.colour("color", Qt::black);
    // array() returns an empty list for one it has refused as well; the count tells that case,
    // already reported, from content that is missing or empty.
    const qsizetype beforeContent = problems.size();
    const QJsonArray content = m.array("content", MaxParts);
    if (content.isEmpty() && problems.size() == beforeContent)
        m.problem(m.name("content") + QStringLiteral(" is missing or empty"));
    QByteArray longest;  // the data at its fixed length, every digit 0
    for (qsizetype i = 0; i < content.size(); ++i) {
        const Members p(problems, content[i], m.name("content") + QStringLiteral("[%1]").arg(i),
                        {"value", "digits", "text"});
        const auto kind = p.checkedChoice("value", {"route", "stop", "ticket", "text"});
        // Without a kind nothing says which of digits and text belongs here, so the part is passed
        // over; the problem is already on the list.
        if (!kind)
            continue;
        TicketPlugin::Part part;
        part.kind = TicketPlugin::Part::Kind(*kind);
        if (part.kind == TicketPlugin::Part::Kind::Text) {
            if (p.has("digits"))
                p.problem(p.name("digits") + QStringLiteral(" belongs to numbers only"));
            const QString t = p.text("text", 1, MaxBarcodeData);
            if (!printableAscii(t))
                p.problem(p.name("text") + QStringLiteral(" holds characters other than printable ASCII"));
            part.text = t.toLatin1();
            longest += part.text;
        } else {
            if (p.has("text"))
                p.problem(p.name("text") + QStringLiteral(" belongs to text parts only"));
            // A route part needs at least two digits unless BarcodeRouteMode is 1: with mode 0,
            // digits 1 is refused for a route but accepted for a stop or a ticket number.
            const bool roundTrip = part.kind == TicketPlugin::Part::Kind::Route && info.BarcodeRouteMode != 1;
            part.digits = p.integer("digits", roundTrip ? 2 : 1, MaxDigits);
            longest += QByteArray(part.digits, '0');
        }
        b.content.push_back(part);
    }
    // The symbol is looked at only when what makes it is sound.
    if (problems.size() != before)
        return b;
    // The limit on one text does not bound the sum: two texts of 40 characters pass one by one and
    // are refused here as 80.
    if (longest.size() > MaxBarcodeData) {
        m.problem(m.name("content") + QStringLiteral(" is too long"));
        return b;
    }
    const auto symbol = TicketBarcode::encode(b.type, longest);
    if (!symbol) {
        m.problem(m.name("content") + QStringLiteral(" cannot be carried by this barcode type"));
        return b;
    }
    // A module takes at least one whole pixel, so a symbol of 120 modules needs a box of 120
    // pixels or more. This stands before place(), which is thus asked only about symbols that fit.
    if (int(symbol->bars.size()) > b.box.width()) {
        m.problem(where + QStringLiteral(" does not fit its width (%1 modules)").arg(symbol->bars.size()));
        return b;
    }
    // A reader finds the bars only with their quiet zones light around them.
    const TicketBarcode::Placement at = TicketBarcode::place(*symbol, b.box);
    // readBox keeps the box inside the ticket, but the quiet zones reach out beyond the bars and
    // may leave it. On a ticket 400 wide the last pixel column is 399, so a right edge of 400 is
    // already outside.
    const bool leftOut = at.withQuietZones.left() < 0;
    const bool rightOut = at.withQuietZones.right() >= ticket.width();
    if (leftOut || rightOut)
        m.problem(where
                  + QStringLiteral(": its quiet zones of %1 and %2 modules (%3 px a module) leave the ticket on the %4")
                        .arg(symbol->quietLeft)
                        .arg(symbol->quietRight)
                        .arg(at.module)
                        .arg(leftOut && rightOut ? QStringLiteral("left and right")
                             : leftOut           ? QStringLiteral("left")
                                                 : QStringLiteral("right")));
    return b;
}

TicketPlugin readPlugin(QStringList &problems, const QByteArray &bytes)
{
    const auto stop = [&problems](const QString &why) {
        problems << why;
        throw Stop{};
    };
    if (bytes.size() > TicketPlugin::MaxFileSize)
        stop(QStringLiteral("the file is too large"));
    // Decoded only to learn whether the bytes are UTF-8 at all.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes);
    if (utf8.hasError())
        stop(QStringLiteral("the file is not UTF-8 text"));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        stop(QStringLiteral("not JSON: ") + error.errorString() + QStringLiteral(" at %1").arg(error.offset));
    if (!doc.isObject())
        stop(QStringLiteral("plug-in is not an object"));
    const Members top(problems, doc.object(), QStringLiteral("plug-in"),
                      {"format", "version", "info", "remarks", "companies", "ticket"});
    // Another kind of file, or a later version: its members mean nothing here.
    const QJsonValue format = top.required("format");
    if (!format.isUndefined() && format.toString() != QLatin1String("fernoa-ticket-plugin"))
        stop(QStringLiteral("format is not \"fernoa-ticket-plugin\""));
    if (format.isUndefined() || !top.checkedInteger("version", 1, 1))
        throw Stop{};

    TicketPlugin p;
    const qsizetype beforeInfo = problems.size();
    QSize ticket;
    std::tie(p.info, ticket) = readInfo(problems, top.required("info"));
    const bool infoSound = problems.size() == beforeInfo;
    p.remarks = top.text("remarks", MaxRemarksLength, QString());
    const qsizetype beforeCompanies = problems.size();
    const QJsonArray companies = top.array("companies", MaxCompanies);
    // A list refused as too long is no missing list.
    const bool companiesRead = problems.size() == beforeCompanies;
    for (qsizetype i = 0; i < companies.size(); ++i) {
        if (!companies[i].isString() || companies[i].toString().isEmpty() || companies[i].toString().size() > 64)
            top.problem(QStringLiteral("companies[%1] is not a name of 1 to 64 characters").arg(i));
        else
            p.companies << companies[i].toString();
    }
    if (infoSound && companiesRead && p.info.CompanySwitch >= 1 && p.companies.isEmpty() && companies.isEmpty())
        top.problem(QStringLiteral("companySwitch is on but there are no companies"));

    const Members layout(problems, top.required("ticket"), QStringLiteral("ticket"),
                         {"paper", "lines", "texts", "fields", "barcodes"});
    p.paper = layout.colour("paper", Qt::white);

    const QJsonArray lines = layout.array("lines", MaxItems);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Members m(problems, lines[i], QStringLiteral("ticket.lines[%1]").arg(i),
                        {"x1", "y1", "x2", "y2", "width", "color"});
        TicketPlugin::Line l;
        l.from = QPoint(m.integer("x1", 0, ticket.width()), m.integer("y1", 0, ticket.height()));
        l.to = QPoint(m.integer("x2", 0, ticket.width()), m.integer("y2", 0, ticket.height()));
        l.width = m.integer("width", 1, 50, 1);
        l.color = m.colour("color", Qt::black);
        p.lines.push_back(l);
    }

    const QJsonArray texts = layout.array("texts", MaxItems);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const Members m(problems, texts[i], QStringLiteral("ticket.texts[%1]").arg(i), {"text", LOOK_KEYS});
        p.texts.push_back({readLook(m, ticket), m.text("text", 1, MaxTextLength)});
    }

    const QJsonArray fields = layout.array("fields", MaxItems);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const Members m(problems, fields[i], QStringLiteral("ticket.fields[%1]").arg(i),
                        {"value", "format", "digits", "prefix", "suffix", LOOK_KEYS});
        TicketPlugin::Field f;
        f.look = readLook(m, ticket);
        const auto value = m.checkedChoice("value", {"date", "time", "route", "stop", "ticket", "row", "company"});
        f.value = TicketPlugin::Value(value.value_or(int(TicketPlugin::Value::Ticket)));
        const bool dated = f.value == TicketPlugin::Value::Date || f.value == TicketPlugin::Value::Time;
        const bool numbered = f.value == TicketPlugin::Value::Route || f.value == TicketPlugin::Value::Ticket
                              || f.value == TicketPlugin::Value::Row;
        if (value && m.has("format") && !dated)
            m.problem(m.name("format") + QStringLiteral(" belongs to date and time fields only"));
        if (value && m.has("digits") && !numbered)
            m.problem(m.name("digits") + QStringLiteral(" belongs to number fields only"));
        f.format = m.text("format", MaxAffixLength,
                          f.value == TicketPlugin::Value::Date ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("HH:mm"));
        f.digits = m.integer("digits", 0, MaxDigits, 0);
        f.prefix = m.text("prefix", MaxAffixLength, QString());
        f.suffix = m.text("suffix", MaxAffixLength, QString());
        p.fields.push_back(f);
    }

    const QJsonArray barcodes = layout.array("barcodes", MaxItems);
    for (qsizetype i = 0; i < barcodes.size(); ++i)
        p.barcodes.push_back(
            readBarcode(problems, barcodes[i], QStringLiteral("ticket.barcodes[%1]").arg(i), p.info, ticket));
    if (infoSound && p.info.CanPrintBarcode == 1) {
        if (p.barcodes.empty() || p.info.BarcodeCount != int(p.barcodes.size()))
            layout.problem(QStringLiteral("barcodeCount is not the number of barcodes in the ticket"));
        if (p.info.RouteMax < 1 || p.info.StopRangeLow < 0 || p.info.StopRangeLow > p.info.StopRangeHigh)
            layout.problem(QStringLiteral("routeMax or the stop range is out of range"));
    }
    return p;
}

#undef LOOK_KEYS

}

// Stop ends here and does not reach the caller. Whoever throws it has put a problem on the list
// before, so an empty list means p is set. The caller's list is written only on failure; on
// success it keeps what it held.
std::optional<TicketPlugin> TicketPlugin::read(const QByteArray &bytes, QStringList *problems)
{
    QStringList found;
    std::optional<TicketPlugin> p;
    try {
        p = readPlugin(found, bytes);
    } catch (const Stop &) {
    }
    if (found.isEmpty())
        return p;
    if (problems)
        *problems = found;
    return std::nullopt;
}
