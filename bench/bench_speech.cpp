// The announcement tape's speech: starting the engine, synthesising one
// sentence (Japanese and English), and "送り" on the console to the first
// sample of speech that the device's callback hands out, with the row
// rendered ahead and with a miss (the row not yet rendered), for a Japanese
// and an English row. Run after the set-up step has fetched the voice.
#include "BenchMain.h"
#include "FirstSound.h"

#include "operation/ConsoleOperations.h"
#include "operation/DataIo.h"
#include "app/TapeFrame.h"
#include "panel/Form1.h"
#include "app/frmCtl.h"
#include "platform/AdditionsFile.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "settings/OptionStore.h"
#include "sound/BilingualSpeech.h"
#include "sound/FliteEngine.h"
#include "sound/JTalkEngine.h"
#include "sound/SpeechRenderer.h"
#include "sound/VoiceLocator.h"
#include "sound/mdlM_Tape.h"
#include "sound/mdlSndAPI.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const QString Sentence = QStringLiteral("次は、市役所前です。");
const QString Announcement = QStringLiteral("次は、市役所前です。お降りの方はお知らせください。");
const QString English = QStringLiteral("The next stop is City Hall. Please press the button to get off.");

bool haveEngine(benchmark::State &state)
{
    if (!VoiceLocator::Command().isEmpty() && !VoiceLocator().FindVoice(QString()).isEmpty())
        return true;
    state.SkipWithError("no speech engine: run scripts/fetch-voice.sh");
    return false;
}

void engineStart(benchmark::State &state)
{
    if (!haveEngine(state))
        return;
    QTemporaryDir dir;
    mdlSndAPI sound(QStringLiteral("fernoa4"));
    Dialogs dialogs;
    AdditionsFile additions(dir.filePath(QStringLiteral("fernoa4.ini")));
    for (auto _ : state) {
        auto engine = JTalkEngine::Create(sound, dialogs, additions);
        benchmark::DoNotOptimize(engine.get());
    }
}
BENCHMARK(engineStart)->Name("speech engine start (find its parts, start the worker)")->Unit(benchmark::kMillisecond);

void synthesis(benchmark::State &state, const QString &text)
{
    if (!haveEngine(state))
        return;
    const VoiceLocator places;
    const SpeechRenderer::Voice voice{VoiceLocator::Command(), places.Dictionary, places.FindVoice(QString())};
    double seconds = 0;
    for (auto _ : state) {
        const auto pcm = SpeechRenderer::Synthesise(voice, text, 44100);
        seconds = double(pcm.size()) / 2 / 44100;
    }
    state.counters["speech_s"] = seconds;
}
BENCHMARK_CAPTURE(synthesis, sentence, Sentence)->Name("synthesis of one sentence (次は、市役所前です。)")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(synthesis, two, Announcement)->Name("synthesis of a two-sentence row as one run")->Unit(benchmark::kMillisecond);

void englishSynthesis(benchmark::State &state)
{
    SpeechRenderer::Voice voice;
    voice.Command = FliteEngine::Command();
    if (voice.Command.isEmpty()) {
        state.SkipWithError("no flite command");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto pcm = FliteEngine::Synthesise(voice, English, 44100);
        seconds = double(pcm.size()) / 2 / 44100;
    }
    state.counters["speech_s"] = seconds;
}
BENCHMARK(englishSynthesis)->Name("synthesis of an English row (flite)")->Unit(benchmark::kMillisecond);

// The console with the real engine, a route and its tape of one row whose
// text changes when asked, so a row can be made new to the engine.
struct Console
{
    QTemporaryDir dir;
    Dialogs dialogs;
    OptionStore options;
    DataIo data;
    Form1 panel;
    mdlSndAPI sound{QStringLiteral("fernoa4")};
    // Open JTalk's pause before the voice is noise below this level.
    FirstSound first{256};
    AdditionsFile additions{dir.filePath(QStringLiteral("fernoa4.ini"))};
    mdlM_Tape tape{[this] { return BilingualSpeech::Create(sound, dialogs, additions); }};
    ConsoleOperations operations{data};
    frmCtl console{panel, operations, options, dialogs, sound, tape, QStringLiteral("fernoa4")};
    int rows = 0;

    Console()
    {
        options.BroadcastDataFolder = dir.path();
        // The tape's state reaches the console's tape frame as the simulator
        // wires it; without it "送り" stays disabled.
        QObject::connect(&tape, &mdlM_Tape::SpeechAvailabilityChanged, &operations, &ConsoleOperations::TakeSpeechAvailable);
        QObject::connect(&tape, &mdlM_Tape::BroadcastDataLoaded, &operations, &ConsoleOperations::TakeBroadcastData);
        console.Form_Load();
    }
    SpeechEngine &engine() { return *tape.Engine(); }
    bool rendered(const QString &text, bool english)
    {
        auto &speech = static_cast<BilingualSpeech &>(engine());
        return english ? static_cast<FliteEngine *>(speech.English())->IsRendered(text)
                       : static_cast<JTalkEngine &>(speech.Japanese()).IsRendered(text);
    }
    // A tape whose one row is new (a number in it) or always the same.
    QString load(bool fresh, bool english)
    {
        const QString text = english ? (fresh ? QStringLiteral("The next stop is Gate %1.").arg(++rows) : English)
                                     : (fresh ? QStringLiteral("次は、%1番のりばです。").arg(++rows) : Announcement);
        QFile f(dir.filePath(QStringLiteral("1tp.csv")));
        f.open(QIODevice::WriteOnly);
        f.write(Cp932::encode(text + QStringLiteral(",0,0\r\n")).value());
        f.close();
        tape.LoadBroadcastData(dir.path(), QStringLiteral("1"));
        return text;
    }
    // From the click on "送り" to the device's callback handing out the
    // first sample of the speech, in ms.
    double forwardToSpeech()
    {
        first.arm();
        const FirstSound::Clock::time_point start = FirstSound::Clock::now();
        console.cmdTapeNext->click();
        QElapsedTimer clock;
        clock.start();
        while (!first.heard() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return std::chrono::duration<double, std::milli>(first.when() - start).count();
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void forwardToFirstSample(benchmark::State &state, bool rendered, bool english)
{
    if (!haveEngine(state))
        return;
    Console c;
    if (english && !static_cast<BilingualSpeech &>(c.engine()).English()) {
        state.SkipWithError("no flite command");
        return;
    }
    std::vector<double> heard;
    int fromResting = 0;
    for (auto _ : state) {
        const QString text = c.load(!rendered, english);
        if (rendered)
            while (!c.rendered(text, english))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        fromResting += c.sound.IsDeviceResting();
        heard.push_back(c.forwardToSpeech());
        state.SetIterationTime(heard.back() / 1000.0);
        c.engine().Stop();
        // The device at rest once the speech has stopped, then a few
        // buffers' time more, the next click at any point of a buffer.
        const int pauseMs = 30 + QRandomGenerator::global()->bounded(10);
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < pauseMs || (!c.sound.IsDeviceResting() && pause.elapsed() < 1000))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.counters["median_ms"] = median(heard);
    state.counters["max_ms"] = *std::max_element(heard.begin(), heard.end());
    state.counters["runs_from_resting_device"] = fromResting;
}
BENCHMARK_CAPTURE(forwardToFirstSample, rendered, true, false)
    ->Name("送り to first speech sample, row rendered ahead")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(forwardToFirstSample, miss, false, false)
    ->Name("送り to first speech sample, cache miss")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(forwardToFirstSample, englishRendered, true, true)
    ->Name("送り to first speech sample, English row rendered ahead")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(forwardToFirstSample, englishMiss, false, true)
    ->Name("送り to first speech sample, English row, cache miss")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
