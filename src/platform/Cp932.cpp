#include "platform/Cp932.h"

#include <QList>
#include <iconv.h>
#include <algorithm>
#include <cerrno>

namespace {

constexpr const char *Utf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";
// Texts are encoded from code points in wchar_t, glibc's own form: a
// character without a CP932 form then costs no more than any other, where
// from UTF-16 each one makes the converter go over its buffer again.
static_assert(sizeof(wchar_t) == 4, "wchar_t holds a code point");
constexpr const char *CodePoints = "WCHAR_T";

// One iconv converter of a direction, opened at its first use in a thread
// and kept: opening one costs far more than converting a short text.
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != Invalid)
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts in[0, inSize) into out, one pass over the input. An invalid or
    // unconvertible unit (its length given by unitLength at that place)
    // becomes the replacement when there is one, or fails the conversion.
    template<typename UnitLength>
    bool convert(const char *in, size_t inSize, QByteArray &out, size_t outPerIn, const QByteArray &replacement,
                 UnitLength unitLength)
    {
        out.clear();
        if (m_cd == Invalid)
            return false;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        out.resize(qsizetype(inSize * outPerIn + 8));
        char *src = const_cast<char *>(in);
        size_t srcLeft = inSize;
        char *dst = out.data();
        size_t dstLeft = size_t(out.size());
        while (srcLeft > 0) {
            if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1))
                break;
            if (errno == E2BIG) {
                const qsizetype used = dst - out.data();
                out.resize(out.size() * 2);
                dst = out.data() + used;
                dstLeft = size_t(out.size() - used);
                continue;
            }
            // EILSEQ or EINVAL: a unit that is not valid or has no form in the target.
            if (replacement.isEmpty())
                return false;
            const size_t skip = std::min(srcLeft, unitLength(src, srcLeft));
            src += skip;
            srcLeft -= skip;
            if (dstLeft < size_t(replacement.size())) {
                const qsizetype used = dst - out.data();
                out.resize(out.size() * 2 + replacement.size());
                dst = out.data() + used;
                dstLeft = size_t(out.size() - used);
            }
            std::copy(replacement.begin(), replacement.end(), dst);
            dst += replacement.size();
            dstLeft -= size_t(replacement.size());
        }
        out.resize(dst - out.data());
        return true;
    }

private:
    static inline const iconv_t Invalid = reinterpret_cast<iconv_t>(-1);
    iconv_t m_cd;
};

Converter &encoder()
{
    thread_local Converter c("CP932", CodePoints);
    return c;
}

Converter &decoder()
{
    thread_local Converter c(Utf16, "CP932");
    return c;
}

bool isLeadByte(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The units skipped at a place that cannot be converted: one character of
// a text; a lead byte with the byte after it, or one byte, of CP932.
size_t codePoint(const char *, size_t) { return sizeof(uint); }
size_t cp932Unit(const char *p, size_t left) { return isLeadByte(uchar(*p)) && left > 1 ? 2 : 1; }

QString fromUtf16Bytes(const QByteArray &b)
{
    return QString(reinterpret_cast<const QChar *>(b.constData()), b.size() / 2);
}

std::optional<QByteArray> encodeWith(const QString &text, const QByteArray &replacement)
{
    // A lone surrogate becomes U+FFFD, which has no CP932 form.
    const QList<uint> points = text.toUcs4();
    QByteArray out;
    // Every character of CP932 is one or two bytes.
    if (!encoder().convert(reinterpret_cast<const char *>(points.constData()), size_t(points.size()) * 4, out, 1,
                           replacement, codePoint))
        return std::nullopt;
    return out;
}

std::optional<QString> decodeWith(const QByteArray &bytes, const QByteArray &replacement)
{
    QByteArray out;
    // Every character of CP932 is one UTF-16 unit.
    if (!decoder().convert(bytes.constData(), size_t(bytes.size()), out, 2, replacement, cp932Unit))
        return std::nullopt;
    return fromUtf16Bytes(out);
}

}

namespace Cp932 {

std::optional<QByteArray> encode(const QString &text)
{
    return encodeWith(text, {});
}

std::optional<QString> decode(const QByteArray &bytes)
{
    return decodeWith(bytes, {});
}

QString firstUnencodable(const QString &text)
{
    if (encode(text))
        return {};
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString one = text.mid(i, n);
        if (!encode(one))
            return one;
        i += n;
    }
    return {};
}

QString nearForms(const QString &text)
{
    // Characters of names from outside (a feed, a names file) that CP932
    // lacks but holds a close form of.
    static const std::pair<char32_t, char16_t> table[] = {
        {U'\u2012', u'-'}, {U'\u2013', u'-'}, {U'\u3094', u'ヴ'}, {U'\u3095', u'ヵ'}, {U'\u3096', u'ヶ'},
    };
    QString out;
    out.reserve(text.size());
    for (const uint point : text.toUcs4()) {
        const auto known = std::find_if(std::begin(table), std::end(table), [point](const auto &p) { return p.first == point; });
        if (known != std::end(table)) {
            out += QChar(known->second);
            continue;
        }
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t *>(&point), 1);
        if (encode(one)) {
            out += one;
            continue;
        }
        // A letter with marks as the letter (ō as o), a compatibility form
        // as its plain one, where CP932 holds that.
        QString plain = one.normalized(QString::NormalizationForm_KD);
        plain.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
        out += !plain.isEmpty() && encode(plain) ? plain : one;
    }
    return out;
}

QByteArray encodeLossy(const QString &text)
{
    if (std::optional<QByteArray> whole = encode(text))
        return *whole;
    return encodeWith(nearForms(text), QByteArrayLiteral("?")).value_or(QByteArray());
}

QString decodeLossy(const QByteArray &bytes)
{
    const char16_t replacement = u'\uFFFD';
    return decodeWith(bytes, QByteArray(reinterpret_cast<const char *>(&replacement), 2)).value_or(QString());
}

}
