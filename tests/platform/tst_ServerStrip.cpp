// The X server shows a stretch of a picture handed to it, every pixel made a
// block, and fills the rest of the area; what the toolkit shows of an
// exposed area afterwards is painted anew, not its own stale buffer.
#include "OnPrivateX.h"
#include "PictureDifference.h"
#include "platform/ServerStrip.h"

#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

// A window that paints itself one colour.
class Canvas : public QWidget
{
public:
    QColor colour = Qt::red;

    Canvas()
    {
        setGeometry(0, 0, 400, 300);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            qFatal("the window is not shown");
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), colour); }
};

// Every pixel of its own colour.
QImage pattern(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, ((x >> 8) << 3) | (y >> 8)));
    return image;
}

QImage onScreen(QWidget &window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

const QRgb Back = qRgb(20, 40, 60);

}

class tst_ServerStrip : public QObject
{
    Q_OBJECT

private slots:
    void showsTheStretchInBlocksAndFillsTheRest_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QRect>("from");
        QTest::addColumn<QRect>("area");
        QTest::newRow("1x") << 1 << QRect(5, 1, 100, 20) << QRect(10, 20, 120, 30);
        QTest::newRow("3x") << 3 << QRect(7, 2, 50, 10) << QRect(3, 5, 160, 40);
        // Far into a picture 16 lines wide: the scale's rounding must not
        // grow with the place.
        QTest::newRow("7x at the picture's end") << 7 << QRect(4952, 0, 40, 12) << QRect(0, 0, 300, 90);
        QTest::newRow("9x") << 9 << QRect(100, 3, 30, 8) << QRect(5, 10, 280, 80);
        QTest::newRow("stretch wider than the area") << 2 << QRect(0, 0, 200, 20) << QRect(0, 0, 100, 30);
    }

    void showsTheStretchInBlocksAndFillsTheRest()
    {
        QFETCH(int, n);
        QFETCH(QRect, from);
        QFETCH(QRect, area);
        Canvas window;
        const QImage picture = pattern(QSize(4992, 40));
        ServerStrip strip;
        QVERIFY(strip.Show(window, picture, from, area, n, Back));
        QImage expected(window.size(), QImage::Format_RGB32);
        expected.fill(Qt::red);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const int dx = x - area.left(), dy = y - area.top();
                const bool inside = dx < from.width() * n && dy < from.height() * n;
                expected.setPixel(x, y, inside ? picture.pixel(from.x() + dx / n, from.y() + dy / n) : Back);
            }
        COMPARE_PICTURES(onScreen(window), expected);
    }

    // Frame after frame, a row of one colour other than the background is
    // shown again, where the stretch has grown too; rows of the background
    // alone stay it.
    void rowsOfOneColourFrameAfterFrame()
    {
        Canvas window;
        QImage picture = pattern(QSize(300, 4));
        std::fill_n(reinterpret_cast<QRgb *>(picture.scanLine(1)), 300, qRgb(0, 0, 255));
        std::fill_n(reinterpret_cast<QRgb *>(picture.scanLine(2)), 300, Back);
        ServerStrip strip;
        const int n = 2;
        const QRect area(0, 0, 300, 4 * n);
        for (const QRect &from : {QRect(250, 0, 50, 4), QRect(249, 0, 51, 4), QRect(0, 0, 150, 4), QRect(1, 0, 150, 4)}) {
            QVERIFY(strip.Show(window, picture, from, area, n, Back));
            QImage expected(area.size(), QImage::Format_RGB32);
            expected.fill(Back);
            QPainter(&expected).drawImage(QRect(QPoint(), from.size() * n), picture, from);
            const QString d = difference(onScreen(window).copy(area), expected);
            QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("from x %1: %2").arg(from.x()).arg(d)));
        }
    }

    // A picture changed since it was handed over is handed over again.
    void aChangedPictureIsHandedOverAgain()
    {
        Canvas window;
        QImage picture = pattern(QSize(300, 40));
        ServerStrip strip;
        const QRect area(0, 0, 300, 40);
        QVERIFY(strip.Show(window, picture, area, area, 1, Back));
        picture.fill(Qt::blue);
        QVERIFY(strip.Show(window, picture, area, area, 1, Back));
        QCOMPARE(onScreen(window).copy(area), picture);
    }

    // A window the toolkit makes anew is shown into anew.
    void aWindowMadeAnewIsShownInto()
    {
        Canvas window;
        const QImage picture = pattern(QSize(300, 40));
        ServerStrip strip;
        const QRect area(0, 0, 300, 40);
        QVERIFY(strip.Show(window, picture, area, area, 1, Back));
        const WId before = window.winId();
        window.hide();
        window.windowHandle()->destroy();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.winId() != before);
        QVERIFY(strip.Show(window, picture, area, area, 1, Back));
        QCOMPARE(onScreen(window).copy(area), picture);
    }

    // The toolkit's buffer holds the window's last paint, the screen the
    // server's frame; once the window is exposed, the area shows what the
    // window paints now.
    void anExposedAreaIsPaintedAnew()
    {
        Canvas window;
        ServerStrip strip;
        const QRect area(20, 30, 200, 40);
        window.colour = Qt::green;  // painted at the next paint only
        QVERIFY(strip.Show(window, pattern(QSize(200, 40)), QRect(0, 0, 200, 40), area, 1, Back));
        {
            QWidget cover;
            cover.setGeometry(0, 0, 400, 300);
            cover.show();
            QVERIFY(QTest::qWaitForWindowExposed(&cover));
        }
        QImage green(area.size(), QImage::Format_RGB32);
        green.fill(Qt::green);
        QTRY_COMPARE_WITH_TIMEOUT(onScreen(window).copy(area), green, 3000);
    }
};

FERNOA_TEST_ON_PRIVATE_X(tst_ServerStrip, QSize(1024, 768), {})

#include "tst_ServerStrip.moc"
