#pragma once
// The sound player: four named channels "S1".."S4", each holding at most one
// sound, over the audio mixer. Requests follow one model per channel: close
// the channel, open the file by its kind under the channel's alias, then play
// from the start, waited or stop-and-play. Sounds on different channels
// overlap. Nothing here ever reports a failure: a sound that cannot be played
// is simply not heard. Beside them, a speech channel plays the announcement
// tape's synthesised PCM, so a cue not waited plays on under the speech.
// The mix goes through a limiter (MixLimiter), so sounds together never clip.
// While nothing plays the device rests (paused, its thread asleep) and it
// wakes for the next sound or speech.
#include "sound/SoundCache.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

class MidiRenderer;
class MixLimiter;

class mdlSndAPI : public QObject
{
    Q_OBJECT
public:
    // The largest sound file decoded, 64 MiB: six minutes of CD-quality WAV,
    // an hour of MP3; a larger file is not read and plays nothing.
    static constexpr qint64 MaxSoundFileBytes = qint64(64) << 20;
    // The longest a sound plays: a longer WAV, MP3 or MIDI file is cut there
    // before it is decoded (some 10 MB as the mixer holds it), and said on
    // standard error with the file's name.
    static constexpr int MaxSoundSeconds = 60;

    // When the sound device opens: at construction, or at OpenDevice() or
    // the first sound or speech, whichever comes first.
    enum class Device { OpenNow, OpenLater };

    // programName names the channel aliases: "fare" gives fareS1..fareS4.
    explicit mdlSndAPI(QString programName, Device device = Device::OpenNow, QObject *parent = nullptr);
    ~mdlSndAPI() override;

    // Opens the sound device unless that was tried already.
    void OpenDevice();

    // wait: nonzero plays to the end before returning (input is held, windows
    // repaint); pause: milliseconds to wait after a waited play.
    void PlaySoundFile(const QString &path, const QString &channel, int16_t wait, int16_t pause);
    void CloseSoundChannels();

    // What the layer holds, for the debug output and the tests.
    QString Alias(const QString &channel) const;
    bool IsOpen(const QString &channel) const;
    QString OpenPath(const QString &channel) const;
    bool IsPlaying(const QString &channel) const;
    // How long the sound open on the channel plays, in milliseconds.
    qint64 OpenLengthMs(const QString &channel) const;
    // The commands carried out on a channel, oldest first (the latest 64).
    QStringList Commands(const QString &channel) const;
    // The audio driver in use: the default one, "dummy" when no device
    // opened, empty when not even that worked or the device is not open yet.
    QString AudioDriver() const { return m_driver; }
    // Whether the open device rests because nothing plays.
    bool IsDeviceResting() const;
    // How many sound files have been decoded; a sound whose file is
    // unchanged since it was decoded last plays from the decoded sounds kept.
    int Decodes() const { return m_decodes; }
    // The bytes the decoded sounds kept besides the one used last may take
    // (SoundCache::DefaultLimitBytes unless set).
    void SetKeptSoundBytes(qsizetype bytes) { m_kept.SetLimitBytes(bytes); }
    // Decodes the sound files at paths ahead of their first play, one a turn
    // of the event loop, so that the play takes them from the sounds kept
    // instead of decoding them while the console waits; a file kept already
    // is left.
    // Paths given again take the place of those not yet begun. Sounds
    // decoded ahead make way before any that has been played. Nothing is
    // decoded ahead while the device is not open.
    void DecodeAhead(const QStringList &paths);

    // The speech channel. Speech PCM is in the device's format: interleaved
    // 16-bit stereo at SpeechRate(). PlaySpeech cuts off what is spoken and
    // starts pcm; QueueSpeech plays pcm after what is spoken and queued
    // (at once when the channel is silent); StopSpeech silences the channel
    // at once and drops the queue.
    using SpeechPcm = std::shared_ptr<const std::vector<int16_t>>;
    int SpeechRate() const { return m_sampleRate; }
    void PlaySpeech(SpeechPcm pcm);
    void QueueSpeech(SpeechPcm pcm);
    void StopSpeech();
    // 0..100 percent of the full level.
    void SetSpeechVolume(int percent);
    bool IsSpeaking() const;
    // Frames of speech the mixer has taken so far: the first sample of a
    // speech has reached the device's buffer once this moves.
    qint64 SpeechFramesMixed() const { return m_speechFramesMixed.load(); }

signals:
    // A play ended or was cut off; posted from the mixer's thread.
    void playEnded(int channelIndex, quint64 tag, QPrivateSignal);

private:
    struct Channel
    {
        QString name;
        int mixer = 0;
        std::shared_ptr<const DecodedSound> sound;
        QString path;
        QStringList log;
    };
    struct PlayTag;
    struct Decoded
    {
        std::shared_ptr<const DecodedSound> sound;
        bool read = false;  // the file passed the reading gate
        bool cut = false;   // it played longer than MaxSoundSeconds
    };

    Channel *channelNamed(const QString &name);
    const Channel *channelNamed(const QString &name) const;
    bool deviceReady();
    void restWhenSilent();
    void wake();
    void record(Channel &ch, const QString &command);
    void close(Channel &ch);
    bool open(Channel &ch, const QString &path, const QString &type);
    std::shared_ptr<const DecodedSound> decode(const QString &path, const QString &type);
    static Decoded decodeFile(const QString &path, const QString &type, int sampleRate,
                              std::unique_ptr<MidiRenderer> &midi);
    // The next file waiting to be decoded ahead, one a turn of the event
    // loop. On this thread: the mixer's decoder takes the device's lock,
    // which this thread holds while the device rests.
    void decodeNextAhead();
    static void sayCut(const QString &path);
    void stop(Channel &ch);
    void play(Channel &ch, bool wait);
    void pauseFor(int milliseconds);
    static void effectPass(int, void *, int, void *) {}
    static void effectDone(int channel, void *udata);
    void playSpeechSegment();
    static void speechEffect(int, void *stream, int length, void *udata);
    static void limitMix(void *udata, uint8_t *stream, int length);

    QString m_programName;
    QString m_driver;
    bool m_deviceTried = false;
    bool m_deviceOpen = false;
    uint32_t m_device = 0;  // the audio library's id of the open device
    bool m_resting = false;
    int m_sampleRate = 44100;
    int m_outputLatencyMs = 0;
    quint64 m_nextTag = 0;
    std::array<Channel, 4> m_channels;
    SoundCache m_kept;
    int m_decodes = 0;
    std::unique_ptr<MidiRenderer> m_midi;
    std::unique_ptr<MixLimiter> m_limiter;  // used by the mixer's thread only
    std::deque<QString> m_aheadPaths;       // what DecodeAhead has still to decode

    // The speech channel: the mixer channel after S1..S4.
    int m_speechMixer = 4;
    Mix_Chunk *m_speechChunk = nullptr;
    SpeechPcm m_speechPcm;  // what m_speechChunk plays from
    std::deque<SpeechPcm> m_speechQueue;
    quint64 m_speechTag = 0;
    std::atomic<qint64> m_speechFramesMixed{0};
};
