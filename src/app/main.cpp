#include "app/Simulator.h"

#include "app/frmCtl.h"
#include "platform/CloseRequests.h"
#include "platform/Dialogs.h"
#include "platform/QtJapanese.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[])
{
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
