#pragma once
// What is particular to the display model: the numbering of the ticket
// places, the factory defaults applied at start and blanking the counters.
#include <QString>
#include <cstdint>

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

    // Writes the labels 1..16 for numbering scheme s (0..11); p nonzero
    // fills one-digit numbers with a leading zero. Label 1 gets the numeral
    // face for s below 2, else the Gothic face and the scheme's word. A
    // failure is shown in a message box; the labels keep what was written.
    void SeirikenNumSet(int16_t s, int16_t p);

    // The model's factory settings: labels shown, their three colours, the
    // built-in picture for every backlight state, then the options applied.
    void ApplyModelDefaults();

    // Counters 1..16 go blank: only their unlit pattern shows.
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
};
