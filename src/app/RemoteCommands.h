#pragma once
// The commands of the command channel that drive a running program: each
// runs the console's operation (ConsoleOperations) that its control runs,
// so the cues, the lamp test and the refusals are the same as a click's.
// A command that acts is refused ("error: " and the operation's refusal)
// and changes nothing while its check refuses it: its control off, the
// lamp test or a waited cue holding the console, or a dialog open; "state"
// reads, and is answered always.
//
//   route N          系統 and the digits N (one to five) on the keypad
//   section N        区間 and the digits N (one to three)
//   reset            the keypad's "リセット": the route set and its lamp test;
//                    a route the console would refuse is answered with the
//                    console's message, and no message box is shown
//   next, back       "データ送り", "データ戻し"; at the last (first) row an
//                    error, as nothing moves
//   clear            "表示消去" pressed: "ok on" when the display is cleared now,
//                    "ok off" when it shows again
//   tape-next, tape-back, tape-stop
//                    the tape's "送り", "戻し", "■"
//   backlight off|on1|on2, late-night on|off
//   zoom 1|2|3|4, fullscreen on|off
//                    the panel's sizes and full screen, as its menu sets them
//   auto-run on|off  the route run by itself, as key A switches it; "on"
//                    is an error while no route is set or stepping is off,
//                    and while the console is busy
//   edit PATH        the route editor on the file at the absolute PATH, as
//                    --edit at start opens it
//   model NAME       表示器の形式: led16, led20, led30, led40 or led50, kept
//   page-seconds N   the seconds each page of tickets shows, 1 to 60, kept
//   state            "ok " and one JSON object: route (text as entered), section,
//                    row and rowCount (0 before a route is set), stopName, counters
//                    (the first sixteen counters as they show: a number, or null
//                    when blank), cleared, tapeRow, lateNight, backlight, autoRun,
//                    model, places, page and pages (1-based), shown (the places
//                    showing something: [{"ticket": k, "fare": v}], v as the
//                    counter draws it, a number or a text)
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class Check;
class CommandChannel;
class ConsoleOperations;
class Simulator;

class RemoteCommands : public QObject
{
    Q_OBJECT
public:
    explicit RemoteCommands(Simulator &simulator);

    // Serves every command on the channel.
    void Install(CommandChannel &channel) const;

    // The answer of "state" without its "ok ".
    QString State() const;

private:
    struct Command
    {
        QString word;
        bool acts;  // changes something: refused while the console is held
        std::function<QString(const QString &arguments)> run;
    };

    QString held() const;
    QString route(const QString &arguments, bool section);
    QString reset();
    QString step(int index);
    // A press of an entry or step control: refused by its check, else
    // reported to auto-run and run.
    QString press(const Check &check, const std::function<void()> &run);
    QString zoom(const QString &arguments);
    QString fullScreen(const QString &arguments);
    QString edit(const QString &path);
    QString model(const QString &arguments);
    QString pageSeconds(const QString &arguments);

    Simulator &m_simulator;
    ConsoleOperations &m_operations;
    std::vector<Command> m_commands;
};
