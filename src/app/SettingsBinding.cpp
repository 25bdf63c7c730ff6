#include "app/SettingsBinding.h"

#include "panel/DisplayModel.h"
#include "panel/Form1.h"
#include "panel/PanelOptions.h"
#include "app/frmCtl.h"
#include "controls/ChimeiCtl_MX.h"
#include "settings/frmOption.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// A window only partly off screen is on one.
bool onSomeScreen(const QWidget &window)
{
    const QRect frame(window.pos(), window.frameGeometry().size());
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->geometry().intersects(frame))
            return true;
    return false;
}

// A window restored where no screen is any more comes back to its place
// at start, so a panel without a title bar is never lost. A window only
// partly off screen stays where it was saved. True when it was moved back.
bool bringBackIfLost(QWidget &window, const QPoint &startPlace)
{
    if (onSomeScreen(window))
        return false;
    window.move(startPlace);
    return true;
}

}

bool SettingsBinding::ConsolePlaceRestored() const
{
    return m_consolePlaceRead && onSomeScreen(m_console);
}

void SettingsBinding::gather(SettingsRecords &records)
{
    for (int i = 1; i <= 16; ++i)
        records.digitFormats[size_t(i - 1)] = m_panel.Display->Format(i);
    records.options = m_options;
    records.customColors = m_optionDialog.CustomColors();
    m_console.GetCtrlDataInfo(records.console);
    m_panel.GetFormInfo(records.panel);
}

void SettingsBinding::apply(const SettingsRecords &records)
{
    m_optionDialog.CustomColors() = records.customColors;
    const OptionStore &o = records.options;
    DisplayModel &display = *m_panel.Display;
    display.SetFormats(records.digitFormats);
    display.SetCounterColours(o.DigitBackColor, o.DigitUnlitColor, o.DigitLitColor);
    display.ShowAll(QStringLiteral(" "));
    ChimeiCtl_MX &line = *m_panel.ChimeiCtl;
    line.SetBackColor(o.StopNameBackColor);
    line.SetForeColor(o.StopNameForeColor);
    line.SetTsugiwaMode(int16_t(o.NextStopMode));
    line.SetTsugiwaColor(o.NextStopColor);
    line.SetTsugiwaBold(o.NextStopBold != 0);
    line.SetTsugiwaFontMode(int16_t(o.NextStopFontMode));

    m_optionDialog.SetOptionInfo(o, [this] { m_console.Option4_Click(m_console.BacklightIndex()); });

    const QPoint consoleStart = m_console.pos();
    const QPoint panelStart = m_panel.pos();
    // The console's place is the first thing its record restores, before any
    // check that may stop the restore.
    m_consolePlaceRead = true;
    m_console.SetCtrlDataInfo(records.console);
    m_panel.SetFormInfo(records.panel);
    if (bringBackIfLost(m_console, consoleStart))
        m_consolePlaceRead = false;
    bringBackIfLost(m_panel, panelStart);

    m_panelOptions.SetProp();
}
