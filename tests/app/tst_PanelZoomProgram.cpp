// The real program zoomed and full screen on its own X server, as a user
// sees it: outside the panel's cut corners lies what is behind it (the
// desktop at 2x, black at full screen), and started full screen the console
// is on top and answers clicks, before Esc and after, and again after F11.
#include "ConsoleFixture.h"
#include "ProgramConsole.h"

#include <QSettings>

namespace {

const QString Panel = QStringLiteral("フェルノア - 型番:fernoa4");
const QString VersionBox = QStringLiteral("フェルノアVed4");

// The panel's size and full-screen choice, in the additions file beside the
// settings file.
void choose(ProgramUnderX &x, int zoom, bool fullScreen)
{
    QSettings file(x.folder.filePath(QStringLiteral("fernoa4.ini")), QSettings::IniFormat);
    file.setValue(QStringLiteral("Panel/Zoom"), zoom);
    file.setValue(QStringLiteral("Panel/FullScreen"), fullScreen);
}

// The version box opened from the console and closed: the console took the click.
bool consoleAnswers(ProgramUnderX &x, const frmCtl &console)
{
    ProgramConsole::click(x, console, console.Command8);
    return x.answer(VersionBox, QStringLiteral("Return"));
}

}

class tst_PanelZoomProgram : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!ProgramUnderX::toolsInstalled())
            QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
    }

    void zoomedCornersShowTheDesktop()
    {
        ProgramUnderX x;
        QVERIFY(x.ready());
        choose(x, 2, false);
        QVERIFY(x.start());
        const QString panel = x.window(Panel);
        QVERIFY(!panel.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(x.grab(panel).size(), QSize(1044, 474), 10000);
        QTest::qWait(300);
        const QImage screen = x.grab(QStringLiteral("root"));
        QCOMPARE(screen.size(), QSize(1280, 800));
        // Right of the 1044 x 474 panel at the top-left, above the console.
        const QRgb desktop = screen.pixel(1270, 5);
        for (const QPoint corner : {QPoint(0, 0), QPoint(1043, 0), QPoint(0, 473), QPoint(1043, 473)})
            QCOMPARE(screen.pixel(corner), desktop);
        QVERIFY(screen.pixel(20, 20) != desktop);
    }

    void fullScreenStartKeepsTheConsoleReachable()
    {
        ConsoleFixture here;
        ProgramUnderX x;
        QVERIFY(x.ready());
        choose(x, 1, true);
        QVERIFY(x.start());
        const QString panel = x.window(Panel);
        QVERIFY(!panel.isEmpty());
        // 2x on 1280 x 800: the panel's 1044 x 474 at (118, 163), black around it.
        QImage screen;
        QTRY_VERIFY_WITH_TIMEOUT((screen = x.grab(QStringLiteral("root"))).pixelColor(5, 5) == QColor(Qt::black)
                                     && screen.pixelColor(130, 175) != QColor(Qt::black),
                                 10000);
        for (const QPoint corner : {QPoint(118, 163), QPoint(1161, 163), QPoint(118, 636)})
            QCOMPARE(screen.pixelColor(corner), QColor(Qt::black));
        QVERIFY(screen.pixelColor(130, 175) != QColor(Qt::black));

        QVERIFY(consoleAnswers(x, here.console));
        // Esc on the panel: back to 1x, the console there still; F11 on the
        // panel, already on screen long before, raises the panel over it
        // and the console above again.
        x.click(panel, QPoint(200, 200));
        x.key(QStringLiteral("Escape"));
        QTRY_COMPARE(x.grab(panel).size(), QSize(522, 237));
        QVERIFY(consoleAnswers(x, here.console));
        x.click(panel, QPoint(200, 200));
        x.key(QStringLiteral("F11"));
        QTRY_COMPARE(x.grab(panel).size(), QSize(1280, 800));
        QVERIFY(consoleAnswers(x, here.console));
    }
};

QTEST_MAIN(tst_PanelZoomProgram)
#include "tst_PanelZoomProgram.moc"
