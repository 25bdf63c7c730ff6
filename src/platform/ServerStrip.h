#pragma once
// A picture handed once to the X server, which then shows any stretch of
// it in a window, scaled by whole pixels, on a request of a few bytes: a
// scroll's frame costs neither its pixels nor the toolkit's buffer, at any
// zoom and any device pixel ratio. Only for a window on X whose server has
// the render extension; elsewhere Show() is false and the caller draws its
// frames itself.
//
// What the server shows is not in the toolkit's buffer of the window. When
// the window is exposed, the area last shown is marked for a repaint, so
// whoever paints it must paint the frame as it stands.
#include <QObject>
#include <QRect>
#include <QPointer>
#include <QRgb>
#include <QWindow>
#include <cstdint>
#include <optional>
#include <vector>

class QImage;
class QWidget;

class ServerStrip : public QObject
{
public:
    ServerStrip() = default;
    ~ServerStrip() override;

    // Shows the stretch `from` of the picture (32-bit RGB at a ratio of 1)
    // in the top-level `window`, every pixel an n x n block, its top-left at
    // area's, and fills the rest of `area` (window coordinates) with `back`.
    // n and area are in the window's own pixels; at a device pixel ratio r
    // every pixel becomes a block of n * r device pixels, as the toolkit
    // draws the picture scaled by n. The picture is handed to the server
    // when it is not the one last handed. False, with nothing sent, where
    // the window cannot take it: not on X, no render extension, not shown or
    // exposed, or a block or the area not whole device pixels.
    bool Show(QWidget &window, const QImage &picture, const QRect &from, const QRect &area, int n, QRgb back);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Server;
    // Lets the picture go, in the server too.
    void drop();
    void load(Server &x, uint32_t drawable, const QImage &picture);
    void watch(QWidget &window);

    // What a frame was shown as, but for its place along the picture.
    struct Frame
    {
        uint32_t window = 0;
        QRect area;
        int n = 0, top = 0, rows = 0;
        QRgb back = 0;
        bool operator==(const Frame &) const = default;
    };

    Server *m_server = nullptr;      // the connection's formats; null until first needed
    bool m_unusable = false;         // no X, or no render extension there
    qint64 m_picture = 0;            // QImage::cacheKey of the picture in the server
    uint32_t m_pixmap = 0;
    uint32_t m_source = 0;           // render picture on m_pixmap
    uint32_t m_destination = 0;      // render picture on the window m_destinationWindow
    uint32_t m_destinationWindow = 0;
    QPointer<QWidget> m_window;      // the window last shown in
    QPointer<QWindow> m_watched;     // its handle, watched for exposure
    QRect m_lastArea;                // what the server last showed there, until exposed
    Frame m_last;
    std::vector<std::optional<QRgb>> m_plainRows;  // the colour of each row of one colour
};
