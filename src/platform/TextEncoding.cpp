#include "platform/TextEncoding.h"

#include <QStringDecoder>

namespace TextEncoding {

bool IsUtf8(const QByteArray &file)
{
    if (file.startsWith(Utf8Mark))
        return true;
    // A character beyond ASCII makes the text shorter than its bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(file);
    return !decoder.hasError() && text.size() < file.size();
}

}
