/*
 * Speaks English texts by running the flite command once for each part and playing the decoded
 * sound on the speech channel. Speak and Prepare pass texts with the current voice to the cache;
 * the renderer calls Synthesise for the parts, and results return through partReady to the cache.
 * Speed and volume are fetched from the settings source at each use, so changes need no notice.
 */
#include "sound/FliteEngine.h"

#include <QStandardPaths>

namespace {

const QString VoiceName = QStringLiteral("slt");

} // namespace

QString FliteEngine::Command()
{
    return QStandardPaths::findExecutable(QStringLiteral("flite"));
}

std::unique_ptr<FliteEngine> FliteEngine::Create(mdlSndAPI &sound, SettingsSource settings)
{
    const QString command = Command();
    if (command.isEmpty()) {
        qWarning("FliteEngine: the flite command is not installed; English announcements are not spoken");
        return nullptr;
    }
    return std::unique_ptr<FliteEngine>(new FliteEngine(sound, command, std::move(settings)));
}

// The cache takes a reference to the renderer, so m_renderer must stay declared before m_cache.
FliteEngine::FliteEngine(mdlSndAPI &sound, QString command, SettingsSource settings)
    : m_sound(sound),
      m_command(std::move(command)),
      m_settings(std::move(settings)),
      m_renderer(std::make_unique<SpeechRenderer>(
          sound.SpeechRate(),
          [this](quint64 job, int part, mdlSndAPI::SpeechPcm pcm, bool last) { partReady(job, part, std::move(pcm), last); },
          &FliteEngine::Synthesise)),
      m_cache(sound, *m_renderer, &FliteEngine::keyFor)
{
}

// The renderer's callback reaches m_cache through this. By declaration order the cache would be
// destroyed first, so the renderer is dropped here while the cache still exists.
FliteEngine::~FliteEngine()
{
    m_renderer.reset();
    m_sound.StopSpeech();
}

// flite wants a stretch of time, the inverse of speed: Speed 200 gives 0.5 and Speed 50 gives 2.
// An empty result stands for a failed run.
std::vector<int16_t> FliteEngine::Synthesise(const SpeechRenderer::Voice &voice, const QString &text, int outputRate,
                                             const std::function<bool()> &cancelled)
{
    QString line = text;
    line.replace(u'\n', u' ').replace(u'\r', u' ');
    // -t takes the next argument as the text, whatever it begins with.
    const std::optional<QByteArray> wav = SpeechRenderer::RunCommand(
        voice.Command,
        {QStringLiteral("-voice"), VoiceName, QStringLiteral("--setf"),
         QStringLiteral("duration_stretch=%1").arg(100.0 / voice.Speed), QStringLiteral("-t"), line,
         QStringLiteral("-o"), QStringLiteral("/dev/stdout")},
        {}, cancelled);
    return wav ? SpeechRenderer::DecodeWav(*wav, outputRate) : std::vector<int16_t>();
}

SpeechRenderer::Voice FliteEngine::voice() const
{
    SpeechRenderer::Voice v;
    v.Command = m_command;
    v.Speed = m_settings().Speed;
    return v;
}

// Volume is left out because it is set on the channel, so a change of volume keeps the renderings
// usable.
QString FliteEngine::keyFor(const QString &text, const SpeechRenderer::Voice &voice)
{
    return QStringLiteral("%1\x1f").arg(voice.Speed) + text;
}

void FliteEngine::Speak(const QString &text)
{
    m_refused = SpeechRenderer::SplitSentences(text).isEmpty();
    if (m_refused)
        return;
    m_sound.SetSpeechVolume(m_settings().Volume);
    m_cache.Speak(text, voice());
}

void FliteEngine::Stop()
{
    m_cache.Stop();
}

void FliteEngine::Prepare(const QStringList &texts)
{
    m_cache.Prepare(texts, voice());
}

void FliteEngine::partReady(quint64 job, int part, mdlSndAPI::SpeechPcm pcm, bool last)
{
    // PartReady stands first in the condition so that parts still reach the cache after the one
    // warning has been given.
    if (m_cache.PartReady(job, part, std::move(pcm), last) != SpeechCache::PartFate::Failed || m_failureNoted)
        return;
    qWarning("FliteEngine: %s could not speak a text; English announcements stay silent while it fails",
             qPrintable(m_command));
    m_failureNoted = true;
}

bool FliteEngine::IsRendered(const QString &text) const
{
    return m_cache.IsRendered(text, voice());
}

bool FliteEngine::IsRendering(const QString &text) const
{
    return m_cache.IsRendering(text, voice());
}
