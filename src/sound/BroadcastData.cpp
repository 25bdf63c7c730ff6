#include "sound/BroadcastData.h"

#include "platform/Cp932.h"
#include "platform/RouteFolders.h"
#include "platform/RunTimeError.h"
#include "platform/TextEncoding.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QSet>
#include <QFileInfo>

namespace BroadcastData {

namespace {

// A file of that name that is no regular file is said once a run on
// standard error, however often it is looked for.
void saySkipped(const QString &path)
{
    static QMutex mutex;
    static QSet<QString> said;
    const QMutexLocker lock(&mutex);
    if (said.contains(path))
        return;
    said.insert(path);
    qWarning("%s: %s: no regular file (a folder, a named pipe, a device or a link leading nowhere); skipped",
             qPrintable(QCoreApplication::applicationName()), qPrintable(QDir::toNativeSeparators(path)));
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

QStringList Lines(const QByteArray &file)
{
    const bool marked = file.startsWith(TextEncoding::Utf8Mark);
    // Decided once for the whole file, so one line cannot be read as UTF-8 and the next as CP932.
    const bool utf8 = TextEncoding::IsUtf8(file);
    QStringList lines;
    // The file is cut into lines before it is decoded, so a broken
    // character at a line's end never takes the line's end with it.
    qsizetype start = marked ? TextEncoding::Utf8Mark.size() : 0;
    // "a\nb" gives two lines and "a\n" one, since start then equals the size; an empty line in the
    // middle is kept as an empty string.
    while (start < file.size()) {
        qsizetype end = file.indexOf('\n', start);
        if (end < 0)
            end = file.size();
        qsizetype lineEnd = end;
        // The test against start keeps an empty line from taking a byte of the line before.
        if (lineEnd > start && file.at(lineEnd - 1) == '\r')
            --lineEnd;
        const QByteArray line = file.mid(start, lineEnd - start);
        lines.append(utf8 ? QString::fromUtf8(line) : Cp932::decodeLossy(line));
        start = end + 1;
    }
    return lines;
}

// For example, "a,b" in quotes followed by x, 1 gives the fields a,b and 1. An empty line has no
// fields, while a line ending in a comma has an empty last one.
QStringList Fields(const QString &text)
{
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (n == 0)
        return fields;
    while (true) {
        while (i < n && isBlank(text.at(i)))
            ++i;
        QString field;
        if (i < n && text.at(i) == u'"') {
            const qsizetype close = text.indexOf(u'"', i + 1);
            if (close < 0) {
                field = text.mid(i + 1);
                i = n;
            } else {
                field = text.mid(i + 1, close - i - 1);
                // Whatever stands between the closing quote and the comma
                // belongs to no field.
                i = close + 1;
                while (i < n && text.at(i) != u',')
                    ++i;
            }
        } else {
            const qsizetype comma = text.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            field = text.mid(i, end - i);
            while (!field.isEmpty() && isBlank(field.back()))
                field.chop(1);
            i = end;
        }
        fields.append(field);
        if (i >= n)
            break;
        ++i;  // the comma
    }
    return fields;
}

bool ReadNumber(const QString &field, int16_t &value)
{
    const QString t = field.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-')) {
        negative = t.at(i) == u'-';
        ++i;
    }
    const qsizetype digitsFrom = i;
    while (i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9')
        ++i;
    // A lone sign, "12a" and "1.5" end up here and read as 0, which counts as success.
    if (i == digitsFrom || i != t.size()) {
        value = 0;
        return true;
    }
    // Leading zeros do not count; more than five digits is out of range.
    QStringView digits = QStringView(t).mid(digitsFrom);
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    // Checked before toInt, so the conversion cannot overflow. "000007" is cut to "7" and passes;
    // "123456" is refused with value left untouched.
    if (digits.size() > 5)
        return false;
    const int magnitude = digits.toInt();
    const int number = negative ? -magnitude : magnitude;
    // Tested as int before narrowing: -32768 passes and 32768 does not.
    if (number < -32768 || number > 32767)
        return false;
    value = int16_t(number);
    return true;
}

bool ReadRecord(const QString &line, TapeRow &row)
{
    const QStringList fields = Fields(line);
    // Missing fields come back as empty strings, which ReadNumber turns into 0.
    const auto field = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
    row.SpeechText = field(0);
    if (!ReadNumber(field(1), row.LinkFlag))
        return false;
    return ReadNumber(field(2), row.SoundFlag);
}

QString FindFileOnlyIn(const QString &folder, const QString &fileName)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.fileName().compare(fileName, Qt::CaseInsensitive) != 0)
            continue;
        const QString path = folder.isEmpty() ? entry.fileName() : entry.filePath();
        if (entry.isFile())
            return path;
        saySkipped(path);
    }
    return {};
}

QString FindFile(const QString &folder, const QString &fileName)
{
    for (const QString &place : RouteFolders::BroadcastSearch(folder))
        if (const QString path = FindFileOnlyIn(place, fileName); !path.isEmpty())
            return path;
    return {};
}

QByteArray ReadFile(const QString &folder, const QString &fileName)
{
    return ReadFound(FindFile(folder, fileName));
}

QByteArray ReadFound(const QString &path)
{
    if (path.isEmpty())
        throw RunTimeError(RunTimeError::FileNotFound);
    return WholeFile::Read(path, MaxFileBytes);
}

} // namespace BroadcastData
