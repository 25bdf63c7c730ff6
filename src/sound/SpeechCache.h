#pragma once
// The rendered texts of one speech engine and the speech on the channel.
//
// Texts are rendered by the engine's renderer and kept, keyed by the text and
// the voice, so a speak request usually starts at once: those being spoken
// or prepared, and a few more rendered ones, most recently used first. The
// text being spoken is handed to the speech channel part by part as the
// parts arrive. Nothing of a failed text is kept: asked again, it is
// rendered again.
#include "sound/SpeechRenderer.h"
#include "sound/mdlSndAPI.h"

#include <QString>
#include <QStringList>
#include <list>

class SpeechCache
{
public:
    // The key a text rendered with a voice is kept under.
    using KeyFor = QString (*)(const QString &text, const SpeechRenderer::Voice &voice);
    // What became of a part the renderer handed over.
    enum class PartFate
    {
        Stale,  // of no text kept, or out of order: dropped
        Kept,
        Failed  // its text was dropped
    };

    SpeechCache(mdlSndAPI &sound, SpeechRenderer &renderer, KeyFor keyFor);

    // Starts speaking text on the channel: at once when it is rendered,
    // otherwise as soon as its first part is (it is then rendered first).
    void Speak(const QString &text, const SpeechRenderer::Voice &voice);
    // Silences the channel; what was being spoken is no longer wanted.
    void Stop();
    // The texts to render ahead, most likely first; the renderings of those
    // that are no longer wanted are cancelled.
    void Prepare(const QStringList &texts, const SpeechRenderer::Voice &voice);
    // Takes a part of a job from the renderer. voiceFile, when given, is set
    // to the voice file of the text the part belongs to.
    PartFate PartReady(quint64 job, int part, mdlSndAPI::SpeechPcm pcm, bool last, QString *voiceFile = nullptr);
    // Whether text with voice is rendered in full, or is being rendered.
    bool IsRendered(const QString &text, const SpeechRenderer::Voice &voice) const;
    bool IsRendering(const QString &text, const SpeechRenderer::Voice &voice) const;

private:
    struct Entry
    {
        QString key;
        QString voice;
        quint64 job = 0;
        std::vector<mdlSndAPI::SpeechPcm> parts;
        bool complete = false;
    };

    const Entry *find(const QString &key) const;
    Entry &ensure(const QString &text, const SpeechRenderer::Voice &voice, bool urgent);
    void feedWanted();
    void dropUnwanted();

    mdlSndAPI &m_sound;
    SpeechRenderer &m_renderer;
    KeyFor m_keyFor;
    std::list<Entry> m_entries;  // most recently used first
    QString m_wanted;            // key of the speech on the channel
    size_t m_wantedNext = 0;     // its next part to hand to the channel
    QStringList m_preparedKeys;
};
