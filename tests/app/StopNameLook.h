#pragma once
// What the panel's stop-name line must show for a name made of whole
// double-byte characters: its cells where the layout puts them, the 次は
// prefix in front when asked, in the colours and face given.
#include "StripPicture.h"

#include "controls/ChimeiCtl_MX.h"

#include <map>

struct StopNameLook
{
    uint32_t back = 0;
    uint32_t fore = 0;
    uint32_t tsugiwaColour = 0;
    int prefix = 0;  // 0 none, 1 with a small は, 2 は the size of 次
    GlyphSampler::Face face = GlyphSampler::Face::Gothic;  // of the name; the prefix is all Gothic

    // The colours the line holds now, no prefix, Gothic.
    static StopNameLook of(const ChimeiCtl_MX &line)
    {
        return {line.BackColor(), line.ForeColor(), line.TsugiwaColor()};
    }
    StopNameLook withPrefix(int mode) const
    {
        StopNameLook l = *this;
        l.prefix = mode;
        return l;
    }

    // The strip for the name; a null image for a cell count not laid out here.
    QImage strip(const QString &name) const
    {
        using StripPicture::Cell;
        struct Place { int start, pitch; };
        static const std::map<int, Place> plain{{1, {136, 0}}, {2, {39, 195}}, {3, {39, 97}}, {4, {19, 78}}};
        static const std::map<int, Place> after{{1, {175, 0}}, {2, {97, 150}}, {3, {97, 78}}, {4, {97, 54}}};
        const int cells = int(name.size());
        const int total = cells + (prefix ? 2 : 0);
        Place place{prefix ? 78 : 0, 39};  // side by side from eight cells on (six after the prefix)
        if (total < 8) {
            const auto &table = prefix ? after : plain;
            const auto it = table.find(cells);
            if (it == table.end())
                return {};
            place = it->second;
        }
        QList<Cell> drawn;
        if (prefix) {
            const auto gothic = GlyphSampler::Face::Gothic;
            drawn << Cell{0, QStringLiteral("次"), gothic, tsugiwaColour};
            drawn << (prefix == 1 ? Cell{39, QStringLiteral("は"), gothic, tsugiwaColour, false, 11, 4}
                                  : Cell{39, QStringLiteral("は"), gothic, tsugiwaColour});
        }
        for (int i = 0; i < cells; ++i)
            drawn << Cell{place.start + place.pitch * i, name.mid(i, 1), face, fore};
        return StripPicture::expectedStrip(std::max(ChimeiCtl_MX::LineWidth, total * ChimeiCtl_MX::CellWidth), back,
                                           drawn);
    }

    // Whether the strip shows nothing but the background.
    bool blank(const QImage &strip) const
    {
        const QImage img = strip.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != StripPicture::rgbOf(back))
                    return false;
        return !img.isNull();
    }
};
