#pragma once
// A speech engine that only records what the tape asks of it, in one log
// shared with the test: "stop", "speak TEXT", "status", "prepare A|B",
// "dialog TITLE", "readings FOLDER". Status reads as refused when set; the
// tape's lost handler is kept for the test to run.
#include "sound/SpeechEngine.h"

#include <QStringList>
#include <QWidget>
#include <memory>

struct FakeSpeechLog
{
    QStringList calls;
    bool refuse = false;
    QWidget *dialogOwner = nullptr;
    std::function<void()> lost;
    int alive = 0;

    QStringList spoken() const
    {
        QStringList texts;
        for (const QString &c : calls)
            if (c.startsWith(QStringLiteral("speak ")))
                texts.append(c.mid(6));
        return texts;
    }
};

class FakeSpeech : public SpeechEngine
{
public:
    explicit FakeSpeech(FakeSpeechLog &log) : m_log(log) { ++m_log.alive; }
    ~FakeSpeech() override { --m_log.alive; }

    void Speak(const QString &text) override { m_log.calls.append(QStringLiteral("speak ") + text); }
    void Stop() override { m_log.calls.append(QStringLiteral("stop")); }
    bool Status() const override
    {
        m_log.calls.append(QStringLiteral("status"));
        return m_log.refuse;
    }
    void VoiceDialog(QWidget *owner, const QString &title) override
    {
        m_log.dialogOwner = owner;
        m_log.calls.append(QStringLiteral("dialog ") + title);
    }
    void Prepare(const QStringList &texts) override { m_log.calls.append(QStringLiteral("prepare ") + texts.join(u'|')); }
    void SetReadingFolder(const QString &folder) override { m_log.calls.append(QStringLiteral("readings ") + folder); }
    void SetLostHandler(std::function<void()> lost) override { m_log.lost = std::move(lost); }

    // A factory for the tape that makes engines on this log.
    static auto Factory(FakeSpeechLog &log)
    {
        return [&log]() -> std::unique_ptr<SpeechEngine> { return std::make_unique<FakeSpeech>(log); };
    }

private:
    FakeSpeechLog &m_log;
};
