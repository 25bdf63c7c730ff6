#pragma once
// Sound files cut to a playing time before they are decoded, so that what
// a file decodes to stays within a bound however long it plays: a WAV
// file's data chunk, an MP3 file's frames. Only the file's own headers are
// read; a file of another kind, or one whose header does not tell its
// playing time, is given back as it is.
#include <QByteArray>

namespace SoundCut {

// The file with at most seconds of sound; cut is set when some was cut off.
QByteArray Wave(const QByteArray &file, int seconds, bool &cut);
QByteArray Mpeg(const QByteArray &file, int seconds, bool &cut);

}
