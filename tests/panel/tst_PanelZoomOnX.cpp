// The panel on an X server: the stop-name line's scroll frames reach the
// screen at every size, shown by the server from the line's picture, and an
// exposed line shows the frame as it stands.
#include "OnPrivateX.h"
#include "PanelZoomFixture.h"

#include <QScreen>

namespace {

const QSize Screen(2200, 1000);

// The line as it draws itself now, every pixel an n x n block.
QImage lineBlocks(const ChimeiCtl_MX &line, int n)
{
    QImage one(line.size(), QImage::Format_RGB32);
    line.Draw(one, QPoint());
    return one.scaled(one.size() * n, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage onScreen(QWidget &window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

}

class tst_PanelZoomOnX : public QObject
{
    Q_OBJECT

    struct Sized
    {
        PanelZoomFixture f;
        int n = 1;
        QRect line;  // the line's scaled rectangle in the window
        Sized(int zoom, bool fullScreen)
        {
            f.zoom.SetZoom(zoom);
            f.zoom.SetFullScreen(fullScreen);
            QCoreApplication::processEvents();
            n = f.zoom.Scale();
            const QPoint offset = fullScreen ? (QPoint(Screen.width(), Screen.height()) - QPoint(522, 237) * n) / 2 : QPoint();
            const QRect one = f.panel.ChimeiCtl->geometry();
            line = QRect(offset + one.topLeft() * n, one.size() * n);
        }
    };

private slots:
    void scrollFramesReachTheScreen_data() { addZoomSizes(); }

    // Each frame on the screen is the line as it stands, in blocks, and so
    // is the panel drawn by the toolkit (a grab); the toolkit's buffer of
    // the window is not written for it.
    void scrollFramesReachTheScreen()
    {
        QFETCH(int, zoom);
        QFETCH(bool, fullScreen);
        Sized s(zoom, fullScreen);
        ScrollingLine scroll(*s.f.panel.ChimeiCtl);
        QCoreApplication::processEvents();
        const QImage buffer = s.f.windowPixels().copy(s.line);
        QImage last = onScreen(s.f.panel).copy(s.line);
        for (int frame = 0; frame < 5; ++frame) {
            scroll.step(frame == 2 ? 300 : 16);
            const QImage shown = onScreen(s.f.panel).copy(s.line);
            QVERIFY(shown != last);
            const QImage expected = lineBlocks(*s.f.panel.ChimeiCtl, s.n);
            COMPARE_PICTURES(shown, expected);
            COMPARE_PICTURES(s.f.shown().copy(s.line), expected);
            last = shown;
        }
        QVERIFY(s.f.windowPixels().copy(s.line) == buffer);
    }

    void anExposedLineShowsTheFrameAsItStands_data() { addZoomSizes(); }

    void anExposedLineShowsTheFrameAsItStands()
    {
        QFETCH(int, zoom);
        QFETCH(bool, fullScreen);
        Sized s(zoom, fullScreen);
        ScrollingLine scroll(*s.f.panel.ChimeiCtl);
        for (int frame = 0; frame < 6; ++frame)
            scroll.step(16);
        const QImage expected = lineBlocks(*s.f.panel.ChimeiCtl, s.n);
        {
            QWidget cover;
            cover.setGeometry(QRect(s.f.panel.mapToGlobal(s.line.topLeft()), s.line.size()));
            cover.show();
            QVERIFY(QTest::qWaitForWindowExposed(&cover));
        }
        QTRY_VERIFY_WITH_TIMEOUT(onScreen(s.f.panel).copy(s.line) == expected, 3000);
        COMPARE_PICTURES(onScreen(s.f.panel).copy(s.line), expected);
    }
};

FERNOA_TEST_ON_PRIVATE_X(tst_PanelZoomOnX, Screen, {})

#include "tst_PanelZoomOnX.moc"
