#pragma once
// The barcode symbologies a ticket can carry, encoded by zint into one row
// of modules.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace TicketBarcode {

enum class Type { Itf, Code39, Code128 };

// The type a plug-in names "itf", "code39" or "code128"; nothing otherwise.
std::optional<Type> typeNamed(const QString &name);

// zint's number of the symbology.
int symbology(Type type);

// The modules of the symbol carrying data, left to right, true for a bar;
// nothing when the type cannot carry the data.
std::optional<std::vector<bool>> modules(Type type, const QByteArray &data);

}
