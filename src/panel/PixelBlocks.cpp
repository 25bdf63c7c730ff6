/*
 * Enlarges a picture so that each of its pixels fills an n x n block, painting only where the
 * asked area and the enlarged picture overlap. The painter's version looks for a plain image
 * behind the painter; when it finds one, it turns area and origin into that image's pixels and
 * hands them to the image version, otherwise the painter does the scaling. The image version works
 * from the top row down, since repeated rows are copied from the row above.
 */
#include "panel/PixelBlocks.h"

#include "platform/WindowPixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace {

// The painter's device when it is a 32-bit picture reached by whole-pixel
// moves only, and the move; else null.
QImage *directTarget(QPainter &painter, QPoint &move)
{
    QPaintEngine *engine = painter.paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    if (!WindowPixels::TakesRgbRows(*image))
        return nullptr;
    // A fractional move would put block edges between pixels, and a scale or rotation needs the
    // painter's own drawing.
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != qRound(t.dx()) || t.dy() != qRound(t.dy()))
        return nullptr;
    move = QPoint(qRound(t.dx()), qRound(t.dy()));
    return image;
}

}

void PixelBlocks::fill(QPainter &painter, const QRect &area, const QImage &picture, const QPoint &origin, int n)
{
    const QRect scaled(origin, picture.deviceIndependentSize().toSize() * n);
    const QRect painted = area & scaled;
    if (painted.isEmpty())
        return;
    QPoint move;
    QImage *target = picture.devicePixelRatio() == 1 && picture.format() == QImage::Format_RGB32
                         ? directTarget(painter, move)
                         : nullptr;
    if (!target) {
        painter.save();
        painter.setClipRect(painted, Qt::IntersectClip);
        painter.drawImage(scaled, picture);
        painter.restore();
        return;
    }
    fill(*target, painted.translated(move), picture, origin + move, n);
}

void PixelBlocks::fill(QImage &target, const QRect &area, const QImage &picture, const QPoint &origin, int n)
{
    const QRect inside = area & QRect(origin, picture.size() * n) & target.rect();
    if (inside.isEmpty())
        return;
    const QPoint start = inside.topLeft() - origin;  // in the scaled picture
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(target.scanLine(y)) + inside.left();
        const int row = start.y() + y - inside.top();
        // The top row is built from the picture even when the area begins inside a block: this
        // call has not written the row above it.
        if (row % n != 0 && y != inside.top()) {
            // The other rows of a block repeat its first.
            std::memcpy(line, target.constScanLine(y - 1) + inside.left() * 4, size_t(inside.width()) * 4);
            continue;
        }
        // With n = 3 and the area starting 4 pixels in, the source column is 4 / 3 = 1, and 3 - 4
        // % 3 = 2 pixels of its block remain to be drawn.
        const auto *pixel = reinterpret_cast<const QRgb *>(picture.constScanLine(row / n)) + start.x() / n;
        QRgb *const end = line + inside.width();
        // The first block may be cut at the left, the last at the right.
        const int first = std::min<int>(n - start.x() % n, inside.width());
        line = std::fill_n(line, first, *pixel++);
        for (; end - line >= n; ++pixel)
            line = std::fill_n(line, n, *pixel);
        if (line != end)
            std::fill(line, end, *pixel);
    }
}
