#pragma once
// The announcement tape: the broadcast data of the route last set, the tape
// position and the speech engine. "送り" and "戻し" step the tape one row,
// report the step, for the console to play the row's pre-broadcast cue, and
// speak it. It reports too whether it can speak and whether a route's data
// was taken, for the console's tape frame to show. Nothing here ever shows a
// message: a file that cannot be read only turns the frame off, a failing
// step ends silently. An engine that finds later that it can speak no more
// turns the tape off as a failed start does.
#include "sound/BroadcastData.h"
#include "sound/SpeechEngine.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

class mdlM_Tape : public QObject
{
    Q_OBJECT
public:
    // Creates the speech engine; nothing when it cannot be created.
    using EngineFactory = std::function<std::unique_ptr<SpeechEngine>()>;

    explicit mdlM_Tape(EngineFactory createEngine);
    ~mdlM_Tape() override;

    void InitSpeechEngine();
    // folder: the broadcast data folder (empty: the current folder); route:
    // the route number as written in the file name.
    void LoadBroadcastData(const QString &folder, const QString &route);
    void TapeForward();
    void TapeBack();
    void StopSpeech();
    // The voice dialog, owned by the given window.
    void ShowVoiceDialog(QWidget *owner);
    void ReleaseSpeechEngine();

    int32_t GetTapeRowCount() const { return m_tapeRowCount; }
    int32_t GetTapePosition() const { return m_tapePosition; }
    int16_t GetTapeLinkFlag(int32_t row) const;
    int16_t GetTapeSoundFlag(int32_t row) const;
    // The text of a row; empty outside 1..GetTapeRowCount().
    QString GetTapeSpeechText(int32_t row) const;

    bool SpeechAvailable() const { return m_speechAvailable; }
    SpeechEngine *Engine() const { return m_speechEngine.get(); }

signals:
    // At the engine's start and when it finds it can speak no more.
    void SpeechAvailabilityChanged(bool available);
    // A route's broadcast data: false when refused, true when taken while
    // the tape can speak.
    void BroadcastDataLoaded(bool usable);
    // "送り" or "戻し" reached a row, before it is spoken: the row's
    // pre-broadcast cue plays now, chosen by its sound flag.
    void SteppedForward(int16_t soundFlag);
    void SteppedBack(int16_t soundFlag);

private:
    void SpeakTapeRow(int32_t row);
    void prepareNext();
    const BroadcastData::TapeRow *row(int32_t n) const;

    EngineFactory m_createEngine;

    std::vector<BroadcastData::TapeRow> m_tapeRows;  // row n at n - 1
    int32_t m_tapeRowCount = 0;
    int32_t m_tapePosition = 0;
    bool m_speechAvailable = false;
    std::unique_ptr<SpeechEngine> m_speechEngine;
};
