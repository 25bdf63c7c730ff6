/*
 * Speaks Japanese texts with open_jtalk and moves on to another voice file when the current one
 * does not work. A text is turned into its reading, which goes to the cache together with the
 * voice, and rendered parts return through partReady. useVoice picks a voice and has a short
 * sentence rendered to check it; a failed check or repeated failed parts lead to voiceFailed,
 * which bars that voice and picks again. When no voice is left, the lost handler is called and
 * speaking is refused.
 */
#include "sound/JTalkEngine.h"

#include "platform/Dialogs.h"
#include "platform/RunTimeError.h"
#include "sound/VoiceDialog.h"

namespace {

// A voice failing this many parts in a row is passed over.
constexpr int kFailuresToDrop = 3;
// What a voice is checked with when it is chosen: short, so the check is
// done within a fraction of a second.
const QString ProbeSentence = QStringLiteral("次は駅前です。");

} // namespace

std::unique_ptr<JTalkEngine> JTalkEngine::Create(mdlSndAPI &sound, Dialogs &dialogs, AdditionsFile &additions,
                                                 const VoiceLocator &places)
{
    const QString command = VoiceLocator::Command();
    if (command.isEmpty() || !places.HasDictionary())
        return nullptr;
    if (places.FindVoice(VoiceSettings::Load(additions).VoiceFile).isEmpty())
        return nullptr;
    return std::unique_ptr<JTalkEngine>(new JTalkEngine(sound, dialogs, command, additions, places));
}

JTalkEngine::JTalkEngine(mdlSndAPI &sound, Dialogs &dialogs, QString command, AdditionsFile &additions,
                         const VoiceLocator &places)
    : m_sound(sound),
      m_dialogs(dialogs),
      m_command(std::move(command)),
      m_additions(additions),
      m_places(places),
      m_settings(VoiceSettings::Load(m_additions)),
      m_renderer(std::make_unique<SpeechRenderer>(
          sound.SpeechRate(),
          [this](quint64 job, int part, mdlSndAPI::SpeechPcm pcm, bool last) { partReady(job, part, std::move(pcm), last); })),
      m_cache(sound, *m_renderer, &JTalkEngine::keyFor)
{
    // Needs the renderer for the check, so it runs once the members are built. No lost handler is
    // set yet: if no voice is found here, nobody is told.
    useVoice();
}

JTalkEngine::~JTalkEngine()
{
    // Dropped before the members are destroyed, since its callback uses the cache, which would
    // otherwise go first.
    m_renderer.reset();
    m_sound.StopSpeech();
}

SpeechRenderer::Voice JTalkEngine::voiceFor(const VoiceSettings &settings) const
{
    // The saved settings use m_voice, which may be a substitute for the file they name. Another
    // file, as in a preview, is looked up afresh, passing over failed voices.
    const QString voice = settings.VoiceFile == m_settings.VoiceFile
                              ? m_voice
                              : m_places.FindVoice(settings.VoiceFile, m_failedVoices);
    return {m_command, m_places.Dictionary, voice, settings.Speed, settings.Pitch};
}

void JTalkEngine::useVoice()
{
    // A check of the former voice must not be taken for a verdict on the new one.
    if (m_probe)
        m_renderer->Cancel(m_probe);
    m_probe = 0;
    m_failuresInRow = 0;
    m_voice = m_places.FindVoice(m_settings.VoiceFile, m_failedVoices);
    if (m_voice.isEmpty()) {
        if (m_lost)
            m_lost();
        return;
    }
    m_probe = m_renderer->Render({ProbeSentence}, voiceFor(m_settings), true);
}

void JTalkEngine::voiceFailed()
{
    // Barred before useVoice searches, or the same voice would be found again. The list grows with
    // each failure, so the search comes to an end. The prepared texts are then rendered with the
    // new voice.
    m_failedVoices.append(m_voice);
    useVoice();
    Prepare(m_preparedTexts);
}

QString JTalkEngine::keyFor(const QString &reading, const SpeechRenderer::Voice &voice)
{
    return QStringLiteral("%1\x1f%2\x1f%3\x1f").arg(voice.VoiceFile).arg(voice.Speed).arg(voice.Pitch) + reading;
}

void JTalkEngine::Speak(const QString &text)
{
    SpeakWith(text, m_settings);
}

// Refusal is judged on the reading, not the text, because the reading is what gets rendered. A
// refused call leaves the channel and the cache alone.
void JTalkEngine::SpeakWith(const QString &text, const VoiceSettings &settings)
{
    m_refused = false;
    const SpeechRenderer::Voice voice = voiceFor(settings);
    const QString reading = m_readings.Apply(text);
    if (voice.VoiceFile.isEmpty() || SpeechRenderer::SplitSentences(reading).isEmpty()) {
        m_refused = true;
        return;
    }
    m_sound.SetSpeechVolume(settings.Volume);
    m_cache.Speak(reading, voice);
}

void JTalkEngine::Stop()
{
    m_cache.Stop();
}

void JTalkEngine::Prepare(const QStringList &texts)
{
    // Kept as texts, not readings, so they can be prepared again after a change of voice or
    // settings.
    m_preparedTexts = texts;
    const SpeechRenderer::Voice voice = voiceFor(m_settings);
    QStringList readings;
    if (!voice.VoiceFile.isEmpty())
        for (const QString &text : texts)
            readings.append(m_readings.Apply(text));
    m_cache.Prepare(readings, voice);
}

void JTalkEngine::partReady(quint64 job, int part, mdlSndAPI::SpeechPcm pcm, bool last)
{
    if (job == m_probe) {
        m_probe = 0;
        // One empty result is enough to drop a voice under check; ordinary parts have to fail
        // three times in a row.
        if (pcm->empty())
            voiceFailed();
        else
            m_failuresInRow = 0;
        return;
    }
    QString voice;
    const SpeechCache::PartFate fate = m_cache.PartReady(job, part, std::move(pcm), last, &voice);
    // Parts in another voice, from a preview or from before a change, say nothing about the
    // current one and are not counted.
    if (fate == SpeechCache::PartFate::Stale || voice != m_voice)
        return;
    // Failed, failed, kept, failed leaves the count at 1, so a voice that fails now and then stays
    // in use.
    if (fate == SpeechCache::PartFate::Kept)
        m_failuresInRow = 0;
    else if (++m_failuresInRow >= kFailuresToDrop)
        voiceFailed();
}

bool JTalkEngine::IsRendered(const QString &text) const
{
    return m_cache.IsRendered(m_readings.Apply(text), voiceFor(m_settings));
}

bool JTalkEngine::IsRendering(const QString &text) const
{
    return m_cache.IsRendering(m_readings.Apply(text), voiceFor(m_settings));
}

void JTalkEngine::SetReadingFolder(const QString &folder)
{
    m_readings.LoadUserTable(folder);
}

void JTalkEngine::SetSettings(const VoiceSettings &settings)
{
    // Compared before m_settings is overwritten; afterwards the two would be equal.
    const bool otherVoice = settings.VoiceFile != m_settings.VoiceFile;
    m_settings = settings;
    try {
        m_settings.Save(m_additions);
    } catch (const RunTimeError &e) {
        // The voice chosen speaks for this run all the same.
        m_dialogs.ShowError(nullptr, e);
    }
    if (otherVoice)
        useVoice();
    // Comes after useVoice so that it renders with the new m_voice. It is needed for a change of
    // speed or pitch too, since both are part of the cache key.
    Prepare(m_preparedTexts);
}

void JTalkEngine::VoiceDialog(QWidget *owner, const QString &title)
{
    ::VoiceDialog dialog(owner, title, m_settings, m_places.Voices(), m_dialogs);
    // A preview speaks with the dialog's values without storing them. The dialog as context ends
    // the connection when it is destroyed.
    QObject::connect(&dialog, &::VoiceDialog::previewRequested, &dialog,
                     [this, &dialog] { SpeakWith(::VoiceDialog::SampleText(), dialog.Settings()); });
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Ends a preview still playing, whether the dialog was accepted or not, before new settings
    // take effect.
    Stop();
    if (accepted)
        SetSettings(dialog.Settings());
}
