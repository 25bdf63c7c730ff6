#include "app/AutoRun.h"

#include "app/DataIo.h"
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

AutoRun::AutoRun(frmCtl &console, DataIo &data, mdlM_Tape &tape, AdditionsFile &additions,
                 std::function<QString()> broadcastFolder)
    : m_console(console), m_data(data), m_tape(tape), m_additions(additions), m_broadcastFolder(std::move(broadcastFolder))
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
    connect(&m_console, &frmCtl::Busy, this, [this](bool busy) { m_busy = busy; });
    connect(&m_console, &frmCtl::RouteSet, this, [this](const QString &routeText) { routeSet(routeText); });
    // Nothing more is pressed once the program is closing.
    connect(&m_console, &frmCtl::Closing, this, [this] { SetRunning(false); });

    // The user's presses of the step controls; a key press clicks its
    // button, so it comes here too.
    std::vector<QPushButton *> steps{m_console.Check1, m_console.Command2[0], m_console.Command2[1],
                                     m_console.cmdTapeBack, m_console.cmdTapeNext, m_console.cmdTapeStop};
    steps.insert(steps.end(), m_console.CommandButton1.begin(), m_console.CommandButton1.end());
    for (QPushButton *b : steps)
        connect(b, &QPushButton::pressed, this, &AutoRun::userPressed);
    // The entry panel of a リセット pressed counts for the route set its
    // click runs (connected after the console's own handler, which it
    // follows).
    for (int i = 0; i < 2; ++i) {
        connect(m_console.Command1[size_t(i)], &QPushButton::pressed, this, [this, i] {
            m_pressedEntryPanel = i;
            userPressed();
        });
        connect(m_console.Command1[size_t(i)], &QPushButton::clicked, this, [this] { m_pressedEntryPanel.reset(); });
    }
    std::vector<QListWidget *> lists(m_console.List2.begin(), m_console.List2.end());
    lists.insert(lists.end(), m_console.List3.begin(), m_console.List3.end());
    for (QListWidget *l : lists)
        connect(l, &QListWidget::currentRowChanged, this, &AutoRun::userPressed);
}

bool AutoRun::SetRunning(bool on)
{
    if (on && !m_running && m_data.FareRowCount() > 0 && m_console.Command2[1]->isEnabled()) {
        m_running = true;
        schedule();
        emit RunningChanged(true);
    } else if (!on && m_running) {
        m_running = false;
        m_timer.stop();
        emit RunningChanged(false);
    }
    return m_running;
}

void AutoRun::SetDwell(int ms, double factor)
{
    m_fixedDwell = std::clamp(ms, ShortestDwell, LongestDwell);
    m_speedFactor = std::isfinite(factor) ? std::clamp(factor, LeastFactor, MostFactor) : 1.0;
    if (m_running)
        schedule();
    m_additions.Write(Group, {{DwellKey, m_fixedDwell / 1000.0}, {FactorKey, m_speedFactor}});
}

bool AutoRun::tapeCanStep() const
{
    return m_console.cmdTapeNext->isEnabled() && m_tape.GetTapePosition() < m_tape.GetTapeRowCount();
}

AutoRun::Press AutoRun::nextPress() const
{
    if (tapeCanStep())
        return Press::Tape;
    return m_data.FarePosition() >= m_data.FareRowCount() - 1 ? Press::Restart : Press::Data;
}

bool AutoRun::canPress(Press p) const
{
    switch (p) {
    case Press::Tape:
        return m_console.cmdTapeNext->isEnabled();
    case Press::Data:
        return m_console.Command2[1]->isEnabled();
    case Press::Restart:
        return m_console.Command1[size_t(m_entryPanel)]->isEnabled();
    }
    return false;
}

int AutoRun::waitBefore(Press p) const
{
    const int row = m_data.FarePosition() + 1;
    const bool stepsData = p == Press::Data
                           || (p == Press::Tape && m_tape.GetTapeLinkFlag(m_tape.GetTapePosition() + 1) == 1
                               && row < m_data.FareRowCount());
    if (!stepsData || size_t(row) >= m_runningTimes.size())
        return m_fixedDwell;
    const double ms = m_runningTimes[size_t(row)] * 1000.0 / m_speedFactor;
    return int(std::clamp(ms, double(ShortestRunningWait), double(LongestDwell)));
}

void AutoRun::schedule()
{
    m_timer.start(waitBefore(nextPress()));
}

void AutoRun::press()
{
    if (!m_running)
        return;
    const Press p = nextPress();
    // A timer runs inside the console's own updates too: wait for their end.
    if (m_busy || m_pressing || m_console.Updating() || !canPress(p)) {
        m_timer.start(RetryWait);
        return;
    }
    m_pressing = true;
    m_routeSetSeen = false;
    switch (p) {
    case Press::Tape:
        m_console.cmdTapeNext_Click();
        break;
    case Press::Data:
        m_console.Command2_Click(1);
        break;
    case Press::Restart:
        m_console.Command1_Click(m_entryPanel);
        break;
    }
    m_pressing = false;
    if (p == Press::Restart && !m_routeSetSeen) {
        // The route could not be set again (its file is gone): the
        // console showed why, and there is no trip to run.
        SetRunning(false);
        return;
    }
    if (m_running)
        schedule();
}

void AutoRun::routeSet(const QString &routeText)
{
    if (m_pressing) {
        m_routeSetSeen = true;
    } else {
        m_entryPanel = m_pressedEntryPanel.value_or(1);
        SetRunning(false);
    }
    m_pressedEntryPanel.reset();
    m_runningTimes = RunningTimes::Read(m_broadcastFolder(), QString::number(routeText.toInt()), m_data.FareRowCount())
                         .value_or(std::vector<int>());
}

void AutoRun::userPressed()
{
    if (!m_pressing)
        SetRunning(false);
}
