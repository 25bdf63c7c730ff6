#include "routes/FeedImport.h"

#include "platform/Cp932.h"
#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "routes/FareCsv.h"
#include "routes/FareFile.h"
#include "routes/FeedError.h"
#include "routes/FeedFiles.h"
#include "routes/FeedTable.h"
#include "routes/StopNames.h"
#include "routes/SpokenReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <optional>

namespace FeedImport {

namespace {

constexpr int MostTickets = Hy3Format::ValueCount;
constexpr int MostFare = std::numeric_limits<int16_t>::max();
constexpr int CounterDigits = 999;
// The readings table is read within the bound the voice reads it with.
constexpr qint64 MostReadingsBytes = qint64(4) << 20;

QString quoted(const QString &s)
{
    return FareCsv::shown(s);
}

// A price in yen: a whole number, written "210" or "210.0".
int price(const FeedTable &t, int column)
{
    QString text = t.text(column);
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0 && text.mid(dot + 1).count(u'0') == text.size() - dot - 1)
        text.truncate(dot);
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 0)
        t.fail(column, QStringLiteral("the price %1 is not a whole number of yen").arg(quoted(t.text(column))));
    if (v > MostFare)
        t.fail(column, QStringLiteral("the price %1 is more than a fare data file holds (%2)").arg(v).arg(MostFare));
    return v;
}

// The lowest fare of each kind of rule that applies to one route.
class Fares
{
public:
    Fares(const FeedFiles &files, const QString &route);
    // The fare between zones with the zones passed; -1 when none applies.
    int between(const QString &from, const QString &to, const QSet<QString> &passed) const;

private:
    struct Contains
    {
        QString from, to, zone;
        int price;
    };
    static void lower(int &to, int price) { to = to < 0 ? price : std::min(to, price); }
    template<typename Key>
    static void lowerAt(QHash<Key, int> &fares, const Key &key, int price)
    {
        const auto it = fares.find(key);
        if (it == fares.end())
            fares.insert(key, price);
        else
            lower(*it, price);
    }

    QHash<QPair<QString, QString>, int> m_pair;
    QHash<QString, int> m_from, m_to;
    int m_flat = -1;
    std::vector<Contains> m_contains;
};

Fares::Fares(const FeedFiles &files, const QString &route)
{
    if (!files.has(QStringLiteral("fare_attributes.txt")))
        return;
    QHash<QString, int> prices;
    {
        const QByteArray bytes = files.read(QStringLiteral("fare_attributes.txt"));
        FeedTable t(bytes, QStringLiteral("fare_attributes.txt"));
        const int id = t.required("fare_id"), value = t.required("price");
        while (t.next())
            prices.insert(t.text(id), price(t, value));
    }
    if (!files.has(QStringLiteral("fare_rules.txt"))) {
        if (prices.size() == 1)
            m_flat = prices.begin().value();
        return;
    }
    const QByteArray bytes = files.read(QStringLiteral("fare_rules.txt"));
    FeedTable t(bytes, QStringLiteral("fare_rules.txt"));
    const int id = t.required("fare_id"), routeId = t.column("route_id"), origin = t.column("origin_id"),
              destination = t.column("destination_id"), contains = t.column("contains_id");
    while (t.next()) {
        const auto it = prices.constFind(t.text(id));
        if (it == prices.cend())
            t.fail(id, QStringLiteral("fare_id %1 is not in fare_attributes.txt").arg(quoted(t.text(id))));
        if (!t.empty(routeId) && t.text(routeId) != route)
            continue;
        const QString from = t.text(origin), to = t.text(destination), zone = t.text(contains);
        if (!zone.isEmpty())
            m_contains.push_back({from, to, zone, *it});
        else if (!from.isEmpty() && !to.isEmpty())
            lowerAt(m_pair, {from, to}, *it);
        else if (!from.isEmpty())
            lowerAt(m_from, from, *it);
        else if (!to.isEmpty())
            lowerAt(m_to, to, *it);
        else
            lower(m_flat, *it);
    }
}

int Fares::between(const QString &from, const QString &to, const QSet<QString> &passed) const
{
    int fare = m_flat;
    if (const auto it = m_pair.constFind({from, to}); it != m_pair.cend())
        lower(fare, *it);
    if (const auto it = m_from.constFind(from); it != m_from.cend())
        lower(fare, *it);
    if (const auto it = m_to.constFind(to); it != m_to.cend())
        lower(fare, *it);
    for (const Contains &c : m_contains)
        if ((c.from.isEmpty() || c.from == from) && (c.to.isEmpty() || c.to == to) && passed.contains(c.zone))
            lower(fare, c.price);
    return fare;
}

// Kana as the voice's readings table holds them: half-width katakana made
// full-width, katakana made hiragana.
QString hiragana(const QString &reading)
{
    QString s = reading.normalized(QString::NormalizationForm_KC).trimmed();
    for (QChar &c : s)
        if (c.unicode() >= 0x30A1 && c.unicode() <= 0x30F6)
            c = QChar(c.unicode() - 0x60);
    return s;
}

// A stop's reading and English name, by stop_id or by its Japanese name.
struct Translations
{
    QHash<QString, QString> readingById, readingByName, englishById, englishByName;

    explicit Translations(const FeedFiles &files);
    QString reading(const FeedRoutes::Stop &stop) const;
    QString english(const FeedRoutes::Stop &stop) const;
};

Translations::Translations(const FeedFiles &files)
{
    if (!files.has(QStringLiteral("translations.txt")))
        return;
    const QByteArray bytes = files.read(QStringLiteral("translations.txt"));
    FeedTable t(bytes, QStringLiteral("translations.txt"));
    const int older = t.column("trans_id");
    const int language = older >= 0 ? t.required("lang") : t.required("language");
    const int translation = t.required("translation");
    const int table = older >= 0 ? -1 : t.required("table_name"), field = older >= 0 ? -1 : t.required("field_name");
    const int record = t.column("record_id"), value = older >= 0 ? older : t.column("field_value");
    while (t.next()) {
        if (older < 0 && (t.text(table) != QLatin1String("stops") || t.text(field) != QLatin1String("stop_name")))
            continue;
        const QString lang = t.text(language).toLower();
        const bool isReading = lang == QLatin1String("ja-hrkt");
        const bool isEnglish = lang == QLatin1String("en") || lang.startsWith(QLatin1String("en-"));
        if (!isReading && !isEnglish)
            continue;
        const QString text = isReading ? hiragana(t.text(translation)) : t.text(translation);
        if (!t.empty(record))
            (isReading ? readingById : englishById).insert(t.text(record), text);
        else if (!t.empty(value))
            (isReading ? readingByName : englishByName).insert(t.text(value), text);
    }
}

QString Translations::reading(const FeedRoutes::Stop &stop) const
{
    return readingById.value(stop.id, readingByName.value(stop.name));
}

QString Translations::english(const FeedRoutes::Stop &stop) const
{
    return englishById.value(stop.id, englishByName.value(stop.name));
}

const FeedRoutes::Pattern &chosenPattern(const FeedRoutes::Route &route, const Choice &choice, int &number)
{
    if (route.patterns.empty())
        throw FeedError(QStringLiteral("stop_times.txt"), 0, 0, QStringLiteral("route %1 has no trips").arg(quoted(route.id)));
    if (!choice.trip.isEmpty()) {
        for (size_t p = 0; p < route.patterns.size(); ++p)
            if (route.patterns[p].trips.contains(choice.trip)) {
                number = int(p) + 1;
                return route.patterns[p];
            }
        throw FeedError(QStringLiteral("trips.txt"), 0, 0,
                        QStringLiteral("route %1 has no trip %2 with stops").arg(quoted(route.id), quoted(choice.trip)));
    }
    number = choice.pattern == 0 ? 1 : choice.pattern;
    if (number < 1 || number > int(route.patterns.size()))
        throw FeedError(QStringLiteral("stop_times.txt"), 0, 0,
                        QStringLiteral("route %1 has %2 patterns, not %3").arg(quoted(route.id)).arg(route.patterns.size()).arg(number));
    return route.patterns[size_t(number - 1)];
}

// The seconds from the stop before at each stop of a trip (0 at the
// first); stops without a time share the time between the times around
// them evenly. Empty when the first or the last stop has no time, or a time
// is earlier than the one before it.
std::vector<int> runningTimes(const std::vector<int> &times)
{
    if (times.empty() || times.front() < 0 || times.back() < 0)
        return {};
    std::vector<int> at(times);
    for (size_t i = 1, known = 0; i < at.size(); ++i) {
        if (at[i] < 0)
            continue;
        if (at[i] < at[known])
            return {};
        for (size_t k = known + 1; k < i; ++k)
            at[k] = at[known] + int(qint64(at[i] - at[known]) * qint64(k - known) / qint64(i - known));
        known = i;
    }
    std::vector<int> out{0};
    for (size_t i = 1; i < at.size(); ++i)
        out.push_back(at[i] - at[i - 1]);
    return out;
}

// The zone a stop's fares go by: its own, else its parent station's.
QString zoneOf(const FeedRoutes::Feed &feed, int stop)
{
    const FeedRoutes::Stop &s = feed.stops[size_t(stop)];
    return s.zone.isEmpty() ? feed.named(stop).zone : s.zone;
}

}

Import Read(const FeedFiles &files, const Choice &choice, const FeedRoutes::Progress &progress)
{
    const FeedRoutes::Feed feed = FeedRoutes::Read(files, choice.route, [&](double done) {
        if (progress)
            progress(0.9 * done);
    });
    Import out;
    out.route = choice.route;
    const FeedRoutes::Route &route = feed.routes.front();
    const FeedRoutes::Pattern &pattern = chosenPattern(route, choice, out.pattern);
    const int n = int(pattern.stops.size());
    if (n > FareFile::RowCapacity)
        throw FeedError(QStringLiteral("stop_times.txt"), 0, 0,
                        QStringLiteral("pattern %1 of route %2 has %3 stops; the panel holds at most %4")
                            .arg(out.pattern).arg(quoted(route.id)).arg(n).arg(FareFile::RowCapacity));

    const Fares fares(files, route.id);
    const Translations translations(files);
    std::vector<QString> zones;
    for (int stop : pattern.stops)
        zones.push_back(zoneOf(feed, stop));
    // fare[i][j]: from stop i to a later stop j, -1 where no rule applies.
    std::vector<std::vector<int>> fare(size_t(n), std::vector<int>(size_t(n), -1));
    for (int i = 0; i < n; ++i) {
        if (!pattern.boards[size_t(i)])
            continue;
        QSet<QString> passed{zones[size_t(i)]};
        for (int j = i + 1; j < n; ++j) {
            passed.insert(zones[size_t(j)]);
            fare[size_t(i)][size_t(j)] = fares.between(zones[size_t(i)], zones[size_t(j)], passed);
        }
    }

    // Ticket numbers: one a boarding stop; past 150, a stop shares the
    // number of the stop before it that has the same fare to every later stop.
    std::vector<int> boarding;
    for (int i = 0; i < n; ++i)
        if (pattern.boards[size_t(i)])
            boarding.push_back(i);
    std::vector<int> ticket(size_t(n), 0), issuer;  // issuer[k - 1]: the first stop issuing ticket k
    const bool share = boarding.size() > size_t(MostTickets);
    for (int i : boarding) {
        const bool same = share && !issuer.empty() && [&] {
            const int first = issuer.back();
            for (int j = i + 1; j < n; ++j)
                if (fare[size_t(first)][size_t(j)] != fare[size_t(i)][size_t(j)])
                    return false;
            return true;
        }();
        if (!same)
            issuer.push_back(i);
        ticket[size_t(i)] = int(issuer.size());
    }
    if (issuer.size() > size_t(MostTickets))
        throw FeedError(QStringLiteral("stop_times.txt"), 0, 0,
                        QStringLiteral("pattern %1 of route %2 needs %3 ticket numbers, even with stops of the same fares sharing one; "
                                       "a fare data file holds %4")
                            .arg(out.pattern).arg(quoted(route.id)).arg(issuer.size()).arg(MostTickets));

    for (int i = 0; i < n; ++i) {
        const FeedRoutes::Stop &named = feed.named(pattern.stops[size_t(i)]);
        out.stops.push_back({named.name, translations.reading(named), translations.english(named), ticket[size_t(i)]});
        if (out.stops.back().reading.isEmpty())
            out.stops.back().reading = translations.reading(feed.stops[size_t(pattern.stops[size_t(i)])]);
        if (out.stops.back().english.isEmpty())
            out.stops.back().english = translations.english(feed.stops[size_t(pattern.stops[size_t(i)])]);
    }
    const auto stopText = [&](int i) { return QStringLiteral("%1 (stop %2)").arg(out.stops[size_t(i)].name).arg(i + 1); };
    int lowest = 0;
    for (int k = 0; k < int(issuer.size()); ++k)
        for (int j = issuer[size_t(k)] + 1; j < n; ++j) {
            const int f = fare[size_t(issuer[size_t(k)])][size_t(j)];
            if (f < 0)
                out.warnings << QStringLiteral("no fare from %1 to %2; the counter shows 0").arg(stopText(issuer[size_t(k)]), stopText(j));
            else if (f > CounterDigits)
                out.warnings << QStringLiteral("the fare from %1 to %2 is %3 yen; the counters show three digits")
                                    .arg(stopText(issuer[size_t(k)]), stopText(j)).arg(f);
            if (f > 0 && (lowest == 0 || f < lowest))
                lowest = f;
        }

    for (int j = 0; j < n; ++j) {
        const FeedRoutes::Stop &named = feed.named(pattern.stops[size_t(j)]);
        Hy3Format::Row row;
        try {
            row.StopName = FareCsv::stopName({named.name, named.line}, named.nameColumn);
        } catch (const FareCsv::Error &e) {
            throw FeedError(QStringLiteral("stops.txt"), e.line(), e.column(), e.message());
        }
        if (row.StopName.isEmpty())
            throw FeedError(QStringLiteral("stops.txt"), named.line, named.nameColumn, QStringLiteral("the stop has no name"));
        row.TicketNo = int16_t(ticket[size_t(j)]);
        if (ticket[size_t(j)] > 0)
            row.Values[size_t(ticket[size_t(j)] - 1)] = int16_t(lowest);
        for (int k = 0; k < int(issuer.size()) && issuer[size_t(k)] < j; ++k)
            row.Values[size_t(k)] = int16_t(std::max(0, fare[size_t(issuer[size_t(k)])][size_t(j)]));
        out.rows.push_back(std::move(row));
    }
    const qsizetype trip = choice.trip.isEmpty() ? 0 : pattern.trips.indexOf(choice.trip);
    if (trip >= 0 && size_t(trip) < pattern.times.size())
        out.runningTimes = runningTimes(pattern.times[size_t(trip)]);
    if (progress)
        progress(1.0);
    return out;
}

namespace {

// An English name as the tape's CP932 holds it: letters with marks (ō, é)
// without them, full-width forms as plain ones.
QString plainLatin(const QString &name)
{
    QString s = name.normalized(QString::NormalizationForm_KD);
    s.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return s.trimmed();
}

}

QByteArray Tape(const Import &import)
{
    const std::vector<ImportedStop> &s = import.stops;
    QStringList lines{QStringLiteral("%1,0,1").arg(FareCsv::quote(QStringLiteral("ご乗車ありがとうございます。このバスは、%1行きです。").arg(s.back().name)))};
    for (size_t j = 1; j < s.size(); ++j) {
        const QString text = (j + 1 == s.size() ? QStringLiteral("終点、%1です。") : QStringLiteral("次は、%1です。")).arg(s[j].name);
        lines << QStringLiteral("%1,1,2").arg(FareCsv::quote(text));
        // The English row neither steps the display again nor plays a cue.
        const QString english = plainLatin(s[j].english);
        if (!english.isEmpty())
            lines << QStringLiteral("%1,0,0").arg(FareCsv::quote(QStringLiteral("The next stop is %1%2").arg(
                                                      english, english.endsWith(u'.') ? QString() : QStringLiteral("."))));
    }
    return Cp932::encodeLossy(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QByteArray Names(const Import &import)
{
    // A name in kana already is not shown again as its reading.
    std::vector<StopNames::Names> names;
    for (const ImportedStop &s : import.stops)
        names.push_back({s.reading == s.name ? QString() : s.reading, s.english});
    return StopNames::Write(names);
}

QByteArray Times(const Import &import)
{
    QByteArray out;
    for (int seconds : import.runningTimes)
        out += QByteArray::number(seconds) + "\r\n";
    return out;
}

namespace {

// The first field of a readings line, unquoted.
QString firstField(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'"'))
        return t.section(u',', 0, 0).trimmed();
    QString out;
    for (qsizetype i = 1; i < t.size(); ++i) {
        if (t[i] == u'"') {
            if (i + 1 < t.size() && t[i + 1] == u'"') {
                out += u'"';
                ++i;
                continue;
            }
            break;
        }
        out += t[i];
    }
    return out;
}

std::optional<QString> utf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

}

QByteArray Readings(const Import &import, const QByteArray &old)
{
    const bool bom = old.startsWith("\xEF\xBB\xBF");
    const std::optional<QString> asUtf8 = utf8(bom ? old.mid(3) : old);
    const bool wasUtf8 = bom || (asUtf8 && std::any_of(old.begin(), old.end(), [](char c) { return uchar(c) >= 0x80; }));
    const QString text = wasUtf8 ? asUtf8.value_or(QString()) : Cp932::decodeLossy(old);
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    for (const ImportedStop &s : import.stops) {
        if (s.reading.isEmpty() || s.reading == s.name)
            continue;
        const QString entry = FareCsv::quote(s.name) + u',' + FareCsv::quote(SpokenReading::Of(s.reading));
        const auto same = std::find_if(lines.begin(), lines.end(), [&](const QString &l) { return firstField(l) == s.name; });
        if (same == lines.end())
            lines << entry;
        else
            *same = entry;
    }
    const QString out = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (wasUtf8)
        return (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + out.toUtf8();
    if (const std::optional<QByteArray> cp932 = Cp932::encode(out))
        return *cp932;
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

void Write(const Import &import, int number, const QString &fareFolder, const QString &broadcastFolder)
{
    const auto in = [](const QString &folder, const QString &name) { return folder.isEmpty() ? name : QDir(folder).filePath(name); };
    const QString readingsPath = in(broadcastFolder, QStringLiteral("readings.csv"));
    QByteArray old;
    try {
        old = WholeFile::Read(readingsPath, MostReadingsBytes);
    } catch (const RunTimeError &e) {
        if (e.number() != RunTimeError::FileNotFound)
            throw FeedError(readingsPath, 0, 0, QStringLiteral("cannot read: %1").arg(e.description()));
    }
    QList<QPair<QString, QByteArray>> files{
        {in(fareFolder, QStringLiteral("%1.hy3").arg(number)), Hy3Format::Write(import.rows)},
        {in(broadcastFolder, QStringLiteral("%1tp.csv").arg(number)), Tape(import)},
        {in(broadcastFolder, StopNames::FileName(QString::number(number))), Names(import)},
        {readingsPath, Readings(import, old)},
    };
    const QString timesPath = in(broadcastFolder, QStringLiteral("%1times.csv").arg(number));
    if (!import.runningTimes.empty())
        files.append({timesPath, Times(import)});
    for (const auto &[path, bytes] : files) {
        try {
            WholeFile::Replace(path, bytes);
        } catch (const RunTimeError &e) {
            throw FeedError(path, 0, 0, QStringLiteral("cannot write: %1").arg(e.description()));
        }
    }
    if (import.runningTimes.empty() && QFileInfo(timesPath).isFile() && !QFile::remove(timesPath))
        throw FeedError(timesPath, 0, 0, QStringLiteral("cannot remove the running times of an earlier import"));
}

}
