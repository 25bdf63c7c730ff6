/*
 * Reads a route's running times, one number a line, and takes them only when the whole file fits
 * the route. Parse does the checking and returns either the seconds or a problem text; Read finds
 * and loads the file, and turns every failure into an empty result.
 */
#include "app/RunningTimes.h"

#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "sound/BroadcastData.h"

#include <QList>
#include <QtGlobal>

namespace RunningTimes {

Parsed Parse(const QByteArray &file, int rows)
{
    QList<QByteArray> lines = file.split('\n');
    // A closing line break leaves one empty piece: "0\n95\n" splits into three. Only that one is
    // dropped; a blank line elsewhere is refused as no number.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return {{}, QStringLiteral("the file is empty")};
    Parsed out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        bool ok = false;
        const int seconds = line.trimmed().toInt(&ok);
        if (!ok || seconds < 0 || seconds > MostSeconds)
            return {{}, QStringLiteral("line %1 is not a whole number of seconds from 0 to %2").arg(i + 1).arg(MostSeconds)};
        out.seconds.push_back(seconds);
    }
    // Times are matched to rows by position, so a missing line would shift those after it.
    if (int(out.seconds.size()) != rows)
        return {{}, QStringLiteral("it has %1 lines for %2 rows of the route").arg(out.seconds.size()).arg(rows)};
    return out;
}

std::optional<std::vector<int>> Read(const QString &folder, const QString &route, int rows)
{
    const QString name = route + QStringLiteral("times.csv");
    const QString path = BroadcastData::FindFile(folder, name);
    if (path.isEmpty())
        return std::nullopt;
    QString problem;
    try {
        Parsed parsed = Parse(WholeFile::Read(path, MaxFileBytes), rows);
        if (parsed.problem.isEmpty())
            return std::move(parsed.seconds);
        problem = parsed.problem;
    } catch (const RunTimeError &e) {
        problem = e.description();
    }
    // A missing file returned silently above; only one that exists but is unusable is reported.
    qWarning("%s: %s; auto-run waits the fixed dwell", qUtf8Printable(path), qUtf8Printable(problem));
    return std::nullopt;
}

} // namespace RunningTimes
