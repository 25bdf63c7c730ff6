#include "app/Simulator.h"

#include "platform/Dialogs.h"
#include "platform/QtJapanese.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installQtJapanese(app);
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    Dialogs dialogs;
    Simulator simulator(exe.absolutePath(), exe.completeBaseName(), dialogs);
    simulator.start();
    return app.exec();
}
