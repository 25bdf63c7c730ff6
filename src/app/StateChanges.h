#pragma once
// The one list of signals after which the state that "state" tells may read
// otherwise: each is connected to the feed that the command channel's
// "watch" and the browser remote's events send on.
class Simulator;
class StateFeed;

namespace StateChanges {

void Connect(Simulator &simulator, StateFeed &feed);

}
