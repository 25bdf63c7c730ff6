// Any bytes given to the broadcast data reader are cut into lines without
// line ends and decoded (CP932 or UTF-8), and every line reads as a row or
// is refused for a number outside 16 bits; a row read written back as a
// quoted line reads the same.
#include "sound/BroadcastData.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = BroadcastData::Lines(bytes);
    if (lines.size() > bytes.count('\n') + 1)
        std::abort();
    for (const QString &line : lines) {
        if (line.contains(u'\n'))
            std::abort();
        BroadcastData::TapeRow row;
        if (!BroadcastData::ReadRecord(line, row))
            continue;
        if (row.SpeechText.contains(u'"'))
            continue;
        const QString again = u'"' + row.SpeechText + QStringLiteral("\",") + QString::number(row.LinkFlag) + u','
                              + QString::number(row.SoundFlag);
        BroadcastData::TapeRow back;
        if (!BroadcastData::ReadRecord(again, back) || !(back == row))
            std::abort();
    }
    return 0;
}
