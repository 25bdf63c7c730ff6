#include "sound/SpeechRenderer.h"

#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "sound/AudioLibraries.h"
#include "sound/VoiceLocator.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtEndian>

#include <SDL.h>
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// open_jtalk reads one line of at most 1023 bytes: parts stay well below.
constexpr int kMaxPartChars = 200;
constexpr int kProcessTimeoutMs = 30000;
// The command takes some 150 MB of address space for the longest part; a
// damaged voice can make it take gigabytes within seconds.
constexpr rlim_t kProcessAddressSpace = rlim_t(512) << 20;
// The voice starts at the first sample above this level.
constexpr int kSilenceLevel = 256;

// The ASCII full stop is not counted, so a number such as 3.5 is not split.
bool endsSentence(QChar c)
{
    return c == u'。' || c == u'！' || c == u'？' || c == u'!' || c == u'?';
}

// Drops parts of bare punctuation: in はい！！ the second mark forms a part of its own, which has
// nothing to speak.
bool hasSomethingToRead(const QString &part)
{
    return std::any_of(part.begin(), part.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

SpeechRenderer::SpeechRenderer(int outputRate, PartReady onPart, Synthesiser synthesise)
    : m_outputRate(outputRate), m_onPart(std::move(onPart)), m_synthesise(std::move(synthesise))
{
    // Started in the body, when the members initialised above, which run uses, are ready.
    m_thread = QThread::create([this] { run(); });
    m_thread->start();
}

SpeechRenderer::~SpeechRenderer()
{
    {
        std::lock_guard lock(m_mutex);
        // m_quit also makes the cancelled callback return true, so a running command is killed
        // instead of being waited for until its timeout. The thread must end before the members it
        // uses are destroyed.
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread->wait();
    delete m_thread;
}

quint64 SpeechRenderer::Render(const QStringList &parts, const Voice &voice, bool urgent)
{
    std::lock_guard lock(m_mutex);
    Job job{++m_nextId, parts, 0, voice, urgent};
    // A new urgent job goes ahead of everything waiting, earlier urgent jobs included.
    if (urgent)
        m_jobs.push_front(std::move(job));
    else
        m_jobs.push_back(std::move(job));
    m_wake.notify_all();
    return m_nextId;
}

void SpeechRenderer::Promote(quint64 job)
{
    std::lock_guard lock(m_mutex);
    // The running job is not in m_jobs, so a flag carries the promotion until its remainder is
    // queued again.
    if (m_running == job)
        m_promoteRunning = true;
    const auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [job](const Job &j) { return j.id == job; });
    if (it == m_jobs.end())
        return;
    Job promoted = std::move(*it);
    m_jobs.erase(it);
    promoted.urgent = true;
    m_jobs.push_front(std::move(promoted));
}

void SpeechRenderer::Cancel(quint64 job)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_jobs, [job](const Job &j) { return j.id == job; });
    if (m_running == job)
        m_cancelRunning = true;
}

void SpeechRenderer::run()
{
    while (true) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
            if (m_quit)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Set together with the cleared flags under one lock, so a Cancel or Promote meant for
            // the previous job cannot touch this one.
            m_running = job.id;
            m_cancelRunning = false;
            m_promoteRunning = false;
        }
        const int part = job.next;
        // Takes the mutex itself, so it must not be called with the lock held.
        const auto cancelled = [this] {
            std::lock_guard lock(m_mutex);
            return m_cancelRunning || m_quit;
        };
        auto pcm = std::make_shared<const std::vector<int16_t>>(
            m_synthesise(job.voice, job.parts.at(part), m_outputRate, cancelled));
        // A failed part counts as the last one: the parts after it are not rendered.
        const bool last = pcm->empty() || part + 1 >= job.parts.size();
        {
            std::lock_guard lock(m_mutex);
            const bool dropped = m_cancelRunning || m_quit;
            job.urgent = job.urgent || m_promoteRunning;
            m_running = 0;
            if (dropped)
                continue;
            if (!last) {
                // The rest of the job goes before every job that is less
                // urgent, after those that are more.
                job.next = part + 1;
                // With an urgent and a plain job waiting, the remainder of a plain job lands
                // between them; that of an urgent job goes to the front.
                auto at = m_jobs.begin();
                if (!job.urgent)
                    while (at != m_jobs.end() && at->urgent)
                        ++at;
                m_jobs.insert(at, job);
            }
        }
        const quint64 id = job.id;
        // Queued, so m_onPart runs in this object's thread and parts of a job arrive in order. A
        // Cancel made after the lock was released cannot recall the part; SpeechCache has no entry
        // for it by then and reports it as stale.
        QMetaObject::invokeMethod(
            this, [this, id, part, pcm, last] { m_onPart(id, part, pcm, last); }, Qt::QueuedConnection);
    }
}

QStringList SpeechRenderer::SplitSentences(const QString &text)
{
    QStringList parts;
    QString current;
    const auto finish = [&] {
        const QString part = current.trimmed();
        if (hasSomethingToRead(part))
            parts.append(part);
        current.clear();
    };
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r') {
            finish();
            continue;
        }
        // Sizes are in UTF-16 units, each at most 3 bytes in UTF-8, so 200 of them take at most
        // 600 bytes.
        current += c;
        if (endsSentence(c)) {
            finish();
        } else if (current.size() >= kMaxPartChars) {
            // A very long sentence is cut after its last pause, else after
            // its last space (between two English words), else here.
            qsizetype pause = current.lastIndexOf(u'、');
            if (pause <= 0)
                pause = current.lastIndexOf(u' ');
            // Saved before finish clears current. With the last pause at index 150 of 200
            // characters, 151 are finished and the other 49 begin the next part.
            const QString rest = pause > 0 ? current.mid(pause + 1) : QString();
            if (pause > 0)
                current.truncate(pause + 1);
            finish();
            current = rest;
        }
    }
    finish();
    return parts;
}

std::vector<int16_t> SpeechRenderer::Synthesise(const Voice &voice, const QString &text, int outputRate,
                                                const std::function<bool()> &cancelled)
{
    // The voice goes through the reading gate before its path goes to the
    // command: a regular file at the end of its links, within its bound.
    try {
        WholeFile::Read(voice.VoiceFile, VoiceLocator::MaxVoiceBytes);
    } catch (const RunTimeError &) {
        return {};
    }
    QString line = text;
    // The command reads a single line, so a break inside the text would cut it short.
    line.replace(u'\n', u' ').replace(u'\r', u' ');
    // Speed is a percentage: 120 is passed as 1.2. Writing to /dev/stdout puts the WAV into the
    // pipe that RunCommand reads.
    const std::optional<QByteArray> wav =
        RunCommand(voice.Command,
                   {QStringLiteral("-x"), voice.Dictionary, QStringLiteral("-m"), voice.VoiceFile, QStringLiteral("-r"),
                    QString::number(voice.Speed / 100.0), QStringLiteral("-fm"), QString::number(voice.Pitch),
                    QStringLiteral("-ow"), QStringLiteral("/dev/stdout")},
                   line.toUtf8() + '\n', cancelled);
    return wav ? DecodeWav(*wav, outputRate) : std::vector<int16_t>();
}

std::optional<QByteArray> SpeechRenderer::RunCommand(const QString &command, const QStringList &arguments,
                                                     const QByteArray &input, const std::function<bool()> &cancelled)
{
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    const pid_t program = ::getpid();
    process.setChildProcessModifier([program] {
        // The command ends with the program, however the program ends: the
        // signal comes when the thread that started it ends, and this thread
        // waits for the command. A program gone before this line ends it here.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != program)
            ::_exit(127);
        const rlimit limit{kProcessAddressSpace, kProcessAddressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    process.start(command, arguments);
    if (!process.waitForStarted())
        return std::nullopt;
    process.write(input);
    process.closeWriteChannel();
    QElapsedTimer clock;
    clock.start();
    while (!process.waitForFinished(10) && process.state() != QProcess::NotRunning) {
        if ((cancelled && cancelled()) || clock.elapsed() > kProcessTimeoutMs
            || process.bytesAvailable() > MaxOutputBytes) {
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0
        || process.bytesAvailable() > MaxOutputBytes)
        return std::nullopt;
    return process.readAllStandardOutput();
}

std::vector<int16_t> SpeechRenderer::DecodeWav(const QByteArray &wav, int outputRate)
{
    const auto u16 = [&wav](qsizetype at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    const auto u32 = [&wav](qsizetype at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return {};
    int channels = 0, rate = 0, bits = 0, format = 0;
    qsizetype dataAt = -1, dataSize = 0;
    qsizetype at = 12;
    // Walks the RIFF chunks; at least 8 bytes must remain for an id and a size.
    while (wav.size() - at >= 8) {
        const QByteArray id = wav.mid(at, 4);
        const qsizetype size = u32(at + 4);
        at += 8;
        if (size > wav.size() - at)
            return {};
        if (id == "fmt ") {
            if (size < 16)
                return {};
            format = u16(at);
            channels = u16(at + 2);
            rate = int(u32(at + 4));
            bits = u16(at + 14);
        } else if (id == "data") {
            dataAt = at;
            dataSize = size;
            // The walk ends here, so a format chunk must come before the data; otherwise format is
            // still 0 and the file is refused below.
            break;
        }
        // Chunks are padded to even length: one of 5 bytes advances by 6. This may step one past
        // the end, where the signed difference turns negative and ends the loop.
        at += size + (size & 1);
    }
    if (format != 1 || bits != 16 || (channels != 1 && channels != 2) || rate <= 0 || dataAt < 0)
        return {};
    const auto *samples = reinterpret_cast<const int16_t *>(wav.constData() + dataAt);
    qsizetype frames = dataSize / (2 * channels);

    // The silence before the voice is cut, back to the zero crossing where
    // the voice's first wave begins.
    const auto level = [&](qsizetype frame) { return int(qFromLittleEndian(samples[frame * channels])); };
    qsizetype first = 0;
    while (first < frames && std::abs(level(first)) <= kSilenceLevel)
        ++first;
    if (first == frames)
        return {};
    // For levels 0, -20, 40, 180, 300 the search stops at 300, then steps back over 180 and 40
    // while the sign holds, so the sound starts at 40.
    const bool rising = level(first) > 0;
    while (first > 0 && (rising ? level(first - 1) > 0 : level(first - 1) < 0))
        --first;
    std::vector<int16_t> in(size_t((frames - first) * channels));
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = qFromLittleEndian(samples[size_t(first * channels) + i]);

    if (!AudioLibraries::LoadMixer())
        return {};
    // The output is stereo at outputRate, whatever the input's channel count.
    SDL_AudioStream *stream = SDL_NewAudioStream(AUDIO_S16SYS, Uint8(channels), rate, AUDIO_S16SYS, 2, outputRate);
    if (!stream)
        return {};
    std::vector<int16_t> out;
    // The flush releases samples the resampler still holds back; without it the end of the speech
    // would be missing.
    if (SDL_AudioStreamPut(stream, in.data(), int(in.size() * sizeof(int16_t))) == 0
        && SDL_AudioStreamFlush(stream) == 0) {
        out.resize(size_t(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
        const int got = SDL_AudioStreamGet(stream, out.data(), int(out.size() * sizeof(int16_t)));
        out.resize(got > 0 ? size_t(got) / sizeof(int16_t) : 0);
        // Keeps whole stereo frames: 2001 samples become 2000.
        out.resize(out.size() & ~size_t(1));
    }
    SDL_FreeAudioStream(stream);
    return out;
}
