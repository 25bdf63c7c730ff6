#pragma once
// Draws a picture with every pixel an n x n block of its colour. Into a
// 32-bit picture the painter does not scale (a window's backing store, a
// grab at 1:1) the rows are written directly: each row of blocks is widened
// once and copied n - 1 times, at the speed of copying memory, where the
// painter's scaled drawing costs about a nanosecond a pixel, too much for a
// full-screen line at 60 frames a second. Other devices get the painter's
// own drawing, which gives the same pixels.
class QImage;
class QPainter;
class QPoint;
class QRect;

namespace PixelBlocks {

// Paints area (in the painter's coordinates, inside the scaled picture)
// with the picture's top-left block at origin.
void fill(QPainter &painter, const QRect &area, const QImage &picture, const QPoint &origin, int n);
// The same straight into a target that takes QRgb rows
// (WindowPixels::TakesRgbRows), area in its pixels; the picture 32-bit RGB
// at a ratio of 1.
void fill(QImage &target, const QRect &area, const QImage &picture, const QPoint &origin, int n);

}
