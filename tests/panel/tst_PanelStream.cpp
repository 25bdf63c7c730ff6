// The panel's stream options from its menu: the colour around the
// full-screen panel (pixels), kept on top over a restart, full screen on the
// chosen screen, a saved screen that has gone giving the primary one, and a
// failed write said once.
#include "PanelZoomFixture.h"

#include "platform/RunTimeError.h"
#include "platform/Units.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPaintEvent>
#include <QSettings>

using namespace PanelZoomScreens;

namespace {

QAction *entry(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// The screen menu's entry that chooses this screen name ("" for the
// panel's own screen).
QAction *screenEntry(PanelZoomFixture &f, const QString &name)
{
    f.menu.Update();
    for (QAction *a : f.menu.ScreenMenu()->actions())
        if (a->data().toString() == name)
            return a;
    return nullptr;
}

QVariant saved(const QString &file, const QString &key)
{
    return QSettings(file, QSettings::IniFormat).value(QStringLiteral("Panel/") + key);
}

const QColor Red(200, 0, 0);

// Whether the window has been painted where the point is since it was made.
class PaintSeen : public QObject
{
public:
    PaintSeen(QWidget &window, QPoint at) : m_at(at) { window.installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && static_cast<QPaintEvent *>(event)->region().contains(m_at))
            seen = true;
        return false;
    }

private:
    QPoint m_at;
};

}

class tst_PanelStream : public QObject
{
    Q_OBJECT

private slots:
    // Full screen on the big screen is 4x at (56, 26): around it and in its
    // cut corners only the chosen colour, chosen before or while it is shown.
    void surroundIsTheChosenColour_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("whileFullScreen");
        QTest::addColumn<std::optional<uint32_t>>("dialogAnswer");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("black") << QStringLiteral("黒") << false << std::optional<uint32_t>() << QColor(Qt::black);
        QTest::newRow("green") << QStringLiteral("クロマキー緑") << false << std::optional<uint32_t>() << QColor(0x00, 0xB1, 0x40);
        QTest::newRow("green at full screen") << QStringLiteral("クロマキー緑") << true << std::optional<uint32_t>()
                                              << QColor(0x00, 0xB1, 0x40);
        QTest::newRow("other colour") << QStringLiteral("その他の色...") << false
                                      << std::optional<uint32_t>(Units::rgb(0x12, 0x34, 0x56)) << QColor(0x12, 0x34, 0x56);
        QTest::newRow("other colour at full screen") << QStringLiteral("その他の色...") << true
                                                     << std::optional<uint32_t>(Units::rgb(250, 250, 0)) << QColor(250, 250, 0);
        QTest::newRow("dialog cancelled") << QStringLiteral("その他の色...") << false << std::optional<uint32_t>() << Red;
    }

    void surroundIsTheChosenColour()
    {
        QFETCH(QString, caption);
        QFETCH(bool, whileFullScreen);
        QFETCH(std::optional<uint32_t>, dialogAnswer);
        QFETCH(QColor, expected);
        PanelZoomFixture f;
        f.stream.SetSurround(Red);
        f.dialogs.colourAnswers << FakeDialogs::ColourAnswer{dialogAnswer, std::nullopt};
        if (whileFullScreen) {
            f.actions.FullScreen()->trigger();
            QCOMPARE(f.shown().pixelColor(0, 0), Red);
            QCoreApplication::processEvents();
        }
        QAction *choice = entry(f.menu.SurroundMenu(), caption);
        QVERIFY(choice);
        PaintSeen painted(f.panel, QPoint(0, 0));
        choice->trigger();
        if (whileFullScreen) {
            // Shown at once: the panel paints around itself again.
            QCoreApplication::processEvents();
            QCOMPARE(painted.seen, expected != Red);
        } else {
            f.actions.FullScreen()->trigger();
        }
        QCOMPARE(f.panel.geometry(), Big);

        const QImage shown = f.shown();
        for (const QPoint p : {QPoint(0, 0), QPoint(2199, 999), QPoint(55, 500), QPoint(56, 26), QPoint(2143, 973)})
            QCOMPARE(shown.pixelColor(p), expected);
        // Inside, the panel's own pixels: its face at (20, 20) of the 1x panel.
        QCOMPARE(shown.pixelColor(56 + 4 * 20, 26 + 4 * 20), f.panel.Picture().pixelColor(20, 20));
        QCOMPARE(f.stream.Surround(), expected);
        QCOMPARE(saved(f.additionsFile(), QStringLiteral("FullScreenSurround")).toString(), expected.name());
        f.menu.Update();
        QCOMPARE(f.actions.SurroundBlack()->isChecked(), expected == QColor(Qt::black));
        QCOMPARE(f.actions.SurroundGreen()->isChecked(), expected == QColor(0x00, 0xB1, 0x40));
        QCOMPARE(f.actions.SurroundOther()->isChecked(), !f.actions.SurroundBlack()->isChecked()
                                                             && !f.actions.SurroundGreen()->isChecked());
    }

    // On top from the menu keeps the panel where it is, shown and cut to its
    // outline; a panel made again from the additions file is on top too.
    void onTopIsKeptOverARestart()
    {
        PanelZoomFixture f(QPoint(300, 200));
        QVERIFY(!f.stream.OnTop());
        f.actions.OnTop()->trigger();
        QVERIFY(f.panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(f.panel.isVisible());
        QCOMPARE(f.panel.pos(), QPoint(300, 200));
        QVERIFY(!f.panel.mask().contains(QPoint(0, 0)));
        QCOMPARE(saved(f.additionsFile(), QStringLiteral("OnTop")).toBool(), true);

        {
            Form1 again;
            AdditionsFile additions(f.additionsFile());
            PanelZoom zoom(again, additions, f.dialogs);
            PanelStream stream(again, zoom, additions, f.dialogs);
            PanelActions actions(zoom, stream);
            stream.Restore();
            QVERIFY(again.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QVERIFY(actions.OnTop()->isChecked());
        }

        f.actions.OnTop()->trigger();
        QVERIFY(!f.panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(f.panel.isVisible());
        QCOMPARE(f.panel.pos(), QPoint(300, 200));
        QCOMPARE(saved(f.additionsFile(), QStringLiteral("OnTop")).toBool(), false);
    }

    // The screen menu lists the panel's own screen, then every screen with
    // its size; full screen covers the one chosen, chosen before or while it
    // is shown, and leaving it puts the panel back where it was.
    void fullScreenOnTheChosenScreen_data()
    {
        QTest::addColumn<QPoint>("panelAt");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("whileFullScreen");
        QTest::addColumn<QRect>("covered");
        QTest::addColumn<int>("scale");
        const QPoint onBig(10, 10), onSmall = Small.topLeft() + QPoint(10, 10);
        QTest::newRow("its own, on the big one") << onBig << QString() << false << Big << 4;
        QTest::newRow("its own, on the small one") << onSmall << QString() << false << Small << 2;
        QTest::newRow("the small one from the big") << onBig << QStringLiteral("small") << false << Small << 2;
        QTest::newRow("the big one from the small") << onSmall << QStringLiteral("big") << false << Big << 4;
        QTest::newRow("the small one, chosen at full screen") << onBig << QStringLiteral("small") << true << Small << 2;
    }

    void fullScreenOnTheChosenScreen()
    {
        QFETCH(QPoint, panelAt);
        QFETCH(QString, screen);
        QFETCH(bool, whileFullScreen);
        QFETCH(QRect, covered);
        QFETCH(int, scale);
        PanelZoomFixture f(panelAt);
        f.menu.Update();
        QStringList captions;
        for (const QAction *a : f.menu.ScreenMenu()->actions())
            captions << a->text();
        QCOMPARE(captions, (QStringList{QStringLiteral("パネルのある画面"), QStringLiteral("big (2200 × 1000)"),
                                        QStringLiteral("small (1280 × 720)")}));
        if (whileFullScreen)
            f.actions.FullScreen()->trigger();
        QAction *choice = screenEntry(f, screen);
        QVERIFY(choice);
        choice->trigger();
        if (!whileFullScreen)
            f.actions.FullScreen()->trigger();
        QCOMPARE(f.panel.geometry(), covered);
        QCOMPARE(f.zoom.Scale(), scale);
        QVERIFY(screenEntry(f, screen)->isChecked());
        QCOMPARE(saved(f.additionsFile(), QStringLiteral("FullScreenScreen")).toString(), screen);
        f.actions.FullScreen()->trigger();
        QCOMPARE(f.panel.geometry(), QRect(panelAt, QSize(522, 237)));
    }

    // The saved screen at start: one that has gone gives the primary one.
    void savedScreenRestored_data()
    {
        QTest::addColumn<QVariant>("saved");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QRect>("covered");
        QTest::newRow("nothing saved") << QVariant() << QString() << Small;
        QTest::newRow("a screen there") << QVariant(QStringLiteral("small")) << QStringLiteral("small") << Small;
        QTest::newRow("a screen gone") << QVariant(QStringLiteral("HDMI-2")) << QStringLiteral("big") << Big;
    }

    void savedScreenRestored()
    {
        QFETCH(QVariant, saved);
        QFETCH(QString, screen);
        QFETCH(QRect, covered);
        PanelZoomFixture f(Small.topLeft() + QPoint(10, 10));
        if (saved.isValid())
            QSettings(f.additionsFile(), QSettings::IniFormat).setValue(QStringLiteral("Panel/FullScreenScreen"), saved);
        f.stream.Restore();
        QCOMPARE(f.stream.Screen(), screen);
        QVERIFY(screenEntry(f, screen)->isChecked());
        f.zoom.SetFullScreen(true);
        QCOMPARE(f.panel.geometry(), covered);
    }

    // Two screens may have one name (two monitors of one model): the one
    // chosen is told by its place and size too; a file of older runs that
    // holds the name alone gives the first of that name.
    void screenOfOneNameToldByPlace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("found");
        const QRect left(0, 0, 1920, 1080), right(1920, 0, 1920, 1080);
        QTest::newRow("the left one") << QStringLiteral("HDMI-A") << left << 1;
        QTest::newRow("the right one") << QStringLiteral("HDMI-A") << right << 2;
        QTest::newRow("the name alone") << QStringLiteral("HDMI-A") << QRect() << 1;
        QTest::newRow("moved since") << QStringLiteral("HDMI-A") << QRect(0, 1080, 1920, 1080) << 1;
        QTest::newRow("another name at that place") << QStringLiteral("DP-1") << right << 0;
        QTest::newRow("a name gone") << QStringLiteral("VGA") << left << -1;
    }

    void screenOfOneNameToldByPlace()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(int, found);
        const QList<QPair<QString, QRect>> screens{{QStringLiteral("DP-1"), QRect(3840, 0, 1280, 720)},
                                                   {QStringLiteral("HDMI-A"), QRect(0, 0, 1920, 1080)},
                                                   {QStringLiteral("HDMI-A"), QRect(1920, 0, 1920, 1080)}};
        QCOMPARE(int(PanelZoom::MatchScreen(screens, name, geometry)), found);
    }

    // The screen chosen is kept with its place: the next start finds it so.
    void chosenScreenKeptWithItsPlace()
    {
        {
            PanelZoomFixture f(QPoint(10, 10));
            QAction *choice = screenEntry(f, QStringLiteral("small"));
            QVERIFY(choice);
            choice->trigger();
            QCOMPARE(saved(f.additionsFile(), QStringLiteral("FullScreenScreenGeometry")).toString(), QStringLiteral("2200,0,1280,720"));
            f.stream.Restore();
            QCOMPARE(f.stream.Screen(), QStringLiteral("small"));
            QCOMPARE(f.stream.ScreenGeometry(), Small);
        }
    }

    // An additions file that cannot be written is said once; the choices
    // still apply to this run.
    void failedSaveIsShownOnce()
    {
        PanelZoomFixture f;
        QSettings(f.additionsFile(), QSettings::IniFormat).setValue(QStringLiteral("Panel/Zoom"), 1);
        QVERIFY(QFile::setPermissions(f.additionsFile(), QFileDevice::ReadOwner));
        f.actions.SurroundGreen()->trigger();
        f.actions.OnTop()->trigger();
        QCOMPARE(f.stream.Surround(), QColor(0x00, 0xB1, 0x40));
        QVERIFY(f.stream.OnTop());
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].prompt,
                 QStringLiteral("エラー Code:70\r\n内容:") + RunTimeError::describe(RunTimeError::PermissionDenied)
                     + QStringLiteral("\r\nファイル:") + f.additionsFile());
        QVERIFY(!saved(f.additionsFile(), QStringLiteral("OnTop")).isValid());
    }
};

int main(int argc, char *argv[])
{
    PanelZoomScreens::UseTwoScreens();
    QApplication app(argc, argv);
    tst_PanelStream test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PanelStream.moc"
