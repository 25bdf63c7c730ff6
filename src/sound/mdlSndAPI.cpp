#include "sound/mdlSndAPI.h"

#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "sound/AudioLibraries.h"
#include "sound/MidiRenderer.h"
#include "sound/MixLimiter.h"
#include "sound/SoundCut.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

Q_LOGGING_CATEGORY(lcSound, "fernoa.sound", QtWarningMsg)

namespace {

constexpr int kRate = 44100;
// 10 ms a buffer: a sound is handed to the device within that time of its
// request, and the device holds about two such buffers. A whole number of
// milliseconds, so that the drivers without a device (dummy, disk), which
// sleep whole milliseconds a buffer, keep time.
constexpr int kBufferFrames = 441;
// Every channel is mixed at this volume, for the limiter's headroom.
constexpr int kMixVolume = MIX_MAX_VOLUME / MixLimiter::Headroom;
constexpr int kLogLength = 64;
// A waited play whose end is never reported still returns this long after
// the sound's length.
constexpr int kWaitGuardMs = 1000;
// The audio library keeps at most this many devices open at once.
constexpr SDL_AudioDeviceID kMostDeviceIds = 16;

// Takes the place of ALSA's error handler and drops the message.
void quietAlsa(const char *, int, const char *, int, const char *, ...) {}

// The device type of the open command, from the last three characters of the
// path trimmed of blanks; empty for any other ending.
QString deviceType(const QString &path)
{
    // The last three characters are taken before the blanks are removed, so "a.wav " yields "av "
    // and then "AV", which matches nothing.
    QString last = path.right(3);
    while (last.startsWith(u' '))
        last.remove(0, 1);
    while (last.endsWith(u' '))
        last.chop(1);
    last = last.toUpper();
    if (last == u"WAV")
        return QStringLiteral("waveaudio");
    if (last == u"MP3")
        return QStringLiteral("mpegvideo");
    if (last == u"MID")
        return QStringLiteral("sequencer");
    return {};
}

bool isWave(const QByteArray &bytes)
{
    // A WAV file starts with "RIFF", four bytes of size, then "WAVE", hence the 12 bytes.
    return bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE";
}

} // namespace

// Travels with one play as the effect's user data. Once the effect is registered the mixer holds
// it, and effectDone deletes it.
struct mdlSndAPI::PlayTag
{
    mdlSndAPI *api;
    int index;
    quint64 tag;
};

mdlSndAPI::mdlSndAPI(QString programName, Device device, QObject *parent)
    : QObject(parent), m_programName(std::move(programName))
{
    static const char *const names[] = {"S1", "S2", "S3", "S4"};
    for (int i = 0; i < int(m_channels.size()); ++i) {
        m_channels[i].name = QString::fromLatin1(names[i]);
        m_channels[i].mixer = i;
    }
    m_speechMixer = int(m_channels.size());
    if (device == Device::OpenNow)
        OpenDevice();
    // The speech channel's segment ended: the next queued one follows; once
    // nothing plays, the device rests.
    connect(this, &mdlSndAPI::playEnded, this, [this](int index, quint64 tag) {
        if (index == m_speechMixer && tag == m_speechTag)
            playSpeechSegment();
        restWhenSilent();
    });
}

mdlSndAPI::~mdlSndAPI()
{
    for (Channel &ch : m_channels) {
        if (ch.sound)
            Mix_HaltChannel(ch.mixer);
        ch.sound.reset();
    }
    StopSpeech();
    m_kept.Clear();
    if (m_deviceOpen) {
        // Closing waits for the device's thread, which must not be held.
        wake();
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void mdlSndAPI::OpenDevice()
{
    if (m_deviceTried)
        return;
    m_deviceTried = true;
    if (!AudioLibraries::LoadMixer())
        return;
    // Without a sound card the audio library reports every failed probe on
    // the terminal; the program runs silently instead.
    snd_lib_error_set_handler(quietAlsa);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const auto tryOpen = [] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) == 0)
            return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    };
    const auto openDevices = [] {
        std::vector<SDL_AudioDeviceID> open;
        for (SDL_AudioDeviceID id = 1; id <= kMostDeviceIds; ++id)
            if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED)
                open.push_back(id);
        return open;
    };
    bool opened = tryOpen();
    if (!opened) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        opened = tryOpen();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!opened)
        return;
    m_deviceOpen = true;
    // The mixer does not name the device it opened: it is the one open now
    // that was not before (the audio library's other devices are none of
    // this layer's).
    const std::vector<SDL_AudioDeviceID> now = openDevices();
    m_device = now.empty() ? 0 : now.back();
    m_driver = QString::fromUtf8(SDL_GetCurrentAudioDriver());
    int rate = kRate;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    m_sampleRate = rate;
    m_outputLatencyMs = kBufferFrames * 1000 / rate + 1;
    Mix_AllocateChannels(m_speechMixer + 1);
    Mix_ReserveChannels(m_speechMixer + 1);
    Mix_Volume(-1, kMixVolume);
    m_limiter = std::make_unique<MixLimiter>(rate);
    Mix_SetPostMix(limitMix, m_limiter.get());
    qCDebug(lcSound) << "audio driver" << m_driver << rate << "Hz";
    restWhenSilent();
}

bool mdlSndAPI::IsDeviceResting() const
{
    return m_resting && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_PAUSED;
}

void mdlSndAPI::restWhenSilent()
{
    if (!m_deviceOpen || m_resting || m_device == 0 || Mix_Playing(-1) != 0)
        return;
    // A paused device still wakes its thread for every buffer of silence;
    // held by its lock too, the thread sleeps until wake() lets it go,
    // straight into mixing the next sound, which is started before. The
    // lock is the audio library's own, taken again by this thread as it
    // calls the mixer meanwhile.
    SDL_LockAudioDevice(m_device);
    SDL_PauseAudioDevice(m_device, 1);
    m_resting = true;
}

void mdlSndAPI::wake()
{
    if (!m_resting)
        return;
    m_resting = false;
    SDL_PauseAudioDevice(m_device, 0);
    SDL_UnlockAudioDevice(m_device);
}

bool mdlSndAPI::deviceReady()
{
    OpenDevice();
    return m_deviceOpen;
}

mdlSndAPI::Channel *mdlSndAPI::channelNamed(const QString &name)
{
    for (Channel &ch : m_channels)
        if (ch.name == name)
            return &ch;
    return nullptr;
}

const mdlSndAPI::Channel *mdlSndAPI::channelNamed(const QString &name) const
{
    for (const Channel &ch : m_channels)
        if (ch.name == name)
            return &ch;
    return nullptr;
}

QString mdlSndAPI::Alias(const QString &channel) const
{
    return m_programName + channel;
}

bool mdlSndAPI::IsOpen(const QString &channel) const
{
    const Channel *ch = channelNamed(channel);
    return ch && ch->sound;
}

QString mdlSndAPI::OpenPath(const QString &channel) const
{
    const Channel *ch = channelNamed(channel);
    return ch ? ch->path : QString();
}

bool mdlSndAPI::IsPlaying(const QString &channel) const
{
    const Channel *ch = channelNamed(channel);
    return ch && ch->sound && Mix_Playing(ch->mixer);
}

qint64 mdlSndAPI::OpenLengthMs(const QString &channel) const
{
    const Channel *ch = channelNamed(channel);
    return ch && ch->sound ? qint64(ch->sound->chunk->alen) * 1000 / (qint64(m_sampleRate) * 4) : 0;
}

QStringList mdlSndAPI::Commands(const QString &channel) const
{
    const Channel *ch = channelNamed(channel);
    return ch ? ch->log : QStringList();
}

// An unknown channel, an empty path or a missing file leaves the channel as it is. After those
// checks the old sound is closed first, so a file of an unsupported type or one that fails to
// decode still ends what was playing.
void mdlSndAPI::PlaySoundFile(const QString &path, const QString &channel, int16_t wait, int16_t pause)
{
    Channel *ch = channelNamed(channel);
    if (!ch || path.isEmpty() || !QFileInfo(path).isFile())
        return;
    close(*ch);
    const QString type = deviceType(path);
    if (type.isEmpty() || !open(*ch, path, type))
        return;
    if (wait) {
        play(*ch, true);
        pauseFor(pause);
    } else {
        stop(*ch);
        play(*ch, false);
    }
}

void mdlSndAPI::CloseSoundChannels()
{
    for (Channel &ch : m_channels)
        close(ch);
}

void mdlSndAPI::record(Channel &ch, const QString &command)
{
    ch.log.append(command);
    // The oldest command is dropped once there are more than 64.
    if (ch.log.size() > kLogLength)
        ch.log.removeFirst();
    qCDebug(lcSound) << command;
}

void mdlSndAPI::close(Channel &ch)
{
    record(ch, QStringLiteral("close ") + Alias(ch.name));
    if (ch.sound) {
        Mix_HaltChannel(ch.mixer);
        ch.sound.reset();
    }
    ch.path.clear();
}

bool mdlSndAPI::open(Channel &ch, const QString &path, const QString &type)
{
    record(ch, QStringLiteral("open \"%1\" type %2 alias %3 wait").arg(path, type, Alias(ch.name)));
    if (!deviceReady())
        return false;
    // The key is taken before the file is read, and a sound found under it skips reading and
    // decoding altogether.
    const std::optional<SoundCache::Key> key = SoundCache::KeyOf(path);
    if (!key)
        return false;
    std::shared_ptr<const DecodedSound> sound = m_kept.Find(*key);
    if (!sound) {
        sound = decode(path, type);
        if (!sound)
            return false;
        m_kept.Keep(*key, sound);
    }
    // The channel shares ownership with the cache, so the sound lives on if the cache lets it go.
    // A channel gets a sound only after the device has opened, which is why testing sound first is
    // enough before asking the mixer.
    ch.sound = std::move(sound);
    ch.path = path;
    return true;
}

mdlSndAPI::Decoded mdlSndAPI::decodeFile(const QString &path, const QString &type, int sampleRate,
                                         std::unique_ptr<MidiRenderer> &midi)
{
    Decoded decoded;
    QByteArray bytes;
    try {
        bytes = WholeFile::Read(path, MaxSoundFileBytes);
    } catch (const RunTimeError &) {
        return decoded;
    }
    decoded.read = true;
    auto sound = std::make_shared<DecodedSound>();
    // What plays longer is cut before it is decoded; what is cut while
    // decoded (another kind of file the decoder knows) after.
    const Uint32 mostBytes = Uint32(MaxSoundSeconds) * Uint32(sampleRate) * 4;
    if (type == u"sequencer") {
        if (!midi)
            midi = std::make_unique<MidiRenderer>(sampleRate);
        sound->pcm = midi->Render(bytes);
        decoded.cut = sound->pcm.size() * sizeof(int16_t) >= mostBytes;
        if (!sound->pcm.empty())
            sound->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8 *>(sound->pcm.data()),
                                             Uint32(sound->pcm.size() * sizeof(int16_t)));
    } else if (type == u"mpegvideo" || isWave(bytes)) {
        bytes = isWave(bytes) ? SoundCut::Wave(bytes, MaxSoundSeconds, decoded.cut)
                              : SoundCut::Mpeg(bytes, MaxSoundSeconds, decoded.cut);
        sound->chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.constData(), int(bytes.size())), 1);
        if (sound->chunk && sound->chunk->alen > mostBytes) {
            sound->chunk->alen = mostBytes;
            decoded.cut = true;
        }
    }
    if (sound->chunk && sound->chunk->alen > 0)
        decoded.sound = std::move(sound);
    return decoded;
}

std::shared_ptr<const DecodedSound> mdlSndAPI::decode(const QString &path, const QString &type)
{
    Decoded decoded = decodeFile(path, type, m_sampleRate, m_midi);
    if (decoded.read)
        ++m_decodes;
    if (decoded.sound && decoded.cut)
        sayCut(path);
    return std::move(decoded.sound);
}

void mdlSndAPI::DecodeAhead(const QStringList &paths)
{
    if (!m_deviceOpen)
        return;
    std::deque<QString> todo;
    for (const QString &path : paths) {
        const std::optional<SoundCache::Key> key = SoundCache::KeyOf(path);
        if (key && !deviceType(path).isEmpty() && !m_kept.Contains(*key)
            && std::find(todo.begin(), todo.end(), key->path) == todo.end())
            todo.push_back(key->path);
    }
    // Empty while no turn is due: a turn is due for as long as paths wait.
    const bool due = !m_aheadPaths.empty();
    m_aheadPaths = std::move(todo);
    if (!due && !m_aheadPaths.empty())
        QTimer::singleShot(0, this, [this] { decodeNextAhead(); });
}

void mdlSndAPI::decodeNextAhead()
{
    if (m_aheadPaths.empty())
        return;
    const QString path = m_aheadPaths.front();
    m_aheadPaths.pop_front();
    // The key before the bytes: a file changed meanwhile is decoded anew
    // when it plays.
    if (const std::optional<SoundCache::Key> key = SoundCache::KeyOf(path); key && !m_kept.Contains(*key)) {
        Decoded decoded = decodeFile(path, deviceType(path), m_sampleRate, m_midi);
        if (decoded.read)
            ++m_decodes;
        if (decoded.sound) {
            if (decoded.cut)
                sayCut(path);
            m_kept.KeepAhead(*key, std::move(decoded.sound));
        }
    }
    if (!m_aheadPaths.empty())
        QTimer::singleShot(0, this, [this] { decodeNextAhead(); });
}

void mdlSndAPI::sayCut(const QString &path)
{
    qCWarning(lcSound).noquote() << QStringLiteral("%1: plays longer than %2 s; only its first %2 s are played")
                                        .arg(QDir::toNativeSeparators(path))
                                        .arg(MaxSoundSeconds);
}

void mdlSndAPI::stop(Channel &ch)
{
    record(ch, QStringLiteral("stop ") + Alias(ch.name));
    Mix_HaltChannel(ch.mixer);
}

void mdlSndAPI::play(Channel &ch, bool wait)
{
    record(ch, QStringLiteral("play %1 from 0%2").arg(Alias(ch.name), wait ? QStringLiteral(" wait") : QString()));
    const int index = int(&ch - m_channels.data());
    const quint64 tag = ++m_nextTag;
    // The effect passes the sound through unchanged; its release tells when
    // this play has ended, naturally or cut off.
    auto *playTag = new PlayTag{this, index, tag};
    if (!Mix_RegisterEffect(ch.mixer, effectPass, effectDone, playTag)) {
        delete playTag;
        return;
    }
    if (Mix_PlayChannel(ch.mixer, ch.sound->chunk, 0) < 0) {
        Mix_UnregisterAllEffects(ch.mixer);
        return;
    }
    wake();
    if (!wait)
        return;

    QEventLoop loop;
    connect(this, &mdlSndAPI::playEnded, &loop, [&loop, index, tag, this](int endedIndex, quint64 endedTag) {
        // The mixer hands over its last block before the end is reported;
        // give the device that block's time to play it.
        if (endedIndex == index && endedTag == tag)
            QTimer::singleShot(m_outputLatencyMs, &loop, &QEventLoop::quit);
    });
    const qint64 lengthMs = qint64(ch.sound->chunk->alen) * 1000 / (qint64(m_sampleRate) * 4);
    QTimer::singleShot(lengthMs + kWaitGuardMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void mdlSndAPI::pauseFor(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void mdlSndAPI::effectDone(int, void *udata)
{
    // May run on the mixer's thread, so it copies what it needs, frees the tag and posts the
    // signal. Queuing it makes the receivers run on this object's thread, after the mixer's
    // callback has returned.
    const auto *playTag = static_cast<PlayTag *>(udata);
    mdlSndAPI *api = playTag->api;
    const int index = playTag->index;
    const quint64 tag = playTag->tag;
    delete playTag;
    QMetaObject::invokeMethod(
        api, [api, index, tag] { emit api->playEnded(index, tag, QPrivateSignal()); }, Qt::QueuedConnection);
}

void mdlSndAPI::PlaySpeech(SpeechPcm pcm)
{
    StopSpeech();
    QueueSpeech(std::move(pcm));
}

void mdlSndAPI::QueueSpeech(SpeechPcm pcm)
{
    if (!pcm || pcm->empty() || !deviceReady())
        return;
    m_speechQueue.push_back(std::move(pcm));
    // A set chunk means a segment is playing or its end is still to be handled, and that end
    // fetches this one. Without a chunk nothing would start the queue, so it starts here.
    if (!m_speechChunk)
        playSpeechSegment();
}

void mdlSndAPI::StopSpeech()
{
    // The queue is emptied first, so nothing is left to follow. If the segment had tag 7, the
    // counter is now 8 and the next segment gets 9, so the end reported for 7 matches neither.
    m_speechQueue.clear();
    // The end reported for the halted segment is not the queue's cue.
    ++m_speechTag;
    if (m_speechChunk) {
        // Halt, free the chunk, then release the PCM: each step ends the use of what the next one
        // gives up.
        Mix_HaltChannel(m_speechMixer);
        Mix_FreeChunk(m_speechChunk);
        m_speechChunk = nullptr;
    }
    m_speechPcm.reset();
}

void mdlSndAPI::SetSpeechVolume(int percent)
{
    // 100 percent equals the volume of the other channels, so speech keeps within the limiter's
    // headroom.
    if (deviceReady())
        Mix_Volume(m_speechMixer, std::clamp(percent, 0, 100) * kMixVolume / 100);
}

bool mdlSndAPI::IsSpeaking() const
{
    // A waiting segment counts as speaking, so the short gap between two segments does not look
    // like the end.
    return !m_speechQueue.empty() || (m_speechChunk && Mix_Playing(m_speechMixer));
}

void mdlSndAPI::playSpeechSegment()
{
    if (m_speechChunk) {
        Mix_FreeChunk(m_speechChunk);
        m_speechChunk = nullptr;
    }
    m_speechPcm.reset();
    if (m_speechQueue.empty())
        return;
    m_speechPcm = std::move(m_speechQueue.front());
    m_speechQueue.pop_front();
    // The chunk only points into the PCM, which m_speechPcm keeps alive.
    auto *data = const_cast<Uint8 *>(reinterpret_cast<const Uint8 *>(m_speechPcm->data()));
    m_speechChunk = Mix_QuickLoad_RAW(data, Uint32(m_speechPcm->size() * sizeof(int16_t)));
    if (!m_speechChunk)
        return;
    auto *playTag = new PlayTag{this, m_speechMixer, ++m_speechTag};
    if (!Mix_RegisterEffect(m_speechMixer, speechEffect, effectDone, playTag)) {
        delete playTag;
        return;
    }
    if (Mix_PlayChannel(m_speechMixer, m_speechChunk, 0) < 0)
        Mix_UnregisterAllEffects(m_speechMixer);
    else
        wake();
}

void mdlSndAPI::limitMix(void *udata, uint8_t *stream, int length)
{
    // The length is in bytes and the limiter takes stereo frames of 4 bytes: 1764 bytes are 441
    // frames.
    static_cast<MixLimiter *>(udata)->Process(reinterpret_cast<int16_t *>(stream), length / 4);
}

void mdlSndAPI::speechEffect(int, void *, int length, void *udata)
{
    // Called for each block of speech mixed; it counts the frames and leaves the samples
    // unchanged.
    static_cast<PlayTag *>(udata)->api->m_speechFramesMixed += length / 4;
}
