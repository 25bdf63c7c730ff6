#pragma once
// Synthesis on a worker thread: a speech command run as a process (an
// argument list, the WAV on its standard output; open_jtalk unless another
// synthesiser is given), one part of a text at a time, each part's PCM
// converted to the sound layer's speech format and handed back to the
// owner's thread. Urgent jobs go before the others, between two parts of a
// running job. A part that fails ends its job.
#include "sound/mdlSndAPI.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

class QThread;

class SpeechRenderer : public QObject
{
public:
    // The most a speech command may write: the longest part (200 kanji)
    // spoken at the slowest speed makes a WAV of some 7.5 MB (48 kHz,
    // 16-bit); a command writing ten times that has gone wrong.
    static constexpr qint64 MaxOutputBytes = qint64(80) << 20;

    struct Voice
    {
        QString Command, Dictionary, VoiceFile;
        int Speed = 100;  // percent
        int Pitch = 0;    // half-tones
    };
    // Run on the owner's thread for every part, in order; pcm is empty when
    // the part could not be synthesised, and that part is then the last.
    using PartReady = std::function<void(quint64 job, int part, mdlSndAPI::SpeechPcm pcm, bool last)>;
    // One part synthesised on the worker, as Synthesise does it.
    using Synthesiser = std::function<std::vector<int16_t>(const Voice &voice, const QString &text, int outputRate,
                                                           const std::function<bool()> &cancelled)>;

    SpeechRenderer(int outputRate, PartReady onPart, Synthesiser synthesise = &SpeechRenderer::Synthesise);
    ~SpeechRenderer() override;

    quint64 Render(const QStringList &parts, const Voice &voice, bool urgent);
    // Makes a job urgent: it goes first, or, when running, its next part does.
    void Promote(quint64 job);
    // Drops the job; a part being synthesised is abandoned (its process killed).
    void Cancel(quint64 job);

    // The parts a text is spoken in: sentences, each short enough for one
    // run of the command; parts with nothing to read are left out.
    static QStringList SplitSentences(const QString &text);
    // One part synthesised on the calling thread; empty on any failure (the
    // voice file refused by the reading gate, the command failing, killed or
    // timed out, no WAV or no voice in it) or when cancelled() turns true
    // meanwhile. The command gets a bounded address space, so a damaged
    // voice that makes it grow without end fails at once.
    static std::vector<int16_t> Synthesise(const Voice &voice, const QString &text, int outputRate,
                                           const std::function<bool()> &cancelled = {});
    // Runs a speech command: input on its standard input, within a bounded
    // address space, time and output (MaxOutputBytes), and ended with the
    // program if the program is killed meanwhile; its standard output, or
    // nothing when it could not start, failed, was killed, timed out, wrote
    // more than the bound (it is killed there) or cancelled() turned true.
    static std::optional<QByteArray> RunCommand(const QString &command, const QStringList &arguments,
                                                const QByteArray &input, const std::function<bool()> &cancelled = {});
    // The PCM of a 16-bit PCM WAV file as interleaved stereo at outputRate,
    // starting at the zero crossing just before the voice (the silence in
    // front is cut, so the voice is heard at once); empty when the bytes are
    // not such a file or hold no voice.
    static std::vector<int16_t> DecodeWav(const QByteArray &wav, int outputRate);

private:
    struct Job
    {
        quint64 id = 0;
        QStringList parts;
        int next = 0;
        Voice voice;
        bool urgent = false;
    };
    void run();

    const int m_outputRate;
    PartReady m_onPart;
    Synthesiser m_synthesise;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    quint64 m_nextId = 0;
    quint64 m_running = 0;
    bool m_cancelRunning = false;
    bool m_promoteRunning = false;
    bool m_quit = false;
    QThread *m_thread = nullptr;
};
