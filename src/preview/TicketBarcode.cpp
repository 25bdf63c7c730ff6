/*
 * Has zint encode the data and also render it as a picture: the modules come from the encoded
 * bits, the quiet zones from the picture's light margins. place then turns such a symbol into
 * whole-pixel positions in a box.
 */
#include "preview/TicketBarcode.h"

#include "preview/ZintLibrary.h"

#include <algorithm>
#include <memory>
#include <zint.h>

namespace TicketBarcode {

std::optional<Type> typeNamed(const QString &name)
{
    if (name == QLatin1String("itf"))
        return Type::Itf;
    if (name == QLatin1String("code39"))
        return Type::Code39;
    if (name == QLatin1String("code128"))
        return Type::Code128;
    return std::nullopt;
}

int symbology(Type type)
{
    switch (type) {
    case Type::Itf: return BARCODE_C25INTER;
    case Type::Code39: return BARCODE_CODE39;
    case Type::Code128: return BARCODE_CODE128;
    }
    return BARCODE_CODE128;
}

std::optional<Symbol> encode(Type type, const QByteArray &data)
{
    // The library has to be loaded before the first zint call below.
    if (data.isEmpty() || !ZintLibrary::Load())
        return std::nullopt;
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return std::nullopt;
    symbol->symbology = symbology(type);
    symbol->show_hrt = 0;
    // One pixel a module and one row, with the symbology's quiet zones.
    symbol->output_options |= BARCODE_QUIET_ZONES;
    symbol->scale = 0.5f;
    symbol->height = 1;
    // Warnings (below 5) still give a symbol; errors give none.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()))
            >= ZINT_ERROR
        || ZBarcode_Buffer(symbol.get(), 0) >= ZINT_ERROR)
        return std::nullopt;
    // The limit keeps the byte index c >> 3 below 144, and a picture no narrower than the modules
    // keeps both quiet zones from going negative.
    if (symbol->rows < 1 || symbol->width < 1 || symbol->width > 144 * 8 || !symbol->bitmap
        || symbol->bitmap_width < symbol->width)
        return std::nullopt;
    Symbol s;
    s.bars.resize(size_t(symbol->width));
    // Eight modules a byte, lowest bit first: module 10 is bit 2 of byte 1.
    for (int c = 0; c < symbol->width; ++c)
        s.bars[size_t(c)] = (symbol->encoded_data[0][c >> 3] >> (c & 7)) & 1;
    // The picture's light columns before the first bar are the left quiet
    // zone; the rest of its width beyond the modules the right one.
    const unsigned char *row = symbol->bitmap;
    int first = 0;
    // Three bytes a pixel, of which the first is enough to tell light from dark.
    while (first < symbol->bitmap_width && row[3 * first] >= 128)
        ++first;
    // A picture 120 wide with 100 modules and 10 light columns first gives 10 on each side.
    s.quietLeft = std::min(first, symbol->bitmap_width - symbol->width);
    s.quietRight = symbol->bitmap_width - symbol->width - s.quietLeft;
    return s;
}

Placement place(const Symbol &symbol, const QRect &box)
{
    const int count = int(symbol.bars.size());
    Placement p;
    // 100 modules in a box 250 wide get 2 pixels each and start 25 pixels in. With more modules
    // than pixels the module stays at 1, and the bars reach past the box on both sides.
    p.module = std::max(1, box.width() / std::max(1, count));
    p.left = box.left() + (box.width() - p.module * count) / 2;
    p.withQuietZones = QRect(p.left - symbol.quietLeft * p.module, box.top(),
                             (symbol.quietLeft + count + symbol.quietRight) * p.module, box.height());
    return p;
}

}
