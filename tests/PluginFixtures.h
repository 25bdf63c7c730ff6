/*
 * Loads a sample from the source tree, parses it, and builds altered copies for a test to
 * serialise and save. The usual path is sample(), one or more calls of with(), then bytes() and
 * write(). No state is shared. A sample that cannot be opened or a file that cannot be written
 * ends the test program through qFatal.
 */
#pragma once
// Ticket plug-in fixtures: the sample plug-ins as JSON objects, changed at
// one member by a path such as "ticket.fields[0].x", and written to files.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QTest>

namespace PluginFixtures {

inline QString samplePath(const QString &name)
{
    return qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/plugins/") + name + QStringLiteral(".4SP");
}

inline QByteArray sampleBytes(const QString &name)
{
    QFile f(samplePath(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no sample plug-in %s", qPrintable(name));
    return f.readAll();
}

inline QJsonObject sample(const QString &name)
{
    // Text that does not parse gives an empty object here, not a failure.
    return QJsonDocument::fromJson(sampleBytes(name)).object();
}

namespace detail {

// Sets (or removes, for an undefined value) the member at steps[i..].
inline QJsonValue set(const QJsonValue &at, const QStringList &steps, int i, const QJsonValue &value)
{
    // Splits a step such as "fields[0]" into the key "fields" and the index 0; a step without an
    // index is a plain key.
    static const QRegularExpression indexed(QStringLiteral("^(\\w+)\\[(\\d+)\\]$"));
    const auto m = indexed.match(steps[i]);
    const QString key = m.hasMatch() ? m.captured(1) : steps[i];
    // A missing or non-object value becomes an empty object, so absent parents on the path are
    // created.
    QJsonObject o = at.toObject();
    const bool last = i == steps.size() - 1;
    if (m.hasMatch()) {
        QJsonArray a = o.value(key).toArray();
        const int n = m.captured(2).toInt();
        if (last) {
            if (value.isUndefined())
                a.removeAt(n);
            else
                a[n] = value;
        } else {
            // The element must already exist: unlike object members, array elements are not
            // created on the way.
            a[n] = set(a[n], steps, i + 1, value);
        }
        o[key] = a;
    } else if (last) {
        if (value.isUndefined())
            o.remove(key);
        else
            o[key] = value;
    } else {
        o[key] = set(o.value(key), steps, i + 1, value);
    }
    return o;
}

}

inline QJsonObject with(const QJsonObject &plugin, const QString &path, const QJsonValue &value)
{
    // The caller's object stays as it was. Every dot separates steps, so a key that itself
    // contains a dot cannot be reached.
    return detail::set(plugin, path.split(QLatin1Char('.')), 0, value).toObject();
}

inline QByteArray bytes(const QJsonObject &plugin)
{
    return QJsonDocument(plugin).toJson();
}

inline QString write(const QDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

}
