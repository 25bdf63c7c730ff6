// The console's state in the settings file: its place, the scroll bars,
// the entry panel in front, the preview pane and the late-night switch.
#include "app/frmCtl.h"

#include "platform/RunTimeError.h"
#include "platform/Units.h"
#include "settings/SettingsRecords.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <limits>

// pos() includes the window frame, matching move() in SetCtrlDataInfo, so the place survives
// saving and loading.
void frmCtl::GetCtrlDataInfo(ConsoleState &state) const
{
    state.ConsoleLeft = Units::twips(pos().x());
    state.ConsoleTop = Units::twips(pos().y());
    state.ScrollSpeed = HScroll1[0]->value();
    state.ScrollInterval = HScroll1[1]->value();
    state.ConsoleEntryPanel = m_consoleEntryPanel;
    state.PreviewPaneOpen = Check4->isChecked() ? 1 : 0;
    state.LateNightFare = Check2->isChecked() ? 1 : 0;
}

// Values are checked and applied one by one, so a throw leaves the earlier ones in place.
void frmCtl::SetCtrlDataInfo(const ConsoleState &state)
{
    move(state.ConsoleLeft / Units::TwipsPerPixel, pos().y());
    move(pos().x(), state.ConsoleTop / Units::TwipsPerPixel);
    const std::array<int32_t, 2> scroll{state.ScrollSpeed, state.ScrollInterval};
    for (size_t i = 0; i < 2; ++i) {
        // Two different errors: 40000 does not fit 16 bits and is an overflow, while a value that
        // fits but lies outside the bar's range is an invalid property value. Without the checks
        // setValue would silently clamp.
        if (scroll[i] < std::numeric_limits<int16_t>::min() || scroll[i] > std::numeric_limits<int16_t>::max())
            throw RunTimeError(RunTimeError::Overflow);
        if (scroll[i] < HScroll1[i]->minimum() || scroll[i] > HScroll1[i]->maximum())
            throw RunTimeError(RunTimeError::InvalidPropertyValue);
        HScroll1[i]->setValue(scroll[i]);
    }
    m_consoleEntryPanel = state.ConsoleEntryPanel;
    if (state.PreviewPaneOpen != 0 && state.PreviewPaneOpen != 1)
        throw RunTimeError(RunTimeError::InvalidPropertyValue);
    // A change of state runs Check4_Click, which resizes the console and may move it onto the
    // screen; the position must therefore be restored first.
    Check4->setChecked(state.PreviewPaneOpen == 1);
    if (state.LateNightFare != 0 && state.LateNightFare != 1)
        throw RunTimeError(RunTimeError::InvalidPropertyValue);
    Check2->setChecked(state.LateNightFare == 1);
    if (m_consoleEntryPanel != 0 && m_consoleEntryPanel != 1)
        throw RunTimeError(RunTimeError::SubscriptOutOfRange);
    // The saved number is the panel behind, so sending it back restores the order: 1 puts the
    // keypad behind the digit lists.
    Frame1_DblClick(m_consoleEntryPanel);
}
