#pragma once
// Small sound files for the sound tests, written byte by byte: a sine tone
// as 16-bit mono WAV and single-track MIDI files.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace SoundFixtures {

inline void appendLe(QByteArray &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// The 44 bytes in front of dataBytes of PCM samples in a WAV file.
inline QByteArray wavHeader(int channels, int bits, int rate, uint32_t dataBytes)
{
    const int blockAlign = channels * bits / 8;
    QByteArray out("RIFF");
    appendLe(out, 36 + dataBytes, 4);
    out.append("WAVEfmt ");
    appendLe(out, 16, 4);
    appendLe(out, 1, 2);            // PCM
    appendLe(out, uint32_t(channels), 2);
    appendLe(out, uint32_t(rate), 4);
    appendLe(out, uint32_t(rate * blockAlign), 4);
    appendLe(out, uint32_t(blockAlign), 2);
    appendLe(out, uint32_t(bits), 2);
    out.append("data");
    appendLe(out, dataBytes, 4);
    return out;
}

inline QByteArray toneWav(int milliseconds, double frequency = 440.0, int rate = 22050, double amplitude = 12000.0)
{
    const int frames = rate * milliseconds / 1000;
    QByteArray out = wavHeader(1, 16, rate, uint32_t(frames * 2));
    for (int i = 0; i < frames; ++i) {
        const auto s = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * frequency * i / rate)));
        appendLe(out, uint16_t(s), 2);
    }
    return out;
}

// One track at 480 ticks a quarter and the default 120 bpm (1 ms = 0.96
// ticks): after the program change, each note sounds for ticksEach.
inline QByteArray notesMidi(std::initializer_list<int> notes, int ticksEach, int program = 0)
{
    const auto vlq = [](QByteArray &out, uint32_t v) {
        QByteArray bytes(1, char(v & 0x7F));
        while (v >>= 7)
            bytes.prepend(char(0x80 | (v & 0x7F)));
        out.append(bytes);
    };
    QByteArray track;
    track.append('\0');
    track.append(char(0xC0));
    track.append(char(program));
    for (int note : notes) {
        vlq(track, 0);
        track.append(char(0x90)).append(char(note)).append(char(100));
        vlq(track, uint32_t(ticksEach));
        track.append(char(0x80)).append(char(note)).append(char(64));
    }
    track.append(QByteArray::fromHex("00ff2f00"));
    QByteArray out = QByteArray("MThd") + QByteArray::fromHex("000000060000000101e0") + "MTrk";
    QByteArray length(4, '\0');
    qToBigEndian<uint32_t>(uint32_t(track.size()), length.data());
    return out + length + track;
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace SoundFixtures
