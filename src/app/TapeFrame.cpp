#include "app/TapeFrame.h"

#include "app/ConsoleLook.h"
#include "platform/WrapButton.h"

#include <QPushButton>

using namespace ConsoleLook;

TapeFrame::TapeFrame(QWidget *parent) : QGroupBox(QStringLiteral("音合使用不可"), parent)
{
    place(this, 2085, 1260, 1290, 1275);
    setAutoFillBackground(true);
    setColour(this, QPalette::Window, QColor(150, 150, 150));
    setColour(this, QPalette::WindowText, Yellow);
    const QColor tapeGreen(0, 192, 0);
    cmdTapeBack = new WrapButton(QStringLiteral("戻し"), this);
    place(cmdTapeBack, 90, 240, 540, 540);
    setFace(cmdTapeBack, tapeGreen, Qt::black);
    cmdTapeNext = new WrapButton(QStringLiteral("送り"), this);
    place(cmdTapeNext, 660, 240, 540, 540);
    setFace(cmdTapeNext, tapeGreen, Qt::black);
    cmdTapeStop = new QPushButton(QStringLiteral("■"), this);
    place(cmdTapeStop, 90, 840, 540, 330);
    cmdTapeSet = new QPushButton(QStringLiteral("調整"), this);
    place(cmdTapeSet, 660, 840, 540, 330);
    for (QPushButton *b : {cmdTapeBack, cmdTapeNext, cmdTapeStop, cmdTapeSet})
        b->setEnabled(false);
    setEnabled(false);
}

void TapeFrame::Show(bool speechAvailable, bool frameOn, bool buttonsOn)
{
    setTitle(speechAvailable ? QStringLiteral("音合使用可") : QStringLiteral("音合使用不可"));
    setEnabled(frameOn);
    for (QPushButton *b : {cmdTapeNext, cmdTapeBack, cmdTapeStop, cmdTapeSet})
        b->setEnabled(buttonsOn);
}

void TapeFrame::ShowSpeechAvailable(bool available)
{
    setTitle(available ? QStringLiteral("音合使用可") : QStringLiteral("音合使用不可"));
    setEnabled(available);
}

// A refusal turns off only the frame. The buttons keep their own flags, which count again once the
// frame is enabled.
void TapeFrame::ShowBroadcastData(bool usable)
{
    setEnabled(usable);
    if (usable)
        for (QPushButton *b : {cmdTapeNext, cmdTapeBack, cmdTapeStop, cmdTapeSet})
            b->setEnabled(true);
}
