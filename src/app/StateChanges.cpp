#include "app/StateChanges.h"

#include "app/AutoRun.h"
#include "app/Simulator.h"
#include "app/frmCtl.h"
#include "controls/M_Degit.h"
#include "panel/Form1.h"
#include "remote/StateFeed.h"
#include "sound/mdlM_Tape.h"

#include <QCheckBox>
#include <QPushButton>

namespace StateChanges {

void Connect(Simulator &simulator, StateFeed &feed)
{
    const auto changed = [&feed] { feed.MayHaveChanged(); };
    frmCtl &console = simulator.console();
    // The route set, the row, the lamp test and its end.
    QObject::connect(&console, &frmCtl::RouteSet, &feed, changed);
    QObject::connect(&console, &frmCtl::RowShown, &feed, changed);
    QObject::connect(&console, &frmCtl::Busy, &feed, changed);
    // Display clear, late night, backlight.
    QObject::connect(console.Check1, &QPushButton::toggled, &feed, changed);
    QObject::connect(console.Check2, &QCheckBox::toggled, &feed, changed);
    for (QPushButton *light : console.Option4)
        QObject::connect(light, &QPushButton::toggled, &feed, changed);
    // The counters: their values and what they show of them.
    for (int i = 1; i <= 16; ++i)
        QObject::connect(simulator.panel().Degit[size_t(i)], &M_Degit::PropertyChanged, &feed, changed);
    // The tape's row.
    mdlM_Tape &tape = simulator.tape();
    QObject::connect(&tape, &mdlM_Tape::SteppedForward, &feed, changed);
    QObject::connect(&tape, &mdlM_Tape::SteppedBack, &feed, changed);
    QObject::connect(&tape, &mdlM_Tape::BroadcastDataLoaded, &feed, changed);
    // The auto-run.
    QObject::connect(&simulator.autoRun(), &AutoRun::RunningChanged, &feed, changed);
}

}
