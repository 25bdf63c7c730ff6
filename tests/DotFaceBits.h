#pragma once
// What the installed dot faces themselves give a stop-name cell, read from
// the font files independently of the glyph sampler: each character's box
// at (1, 1) in the 14 x 14 sample, the next one after the previous
// character's advance.
#include "controls/DotFace.h"
#include "controls/GlyphSampler.h"

#include <QList>
#include <QString>
#include <bit>
#include <optional>

namespace DotFaceBits {

// One character of a face file ("shnmk12", "shnm6x12r"...), by its code in
// the file's character set, its box shift columns off its place.
struct Glyph
{
    QString file;
    unsigned code;
    int shift = 0;
};

// Empty when a file lacks a code.
inline std::optional<GlyphSampler::Sample> facesOwn(const QList<Glyph> &glyphs)
{
    GlyphSampler::Sample bits{};
    int x = 1;
    for (const Glyph &g : glyphs) {
        const DotFace face(QStringLiteral("/usr/share/fonts/X11/misc/%1.pcf.gz").arg(g.file));
        const std::optional<DotFace::Glyph> glyph = face.glyph(g.code);
        if (!glyph)
            return std::nullopt;
        for (int j = 0; j < face.height() && 1 + j < GlyphSampler::Size; ++j)
            bits[size_t(1 + j)] |= uint16_t((uint32_t(glyph->rows[size_t(j)]) << (x + g.shift)) & 0x3FFF);
        x += glyph->advance;
    }
    return bits;
}

inline int litCount(const GlyphSampler::Sample &bits)
{
    int n = 0;
    for (uint16_t row : bits)
        n += std::popcount(row);
    return n;
}

}
