// The panel is on screen first: the simulator shows its console once the
// panel has been painted, and opens the sound device (which can take a tenth
// of a second) once the console has been painted too. A sound asked for
// before then opens the device at once and plays; a panel that is not
// painted holds neither back for long.
#include "SimulatorFixture.h"

#include "settings/SettingsRecords.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>

namespace {

// What the console and the sound layer were at the first paints of the
// panel and of the console.
class AtFirstPaints : public QObject
{
public:
    AtFirstPaints(Simulator &sim) : m_sim(sim)
    {
        sim.panel().installEventFilter(this);
        sim.console().installEventFilter(this);
    }
    bool panelPainted = false;
    bool consolePainted = false;
    bool consoleShownAtPanel = false;
    bool panelPaintedAtConsole = false;
    QString driverAtPanel;
    QString driverAtConsole;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (watched == &m_sim.panel() && !panelPainted) {
            panelPainted = true;
            consoleShownAtPanel = m_sim.console().isVisible();
            driverAtPanel = m_sim.sound().AudioDriver();
        } else if (watched == &m_sim.console() && !consolePainted) {
            consolePainted = true;
            panelPaintedAtConsole = panelPainted;
            driverAtConsole = m_sim.sound().AudioDriver();
        }
        return false;
    }

private:
    Simulator &m_sim;
};

// A simulator in a temporary program folder, not started yet.
struct Unstarted
{
    QTemporaryDir folder;
    FakeDialogs dialogs;
    Simulator sim{folder.path(), QStringLiteral("fernoa4"), dialogs};
    Unstarted() { sim.SetExitHandler([] {}); }
};

}

class tst_AfterFirstPaint : public QObject
{
    Q_OBJECT

private slots:
    void consoleAndSoundDeviceFollowThePanel()
    {
        Unstarted run;
        Simulator &sim = run.sim;
        AtFirstPaints seen(sim);
        sim.start();
        QVERIFY(!sim.console().isVisible());
        QVERIFY(sim.sound().AudioDriver().isEmpty());
        QVERIFY(QTest::qWaitForWindowExposed(&sim.panel()));
        QTRY_VERIFY(sim.console().isVisible());
        QTRY_COMPARE(sim.sound().AudioDriver(), QStringLiteral("dummy"));
        QVERIFY(seen.panelPainted);
        QVERIFY(!seen.consoleShownAtPanel);
        QVERIFY(seen.driverAtPanel.isEmpty());
        QVERIFY(seen.consolePainted);
        QVERIFY(seen.panelPaintedAtConsole);
        QVERIFY(seen.driverAtConsole.isEmpty());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(sim.console().frameGeometry().bottomRight(), screen.bottomRight());
    }

    // The console's place in the settings file is where it stands once
    // painted; a place on no screen gives the corner.
    void savedPlaceWinsAfterFirstPaint_data()
    {
        QTest::addColumn<QPoint>("saved");
        QTest::addColumn<bool>("kept");
        QTest::newRow("on the screen") << QPoint(100, 400) << true;
        QTest::newRow("partly off the screen") << QPoint(-50, 500) << true;
        QTest::newRow("on no screen") << QPoint(-100000, -100000) << false;
    }

    void savedPlaceWinsAfterFirstPaint()
    {
        QFETCH(QPoint, saved);
        QFETCH(bool, kept);
        Unstarted run;
        SettingsRecords records;
        records.console.ConsoleLeft = saved.x() * 15;
        records.console.ConsoleTop = saved.y() * 15;
        QFile file(QDir(run.folder.path()).filePath(QStringLiteral("fernoa4.in4")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(records.serialize()) > 0);
        file.close();
        Simulator &sim = run.sim;
        AtFirstPaints seen(sim);
        sim.start();
        QTRY_VERIFY(seen.consolePainted);
        QVERIFY(run.dialogs.messages.isEmpty());
        if (kept) {
            QCOMPARE(sim.console().pos(), saved);
        } else {
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            QCOMPARE(sim.console().frameGeometry().bottomRight(), screen.bottomRight());
        }
    }

    void soundBeforeThenOpensItAndPlays()
    {
        Unstarted run;
        Simulator &sim = run.sim;
        sim.start();
        QVERIFY(sim.sound().AudioDriver().isEmpty());
        sim.sound().PlaySoundFile(SimulatorFixture::sample(QStringLiteral("announce1.wav")), QStringLiteral("S1"), 0, 0);
        QCOMPARE(sim.sound().AudioDriver(), QStringLiteral("dummy"));
        QVERIFY(sim.sound().IsPlaying(QStringLiteral("S1")));
    }

    // A panel that is not painted (here hidden at once; on X, placed off
    // every screen) still lets the console come and the device open.
    void unpaintedPanelHoldsNothingBack()
    {
        Unstarted run;
        Simulator &sim = run.sim;
        AtFirstPaints seen(sim);
        sim.start();
        sim.panel().hide();
        QTRY_VERIFY_WITH_TIMEOUT(sim.console().isVisible(), 5000);
        QTRY_COMPARE(sim.sound().AudioDriver(), QStringLiteral("dummy"));
        QVERIFY(!seen.panelPainted);
    }
};

QTEST_MAIN(tst_AfterFirstPaint)
#include "tst_AfterFirstPaint.moc"
