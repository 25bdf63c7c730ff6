#pragma once
// Runs a function once, after a window's first paint has reached the screen:
// work that can wait (opening the sound device) stays off the way to the
// first picture.
#include <QObject>
#include <functional>

class QWidget;

class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget &window, std::function<void()> then);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_then;
};
