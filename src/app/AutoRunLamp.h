#pragma once
// The console's "自動運転" lamp, lit while the auto-run runs and hidden
// otherwise, so the console looks as it always does when it is off.
#include <QLabel>

class AutoRunLamp : public QLabel
{
public:
    explicit AutoRunLamp(QWidget *console);

    void Show(bool running) { setVisible(running); }
};
