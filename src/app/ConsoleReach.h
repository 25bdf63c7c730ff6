#pragma once
// The console kept within reach of a panel that has grown over it: moved
// beside the panel on its screen, on the side nearest to where it is; where
// no side has room, and always while the panel fills its screen, raised
// above the panel. A console clear of the panel stays where it is.
class QRect;
class QWidget;

namespace ConsoleReach {

// panel: what the panel covers (global coordinates), area: the available
// area of its screen; wholeScreen while the panel fills the screen.
void StayClear(QWidget &console, const QRect &panel, const QRect &area, bool wholeScreen);

}
