#include "sound/SoundCache.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <SDL_mixer.h>
#include <sys/stat.h>

DecodedSound::~DecodedSound()
{
    // The chunk may play from pcm: it goes first.
    if (chunk)
        Mix_FreeChunk(chunk);
}

qsizetype DecodedSound::bytes() const
{
    const qsizetype samples = qsizetype(pcm.size() * sizeof(int16_t));
    // A chunk made from pcm plays from those samples; any other holds its own.
    return pcm.empty() && chunk ? qsizetype(chunk->alen) : samples;
}

std::optional<SoundCache::Key> SoundCache::KeyOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return Key{QFileInfo(path).absoluteFilePath(), qint64(st.st_size), ns(st.st_mtim), quint64(st.st_ino),
               ns(st.st_ctim)};
}

std::shared_ptr<const DecodedSound> SoundCache::Find(const Key &key)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->key == key) {
            m_entries.splice(m_entries.begin(), m_entries, it);
            trim();
            return m_entries.front().sound;
        }
    }
    return nullptr;
}

void SoundCache::Keep(const Key &key, std::shared_ptr<const DecodedSound> sound)
{
    m_bytes += sound->bytes();
    m_entries.push_front({key, std::move(sound)});
    trim();
}

void SoundCache::KeepAhead(const Key &key, std::shared_ptr<const DecodedSound> sound)
{
    m_bytes += sound->bytes();
    m_entries.push_back({key, std::move(sound)});
    trim();
}

bool SoundCache::Contains(const Key &key) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&key](const Entry &e) { return e.key == key; });
}

void SoundCache::Clear()
{
    m_entries.clear();
    m_bytes = 0;
}

void SoundCache::SetLimitBytes(qsizetype bytes)
{
    m_limit = bytes;
    trim();
}

void SoundCache::trim()
{
    // The one used last is not counted against the limit.
    while (m_entries.size() > 1 && m_bytes - m_entries.front().sound->bytes() > m_limit) {
        m_bytes -= m_entries.back().sound->bytes();
        m_entries.pop_back();
    }
}
