#include "panel/PanelOptions.h"

#include "panel/DisplayModel.h"
#include "panel/Form1.h"
#include "panel/mdlModel.h"
#include "controls/ChimeiCtl_MX.h"
#include "settings/OptionStore.h"

void PanelOptions::SetProp()
{
    DisplayModel &display = *m_panel.Display;
    display.SetLabelsShown(m_options.TicketNumberAutoShow != 0);

    m_model.SeirikenNumSet(int16_t(m_options.TicketNumberScheme), int16_t(m_options.TicketNumberZeroPad));

    const int backlight = m_selectedBacklight();
    const uint32_t colour = backlight == 2   ? m_options.TicketNumberColorOn2
                            : backlight == 1 ? m_options.TicketNumberColorOn1
                                             : m_options.TicketNumberColorOff;
    display.SetLabelColour(colour);
    display.SetCounterColours(m_options.DigitBackColor, m_options.DigitUnlitColor, m_options.DigitLitColor);

    // Positions are passed as they are, -1 (nothing chosen) included.
    ChimeiCtl_MX &line = *m_panel.ChimeiCtl;
    line.SetBackColor(m_options.StopNameBackColor);
    line.SetForeColor(m_options.StopNameForeColor);
    line.SetFontMode(int16_t(m_options.StopNameFontMode));
    line.SetFontBold(m_options.StopNameBold == 1);
    line.SetTsugiwaMode(int16_t(m_options.NextStopMode));
    line.SetTsugiwaColor(m_options.NextStopColor);
    line.SetTsugiwaFontMode(int16_t(m_options.NextStopFontMode));
    line.SetTsugiwaBold(m_options.NextStopBold == 1);

    m_backlightHandling(m_selectedBacklight());
}
