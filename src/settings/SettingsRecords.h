#pragma once
// The records of the settings file, in file order, and their byte layout:
// little-endian, no padding, texts as a 16-bit byte count plus CP932 bytes.
#include "platform/Dialogs.h"
#include "settings/OptionStore.h"

#include <QByteArray>
#include <array>
#include <cstdint>

struct ConsoleState
{
    int16_t ConsoleEntryPanel = 0;
    int32_t ScrollSpeed = 1;
    int32_t ScrollInterval = 0;
    int16_t LateNightFare = 0;
    int16_t PreviewPaneOpen = 0;
    int32_t ConsoleLeft = 0;  // twips
    int32_t ConsoleTop = 0;   // twips
    bool operator==(const ConsoleState &) const = default;
};

struct PanelPosition
{
    int32_t PanelLeft = 0;  // twips
    int32_t PanelTop = 0;   // twips
    bool operator==(const PanelPosition &) const = default;
};

struct DigitFormat
{
    int16_t Shift = 0;
    int16_t ZeroMode = 0;
    int16_t FillZero = 0;
    bool operator==(const DigitFormat &) const = default;
};

struct SettingsRecords
{
    OptionStore options;                  // records 1 to 6
    ConsoleState console;                 // record 7
    PanelPosition panel;                  // block 8
    Dialogs::CustomColours customColors{};  // block 9
    int16_t count = 16;                   // read and ignored
    std::array<DigitFormat, 16> digitFormats{};

    // The whole file. A text that CP932 cannot hold is written with '?' in
    // place of the characters it lacks.
    QByteArray serialize() const;

    // Reads a whole file; throws RunTimeError 62 when the bytes end before
    // the layout does. Bytes after the layout are not read.
    static SettingsRecords parse(const QByteArray &bytes);

    // The size of a file whose every text has the largest byte count a text
    // can have; a larger file is no settings file of this layout.
    static qsizetype MaxFileBytes();
};
