#pragma once
// Which languages the stop-name line shows in turn, and for how long each,
// as the dialog 表示言語 sets them; kept in the program's additions file
// (group "StopNameLanguages"). By default the kanji alone: the line shows
// the fare data's names as it always has.
#include <array>

class AdditionsFile;

struct LanguageChoice
{
    enum Language { Kanji, Kana, English };
    static constexpr int LanguageCount = 3;
    static constexpr int MinSeconds = 1, MaxSeconds = 60;

    struct Turn
    {
        bool on;
        int seconds;
        bool operator==(const Turn &) const = default;
    };
    // In the order shown.
    std::array<Turn, LanguageCount> turns{{{true, 4}, {false, 3}, {false, 3}}};

    // Seconds outside their range are brought inside, and what is no number
    // keeps its default; with no language on, the kanji is.
    static LanguageChoice Load(const AdditionsFile &additions);
    // Throws RunTimeError when the file cannot be written (AdditionsFile).
    void Save(AdditionsFile &additions) const;

    bool operator==(const LanguageChoice &) const = default;
};
