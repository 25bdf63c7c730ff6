/*
 * Searches the voice folders and applies the same file test to what it finds there and to a voice
 * the user chose. Folder names come from the environment or fixed defaults, and the folders are
 * read again at every call, so a voice added meanwhile is seen. FindVoice walks the list in its
 * order and takes the first entry the caller has not marked as failed.
 */
#include "sound/VoiceLocator.h"

#include "platform/ProgramPlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {

// A link is judged by the file at its end.
bool isVoice(const QString &path)
{
    const QFileInfo info(path);
    // The size bound is inclusive, and the suffix matches in any case.
    return info.isFile() && info.isReadable() && info.size() <= VoiceLocator::MaxVoiceBytes
           && info.suffix().compare(u"htsvoice", Qt::CaseInsensitive) == 0;
}

QStringList voicesUnder(const QString &folder)
{
    QStringList found;
    // Linked files are listed, but linked folders are not entered, so a link back to a parent
    // cannot make the search endless.
    QDirIterator it(folder, {QStringLiteral("*.htsvoice")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (isVoice(path))
            found.append(path);
    }
    // Directory order is not defined; sorting makes the first voice found the same on every run.
    std::sort(found.begin(), found.end());
    return found;
}

// Mei's normal voice first, the others in their order.
QStringList meiFirst(QStringList voices)
{
    // The stable partition moves the matching paths to the front and keeps the sorted order within
    // both groups. The slash in the pattern keeps out names that merely end alike, such as
    // "my_mei_normal.htsvoice".
    std::stable_partition(voices.begin(), voices.end(),
                          [](const QString &p) { return p.endsWith(QStringLiteral("/mei_normal.htsvoice")); });
    return voices;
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

QString VoiceLocator::DefaultInstalledFolder()
{
    const QString data = ProgramPlaces::DataFolderBeside(QCoreApplication::applicationDirPath());
    return data.isEmpty() ? QString() : data + QStringLiteral("/voice");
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
    QStringList voices = voicesUnder(SystemVoices) + meiFirst(voicesUnder(CacheFolder));
    if (!InstalledFolder.isEmpty())
        voices += meiFirst(voicesUnder(InstalledFolder));
    return voices;
}

QString VoiceLocator::FindVoice(const QString &chosen, const QStringList &failed) const
{
    // The chosen file need not lie in a searched folder. If it has failed or is no longer a voice,
    // the search goes on without a message.
    if (!chosen.isEmpty() && !failed.contains(chosen) && isVoice(chosen))
        return chosen;
    for (const QString &voice : Voices())
        if (!failed.contains(voice))
            return voice;
    return {};
}
