#pragma once
// What the announcement tape asks of a speech engine: speak a text, stop,
// a status read right after each speak, and the engine's own voice dialog.
// Speaking returns at once; the speech plays in the background.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

class SpeechEngine
{
public:
    virtual ~SpeechEngine() = default;

    virtual void Speak(const QString &text) = 0;
    virtual void Stop() = 0;
    // True when the last Speak was refused: nothing in its text can be
    // spoken, or the voice has gone. The caller then stops the engine, so
    // nothing of a refused request is left pending.
    virtual bool Status() const = 0;
    virtual void VoiceDialog(QWidget *owner, const QString &title) = 0;

    // The texts the next requests are likely to be, most likely first: the
    // engine may get them ready in the background.
    virtual void Prepare(const QStringList &texts) = 0;
    // The folder of the broadcast data, where the user's reading table is.
    virtual void SetReadingFolder(const QString &folder) = 0;
    // Run once the engine finds, some time after it was made, that it can
    // speak no more (no voice left that works); it refuses every speak
    // request from then on.
    virtual void SetLostHandler(std::function<void()> lost) = 0;
};
