#pragma once
// A panel and a console built as the simulator builds them, shown offscreen,
// with a temporary fare data folder, dialogs answered by the test and a
// short lamp-test pause.
#include "ConsoleInput.h"
#include "FakeDialogs.h"
#include "Hy3Bytes.h"
#include "ShownName.h"

#include "operation/ConsoleOperations.h"
#include "operation/DataIo.h"
#include "app/TapeFrame.h"
#include "panel/Form1.h"
#include "app/frmCtl.h"
#include "controls/M_Degit.h"
#include "preview/PreviewPane.h"
#include "settings/OptionStore.h"
#include "sound/mdlM_Tape.h"
#include "sound/mdlSndAPI.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

struct ConsoleFixture
{
    QTemporaryDir folder;
    FakeDialogs dialogs;
    OptionStore options;
    DataIo data;
    ConsoleOperations operations{data};
    Form1 panel;
    mdlSndAPI sound{QStringLiteral("fernoa4")};
    mdlM_Tape tape;
    frmCtl console{panel, operations, options, dialogs, sound, tape, QStringLiteral("fernoa4")};
    int exits = 0;

    // engine: the tape's speech engine; none when not given.
    explicit ConsoleFixture(mdlM_Tape::EngineFactory engine = {}) : tape(std::move(engine))
    {
        options.FareDataFolder = folder.path();
        console.SetLampTestPause(5);
        QObject::connect(&console, &frmCtl::Closed, [this] { ++exits; });
        QObject::connect(&tape, &mdlM_Tape::SpeechAvailabilityChanged, &operations,
                         &ConsoleOperations::TakeSpeechAvailable);
        QObject::connect(&tape, &mdlM_Tape::BroadcastDataLoaded, &operations, &ConsoleOperations::TakeBroadcastData);
        console.Form_Load();
        panel.show();
        console.show();
    }

    void writeRoute(const QString &route, const QByteArray &bytes)
    {
        ConsoleInput::writeRoute(folder.path(), route, bytes);
    }

    void click(QAbstractButton *b) { ConsoleInput::click(b); }

    // Route and section typed on the keypad, then its "リセット".
    void keypadEntry(const QString &route, const QString &section)
    {
        ConsoleInput::keypadEntry(console, route, section);
    }
    void setRoute(const QString &route, const QString &section) { ConsoleInput::setRoute(console, route, section); }

    // Digits chosen in the lists, then the lists' "リセット".
    void setRouteFromLists(const QString &route, const QString &section)
    {
        ConsoleInput::setRouteFromLists(console, route, section);
    }

    QVariant value(int counter) const { return panel.Degit[size_t(counter)]->Value(); }
    QString shown(int counter) const { return panel.Degit[size_t(counter)]->displayText(); }
    bool showsName(const QString &name) const { return ::showsName(*panel.ChimeiCtl, name); }
};
