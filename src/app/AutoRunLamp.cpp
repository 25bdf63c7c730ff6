/*
 * Puts a small orange label with centred black text at a fixed place on the console, hidden until
 * Show(true).
 */
#include "app/AutoRunLamp.h"

#include "app/ConsoleLook.h"

using namespace ConsoleLook;

AutoRunLamp::AutoRunLamp(QWidget *console) : QLabel(QStringLiteral("自動運転"), console)
{
    place(this, 4380, 60, 540, 210);
    setAlignment(Qt::AlignCenter);
    setFont(propFont(6));
    // Without this the label would not paint its orange background.
    setAutoFillBackground(true);
    setColour(this, QPalette::Window, QColor(255, 128, 0));
    setColour(this, QPalette::WindowText, Qt::black);
    hide();
}
