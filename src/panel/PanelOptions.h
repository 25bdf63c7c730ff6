#pragma once
// Applies the options that take effect through the panel window and its
// controls (the options dialog's SetProp): label visibility, numbering and
// colour, the colours of the fare and clock counters, and the backlight's
// panel picture.
#include <functional>

class Form1;
class mdlModel;
struct OptionStore;

class PanelOptions
{
public:
    // selectedBacklight: the index of the console's selected backlight
    // button, 0 OFF, 1 ON1, 2 ON2; backlightHandling: the console's handling
    // of a backlight button given that index (panel picture, label colour).
    PanelOptions(Form1 &panel, mdlModel &model, const OptionStore &options, std::function<int()> selectedBacklight,
                 std::function<void(int)> backlightHandling)
        : m_panel(panel),
          m_model(model),
          m_options(options),
          m_selectedBacklight(std::move(selectedBacklight)),
          m_backlightHandling(std::move(backlightHandling))
    {
    }

    void SetProp();

private:
    Form1 &m_panel;
    mdlModel &m_model;
    const OptionStore &m_options;
    std::function<int()> m_selectedBacklight;
    std::function<void(int)> m_backlightHandling;
};
