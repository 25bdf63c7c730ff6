#pragma once
// The barcode symbologies a ticket can carry, encoded by zint into one row
// of modules with the quiet zones zint gives the symbology, and where such a
// symbol is printed in its box.
#include <QByteArray>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

namespace TicketBarcode {

enum class Type { Itf, Code39, Code128 };

// The type a plug-in names "itf", "code39" or "code128"; nothing otherwise.
std::optional<Type> typeNamed(const QString &name);

// zint's number of the symbology.
int symbology(Type type);

// One encoded symbol: its modules left to right (true for a bar) and the
// light modules a reader needs on either side of them.
struct Symbol
{
    std::vector<bool> bars;
    int quietLeft = 0;
    int quietRight = 0;
};

// The symbol carrying data; nothing when the type cannot carry the data.
std::optional<Symbol> encode(Type type, const QByteArray &data);

// A symbol in its box: whole pixels a module, the bars centred in the box's
// width and filling its height, the quiet zones beside them.
struct Placement
{
    int module = 1;
    int left = 0;   // the first bar's x
    QRect withQuietZones;
};
Placement place(const Symbol &symbol, const QRect &box);

}
