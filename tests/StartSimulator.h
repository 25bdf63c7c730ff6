#pragma once
// Starts a simulator as the program does and waits until its console is
// shown, which happens once the panel has been painted.
#include "app/Simulator.h"
#include "app/frmCtl.h"

#include <QTest>

inline bool startSimulator(Simulator &sim)
{
    sim.start();
    return QTest::qWaitFor([&sim] { return sim.console().isVisible(); });
}
