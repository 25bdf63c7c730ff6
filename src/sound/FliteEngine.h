#pragma once
// The English voice of the announcement tape: Debian's flite command with
// its built-in US voice "slt", run as a child for each part (an argument
// list, the WAV on its standard output), rendering on a worker and playing
// on the sound layer's speech channel as the Japanese engine does. The
// library is not linked in: its error handler ends the whole process, and
// it keeps that handler in one variable for every thread.
//
// Texts the tape will probably speak next are rendered ahead (Prepare) and
// a few rendered texts are kept, so a speak request usually starts at once.
// A text that could not be rendered stays silent and is rendered again when
// asked for again; the first failure is noted on stderr. Speed and volume
// follow the voice dialog's settings of the Japanese voice.
#include "sound/SpeechCache.h"
#include "sound/SpeechEngine.h"
#include "sound/SpeechRenderer.h"
#include "sound/VoiceSettings.h"

#include <QObject>
#include <memory>

class FliteEngine : public QObject, public SpeechEngine
{
public:
    using SettingsSource = std::function<VoiceSettings()>;

    // The engine, or nothing (with a note on stderr) when the command is
    // not installed.
    static std::unique_ptr<FliteEngine> Create(mdlSndAPI &sound, SettingsSource settings);
    ~FliteEngine() override;

    void Speak(const QString &text) override;
    void Stop() override;
    bool Status() const override { return m_refused; }
    // The Japanese voice's dialog sets this voice's speed and volume too.
    void VoiceDialog(QWidget *, const QString &) override {}
    void Prepare(const QStringList &texts) override;
    // The reading table is Japanese.
    void SetReadingFolder(const QString &) override {}
    // The command is looked at anew for every text: it is never lost.
    void SetLostHandler(std::function<void()>) override {}

    // Whether text with the current speed is rendered in full, or is being
    // rendered.
    bool IsRendered(const QString &text) const;
    bool IsRendering(const QString &text) const;

    // The command's full path; empty when it is not installed.
    static QString Command();
    // One part of English text spoken by voice.Command at voice.Speed.
    static std::vector<int16_t> Synthesise(const SpeechRenderer::Voice &voice, const QString &text, int outputRate,
                                           const std::function<bool()> &cancelled = {});

private:
    FliteEngine(mdlSndAPI &sound, QString command, SettingsSource settings);
    SpeechRenderer::Voice voice() const;
    static QString keyFor(const QString &text, const SpeechRenderer::Voice &voice);
    void partReady(quint64 job, int part, mdlSndAPI::SpeechPcm pcm, bool last);

    mdlSndAPI &m_sound;
    QString m_command;
    SettingsSource m_settings;
    bool m_refused = false;
    bool m_failureNoted = false;
    std::unique_ptr<SpeechRenderer> m_renderer;
    SpeechCache m_cache;
};
