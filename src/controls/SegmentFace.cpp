/*
 * Maps characters to segment bits and paints them as small images in three styles. glyph() looks
 * in a cache shared by all callers and, on a miss, has mask() draw the lit pixels and then colours
 * them. mask() lays out an upright glyph from bars whose thickness and position follow from the
 * place size, and shifts its rows afterwards for the slanted style.
 */
#include "controls/SegmentFace.h"

#include "platform/Units.h"

#include <QHash>
#include <cstdlib>

namespace SegmentFace {

namespace {

enum : uint8_t { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };

// What makes two glyphs the same picture. It holds the segments rather than the character, so 5, S
// and s share one entry.
struct Key
{
    int style, w, h;
    bool bold;
    uint8_t segs;
    uint32_t colour;
    bool operator==(const Key &o) const
    {
        return style == o.style && w == o.w && h == o.h && bold == o.bold && segs == o.segs && colour == o.colour;
    }
};

// Has to use no field that operator== ignores, or equal keys could land in different buckets. The
// bold flag sits at 256, above the eight segment bits. The :: is needed because this overload
// hides the global ones.
size_t qHash(const Key &k, size_t seed = 0)
{
    return ::qHash(k.style, seed) ^ ::qHash(k.w * 131 + k.h, seed) ^ ::qHash(int(k.segs) | (k.bold ? 256 : 0), seed)
           ^ ::qHash(k.colour, seed);
}

void setPixel(QImage &m, int x, int y)
{
    if (x >= 0 && y >= 0 && x < m.width() && y < m.height())
        m.setPixel(x, y, 1);
}

// A horizontal bar from x0 to x1 (inclusive) on rows y .. y + th - 1, its ends
// pointed so that neighbouring segments meet on a diagonal gap.
void horizontal(QImage &m, int x0, int x1, int y, int th, bool taper)
{
    for (int r = 0; r < th; ++r) {
        // The inset grows from the middle row outwards: a bar 3 thick gets 1, 0, 1 and one 5 thick
        // gets 2, 1, 0, 1, 2.
        const int inset = taper ? std::abs(2 * r - (th - 1)) / 2 : 0;
        for (int x = x0 + inset; x <= x1 - inset; ++x)
            setPixel(m, x, y + r);
    }
}

// The same bar turned upright, with the inset counted by column, so both kinds of bar have
// matching points.
void vertical(QImage &m, int x, int y0, int y1, int th, bool taper)
{
    for (int c = 0; c < th; ++c) {
        const int inset = taper ? std::abs(2 * c - (th - 1)) / 2 : 0;
        for (int y = y0 + inset; y <= y1 - inset; ++y)
            setPixel(m, x + c, y);
    }
}

}

// Upper and lower case may differ, as with C and c, and look-alikes such as 0 and O share a
// pattern. Callers can test for 0 to skip drawing.
uint8_t segments(QChar c)
{
    switch (c.unicode()) {
    case '0': case 'O': return A | B | C | D | E | F;
    case '1': case 'I': return B | C;
    case '2': case 'Z': return A | B | D | E | G;
    case '3': return A | B | C | D | G;
    case '4': return B | C | F | G;
    case '5': case 'S': case 's': return A | C | D | F | G;
    case '6': return A | C | D | E | F | G;
    case '7': return A | B | C;
    case '8': return A | B | C | D | E | F | G;
    case '9': return A | B | C | D | F | G;
    case '-': return G;
    case '_': return D;
    case '=': return D | G;
    case 'A': case 'a': return A | B | C | E | F | G;
    case 'B': case 'b': return C | D | E | F | G;
    case 'C': return A | D | E | F;
    case 'c': return D | E | G;
    case 'D': case 'd': return B | C | D | E | G;
    case 'E': case 'e': return A | D | E | F | G;
    case 'F': case 'f': return A | E | F | G;
    case 'G': case 'g': return A | C | D | E | F;
    case 'H': return B | C | E | F | G;
    case 'h': return C | E | F | G;
    case 'i': return C;
    case 'J': case 'j': return B | C | D | E;
    case 'L': case 'l': return D | E | F;
    case 'N': case 'n': return C | E | G;
    case 'o': return C | D | E | G;
    case 'P': case 'p': return A | B | E | F | G;
    case 'q': case 'Q': return A | B | C | F | G;
    case 'R': case 'r': return E | G;
    case 'T': case 't': return D | E | F | G;
    case 'U': return B | C | D | E | F;
    case 'u': case 'v': return C | D | E;
    case 'Y': case 'y': return B | C | D | F | G;
    default: return 0;
    }
}

QImage mask(int style, uint8_t segs, int w, int h, bool bold)
{
    QImage m(w, h, QImage::Format_Mono);
    m.fill(0);
    // Too small for separate bars, so the glyph stays blank. This also keeps h - 1 above zero for
    // the division in the slant.
    if (w < 3 || h < 5)
        return m;

    const bool thin = style == 2;
    const bool slanted = style == 1;
    // The thin style ignores bold. A bold place 13 wide gets bars 2 thick, one 17 wide gets 3.
    const int th = thin ? std::max(1, w / 9) : (bold ? std::max(2, (w + 2) / 6) : std::max(1, w / 7));
    const int slant = slanted ? std::max(1, h / 9) : 0;
    const int x0 = std::max(1, w / 8);
    // The right edge gives up the width of the lean, so the top rows still fit after moving right.
    const int x1 = w - 1 - x0 - 1 - slant;
    const int y0 = 1;
    const int y1 = h - 2;
    const int ym = (y0 + y1) / 2;
    const int gap = thin ? 1 : 0;
    // Odd bars of three pixels or more get pointed ends that meet their
    // neighbours on a diagonal; the others meet at square, empty corners.
    const bool taper = !thin && th >= 3 && th % 2 == 1;

    QImage up(w, h, QImage::Format_Mono);
    up.fill(0);
    const int gTop = ym - th / 2;
    int hx0, hx1, topV0, topV1, botV0, botV1;
    // For a bold upright place of 17 x 26, th is 3, x0 is 2 and y0 is 1. The top bar's middle row
    // is y 2 from x 4, the left bar's middle column is x 3 from y 3, and the corner pixel between
    // them stays dark.
    if (taper) {
        hx0 = x0 + th / 2 + 1;
        hx1 = x1 - th / 2 - 1;
        topV0 = y0 + th / 2 + 1;
        topV1 = ym - 1;
        botV0 = ym + 1;
        botV1 = y1 - th / 2 - 1;
    } else {
        hx0 = x0 + th + gap;
        hx1 = x1 - th - gap;
        topV0 = y0 + th + gap;
        topV1 = gTop - 1 - gap;
        botV0 = gTop + th + gap;
        botV1 = y1 - th - gap;
    }
    if (segs & A) horizontal(up, hx0, hx1, y0, th, taper);
    if (segs & G) horizontal(up, hx0, hx1, gTop, th, taper);
    if (segs & D) horizontal(up, hx0, hx1, y1 - th + 1, th, taper);
    if (segs & F) vertical(up, x0, topV0, topV1, th, taper);
    if (segs & B) vertical(up, x1 - th + 1, topV0, topV1, th, taper);
    if (segs & E) vertical(up, x0, botV0, botV1, th, taper);
    if (segs & C) vertical(up, x1 - th + 1, botV0, botV1, th, taper);

    if (!slanted)
        return up;
    // Lean the upright glyph to the right: each row moves by a whole number
    // of pixels, more the higher it is.
    for (int y = 0; y < h; ++y) {
        // Adding half of h - 1 rounds to the nearest pixel. For h 20 and slant 2, rows 0 to 4 move
        // by 2, rows 5 to 14 by 1 and the rest not at all.
        const int shift = (slant * (h - 1 - y) + (h - 1) / 2) / (h - 1);
        for (int x = 0; x < w; ++x)
            if (up.pixelIndex(x, y))
                setPixel(m, x + shift, y);
    }
    return m;
}

// The reference points into the cache, and a later insert may move the entries, so use or copy it
// before the next call. The cache has no lock, so calls belong on one thread.
const QImage &glyph(int style, QChar c, int w, int h, bool bold, uint32_t colour)
{
    static QHash<Key, QImage> cache;
    const Key key{style, w, h, bold, segments(c), colour};
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    const QImage m = mask(style, key.segs, w, h, bold);
    QImage g(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this fill the unlit part would not let the 8s
    // underneath show through.
    g.fill(Qt::transparent);
    const QRgb ink = Units::toQColor(colour).rgba();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (m.pixelIndex(x, y))
                g.setPixel(x, y, ink);
    return *cache.insert(key, g);
}

}
