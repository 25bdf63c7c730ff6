#include "platform/WindowPixels.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <QWindow>

bool WindowPixels::Write(QWidget &window, const QRegion &area, const std::function<void(QImage &buffer)> &write)
{
    QBackingStore *store = window.isWindow() ? window.backingStore() : nullptr;
    QWindow *handle = window.windowHandle();
    if (!store || !handle || !handle->isExposed() || area.isEmpty())
        return false;
    // Other window systems may hand out another buffer for each paint.
    const bool sharedWithX = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!sharedWithX)
        store->beginPaint(area);
    auto *buffer = dynamic_cast<QImage *>(store->paintDevice());
    const bool usable = buffer && buffer->depth() == 32 && buffer->devicePixelRatio() == 1.0
                        && buffer->rect().contains(area.boundingRect());
    if (usable)
        write(*buffer);
    if (!sharedWithX)
        store->endPaint();
    if (usable)
        store->flush(area, handle);
    return usable;
}
