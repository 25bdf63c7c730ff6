#include "preview/BuiltInPanel.h"

#include <QResource>
#include <cstring>

namespace BuiltInPanel {

QImage picture()
{
    // The pixels as drawn, taken as they are: no image file to decode.
    const QByteArray pixels = QResource(QStringLiteral(":/panel/builtin-panel.rgb32")).uncompressedData();
    QImage img(Width, Height, QImage::Format_RGB32);
    if (pixels.size() != img.sizeInBytes())
        return {};
    std::memcpy(img.bits(), pixels.constData(), size_t(pixels.size()));
    return img;
}

}
