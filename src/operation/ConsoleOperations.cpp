#include "operation/ConsoleOperations.h"

#include "operation/ConsoleEffects.h"
#include "operation/RouteSetting.h"

#include <algorithm>

KeypadKey DigitKey(int digit)
{
    return KeypadKey(std::clamp(digit, 0, 9));
}

namespace {

QString disabled(const QString &control)
{
    return control + QStringLiteral(" is disabled");
}

QString stepName(Step step)
{
    return step == Step::Forward ? QStringLiteral("データ送り") : QStringLiteral("データ戻し");
}

} // namespace

ConsoleOperations::ConsoleOperations(DataIo &data, QObject *parent) : QObject(parent), m_data(data) {}

Check ConsoleOperations::heldNow() const
{
    if (IsBusy())
        return Check::RefusedNow(BusyRefusal);
    if (m_held)
        return Check::RefusedNow(HeldRefusal);
    return Check::Allowed();
}

// Every check: busy and held first, then whether the control is on, then
// what the moment refuses; `offered` says whether the control is on.
namespace {

Check answer(const Check &now, bool on, const QString &offRefusal, const QString &edgeRefusal = {})
{
    if (!on)
        return now.allowed() ? Check::Off(offRefusal) : Check::Off(now.refusal());
    if (!now.allowed())
        return now;
    return edgeRefusal.isEmpty() ? Check::Allowed() : Check::RefusedNow(edgeRefusal);
}

} // namespace

Check ConsoleOperations::CanPressKey() const
{
    return answer(heldNow(), !m_cleared, QStringLiteral("the keypad is disabled"));
}

Check ConsoleOperations::CanChooseListDigit() const
{
    return answer(heldNow(), !m_cleared, QStringLiteral("the digit lists are disabled"));
}

Check ConsoleOperations::CanSetRoute() const
{
    return answer(heldNow(), !m_cleared, disabled(QStringLiteral("リセット")));
}

Check ConsoleOperations::CanStep(Step step) const
{
    QString edge;
    if (step == Step::Forward && m_data.FarePosition() >= m_data.FareRowCount() - 1)
        edge = QStringLiteral("at the last row");
    else if (step == Step::Back && m_data.FarePosition() <= 0)
        edge = QStringLiteral("at the first row");
    return answer(heldNow(), m_routeSet && !m_cleared, disabled(stepName(step)), edge);
}

Check ConsoleOperations::CanSetCleared(bool) const
{
    return answer(heldNow(), m_routeSet, disabled(QStringLiteral("表示消去")));
}

Check ConsoleOperations::CanPressTape(TapeButton button) const
{
    const QString name = button == TapeButton::Forward ? QStringLiteral("送り")
                         : button == TapeButton::Back  ? QStringLiteral("戻し")
                                                       : QStringLiteral("■");
    return answer(heldNow(), TapeFrameOn() && m_tapeButtonsOn, disabled(name));
}

Check ConsoleOperations::CanSetBacklight(int) const
{
    // The options apply the backlight again while their dialog holds the
    // console: only a busy console refuses it.
    return IsBusy() ? Check::RefusedNow(BusyRefusal) : Check::Allowed();
}

Check ConsoleOperations::CanSetLateNight(bool) const
{
    return answer(heldNow(), !m_cleared, disabled(QStringLiteral("深夜料金")));
}

Check ConsoleOperations::CanSetAutoRun(bool on) const
{
    // Switching off, or on while on, changes nothing that could be refused.
    if (!on || m_autoRun)
        return Check::Allowed();
    if (IsBusy())
        return Check::RefusedNow(BusyRefusal);
    if (m_data.FareRowCount() <= 0 || !CanStep(Step::Forward).offered() || m_held)
        return Check::Off(QStringLiteral("no route is set, or データ送り is disabled"));
    return Check::Allowed();
}

Check ConsoleOperations::PressKey(KeypadKey key)
{
    const Check check = CanPressKey();
    if (!check.allowed())
        return check;
    m_effects->PlayKeypadCue();
    if (key <= KeypadKey::Digit9) {
        const bool route = m_keypadTarget == -1;
        QString &target = route ? m_routeEntered : m_sectionEntered;
        if (target.size() >= (route ? 5 : 3))
            return check;
        target += QString::number(int(key));
    } else if (key == KeypadKey::Route) {
        m_keypadTarget = -1;
        m_routeEntered.clear();
    } else {
        m_keypadTarget = 0;
        m_sectionEntered.clear();
    }
    emit EntryChanged();
    return check;
}

Check ConsoleOperations::ChooseListDigit(bool routeList)
{
    const Check check = CanChooseListDigit();
    if (!check.allowed())
        return check;
    if (routeList)
        m_effects->PlayRouteListCue();
    else
        m_effects->PlaySectionListCue();
    return check;
}

void ConsoleOperations::ReportUserPress()
{
    emit UserPressed();
}

Check ConsoleOperations::SetRoute(EntryPanel panel, Refused refused)
{
    const Check check = CanSetRoute();
    if (!check.allowed())
        return check;
    if (refused == Refused::Shown)
        m_effects->PlayRouteSetCue();
    QString routeText = m_routeEntered, sectionText = m_sectionEntered;
    if (panel == EntryPanel::Lists)
        m_effects->ListEntry(routeText, sectionText);
    const RouteSetting::Reading reading = RouteSetting::Read(m_effects->FareDataFolder(), routeText, sectionText);
    if (!reading.result.taken()) {
        if (refused == Refused::Shown)
            emit RouteRefused(reading.result.message);
        return Check::RefusedNow(reading.result.message);
    }
    if (refused == Refused::Answered)
        m_effects->PlayRouteSetCue();
    RouteSetting::TakeOver(m_data, reading);

    // The tape and the stop names follow the route only once its fares are
    // taken: a refused route keeps those of the route still shown.
    m_effects->LoadRoute(reading.result.routeNumber);
    takeTapeRow();
    m_effects->ShowRouteSetCaption();
    beginBusy();
    m_effects->LightEveryPlace();
    m_effects->HoldLampTest();
    endBusy();
    m_effects->EndLampTest();
    if (!m_routeSet) {
        m_routeSet = true;
        emit ChecksChanged();
    }
    showRow(int16_t(m_data.FarePosition() + 1));
    emit RouteSet(m_data.RouteText(), m_data.SectionNo(), panel);
    return check;
}

Check ConsoleOperations::StepData(Step step)
{
    // At either end nothing happens at all.
    const Check check = CanStep(step);
    if (!check.allowed())
        return check;
    const int16_t position = m_data.FarePosition();
    m_data.SetFarePosition(int16_t(step == Step::Forward ? position + 1 : position - 1));
    const int16_t row = int16_t(m_data.FarePosition() + 1);
    RunCue(m_effects->StepCueWaits(), [&] { m_effects->PlayStepCue(row); });
    showRow(int16_t(m_data.FarePosition() + 1));
    return check;
}

Check ConsoleOperations::SetCleared(bool cleared)
{
    const Check check = CanSetCleared(cleared);
    if (!check.allowed() || cleared == m_cleared)
        return check;
    if (cleared) {
        m_effects->ClearDisplay();
        m_cleared = true;
        emit ClearedChanged(true);
        emit ChecksChanged();
    } else {
        // The tape frame is on again exactly when the tape can speak,
        // whatever its last load did.
        m_cleared = false;
        m_tapeFrameOn = m_speechAvailable;
        emit ClearedChanged(false);
        emit ChecksChanged();
        showRow(int16_t(m_data.FarePosition() + 1));
    }
    return check;
}

Check ConsoleOperations::PressTape(TapeButton button)
{
    const Check check = CanPressTape(button);
    if (!check.allowed())
        return check;
    switch (button) {
    case TapeButton::Forward:
    case TapeButton::Back:
        if (button == TapeButton::Forward)
            m_effects->TapeForward();
        else
            m_effects->TapeBack();
        takeTapeRow();
        // Also at either end of the tape: the end row's flag is read again.
        if (m_effects->TapeLinkFlag(m_tapeRow) == 1)
            StepData(button == TapeButton::Forward ? Step::Forward : Step::Back);
        break;
    case TapeButton::Stop:
        m_effects->StopSpeech();
        break;
    }
    return check;
}

Check ConsoleOperations::SetBacklight(int index)
{
    const Check check = CanSetBacklight(index);
    if (!check.allowed())
        return check;
    const int n = std::clamp(index, 0, 2);
    if (n != m_backlight) {
        m_backlight = n;
        emit BacklightChanged(n);
    }
    m_effects->ApplyBacklight(n);
    return check;
}

Check ConsoleOperations::SetLateNight(bool on)
{
    const Check check = CanSetLateNight(on);
    if (!check.allowed())
        return check;
    // Shown at the next display update.
    if (on != m_lateNight) {
        m_lateNight = on;
        emit LateNightChanged(on);
    }
    return check;
}

Check ConsoleOperations::SetAutoRun(bool on)
{
    const Check check = CanSetAutoRun(on);
    if (!check.allowed() || on == m_autoRun)
        return check;
    m_autoRun = on;
    emit AutoRunChanged(on);
    return check;
}

void ConsoleOperations::RunCue(bool waited, const std::function<void()> &play)
{
    if (waited)
        beginBusy();
    play();
    if (waited)
        endBusy();
}

void ConsoleOperations::TakeSpeechAvailable(bool available)
{
    m_speechAvailable = available;
    m_tapeFrameOn = available;
    emit ChecksChanged();
}

void ConsoleOperations::TakeBroadcastData(bool usable)
{
    m_tapeFrameOn = usable;
    if (usable)
        m_tapeButtonsOn = true;
    emit ChecksChanged();
}

void ConsoleOperations::SetHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    emit ChecksChanged();
}

void ConsoleOperations::beginBusy()
{
    if (m_busy++ == 0)
        emit BusyChanged(true);
}

void ConsoleOperations::endBusy()
{
    if (--m_busy == 0)
        emit BusyChanged(false);
}

void ConsoleOperations::showRow(int16_t n)
{
    ++m_showingRow;
    m_effects->ShowRow(n);
    --m_showingRow;
    emit RowShown(n);
}

void ConsoleOperations::takeTapeRow()
{
    const int32_t row = m_effects->TapeRow();
    if (row != m_tapeRow) {
        m_tapeRow = row;
        emit TapeRowChanged(row);
    }
}
