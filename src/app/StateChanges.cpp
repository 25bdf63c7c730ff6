#include "app/StateChanges.h"

#include "app/Simulator.h"
#include "operation/ConsoleOperations.h"
#include "panel/DisplayModel.h"
#include "panel/Form1.h"
#include "remote/StateFeed.h"

namespace StateChanges {

void Connect(Simulator &simulator, StateFeed &feed)
{
    const auto changed = [&feed] { feed.MayHaveChanged(); };
    ConsoleOperations &operations = simulator.operations();
    // The route set, the row, the lamp test and its end, display clear, the
    // tape's row, backlight, late night and the auto-run.
    QObject::connect(&operations, &ConsoleOperations::RouteSet, &feed, changed);
    QObject::connect(&operations, &ConsoleOperations::RowShown, &feed, changed);
    QObject::connect(&operations, &ConsoleOperations::BusyChanged, &feed, changed);
    QObject::connect(&operations, &ConsoleOperations::ClearedChanged, &feed, changed);
    QObject::connect(&operations, &ConsoleOperations::TapeRowChanged, &feed, changed);
    QObject::connect(&operations, &ConsoleOperations::BacklightChanged, &feed, changed);
    QObject::connect(&operations, &ConsoleOperations::LateNightChanged, &feed, changed);
    QObject::connect(&operations, &ConsoleOperations::AutoRunChanged, &feed, changed);
    // The display model, its pages, and what a counter's settings dialog
    // changed in what the counters show.
    Form1 &panel = simulator.panel();
    QObject::connect(panel.Display, &DisplayModel::ModelChanged, &feed, changed);
    QObject::connect(panel.Display, &DisplayModel::PageChanged, &feed, changed);
    QObject::connect(&panel, &Form1::CounterDialogOpen, &feed, changed);
}

}
