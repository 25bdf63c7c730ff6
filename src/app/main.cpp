#include "app/Simulator.h"

#include "app/frmCtl.h"
#include "platform/CloseRequests.h"
#include "platform/Dialogs.h"
#include "platform/QtJapanese.h"
#include "preview/PluginCheck.h"

#include <QApplication>
#include <QFileInfo>
#include <string_view>

int main(int argc, char *argv[])
{
    // fernoa4 --check-plugin FILE: the plug-in's problems, with no window.
    if (argc > 1 && std::string_view(argv[1]) == "--check-plugin")
        return PluginCheck::CommandLine(argc - 2, argv + 2);
    QApplication app(argc, argv);
    // Caught from the start; a termination request asks the console's
    // close question once the event loop runs.
    CloseRequests closeRequests;
    installQtJapanese(app);
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    Dialogs dialogs;
    Simulator simulator(exe.absolutePath(), exe.completeBaseName(), dialogs);
    QObject::connect(&closeRequests, &CloseRequests::closeRequested, &simulator.console(), &QWidget::close);
    simulator.start();
    return app.exec();
}
