#include "sound/JTalkEngine.h"

#include "platform/Dialogs.h"
#include "platform/RunTimeError.h"
#include "sound/VoiceDialog.h"

namespace {

// Rendered texts kept besides those being spoken or prepared.
constexpr size_t kKeptTexts = 6;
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
          [this](quint64 job, int part, mdlSndAPI::SpeechPcm pcm, bool last) { partReady(job, part, std::move(pcm), last); }))
{
    useVoice();
}

JTalkEngine::~JTalkEngine()
{
    m_renderer.reset();
    m_sound.StopSpeech();
}

SpeechRenderer::Voice JTalkEngine::voiceFor(const VoiceSettings &settings) const
{
    const QString voice = settings.VoiceFile == m_settings.VoiceFile
                              ? m_voice
                              : m_places.FindVoice(settings.VoiceFile, m_failedVoices);
    return {m_command, m_places.Dictionary, voice, settings.Speed, settings.Pitch};
}

void JTalkEngine::useVoice()
{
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
    m_failedVoices.append(m_voice);
    useVoice();
    Prepare(m_preparedTexts);
}

QString JTalkEngine::keyFor(const QString &reading, const SpeechRenderer::Voice &voice) const
{
    return QStringLiteral("%1\x1f%2\x1f%3\x1f").arg(voice.VoiceFile).arg(voice.Speed).arg(voice.Pitch) + reading;
}

JTalkEngine::Entry *JTalkEngine::find(const QString &key)
{
    for (Entry &e : m_cache)
        if (e.key == key)
            return &e;
    return nullptr;
}

JTalkEngine::Entry &JTalkEngine::ensure(const QString &reading, const SpeechRenderer::Voice &voice, bool urgent)
{
    const QString key = keyFor(reading, voice);
    auto it = std::find_if(m_cache.begin(), m_cache.end(), [&key](const Entry &e) { return e.key == key; });
    if (it != m_cache.end()) {
        m_cache.splice(m_cache.begin(), m_cache, it);
        if (urgent && !it->complete)
            m_renderer->Promote(it->job);
        return m_cache.front();
    }
    Entry entry;
    entry.key = key;
    entry.voice = voice.VoiceFile;
    const QStringList parts = SpeechRenderer::SplitSentences(reading);
    if (parts.isEmpty())
        entry.complete = true;
    else
        entry.job = m_renderer->Render(parts, voice, urgent);
    m_cache.push_front(std::move(entry));
    return m_cache.front();
}

void JTalkEngine::Speak(const QString &text)
{
    SpeakWith(text, m_settings);
}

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
    m_wanted = ensure(reading, voice, true).key;
    m_wantedNext = 0;
    feedWanted();
}

void JTalkEngine::feedWanted()
{
    Entry *e = find(m_wanted);
    if (!e)
        return;
    for (; m_wantedNext < e->parts.size(); ++m_wantedNext) {
        if (m_wantedNext == 0)
            m_sound.PlaySpeech(e->parts[m_wantedNext]);
        else
            m_sound.QueueSpeech(e->parts[m_wantedNext]);
    }
    if (e->complete)
        m_wanted.clear();
}

void JTalkEngine::Stop()
{
    m_sound.StopSpeech();
    m_wanted.clear();
    dropUnwanted();
}

void JTalkEngine::Prepare(const QStringList &texts)
{
    m_preparedTexts = texts;
    m_preparedKeys.clear();
    const SpeechRenderer::Voice voice = voiceFor(m_settings);
    if (!voice.VoiceFile.isEmpty()) {
        // Backwards, so the most likely ends up first in the cache.
        for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
            const QString reading = m_readings.Apply(*it);
            m_preparedKeys.append(ensure(reading, voice, false).key);
        }
    }
    dropUnwanted();
}

void JTalkEngine::dropUnwanted()
{
    const auto needed = [this](const Entry &e) { return e.key == m_wanted || m_preparedKeys.contains(e.key); };
    size_t kept = 0;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (needed(*it) || (it->complete && kept++ < kKeptTexts)) {
            ++it;
            continue;
        }
        if (!it->complete)
            m_renderer->Cancel(it->job);
        it = m_cache.erase(it);
    }
}

void JTalkEngine::partReady(quint64 job, int part, mdlSndAPI::SpeechPcm pcm, bool last)
{
    if (job == m_probe) {
        m_probe = 0;
        if (pcm->empty())
            voiceFailed();
        else
            m_failuresInRow = 0;
        return;
    }
    auto it = std::find_if(m_cache.begin(), m_cache.end(), [job](const Entry &e) { return e.job == job && !e.complete; });
    if (it == m_cache.end() || size_t(part) != it->parts.size())
        return;
    const bool current = it->voice == m_voice;
    if (pcm->empty()) {
        // Nothing of a failed text is kept: asked again, it is rendered again.
        if (it->key == m_wanted)
            m_wanted.clear();
        m_cache.erase(it);
        if (current && ++m_failuresInRow >= kFailuresToDrop)
            voiceFailed();
        return;
    }
    if (current)
        m_failuresInRow = 0;
    it->parts.push_back(std::move(pcm));
    it->complete = last;
    if (it->key == m_wanted)
        feedWanted();
}

const JTalkEngine::Entry *JTalkEngine::findFor(const QString &text) const
{
    const QString key = keyFor(m_readings.Apply(text), voiceFor(m_settings));
    const auto it = std::find_if(m_cache.begin(), m_cache.end(), [&key](const Entry &e) { return e.key == key; });
    return it == m_cache.end() ? nullptr : &*it;
}

bool JTalkEngine::IsRendered(const QString &text) const
{
    const Entry *e = findFor(text);
    return e && e->complete;
}

bool JTalkEngine::IsRendering(const QString &text) const
{
    const Entry *e = findFor(text);
    return e && !e->complete;
}

void JTalkEngine::SetReadingFolder(const QString &folder)
{
    m_readings.LoadUserTable(folder);
}

void JTalkEngine::SetSettings(const VoiceSettings &settings)
{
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
    Prepare(m_preparedTexts);
}

void JTalkEngine::VoiceDialog(QWidget *owner, const QString &title)
{
    ::VoiceDialog dialog(owner, title, m_settings, m_places.Voices(), m_dialogs);
    QObject::connect(&dialog, &::VoiceDialog::previewRequested, &dialog,
                     [this, &dialog] { SpeakWith(::VoiceDialog::SampleText(), dialog.Settings()); });
    const bool accepted = dialog.exec() == QDialog::Accepted;
    Stop();
    if (accepted)
        SetSettings(dialog.Settings());
}
