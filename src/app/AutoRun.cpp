#include "app/AutoRun.h"

#include "operation/DataIo.h"
#include "app/RunningTimes.h"
#include "app/frmCtl.h"
#include "platform/AdditionsFile.h"
#include "sound/mdlM_Tape.h"

#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {

const QString DwellKey = QStringLiteral("DwellSeconds");
const QString FactorKey = QStringLiteral("SpeedFactor");

} // namespace

AutoRun::AutoRun(ConsoleOperations &operations, mdlM_Tape &tape, AdditionsFile &additions,
                 std::function<QString()> broadcastFolder)
    : m_operations(operations), m_data(operations.Data()), m_tape(tape), m_additions(additions),
      m_broadcastFolder(std::move(broadcastFolder))
{
    const QVariantHash kept = m_additions.Values(Group);
    bool dwellOk = false, factorOk = false;
    const double seconds = kept.value(DwellKey).toDouble(&dwellOk);
    const double factor = kept.value(FactorKey).toDouble(&factorOk);
    if (dwellOk && std::isfinite(seconds))
        m_fixedDwell = int(std::clamp(std::lround(seconds * 1000), long(ShortestDwell), long(LongestDwell)));
    if (factorOk && std::isfinite(factor))
        m_speedFactor = std::clamp(factor, LeastFactor, MostFactor);

    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AutoRun::press);
    connect(&m_operations, &ConsoleOperations::AutoRunChanged, this, &AutoRun::runningChanged);
    connect(&m_operations, &ConsoleOperations::RouteSet, this,
            [this](const QString &routeText, int16_t, EntryPanel panel) { routeSet(routeText, panel); });
    connect(&m_operations, &ConsoleOperations::UserPressed, this, &AutoRun::userPressed);
}

bool AutoRun::SetRunning(bool on)
{
    m_operations.SetAutoRun(on);
    return IsRunning();
}

void AutoRun::runningChanged(bool running)
{
    if (running)
        schedule();
    else
        m_timer.stop();
    emit RunningChanged(running);
}

void AutoRun::SetDwell(int ms, double factor)
{
    m_fixedDwell = std::clamp(ms, ShortestDwell, LongestDwell);
    m_speedFactor = std::isfinite(factor) ? std::clamp(factor, LeastFactor, MostFactor) : 1.0;
    if (IsRunning())
        schedule();
    m_additions.Write(Group, {{DwellKey, m_fixedDwell / 1000.0}, {FactorKey, m_speedFactor}});
}

bool AutoRun::tapeCanStep() const
{
    return canPress(Press::Tape) && m_tape.GetTapePosition() < m_tape.GetTapeRowCount();
}

AutoRun::Press AutoRun::nextPress() const
{
    if (tapeCanStep())
        return Press::Tape;
    // The position counts from 0: of 10 rows, position 8 still steps the data and 9 restarts.
    return m_data.FarePosition() >= m_data.FareRowCount() - 1 ? Press::Restart : Press::Data;
}

bool AutoRun::canPress(Press p) const
{
    // The control on and the console not held; a busy console waits in press().
    const auto on = [this](const Check &check) { return check.offered() && !m_operations.IsHeld(); };
    switch (p) {
    case Press::Tape:
        return on(m_operations.CanPressTape(TapeButton::Forward));
    case Press::Data:
        return on(m_operations.CanStep(Step::Forward));
    case Press::Restart:
        return on(m_operations.CanSetRoute());
    }
    return false;
}

int AutoRun::waitBefore(Press p) const
{
    const int row = m_data.FarePosition() + 1;
    // A tape press moves the data only when the tape row it goes to has link flag 1 and a data row
    // is left; otherwise the fixed dwell applies.
    const bool stepsData = p == Press::Data
                           || (p == Press::Tape && m_tape.GetTapeLinkFlag(m_tape.GetTapePosition() + 1) == 1
                               && row < m_data.FareRowCount());
    if (!stepsData || size_t(row) >= m_runningTimes.size())
        return m_fixedDwell;
    // The time is stored at the row being stepped to. 90 s at factor 2 waits 45000 ms; 5 s at
    // factor 10 gives 500, raised to 1000. Clamping comes before the conversion to int, so a long
    // time at a small factor cannot overflow it.
    const double ms = m_runningTimes[size_t(row)] * 1000.0 / m_speedFactor;
    return int(std::clamp(ms, double(ShortestRunningWait), double(LongestDwell)));
}

void AutoRun::schedule()
{
    // Starting an active timer restarts it, so at most one press is pending.
    m_timer.start(waitBefore(nextPress()));
}

void AutoRun::press()
{
    if (!IsRunning())
        return;
    const Press p = nextPress();
    // A timer runs inside a display update too: wait for its end.
    if (m_operations.IsBusy() || m_operations.IsShowingRow() || m_pressing || !canPress(p)) {
        m_timer.start(RetryWait);
        return;
    }
    m_pressing = true;
    m_routeSetSeen = false;
    switch (p) {
    case Press::Tape:
        m_operations.PressTape(TapeButton::Forward);
        break;
    case Press::Data:
        m_operations.StepData(Step::Forward);
        break;
    case Press::Restart:
        m_operations.SetRoute(m_entryPanel);
        break;
    }
    m_pressing = false;
    if (p == Press::Restart && !m_routeSetSeen) {
        // The route could not be set again (its file is gone): the
        // console showed why, and there is no trip to run.
        SetRunning(false);
        return;
    }
    if (IsRunning())
        schedule();
}

void AutoRun::routeSet(const QString &routeText, EntryPanel panel)
{
    if (m_pressing) {
        m_routeSetSeen = true;
    } else {
        m_entryPanel = panel;
        SetRunning(false);
    }
    m_runningTimes = RunningTimes::Read(m_broadcastFolder(), QString::number(routeText.toInt()), m_data.FareRowCount())
                         .value_or(std::vector<int>());
}

void AutoRun::userPressed()
{
    if (!m_pressing)
        SetRunning(false);
}
