#include "panel/FirstPaint.h"

#include <QEvent>
#include <QWidget>
#include <utility>

FirstPaint::FirstPaint(QWidget &window, std::function<void()> then, std::chrono::milliseconds deadline)
    : m_then(std::move(then))
{
    window.installEventFilter(this);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &FirstPaint::run);
    m_deadline.start(deadline);
}

bool FirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        m_deadline.stop();
        // Queued, so the window's paint is flushed to the screen first.
        QMetaObject::invokeMethod(this, &FirstPaint::run, Qt::QueuedConnection);
    }
    return false;
}

void FirstPaint::run()
{
    if (!m_then)
        return;
    // Cleared first: what it runs may process events and paint again.
    const std::function<void()> then = std::exchange(m_then, nullptr);
    then();
}
