#pragma once
// The hidden 14 x 14 glyph sample of the stop-name line: a text drawn black
// on white without smoothing, read back as the set of exactly black pixels.
// Each distinct (text, face, size, bold, top offset) is drawn once and its
// pixels reused.
//
// At the cell's character size (13 px) the text is drawn from faces designed
// dot by dot: the 12-dot Gothic and Mincho faces, plain and bold, for
// double-byte characters and the 6 x 12 half-width face for single-byte
// ones. Their 12 x 12 box stands at x = 1 and y = top, so a character keeps
// its own dots whole inside the cell's 13 x 13 dots (rows 1 to 12 at the
// cell's top of 1), with blank columns between cells. A character those
// faces lack (the circled digits and extension kanji of CP932, such as 﨑
// and 德, and the other characters of JIS X 0213) comes from the 12-dot
// JIS X 0213 faces, one plain design for every face and weight. Only a
// character none of them holds is drawn with the outline face at 12 px in
// the same box, character by character. Other sizes (the small は) are
// drawn with the outline face. The 12-dot Mincho has Mincho kana but
// shares 91 % of the level-1 kanji, 98 % of the level-2 ones, the symbols,
// letters and digits with the Gothic.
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
    // The character size of a cell, drawn from the dot faces.
    static constexpr int CellPixels = 13;

    // Bit i of row j is set when sample pixel (i, j) is black.
    using Sample = std::array<uint16_t, Size>;

    // The installed outline face standing in for a face of the display
    // (Faces): the Gothic's for "ＭＳ ゴシック", the Mincho's for "ＭＳ 明朝".
    static QString family(Face face);
    static QFont font(Face face, int pixelSize, bool bold);
    // Whether asking for the face gives that face and not a fallback.
    static bool faceInstalled(Face face);
    // Whether the dot faces of the face, plain and bold, can be read.
    static bool dotFacesInstalled(Face face);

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
    void drawOutline(const QString &text, const QFont &f, int x, int top);

    QHash<Key, Sample> m_cache;
    std::array<bool, 2> m_checked{};  // whether each face has been checked
    QImage m_image{Size, Size, QImage::Format_RGB32};
};
