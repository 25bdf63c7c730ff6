#include "platform/AdditionsFile.h"

#include "platform/IniText.h"
#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A value as QSettings reads it back: plain when it holds only letters,
// digits and path marks; otherwise quoted, with backslash escapes for the
// quote, the backslash and control characters (a hex escape goes on over
// hex digits, so one right after it is escaped too). A leading @ marks a
// typed value there and is doubled.
QByteArray iniValue(const QString &text)
{
    const QString value = text.startsWith(u'@') ? u'@' + text : text;
    const bool plain = std::all_of(value.begin(), value.end(), [](QChar c) {
        return c.unicode() < 0x80 && (c.isLetterOrNumber() || QStringView(u"@._-+/:~").contains(c));
    });
    if (plain)
        return value.toUtf8();
    QString quoted = QStringLiteral("\"");
    bool afterHex = false;
    for (QChar c : value) {
        const bool named = c == u'\\' || c == u'"' || c == u'\n' || c == u'\r' || c == u'\t';
        const bool hex = !named && (c.unicode() < 0x20 || c.unicode() == 0x7F || (afterHex && isHexDigit(c)));
        if (c == u'\n')
            quoted += QStringLiteral("\\n");
        else if (c == u'\r')
            quoted += QStringLiteral("\\r");
        else if (c == u'\t')
            quoted += QStringLiteral("\\t");
        else if (named)
            quoted += u'\\' + QString(c);
        else if (hex)
            quoted += QStringLiteral("\\x") + QString::number(c.unicode(), 16);
        else
            quoted += c;
        afterHex = hex;
    }
    return (quoted + u'"').toUtf8();
}

// The file with the group's values set: lines of the values' keys leave the
// group, the values follow its last line (a new group at the end when there
// is none), and every other line stays as it was.
QByteArray withGroup(const QByteArray &file, const QString &group, const QList<std::pair<QString, QVariant>> &values)
{
    QList<QByteArray> lines = file.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    const QByteArray header = '[' + group.toUtf8() + ']';
    QSet<QByteArray> keys;
    for (const auto &[key, value] : values)
        keys.insert(key.toUtf8());

    QList<QByteArray> out;
    qsizetype groupEnd = -1;
    bool inGroup = false;
    for (const QByteArray &line : lines) {
        const QByteArray t = line.trimmed();
        if (t.startsWith('[')) {
            if (inGroup && groupEnd < 0)
                groupEnd = out.size();
            inGroup = t == header;
        } else if (inGroup) {
            const qsizetype equals = t.indexOf('=');
            if (equals > 0 && keys.contains(t.left(equals).trimmed()))
                continue;
        }
        out.append(line);
    }
    if (inGroup && groupEnd < 0)
        groupEnd = out.size();
    if (groupEnd < 0) {
        if (!out.isEmpty() && !out.last().trimmed().isEmpty())
            out.append(QByteArray());
        out.append(header);
        groupEnd = out.size();
    }
    // The blank lines that part the group from the next stay after it.
    while (groupEnd > 0 && out.at(groupEnd - 1).trimmed().isEmpty())
        --groupEnd;
    for (const auto &[key, value] : values)
        out.insert(groupEnd++, key.toUtf8() + '=' + iniValue(value.toString()));
    return out.join('\n') + '\n';
}


// The file without the groups not kept, the largest first, until it is
// within MaxBytes or only kept groups are left; left names those left out.
// The lines before the first group stay.
QByteArray withinBound(const QByteArray &file, const QSet<QString> &kept, QStringList &left)
{
    struct Block
    {
        qsizetype start, end;
        QString group;  // empty for the lines before the first group
    };
    QList<Block> blocks{{0, 0, {}}};
    qsizetype at = 0;
    while (at < file.size()) {
        qsizetype end = file.indexOf('\n', at);
        end = end < 0 ? file.size() : end + 1;
        const QByteArray line = file.mid(at, end - at).trimmed();
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            blocks.last().end = at;
            blocks.append({at, end, QString::fromUtf8(line.mid(1, (close < 0 ? line.size() : close) - 1).trimmed())});
        }
        blocks.last().end = end;
        at = end;
    }
    QList<qsizetype> droppable;
    for (qsizetype i = 1; i < blocks.size(); ++i)
        if (!kept.contains(blocks[i].group))
            droppable.append(i);
    std::stable_sort(droppable.begin(), droppable.end(), [&](qsizetype a, qsizetype b) {
        return blocks[a].end - blocks[a].start > blocks[b].end - blocks[b].start;
    });
    qsizetype size = file.size();
    QSet<qsizetype> dropped;
    for (qsizetype i : droppable) {
        if (size <= AdditionsFile::MaxBytes)
            break;
        size -= blocks[i].end - blocks[i].start;
        dropped.insert(i);
        left.append(blocks[i].group);
    }
    QByteArray out;
    for (qsizetype i = 0; i < blocks.size(); ++i)
        if (!dropped.contains(i))
            out += file.mid(blocks[i].start, blocks[i].end - blocks[i].start);
    return out;
}

// What the gate's refusal means for the file, in a few words.
QString whyUnread(const RunTimeError &e)
{
    switch (e.number()) {
    case RunTimeError::InputPastEnd:
        return QStringLiteral("larger than %1 bytes").arg(AdditionsFile::MaxBytes);
    case RunTimeError::PathFileAccess:
        return QStringLiteral("no regular file (a folder, a named pipe, a device, a loop of links)");
    case RunTimeError::PermissionDenied:
        return QStringLiteral("not allowed to read it");
    default:
        return QStringLiteral("cannot be read (error %1)").arg(e.number());
    }
}

}

QVariantHash AdditionsFile::Values(const QString &group) const
{
    m_groups.insert(group);
    QByteArray file;
    try {
        file = WholeFile::Read(m_path, MaxBytes);
    } catch (const RunTimeError &e) {
        if (e.number() != RunTimeError::FileNotFound && e.number() != RunTimeError::PathNotFound && !m_saidIgnored) {
            m_saidIgnored = true;
            qWarning("%s: %s; its settings are not used",
                     qPrintable(QDir::toNativeSeparators(m_path)), qPrintable(whyUnread(e)));
        }
        return {};
    }
    return IniText::GroupValues(file, group);
}

void AdditionsFile::Write(const QString &group, const QList<std::pair<QString, QVariant>> &values)
{
    m_groups.insert(group);
    QByteArray file;
    try {
        file = WholeFile::Read(WholeFile::ReplaceTarget(m_path), MaxBytes);
    } catch (RunTimeError &e) {
        if (e.number() != RunTimeError::FileNotFound) {
            e.setFile(m_path);
            throw;
        }
    }
    QByteArray bytes = withGroup(file, group, values);
    if (bytes.size() > MaxBytes) {
        QStringList left;
        bytes = withinBound(bytes, m_groups, left);
        if (!left.isEmpty())
            qWarning("%s: the groups %s are left out, to keep the file within %lld bytes",
                     qPrintable(QDir::toNativeSeparators(m_path)), qPrintable(left.join(QStringLiteral(", "))), MaxBytes);
    }
    if (bytes.size() > MaxBytes) {
        RunTimeError e(RunTimeError::InputPastEnd);
        e.setFile(m_path);
        throw e;
    }
    WholeFile::Replace(m_path, bytes);
}
