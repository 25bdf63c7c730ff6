#include "routes/FeedImport.h"

#include "platform/Cp932.h"
#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "routes/FareCsv.h"
#include "routes/FareFile.h"
#include "routes/FeedError.h"
#include "routes/FeedFiles.h"
#include "routes/FareRules.h"
#include "routes/FeedRecords.h"
#include "routes/ReplaceTogether.h"
#include "routes/StopNames.h"
#include "routes/SpokenReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace FeedImport {

namespace {

constexpr int MostTickets = Hy3Format::ValueCount;
constexpr int MostFare = FeedRecords::MostPrice;
constexpr int CounterDigits = 999;
// The readings table is read within the bound the voice reads it with.
constexpr qint64 MostReadingsBytes = qint64(4) << 20;

QString quoted(const QString &s)
{
    return FareCsv::shown(s);
}

// Kana as the voice's readings table holds them: half-width katakana made
// full-width, katakana made hiragana.
QString hiragana(const QString &reading)
{
    // NFKC comes first because it also joins a half-width kana and its separate voicing mark into
    // one character. The shift by 0x60 then maps the katakana block onto hiragana: ア U+30A2
    // becomes あ U+3042. The long vowel mark U+30FC lies outside the range and stays as it is.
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
    for (const FeedRecords::StopTranslation &t : FeedRecords::StopTranslations(files)) {
        const bool isReading = t.language == FeedRecords::StopTranslation::Reading;
        const QString text = isReading ? hiragana(t.translation) : t.translation;
        if (!t.recordId.isEmpty())
            (isReading ? readingById : englishById).insert(t.recordId, text);
        else
            (isReading ? readingByName : englishByName).insert(t.fieldValue, text);
    }
}

QString Translations::reading(const FeedRoutes::Stop &stop) const
{
    // The entry by stop_id wins; the one by name is the fallback, and an empty string comes back
    // when neither exists.
    return readingById.value(stop.id, readingByName.value(stop.name));
}

QString Translations::english(const FeedRoutes::Stop &stop) const
{
    return englishById.value(stop.id, englishByName.value(stop.name));
}

const FeedRoutes::Pattern &chosenPattern(const FeedRoutes::Route &route, const Choice &choice, int &number)
{
    if (route.patterns.empty())
        throw FeedError(QStringLiteral("stop_times.txt"), 0, 0, {QStringLiteral("route %1 has no trips").arg(quoted(route.id)),
                                                                 QStringLiteral("路線 %1 には便がありません").arg(quoted(route.id))});
    if (!choice.trip.isEmpty()) {
        for (size_t p = 0; p < route.patterns.size(); ++p)
            if (route.patterns[p].trips.contains(choice.trip)) {
                number = int(p) + 1;
                return route.patterns[p];
            }
        throw FeedError(QStringLiteral("trips.txt"), 0, 0,
                        {QStringLiteral("route %1 has no trip %2 with stops").arg(quoted(route.id), quoted(choice.trip)),
                         QStringLiteral("路線 %1 には停留所のある便 %2 がありません").arg(quoted(route.id), quoted(choice.trip))});
    }
    number = choice.pattern == 0 ? 1 : choice.pattern;
    if (number < 1 || number > int(route.patterns.size()))
        throw FeedError(QStringLiteral("stop_times.txt"), 0, 0,
                        {QStringLiteral("route %1 has %2 patterns, not %3").arg(quoted(route.id)).arg(route.patterns.size()).arg(number),
                         QStringLiteral("路線 %1 の運行パターンは %2 個です。%3 番目はありません").arg(quoted(route.id)).arg(route.patterns.size()).arg(number)});
    return route.patterns[size_t(number - 1)];
}

// The seconds from the stop before at each stop of a trip (0 at the
// first); stops without a time share the time between the times around
// them evenly. Empty when the first or the last stop has no time, or a time
// is earlier than the one before it.
std::vector<int> runningTimes(const std::vector<int> &times)
{
    // Times are seconds, with -1 for a missing one. Both ends must be known because a gap is
    // filled from the known times on either side of it.
    if (times.empty() || times.front() < 0 || times.back() < 0)
        return {};
    std::vector<int> at(times);
    // known is the last stop with a given time. Reaching the next one at i fills the stops
    // between: 0, -1, -1, 100 becomes 0, 33, 66, 100, and the differences are 0, 33, 33, 34.
    // Rounding down at each stop loses nothing overall, since the last difference takes up the
    // rest.
    for (size_t i = 1, known = 0; i < at.size(); ++i) {
        if (at[i] < 0)
            continue;
        if (at[i] < at[known])
            return {};
        // k - known is the number of steps from the known stop. The product is formed in 64 bits
        // so that it can't overflow before the division.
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
    // named() returns the stop itself when it has no named parent station, and the zone then stays
    // empty; such a stop can only get fares whose rule leaves that end open.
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
                        {QStringLiteral("pattern %1 of route %2 has %3 stops; the panel holds at most %4")
                             .arg(out.pattern).arg(quoted(route.id)).arg(n).arg(FareFile::RowCapacity),
                         QStringLiteral("路線 %2 の運行パターン %1 は %3 停留所あります。運賃表示器は %4 停留所までです")
                             .arg(out.pattern).arg(quoted(route.id)).arg(n).arg(FareFile::RowCapacity)});

    const FareRules fares(FeedRecords::FareAttributes(files), FeedRecords::FareRules(files), route.id);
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
                        {QStringLiteral("pattern %1 of route %2 needs %3 ticket numbers, even with stops of the same fares sharing one; "
                                        "a fare data file holds %4")
                             .arg(out.pattern).arg(quoted(route.id)).arg(issuer.size()).arg(MostTickets),
                         QStringLiteral("路線 %2 の運行パターン %1 には、運賃の同じ停留所で整理券番号を共有しても %3 個の整理券番号が要ります。"
                                        "運賃データには %4 個までです")
                             .arg(out.pattern).arg(quoted(route.id)).arg(issuer.size()).arg(MostTickets)});

    for (int i = 0; i < n; ++i) {
        const FeedRoutes::Stop &named = feed.named(pattern.stops[size_t(i)]);
        out.stops.push_back({named.name, translations.reading(named), translations.english(named), ticket[size_t(i)]});
        if (out.stops.back().reading.isEmpty())
            out.stops.back().reading = translations.reading(feed.stops[size_t(pattern.stops[size_t(i)])]);
        if (out.stops.back().english.isEmpty())
            out.stops.back().english = translations.english(feed.stops[size_t(pattern.stops[size_t(i)])]);
    }
    const auto stopText = [&](int i) { return QStringLiteral("%1 (stop %2)").arg(out.stops[size_t(i)].name).arg(i + 1); };
    const auto stopJapanese = [&](int i) { return QStringLiteral("%1 (停留所 %2)").arg(out.stops[size_t(i)].name).arg(i + 1); };
    int lowest = 0;
    bool anyFare = false;
    std::vector<std::vector<int>> missing(issuer.size()), large(issuer.size());  // later stops, by ticket
    for (int k = 0; k < int(issuer.size()); ++k)
        for (int j = issuer[size_t(k)] + 1; j < n; ++j) {
            const int f = fare[size_t(issuer[size_t(k)])][size_t(j)];
            anyFare = anyFare || f >= 0;
            if (f < 0)
                missing[size_t(k)].push_back(j);
            else if (f > CounterDigits)
                large[size_t(k)].push_back(j);
            if (f > 0 && (lowest == 0 || f < lowest))
                lowest = f;
        }
    out.noFares = !anyFare && n > 1;
    if (out.noFares)
        out.warnings.push_back({QStringLiteral("this feed has no fares for this route (%1); every fare is written as 0").arg(fares.whyNone().english),
                                QStringLiteral("このデータにはこの路線の運賃がありません (%1)。運賃はすべて 0 になります。").arg(fares.whyNone().japanese)});
    // One warning a boarding stop and kind, however many stops it names.
    const auto stopsText = [](const std::vector<int> &js, const auto &text, const QString &more, const QString &and_, const QString &comma) {
        constexpr size_t Named = 3;
        QStringList names;
        for (size_t m = 0; m < std::min(js.size(), Named); ++m)
            names << text(js[m]);
        if (js.size() > Named)
            return names.join(comma) + more.arg(js.size() - Named);
        const QString last = names.takeLast();
        return names.isEmpty() ? last : names.join(comma) + and_ + last;
    };
    const auto english = [&](const std::vector<int> &js) { return stopsText(js, stopText, QStringLiteral(" and %1 more stops"), QStringLiteral(" and "), QStringLiteral(", ")); };
    const auto japanese = [&](const std::vector<int> &js) { return stopsText(js, stopJapanese, QStringLiteral(" ほか %1 停留所"), QStringLiteral("、"), QStringLiteral("、")); };
    for (size_t k = 0; k < issuer.size(); ++k) {
        const int from = issuer[k];
        if (const std::vector<int> &js = large[k]; !js.empty()) {
            int least = MostFare, most = 0;
            for (int j : js) {
                least = std::min(least, fare[size_t(from)][size_t(j)]);
                most = std::max(most, fare[size_t(from)][size_t(j)]);
            }
            const QString yen = least == most ? QString::number(least) : QStringLiteral("%1 to %2").arg(least).arg(most);
            const QString text = js.size() == 1 ? QStringLiteral("the fare from %1 to %2 is %3 yen; the counters show three digits")
                                                : QStringLiteral("the fares from %1 to %2 are %3 yen; the counters show three digits");
            out.warnings.push_back({text.arg(stopText(from), english(js), yen),
                                    QStringLiteral("%1 から %2 までの運賃は %3 円です。運賃表示器は 3 桁までしか表示できません。")
                                        .arg(stopJapanese(from), japanese(js), least == most ? QString::number(least) : QStringLiteral("%1～%2").arg(least).arg(most))});
        }
        if (const std::vector<int> &js = missing[k]; !js.empty() && !out.noFares)
            out.warnings.push_back({QStringLiteral("no fare from %1 to %2; %3 0").arg(stopText(from), english(js),
                                                                                  js.size() == 1 ? QStringLiteral("the counter shows") : QStringLiteral("the counters show")),
                                    QStringLiteral("%1 から %2 までの運賃がありません。0 と表示します。").arg(stopJapanese(from), japanese(js))});
    }

    for (int j = 0; j < n; ++j) {
        const FeedRoutes::Stop &named = feed.named(pattern.stops[size_t(j)]);
        Hy3Format::Row row;
        try {
            row.StopName = FareCsv::stopName({named.name, named.line}, named.nameColumn);
        } catch (const FareCsv::Error &e) {
            throw FeedError(QStringLiteral("stops.txt"), e.line(), e.column(), e.words());
        }
        if (row.StopName.isEmpty())
            throw FeedError(QStringLiteral("stops.txt"), named.line, named.nameColumn, {QStringLiteral("the stop has no name"), QStringLiteral("停留所に名前がありません")});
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
    if (trip >= 0 && trip < pattern.headsigns.size()) {
        out.headsign = pattern.headsigns[trip];
        out.description = pattern.descriptions[trip];
    }
    if (progress)
        progress(1.0);
    return out;
}

namespace {

// An English name as the tape's CP932 holds it: letters with marks (ō, é)
// without them, full-width forms as plain ones.
QString plainLatin(const QString &name)
{
    // NFKD splits ō into o and a combining macron, which the next step removes as a non-spacing
    // mark. It also turns full-width Ａ into A.
    QString s = name.normalized(QString::NormalizationForm_KD);
    s.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return s.trimmed();
}

}

namespace {

// A headsign as the opening row says it: without a trailing 行き or 行,
// which the row adds.
QString destinationOf(const QString &headsign)
{
    for (const QString &bound : {QStringLiteral("行き"), QStringLiteral("行")})
        if (headsign.endsWith(bound) && headsign.size() > bound.size())
            return headsign.chopped(bound.size()).trimmed();
    return headsign;
}

QString tapeRow(const QString &text, int link, int sound)
{
    return QStringLiteral("%1,%2,%3").arg(FareCsv::quote(text)).arg(link).arg(sound);
}

QString sentence(const QString &text)
{
    return text.endsWith(u'.') ? text : text + u'.';
}

}

QByteArray Tape(const Import &import)
{
    const std::vector<ImportedStop> &s = import.stops;
    // The destination the bus shows, else the last stop; the trip's
    // description (経由 …) before it.
    const QString destination = import.headsign.isEmpty() ? s.back().name : destinationOf(import.headsign);
    const QString via = import.description.isEmpty() ? QString() : import.description + QStringLiteral("、");
    QStringList lines{tapeRow(QStringLiteral("ご乗車ありがとうございます。このバスは、%1%2行きです。").arg(via, destination), 0, 1)};
    // The English rows neither step the display again nor play a cue.
    const QString lastEnglish = plainLatin(s.back().english);
    if (destination == s.back().name && !lastEnglish.isEmpty())
        lines << tapeRow(sentence(QStringLiteral("This bus is bound for %1").arg(lastEnglish)), 0, 0);
    for (size_t j = 1; j < s.size(); ++j) {
        const bool last = j + 1 == s.size();
        lines << tapeRow((last ? QStringLiteral("終点、%1です。") : QStringLiteral("次は、%1です。")).arg(s[j].name), 1, 2);
        if (const QString english = plainLatin(s[j].english); !english.isEmpty())
            lines << tapeRow(sentence((last ? QStringLiteral("This is the last stop, %1") : QStringLiteral("The next stop is %1")).arg(english)), 0, 0);
    }
    return Cp932::encodeLossy(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QByteArray Names(const Import &import)
{
    // A name in kana already is not shown again as its reading.
    std::vector<StopNames::Names> names;
    // Each stop gets an entry even when both texts are empty, so that the entries stay in step
    // with the stops.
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
    // An unquoted field ends at the first comma. In a quoted one a comma is text and a doubled
    // quote stands for one, so "a ""b""" gives a "b".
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

// Returns nothing when the bytes aren't valid UTF-8. The Stateless flag makes a sequence cut off
// at the end count as an error too. decode() converts only when its result becomes a QString, so
// the text must be stored before hasError() is asked.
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

namespace {

QString in(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

// The files of route number: fare data, tape, names, running times.
struct RouteFiles
{
    QString fareData, tape, names, times;
    RouteFiles(int number, const QString &fareFolder, const QString &broadcastFolder)
        : fareData(in(fareFolder, QStringLiteral("%1.hy3").arg(number))),
          tape(in(broadcastFolder, QStringLiteral("%1tp.csv").arg(number))),
          names(in(broadcastFolder, StopNames::FileName(QString::number(number)))),
          times(in(broadcastFolder, QStringLiteral("%1times.csv").arg(number)))
    {
    }
};

}

QStringList Existing(int number, const QString &fareFolder, const QString &broadcastFolder)
{
    const RouteFiles f(number, fareFolder, broadcastFolder);
    QStringList there;
    for (const QString &path : {f.fareData, f.tape, f.names, f.times})
        if (QFileInfo::exists(path))
            there << path;
    return there;
}

int FirstFree(const QString &fareFolder, const QString &broadcastFolder)
{
    int number = 1;
    while (number < MostRouteNumber && !Existing(number, fareFolder, broadcastFolder).isEmpty())
        ++number;
    return number;
}

void Write(const Import &import, int number, const QString &fareFolder, const QString &broadcastFolder)
{
    const RouteFiles route(number, fareFolder, broadcastFolder);
    const QString readingsPath = in(broadcastFolder, QStringLiteral("readings.csv"));
    QByteArray old;
    try {
        old = WholeFile::Read(readingsPath, MostReadingsBytes);
    } catch (const RunTimeError &e) {
        if (e.number() != RunTimeError::FileNotFound)
            throw FeedError(readingsPath, 0, 0, {QStringLiteral("cannot read: %1").arg(e.description()),
                                                 QStringLiteral("読み込めません: %1").arg(e.description())});
    }
    // All files or none: a failure puts back what was replaced.
    std::vector<ReplaceTogether::Change> files{
        {route.fareData, Hy3Format::Write(import.rows)},
        {route.tape, Tape(import)},
        {route.names, Names(import)},
        {readingsPath, Readings(import, old)},
        {route.times, import.runningTimes.empty() ? std::nullopt : std::optional(Times(import))},
    };
    try {
        ReplaceTogether::Apply(files);
    } catch (const ReplaceTogether::Failure &f) {
        throw FeedError(f.path, 0, 0, {QStringLiteral("cannot write: %1").arg(f.why), QStringLiteral("書き込めません: %1").arg(f.why)});
    }
}

}
