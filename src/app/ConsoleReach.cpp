#include "app/ConsoleReach.h"

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace {

// A place for a window beside the panel, wholly inside the area, on the
// side nearest to where the window is; none when no side has room.
std::optional<QPoint> placeBeside(const QRect &area, const QRect &panel, const QRect &window)
{
    const QSize size = window.size();
    if (size.width() > area.width() || size.height() > area.height())
        return std::nullopt;
    const int x = std::clamp(window.left(), area.left(), area.right() + 1 - size.width());
    const int y = std::clamp(window.top(), area.top(), area.bottom() + 1 - size.height());
    const QPoint sides[] = {{panel.right() + 1, y}, {panel.left() - size.width(), y},
                            {x, panel.bottom() + 1}, {x, panel.top() - size.height()}};
    std::optional<QPoint> best;
    for (const QPoint &side : sides) {
        const QRect there(side, size);
        if (!area.contains(there) || there.intersects(panel))
            continue;
        if (!best || (side - window.topLeft()).manhattanLength() < (*best - window.topLeft()).manhattanLength())
            best = side;
    }
    return best;
}

}

void ConsoleReach::StayClear(QWidget &console, const QRect &panel, const QRect &area, bool wholeScreen)
{
    if (console.isHidden())
        return;
    const QRect window = console.frameGeometry();
    std::optional<QPoint> place;
    if (window.intersects(panel)) {
        place = placeBeside(area, panel, window);
        if (place)
            console.move(*place);
    }
    // The full-screen panel covers the whole screen.
    if (wholeScreen || (window.intersects(panel) && !place))
        console.raise();
}
