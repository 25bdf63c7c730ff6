#include "routes/FareCheck.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace FareCheck {

bool Result::failed() const
{
    return std::any_of(problems.begin(), problems.end(), [](const Problem &p) { return p.error; });
}

namespace {

using FareCsv::Field;
using FareCsv::Record;

// The fare counters show three digits.
constexpr int CounterLimit = 1000;

bool blank(const Field &f)
{
    return f.text.trimmed().isEmpty();
}

// The cells of a record up to its last one that is not blank (a
// spreadsheet pads its rows).
int cellCount(const Record &r)
{
    const auto last = std::find_if_not(r.fields.rbegin(), r.fields.rend(), blank);
    return int(r.fields.rend() - last);
}

bool isNumber(const Field &f)
{
    return FareCsv::number(f.text).has_value();
}

// A number, also one with invisible characters in it (a stray byte-order
// mark): a line holding one is meant as a line of fares.
bool looksLikeNumber(const Field &f)
{
    QString t;
    for (QChar c : f.text)
        if (c.category() != QChar::Other_Format)
            t += c;
    return FareCsv::number(t).has_value();
}

// Whether a line has the shape of stop j's line: the fares from stops 1
// to j − 1, a name that is no number, and perhaps a ticket number.
bool fitsStop(const Record &r, int j)
{
    const int cells = cellCount(r);
    if (cells != j && !(cells == j + 1 && isNumber(r.fields[size_t(j)])))
        return false;
    return !isNumber(r.fields[size_t(j - 1)]);
}

// The lines before the first stop that cannot be stops: the count after
// which the most lines (of the first few) have the shape of stops 1, 2, …,
// then the one whose lines have it to the end, then the fewest. A faulty
// cell in a line of the right shape keeps the line a stop's.
size_t headerCount(const std::vector<const Record *> &lines)
{
    constexpr size_t MostHeaders = 10, Looked = 8;
    size_t best = 0;
    std::pair<size_t, bool> bestFit{0, false};
    for (size_t k = 0; k < lines.size() && k <= MostHeaders; ++k) {
        size_t fit = 0;
        while (fit < Looked && k + fit < lines.size() && fitsStop(*lines[k + fit], int(fit) + 1))
            ++fit;
        const std::pair<size_t, bool> score{fit, fit == Looked || k + fit == lines.size()};
        if (score > bestFit) {
            best = k;
            bestFit = score;
        }
    }
    return best;
}

// The separator a comma-less table was written with, when every line is one
// cell and the cells hold tabs or semicolons.
QString otherSeparator(const std::vector<const Record *> &lines)
{
    if (lines.size() < 2 || std::any_of(lines.begin(), lines.end(), [](const Record *r) { return cellCount(*r) > 1; }))
        return {};
    const auto holds = [&](QChar c) {
        return std::any_of(lines.begin(), lines.end(), [c](const Record *r) { return r->fields[0].text.contains(c); });
    };
    if (holds(u'\t'))
        return QStringLiteral("tabs");
    if (holds(u';'))
        return QStringLiteral("semicolons");
    return {};
}

bool isText(const Field &f)
{
    return !blank(f) && !isNumber(f);
}

// Tables laid out otherwise than a fare table, told as what they look like
// and what to do: a fare chart (早見表) with the names down the left side,
// and a full table of fares in both directions.
std::optional<Problem> otherLayout(const std::vector<const Record *> &lines)
{
    if (lines.size() < 3)
        return std::nullopt;
    // Every line of one length: the fares both ways, stop by stop.
    // (Three lines of a fare table never have one length.)
    const int cells = cellCount(*lines[1]);
    const bool matrix = lines.size() >= 4 && cells >= int(lines.size()) - 1 && std::all_of(lines.begin() + 1, lines.end(), [cells](const Record *r) {
        return cellCount(*r) == cells;
    });
    if (matrix)
        return Problem{true, lines[1]->line, cells,
                       QStringLiteral("every line from line %1 on has %2 cells: this looks like a full table of fares in both directions; "
                                      "a fare table holds only the fares to each stop from the stops before it: keep the part below "
                                      "the diagonal, with each stop's name on the diagonal, and delete the rest")
                           .arg(lines[1]->line).arg(cells)};
    // Names first, then fares: 駅前 / 市役所,180 / 中央公園,210,170.
    const bool namesLeft = std::all_of(lines.begin() + 1, lines.end(), [](const Record *r) {
        return cellCount(*r) >= 2 && isText(r->fields[0])
               && std::all_of(r->fields.begin() + 1, r->fields.begin() + cellCount(*r), [](const Field &f) { return !isText(f); });
    });
    if (namesLeft)
        return Problem{true, lines[1]->line, 1,
                       QStringLiteral("the stop names are down the left side, as in a fare chart (早見表): %1 begins a line of fares; "
                                      "in a fare table line j holds the fares from stops 1 to j − 1 and then stop j's name, "
                                      "so move each name to the end of its line")
                           .arg(FareCsv::shown(lines[1]->fields[0].text))};
    return std::nullopt;
}

// A fare of four digits written with a thousands separator and split at
// its comma ("1,200" unquoted): the column of its first part.
int splitThousands(const Record &r, int before)
{
    const auto digits = [](const Field &f, qsizetype least, qsizetype most) {
        const QString t = f.text.trimmed();
        return t.size() >= least && t.size() <= most && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    };
    for (int c = 1; c < before && c < int(r.fields.size()); ++c)
        if (digits(r.fields[size_t(c - 1)], 1, 2) && digits(r.fields[size_t(c)], 3, 3))
            return c;
    return 0;
}

QString faresBefore(int j)
{
    return j == 2 ? QStringLiteral("the fare from stop 1") : QStringLiteral("the fares from stops 1 to %1").arg(j - 1);
}

// Where stop j's name is: "column j of its line, after the fares …".
QString nameColumn(int j)
{
    return j == 1 ? QStringLiteral("column 1 of its line") : QStringLiteral("column %1 of its line, after %2,").arg(j).arg(faresBefore(j));
}

QString threeDigits(int v)
{
    return QString::number(v % CounterLimit).rightJustified(3, u'0');
}

// Where a stop's line is and which of its cells says its ticket number.
struct StopLine
{
    const Record *record = nullptr;
    int ticketColumn = 0;
    bool sound = false;  // its name, ticket number and fares all read
};

}

Result table(const std::vector<Record> &records, Headers headers)
{
    Result out;
    const auto add = [&](bool error, const Field &f, int column, const QString &message) {
        out.problems.push_back({error, f.line, column, message});
    };

    // The editor's grid keeps its empty rows: each is a stop still.
    std::vector<const Record *> lines;
    for (const Record &r : records)
        if (headers == Headers::None || cellCount(r) > 0)
            lines.push_back(&r);
    const int firstLine = records.empty() ? 1 : records.front().line;
    if (const QString separator = otherSeparator(lines); !separator.isEmpty()) {
        out.problems.push_back({true, lines[0]->line, 1,
                                QStringLiteral("the cells are separated by %1, but this table is read with commas between its cells; "
                                               "save it as CSV with commas, or import it in the route editor (路線データの編集), which reads either")
                                    .arg(separator)});
        return out;
    }
    if (const std::optional<Problem> layout = headers == Headers::Skip ? otherLayout(lines) : std::nullopt) {
        out.problems.push_back(*layout);
        return out;
    }
    const size_t first = headers == Headers::Skip ? headerCount(lines) : 0;
    for (size_t n = 0; n < first; ++n)
        out.headerLines.push_back(lines[n]->line);
    if (first == lines.size()) {
        out.problems.push_back({true, firstLine, 1, QStringLiteral("the table has no stops")});
        return out;
    }

    std::vector<StopLine> where;
    for (size_t n = first; n < lines.size(); ++n) {
        const Record &r = *lines[n];
        const int j = int(out.stops.size()) + 1;
        const auto at = [&](int column) -> const Field & { return r.fields[size_t(column - 1)]; };
        if (j > FareTriangle::MostStops) {
            add(true, at(1), 1, QStringLiteral("stop %1; the panel holds at most %2 stops").arg(j).arg(FareTriangle::MostStops));
            break;
        }
        const int cells = cellCount(r);
        FareTriangle::Stop stop;
        stop.ticket = j;
        StopLine line{&r, j, true};
        if (cells == 0) {
            // A cleared row of the grid, which holds all its cells.
            add(true, at(j), j, QStringLiteral("stop %1 is empty: give its name, or remove the stop").arg(j));
            out.stops.push_back(std::move(stop));
            where.push_back({&r, j, false});
            continue;
        }
        // What a file's line looks like when it is none of a stop's.
        const bool odd = headers == Headers::Skip && !fitsStop(r, j);
        const int split = odd && cells > j ? splitThousands(r, j + 1) : 0;
        if (odd && cells == 1 && j > 2 && n + 1 == lines.size() && isText(at(1))) {
            add(true, at(1), 1, QStringLiteral("%1 stands alone under the table: it looks like a note, not stop %2's line; "
                                               "delete it or move it out of the table")
                                    .arg(FareCsv::shown(at(1).text)).arg(j));
            break;
        } else if (cells < j) {
            add(true, at(cells), cells, QStringLiteral("the line ends at column %1, but stop %2's name belongs in column %2, after %3")
                                            .arg(cells).arg(j).arg(faresBefore(j)));
            line.sound = false;
        } else if (split > 0) {
            add(true, at(split), split, QStringLiteral("%1 and %2 look like one fare, %1,%2, split at its comma: write it as %1%2, "
                                                       "without the comma, or keep \"%1,%2\" in quotes")
                                            .arg(at(split).text.trimmed(), at(split + 1).text.trimmed()));
            line.sound = false;
        } else if (cells > j && isNumber(at(j)) && !isNumber(at(j + 1))) {
            add(true, at(j + 1), j + 1, QStringLiteral("one cell too many: stop %1's name %2 is in column %3, but it belongs in column %1, after %4")
                                            .arg(j).arg(FareCsv::shown(at(j + 1).text)).arg(j + 1).arg(faresBefore(j)));
            line.sound = false;
        } else if (cells > j + 1) {
            add(true, at(j + 2), j + 2, QStringLiteral("%1 after stop %2's name and ticket number; nothing may follow them").arg(FareCsv::shown(at(j + 2).text)).arg(j));
            line.sound = false;
        }
        if (!line.sound) {
            out.stops.push_back(std::move(stop));
            where.push_back(line);
            continue;
        }

        if (blank(at(j))) {
            add(true, at(j), j, QStringLiteral("stop %1 has no name: %2 holds the stop's name").arg(j).arg(nameColumn(j)));
            line.sound = false;
        } else if (at(j).text.contains(u'\n') || at(j).text.contains(u'\r')) {
            add(true, at(j), j, QStringLiteral("stop %1's name %2 has a line break in it (a cell of two lines); a stop name is one line: "
                                               "join its lines in the cell")
                                    .arg(j).arg(FareCsv::shown(at(j).text)));
            line.sound = false;
        } else {
            try {
                stop.name = FareCsv::stopName(at(j), j);
            } catch (const FareCsv::Error &e) {
                add(true, at(j), j, e.message());
                line.sound = false;
            }
        }
        if (cells == j + 1) {
            line.ticketColumn = j + 1;
            const std::optional<qlonglong> ticket = FareCsv::number(at(j + 1).text);
            if (!ticket || *ticket < FareTriangle::NoTicket || *ticket > Hy3Format::ValueCount) {
                add(true, at(j + 1), j + 1, QStringLiteral("the ticket number %1 is not a whole number from 1 to %2, or 0 where nobody boards")
                                                .arg(FareCsv::shown(at(j + 1).text)).arg(Hy3Format::ValueCount));
                line.sound = false;
            } else {
                stop.ticket = int(*ticket);
            }
        } else if (j > Hy3Format::ValueCount) {
            add(true, at(j), j, QStringLiteral("stop %1 %2 needs a ticket number in column %3: ticket numbers go up to %4, so a stop after the %4th shares one with an earlier stop")
                                    .arg(j).arg(FareCsv::shown(at(j).text)).arg(j + 1).arg(Hy3Format::ValueCount));
            line.sound = false;
        }
        for (int i = 1; i < j; ++i) {
            const Field &cell = at(i);
            if (out.stops[size_t(i - 1)].ticket == FareTriangle::NoTicket) {
                if (!blank(cell))
                    add(false, cell, i, QStringLiteral("nobody boards at stop %1 (ticket number 0), so %2 from it to stop %3 is not used")
                                            .arg(i).arg(FareCsv::shown(cell.text)).arg(j));
                stop.fares.push_back(0);
                continue;
            }
            if (blank(cell)) {
                add(false, cell, i, QStringLiteral("an empty cell: the fare from stop %1 to stop %2 is taken as 0").arg(i).arg(j));
                stop.fares.push_back(0);
                continue;
            }
            const std::optional<qlonglong> fare = FareCsv::number(cell.text);
            if (!fare || !FareTriangle::isFare(*fare)) {
                add(true, cell, i, QStringLiteral("%1 is not a fare: a whole number from 0 to %2, -1, or an empty cell").arg(FareCsv::shown(cell.text)).arg(FareTriangle::MostFare));
                line.sound = false;
                stop.fares.push_back(0);
                continue;
            }
            const int v = int(*fare);
            if (v >= CounterLimit)
                add(false, cell, i, QStringLiteral("the fare %1 from stop %2 to stop %3 has more than three digits: the counter shows %4").arg(v).arg(i).arg(j).arg(threeDigits(v)));
            else if (2 * v >= CounterLimit)
                add(false, cell, i, QStringLiteral("the fare %1 from stop %2 to stop %3 doubles to %4 with 深夜料金, which the counter shows as %5")
                                        .arg(v).arg(i).arg(j).arg(2 * v).arg(threeDigits(2 * v)));
            stop.fares.push_back(int16_t(v));
        }
        out.stops.push_back(std::move(stop));
        where.push_back(line);
    }

    const std::vector<FareTriangle::Stop> &stops = out.stops;
    const auto cellOf = [&](size_t j, size_t i) -> const Field & { return where[j].record->fields[i]; };
    for (size_t j = 0; j < stops.size(); ++j) {
        if (!where[j].sound)
            continue;
        std::map<int, size_t> issuer;  // ticket number -> first stop before j issuing it
        for (size_t i = 0; i < j; ++i) {
            if (!where[i].sound || stops[i].ticket == FareTriangle::NoTicket)
                continue;
            const auto [firstIssuer, added] = issuer.try_emplace(stops[i].ticket, i);
            const size_t f = firstIssuer->second;
            if (!added && stops[j].fares[i] != stops[j].fares[f])
                add(true, cellOf(j, i), int(i) + 1,
                    QStringLiteral("stops %1 %2 and %3 %4 share ticket number %5, but their fares to stop %6 differ (%7 and %8); "
                                   "the panel shows one fare a ticket number")
                        .arg(f + 1).arg(FareCsv::shown(cellOf(f, f).text)).arg(i + 1).arg(FareCsv::shown(cellOf(i, i).text))
                        .arg(stops[i].ticket).arg(j + 1).arg(stops[j].fares[f]).arg(stops[j].fares[i]));
            // Riding on should never cost less than getting off one stop before.
            const int16_t fare = stops[j].fares[i];
            if (i + 1 < j && where[j - 1].sound && fare > 0 && stops[j - 1].fares[i] > fare)
                add(false, cellOf(j, i), int(i) + 1, QStringLiteral("the fare from stop %1 to stop %2 (%3) is lower than to stop %4 before it (%5)")
                                                         .arg(i + 1).arg(j + 1).arg(fare).arg(j).arg(stops[j - 1].fares[i]));
        }
    }

    // The same name twice: often a stop pasted twice (a loop passes one
    // stop twice, which stays as it is).
    std::map<QByteArray, size_t> named;
    for (size_t j = 0; j < stops.size(); ++j) {
        if (!where[j].sound)
            continue;
        const auto [earlier, added] = named.try_emplace(stops[j].name, j);
        if (!added)
            add(false, cellOf(j, j), int(j) + 1, QStringLiteral("stop %1 has the same name as stop %2, %3; check that it is not given twice")
                                                    .arg(j + 1).arg(earlier->second + 1).arg(FareCsv::shown(cellOf(j, j).text)));
    }

    if (!out.failed()) {
        if (stops.size() == 1)
            add(false, cellOf(0, 0), 1, QStringLiteral("the route has one stop: the console sets a route from a stop to a later one, so it refuses this one"));
        // A ticket number below a stop's that no stop of the route issues:
        // its counter stays blank all the way. (One issued by a later stop
        // is fine.)
        std::set<int> issued, anywhere;
        for (const FareTriangle::Stop &stop : stops)
            anywhere.insert(stop.ticket);
        for (size_t j = 0; j < stops.size(); ++j) {
            const int ticket = stops[j].ticket;
            if (ticket == FareTriangle::NoTicket)
                continue;
            if (issued.insert(ticket).second && ticket > 1 && !anywhere.count(ticket - 1)) {
                int from = ticket - 1;
                while (from > 1 && !anywhere.count(from - 1))
                    --from;
                const QString which = from == ticket - 1 ? QStringLiteral("ticket number %1 is").arg(from)
                                                         : QStringLiteral("ticket numbers %1 to %2 are").arg(from).arg(ticket - 1);
                add(false, cellOf(j, size_t(where[j].ticketColumn - 1)), where[j].ticketColumn,
                    QStringLiteral("%1 never issued before stop %2 takes ticket %3: %4 blank").arg(which).arg(j + 1).arg(ticket)
                        .arg(from == ticket - 1 ? QStringLiteral("its counter stays") : QStringLiteral("their counters stay")));
            }
        }
    }
    std::stable_sort(out.problems.begin(), out.problems.end(),
                     [](const Problem &a, const Problem &b) { return std::pair(a.line, a.column) < std::pair(b.line, b.column); });
    return out;
}

}
