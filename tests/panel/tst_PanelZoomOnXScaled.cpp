// The panel on an X server with the toolkit's own scaling (QT_SCALE_FACTOR=2):
// the stop-name line's scroll frames, shown by the server at every size,
// are pixel for pixel what the toolkit paints of the panel, every pixel of
// the line a block of whole device pixels, and the toolkit's buffer of the
// window is not written for them.
#include "OnPrivateX.h"
#include "PanelZoomFixture.h"

#include <QScreen>

namespace {

// The screen in the toolkit's pixels; the server's is twice as large.
const QSize Screen(2200, 1000);
constexpr int Ratio = 2;

QImage devicePixels(QImage image)
{
    image = image.convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

QImage onScreen(QWidget &window)
{
    return devicePixels(window.screen()->grabWindow(window.winId()).toImage());
}

// The line as it draws itself now, every pixel an n x n block.
QImage lineBlocks(const ChimeiCtl_MX &line, int n)
{
    QImage one(line.size(), QImage::Format_RGB32);
    line.Draw(one, QPoint());
    return one.scaled(one.size() * n, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}

class tst_PanelZoomOnXScaled : public QObject
{
    Q_OBJECT

private slots:
    void scrollFramesAreTheToolkitsPicture_data() { addZoomSizes(); }

    void scrollFramesAreTheToolkitsPicture()
    {
        QFETCH(int, zoom);
        QFETCH(bool, fullScreen);
        PanelZoomFixture f;
        QCOMPARE(f.panel.devicePixelRatioF(), qreal(Ratio));
        f.zoom.SetZoom(zoom);
        f.zoom.SetFullScreen(fullScreen);
        QCoreApplication::processEvents();
        const int n = f.zoom.Scale();
        const QPoint offset = fullScreen ? (QPoint(Screen.width(), Screen.height()) - QPoint(522, 237) * n) / 2 : QPoint();
        const QRect one = f.panel.ChimeiCtl->geometry();
        // The line's scaled rectangle in the window's device pixels.
        const QRect line((offset + one.topLeft() * n) * Ratio, one.size() * n * Ratio);

        ScrollingLine scroll(*f.panel.ChimeiCtl);
        QCoreApplication::processEvents();
        const QImage buffer = devicePixels(f.windowPixels()).copy(line);
        QImage last = onScreen(f.panel).copy(line);
        for (int frame = 0; frame < 5; ++frame) {
            scroll.step(frame == 2 ? 300 : 16);
            const QImage shown = onScreen(f.panel).copy(line);
            QVERIFY(shown != last);
            COMPARE_PICTURES(shown, lineBlocks(*f.panel.ChimeiCtl, n * Ratio));
            COMPARE_PICTURES(shown, devicePixels(f.shown()).copy(line));
            last = shown;
        }
        QVERIFY(devicePixels(f.windowPixels()).copy(line) == buffer);
    }
};

FERNOA_TEST_ON_PRIVATE_X_SCALED(tst_PanelZoomOnXScaled, Screen * Ratio, {}, "2")

#include "tst_PanelZoomOnXScaled.moc"
