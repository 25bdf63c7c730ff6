#pragma once
// The encoding of a text file that users write in an editor (the broadcast
// data, the readings, the stop names): CP932, or UTF-8 where the editor
// saved it so. A file is UTF-8 when it begins with the UTF-8 byte-order mark
// or is valid UTF-8 holding a character beyond ASCII; ASCII alone reads the
// same either way, and CP932 text is seldom valid UTF-8.
#include <QByteArray>
#include <QByteArrayView>

namespace TextEncoding {

inline constexpr QByteArrayView Utf8Mark{"\xEF\xBB\xBF"};

// Whether file is read as UTF-8 (else as CP932).
bool IsUtf8(const QByteArray &file);

}
