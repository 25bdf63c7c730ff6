#pragma once
// Pixels written straight into a window's back buffer and shown at once,
// with no repaint: for the frames of a scroll, where the toolkit's repaint
// of one small rectangle (and, on X, the round trip to the server it makes
// before each paint) costs several times the drawing itself.
#include <QElapsedTimer>
#include <functional>

class QImage;
class QRegion;
class QWidget;

class WindowPixels
{
public:
    // Hands write the window's buffer, to fill the area (window
    // coordinates; the buffer is 1:1), then shows that area. False, with
    // nothing written, when the window has no such buffer: not shown or not
    // exposed, a buffer that does not take QRgb rows (TakesRgbRows), or
    // one smaller than the area.
    bool Write(QWidget &window, const QRegion &area, const std::function<void(QImage &buffer)> &write);

    // Whether a picture's rows take QRgb values written straight in, as a
    // painter would leave them: 32-bit RGB, opaque or premultiplied, 1:1.
    static bool TakesRgbRows(const QImage &picture);

private:
    // On X the buffer is shared with the server, which reads it when it
    // comes to the request showing it; the toolkit waits for that before
    // every paint. A frame written 10 ms or more after the last one (a
    // scroll's frames are 16 ms apart) skips the wait: the server has long
    // read the last one. One written sooner waits, as a paint does.
    QElapsedTimer m_sinceWrite;
};
