#include "preview/PanelPicture.h"

#include "platform/RunTimeError.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace PanelPicture {

bool FileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QImage Load(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw RunTimeError(RunTimeError::FileNotFound);
    if (!file.open(QIODevice::ReadOnly))
        throw RunTimeError(RunTimeError::PathFileAccess);
    // The content decides, not the name: a text file named .bmp is no picture.
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "bmp" && format != "gif" && format != "jpeg")
        throw RunTimeError(RunTimeError::InvalidPicture);
    QImage image = reader.read();
    if (image.isNull())
        throw RunTimeError(RunTimeError::InvalidPicture);
    return image;
}

}
