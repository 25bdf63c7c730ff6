/*
 * Matches each text to one list entry and feeds the wanted entry's parts to the speech channel.
 * Speak and Prepare find or start a rendering through ensure; the renderer's results come back
 * through PartReady, which stores them and passes them on if their text is wanted. Stop and
 * Prepare then prune what nobody needs.
 */
#include "sound/SpeechCache.h"

#include <algorithm>

namespace {

// Rendered texts kept besides those being spoken or prepared.
constexpr size_t kKeptTexts = 6;

} // namespace

SpeechCache::SpeechCache(mdlSndAPI &sound, SpeechRenderer &renderer, KeyFor keyFor)
    : m_sound(sound), m_renderer(renderer), m_keyFor(keyFor)
{
}

const SpeechCache::Entry *SpeechCache::find(const QString &key) const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&key](const Entry &e) { return e.key == key; });
    return it == m_entries.end() ? nullptr : &*it;
}

SpeechCache::Entry &SpeechCache::ensure(const QString &text, const SpeechRenderer::Voice &voice, bool urgent)
{
    const QString key = m_keyFor(text, voice);
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&key](const Entry &e) { return e.key == key; });
    if (it != m_entries.end()) {
        // Splicing relinks the node without copying it, so the iterator stays valid and now points
        // at the front entry.
        m_entries.splice(m_entries.begin(), m_entries, it);
        if (urgent && !it->complete)
            m_renderer.Promote(it->job);
        return m_entries.front();
    }
    Entry entry;
    entry.key = key;
    entry.voice = voice.VoiceFile;
    const QStringList parts = SpeechRenderer::SplitSentences(text);
    // A text with nothing to read gets no job: its entry is complete at once, with no parts.
    if (parts.isEmpty())
        entry.complete = true;
    else
        entry.job = m_renderer.Render(parts, voice, urgent);
    m_entries.push_front(std::move(entry));
    return m_entries.front();
}

void SpeechCache::Speak(const QString &text, const SpeechRenderer::Voice &voice)
{
    m_wanted = ensure(text, voice, true).key;
    m_wantedNext = 0;
    feedWanted();
}

void SpeechCache::feedWanted()
{
    const Entry *e = find(m_wanted);
    if (!e)
        return;
    // Resumes where the last call ended. With two of three parts ready, part 0 is played, part 1
    // queued and m_wantedNext left at 2; the call made when part 2 arrives queues just that one.
    for (; m_wantedNext < e->parts.size(); ++m_wantedNext) {
        if (m_wantedNext == 0)
            m_sound.PlaySpeech(e->parts[m_wantedNext]);
        else
            m_sound.QueueSpeech(e->parts[m_wantedNext]);
    }
    if (e->complete)
        m_wanted.clear();
}

void SpeechCache::Stop()
{
    m_sound.StopSpeech();
    m_wanted.clear();
    dropUnwanted();
}

void SpeechCache::Prepare(const QStringList &texts, const SpeechRenderer::Voice &voice)
{
    m_preparedKeys.clear();
    // Backwards, so the most likely ends up first.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
        m_preparedKeys.append(ensure(*it, voice, false).key);
    // Pruning waits until the new keys are gathered, so a text in both the old and the new list
    // keeps its entry and its job.
    dropUnwanted();
}

void SpeechCache::dropUnwanted()
{
    const auto needed = [this](const Entry &e) { return e.key == m_wanted || m_preparedKeys.contains(e.key); };
    size_t kept = 0;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Needed entries are tested first and take none of the kKeptTexts places; the rest are met
        // newest first, so the least recently used go.
        if (needed(*it) || (it->complete && kept++ < kKeptTexts)) {
            ++it;
            continue;
        }
        if (!it->complete)
            m_renderer.Cancel(it->job);
        it = m_entries.erase(it);
    }
}

SpeechCache::PartFate SpeechCache::PartReady(quint64 job, int part, mdlSndAPI::SpeechPcm pcm, bool last,
                                             QString *voiceFile)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [job](const Entry &e) { return e.job == job && !e.complete; });
    // Parts must arrive in order: with two stored, only part 2 is accepted.
    if (it == m_entries.end() || size_t(part) != it->parts.size())
        return PartFate::Stale;
    if (voiceFile)
        *voiceFile = it->voice;
    // Empty samples mean failure. The renderer has already ended such a job, so there is nothing
    // to cancel.
    if (pcm->empty()) {
        if (it->key == m_wanted)
            m_wanted.clear();
        m_entries.erase(it);
        return PartFate::Failed;
    }
    it->parts.push_back(std::move(pcm));
    it->complete = last;
    if (it->key == m_wanted)
        feedWanted();
    return PartFate::Kept;
}

bool SpeechCache::IsRendered(const QString &text, const SpeechRenderer::Voice &voice) const
{
    const Entry *e = find(m_keyFor(text, voice));
    return e && e->complete;
}

bool SpeechCache::IsRendering(const QString &text, const SpeechRenderer::Voice &voice) const
{
    const Entry *e = find(m_keyFor(text, voice));
    return e && !e->complete;
}
