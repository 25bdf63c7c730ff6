#include "app/RemoteCommands.h"

#include "app/Simulator.h"
#include "controls/M_Degit.h"
#include "controls/PanelLayout.h"
#include "operation/ConsoleOperations.h"
#include "panel/DisplayModel.h"
#include "panel/Form1.h"
#include "panel/ModelChoice.h"
#include "panel/PanelActions.h"
#include "panel/PanelZoom.h"
#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "remote/CommandChannel.h"
#include "routes/FareCsv.h"
#include "routes/FareFile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {

const QString Ok = QStringLiteral("ok");

QString error(const QString &why)
{
    return QStringLiteral("error: ") + why;
}

// Why the editor could not open the route file at path, or nothing: it is
// a fare data file that reads whole, or no file yet in a folder that is
// there (a new route, saved there). Checked before the answer, so that a
// path the editor cannot open is answered with an error, not with a message
// box that waits for a click.
QString routeFileProblem(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists() && !file.absoluteDir().exists())
        return path + QStringLiteral(": no such folder");
    try {
        if (!file.exists()) {
            // A loop of links is no place for a new file either.
            WholeFile::ReplaceTarget(path);
            return {};
        }
        const QByteArray bytes = FareFile::Read(path);
        Hy3Format::ReadRows(bytes, Hy3Format::ReadRowCount(bytes));
    } catch (const RunTimeError &e) {
        return QStringLiteral("%1: error %2, %3").arg(path).arg(e.number()).arg(e.description());
    } catch (const FareCsv::RowError &e) {
        return QStringLiteral("%1: byte offset %2: %3").arg(path).arg(e.offset()).arg(e.message());
    }
    return {};
}

// The one argument of a command, when it is one of the choices: its index.
int choice(const QString &arguments, const QStringList &choices)
{
    // The match is exact and case-sensitive once outer spaces are gone; no match gives -1, which
    // callers test as i < 0.
    return int(choices.indexOf(arguments.trimmed()));
}

QString choose(const QStringList &choices)
{
    return error(QStringLiteral("give one of: ") + choices.join(QStringLiteral(", ")));
}

// A text with its line breaks as spaces, for an answer line.
QString oneLine(QString text)
{
    // The CR LF pair goes first, so that it becomes one space; replacing the LF first would leave
    // a stray CR in the answer.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
}

// What a counter shows: a number, or null when it is blank.
QJsonValue shownBy(const M_Degit &counter)
{
    const QString text = counter.displayText().trimmed();
    if (text.isEmpty())
        return QJsonValue::Null;
    bool number = false;
    const int value = text.toInt(&number);
    // A display that is not a whole number goes out as its text, so the reader may meet a number,
    // a string or null.
    return number ? QJsonValue(value) : QJsonValue(text);
}

QString refused(const Check &check)
{
    return error(oneLine(check.refusal()));
}

} // namespace

RemoteCommands::RemoteCommands(Simulator &simulator) : m_simulator(simulator), m_operations(simulator.operations())
{
    ConsoleOperations &o = m_operations;
    auto none = [](std::function<QString()> run) {
        return [run = std::move(run)](const QString &arguments) {
            return arguments.trimmed().isEmpty() ? run() : error(QStringLiteral("takes no argument"));
        };
    };
    auto tape = [this, &o](TapeButton button) {
        return [this, &o, button] { return press(o.CanPressTape(button), [&o, button] { o.PressTape(button); }); };
    };
    // The answer of an operation that is no press of an entry or step control.
    auto answered = [](const Check &check) { return check.allowed() ? Ok : refused(check); };
    const QStringList onOff{QStringLiteral("on"), QStringLiteral("off")};
    const QStringList lights{QStringLiteral("off"), QStringLiteral("on1"), QStringLiteral("on2")};
    m_commands = {
        {QStringLiteral("route"), true, [this](const QString &a) { return route(a, false); }},
        {QStringLiteral("section"), true, [this](const QString &a) { return route(a, true); }},
        {QStringLiteral("reset"), true, none([this] { return reset(); })},
        {QStringLiteral("next"), true, none([this] { return step(1); })},
        {QStringLiteral("back"), true, none([this] { return step(0); })},
        {QStringLiteral("clear"), true, none([this, &o] {
             const QString pressed = press(o.CanToggleCleared(), [&o] { o.ToggleCleared(); });
             return pressed != Ok ? pressed : o.IsCleared() ? QStringLiteral("ok on") : QStringLiteral("ok off");
         })},
        {QStringLiteral("tape-next"), true, none(tape(TapeButton::Forward))},
        {QStringLiteral("tape-back"), true, none(tape(TapeButton::Back))},
        {QStringLiteral("tape-stop"), true, none(tape(TapeButton::Stop))},
        {QStringLiteral("backlight"), true, [&o, lights, answered](const QString &a) {
             const int i = choice(a, lights);
             return i < 0 ? choose(lights) : answered(o.SetBacklight(i));
         }},
        {QStringLiteral("late-night"), true, [&o, onOff, answered](const QString &a) {
             const int i = choice(a, onOff);
             return i < 0 ? choose(onOff) : answered(o.SetLateNight(i == 0));
         }},
        {QStringLiteral("zoom"), true, [this](const QString &a) { return zoom(a); }},
        {QStringLiteral("fullscreen"), true, [this](const QString &a) { return fullScreen(a); }},
        {QStringLiteral("auto-run"), false, [&o, onOff, answered](const QString &a) {
             const int i = choice(a, onOff);
             return i < 0 ? choose(onOff) : answered(o.SetAutoRun(i == 0));
         }},
        {QStringLiteral("edit"), true, [this](const QString &a) { return edit(a); }},
        {QStringLiteral("model"), true, [this](const QString &a) { return model(a); }},
        {QStringLiteral("page-seconds"), true, [this](const QString &a) { return pageSeconds(a); }},
        {QStringLiteral("state"), false, none([this] { return QStringLiteral("ok ") + State(); })},
    };
}

void RemoteCommands::Install(CommandChannel &channel) const
{
    // The handler keeps a reference into m_commands and this object's pointer, so the table must
    // not change after Install and this object must outlive the channel's use of the handlers.
    for (const Command &command : m_commands)
        channel.SetCommand(command.word, [this, &command](const QString &arguments) {
            // The hold is tested at each request, not at Install, as it changes while the program
            // runs. "auto-run" and "state" have acts false and pass even when the console is held.
            if (command.acts)
                if (const QString refusal = held(); !refusal.isEmpty())
                    return refusal;
            return command.run(arguments);
        });
}

QString RemoteCommands::held() const
{
    // Clicks made now would wait until the console is free again.
    if (m_operations.IsBusy())
        return error(ConsoleOperations::BusyRefusal);
    if (QApplication::activeModalWidget())
        return error(ConsoleOperations::HeldRefusal);
    return {};
}

QString RemoteCommands::press(const Check &check, const std::function<void()> &run)
{
    if (!check.allowed())
        return refused(check);
    m_operations.ReportUserPress();
    run();
    return Ok;
}

QString RemoteCommands::route(const QString &arguments, bool section)
{
    const int maxDigits = section ? 3 : 5;
    const QString digits = arguments.trimmed();
    const bool plain = !digits.isEmpty() && digits.size() <= maxDigits
                       && std::all_of(digits.cbegin(), digits.cend(), [](QChar d) { return d >= u'0' && d <= u'9'; });
    if (!plain)
        return error(QStringLiteral("give one to %1 digits 0-9").arg(maxDigits));
    ConsoleOperations &o = m_operations;
    // 系統 or 区間, then the digits, each a press of its key.
    return press(o.CanPressKey(), [&] {
        o.PressKey(section ? KeypadKey::Section : KeypadKey::Route);
        for (QChar d : digits) {
            o.ReportUserPress();
            o.PressKey(DigitKey(d.digitValue()));
        }
    });
}

QString RemoteCommands::reset()
{
    // A route the console would refuse is answered with its message instead
    // of a message box that would hold the answer until someone closes it.
    Check set = m_operations.CanSetRoute();
    if (set.allowed()) {
        m_operations.ReportUserPress();
        set = m_operations.SetRoute(EntryPanel::Keypad, ConsoleOperations::Refused::Answered);
    }
    return set.allowed() ? Ok : refused(set);
}

QString RemoteCommands::step(int index)
{
    const Step s = index == 1 ? Step::Forward : Step::Back;
    return press(m_operations.CanStep(s), [this, s] { m_operations.StepData(s); });
}

QString RemoteCommands::zoom(const QString &arguments)
{
    const QStringList sizes{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    const int i = choice(arguments, sizes);
    if (i < 0)
        return choose(sizes);
    if (i + 1 > m_simulator.panelZoom().LargestFitting())
        return error(QStringLiteral("the panel at %1x does not fit its screen").arg(i + 1));
    m_simulator.panelActions().Size(i + 1)->trigger();
    return Ok;
}

QString RemoteCommands::fullScreen(const QString &arguments)
{
    const QStringList onOff{QStringLiteral("on"), QStringLiteral("off")};
    const int i = choice(arguments, onOff);
    if (i < 0)
        return choose(onOff);
    QAction *full = m_simulator.panelActions().FullScreen();
    // Triggering a checkable action flips it, so it is triggered only when its state differs from
    // the wanted one; asking twice for "on" changes nothing the second time.
    if (full->isChecked() != (i == 0))
        full->trigger();
    return Ok;
}

QString RemoteCommands::edit(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return error(QStringLiteral("give the route file's absolute path"));
    if (const QString problem = routeFileProblem(path); !problem.isEmpty())
        return error(problem);
    // Opened once the answer is out: the editor may ask about unsaved changes.
    QTimer::singleShot(0, this, [this, path] { m_simulator.EditRoute(path); });
    return Ok;
}

QString RemoteCommands::model(const QString &arguments)
{
    const QStringList names = PanelLayout::names();
    const int i = choice(arguments, names);
    if (i < 0)
        return choose(names);
    m_simulator.modelChoice().SetModel(names.at(i));
    return Ok;
}

QString RemoteCommands::pageSeconds(const QString &arguments)
{
    bool number = false;
    const int seconds = arguments.trimmed().toInt(&number);
    if (!number || seconds < DisplayModel::MinPageSeconds || seconds > DisplayModel::MaxPageSeconds)
        return error(QStringLiteral("give the seconds a page shows, %1 to %2")
                         .arg(DisplayModel::MinPageSeconds)
                         .arg(DisplayModel::MaxPageSeconds));
    m_simulator.modelChoice().SetPageSeconds(seconds);
    return Ok;
}

QString RemoteCommands::State() const
{
    const ConsoleOperations &o = m_operations;
    const DataIo &data = o.Data();
    const bool routeSet = data.FareRowCount() > 0;
    const int row = routeSet ? data.FarePosition() + 1 : 0;
    QJsonArray counters;
    for (int i = 1; i <= 16; ++i)
        counters.append(shownBy(*std::as_const(m_simulator).panel().Degit[size_t(i)]));
    const DisplayModel &display = *std::as_const(m_simulator).panel().Display;
    QJsonArray shown;
    for (const DisplayModel::Place &place : display.Shown()) {
        bool number = false;
        const int value = place.text.toInt(&number);
        shown.append(QJsonObject{{QStringLiteral("ticket"), place.ticket},
                                 {QStringLiteral("fare"), number ? QJsonValue(value) : QJsonValue(place.text)}});
    }
    const QJsonObject state{
        {QStringLiteral("route"), data.RouteText()},
        {QStringLiteral("section"), data.SectionNo()},
        {QStringLiteral("row"), row},
        {QStringLiteral("rowCount"), routeSet ? int(data.FareRowCount()) : 0},
        {QStringLiteral("stopName"), routeSet ? data.FareTable(row).StopName : QString()},
        {QStringLiteral("counters"), counters},
        {QStringLiteral("cleared"), o.IsCleared()},
        {QStringLiteral("tapeRow"), int(o.TapeRow())},
        {QStringLiteral("lateNight"), o.LateNight()},
        {QStringLiteral("backlight"), QStringList{QStringLiteral("off"), QStringLiteral("on1"), QStringLiteral("on2")}.at(o.Backlight())},
        {QStringLiteral("autoRun"), o.AutoRunning()},
        {QStringLiteral("model"), display.Name()},
        {QStringLiteral("places"), display.Places()},
        {QStringLiteral("page"), display.Page()},
        {QStringLiteral("pages"), display.Pages()},
        {QStringLiteral("shown"), shown},
    };
    return QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact));
}
