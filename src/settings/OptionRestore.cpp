/*
 * Copies saved options field by field into the store in use, in three groups, with one callback
 * after the first and one after the second. Check states and list positions pass through check and
 * position, which hand the value back or throw; colours, paths and button group choices are copied
 * as they are. Nothing is collected first or rolled back, so the order of the assignments decides
 * which fields are already new when a value is refused.
 */
#include "settings/OptionRestore.h"

#include "platform/RunTimeError.h"
#include "settings/OptionStore.h"

namespace {

// Runs before the assignment it feeds, so a refused field keeps its old value. -1, the option
// buttons' flag for selected, is refused here.
int check(int v)
{
    if (v != 0 && v != 1)
        throw RunTimeError(RunTimeError::InvalidPropertyValue);
    return v;
}

// Accepts -1 for no selection up to length - 1. For a list of five entries -1 to 4 pass and 5
// throws; for an empty list only -1 passes.
int position(int length, int v)
{
    if (v < -1 || v >= length)
        throw RunTimeError(RunTimeError::InvalidPropertyValue);
    return v;
}

void restoreFolderAndPanelPages(OptionStore &o, const OptionStore &saved, const frmOption::ListLengths &d)
{
    o.FareDataFolder = saved.FareDataFolder;
    o.BroadcastDataFolder = saved.BroadcastDataFolder;
    o.TicketNumberAutoShow = check(saved.TicketNumberAutoShow);
    o.TicketNumberColorOff = saved.TicketNumberColorOff;
    o.TicketNumberColorOn1 = saved.TicketNumberColorOn1;
    o.TicketNumberColorOn2 = saved.TicketNumberColorOn2;
    o.TicketNumberScheme = position(d.Combo2, saved.TicketNumberScheme);
    o.TicketNumberZeroPad = check(saved.TicketNumberZeroPad);
    o.PanelAssignMode = saved.PanelAssignMode;
    o.PanelOffImageSource = saved.PanelOffImageSource;
    o.PanelOn1ImageSource = saved.PanelOn1ImageSource;
    o.PanelOn2ImageSource = saved.PanelOn2ImageSource;
    o.PanelOffImageFile = saved.PanelOffImageFile;
    o.PanelOn1ImageFile = saved.PanelOn1ImageFile;
    o.PanelOn2ImageFile = saved.PanelOn2ImageFile;
}

void restoreDigitPage(OptionStore &o, const OptionStore &saved, const frmOption::ListLengths &d)
{
    o.DigitBackColor = saved.DigitBackColor;
    o.DigitUnlitColor = saved.DigitUnlitColor;
    o.DigitLitColor = saved.DigitLitColor;
    o.InfoDigitStopOrderOn = check(saved.InfoDigitStopOrderOn);
    o.InfoDigitStopOrderSlot = position(d.Combo4[0], saved.InfoDigitStopOrderSlot);
    o.InfoDigitStopOrderFromZero = check(saved.InfoDigitStopOrderFromZero);
    o.InfoDigitTicketNumberOn = check(saved.InfoDigitTicketNumberOn);
    o.InfoDigitTicketNumberSlot = position(d.Combo4[1], saved.InfoDigitTicketNumberSlot);
    o.InfoDigitRouteOn = check(saved.InfoDigitRouteOn);
    o.InfoDigitRouteSlot = position(d.Combo4[2], saved.InfoDigitRouteSlot);
    o.InfoDigitColumnOn = check(saved.InfoDigitColumnOn);
    // The lists cross over here: Combo4[4] bounds the column and Combo4[3] the slot. Exchanging
    // them would test each value against the wrong length.
    o.InfoDigitColumnIndex = position(d.Combo4[4], saved.InfoDigitColumnIndex);
    o.InfoDigitColumnSlot = position(d.Combo4[3], saved.InfoDigitColumnSlot);
}

void restoreStopNameSoundAndPreviewPages(OptionStore &o, const OptionStore &saved, const frmOption::ListLengths &d)
{
    o.StopNameBackColor = saved.StopNameBackColor;
    o.StopNameForeColor = saved.StopNameForeColor;
    o.StopNameFontMode = position(d.Combo3, saved.StopNameFontMode);
    o.StopNameBold = check(saved.StopNameBold);
    o.NextStopMode = position(d.Combo6, saved.NextStopMode);
    o.NextStopColor = saved.NextStopColor;
    o.NextStopFontMode = position(d.Combo5, saved.NextStopFontMode);
    o.NextStopBold = check(saved.NextStopBold);
    o.RouteSetSound = saved.RouteSetSound;
    o.ResetSound = saved.ResetSound;
    // Choices of button groups get no range test. SettingsRecords::parse yields only values named
    // in the group's button list or the default, so values read that way are in range.
    o.StepSoundPlayMode = saved.StepSoundPlayMode;
    o.StepSoundSource = saved.StepSoundSource;
    o.StepSoundAlways = saved.StepSoundAlways;
    o.StepSoundColumn = position(d.Combo1, saved.StepSoundColumn);
    o.StepSound1 = saved.StepSound1;
    o.StepSound2 = saved.StepSound2;
    o.StepSound3 = saved.StepSound3;
    o.PreBroadcastPlayMode = saved.PreBroadcastPlayMode;
    o.PreBroadcastSoundSource = saved.PreBroadcastSoundSource;
    o.PreBroadcastSoundAlways = saved.PreBroadcastSoundAlways;
    o.PreBroadcastSound1 = saved.PreBroadcastSound1;
    o.PreBroadcastSound2 = saved.PreBroadcastSound2;
    o.PreBroadcastSound3 = saved.PreBroadcastSound3;
    o.TicketPreviewOn = check(saved.TicketPreviewOn);
    o.TicketPluginFile = saved.TicketPluginFile;
    o.TicketDateMode = saved.TicketDateMode;
    o.TicketFixedDate = saved.TicketFixedDate;
}

}

namespace OptionRestore {

// Runs the three groups in turn. An error leaves at once, so a bad value in the panel group means
// that neither callback runs, and one in the digit group that only the first has run.
void Restore(OptionStore &options, const OptionStore &saved, const frmOption::ListLengths &lengths,
             const std::function<void()> &afterPanelPage, const std::function<void()> &afterDigitPage)
{
    restoreFolderAndPanelPages(options, saved, lengths);
    // Called without a test for an empty function, so the caller must pass a callable for both; an
    // empty std::function throws std::bad_function_call.
    afterPanelPage();
    restoreDigitPage(options, saved, lengths);
    afterDigitPage();
    restoreStopNameSoundAndPreviewPages(options, saved, lengths);
}

}
