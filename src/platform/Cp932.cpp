#include "platform/Cp932.h"

#include <iconv.h>
#include <cerrno>

namespace {

// One iconv conversion of a whole buffer; false on any invalid or
// unconvertible sequence.
bool convert(const char *to, const char *from, const QByteArray &in, QByteArray &out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out.resize(in.size() * 4 + 16);
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = size_t(in.size());
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1)
              && iconv(cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1);
    iconv_close(cd);
    out.resize(out.size() - qsizetype(dstLeft));
    return ok;
}

}

namespace Cp932 {

std::optional<QByteArray> encode(const QString &text)
{
    QByteArray out;
    if (!convert("CP932", "UTF-8", text.toUtf8(), out))
        return std::nullopt;
    return out;
}

std::optional<QString> decode(const QByteArray &bytes)
{
    QByteArray out;
    if (!convert("UTF-8", "CP932", bytes, out))
        return std::nullopt;
    return QString::fromUtf8(out);
}

QByteArray encodeLossy(const QString &text)
{
    if (auto bytes = encode(text))
        return *bytes;
    QByteArray out;
    for (const QChar &c : text) {
        auto one = encode(QString(c));
        out += one ? *one : QByteArray("?");
    }
    return out;
}

QString decodeLossy(const QByteArray &bytes)
{
    if (auto text = decode(bytes))
        return *text;
    QString out;
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar b = uchar(bytes[i]);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        const qsizetype n = (lead && i + 1 < bytes.size()) ? 2 : 1;
        auto one = decode(bytes.mid(i, n));
        out += one ? *one : QString(QChar(0xFFFD));
        i += n;
    }
    return out;
}

}
