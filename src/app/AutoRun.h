#pragma once
// Auto-run (自動運転): once a route is set, the console is operated as a
// driver would, one press after each wait. With a tape that can step, each
// press is the tape's "送り" (the announcement, and the linked data step);
// without one, or past the tape's end, "データ送り". At the last row it
// waits once more and sets the route again (リセット of the entry panel that
// set it), which starts the trip and its tape from the beginning.
//
// The wait before a press is the fixed dwell, or, where the route has
// running times (RunningTimes) and the press steps the data from row n,
// the seconds from stop n to stop n + 1 divided by the speed factor, at
// least ShortestRunningWait. Its presses are the console's operations
// (ConsoleOperations), which also keep whether it runs: it presses nothing
// while their check refuses (the console busy with the lamp test or a
// waited cue, held by the options, the control off). Any press of a step
// control by the user (the entry keys and lists, リセット, the data steps,
// the tape's 戻し, 送り and ■, 表示消去, on the console or through the
// command channel) or a route set from elsewhere switches it off; its own
// presses do not.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

#include "operation/ConsoleOperations.h"

class AdditionsFile;
class mdlM_Tape;

class AutoRun : public QObject
{
    Q_OBJECT
public:
    // The group of the additions file holding the dwell and the factor.
    static inline const QString Group = QStringLiteral("AutoRun");
    static constexpr int ShortestDwell = 100;        // ms
    static constexpr int LongestDwell = 3600 * 1000;  // ms
    static constexpr double LeastFactor = 0.1, MostFactor = 1000;
    static constexpr int ShortestRunningWait = 1000;  // ms
    // How often a press held back by a busy console is tried again.
    static constexpr int RetryWait = 100;  // ms

    // broadcastFolder: where the route's tape, and its running times, are.
    AutoRun(ConsoleOperations &operations, mdlM_Tape &tape, AdditionsFile &additions,
            std::function<QString()> broadcastFolder);

    // On only as the operations' check allows it: a route set and its data
    // step on (the display shown, the console neither busy nor held by the
    // options); switching on at any other time does nothing. Returns
    // whether it runs.
    bool SetRunning(bool on);
    bool IsRunning() const { return m_operations.AutoRunning(); }
    // Key A: on when off, off when on.
    void Toggle() { SetRunning(!IsRunning()); }

    // The fixed dwell (ms) and the factor the running times are divided by,
    // as the additions file keeps them (5 s and 1 when not set there).
    int FixedDwell() const { return m_fixedDwell; }
    double SpeedFactor() const { return m_speedFactor; }
    // Takes both, within their bounds, for the next wait on; writes them to
    // the additions file (throws RunTimeError when it cannot be written;
    // they apply to this run all the same).
    void SetDwell(int ms, double factor);

    // The running times of the route set, a row each; empty without them.
    const std::vector<int> &RunningTimes() const { return m_runningTimes; }
    // The wait (ms) before the next press while running; -1 when stopped.
    int PendingWait() const { return m_timer.isActive() ? m_timer.interval() : -1; }

signals:
    void RunningChanged(bool running);

private:
    enum class Press { Tape, Data, Restart };
    Press nextPress() const;
    bool tapeCanStep() const;
    bool canPress(Press p) const;
    int waitBefore(Press p) const;
    void schedule();
    void runningChanged(bool running);
    void press();
    void routeSet(const QString &routeText, EntryPanel panel);
    void userPressed();

    ConsoleOperations &m_operations;
    const DataIo &m_data;
    mdlM_Tape &m_tape;
    AdditionsFile &m_additions;
    std::function<QString()> m_broadcastFolder;
    QTimer m_timer;
    bool m_pressing = false;  // one of its own presses runs
    bool m_routeSetSeen = false;
    int m_fixedDwell = 5000;
    double m_speedFactor = 1;
    std::vector<int> m_runningTimes;
    // The entry panel whose リセット set the route.
    EntryPanel m_entryPanel = EntryPanel::Keypad;
};
