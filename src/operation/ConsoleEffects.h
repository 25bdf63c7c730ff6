#pragma once
// What the console's operations do beyond the fare state: the cue sounds,
// the panel's counters and stop-name line, the tape. The console carries
// them out; a test records them.
#include <QString>
#include <cstdint>

class ConsoleEffects
{
public:
    virtual ~ConsoleEffects() = default;

    // Where the routes' fare files are, as the options say now.
    virtual QString FareDataFolder() const = 0;
    // The route and section digits chosen in the digit lists, joined.
    virtual void ListEntry(QString &route, QString &section) const = 0;

    virtual void PlayKeypadCue() = 0;
    virtual void PlayRouteListCue() = 0;
    virtual void PlaySectionListCue() = 0;
    virtual void PlayRouteSetCue() = 0;
    // The step cue of the row about to be shown; whether the step waits for it.
    virtual bool StepCueWaits() const = 0;
    virtual void PlayStepCue(int16_t row) = 0;

    // A route taken: its broadcast data and stop names loaded.
    virtual void LoadRoute(const QString &routeNumber) = 0;
    // The lamp test: "系統設定" on the line, every place lit, painted and
    // held for its pause, then the counters at 0 and the ticket's date taken.
    virtual void ShowRouteSetCaption() = 0;
    virtual void LightEveryPlace() = 0;
    virtual void HoldLampTest() = 0;
    virtual void EndLampTest() = 0;

    // The display update of row n.
    virtual void ShowRow(int16_t n) = 0;
    // The whole display blank: the stop name and every counter.
    virtual void ClearDisplay() = 0;

    // The tape's steps and stop; where it stands and a row's link flag.
    virtual void TapeForward() = 0;
    virtual void TapeBack() = 0;
    virtual void StopSpeech() = 0;
    virtual int32_t TapeRow() const = 0;
    virtual int16_t TapeLinkFlag(int32_t row) const = 0;

    // The panel picture and label colour of backlight 0 OFF, 1 ON1, 2 ON2.
    virtual void ApplyBacklight(int index) = 0;
};
