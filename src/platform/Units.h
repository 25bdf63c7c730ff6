/*
 * Converts lengths between twips and pixels, and colours between QColor and integers with red
 * lowest, without alpha.
 */
#pragma once
// Geometry in twips and Windows colour values (&H00BBGGRR).
#include <QColor>
#include <cstdint>

namespace Units {

constexpr int TwipsPerPixel = 15;
// Truncates toward zero: 29 twips give 1 pixel.
constexpr int px(int twips) { return twips / TwipsPerPixel; }
constexpr int twips(int pixels) { return pixels * TwipsPerPixel; }

constexpr uint32_t rgb(int r, int g, int b)
{
    // 0xFF8000 comes out for (0, 128, 255).
    return uint32_t(r & 0xFF) | (uint32_t(g & 0xFF) << 8) | (uint32_t(b & 0xFF) << 16);
}
inline QColor toQColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
inline uint32_t fromQColor(const QColor &c) { return rgb(c.red(), c.green(), c.blue()); }

}
