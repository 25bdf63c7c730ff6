// Any bytes given to the additions file's INI reader read, group by group,
// as QSettings reads the same bytes from a file: the typed values that the
// reader leaves out aside, and bytes no text file holds (control characters
// other than tab and line breaks, a byte-order mark past the start), where
// the two may part.
#include "FuzzCheck.h"

#include "platform/IniText.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

QVariant untyped(const QVariant &v)
{
    if (v.typeId() == QMetaType::QVariantList) {
        QVariantList items;
        for (const QVariant &item : v.toList())
            items.append(untyped(item));
        return items;
    }
    const int type = v.typeId();
    return type == QMetaType::QString || type == QMetaType::QStringList || type == QMetaType::QByteArray ? v : QVariant();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_ini";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // @Variant and @DateTime values are read by QSettings from a stream of
    // their own, which the reader leaves alone.
    if (bytes.contains("@Variant(") || bytes.contains("@DateTime(") || bytes.indexOf("\xEF\xBB\xBF", 1) >= 0)
        return 0;
    for (char c : bytes)
        if (uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return 0;
    // A new name each time: QSettings keeps what it read of a path.
    static int count = 0;
    const QString path = dir.filePath(QStringLiteral("%1.ini").arg(++count));
    {
        QFile f(path);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
    }
    QSettings ini(path, QSettings::IniFormat);
    QStringList groups = ini.childGroups();
    groups.prepend(QString());
    for (const QString &group : groups) {
        ini.beginGroup(group);
        QVariantHash qt;
        for (const QString &key : ini.childKeys())
            qt.insert(key, key.isEmpty() ? QVariant() : untyped(ini.value(key)));
        ini.endGroup();
        check(IniText::GroupValues(bytes, group) == qt);
    }
    QFile::remove(path);
    return 0;
}
