#pragma once
// The console's announcement tape frame grpM_Tape: "戻し", "送り", "■" and
// "調整". Disabled until a speech engine and broadcast data exist; it shows
// what the tape reports through its slots.
#include <QGroupBox>

class QPushButton;

class TapeFrame : public QGroupBox
{
    Q_OBJECT
public:
    explicit TapeFrame(QWidget *parent = nullptr);

    QPushButton *cmdTapeBack = nullptr, *cmdTapeNext = nullptr, *cmdTapeStop = nullptr, *cmdTapeSet = nullptr;

    // As the console's operations say: whether the tape can speak (the
    // title), the frame on, its buttons on.
    void Show(bool speechAvailable, bool frameOn, bool buttonsOn);

public slots:
    // The title tells whether the tape can speak; the frame follows it.
    void ShowSpeechAvailable(bool available);
    // A route's broadcast data: refused, the frame turns off; taken while
    // the tape can speak, the frame and its buttons turn on.
    void ShowBroadcastData(bool usable);
};
