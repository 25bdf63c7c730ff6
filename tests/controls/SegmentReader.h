#pragma once
// Reads back what a digit counter shows from its pixels: for every place,
// which segments are lit in the lit colour, decoded to a character (' ' for
// a place where nothing is lit). Checks the unlit 8 under every place too.
#include "controls/M_Degit.h"
#include "controls/SegmentFace.h"
#include "platform/Units.h"

#include <QImage>
#include <QString>

namespace SegmentReader {

inline bool allPixels(const QImage &img, int x0, const QImage &mask, QRgb colour)
{
    bool any = false;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (mask.pixelIndex(x, y)) {
                any = true;
                if (x0 + x < 0 || x0 + x >= img.width() || img.pixel(x0 + x, y) != colour)
                    return false;
            }
    return any;
}

// The character a place shows, '?' when its lit segments match none.
inline QString read(const M_Degit &d, bool bold = true)
{
    const QImage &img = d.image();
    const int w = M_Degit::placeWidth(d.DegitSize());
    const int h = img.height();
    const QRgb lit = Units::toQColor(d.DegitForeColor()).rgb();
    const QString candidates = QStringLiteral("0123456789-AbCcdEFHhJLnoPrtUy");
    QString shown;
    for (int k = 0; k < d.Keta(); ++k) {
        const int x0 = img.width() - (d.Keta() - k) * w;
        uint8_t bits = 0;
        for (int s = 0; s < 7; ++s)
            if (allPixels(img, x0, SegmentFace::mask(d.DegitStyle(), uint8_t(1 << s), w, h, bold), lit))
                bits |= uint8_t(1 << s);
        QChar c = bits ? QLatin1Char('?') : QLatin1Char(' ');
        for (QChar cand : candidates)
            if (bits && SegmentFace::segments(cand) == bits) {
                c = cand;
                break;
            }
        shown += c;
    }
    return shown;
}

// True when every segment pixel of every place is lit or unlit colour and
// every place not lit shows the full unlit 8.
inline bool unlitPatternIntact(const M_Degit &d, bool bold = true)
{
    const QImage &img = d.image();
    const int w = M_Degit::placeWidth(d.DegitSize());
    const QRgb lit = Units::toQColor(d.DegitForeColor()).rgb();
    const QRgb unlit = Units::toQColor(d.BaseForeColor()).rgb();
    const QImage eight = SegmentFace::mask(d.DegitStyle(), SegmentFace::segments(QLatin1Char('8')), w, img.height(), bold);
    for (int k = 0; k < d.Keta(); ++k)
        for (int y = 0; y < eight.height(); ++y)
            for (int x = 0; x < eight.width(); ++x)
                if (eight.pixelIndex(x, y)) {
                    const QRgb p = img.pixel(k * w + x, y);
                    if (p != lit && p != unlit)
                        return false;
                }
    return true;
}

}
