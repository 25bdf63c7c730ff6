#pragma once
// The console's effects written down instead of carried out, so the
// operations run without any widget; a hook runs inside the lamp test's
// pause or a waited step cue, while the operations are busy.
#include "operation/ConsoleEffects.h"

#include <QStringList>
#include <functional>

struct RecordingEffects : ConsoleEffects
{
    QStringList calls;
    QString fareFolder;
    QString listRoute, listSection;
    bool stepCueWaits = false;
    int32_t tapeRow = 0;
    int32_t tapeRows = 3;
    int16_t linkFlag = 0;
    std::function<void()> duringLampTest, duringStepCue;

    QString FareDataFolder() const override { return fareFolder; }
    void ListEntry(QString &route, QString &section) const override
    {
        route = listRoute;
        section = listSection;
    }
    void PlayKeypadCue() override { calls << QStringLiteral("keypad cue"); }
    void PlayRouteListCue() override { calls << QStringLiteral("route list cue"); }
    void PlaySectionListCue() override { calls << QStringLiteral("section list cue"); }
    void PlayRouteSetCue() override { calls << QStringLiteral("route set cue"); }
    bool StepCueWaits() const override { return stepCueWaits; }
    void PlayStepCue(int16_t row) override
    {
        calls << QStringLiteral("step cue %1").arg(row);
        if (duringStepCue)
            std::exchange(duringStepCue, nullptr)();
    }
    void LoadRoute(const QString &routeNumber) override
    {
        calls << QStringLiteral("load %1").arg(routeNumber);
        tapeRow = 0;
    }
    void ShowRouteSetCaption() override { calls << QStringLiteral("caption"); }
    void LightEveryPlace() override { calls << QStringLiteral("lamps"); }
    void HoldLampTest() override
    {
        calls << QStringLiteral("hold");
        if (duringLampTest)
            std::exchange(duringLampTest, nullptr)();
    }
    void EndLampTest() override { calls << QStringLiteral("lamps off"); }
    void ShowRow(int16_t n) override { calls << QStringLiteral("show %1").arg(n); }
    void ClearDisplay() override { calls << QStringLiteral("blank"); }
    void TapeForward() override
    {
        calls << QStringLiteral("tape forward");
        tapeRow = std::min(tapeRow + 1, tapeRows);
    }
    void TapeBack() override
    {
        calls << QStringLiteral("tape back");
        tapeRow = std::max(tapeRow - 1, 1);
    }
    void StopSpeech() override { calls << QStringLiteral("tape stop"); }
    int32_t TapeRow() const override { return tapeRow; }
    int16_t TapeLinkFlag(int32_t) const override { return linkFlag; }
    void ApplyBacklight(int index) override { calls << QStringLiteral("backlight %1").arg(index); }
};
