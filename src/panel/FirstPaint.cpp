#include "panel/FirstPaint.h"

#include <QEvent>
#include <QWidget>

FirstPaint::FirstPaint(QWidget &window, std::function<void()> then) : m_then(std::move(then))
{
    window.installEventFilter(this);
}

bool FirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // Queued, so the window's paint is flushed to the screen first.
        QMetaObject::invokeMethod(this, m_then, Qt::QueuedConnection);
    }
    return false;
}
