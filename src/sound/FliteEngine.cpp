#include "sound/FliteEngine.h"

#include <QStandardPaths>

namespace {

// Rendered texts kept besides those being spoken or prepared.
constexpr size_t kKeptTexts = 6;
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

FliteEngine::FliteEngine(mdlSndAPI &sound, QString command, SettingsSource settings)
    : m_sound(sound),
      m_command(std::move(command)),
      m_settings(std::move(settings)),
      m_renderer(std::make_unique<SpeechRenderer>(
          sound.SpeechRate(),
          [this](quint64 job, int part, mdlSndAPI::SpeechPcm pcm, bool last) { partReady(job, part, std::move(pcm), last); },
          &FliteEngine::Synthesise))
{
}

FliteEngine::~FliteEngine()
{
    m_renderer.reset();
    m_sound.StopSpeech();
}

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

QString FliteEngine::keyFor(const QString &text, const SpeechRenderer::Voice &voice)
{
    return QStringLiteral("%1\x1f").arg(voice.Speed) + text;
}

FliteEngine::Entry &FliteEngine::ensure(const QString &text, const SpeechRenderer::Voice &voice, bool urgent)
{
    const QString key = keyFor(text, voice);
    auto it = std::find_if(m_cache.begin(), m_cache.end(), [&key](const Entry &e) { return e.key == key; });
    if (it != m_cache.end()) {
        m_cache.splice(m_cache.begin(), m_cache, it);
        if (urgent && !it->complete)
            m_renderer->Promote(it->job);
        return m_cache.front();
    }
    Entry entry;
    entry.key = key;
    const QStringList parts = SpeechRenderer::SplitSentences(text);
    if (parts.isEmpty())
        entry.complete = true;
    else
        entry.job = m_renderer->Render(parts, voice, urgent);
    m_cache.push_front(std::move(entry));
    return m_cache.front();
}

void FliteEngine::Speak(const QString &text)
{
    m_refused = SpeechRenderer::SplitSentences(text).isEmpty();
    if (m_refused)
        return;
    m_sound.SetSpeechVolume(m_settings().Volume);
    m_wanted = ensure(text, voice(), true).key;
    m_wantedNext = 0;
    feedWanted();
}

void FliteEngine::feedWanted()
{
    const auto it = std::find_if(m_cache.begin(), m_cache.end(), [this](const Entry &e) { return e.key == m_wanted; });
    if (it == m_cache.end())
        return;
    for (; m_wantedNext < it->parts.size(); ++m_wantedNext) {
        if (m_wantedNext == 0)
            m_sound.PlaySpeech(it->parts[m_wantedNext]);
        else
            m_sound.QueueSpeech(it->parts[m_wantedNext]);
    }
    if (it->complete)
        m_wanted.clear();
}

void FliteEngine::Stop()
{
    m_sound.StopSpeech();
    m_wanted.clear();
    dropUnwanted();
}

void FliteEngine::Prepare(const QStringList &texts)
{
    m_preparedKeys.clear();
    const SpeechRenderer::Voice v = voice();
    // Backwards, so the most likely ends up first in the cache.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
        m_preparedKeys.append(ensure(*it, v, false).key);
    dropUnwanted();
}

void FliteEngine::dropUnwanted()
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

void FliteEngine::partReady(quint64 job, int part, mdlSndAPI::SpeechPcm pcm, bool last)
{
    auto it = std::find_if(m_cache.begin(), m_cache.end(), [job](const Entry &e) { return e.job == job && !e.complete; });
    if (it == m_cache.end() || size_t(part) != it->parts.size())
        return;
    if (pcm->empty()) {
        // Nothing of a failed text is kept: asked again, it is rendered again.
        if (!m_failureNoted)
            qWarning("FliteEngine: %s could not speak a text; English announcements stay silent while it fails",
                     qPrintable(m_command));
        m_failureNoted = true;
        if (it->key == m_wanted)
            m_wanted.clear();
        m_cache.erase(it);
        return;
    }
    it->parts.push_back(std::move(pcm));
    it->complete = last;
    if (it->key == m_wanted)
        feedWanted();
}

const FliteEngine::Entry *FliteEngine::findFor(const QString &text) const
{
    const QString key = keyFor(text, voice());
    const auto it = std::find_if(m_cache.begin(), m_cache.end(), [&key](const Entry &e) { return e.key == key; });
    return it == m_cache.end() ? nullptr : &*it;
}

bool FliteEngine::IsRendered(const QString &text) const
{
    const Entry *e = findFor(text);
    return e && e->complete;
}

bool FliteEngine::IsRendering(const QString &text) const
{
    const Entry *e = findFor(text);
    return e && !e->complete;
}
