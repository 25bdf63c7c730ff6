// Opening the sound device can take a tenth of a second, so the simulator
// opens it once its panel has been painted; a sound asked for before then
// opens it at once and plays.
#include "SimulatorFixture.h"

#include <QPaintEvent>

namespace {

// What the sound layer's driver was when the panel was first painted.
class DriverAtFirstPaint : public QObject
{
public:
    DriverAtFirstPaint(QWidget &panel, const mdlSndAPI &sound) : m_sound(sound) { panel.installEventFilter(this); }
    bool painted = false;
    QString driver;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            driver = m_sound.AudioDriver();
        }
        return false;
    }

private:
    const mdlSndAPI &m_sound;
};

}

class tst_SoundDeviceAtStart : public QObject
{
    Q_OBJECT

private slots:
    void opensAfterThePanelIsPainted()
    {
        QTemporaryDir folder;
        FakeDialogs dialogs;
        Simulator sim(folder.path(), QStringLiteral("fernoa4"), dialogs);
        sim.SetExitHandler([] {});
        DriverAtFirstPaint seen(sim.panel(), sim.sound());
        sim.start();
        QVERIFY(sim.sound().AudioDriver().isEmpty());
        QVERIFY(QTest::qWaitForWindowExposed(&sim.panel()));
        QTRY_COMPARE(sim.sound().AudioDriver(), QStringLiteral("dummy"));
        QVERIFY(seen.painted);
        QVERIFY(seen.driver.isEmpty());
    }

    void soundBeforeThenOpensItAndPlays()
    {
        QTemporaryDir folder;
        FakeDialogs dialogs;
        Simulator sim(folder.path(), QStringLiteral("fernoa4"), dialogs);
        sim.SetExitHandler([] {});
        sim.start();
        QVERIFY(sim.sound().AudioDriver().isEmpty());
        sim.sound().PlaySoundFile(SimulatorFixture::sample(QStringLiteral("announce1.wav")), QStringLiteral("S1"), 0, 0);
        QCOMPARE(sim.sound().AudioDriver(), QStringLiteral("dummy"));
        QVERIFY(sim.sound().IsPlaying(QStringLiteral("S1")));
    }
};

QTEST_MAIN(tst_SoundDeviceAtStart)
#include "tst_SoundDeviceAtStart.moc"
