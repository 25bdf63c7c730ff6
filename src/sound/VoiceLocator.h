#pragma once
// Where the speech engine's parts are on this machine: the open_jtalk
// command, its dictionary and the HTS voices. Voices are looked for in this
// order: the one chosen in the voice dialog, any *.htsvoice under the
// system's voice folder, then the ones the set-up step keeps in the voice
// cache (FERNOA_VOICE_CACHE, else ${XDG_CACHE_HOME:-~/.cache}/fernoa4/voice),
// then the ones an installed program came with (its data's "voice").
// A voice is a regular file at the end of its links, of at most
// MaxVoiceBytes, named *.htsvoice.
#include <QString>
#include <QStringList>

struct VoiceLocator
{
    QString SystemVoices = QStringLiteral("/usr/share/hts-voice");
    QString CacheFolder = DefaultCacheFolder();
    QString InstalledFolder = DefaultInstalledFolder();
    QString Dictionary = QStringLiteral("/var/lib/mecab/dic/open-jtalk/naist-jdic");

    // The voices in use are about 1 MB; the bound leaves room for far larger ones.
    static constexpr qint64 MaxVoiceBytes = qint64(64) << 20;

    static QString DefaultCacheFolder();
    // Empty when the program is not installed.
    static QString DefaultInstalledFolder();

    // The command's full path; empty when it is not installed.
    static QString Command();
    // True when the dictionary folder holds a compiled dictionary.
    bool HasDictionary() const;
    // Every voice found, in the order of the search: system ones, sorted,
    // then cached ones and then installed ones, each with Mei's normal
    // voice first.
    QStringList Voices() const;
    // The voice to use: chosen when it is a voice file, else the first found;
    // those given as failed are passed over; empty when there is none.
    QString FindVoice(const QString &chosen, const QStringList &failed = {}) const;
};
