#pragma once
// Applies the options that take effect through the panel window and its
// controls (the options dialog's SetProp): label visibility, numbering and
// colour, and the colours of the fare and clock counters.
#include <functional>

class Form1;
class mdlModel;
struct OptionStore;

class PanelOptions
{
public:
    // selectedBacklight: the index of the console's selected backlight
    // button, 0 OFF, 1 ON1, 2 ON2.
    PanelOptions(Form1 &panel, mdlModel &model, const OptionStore &options, std::function<int()> selectedBacklight)
        : m_panel(panel), m_model(model), m_options(options), m_selectedBacklight(std::move(selectedBacklight))
    {
    }

    void SetProp();

private:
    Form1 &m_panel;
    mdlModel &m_model;
    const OptionStore &m_options;
    std::function<int()> m_selectedBacklight;
};
