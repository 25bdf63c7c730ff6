#include "platform/IniText.h"

#include <QStringDecoder>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <QVariantList>

namespace IniText {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One line of the file, comment lines passed over: where it starts, its
// length and where its first "=" outside quotes is (-1 when none).
struct Line
{
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1;
};

// The line from at on, at moved past it; false at the end of the text. A
// line ends at a line break outside quotes or at a ";" outside quotes (the
// rest then is a comment); a backslash takes the next character (a line
// break too, which so continues the line) with it.
bool nextLine(const QByteArray &text, qsizetype &at, Line &line)
{
    const qsizetype size = text.size();
    line = Line{};
    qsizetype start = at;
    while (start < size && isSpace(text[start]))
        ++start;
    bool quoted = false;
    qsizetype i = start;
    while (i < size) {
        const char c = text[i++];
        if (c == '=') {
            if (!quoted && line.equals < 0)
                line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (!quoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char next = text[i++];
                if (i < size && ((next == '\n' && text[i] == '\r') || (next == '\r' && text[i] == '\n')))
                    ++i;
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == start + 1) {
                // A comment line: the next line is read in its place.
                while (i < size && text[i] != '\n' && text[i] != '\r')
                    ++i;
                while (i < size && isSpace(text[i]))
                    ++i;
                start = i;
                line.equals = -1;
            } else if (!quoted) {
                --i;
                break;
            }
        }
    }
    at = i;
    line.start = start;
    line.length = i - start;
    return line.length > 0;
}

// A key or a group's name: "%XX" and "%UXXXX" are the characters of those
// hex numbers, a backslash stands for "/", the rest is UTF-8.
QString unescapedKey(QByteArrayView key)
{
    QString out;
    qsizetype i = 0;
    while (i < key.size()) {
        if (key[i] == '\\') {
            out += u'/';
            ++i;
            continue;
        }
        if (key[i] == '%' && i + 1 < key.size()) {
            const bool wide = key[i + 1] == 'U';
            const qsizetype first = i + 1 + (wide ? 1 : 0);
            const qsizetype digits = wide ? 4 : 2;
            bool ok = first + digits <= key.size();
            const uint code = ok ? key.sliced(first, digits).toByteArray().toUInt(&ok, 16) : 0;
            if (ok) {
                out += QChar(char16_t(code));
                i = first + digits;
            } else {
                out += u'%';
                ++i;
            }
            continue;
        }
        qsizetype end = i + 1;
        while (end < key.size() && key[end] != '\\' && key[end] != '%')
            ++end;
        // Each run on its own, a byte-order mark in it kept.
        out += QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
                   .decode(key.sliced(i, end - i));
        i = end;
    }
    return out;
}

// Blanks at the end of text, back to keep (what an escape put there stays).
void chopBlanks(QString &text, qsizetype keep)
{
    qsizetype end = text.size();
    while (end > keep && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    text.truncate(end);
}

// A value's text with its quotes and escapes undone; several when commas
// outside quotes part it (list is then set).
QStringList unescapedValue(QByteArrayView value, bool &list)
{
    QStringList items;
    QString item;
    // One decoder for the value: a character cut by an escape or a quote
    // is joined again, one cut off at the end is dropped.
    // A byte-order mark first in it is dropped.
    QStringDecoder utf8(QStringDecoder::Utf8);
    bool quoted = false;      // inside quotes now
    bool itemQuoted = false;  // the item had quotes: its blanks stay
    qsizetype keep = 0;
    list = false;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < value.size() && isBlank(value[i]))
            ++i;
        keep = item.size();
    };
    skipBlanks();
    while (i < value.size()) {
        const char c = value[i];
        if (c == '\\') {
            ++i;
            if (i >= value.size()) {
                keep = item.size();  // a backslash at the end keeps the blanks before it
                break;
            }
            const char e = value[i++];
            static const char named[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                                            {'r', '\r'}, {'t', '\t'}, {'v', '\v'}, {'"', '"'},
                                            {'?', '?'}, {'\'', '\''}, {'\\', '\\'}};
            const char *hit = nullptr;
            for (const auto &n : named)
                if (n[0] == e)
                    hit = n;
            if (hit) {
                item += QLatin1Char(hit[1]);
            } else if (e == 'x' || (e >= '0' && e <= '7')) {
                const bool hex = e == 'x';
                if (!hex || (i < value.size() && isHexDigit(value[i]))) {
                    uint code = hex ? 0 : uint(e - '0');
                    while (i < value.size() && (hex ? isHexDigit(value[i]) : (value[i] >= '0' && value[i] <= '7'))) {
                        const char d = value[i++];
                        const uint digit = d <= '9' ? uint(d - '0') : uint((d | 0x20) - 'a' + 10);
                        code = code * (hex ? 16 : 8) + digit;
                    }
                    item += QChar(char16_t(code));
                }
            } else if ((e == '\n' || e == '\r') && i < value.size()
                       && (value[i] == '\n' || value[i] == '\r') && value[i] != e) {
                ++i;  // a continued line: the break goes
            }
            // Any other character after a backslash goes with it.
            keep = item.size();
        } else if (c == '"') {
            ++i;
            itemQuoted = true;
            quoted = !quoted;
            if (!quoted)
                skipBlanks();
        } else if (c == ',' && !quoted) {
            if (!itemQuoted)
                chopBlanks(item, keep);
            list = true;
            items.append(item);
            item.clear();
            itemQuoted = false;
            ++i;
            skipBlanks();
        } else {
            qsizetype end = i + 1;
            while (end < value.size() && value[end] != '\\' && value[end] != '"' && value[end] != ',')
                ++end;
            item += utf8.decode(value.sliced(i, end - i));
            i = end;
        }
    }
    if (!itemQuoted)
        chopBlanks(item, keep);
    items.append(item);
    return items;
}

// How many arguments "@Size(...)" and its kind have: the text between the
// brackets parted at blanks; a ")" within it ends one more.
qsizetype argumentCount(const QString &text, qsizetype open)
{
    const QStringView inner = QStringView(text).sliced(open + 1, text.size() - open - 2);
    return 1 + inner.count(u' ') + inner.count(u')');
}

// A value's text as QSettings gives it: "@@" stands for "@", "@String(x)"
// for x, "@ByteArray(x)" for those bytes; other typed values read as none.
QVariant typed(const QString &text)
{
    if (!text.startsWith(u'@'))
        return text;
    if (text.endsWith(u')')) {
        if (text.startsWith(QLatin1String("@ByteArray(")))
            return text.sliced(11, text.size() - 12).toLatin1();
        if (text.startsWith(QLatin1String("@String(")))
            return text.sliced(8, text.size() - 9);
        if (text.startsWith(QLatin1String("@Variant(")) || text.startsWith(QLatin1String("@DateTime(")))
            return {};
        if ((text.startsWith(QLatin1String("@Size(")) && argumentCount(text, 5) == 2)
            || (text.startsWith(QLatin1String("@Point(")) && argumentCount(text, 6) == 2)
            || (text.startsWith(QLatin1String("@Rect(")) && argumentCount(text, 5) == 4)
            || text == QLatin1String("@Invalid()"))
            return {};
    }
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    return text;
}

// A list's items: strings, a doubled "@" standing for one, unless an item
// is marked with a single "@"; then each is read as a value.
QVariant listOf(QStringList items)
{
    const auto marked = [](const QString &item) { return item.startsWith(u'@') && !item.startsWith(QLatin1String("@@")); };
    if (std::none_of(items.begin(), items.end(), marked)) {
        for (QString &item : items)
            if (item.startsWith(u'@'))
                item.remove(0, 1);
        return items;
    }
    QVariantList values;
    for (const QString &item : items)
        values.append(typed(item));
    return values;
}

QVariant valueOf(QByteArrayView text)
{
    bool list = false;
    const QStringList items = unescapedValue(text, list);
    return list ? listOf(items) : typed(items.first());
}

} // namespace

QVariantHash GroupValues(const QByteArray &file, const QString &group)
{
    // Keys of a group follow "group/"; those before any group and those of
    // "[General]" nothing; "[%General]" is the group "General".
    const QString prefix = group.isEmpty() ? QString() : group + u'/';
    QString section;
    QVariantHash values;
    qsizetype at = 0;
    Line line;
    for (bool first = true; nextLine(file, at, line); first = false) {
        QByteArrayView content = QByteArrayView(file).sliced(line.start, line.length);
        qsizetype equals = line.equals < 0 ? -1 : line.equals - line.start;
        // A byte-order mark in front of the first line is no part of it;
        // blanks after it are, but for a group's line.
        QByteArrayView header = content;
        if (first && content.startsWith("\xEF\xBB\xBF")) {
            content = content.sliced(3);
            equals = equals < 0 ? -1 : equals - 3;
            header = content;
            while (!header.isEmpty() && isSpace(header.front()))
                header = header.sliced(1);
        }
        if (header.startsWith('[')) {
            const qsizetype close = header.indexOf(']');
            const QByteArray name = header.sliced(1, (close < 0 ? header.size() : close) - 1).trimmed().toByteArray();
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(name.mid(1)) + u'/';
            else
                section = unescapedKey(name) + u'/';
            continue;
        }
        if (equals < 0)
            continue;
        qsizetype keyEnd = equals;
        while (keyEnd > 0 && isSpace(content[keyEnd - 1]))
            --keyEnd;
        // A key's "/" puts it in a group within its section.
        const QString path = section + unescapedKey(content.first(keyEnd));
        if (!path.startsWith(prefix))
            continue;
        const QString key = path.mid(prefix.size());
        if (key.contains(u'/'))
            continue;
        // An empty key is there, with no value.
        values.insert(key, key.isEmpty() ? QVariant() : valueOf(content.sliced(equals + 1)));
    }
    return values;
}

} // namespace IniText
