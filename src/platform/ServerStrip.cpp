#include "platform/ServerStrip.h"

#include "platform/WindowPixels.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_map>

#include <xcb/render.h>
#include <xcb/xcb.h>

namespace {

xcb_connection_t *connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

template<typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply *reply)
{
    return {reply, &std::free};
}

xcb_render_fixed_t fixed(double v)
{
    return xcb_render_fixed_t(std::lround(v * 65536));
}

// Whether the server takes the rows of a 32-bit RGB picture as they lie in
// memory: 32 bits a pixel at depth 24, in this machine's byte order.
bool takesRowsAsTheyLie(xcb_connection_t *c)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    const auto order = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != order)
        return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == 24)
            return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    return false;
}

}

struct ServerStrip::Server
{
    xcb_connection_t *c = nullptr;
    xcb_render_pictformat_t rgb = 0;  // depth 24, x8r8g8b8: the pictures handed over
    std::unordered_map<xcb_visualid_t, xcb_render_pictformat_t> visualFormats;
    std::unordered_map<xcb_window_t, xcb_render_pictformat_t> windowFormats;

    // The application's connection, where its server can show pictures so;
    // null elsewhere.
    static Server *open();

    // The picture format of the window's visual; 0 where it has none.
    xcb_render_pictformat_t windowFormat(xcb_window_t window)
    {
        const auto known = windowFormats.find(window);
        if (known != windowFormats.end())
            return known->second;
        const auto attributes = owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        xcb_render_pictformat_t format = 0;
        if (attributes) {
            const auto found = visualFormats.find(attributes->visual);
            if (found != visualFormats.end())
                format = found->second;
        }
        return windowFormats[window] = format;
    }
};

ServerStrip::Server *ServerStrip::Server::open()
{
    xcb_connection_t *c = connection();
    // A request of an extension the server lacks would end the connection.
    const xcb_query_extension_reply_t *render = c ? xcb_get_extension_data(c, &xcb_render_id) : nullptr;
    if (!render || !render->present || !takesRowsAsTheyLie(c))
        return nullptr;
    auto server = std::make_unique<Server>();
    server->c = c;
    const auto version = owned(xcb_render_query_version_reply(c, xcb_render_query_version(c, 0, 11), nullptr));
    const auto formats = owned(xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr));
    // Transforms and filters came with 0.6.
    if (!version || !formats || (version->major_version == 0 && version->minor_version < 6))
        return nullptr;
    for (auto it = xcb_render_query_pict_formats_formats_iterator(formats.get()); it.rem; xcb_render_pictforminfo_next(&it)) {
        const xcb_render_directformat_t &d = it.data->direct;
        if (it.data->type == XCB_RENDER_PICT_TYPE_DIRECT && it.data->depth == 24 && d.red_shift == 16 && d.red_mask == 0xff
            && d.green_shift == 8 && d.green_mask == 0xff && d.blue_shift == 0 && d.blue_mask == 0xff && d.alpha_mask == 0)
            server->rgb = it.data->id;
    }
    for (auto s = xcb_render_query_pict_formats_screens_iterator(formats.get()); s.rem; xcb_render_pictscreen_next(&s))
        for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem; xcb_render_pictdepth_next(&d))
            for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem; xcb_render_pictvisual_next(&v))
                server->visualFormats[v.data->visual] = v.data->format;
    return server->rgb ? server.release() : nullptr;
}

ServerStrip::~ServerStrip()
{
    drop();
    // A window's picture goes with the window; the window's picture is
    // freed here only while the window stands.
    if (m_server && qGuiApp && m_destination && m_window && m_window->internalWinId() == m_destinationWindow) {
        xcb_render_free_picture(m_server->c, m_destination);
        xcb_flush(m_server->c);
    }
    delete m_server;
}

void ServerStrip::drop()
{
    // Not once the application, and its connection, are gone.
    if (m_server && qGuiApp && m_pixmap) {
        xcb_render_free_picture(m_server->c, m_source);
        xcb_free_pixmap(m_server->c, m_pixmap);
        xcb_flush(m_server->c);
    }
    m_pixmap = 0;
    m_source = 0;
    m_picture = 0;
}

void ServerStrip::load(Server &x, uint32_t drawable, const QImage &picture)
{
    drop();
    xcb_connection_t *c = x.c;
    m_pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 24, m_pixmap, drawable, uint16_t(picture.width()), uint16_t(picture.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, m_pixmap, 0, nullptr);
    // In bands of rows that each fit in one request.
    const uint32_t rowBytes = uint32_t(picture.width()) * 4;
    const uint32_t largest = xcb_get_maximum_request_length(c) * 4 - 64;
    const int band = std::max(1, int(largest / rowBytes));
    for (int y = 0; y < picture.height(); y += band) {
        const int rows = std::min(band, picture.height() - y);
        if (picture.bytesPerLine() == qsizetype(rowBytes)) {
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmap, gc, uint16_t(picture.width()), uint16_t(rows), 0, int16_t(y), 0, 24,
                          rowBytes * uint32_t(rows), picture.constScanLine(y));
        } else {
            for (int r = 0; r < rows; ++r)
                xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmap, gc, uint16_t(picture.width()), 1, 0, int16_t(y + r), 0, 24,
                              rowBytes, picture.constScanLine(y + r));
        }
    }
    xcb_free_gc(c, gc);
    m_plainRows.assign(size_t(picture.height()), std::nullopt);
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        if (std::all_of(row, row + picture.width(), [&](QRgb p) { return p == row[0]; }))
            m_plainRows[size_t(y)] = row[0] | 0xff000000;
    }
    m_source = xcb_generate_id(c);
    xcb_render_create_picture(c, m_source, m_pixmap, x.rgb, 0, nullptr);
    static const char nearest[] = "nearest";
    xcb_render_set_picture_filter(c, m_source, uint16_t(sizeof nearest - 1), nearest, 0, nullptr);
    m_picture = picture.cacheKey();
}

bool ServerStrip::Show(QWidget &window, const QImage &picture, const QRect &from, const QRect &logicalArea, int logicalN,
                       QRgb back)
{
    if (m_unusable || !window.isWindow() || logicalN < 1 || !WindowPixels::TakesRgbRows(picture)
        || !picture.rect().contains(from) || picture.width() > 32767 || picture.height() > 32767)
        return false;
    QWindow *handle = window.windowHandle();
    if (!handle || !handle->isExposed())
        return false;
    // The server works in the window's device pixels: a block and the area
    // must come to whole ones there.
    const qreal ratio = handle->devicePixelRatio();
    const auto device = [ratio](int logical) { return qRound(logical * ratio); };
    const auto whole = [ratio, &device](int logical) { return std::abs(logical * ratio - device(logical)) < 1e-6; };
    if (!whole(logicalN) || !whole(logicalArea.left()) || !whole(logicalArea.top()) || !whole(logicalArea.width())
        || !whole(logicalArea.height()))
        return false;
    const int n = device(logicalN);
    const QRect area(device(logicalArea.left()), device(logicalArea.top()), device(logicalArea.width()),
                     device(logicalArea.height()));
    if (!m_server && !m_unusable) {
        m_server = Server::open();
        m_unusable = !m_server;
    }
    if (!m_server)
        return false;
    Server &x = *m_server;
    const auto target = xcb_window_t(window.winId());
    const xcb_render_pictformat_t format = x.windowFormat(target);
    if (!format)
        return false;
    // A frame like the last one in all but its place along the picture:
    // the rows shown as the background then are so still.
    const Frame frame{target, area, n, from.y(), from.height(), back};
    const bool steady = m_pixmap && m_picture == picture.cacheKey() && !m_lastArea.isEmpty() && frame == m_last;
    if (!m_pixmap || m_picture != picture.cacheKey())
        load(x, target, picture);

    xcb_connection_t *c = x.c;
    if (m_destinationWindow != target) {
        // The picture of a window the toolkit has made anew went with the old one.
        m_destination = xcb_generate_id(c);
        m_destinationWindow = target;
        xcb_render_create_picture(c, m_destination, target, format, 0, nullptr);
    }
    const xcb_render_picture_t destination = m_destination;
    const QRect shown = QRect(area.topLeft(), from.size() * n) & area;
    if (!shown.isEmpty()) {
        // Window pixel (i, j) of the stretch takes the picture's pixel
        // (from.x + i / n, from.y + j / n): the place is in the transform, so
        // the scale's rounding errs by a hundredth of a pixel at the most.
        const xcb_render_transform_t transform = {fixed(1.0 / n), 0, fixed(from.x()), 0, fixed(1.0 / n), fixed(from.y()), 0, 0,
                                                  fixed(1)};
        xcb_render_set_picture_transform(c, m_source, transform);
        // In bands of the picture's rows, less those of the background alone
        // that were shown a frame before (between the rows of dots).
        const int rows = (shown.height() + n - 1) / n;
        for (int top = 0; top < rows;) {
            const auto kept = [&](int r) { return steady && m_plainRows[size_t(from.y() + r)] == std::optional<QRgb>(back | 0xff000000); };
            if (kept(top)) {
                ++top;
                continue;
            }
            int end = top + 1;
            while (end < rows && !kept(end))
                ++end;
            const int y = top * n, height = std::min(end * n, shown.height()) - y;
            xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, m_source, XCB_RENDER_PICTURE_NONE, destination, 0, int16_t(y), 0, 0,
                                 int16_t(shown.x()), int16_t(shown.y() + y), uint16_t(shown.width()), uint16_t(height));
            top = end;
        }
    }
    // The rest: right of the stretch, and below it.
    const int right = shown.isEmpty() ? area.left() : shown.right() + 1;
    const int bottom = shown.isEmpty() ? area.top() : shown.bottom() + 1;
    xcb_rectangle_t rest[2];
    int restCount = 0;
    if (right <= area.right() && bottom > area.top())
        rest[restCount++] = {int16_t(right), int16_t(area.top()), uint16_t(area.right() + 1 - right), uint16_t(bottom - area.top())};
    if (bottom <= area.bottom())
        rest[restCount++] = {int16_t(area.left()), int16_t(bottom), uint16_t(area.width()), uint16_t(area.bottom() + 1 - bottom)};
    if (restCount > 0) {
        const xcb_render_color_t colour = {uint16_t(qRed(back) * 257), uint16_t(qGreen(back) * 257), uint16_t(qBlue(back) * 257),
                                           0xffff};
        xcb_render_fill_rectangles(c, XCB_RENDER_PICT_OP_SRC, destination, colour, uint32_t(restCount), rest);
    }
    xcb_flush(c);
    watch(window);
    m_lastArea = logicalArea;
    m_last = frame;
    return true;
}

void ServerStrip::watch(QWidget &window)
{
    QWindow *handle = window.windowHandle();
    if (m_watched == handle)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_window = &window;
    m_watched = handle;
    handle->installEventFilter(this);
}

bool ServerStrip::eventFilter(QObject *watched, QEvent *event)
{
    // The toolkit shows an exposed area from its own buffer, which has not
    // seen the server's frames: the area is painted anew instead.
    if (event->type() == QEvent::Expose && watched == m_watched && m_window && !m_lastArea.isEmpty()) {
        m_window->update(m_lastArea);
        m_lastArea = QRect();
    }
    return false;
}
