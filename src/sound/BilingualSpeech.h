#pragma once
// The tape's speech engine as the program makes it: each row goes to the
// Japanese engine or, when its text is English (SpeechLanguage), to the
// English one, both on the one speech channel. Everything else — the voice
// dialog, the reading table, a voice lost — is the Japanese engine's: the
// tape can speak as long as it can. Without an English engine the English
// rows are refused (silent), the Japanese ones spoken as ever.
#include "sound/SpeechEngine.h"

#include <memory>

class AdditionsFile;
class Dialogs;
class mdlSndAPI;

class BilingualSpeech : public SpeechEngine
{
public:
    // open_jtalk for Japanese, flite for English; nothing when the Japanese
    // engine cannot be made (JTalkEngine::Create).
    static std::unique_ptr<SpeechEngine> Create(mdlSndAPI &sound, Dialogs &dialogs, AdditionsFile &additions);

    // english may be nothing.
    BilingualSpeech(std::unique_ptr<SpeechEngine> japanese, std::unique_ptr<SpeechEngine> english);
    ~BilingualSpeech() override;

    void Speak(const QString &text) override;
    void Stop() override;
    bool Status() const override;
    void VoiceDialog(QWidget *owner, const QString &title) override;
    void Prepare(const QStringList &texts) override;
    void SetReadingFolder(const QString &folder) override;
    void SetLostHandler(std::function<void()> lost) override;

    SpeechEngine &Japanese() const { return *m_japanese; }
    SpeechEngine *English() const { return m_english.get(); }

private:
    // Declared in this order so the English engine, which may read the
    // Japanese one's settings, goes first.
    std::unique_ptr<SpeechEngine> m_japanese;
    std::unique_ptr<SpeechEngine> m_english;
    SpeechEngine *m_last = nullptr;  // the engine of the last Speak; nothing when refused
};
