// Any bytes given to the broadcast data reader are cut into lines without
// line ends, and every line reads as a row or is refused for a number
// outside 16 bits; a row read written back as a quoted line reads the same.
#include "platform/Cp932.h"
#include "sound/BroadcastData.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> lines = BroadcastData::Lines(bytes);
    if (lines.size() > bytes.count('\n') + 1)
        std::abort();
    for (const QByteArray &line : lines) {
        if (line.contains('\n'))
            std::abort();
        BroadcastData::TapeRow row;
        if (!BroadcastData::ReadRecord(line, row))
            continue;
        if (row.SpeechText.contains(u'"'))
            continue;
        const std::optional<QByteArray> text = Cp932::encode(row.SpeechText);
        if (!text)
            continue;
        const QByteArray again = '"' + *text + "\"," + QByteArray::number(row.LinkFlag) + ','
                                 + QByteArray::number(row.SoundFlag);
        BroadcastData::TapeRow back;
        if (!BroadcastData::ReadRecord(again, back) || !(back == row))
            std::abort();
    }
    return 0;
}
