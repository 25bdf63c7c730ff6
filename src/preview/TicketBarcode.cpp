#include "preview/TicketBarcode.h"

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

std::optional<std::vector<bool>> modules(Type type, const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return std::nullopt;
    symbol->symbology = symbology(type);
    symbol->show_hrt = 0;
    // Warnings (below 5) still give a symbol; errors give none.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()))
        >= ZINT_ERROR)
        return std::nullopt;
    if (symbol->rows < 1 || symbol->width < 1 || symbol->width > 144 * 8)
        return std::nullopt;
    std::vector<bool> bars(size_t(symbol->width));
    for (int c = 0; c < symbol->width; ++c)
        bars[size_t(c)] = (symbol->encoded_data[0][c >> 3] >> (c & 7)) & 1;
    return bars;
}

}
