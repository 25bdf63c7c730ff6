#pragma once
// Runs a function once, after a window's first paint has reached the screen:
// work that can wait (the console, opening the sound device) stays off the
// way to the first picture. A window that is never painted (placed off every
// screen, hidden at once) does not hold that work back beyond the deadline.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

class QWidget;

class FirstPaint : public QObject
{
public:
    static constexpr std::chrono::milliseconds DefaultDeadline{500};

    FirstPaint(QWidget &window, std::function<void()> then, std::chrono::milliseconds deadline = DefaultDeadline);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();

    std::function<void()> m_then;
    QTimer m_deadline;
};
