#include "preview/PanelPicture.h"

#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <cstdlib>

namespace PanelPicture {

namespace {

// Whether a BMP holds the pixel bytes its headers announce. The reader fills
// the rows a cut file lacks with black and reports no error.
bool bmpComplete(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    constexpr qsizetype fileHeader = 14;
    if (bytes.size() < fileHeader + 4)
        return false;
    const quint32 pixelsAt = qFromLittleEndian<quint32>(data + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(data + fileHeader);
    const bool core = infoSize == 12;  // the old header: 16-bit sizes, no compression
    if (bytes.size() < fileHeader + (core ? 12 : 40))
        return false;
    const qint64 width = core ? qFromLittleEndian<quint16>(data + 18) : qFromLittleEndian<qint32>(data + 18);
    const qint64 height = core ? qFromLittleEndian<qint16>(data + 20) : qFromLittleEndian<qint32>(data + 22);
    const int bitsPerPixel = qFromLittleEndian<quint16>(data + (core ? 24 : 28));
    const quint32 compression = core ? 0 : qFromLittleEndian<quint32>(data + 30);
    double pixelBytes = 0;
    if (compression == 0 || compression == 3) {  // rows of whole 32-bit words
        const double rowBytes = double((width * bitsPerPixel + 31) / 32 * 4);
        pixelBytes = rowBytes * double(std::llabs(height));
    } else {  // run-length coded: only its stated size can be checked
        pixelBytes = qFromLittleEndian<quint32>(data + 34);
    }
    return double(pixelsAt) + pixelBytes <= double(bytes.size());
}

}

bool FileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QImage Load(const QString &path)
{
    QByteArray bytes;
    try {
        bytes = WholeFile::Read(path, MaxFileBytes);
    } catch (const RunTimeError &e) {
        if (e.number() == RunTimeError::InputPastEnd)
            throw RunTimeError(RunTimeError::InvalidPicture);
        if (e.number() == RunTimeError::PermissionDenied)
            throw RunTimeError(RunTimeError::PathFileAccess);
        throw;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The content decides, not the name: a text file named .bmp is no picture.
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "bmp" && format != "gif" && format != "jpeg")
        throw RunTimeError(RunTimeError::InvalidPicture);
    if (format == "bmp" && !bmpComplete(bytes))
        throw RunTimeError(RunTimeError::InvalidPicture);
    QImage image = reader.read();
    if (image.isNull())
        throw RunTimeError(RunTimeError::InvalidPicture);
    return image;
}

}
