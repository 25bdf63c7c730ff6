#pragma once
// Decoded sounds kept for reuse, so that a key pressed again does not decode
// its sound file again. A sound is found by the file's path, size,
// modification time, inode and change time: a file rewritten, touched or
// replaced is decoded anew, also one copied over with its old size and time
// kept (cp -p), whose change time moves on. The sounds
// kept besides the one used last take at most a limit of decoded bytes; the
// one used last stays whatever its size until another one is used.
#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <vector>

struct Mix_Chunk;

// One decoded sound: the mixer's chunk and, for rendered MIDI, the samples
// the chunk plays from. The chunk is freed with it, which stops it wherever
// it still plays.
struct DecodedSound
{
    DecodedSound() = default;
    DecodedSound(const DecodedSound &) = delete;
    DecodedSound &operator=(const DecodedSound &) = delete;
    ~DecodedSound();

    qsizetype bytes() const;

    Mix_Chunk *chunk = nullptr;
    std::vector<int16_t> pcm;
};

class SoundCache
{
public:
    // 64 MiB: about six minutes of sound as the mixer holds it (44.1 kHz,
    // 16-bit stereo).
    static constexpr qsizetype DefaultLimitBytes = qsizetype(64) << 20;

    struct Key
    {
        QString path;  // absolute
        qint64 size = 0;
        qint64 modifiedNs = 0;
        quint64 inode = 0;
        qint64 changedNs = 0;
        bool operator==(const Key &) const = default;
    };
    // The key of the file at path as it is now; none when it is no file.
    static std::optional<Key> KeyOf(const QString &path);

    // The sound kept for key, made the one used last; null when none is.
    std::shared_ptr<const DecodedSound> Find(const Key &key);
    // Keeps a sound just decoded as the one used last.
    void Keep(const Key &key, std::shared_ptr<const DecodedSound> sound);
    // Keeps a sound decoded ahead of its use as the one used longest ago:
    // it makes way first, and not at all for the limit when nothing else
    // is kept.
    void KeepAhead(const Key &key, std::shared_ptr<const DecodedSound> sound);
    // Whether a sound is kept for key; the order of use stays.
    bool Contains(const Key &key) const;
    void Clear();

    void SetLimitBytes(qsizetype bytes);
    qsizetype LimitBytes() const { return m_limit; }

private:
    void trim();

    struct Entry
    {
        Key key;
        std::shared_ptr<const DecodedSound> sound;
    };
    std::list<Entry> m_entries;  // the one used last first
    qsizetype m_bytes = 0;
    qsizetype m_limit = DefaultLimitBytes;
};
