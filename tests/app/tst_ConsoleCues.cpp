// The cue sounds as the console plays them in the whole simulator, with the
// project's demo sounds on the sound layer: the entry clicks, the route-set
// chime before any message, the step cue only for a step that moves, and a
// waited step cue that holds the fares back until it has ended.
#include "SimulatorFixture.h"

#include <QApplication>
#include <QTimer>
#include <QWheelEvent>

using namespace Hy3Bytes;

namespace {

// Five rows; Values(150) of row r is r mod 4 (1, 2, 3, 0, 1), every other
// value 100 r + k.
QByteArray route()
{
    QByteArray b;
    put16(b, 5);
    for (int r = 1; r <= 5; ++r)
        b += row(name(QStringLiteral("停") + QString::number(r)), r, [r](int k) { return k == 150 ? r % 4 : 100 * r + k; });
    return b;
}

QString path(const QString &sound) { return SimulatorFixture::sample(sound); }

// What one request for the sound, not waited, carries out on the channel.
QStringList played(const QString &sound, const QString &channel)
{
    const QString alias = QStringLiteral("fernoa4") + channel;
    const QString type = sound.endsWith(QLatin1String(".wav"))   ? QStringLiteral("waveaudio")
                         : sound.endsWith(QLatin1String(".mp3")) ? QStringLiteral("mpegvideo")
                                                                 : QStringLiteral("sequencer");
    return {QStringLiteral("close ") + alias,
            QStringLiteral("open \"%1\" type %2 alias %3 wait").arg(path(sound), type, alias),
            QStringLiteral("stop ") + alias, QStringLiteral("play %1 from 0").arg(alias)};
}

const QStringList Channels{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("S4")};

struct CueFixture : SimulatorFixture
{
    CueFixture()
    {
        options.RouteSetSound = path(QStringLiteral("routeset.wav"));
        options.ResetSound = path(QStringLiteral("click.wav"));
        options.StepSoundAlways = path(QStringLiteral("step.mp3"));
        options.StepSound1 = path(QStringLiteral("step1.mid"));
        options.StepSound2 = path(QStringLiteral("step2.mid"));
        options.StepSound3 = path(QStringLiteral("step3.mid"));
        options.StepSoundColumn = 149;  // Values(150)
        applyOptions();
        mark();
    }

    // From now on, what each channel carries out.
    void mark()
    {
        for (const QString &c : Channels)
            m_before[c] = sound.Commands(c).size();
    }
    QStringList since(const QString &channel) const { return sound.Commands(channel).mid(m_before.value(channel)); }

    // Nothing carried out since the mark on any channel but this one.
    bool onlyOn(const QString &channel) const
    {
        for (const QString &c : Channels)
            if (c != channel && !since(c).isEmpty())
                return false;
        return true;
    }

private:
    QMap<QString, qsizetype> m_before;
};

}

class tst_ConsoleCues : public QObject
{
    Q_OBJECT

private slots:
    void keypadKeys_data()
    {
        QTest::addColumn<QList<int>>("before");  // keys pressed first
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("routeShown");
        QTest::addColumn<QString>("sectionShown");

        QTest::newRow("digit") << QList<int>{} << 7 << "" << "7";
        QTest::newRow("系統") << QList<int>{11, 4} << 10 << "" << "4";
        QTest::newRow("区間") << QList<int>{10, 4} << 11 << "4" << "";
        QTest::newRow("a sixth route digit") << QList<int>{10, 1, 2, 3, 4, 5} << 6 << "12345" << "";
        QTest::newRow("a fourth section digit") << QList<int>{11, 9, 8, 7} << 6 << "" << "987";
    }

    // Every key clicks with ResetSound on S1 first, also one that the full
    // field then refuses.
    void keypadKeys()
    {
        QFETCH(QList<int>, before);
        QFETCH(int, key);
        QFETCH(QString, routeShown);
        QFETCH(QString, sectionShown);
        CueFixture f;
        for (int k : before)
            f.click(f.console.CommandButton1[size_t(k)]);
        f.mark();
        f.click(f.console.CommandButton1[size_t(key)]);
        QCOMPARE(f.since(QStringLiteral("S1")), played(QStringLiteral("click.wav"), QStringLiteral("S1")));
        QVERIFY(f.onlyOn(QStringLiteral("S1")));
        QCOMPARE(f.sound.OpenPath(QStringLiteral("S1")), path(QStringLiteral("click.wav")));
        QCOMPARE(f.console.Label2[0]->text(), routeShown);
        QCOMPARE(f.console.Label2[2]->text(), sectionShown);
    }

    void digitLists_data()
    {
        QTest::addColumn<bool>("route");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<QString>("how");
        for (const char *how : {"click", "wheel", "arrow key"}) {
            QTest::addRow("route list 0, %s", how) << true << 0 << "click.wav" << how;
            QTest::addRow("route list 4, %s", how) << true << 4 << "click.wav" << how;
            QTest::addRow("section list 0, %s", how) << false << 0 << "routeset.wav" << how;
            QTest::addRow("section list 2, %s", how) << false << 2 << "routeset.wav" << how;
        }
    }

    // A digit chosen in a list by a click, the wheel or an arrow key:
    // ResetSound for the route's, RouteSetSound for the section's, and no
    // route set.
    void digitLists()
    {
        QFETCH(bool, route);
        QFETCH(int, index);
        QFETCH(QString, sound);
        QFETCH(QString, how);
        CueFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.console));
        QListWidget *list = route ? f.console.List2[size_t(index)] : f.console.List3[size_t(index)];
        // The keypad stands in front at start; the lists come forward.
        f.console.Frame1_DblClick(1);
        const QRect shown = list->visualItemRect(list->item(0));
        if (how == QLatin1String("click")) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, shown.center());
        } else if (how == QLatin1String("wheel")) {
            const QPointF at = shown.center();
            QWheelEvent turn(at, list->viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {},
                             Qt::NoScrollPhase, false);
            QApplication::sendEvent(list->viewport(), &turn);
        } else {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Down);
        }
        QVERIFY(list->currentItem() && list->currentItem()->isSelected());
        QCOMPARE(f.since(QStringLiteral("S1")), played(sound, QStringLiteral("S1")));
        QVERIFY(f.onlyOn(QStringLiteral("S1")));
        QCOMPARE(f.data.FareRowCount(), int16_t(0));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    void routeSetChimeBeforeTheMessage_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("lists") << 0;
        QTest::newRow("keypad") << 1;
    }

    // A route without a fare file: the chime plays first, and still plays
    // while the message is shown.
    void routeSetChimeBeforeTheMessage()
    {
        QFETCH(int, button);
        CueFixture f;
        if (button == 0) {
            f.console.List2[4]->setCurrentRow(9);
            f.console.List3[2]->setCurrentRow(1);
        } else {
            ConsoleInput::keypadEntry(f.console, QStringLiteral("9"), QStringLiteral("1"));
        }
        f.mark();
        QStringList duringMessage;
        bool playingDuringMessage = false;
        f.dialogs.whileOpen = [&] {
            duringMessage = f.since(QStringLiteral("S1"));
            playingDuringMessage = f.sound.IsPlaying(QStringLiteral("S1"));
        };
        f.click(f.console.Command1[size_t(button)]);
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].prompt, QStringLiteral("指定した系統のデータがありません..."));
        QCOMPARE(duringMessage, played(QStringLiteral("routeset.wav"), QStringLiteral("S1")));
        QVERIFY(playingDuringMessage);
        QVERIFY(f.onlyOn(QStringLiteral("S1")));
    }

    void stepCue_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("forwardFirst");  // steps forward before the one looked at
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("sound");  // empty: none
        QTest::addColumn<int>("row");        // shown afterwards

        const int always = OptionStore::SoundAlways, byData = OptionStore::SoundByData;
        QTest::newRow("データ送り") << always << 2 << 0 << 1 << "step.mp3" << 3;
        QTest::newRow("データ戻し") << always << 2 << 0 << 0 << "step.mp3" << 1;
        QTest::newRow("to a row holding 3") << byData << 2 << 0 << 1 << "step3.mid" << 3;
        QTest::newRow("back to a row holding 1") << byData << 2 << 0 << 0 << "step1.mid" << 1;
        QTest::newRow("back to a row holding 2") << byData << 2 << 1 << 0 << "step2.mid" << 2;
        QTest::newRow("to a row holding 0") << byData << 3 << 0 << 1 << "" << 4;
        QTest::newRow("forward at the last row") << always << 4 << 1 << 1 << "" << 5;
        QTest::newRow("back at the first row") << always << 1 << 0 << 0 << "" << 1;
    }

    void stepCue()
    {
        QFETCH(int, source);
        QFETCH(int, section);
        QFETCH(int, forwardFirst);
        QFETCH(int, button);
        QFETCH(QString, sound);
        QFETCH(int, row);
        CueFixture f;
        f.options.StepSoundSource = source;
        f.writeRoute(QStringLiteral("1"), route());
        f.setRoute(QStringLiteral("1"), QString::number(section));
        QVERIFY(f.dialogs.messages.isEmpty());
        for (int i = 0; i < forwardFirst; ++i)
            f.click(f.console.Command2[1]);
        const int from = section + forwardFirst;
        f.panel.Degit[16]->SetValue(1);  // a step that moves redraws it
        f.mark();
        f.click(f.console.Command2[size_t(button)]);
        QCOMPARE(f.data.FarePosition(), int16_t(row - 1));
        if (sound.isEmpty()) {
            QVERIFY(f.since(QStringLiteral("S2")).isEmpty());
        } else {
            QCOMPARE(f.since(QStringLiteral("S2")), played(sound, QStringLiteral("S2")));
            QVERIFY(f.sound.IsPlaying(QStringLiteral("S2")));
        }
        QVERIFY(f.onlyOn(QStringLiteral("S2")));
        const bool moved = row != from;
        QCOMPARE(f.value(16), QVariant(moved ? 100 * row + 16 : 1));
    }

    void waitedStepCue_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("waited");
        QTest::newRow("waited") << int(OptionStore::PlayWaited) << true;
        QTest::newRow("not waited") << int(OptionStore::PlayNotWaited) << false;
    }

    // Waited, the fares change only once the cue has ended; not waited,
    // while it plays.
    void waitedStepCue()
    {
        QFETCH(int, mode);
        QFETCH(bool, waited);
        CueFixture f;
        f.options.StepSoundSource = OptionStore::SoundByData;
        f.options.StepSoundPlayMode = mode;
        f.writeRoute(QStringLiteral("1"), route());
        f.setRoute(QStringLiteral("1"), QStringLiteral("4"));  // the next row holds 1: step1.mid

        bool seen = false, playing = false;
        int16_t position = -1;
        QVariant fare;
        QTimer::singleShot(0, [&] {
            seen = true;
            playing = f.sound.IsPlaying(QStringLiteral("S2"));
            position = f.data.FarePosition();
            fare = f.value(16);
        });
        f.click(f.console.Command2[1]);
        const bool playingAfterwards = f.sound.IsPlaying(QStringLiteral("S2"));
        QCOMPARE(f.sound.Commands(QStringLiteral("S2")).last(),
                 QStringLiteral("play fernoa4S2 from 0") + (waited ? QStringLiteral(" wait") : QString()));
        QCOMPARE(f.value(16), QVariant(516));
        QCOMPARE(playingAfterwards, !waited);
        if (waited) {
            // Inside the cue: the row has moved, the fares not yet.
            QVERIFY(seen);
            QVERIFY(playing);
            QCOMPARE(position, int16_t(4));
            QCOMPARE(fare, QVariant(416));
        }
    }

    // Clicks on "データ送り" made while a waited cue plays run afterwards, one
    // whole step each: the fares and the stop name end on one row.
    void clicksDuringAWaitedCue()
    {
        CueFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.console));
        f.options.StepSoundPlayMode = OptionStore::PlayWaited;
        f.writeRoute(QStringLiteral("1"), route());
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        QTimer::singleShot(0, [&] {
            ConsoleInput::queueClick(f.console.Command2[1]);
            ConsoleInput::queueClick(f.console.Command2[1]);
        });
        f.click(f.console.Command2[1]);
        QTRY_COMPARE_WITH_TIMEOUT(f.data.FarePosition(), int16_t(3), 20000);
        QTRY_VERIFY(!f.sound.IsPlaying(QStringLiteral("S2")));
        QCOMPARE(f.value(16), QVariant(416));
        QVERIFY(f.showsName(QStringLiteral("停4")));
    }
};

QTEST_MAIN(tst_ConsoleCues)
#include "tst_ConsoleCues.moc"
