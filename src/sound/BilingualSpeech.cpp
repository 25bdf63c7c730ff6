/*
 * Sends a text to one of two speech engines by its language and keeps the two from talking over
 * each other on their shared channel. Speak remembers the engine it chose, and Status asks that
 * one whether the speech was refused. The Japanese engine must exist; the English one may be null
 * and is checked before use.
 */
#include "sound/BilingualSpeech.h"

#include "sound/FliteEngine.h"
#include "sound/JTalkEngine.h"
#include "sound/SpeechLanguage.h"

std::unique_ptr<SpeechEngine> BilingualSpeech::Create(mdlSndAPI &sound, Dialogs &dialogs, AdditionsFile &additions)
{
    std::unique_ptr<JTalkEngine> japanese = JTalkEngine::Create(sound, dialogs, additions);
    if (!japanese)
        return nullptr;
    // Taken before the pointer is moved: the engine itself stays where it is, so the English
    // engine can read its current settings at each call.
    const JTalkEngine &voice = *japanese;
    std::unique_ptr<FliteEngine> english = FliteEngine::Create(sound, [&voice] { return voice.Settings(); });
    return std::make_unique<BilingualSpeech>(std::move(japanese), std::move(english));
}

BilingualSpeech::BilingualSpeech(std::unique_ptr<SpeechEngine> japanese, std::unique_ptr<SpeechEngine> english)
    : m_japanese(std::move(japanese)), m_english(std::move(english))
{
}

BilingualSpeech::~BilingualSpeech() = default;

void BilingualSpeech::Speak(const QString &text)
{
    const bool english = SpeechLanguage::IsEnglish(text);
    SpeechEngine *other = english ? m_japanese.get() : m_english.get();
    m_last = english ? m_english.get() : m_japanese.get();
    // What the other engine still has to hand to the channel must not
    // follow this speech.
    if (other)
        other->Stop();
    if (m_last)
        m_last->Speak(text);
}

void BilingualSpeech::Stop()
{
    m_japanese->Stop();
    if (m_english)
        m_english->Stop();
}

bool BilingualSpeech::Status() const
{
    // True means refused, which includes a null m_last: an English text without an English engine.
    return !m_last || m_last->Status();
}

void BilingualSpeech::VoiceDialog(QWidget *owner, const QString &title)
{
    m_japanese->VoiceDialog(owner, title);
}

void BilingualSpeech::Prepare(const QStringList &texts)
{
    // An engine gets its list even when empty, so it learns that nothing of its language is
    // coming.
    QStringList japanese, english;
    for (const QString &text : texts)
        (SpeechLanguage::IsEnglish(text) ? english : japanese).append(text);
    m_japanese->Prepare(japanese);
    if (m_english)
        m_english->Prepare(english);
}

void BilingualSpeech::SetReadingFolder(const QString &folder)
{
    m_japanese->SetReadingFolder(folder);
}

void BilingualSpeech::SetLostHandler(std::function<void()> lost)
{
    m_japanese->SetLostHandler(std::move(lost));
}
