#include "routes/FareCheck.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace FareCheck {

// Warnings alone do not make a table fail.
bool Result::failed() const
{
    return std::any_of(problems.begin(), problems.end(), [](const Problem &p) { return p.error; });
}

namespace {

// The fare counters show three digits.
constexpr int CounterLimit = 1000;

QString threeDigits(int v)
{
    // A fare of 1005 becomes 005, with the zeros kept.
    return QString::number(v % CounterLimit).rightJustified(3, u'0');
}

}

QString Problem::message() const
{
    const auto &n = numbers;
    switch (kind) {
    case Kind::EmptyCell:
        return QStringLiteral("an empty cell: the fare from stop %1 to stop %2 is taken as 0").arg(n[0]).arg(n[1]);
    case Kind::FourDigits:
        return QStringLiteral("the fare %1 from stop %2 to stop %3 has more than three digits: the counter shows %4")
            .arg(n[0]).arg(n[1]).arg(n[2]).arg(threeDigits(n[0]));
    case Kind::DoublesLate:
        return QStringLiteral("the fare %1 from stop %2 to stop %3 doubles to %4 with 深夜料金, which the counter shows as %5")
            .arg(n[0]).arg(n[1]).arg(n[2]).arg(2 * n[0]).arg(threeDigits(2 * n[0]));
    case Kind::FareFalls:
        return QStringLiteral("the fare from stop %1 to stop %2 (%3) is lower than to stop %4 before it (%5)")
            .arg(n[0]).arg(n[1]).arg(n[2]).arg(n[3]).arg(n[4]);
    case Kind::SharedTicket:
        return QStringLiteral("stops %1 %2 and %3 %4 share ticket number %5, but their fares to stop %6 differ (%7 and %8); "
                              "the panel shows one fare a ticket number")
            .arg(QString::number(n[0]), FareCsv::shown(texts[0]), QString::number(n[1]), FareCsv::shown(texts[1]), QString::number(n[2]),
                 QString::number(n[3]), QString::number(n[4]), QString::number(n[5]));
    case Kind::Worded:
        break;
    }
    return english;
}

QString Problem::japanese() const
{
    const auto &n = numbers;
    switch (kind) {
    case Kind::EmptyCell:
        return QStringLiteral("空欄です。停留所 %1 から停留所 %2 までの運賃は 0 とみなします").arg(n[0]).arg(n[1]);
    case Kind::FourDigits:
        return QStringLiteral("停留所 %2 から停留所 %3 までの運賃 %1 は 4 桁です。運賃表示器には %4 と表示されます")
            .arg(n[0]).arg(n[1]).arg(n[2]).arg(threeDigits(n[0]));
    case Kind::DoublesLate:
        return QStringLiteral("停留所 %2 から停留所 %3 までの運賃 %1 は深夜料金で %4 になり、運賃表示器には %5 と表示されます")
            .arg(n[0]).arg(n[1]).arg(n[2]).arg(2 * n[0]).arg(threeDigits(2 * n[0]));
    case Kind::FareFalls:
        return QStringLiteral("停留所 %1 から停留所 %2 までの運賃 (%3) が、その前の停留所 %4 までの運賃 (%5) より安くなっています")
            .arg(n[0]).arg(n[1]).arg(n[2]).arg(n[3]).arg(n[4]);
    case Kind::SharedTicket:
        return QStringLiteral("停留所 %1 %2 と %3 %4 は整理券番号 %5 が同じですが、停留所 %6 までの運賃が違います (%7 と %8)。"
                              "表示器は整理券番号ごとに一つの運賃を表示します")
            .arg(QString::number(n[0]), FareCsv::shown(texts[0]), QString::number(n[1]), FareCsv::shown(texts[1]), QString::number(n[2]),
                 QString::number(n[3]), QString::number(n[4]), QString::number(n[5]));
    case Kind::Worded:
        break;
    }
    return inJapanese.isEmpty() ? english : inJapanese;
}

namespace {

using FareCsv::Field;
using FareCsv::Record;

bool blank(const Field &f)
{
    return std::all_of(f.text.begin(), f.text.end(), [](QChar c) { return c.isSpace(); });
}

// The cells of a record up to its last one that is not blank (a
// spreadsheet pads its rows).
int cellCount(const Record &r)
{
    // The search runs from the back, so the distance to rend() is the count: A, 1 and two blank
    // cells give 2, a blank record gives 0.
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
    // A single line proves nothing, as it may be just a stop's name. Reading fields[0] below needs
    // lines without blank records, which table() has dropped.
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
        return Problem{true, lines[1]->line, cells, Problem::Kind::Worded, {}, {},
                       QStringLiteral("every line from line %1 on has %2 cells: this looks like a full table of fares in both directions; "
                                      "a fare table holds only the fares to each stop from the stops before it: keep the part below "
                                      "the diagonal, with each stop's name on the diagonal, and delete the rest")
                           .arg(lines[1]->line).arg(cells),
                       QStringLiteral("%1 行目からどの行も %2 セルあります。上りと下りの両方向の運賃表のようです。運賃表には各停留所までの"
                                      "それより前の停留所からの運賃だけを書きます。対角線より下の部分を残し、停留所名を対角線に置いて、残りを削除して下さい")
                           .arg(lines[1]->line).arg(cells)};
    // Names first, then fares: 駅前 / 市役所,180 / 中央公園,210,170.
    const bool namesLeft = std::all_of(lines.begin() + 1, lines.end(), [](const Record *r) {
        return cellCount(*r) >= 2 && isText(r->fields[0])
               && std::all_of(r->fields.begin() + 1, r->fields.begin() + cellCount(*r), [](const Field &f) { return !isText(f); });
    });
    if (namesLeft)
        return Problem{true, lines[1]->line, 1, Problem::Kind::Worded, {}, {},
                       QStringLiteral("the stop names are down the left side, as in a fare chart (早見表): %1 begins a line of fares; "
                                      "in a fare table line j holds the fares from stops 1 to j − 1 and then stop j's name, "
                                      "so move each name to the end of its line")
                           .arg(FareCsv::shown(lines[1]->fields[0].text)),
                       QStringLiteral("停留所名が左端に並んでいます (早見表の形)。%1 が運賃の行の先頭にあります。運賃表では j 行目に停留所 1～j−1 "
                                      "からの運賃、その後に停留所 j の名前を書きます。各行の名前を行の最後に移して下さい")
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

// A number or a text as an argument of a message.
template<typename T>
QString argText(const T &v)
{
    if constexpr (std::is_integral_v<T>)
        return QString::number(v);
    else
        return QString(v);
}

// A message in English and in Japanese with the same arguments.
struct Words
{
    QString english, japanese;
};

template<typename... Args>
Words words(const QString &english, const QString &japanese, const Args &...args)
{
    if constexpr (sizeof...(Args) == 0)
        return {english, japanese};
    else
        return {english.arg(argText(args)...), japanese.arg(argText(args)...)};
}

// Where stop j's fares are, and its name, in Japanese.
QString faresBeforeJa(int j)
{
    return j == 2 ? QStringLiteral("停留所 1 からの運賃") : QStringLiteral("停留所 1～%1 からの運賃").arg(j - 1);
}

QString nameColumnJa(int j)
{
    return j == 1 ? QStringLiteral("行の 1 列目") : QStringLiteral("行の %1 列目 (%2の後)").arg(j).arg(faresBeforeJa(j));
}

// Where a stop's line is and which of its cells says its ticket number.
struct StopLine
{
    const Record *record = nullptr;
    // The name's own column when the line gives no ticket number, so that a message about the
    // number still points at a cell.
    int ticketColumn = 0;
    bool sound = false;  // its name, ticket number and fares all read
};

}

Result table(const std::vector<Record> &records, Headers headers)
{
    Result out;
    const auto add = [&](bool error, const Field &f, int column, const Words &w) {
        out.problems.push_back({error, f.line, column, Problem::Kind::Worded, {}, {}, w.english, w.japanese});
    };
    // A cell's warning, worded when asked for.
    const auto addCell = [&](bool error, const Field &f, int column, Problem::Kind kind, std::array<int, 6> numbers,
                             std::array<QString, 2> texts = {}) {
        out.problems.push_back({error, f.line, column, kind, numbers, std::move(texts), {}, {}});
    };

    // The editor's grid keeps its empty rows: each is a stop still.
    std::vector<const Record *> lines;
    for (const Record &r : records)
        if (headers == Headers::None || cellCount(r) > 0)
            lines.push_back(&r);
    const int firstLine = records.empty() ? 1 : records.front().line;
    if (const QString separator = otherSeparator(lines); !separator.isEmpty()) {
        const Words w = words(QStringLiteral("the cells are separated by %1, but this table is read with commas between its cells; "
                                             "save it as CSV with commas, or import it in the route editor (路線データの編集), which reads either"),
                              QStringLiteral("セルが%1で区切られていますが、この表はコンマ区切りで読みます。コンマ区切りの CSV で保存するか、"
                                             "どちらも読める路線データの編集で取り込んで下さい"),
                              separator);
        const QString ja = separator == QLatin1String("tabs") ? QStringLiteral("タブ") : QStringLiteral("セミコロン");
        out.problems.push_back({true, lines[0]->line, 1, Problem::Kind::Worded, {}, {}, w.english, QString(w.japanese).replace(separator, ja)});
        return out;
    }
    if (const std::optional<Problem> layout = headers != Headers::None ? otherLayout(lines) : std::nullopt) {
        out.problems.push_back(*layout);
        return out;
    }
    const size_t first = headers == Headers::Skip ? headerCount(lines) : 0;
    for (size_t n = 0; n < first; ++n)
        out.headerLines.push_back(lines[n]->line);
    if (first == lines.size()) {
        out.problems.push_back({true, firstLine, 1, Problem::Kind::Worded, {}, {}, QStringLiteral("the table has no stops"), QStringLiteral("表に停留所がありません")});
        return out;
    }

    std::vector<StopLine> where;
    for (size_t n = first; n < lines.size(); ++n) {
        const Record &r = *lines[n];
        const int j = int(out.stops.size()) + 1;
        const auto at = [&](int column) -> const Field & { return r.fields[size_t(column - 1)]; };
        if (j > FareTriangle::MostStops) {
            add(true, at(1), 1, words(QStringLiteral("stop %1; the panel holds at most %2 stops"), QStringLiteral("停留所 %1: 停留所は %2 までです"), j, FareTriangle::MostStops));
            break;
        }
        const int cells = cellCount(r);
        FareTriangle::Stop stop;
        stop.ticket = j;
        StopLine line{&r, j, true};
        if (cells == 0) {
            // A cleared row of the grid, which holds all its cells.
            add(true, at(j), j, words(QStringLiteral("stop %1 is empty: give its name, or remove the stop"), QStringLiteral("停留所 %1 が空です。名前を入れるか、停留所を削除して下さい"), j));
            out.stops.push_back(std::move(stop));
            where.push_back({&r, j, false});
            continue;
        }
        // What a file's line looks like when it is none of a stop's.
        const bool odd = headers != Headers::None && !fitsStop(r, j);
        const int split = odd && cells > j ? splitThousands(r, j + 1) : 0;
        if (odd && cells == 1 && j > 2 && n + 1 == lines.size() && isText(at(1))) {
            add(true, at(1), 1, words(QStringLiteral("%1 stands alone under the table: it looks like a note, not stop %2's line; "
                                                     "delete it or move it out of the table"),
                                      QStringLiteral("表の下に %1 だけがあります。停留所 %2 の行ではなく注記のようです。削除するか表の外に移して下さい"),
                                      FareCsv::shown(at(1).text), j));
            break;
        } else if (cells < j) {
            add(true, at(cells), cells, Words{QStringLiteral("the line ends at column %1, but stop %2's name belongs in column %2, after %3")
                                                  .arg(cells).arg(j).arg(faresBefore(j)),
                                              QStringLiteral("行が %1 列目で終わっていますが、停留所 %2 の名前は %3 の後の %2 列目に入ります")
                                                  .arg(cells).arg(j).arg(faresBeforeJa(j))});
            line.sound = false;
        } else if (split > 0) {
            add(true, at(split), split, words(QStringLiteral("%1 and %2 look like one fare, %1,%2, split at its comma: write it as %1%2, "
                                                             "without the comma, or keep \"%1,%2\" in quotes"),
                                              QStringLiteral("%1 と %2 は、コンマで分かれた一つの運賃 %1,%2 のようです。コンマなしで %1%2 と書くか、"
                                                             "\"%1,%2\" と引用符で囲んで下さい"),
                                              at(split).text.trimmed(), at(split + 1).text.trimmed()));
            line.sound = false;
        } else if (cells > j && isNumber(at(j)) && !isNumber(at(j + 1))) {
            add(true, at(j + 1), j + 1, Words{QStringLiteral("one cell too many: stop %1's name %2 is in column %3, but it belongs in column %1, after %4")
                                                  .arg(j).arg(FareCsv::shown(at(j + 1).text)).arg(j + 1).arg(faresBefore(j)),
                                              QStringLiteral("セルが一つ多すぎます。停留所 %1 の名前 %2 が %3 列目にありますが、%4 の後の %1 列目に入ります")
                                                  .arg(j).arg(FareCsv::shown(at(j + 1).text)).arg(j + 1).arg(faresBeforeJa(j))});
            line.sound = false;
        } else if (cells > j + 1) {
            add(true, at(j + 2), j + 2, words(QStringLiteral("%1 after stop %2's name and ticket number; nothing may follow them"),
                                              QStringLiteral("停留所 %2 の名前と整理券番号の後に %1 があります。その後には何も書けません"),
                                              FareCsv::shown(at(j + 2).text), j));
            line.sound = false;
        }
        if (!line.sound) {
            out.stops.push_back(std::move(stop));
            where.push_back(line);
            continue;
        }

        if (blank(at(j))) {
            add(true, at(j), j, Words{QStringLiteral("stop %1 has no name: %2 holds the stop's name").arg(j).arg(nameColumn(j)),
                                      QStringLiteral("停留所 %1 に名前がありません。名前は%2 に入ります").arg(j).arg(nameColumnJa(j))});
            line.sound = false;
        } else if (at(j).text.contains(u'\n') || at(j).text.contains(u'\r')) {
            add(true, at(j), j, words(QStringLiteral("stop %1's name %2 has a line break in it (a cell of two lines); a stop name is one line: "
                                                     "join its lines in the cell"),
                                      QStringLiteral("停留所 %1 の名前 %2 に改行があります (2 行のセル)。停留所名は 1 行です。セルの中の行をつなげて下さい"),
                                      j, FareCsv::shown(at(j).text)));
            line.sound = false;
        } else {
            try {
                stop.name = FareCsv::stopName(at(j), j);
            } catch (const FareCsv::Error &e) {
                add(true, at(j), j, Words{e.message(), e.japanese()});
                line.sound = false;
            }
        }
        if (cells == j + 1) {
            line.ticketColumn = j + 1;
            const std::optional<qlonglong> ticket = FareCsv::number(at(j + 1).text);
            if (!ticket || *ticket < FareTriangle::NoTicket || *ticket > Hy3Format::ValueCount) {
                add(true, at(j + 1), j + 1, words(QStringLiteral("the ticket number %1 is not a whole number from 1 to %2, or 0 where nobody boards"),
                                                  QStringLiteral("整理券番号 %1 は 1～%2 の整数 (乗車のない停留所は 0) ではありません"),
                                                  FareCsv::shown(at(j + 1).text), Hy3Format::ValueCount));
                line.sound = false;
            } else {
                stop.ticket = int(*ticket);
            }
        } else if (j > Hy3Format::ValueCount) {
            add(true, at(j), j, words(QStringLiteral("stop %1 %2 needs a ticket number in column %3: ticket numbers go up to %4, so a stop after the %4th shares one with an earlier stop"),
                                      QStringLiteral("停留所 %1 %2 には %3 列目に整理券番号が要ります。整理券番号は %4 までなので、%4 番目より後の停留所は前の停留所と番号を共有します"),
                                      j, FareCsv::shown(at(j).text), j + 1, Hy3Format::ValueCount));
            line.sound = false;
        }
        for (int i = 1; i < j; ++i) {
            const Field &cell = at(i);
            if (out.stops[size_t(i - 1)].ticket == FareTriangle::NoTicket) {
                if (!blank(cell))
                    add(false, cell, i, words(QStringLiteral("nobody boards at stop %1 (ticket number 0), so %2 from it to stop %3 is not used"),
                                              QStringLiteral("停留所 %1 は乗車がない (整理券番号 0) ので、停留所 %3 までの %2 は使われません"),
                                              i, FareCsv::shown(cell.text), j));
                stop.fares.push_back(0);
                continue;
            }
            if (blank(cell)) {
                addCell(false, cell, i, Problem::Kind::EmptyCell, {i, j});
                stop.fares.push_back(0);
                continue;
            }
            const std::optional<qlonglong> fare = FareCsv::number(cell.text);
            if (!fare || !FareTriangle::isFare(*fare)) {
                add(true, cell, i, words(QStringLiteral("%1 is not a fare: a whole number from 0 to %2, -1, or an empty cell"),
                                         QStringLiteral("%1 は運賃ではありません。運賃は 0～%2 の整数、-1 または空欄です"),
                                         FareCsv::shown(cell.text), FareTriangle::MostFare));
                line.sound = false;
                stop.fares.push_back(0);
                continue;
            }
            const int v = int(*fare);
            if (v >= CounterLimit)
                addCell(false, cell, i, Problem::Kind::FourDigits, {v, i, j});
            else if (2 * v >= CounterLimit)
                addCell(false, cell, i, Problem::Kind::DoublesLate, {v, i, j});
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
                addCell(true, cellOf(j, i), int(i) + 1,
                    Problem::Kind::SharedTicket, {int(f) + 1, int(i) + 1, stops[i].ticket, int(j) + 1, stops[j].fares[f], stops[j].fares[i]},
                    {cellOf(f, f).text, cellOf(i, i).text});
            // Riding on should never cost less than getting off one stop before.
            const int16_t fare = stops[j].fares[i];
            if (i + 1 < j && where[j - 1].sound && fare > 0 && stops[j - 1].fares[i] > fare)
                addCell(false, cellOf(j, i), int(i) + 1, Problem::Kind::FareFalls, {int(i) + 1, int(j) + 1, fare, int(j), stops[j - 1].fares[i]});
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
            add(false, cellOf(j, j), int(j) + 1,
                words(QStringLiteral("stop %1 has the same name as stop %2, %3; check that it is not given twice"),
                      QStringLiteral("停留所 %1 は停留所 %2 と同じ名前 %3 です。二重に入っていないか確かめて下さい"),
                      j + 1, earlier->second + 1, FareCsv::shown(cellOf(j, j).text)));
    }

    if (!out.failed()) {
        if (stops.size() == 1)
            add(false, cellOf(0, 0), 1, words(QStringLiteral("the route has one stop: the console sets a route from a stop to a later one, so it refuses this one"),
                                              QStringLiteral("停留所が一つだけです。操作盤は停留所から後の停留所までの路線を設定するので、この路線は設定できません")));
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
                const bool one = from == ticket - 1;
                const QString which = one ? QStringLiteral("ticket number %1 is").arg(from) : QStringLiteral("ticket numbers %1 to %2 are").arg(from).arg(ticket - 1);
                const QString whichJa = one ? QStringLiteral("整理券番号 %1").arg(from) : QStringLiteral("整理券番号 %1～%2").arg(from).arg(ticket - 1);
                add(false, cellOf(j, size_t(where[j].ticketColumn - 1)), where[j].ticketColumn,
                    Words{QStringLiteral("%1 never issued before stop %2 takes ticket %3: %4 blank").arg(which).arg(j + 1).arg(ticket)
                              .arg(one ? QStringLiteral("its counter stays") : QStringLiteral("their counters stay")),
                          QStringLiteral("%1 はどの停留所でも発行されません (停留所 %2 が整理券 %3 を発行します)。その運賃表示器は空白のままです")
                              .arg(whichJa).arg(j + 1).arg(ticket)});
            }
        }
    }
    // Mostly in order already: the line by line checks come first.
    const auto before = [](const Problem &a, const Problem &b) { return std::pair(a.line, a.column) < std::pair(b.line, b.column); };
    if (!std::is_sorted(out.problems.begin(), out.problems.end(), before))
        std::stable_sort(out.problems.begin(), out.problems.end(), before);
    return out;
}

}
