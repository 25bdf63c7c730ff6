// Any bytes given to the settings file reader either read as records, which
// then write back to a file that reads the same, or are refused as a file
// that ends too early.
#include "platform/RunTimeError.h"
#include "settings/SettingsRecords.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const SettingsRecords r = SettingsRecords::parse(bytes);
        const QByteArray again = r.serialize();
        if (SettingsRecords::parse(again).serialize() != again)
            std::abort();
    } catch (const RunTimeError &e) {
        if (e.number() != RunTimeError::InputPastEnd)
            std::abort();
    }
    return 0;
}
