#pragma once
// The console's operations as one object: what the console can do now and
// doing it. Each operation has a check, which answers allowed or the
// refusal in the console's own words, and the operation itself, which runs
// only when its check allows it. The console's buttons, its keys, the
// command channel, auto-run and the route windows all ask this object; the
// console shows what it reports.
//
// Busy: the lamp test and a waited cue hold the console; every operation
// but switching auto-run off is refused meanwhile. Held: a dialog holds
// the console (its controls are off); all but the backlight, which the
// options apply from their dialog, are refused. Cleared: the display clear
// is down.
#include "operation/DataIo.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class ConsoleEffects;

// The keypad's keys CommandButton1(0..11).
enum class KeypadKey : int {
    Digit0 = 0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Route = 10,    // 系統
    Section = 11,  // 区間
};
KeypadKey DigitKey(int digit);

// The entry panels Frame1(0..1), each with its "リセット".
enum class EntryPanel : int { Lists = 0, Keypad = 1 };
// The data steps Command2(0..1).
enum class Step : int { Back = 0, Forward = 1 };
// The tape's buttons.
enum class TapeButton : int { Back, Forward, Stop };

// The answer of a check.
class Check
{
public:
    static Check Allowed() { return Check(QString(), true); }
    // refused for the moment or at the end of the rows: the control stays on
    static Check RefusedNow(const QString &why) { return Check(why, true); }
    // refused because the control is off
    static Check Off(const QString &why) { return Check(why, false); }

    bool allowed() const { return m_refusal.isEmpty(); }
    const QString &refusal() const { return m_refusal; }
    // Whether the control that runs the operation is on (enabled), busy and
    // held aside.
    bool offered() const { return m_offered; }

private:
    Check(QString refusal, bool offered) : m_refusal(std::move(refusal)), m_offered(offered) {}
    QString m_refusal;
    bool m_offered;
};

class ConsoleOperations : public QObject
{
    Q_OBJECT
public:
    static inline const QString BusyRefusal = QStringLiteral("the console is busy (lamp test or a waited sound)");
    static inline const QString HeldRefusal = QStringLiteral("a dialog is open");

    explicit ConsoleOperations(DataIo &data, QObject *parent = nullptr);

    // Who carries the operations out; set once, before the first operation.
    void SetEffects(ConsoleEffects *effects) { m_effects = effects; }

    DataIo &Data() { return m_data; }
    const DataIo &Data() const { return m_data; }

    // State.
    bool IsBusy() const { return m_busy > 0; }
    bool IsHeld() const { return m_held; }
    // A row's display update is under way: it lets pending events run
    // half-way (its fares shown, its name not yet), so nothing may step then.
    bool IsShowingRow() const { return m_showingRow > 0; }
    bool IsCleared() const { return m_cleared; }
    // A route was set since start: stepping and the display clear are on.
    bool RouteIsSet() const { return m_routeSet; }
    // The keypad's entry: the route and section displays, and which of them
    // the digits go to (-1 the route, 0 the section).
    const QString &RouteEntered() const { return m_routeEntered; }
    const QString &SectionEntered() const { return m_sectionEntered; }
    int16_t KeypadTarget() const { return m_keypadTarget; }
    bool SpeechAvailable() const { return m_speechAvailable; }
    // The tape frame and its buttons as the tape last left them; the display
    // clear turns the frame off besides.
    bool TapeFrameOn() const { return m_tapeFrameOn && !m_cleared; }
    bool TapeButtonsOn() const { return m_tapeButtonsOn; }
    int32_t TapeRow() const { return m_tapeRow; }
    int Backlight() const { return m_backlight; }
    bool LateNight() const { return m_lateNight; }
    bool AutoRunning() const { return m_autoRun; }

    // Checks.
    Check CanPressKey() const;
    Check CanChooseListDigit() const;
    Check CanSetRoute() const;
    Check CanStep(Step step) const;
    Check CanSetCleared(bool cleared) const;
    Check CanToggleCleared() const { return CanSetCleared(!m_cleared); }
    Check CanPressTape(TapeButton button) const;
    Check CanSetBacklight(int index) const;
    Check CanSetLateNight(bool on) const;
    Check CanSetAutoRun(bool on) const;

    // Operations; each returns its check, and did nothing when refused.
    Check PressKey(KeypadKey key);
    // A digit chosen in a route list (List2) or a section list (List3): its cue.
    Check ChooseListDigit(bool routeList);
    // A user pressed an entry or step control (the keys and lists, リセット,
    // the data steps, the tape's buttons, 表示消去), on the console or
    // through the command channel: auto-run, whose own presses are not
    // reported, stops.
    void ReportUserPress();
    // The route set of an entry panel's "リセット": the lists' digits
    // (ConsoleEffects::ListEntry) or the keypad's entry. Shown: the cue
    // first, and a refusal reported by RouteRefused for the console to show,
    // as its button does; Answered: a refused route plays nothing and is
    // only returned. The route's file is read once either way.
    enum class Refused { Shown, Answered };
    Check SetRoute(EntryPanel panel, Refused refused = Refused::Shown);
    Check StepData(Step step);
    Check SetCleared(bool cleared);
    Check ToggleCleared() { return SetCleared(!m_cleared); }
    Check PressTape(TapeButton button);
    Check SetBacklight(int index);
    Check SetLateNight(bool on);
    Check SetAutoRun(bool on);

    // A cue of the console: a waited one holds it busy while it plays.
    void RunCue(bool waited, const std::function<void()> &play);

    // What the tape reports: whether it can speak, and whether the broadcast
    // data of a route set was taken.
    void TakeSpeechAvailable(bool available);
    void TakeBroadcastData(bool usable);
    // A dialog holds the console, or lets it go.
    void SetHeld(bool held);

signals:
    // A route set went through: route as entered, its section, the entry
    // panel whose リセット set it.
    void RouteSet(const QString &routeText, int16_t sectionNo, EntryPanel panel);
    // A route set refused, to be shown in a message box.
    void RouteRefused(const QString &message);
    // The display update showed row n.
    void RowShown(int16_t n);
    void BusyChanged(bool busy);
    void ClearedChanged(bool cleared);
    // The keypad's displays or its target changed.
    void EntryChanged();
    void TapeRowChanged(int32_t row);
    void BacklightChanged(int index);
    void LateNightChanged(bool on);
    void AutoRunChanged(bool running);
    // Some check's answer may have changed (a route set, the display
    // cleared, the tape, a dialog): controls that follow them look again.
    void ChecksChanged();
    // ReportUserPress was called.
    void UserPressed();

private:
    Check heldNow() const;
    void beginBusy();
    void endBusy();
    void showRow(int16_t n);
    void takeTapeRow();

    DataIo &m_data;
    ConsoleEffects *m_effects = nullptr;
    int m_busy = 0;
    int m_showingRow = 0;
    bool m_held = false;
    bool m_cleared = false;
    bool m_routeSet = false;
    QString m_routeEntered, m_sectionEntered;
    int16_t m_keypadTarget = 0;
    bool m_speechAvailable = false;
    bool m_tapeFrameOn = false;
    bool m_tapeButtonsOn = false;
    int32_t m_tapeRow = 0;
    int m_backlight = 0;
    bool m_lateNight = false;
    bool m_autoRun = false;
};
