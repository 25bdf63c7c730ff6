#include "app/RemoteCommands.h"

#include "app/AutoRun.h"
#include "app/DataIo.h"
#include "app/RouteSetting.h"
#include "app/Simulator.h"
#include "app/frmCtl.h"
#include "controls/M_Degit.h"
#include "controls/PanelLayout.h"
#include "panel/DisplayModel.h"
#include "panel/Form1.h"
#include "panel/ModelChoice.h"
#include "panel/PanelActions.h"
#include "remote/CommandChannel.h"
#include "sound/mdlM_Tape.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

const QString Ok = QStringLiteral("ok");

QString error(const QString &why)
{
    return QStringLiteral("error: ") + why;
}

// The one argument of a command, when it is one of the choices: its index.
int choice(const QString &arguments, const QStringList &choices)
{
    return int(choices.indexOf(arguments.trimmed()));
}

QString choose(const QStringList &choices)
{
    return error(QStringLiteral("give one of: ") + choices.join(QStringLiteral(", ")));
}

// A text with its line breaks as spaces, for an answer line.
QString oneLine(QString text)
{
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
    return number ? QJsonValue(value) : QJsonValue(text);
}

} // namespace

RemoteCommands::RemoteCommands(Simulator &simulator) : m_simulator(simulator)
{
    frmCtl &c = simulator.console();
    connect(&c, &frmCtl::Busy, this, [this](bool busy) { m_busy = std::max(0, m_busy + (busy ? 1 : -1)); });
    auto none = [](std::function<QString()> run) {
        return [run = std::move(run)](const QString &arguments) {
            return arguments.trimmed().isEmpty() ? run() : error(QStringLiteral("takes no argument"));
        };
    };
    const QStringList onOff{QStringLiteral("on"), QStringLiteral("off")};
    const QStringList lights{QStringLiteral("off"), QStringLiteral("on1"), QStringLiteral("on2")};
    m_commands = {
        {QStringLiteral("route"), true, [this](const QString &a) { return route(a, 10, 5); }},
        {QStringLiteral("section"), true, [this](const QString &a) { return route(a, 11, 3); }},
        {QStringLiteral("reset"), true, none([this] { return reset(); })},
        {QStringLiteral("next"), true, none([this] { return step(1); })},
        {QStringLiteral("back"), true, none([this] { return step(0); })},
        {QStringLiteral("clear"), true, none([this, &c] {
             const QString pressed = press(c.Check1, QStringLiteral("表示消去"));
             return pressed != Ok ? pressed : c.Check1->isChecked() ? QStringLiteral("ok on") : QStringLiteral("ok off");
         })},
        {QStringLiteral("tape-next"), true, none([this, &c] { return press(c.cmdTapeNext, QStringLiteral("送り")); })},
        {QStringLiteral("tape-back"), true, none([this, &c] { return press(c.cmdTapeBack, QStringLiteral("戻し")); })},
        {QStringLiteral("tape-stop"), true, none([this, &c] { return press(c.cmdTapeStop, QStringLiteral("■")); })},
        {QStringLiteral("backlight"), true, [this, &c, lights](const QString &a) {
             const int i = choice(a, lights);
             return i < 0 ? choose(lights) : press(c.Option4[size_t(i)], QStringLiteral("バックライト ") + c.Option4[size_t(i)]->text());
         }},
        {QStringLiteral("late-night"), true, [this, &c, onOff](const QString &a) {
             const int i = choice(a, onOff);
             if (i < 0)
                 return choose(onOff);
             if (c.Check2->isEnabled() && c.Check2->isChecked() == (i == 0))
                 return Ok;
             return press(c.Check2, QStringLiteral("深夜料金"));
         }},
        {QStringLiteral("zoom"), true, [this](const QString &a) { return zoom(a); }},
        {QStringLiteral("fullscreen"), true, [this](const QString &a) { return fullScreen(a); }},
        {QStringLiteral("auto-run"), false, [this, onOff](const QString &a) {
             const int i = choice(a, onOff);
             if (i < 0)
                 return choose(onOff);
             if (!m_simulator.autoRun().SetRunning(i == 0) && i == 0)
                 return error(QStringLiteral("no route is set, or データ送り is disabled"));
             return Ok;
         }},
        {QStringLiteral("edit"), true, [this](const QString &a) { return edit(a); }},
        {QStringLiteral("model"), true, [this](const QString &a) { return model(a); }},
        {QStringLiteral("page-seconds"), true, [this](const QString &a) { return pageSeconds(a); }},
        {QStringLiteral("state"), false, none([this] { return QStringLiteral("ok ") + State(); })},
    };
}

void RemoteCommands::Install(CommandChannel &channel) const
{
    for (const Command &command : m_commands)
        channel.SetCommand(command.word, [this, &command](const QString &arguments) {
            if (command.acts)
                if (const QString refusal = held(); !refusal.isEmpty())
                    return refusal;
            return command.run(arguments);
        });
}

QString RemoteCommands::held() const
{
    // Clicks made now would wait until the console is free again.
    if (m_busy > 0)
        return error(QStringLiteral("the console is busy (lamp test or a waited sound)"));
    if (QApplication::activeModalWidget())
        return error(QStringLiteral("a dialog is open"));
    return {};
}

QString RemoteCommands::route(const QString &arguments, int button, int maxDigits)
{
    const QString digits = arguments.trimmed();
    const bool plain = !digits.isEmpty() && digits.size() <= maxDigits
                       && std::all_of(digits.cbegin(), digits.cend(), [](QChar d) { return d >= u'0' && d <= u'9'; });
    if (!plain)
        return error(QStringLiteral("give one to %1 digits 0-9").arg(maxDigits));
    frmCtl &c = m_simulator.console();
    if (!c.CommandButton1[size_t(button)]->isEnabled())
        return error(QStringLiteral("the keypad is disabled"));
    c.CommandButton1[size_t(button)]->click();
    for (QChar d : digits)
        c.CommandButton1[size_t(d.digitValue())]->click();
    return Ok;
}

QString RemoteCommands::reset()
{
    frmCtl &c = m_simulator.console();
    if (!c.Command1[1]->isEnabled())
        return error(QStringLiteral("リセット is disabled"));
    // A route the console would refuse is told here instead of in a
    // message box that would hold the answer until someone closes it.
    const auto trial = std::make_unique<DataIo>();  // a whole table: too big for the stack
    const RouteSetting::Result tried =
        RouteSetting::Take(*trial, m_simulator.options().FareDataFolder, c.Label2[0]->text(), c.Label2[2]->text());
    if (!tried.taken())
        return error(oneLine(tried.message));
    c.Command1[1]->click();
    return Ok;
}

QString RemoteCommands::step(int index)
{
    frmCtl &c = m_simulator.console();
    const QString name = index == 1 ? QStringLiteral("データ送り") : QStringLiteral("データ戻し");
    if (!c.Command2[size_t(index)]->isEnabled())
        return error(name + QStringLiteral(" is disabled"));
    const DataIo &data = m_simulator.data();
    if (index == 1 && data.FarePosition() >= data.FareRowCount() - 1)
        return error(QStringLiteral("at the last row"));
    if (index == 0 && data.FarePosition() <= 0)
        return error(QStringLiteral("at the first row"));
    return press(c.Command2[size_t(index)], name);
}

QString RemoteCommands::press(QAbstractButton *button, const QString &name)
{
    if (!button->isEnabled())
        return error(name + QStringLiteral(" is disabled"));
    button->click();
    return Ok;
}

QString RemoteCommands::zoom(const QString &arguments)
{
    const QStringList sizes{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    const int i = choice(arguments, sizes);
    if (i < 0)
        return choose(sizes);
    QAction *size = m_simulator.panelActions().Size(i + 1);
    if (!size->isEnabled())
        return error(QStringLiteral("the panel at %1x does not fit its screen").arg(i + 1));
    size->trigger();
    return Ok;
}

QString RemoteCommands::fullScreen(const QString &arguments)
{
    const QStringList onOff{QStringLiteral("on"), QStringLiteral("off")};
    const int i = choice(arguments, onOff);
    if (i < 0)
        return choose(onOff);
    QAction *full = m_simulator.panelActions().FullScreen();
    if (full->isChecked() != (i == 0))
        full->trigger();
    return Ok;
}

QString RemoteCommands::edit(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return error(QStringLiteral("give the route file's absolute path"));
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
    const DataIo &data = m_simulator.data();
    frmCtl &c = m_simulator.console();
    const bool routeSet = data.FareRowCount() > 0;
    const int row = routeSet ? data.FarePosition() + 1 : 0;
    QJsonArray counters;
    for (int i = 1; i <= 16; ++i)
        counters.append(shownBy(*m_simulator.panel().Degit[size_t(i)]));
    const DisplayModel &display = *m_simulator.panel().Display;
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
        {QStringLiteral("cleared"), c.Check1->isChecked()},
        {QStringLiteral("tapeRow"), int(m_simulator.tape().GetTapePosition())},
        {QStringLiteral("lateNight"), c.Check2->isChecked()},
        {QStringLiteral("backlight"), QStringList{QStringLiteral("off"), QStringLiteral("on1"), QStringLiteral("on2")}.at(c.BacklightIndex())},
        {QStringLiteral("autoRun"), m_simulator.autoRun().IsRunning()},
        {QStringLiteral("model"), display.Name()},
        {QStringLiteral("places"), display.Places()},
        {QStringLiteral("page"), display.Page()},
        {QStringLiteral("pages"), display.Pages()},
        {QStringLiteral("shown"), shown},
    };
    return QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact));
}
