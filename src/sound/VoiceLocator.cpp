#include "sound/VoiceLocator.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {

QStringList voicesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.htsvoice")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    std::sort(found.begin(), found.end());
    return found;
}

bool isVoice(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable() && info.suffix().compare(u"htsvoice", Qt::CaseInsensitive) == 0;
}

} // namespace

QString VoiceLocator::DefaultCacheFolder()
{
    const QString own = qEnvironmentVariable("FERNOA_VOICE_CACHE");
    if (!own.isEmpty())
        return own;
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/fernoa4/voice");
}

QString VoiceLocator::Command()
{
    return QStandardPaths::findExecutable(QStringLiteral("open_jtalk"));
}

bool VoiceLocator::HasDictionary() const
{
    return QFileInfo(QDir(Dictionary).filePath(QStringLiteral("sys.dic"))).isFile();
}

QStringList VoiceLocator::Voices() const
{
    QStringList voices = voicesUnder(SystemVoices);
    QStringList cached = voicesUnder(CacheFolder);
    std::stable_partition(cached.begin(), cached.end(),
                          [](const QString &p) { return p.endsWith(QStringLiteral("/mei_normal.htsvoice")); });
    return voices + cached;
}

QString VoiceLocator::FindVoice(const QString &chosen) const
{
    if (!chosen.isEmpty() && isVoice(chosen))
        return chosen;
    const QStringList voices = Voices();
    return voices.isEmpty() ? QString() : voices.first();
}
