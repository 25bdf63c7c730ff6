#pragma once
// The stop-name strip as it must look, built from the glyph samples
// independently of the control: every black sample pixel (i, j) of a cell
// drawn at x is a 2 x 2 square at (x + 3i, 3j), nothing else.
#include "controls/ChimeiCtl_MX.h"
#include "controls/GlyphSampler.h"
#include "platform/Units.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QTest>

namespace StripPicture {

struct Cell
{
    int x;
    QString text;
    GlyphSampler::Face face = GlyphSampler::Face::Gothic;
    uint32_t colour = 48895;  // the dots of a line loaded with its defaults
    bool bold = false;
    int pixels = 13;
    int top = 1;
};

inline QRgb rgbOf(uint32_t c) { return Units::toQColor(c).rgb(); }

inline QImage expectedStrip(int width, uint32_t back, const QList<Cell> &cells)
{
    GlyphSampler sampler;
    QImage img(width, ChimeiCtl_MX::StripHeight, QImage::Format_RGB32);
    img.fill(rgbOf(back));
    for (const Cell &c : cells) {
        const GlyphSampler::Sample &s = sampler.sample(c.text, c.face, c.pixels, c.bold, c.top);
        for (int j = 0; j < 14; ++j)
            for (int i = 0; i < 14; ++i)
                if (s[size_t(j)] >> i & 1)
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            if (img.rect().contains(c.x + 3 * i + dx, 3 * j + dy))
                                img.setPixel(c.x + 3 * i + dx, 3 * j + dy, rgbOf(c.colour));
    }
    return img;
}

// Where the two images differ first, for a readable failure.
inline QByteArray firstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height()).toUtf8();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("first difference at (%1, %2)").arg(x).arg(y).toUtf8();
    return {};
}

} // namespace StripPicture

#define COMPARE_STRIP(actual, expected) \
    do { \
        const QByteArray diff = StripPicture::firstDifference((actual).convertToFormat(QImage::Format_RGB32), (expected)); \
        QVERIFY2(diff.isEmpty(), diff.constData()); \
    } while (0)
