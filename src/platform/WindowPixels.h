#pragma once
// Pixels written straight into a window's back buffer and shown at once,
// with no repaint: for the frames of a scroll, where the toolkit's repaint
// of one small rectangle (and, on X, the round trip to the server it makes
// before each paint) costs several times the drawing itself.
#include <functional>

class QImage;
class QRegion;
class QWidget;

namespace WindowPixels {

// Hands write the window's buffer and the area in it (window coordinates;
// the buffer is 1:1) to fill, then shows that area. False, with nothing
// written, when the window has no such buffer: not shown or not exposed,
// a buffer that is not a 32-bit picture, scaled for a high-density screen,
// or smaller than the area.
//
// On X the buffer is shared with the server, which reads it when it comes
// to the request showing it; the toolkit waits for that before every paint.
// Here there is no wait: it is meant for frames a frame's time apart, when
// the server has long read the last one (at worst a frame shows partly the
// next one's pixels, made good by that frame).
bool Write(QWidget &window, const QRegion &area, const std::function<void(QImage &buffer)> &write);

}
