#pragma once
// The speech engine of the announcement tape: open_jtalk with its
// dictionary and an HTS voice, rendering on a worker, playing on the sound
// layer's speech channel.
//
// Texts the tape will probably speak next are rendered ahead (Prepare) and
// a few rendered texts are kept, keyed by their reading and the voice
// settings, so a speak request usually starts at once. On a miss the text
// is rendered at once, sentence by sentence: the first sentence plays while
// the rest is rendered. Stop silences the channel and cancels the pending
// rendering of what was being spoken.
#include "sound/SpeechCache.h"
#include "sound/SpeechEngine.h"
#include "sound/SpeechReadings.h"
#include "sound/SpeechRenderer.h"
#include "sound/VoiceLocator.h"
#include "sound/VoiceSettings.h"

#include <QObject>
#include <memory>

class AdditionsFile;
class Dialogs;
class mdlSndAPI;

class JTalkEngine : public QObject, public SpeechEngine
{
public:
    // The engine, or nothing when the command, its dictionary or a voice is
    // missing. additions keeps the voice dialog's settings; its file chooser
    // is one of dialogs.
    static std::unique_ptr<JTalkEngine> Create(mdlSndAPI &sound, Dialogs &dialogs, AdditionsFile &additions,
                                               const VoiceLocator &places = VoiceLocator());
    ~JTalkEngine() override;

    void Speak(const QString &text) override;
    void Stop() override;
    bool Status() const override { return m_refused; }
    void VoiceDialog(QWidget *owner, const QString &title) override;
    void Prepare(const QStringList &texts) override;
    void SetReadingFolder(const QString &folder) override;
    void SetLostHandler(std::function<void()> lost) override { m_lost = std::move(lost); }

    // Speaks with the given settings instead of the saved ones (the dialog's
    // "試聴").
    void SpeakWith(const QString &text, const VoiceSettings &settings);
    const VoiceSettings &Settings() const { return m_settings; }
    void SetSettings(const VoiceSettings &settings);
    const VoiceLocator &Places() const { return m_places; }
    const SpeechReadings &Readings() const { return m_readings; }
    // Whether text with the current settings is rendered in full, or is
    // being rendered.
    bool IsRendered(const QString &text) const;
    bool IsRendering(const QString &text) const;
    // The voice file the current settings speak with: the chosen one, or the
    // next in the search order when that one failed; empty when none works.
    QString CurrentVoice() const { return m_voice; }
    // Whether the probe sentence checking the current voice is still out.
    bool IsCheckingVoice() const { return m_probe != 0; }

private:
    JTalkEngine(mdlSndAPI &sound, Dialogs &dialogs, QString command, AdditionsFile &additions, const VoiceLocator &places);
    SpeechRenderer::Voice voiceFor(const VoiceSettings &settings) const;
    static QString keyFor(const QString &reading, const SpeechRenderer::Voice &voice);
    void useVoice();
    void voiceFailed();
    void partReady(quint64 job, int part, mdlSndAPI::SpeechPcm pcm, bool last);

    mdlSndAPI &m_sound;
    Dialogs &m_dialogs;
    QString m_command;
    AdditionsFile &m_additions;
    VoiceLocator m_places;
    VoiceSettings m_settings;
    QString m_voice;               // the voice the settings speak with
    QStringList m_failedVoices;    // passed over for the rest of the run
    quint64 m_probe = 0;           // the job checking m_voice
    int m_failuresInRow = 0;       // parts of m_voice failed since one worked
    std::function<void()> m_lost;
    SpeechReadings m_readings;
    QStringList m_preparedTexts;
    bool m_refused = false;
    std::unique_ptr<SpeechRenderer> m_renderer;
    SpeechCache m_cache;
};
