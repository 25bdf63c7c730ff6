/*
 * Pushes the current option values into the panel's sixteen number labels, the model's numbering
 * and the fare and clock counters. SetProp reads the options and the selected backlight afresh at
 * each call and keeps no copy, so a later change shows only after another call.
 */
#include "app/PanelOptions.h"

#include "app/Form1.h"
#include "app/mdlModel.h"
#include "controls/M_Degit.h"
#include "platform/Units.h"
#include "settings/OptionStore.h"

void PanelOptions::SetProp()
{
    const bool show = m_options.TicketNumberAutoShow != 0;
    for (int k = 1; k <= 16; ++k)
        m_panel.lblSeiriNum[size_t(k)]->setVisible(show);

    m_model.SeirikenNumSet(int16_t(m_options.TicketNumberScheme), int16_t(m_options.TicketNumberZeroPad));

    const int backlight = m_selectedBacklight();
    // Index 2 and 1 have a colour each; any other value falls to the off colour.
    const uint32_t colour = backlight == 2   ? m_options.TicketNumberColorOn2
                            : backlight == 1 ? m_options.TicketNumberColorOn1
                                             : m_options.TicketNumberColorOff;
    for (int k = 1; k <= 16; ++k) {
        QLabel *label = m_panel.lblSeiriNum[size_t(k)];
        // The label's own palette is changed and put back, so its other colour roles stay.
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Units::toQColor(colour));
        label->setPalette(pal);
    }

    auto colourCounter = [this](M_Degit *d) {
        d->SetBackColor(m_options.DigitBackColor);
        d->SetBaseForeColor(m_options.DigitUnlitColor);
        d->SetDegitForeColor(m_options.DigitLitColor);
    };
    for (int k = 1; k <= 16; ++k)
        colourCounter(m_panel.Degit[size_t(k)]);
    for (M_Degit *d : m_panel.TimeDegit)
        colourCounter(d);

    m_backlightHandling(m_selectedBacklight());
}
