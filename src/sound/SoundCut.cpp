#include "sound/SoundCut.h"

#include <QtEndian>

#include <algorithm>

namespace SoundCut {

namespace {

quint32 u32At(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 u16At(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// One MPEG audio frame's header: its length in bytes and the samples it
// holds; none (length 0) where the bytes are no such header.
struct Frame
{
    qsizetype length = 0;
    int samples = 0;
    int rate = 0;
};

Frame frameAt(const QByteArray &bytes, qsizetype at)
{
    if (at + 4 > bytes.size())
        return {};
    const auto b = [&](int i) { return uint(uchar(bytes[at + i])); };
    if (b(0) != 0xFF || (b(1) & 0xE0) != 0xE0)
        return {};
    const uint version = (b(1) >> 3) & 3;  // 0 MPEG 2.5, 1 reserved, 2 MPEG 2, 3 MPEG 1
    const uint layer = (b(1) >> 1) & 3;    // 1 III, 2 II, 3 I
    const uint bitrateIndex = b(2) >> 4;
    const uint rateIndex = (b(2) >> 2) & 3;
    const uint padding = (b(2) >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return {};
    static const int kbps[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1, layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1, layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1, layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2 and 2.5, layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2 and 2.5, layers II, III
    };
    static const int rates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int layerNumber = 4 - int(layer);
    const int table = mpeg1 ? layerNumber - 1 : (layerNumber == 1 ? 3 : 4);
    const qint64 bitrate = qint64(kbps[table][bitrateIndex]) * 1000;
    const int rate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    Frame f;
    f.rate = rate;
    if (layerNumber == 1) {
        f.samples = 384;
        f.length = (12 * bitrate / rate + padding) * 4;
    } else {
        f.samples = layerNumber == 3 && !mpeg1 ? 576 : 1152;
        f.length = f.samples / 8 * bitrate / rate + padding;
    }
    return f;
}

// Where the frames begin: after an ID3v2 tag, if there is one.
qsizetype framesStart(const QByteArray &bytes)
{
    if (bytes.size() < 10 || !bytes.startsWith("ID3"))
        return 0;
    qsizetype size = 0;
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (uchar(bytes[i]) & 0x7F);
    const bool footer = uchar(bytes[5]) & 0x10;
    return std::min(bytes.size(), 10 + size + (footer ? 10 : 0));
}

} // namespace

QByteArray Wave(const QByteArray &file, int seconds, bool &cut)
{
    cut = false;
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return file;
    qint64 bytesPerSecond = 0;
    qint64 blockAlign = 1;
    for (qsizetype at = 12; file.size() - at >= 8;) {
        const QByteArray id = file.mid(at, 4);
        const qint64 size = u32At(file, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16 && file.size() - body >= 16) {
            bytesPerSecond = u32At(file, body + 8);
            blockAlign = std::max<qint64>(1, u16At(file, body + 12));
        } else if (id == "data") {
            const qint64 limit = bytesPerSecond * seconds / blockAlign * blockAlign;
            if (bytesPerSecond <= 0 || std::min<qint64>(size, file.size() - body) <= limit)
                return file;
            QByteArray out = file.left(body + limit);
            qToLittleEndian(quint32(limit), out.data() + at + 4);
            qToLittleEndian(quint32(out.size() - 8), out.data() + 4);
            cut = true;
            return out;
        }
        at = body + size + (size & 1);
    }
    return file;
}

QByteArray Mpeg(const QByteArray &file, int seconds, bool &cut)
{
    cut = false;
    double played = 0;  // seconds
    qsizetype at = framesStart(file);
    while (at < file.size()) {
        const Frame f = frameAt(file, at);
        if (f.length <= 0) {
            ++at;  // no frame here: the decoder, too, looks on for the next
            continue;
        }
        const double length = double(f.samples) / f.rate;
        if (played + length > seconds) {
            cut = true;
            return file.left(at);
        }
        played += length;
        at += f.length;
    }
    return file;
}

} // namespace SoundCut
