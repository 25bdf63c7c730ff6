#pragma once
// The hidden 14 x 14 glyph sample of the stop-name line: a text drawn black
// on white without smoothing, read back as the set of exactly black pixels.
// Each distinct (text, face, size, bold, top offset) is drawn once and its
// pixels reused.
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

class GlyphSampler
{
public:
    enum class Face { Gothic, Mincho };
    static constexpr int Size = 14;

    // Bit i of row j is set when sample pixel (i, j) is black.
    using Sample = std::array<uint16_t, Size>;

    // The installed face standing in for a face of the display:
    // IPAGothic for "ＭＳ ゴシック", IPAMincho for "ＭＳ 明朝".
    static QString family(Face face);
    static QFont font(Face face, int pixelSize, bool bold);
    // Whether asking for the face gives that face and not a fallback.
    static bool faceInstalled(Face face);

    // The text drawn with its left edge at x = 0 and its top at y = top.
    const Sample &sample(const QString &text, Face face, int pixelSize, bool bold, int top);

private:
    struct Key
    {
        QString text;
        Face face;
        int pixelSize;
        bool bold;
        int top;
        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.text, int(k.face), k.pixelSize, k.bold, k.top);
        }
    };

    Sample draw(const Key &key);

    QHash<Key, Sample> m_cache;
    std::array<bool, 2> m_checked{};  // whether each face has been checked
    QImage m_image{Size, Size, QImage::Format_RGB32};
};
