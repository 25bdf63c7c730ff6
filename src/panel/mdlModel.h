#pragma once
// What is particular to the display model: the numbering of the ticket
// places, the factory defaults applied at start and blanking the counters.
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

class Dialogs;
class Form1;
class frmOption;
struct OptionStore;

class mdlModel
{
public:
    mdlModel(Form1 &panel, Dialogs &dialogs, OptionStore &options, frmOption &optionDialog)
        : m_panel(panel), m_dialogs(dialogs), m_options(options), m_optionDialog(optionDialog)
    {
    }

    // Writes the places' labels for numbering scheme s (0..11), each for
    // the ticket its place shows now; p nonzero fills one-digit numbers with
    // a leading zero. Label 1 gets the numeral face for s below 2, else
    // (while it shows ticket 1) the Gothic face and the scheme's word. A
    // failure is shown in a message box; the labels keep what was written.
    void SeirikenNumSet(int16_t s, int16_t p);
    // The labels written again with the last scheme, for the tickets the
    // places show now (a page turned, another layout).
    void Renumber();

    // The model's factory settings: labels shown, their three colours, the
    // built-in picture for every backlight state, then the options applied.
    void ApplyModelDefaults();

    // Every fare counter goes blank: only their unlit pattern shows.
    void ResetCounters();

    // The label text of number n: decimal, two digits at least with zero
    // fill, every character full-width.
    static QString numberText(int n, bool zeroFill);

    // The message for a failure inside SeirikenNumSet.
    static QString seirikenNumSetError(int number, const QString &description);

private:
    void writeLabels(int16_t s, int16_t p);

    Form1 &m_panel;
    Dialogs &m_dialogs;
    OptionStore &m_options;
    frmOption &m_optionDialog;
    std::optional<std::pair<int16_t, int16_t>> m_scheme;
};
