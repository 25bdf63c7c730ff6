#pragma once
// The whole simulator as the program builds it and starts it, in a
// temporary program folder (settings file) with a fare data folder inside
// it, dialogs answered by the test, a short lamp-test pause and an exit
// that only counts.
#include "ConsoleInput.h"
#include "FakeDialogs.h"
#include "Hy3Bytes.h"
#include "ShownName.h"
#include "StartSimulator.h"

#include "operation/DataIo.h"
#include "panel/Form1.h"
#include "app/Simulator.h"
#include "app/frmCtl.h"
#include "controls/ChimeiCtl_MX.h"
#include "controls/M_Degit.h"
#include "settings/OptionStore.h"
#include "settings/frmOption.h"
#include "sound/mdlSndAPI.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

struct SimulatorFixture
{
    QTemporaryDir folder;
    FakeDialogs dialogs;
    Simulator sim{folder.path(), QStringLiteral("fernoa4"), dialogs};
    Form1 &panel = sim.panel();
    frmCtl &console = sim.console();
    ChimeiCtl_MX &line = *sim.panel().ChimeiCtl;
    mdlSndAPI &sound = sim.sound();
    DataIo &data = sim.data();
    OptionStore &options = sim.options();
    frmOption &optionDialog = sim.optionDialog();
    int exits = 0;

    // settings: the settings file found at start, none when empty.
    explicit SimulatorFixture(int lampTestPause = 5, const QByteArray &settings = {})
    {
        if (!settings.isEmpty()) {
            QFile file(settingsFile());
            if (!file.open(QIODevice::WriteOnly) || file.write(settings) != settings.size())
                qFatal("cannot write the settings file");
        }
        sim.SetExitHandler([this] { ++exits; });
        console.SetLampTestPause(lampTestPause);
        if (!startSimulator(sim))
            qFatal("the console was not shown");
        QDir(folder.path()).mkdir(QStringLiteral("fare"));
        options.FareDataFolder = fareFolder();
        optionDialog.RefreshControls();
    }

    QString fareFolder() const { return folder.filePath(QStringLiteral("fare")); }
    QString settingsFile() const { return folder.filePath(QStringLiteral("fernoa4.in4")); }

    // A demo sound of the project.
    static QString sample(const QString &name)
    {
        return qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/sounds/") + name;
    }

    // Options changed in the store take effect as the dialog's "OK" makes them.
    void applyOptions()
    {
        optionDialog.RefreshControls();
        optionDialog.SetProp();
    }

    void writeRoute(const QString &route, const QByteArray &bytes)
    {
        ConsoleInput::writeRoute(fareFolder(), route, bytes);
    }
    void click(QAbstractButton *b) { ConsoleInput::click(b); }
    void setRoute(const QString &route, const QString &section) { ConsoleInput::setRoute(console, route, section); }
    // The build's demo fare file of route copied into the fare folder, then
    // the route set; false when the file cannot be copied.
    bool setBuildRoute(const QString &route, const QString &section)
    {
        const QString file = route + QStringLiteral(".hy3");
        if (!QFile::copy(qEnvironmentVariable("FERNOA_BINARY_DIR") + u'/' + file, QDir(fareFolder()).filePath(file)))
            return false;
        setRoute(route, section);
        return true;
    }

    QVariant value(int counter) const { return panel.Degit[size_t(counter)]->Value(); }
    QString shown(int counter) const { return panel.Degit[size_t(counter)]->displayText(); }
    bool showsName(const QString &name) const { return ::showsName(line, name); }
};
