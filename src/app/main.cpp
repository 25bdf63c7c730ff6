#include "app/CommandLine.h"
#include "app/RemoteCommands.h"
#include "app/SendCommand.h"
#include "app/StateChanges.h"
#include "app/WebRemoteControl.h"
#include "panel/Form1.h"
#include "app/Simulator.h"
#include "app/frmCtl.h"
#include "platform/CloseRequests.h"
#include "platform/Dialogs.h"
#include "platform/FontSetupAhead.h"
#include "platform/ProgramPlaces.h"
#include "platform/QtJapanese.h"
#include "platform/RouteFolders.h"
#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "preview/PluginCheck.h"
#include "remote/OneInstance.h"
#include "remote/RuntimeFolder.h"
#include "remote/StateFeed.h"
#include "settings/DemoSettings.h"
#include "settings/mdlIniIoEx.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <cstdio>
#include <string_view>

namespace {

void warn(const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(text));
}

// An installed program looks up routes in the user's folder, then in the
// demo routes installed beside it.
RouteFolders::Installed installedRouteFolders(const ProgramPlaces &places)
{
    const QDir data(places.dataFolder);
    return {RouteFolders::UserFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)),
            data.filePath(QStringLiteral("routes")), data.filePath(QStringLiteral("broadcast"))};
}

// An installed program's first run starts from the demo, with the samples
// installed beside it; the routes the user makes go to the user's folder,
// as the installed ones cannot be written.
void writeFirstRunSettings(const ProgramPlaces &places, const QString &settingsFile)
{
    if (QFileInfo::exists(settingsFile))
        return;
    const QDir data(places.dataFolder);
    const QString routes = RouteFolders::installed().user;
    try {
        WholeFile::Replace(settingsFile,
                           DemoSettings({data.filePath(QStringLiteral("sounds")), data.filePath(QStringLiteral("plugins")), routes, routes})
                               .serialize());
    } catch (const RunTimeError &e) {
        warn(settingsFile + QStringLiteral(": cannot write: ") + e.description());
    }
}

// Shows the run's windows in front, the console last, as it takes the keys,
// and a dialog open on them above both.
QString bringToFront(Simulator &simulator)
{
    for (QWidget *w : {static_cast<QWidget *>(&simulator.panel()), static_cast<QWidget *>(&simulator.console()),
                       QApplication::activeModalWidget()}) {
        if (!w || !w->isVisible())
            continue;
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->raise();
        w->activateWindow();
    }
    return QStringLiteral("ok");
}

// Where this start keeps its settings.
ProgramPlaces placesOfThisStart()
{
    return ProgramPlaces::ForExecutable(QCoreApplication::applicationFilePath(),
                                        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

// The socket of the run that has the settings file; none without a
// private folder for it.
QString socketFor(const QString &settingsFile)
{
    const QString folder = RuntimeFolder::For(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                                              QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    return folder.isEmpty() ? QString() : OneInstance::SocketPath(settingsFile, folder);
}

// A later start passes what it was asked for to the run that has the
// settings file: the file of --edit, by its full path.
int passOn(const QString &socket, const QString &routeToEdit)
{
    if (routeToEdit.isEmpty())
        return 0;
    const CommandChannel::Answer asked = CommandChannel::Ask(
        socket, QStringLiteral("edit ") + QFileInfo(routeToEdit).absoluteFilePath(), OneInstance::AnswerTimeoutMs);
    if (asked.reply == CommandChannel::Reply::Answered && asked.line == u"ok")
        return 0;
    warn(QStringLiteral("the running program did not open %1: %2")
             .arg(routeToEdit, asked.reply == CommandChannel::Reply::Answered ? asked.line : QStringLiteral("no answer")));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // fernoa4 --check-plugin FILE: the plug-in's problems, with no window.
    if (argc > 1 && std::string_view(argv[1]) == "--check-plugin")
        return PluginCheck::CommandLine(argc - 2, argv + 2);
    // fernoa4 --send COMMAND [ARGS]...: the running program's answer, with no window.
    if (argc > 1 && std::string_view(argv[1]) == "--send") {
        QCoreApplication app(argc, argv);
        const ProgramPlaces places = placesOfThisStart();
        return SendCommand::Send(app.arguments().mid(2), socketFor(mdlIniIoEx::SettingsPath(places.settingsFolder, places.programName)));
    }
    if (const auto status = CommandLine::Answer(argc, argv))
        return *status;
    FontSetupAhead fonts;
    QApplication app(argc, argv);
    fonts.Wait();
    if (const auto status = CommandLine::Refuse(app))
        return *status;
    // Caught from the start; a termination request asks the console's
    // close question once the event loop runs.
    CloseRequests closeRequests;
    installQtJapanese(app);
    // Every window's icon: the menu entry's, drawn as the program was built.
    QIcon icon;
    for (const char *size : {"48x48", "256x256"})
        icon.addFile(QStringLiteral(":/icons/%1/fernoa4.png").arg(QLatin1String(size)));
    app.setWindowIcon(icon);

    const ProgramPlaces places = placesOfThisStart();
    if (places.Installed())
        QDir().mkpath(places.settingsFolder);
    const QString settingsFile = mdlIniIoEx::SettingsPath(places.settingsFolder, places.programName);
    const QString socket = socketFor(settingsFile);

    // A second start with the same settings file shows the first one's
    // windows, passes its arguments on and ends here, before any file is
    // read or written.
    OneInstance instance(socket);
    switch (instance.Claim()) {
    case OneInstance::Start::Raised:
        return passOn(socket, CommandLine::RouteToEdit(app));
    case OneInstance::Start::Busy:
        // Started from a menu there is no terminal to read.
        warn(settingsFile + QStringLiteral(" is in use by another run, which does not answer (") + instance.ErrorString()
             + u')');
        Dialogs().MsgBox(nullptr, QStringLiteral("設定ファイル %1 は、応答しない別のフェルノアが使用中です。").arg(settingsFile),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return 1;
    case OneInstance::Start::Unguarded:
        // The lock keeps a second run away all the same.
        warn(QStringLiteral("commands cannot reach this run (raise, --edit, --send): ") + instance.ErrorString());
        break;
    case OneInstance::Start::Refused:
        warn(settingsFile + QStringLiteral(" may be in use by another run, which cannot be told: ") + instance.ErrorString());
        Dialogs().MsgBox(nullptr,
                         QStringLiteral("設定ファイル %1 を別のフェルノアが使用中か確かめられないため、起動しません。\r\n%2")
                             .arg(settingsFile, instance.ErrorString()),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return 1;
    case OneInstance::Start::First:
        break;
    }
    // Asked before the windows are built, there is nothing to show yet.
    Simulator *running = nullptr;
    instance.Channel().SetCommand(QStringLiteral("raise"),
                                  [&running](const QString &) { return running ? bringToFront(*running) : QStringLiteral("ok"); });
    if (places.Installed()) {
        RouteFolders::SetInstalled(installedRouteFolders(places));
        writeFirstRunSettings(places, settingsFile);
    }

    Dialogs dialogs;
    // The settings folder is the program folder of the settings file.
    Simulator simulator(places.settingsFolder, places.programName, dialogs);
    running = &simulator;
    RemoteCommands commands(simulator);
    commands.Install(instance.Channel());
    // "watch" and the browser remote are told the state as it changes; the
    // browser remote answers commands as the channel does.
    StateFeed feed([&commands] { return commands.State(); });
    StateChanges::Connect(simulator, feed);
    instance.Channel().SetWatch(feed);
    WebRemoteControl webRemote(simulator, dialogs, [&instance](const QByteArray &line) { return instance.Channel().Run(line); }, feed);
    QObject::connect(&closeRequests, &CloseRequests::closeRequested, &simulator.console(), &QWidget::close);
    simulator.start();
    webRemote.Start();
    if (const QString route = CommandLine::RouteToEdit(app); !route.isEmpty())
        simulator.EditRoute(route);
    return app.exec();
}
