// The console's cue sounds: for every event, which sound option plays, on
// which channel, waited or not; the step cue's choice by the fare data and
// the tape's cues' by the row's sound flag.
#include "SoundFixtures.h"
#include "app/CueSounds.h"
#include "settings/OptionStore.h"
#include "sound/mdlSndAPI.h"

#include <QTemporaryDir>
#include <QtTest>
#include <array>

// One table drives the whole test: a row names a cue, the option choices it runs under, and the
// sound, channel and waiting expected. The tone files are written once and shared by the rows,
// while options and player are made anew for each. The row's cue is called once, then the commands
// of all four channels are compared in full, so a sound on the wrong channel fails as well as a
// missing one.
class tst_CueSounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cueTable_data();
    void cueTable();

private:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void tst_CueSounds::initTestCase()
{
    // When a check fails in initTestCase, Qt Test runs none of the test functions, so no row is
    // judged without its files.
    QVERIFY(m_dir.isValid());
    // Raised before each write, so the ten tones run from 500 to 1400 and no two files are alike.
    // Some names hold a space, which the quotes in the open command must carry.
    int frequency = 400;
    for (const char *name : {"routeset.wav", "reset.wav", "always.wav", "one.wav", "two.wav", "three.wav", "tape always.wav",
                             "tape one.wav", "tape two.wav", "tape three.wav"})
        QVERIFY(SoundFixtures::write(file(name), SoundFixtures::toneWav(120, frequency += 100)));
}

void tst_CueSounds::cueTable_data()
{
    QTest::addColumn<QString>("cue");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("column");    // StepSoundColumn, a list position
    QTest::addColumn<int>("value");     // Values(column + 1), every other value 1; the tape's sound flag
    // A name used here needs an entry in the soundOptions map of cueTable, since the pointer found
    // there is dereferenced.
    QTest::addColumn<QString>("blank"); // a sound option left empty
    QTest::addColumn<QString>("sound"); // empty: no cue at all
    // Left empty when no cue is expected: it then matches none of S1 to S4, and every channel must
    // be silent.
    QTest::addColumn<QString>("channel");
    QTest::addColumn<bool>("waited");

    const int always = OptionStore::SoundAlways, byData = OptionStore::SoundByData;
    const int waited = OptionStore::PlayWaited, notWaited = OptionStore::PlayNotWaited;
    // Entry cues never wait, whatever the step mode says.
    QTest::newRow("keypad key") << "keypad" << always << waited << 0 << 0 << "" << "reset.wav" << "S1" << false;
    QTest::newRow("route digit list") << "route list" << always << waited << 0 << 0 << "" << "reset.wav" << "S1" << false;
    QTest::newRow("section digit list") << "section list" << always << waited << 0 << 0 << "" << "routeset.wav" << "S1" << false;
    QTest::newRow("リセット") << "route set" << always << waited << 0 << 0 << "" << "routeset.wav" << "S1" << false;
    QTest::newRow("keypad, no sound") << "keypad" << always << notWaited << 0 << 0 << "ResetSound" << "" << "" << false;
    QTest::newRow("リセット, no sound") << "route set" << always << notWaited << 0 << 0 << "RouteSetSound" << "" << "" << false;

    // Value 7 selects no sound by data, so hearing always.wav shows that the fare data is not
    // consulted.
    QTest::newRow("step always") << "step" << always << notWaited << 2 << 7 << "" << "always.wav" << "S2" << false;
    QTest::newRow("step always waited") << "step" << always << waited << 2 << 7 << "" << "always.wav" << "S2" << true;
    QTest::newRow("step always, no sound") << "step" << always << notWaited << 2 << 1 << "StepSoundAlways" << "" << "" << false;
    QTest::newRow("column 3 holds 1") << "step" << byData << notWaited << 2 << 1 << "" << "one.wav" << "S2" << false;
    QTest::newRow("column 3 holds 2") << "step" << byData << notWaited << 2 << 2 << "" << "two.wav" << "S2" << false;
    QTest::newRow("column 3 holds 3, waited") << "step" << byData << waited << 2 << 3 << "" << "three.wav" << "S2" << true;
    // Position 149 is the last of the 150 values; the next row takes position 0, the other end.
    QTest::newRow("column 150 holds 2") << "step" << byData << notWaited << 149 << 2 << "" << "two.wav" << "S2" << false;
    QTest::newRow("column 1 holds 3") << "step" << byData << notWaited << 0 << 3 << "" << "three.wav" << "S2" << false;
    // Only 1, 2 and 3 select a sound. The other values stay silent even though StepSoundAlways is
    // set, so there is no fallback to it.
    QTest::newRow("value 4") << "step" << byData << notWaited << 2 << 4 << "" << "" << "" << false;
    QTest::newRow("value 0") << "step" << byData << waited << 2 << 0 << "" << "" << "" << false;
    QTest::newRow("value -1") << "step" << byData << notWaited << 2 << -1 << "" << "" << "" << false;
    QTest::newRow("value 2, its sound empty") << "step" << byData << notWaited << 2 << 2 << "StepSound2" << "" << "" << false;
    // With -1 nothing is written into the values, which all stay 1; a cue that read some column
    // anyway would play one.wav.
    QTest::newRow("no column chosen") << "step" << byData << notWaited << -1 << 2 << "" << "" << "" << false;

    // The tape's 送り by its own source and mode; 戻し by the flag alone.
    QTest::newRow("送り always") << "tape forward" << always << notWaited << 0 << 2 << "" << "tape always.wav" << "S3" << false;
    // Flag 0 would be silent by data, so here the source alone decides.
    QTest::newRow("送り always waited") << "tape forward" << always << waited << 0 << 0 << "" << "tape always.wav" << "S3" << true;
    QTest::newRow("送り flag 1") << "tape forward" << byData << notWaited << 0 << 1 << "" << "tape one.wav" << "S3" << false;
    QTest::newRow("送り flag 3, waited") << "tape forward" << byData << waited << 0 << 3 << "" << "tape three.wav" << "S3" << true;
    QTest::newRow("送り flag 0") << "tape forward" << byData << waited << 0 << 0 << "" << "" << "" << false;
    QTest::newRow("送り flag 4") << "tape forward" << byData << notWaited << 0 << 4 << "" << "" << "" << false;
    QTest::newRow("送り flag 2, its sound empty") << "tape forward" << byData << notWaited << 0 << 2 << "PreBroadcastSound2" << ""
                                                 << "" << false;
    QTest::newRow("戻し flag 2") << "tape back" << byData << notWaited << 0 << 2 << "" << "tape two.wav" << "S2" << false;
    // The source is ignored but the play mode is not: flag 1 picks the tape's first sound, and it
    // is waited for.
    QTest::newRow("戻し flag 1, source always") << "tape back" << always << waited << 0 << 1 << "" << "tape one.wav" << "S2" << true;
    QTest::newRow("戻し flag 0, source always") << "tape back" << always << notWaited << 0 << 0 << "" << "" << "" << false;
}

void tst_CueSounds::cueTable()
{
    QFETCH(QString, cue);
    QFETCH(int, source);
    QFETCH(int, mode);
    QFETCH(int, column);
    QFETCH(int, value);
    QFETCH(QString, blank);
    QFETCH(QString, sound);
    QFETCH(QString, channel);
    QFETCH(bool, waited);

    OptionStore options;
    options.RouteSetSound = file("routeset.wav");
    options.ResetSound = file("reset.wav");
    options.StepSoundAlways = file("always.wav");
    options.StepSound1 = file("one.wav");
    options.StepSound2 = file("two.wav");
    options.StepSound3 = file("three.wav");
    options.PreBroadcastSoundAlways = file("tape always.wav");
    options.PreBroadcastSound1 = file("tape one.wav");
    options.PreBroadcastSound2 = file("tape two.wav");
    options.PreBroadcastSound3 = file("tape three.wav");
    // The other cues' choices the other way: a cue that reads them shows.
    const bool tape = cue.startsWith("tape");
    // The flip by 1 - x relies on the two choices being 0 and 1. In a tape row the step options
    // get the opposite of the row's source and mode, and in the other rows the tape options do.
    options.StepSoundSource = tape ? 1 - source : source;
    options.StepSoundPlayMode = tape ? 1 - mode : mode;
    options.PreBroadcastSoundSource = tape ? source : 1 - source;
    options.PreBroadcastPlayMode = tape ? mode : 1 - mode;
    options.StepSoundColumn = column;
    // The map points at the members of options itself, so clearing through it changes what the cue
    // will read. This has to come after the sounds are assigned, or the blank would be
    // overwritten.
    const QMap<QString, QString *> soundOptions{
        {"RouteSetSound", &options.RouteSetSound}, {"ResetSound", &options.ResetSound},
        {"StepSoundAlways", &options.StepSoundAlways}, {"StepSound2", &options.StepSound2},
        {"PreBroadcastSound2", &options.PreBroadcastSound2}};
    if (!blank.isEmpty())
        soundOptions.value(blank)->clear();
    // Filling with 1 makes a wrong column audible: in the row "column 3 holds 2", reading any
    // other position would play one.wav instead of two.wav.
    std::array<int16_t, 150> values;
    values.fill(1);
    // The guard keeps -1 from being turned into a huge index. Tape rows also write their flag at
    // position 0, but their cues are not given the values.
    if (column >= 0)
        values[size_t(column)] = int16_t(value);

    // A new player per row starts with empty command lists. Its name becomes the start of each
    // alias, so channel S2 is "fareS2".
    mdlSndAPI player(QStringLiteral("fare"));
    // A cue name that matches none of the branches runs the step cue, so a new name in the table
    // needs a branch of its own.
    if (cue == "keypad")
        CueSounds::PlayKeypadCue(player, options);
    else if (cue == "route list")
        CueSounds::PlayRouteListCue(player, options);
    else if (cue == "section list")
        CueSounds::PlaySectionListCue(player, options);
    else if (cue == "route set")
        CueSounds::PlayRouteSetCue(player, options);
    else if (cue == "tape forward")
        CueSounds::PlayTapeForwardCue(player, options, int16_t(value));
    else if (cue == "tape back")
        CueSounds::PlayTapeBackCue(player, options, int16_t(value));
    else
        CueSounds::PlayStepCue(player, options, values);

    for (const char *name : {"S1", "S2", "S3", "S4"}) {
        const QStringList commands = player.Commands(name);
        if (name != channel) {
            QVERIFY2(commands.isEmpty(), name);
            continue;
        }
        const QString alias = QStringLiteral("fare") + name;
        // The whole sequence is compared, order included. For "step always" it is close fareS2,
        // open with always.wav, stop fareS2, then play from 0; a waited cue has no stop and ends
        // its play command with wait.
        QStringList expected{"close " + alias,
                             QString("open \"%1\" type waveaudio alias %2 wait").arg(file(sound), alias)};
        if (waited)
            expected << "play " + alias + " from 0 wait";
        else
            expected << "stop " + alias << "play " + alias + " from 0";
        QCOMPARE(commands, expected);
        // A waited play returns only when the sound has ended, so nothing is playing by now. One
        // not waited for must still be sounding, which is why this is asked straight after the
        // cue.
        QCOMPARE(player.IsPlaying(name), !waited);
    }
}

QTEST_MAIN(tst_CueSounds)
#include "tst_CueSounds.moc"
