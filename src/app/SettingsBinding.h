#pragma once
// What the settings file is gathered from and applied to: the counters'
// digit formats, the options dialog, the console, the panel window and the
// stop-name line, in the orders the file's loading and saving fix.
#include "settings/mdlIniIoEx.h"

class Form1;
class PanelOptions;
class frmCtl;
class frmOption;
struct OptionStore;

class SettingsBinding : public SettingsTarget
{
public:
    SettingsBinding(Form1 &panel, frmCtl &console, frmOption &optionDialog, OptionStore &options,
                    PanelOptions &panelOptions)
        : m_panel(panel), m_console(console), m_optionDialog(optionDialog), m_options(options),
          m_panelOptions(panelOptions)
    {
    }

    void gather(SettingsRecords &records) override;
    void apply(const SettingsRecords &records) override;

    // Whether the settings file put the console on a screen: its saved
    // place then wins over the place at start.
    bool ConsolePlaceRestored() const;

private:
    Form1 &m_panel;
    frmCtl &m_console;
    frmOption &m_optionDialog;
    OptionStore &m_options;
    PanelOptions &m_panelOptions;
    bool m_consolePlaceRead = false;
};
