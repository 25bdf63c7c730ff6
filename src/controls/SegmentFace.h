#pragma once
// The three seven-segment faces of the digit counters, painted in whole
// pixels. Every character has the same advance: one place of the counter.
#include <QChar>
#include <QImage>
#include <cstdint>

namespace SegmentFace {

// Segment bits: a top, b top right, c bottom right, d bottom, e bottom left,
// f top left, g middle. 0 for a character the faces cannot show.
uint8_t segments(QChar c);

// The glyph of c for one place of w x h pixels in the given face (0 upright,
// 1 slanted, 2 thin) and colour: lit pixels opaque, the rest transparent.
// Glyphs are built once and cached.
const QImage &glyph(int style, QChar c, int w, int h, bool bold, uint32_t colour);

// The lit pixels of a glyph as a mask (1 lit), independent of colour.
QImage mask(int style, uint8_t segments, int w, int h, bool bold);

}
