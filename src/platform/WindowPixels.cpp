#include "platform/WindowPixels.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <QWindow>

namespace {

// Well over what the server takes to read a frame, and under the 16 ms a
// scroll's frames are apart at the most.
constexpr qint64 GapMs = 10;

}

bool WindowPixels::Write(QWidget &window, const QRegion &area, const std::function<void(QImage &buffer)> &write)
{
    QBackingStore *store = window.isWindow() ? window.backingStore() : nullptr;
    QWindow *handle = window.windowHandle();
    if (!store || !handle || !handle->isExposed() || area.isEmpty())
        return false;
    // Elsewhere, or sooner, the buffer is asked for as a paint asks for it:
    // other window systems may hand out another buffer for each paint.
    const bool noWait = QGuiApplication::platformName() == QLatin1String("xcb") && m_sinceWrite.isValid()
                        && m_sinceWrite.elapsed() >= GapMs;
    if (!noWait)
        store->beginPaint(area);
    auto *buffer = dynamic_cast<QImage *>(store->paintDevice());
    const bool usable = buffer && TakesRgbRows(*buffer) && buffer->rect().contains(area.boundingRect());
    if (usable)
        write(*buffer);
    if (!noWait)
        store->endPaint();
    if (!usable)
        return false;
    store->flush(area, handle);
    m_sinceWrite.start();
    return true;
}

bool WindowPixels::TakesRgbRows(const QImage &picture)
{
    return (picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied)
           && picture.devicePixelRatio() == 1.0;
}
