// On an X server without the render extension the server shows no
// pictures, and asking it leaves the connection to it whole: the window
// still paints and shows.
#include "OnPrivateX.h"
#include "platform/ServerStrip.h"

#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class Canvas : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), colour); }

public:
    QColor colour = Qt::red;
};

}

class tst_ServerStripWithoutRender : public QObject
{
    Q_OBJECT

private slots:
    void showsNothingAndTheWindowGoesOn()
    {
        Canvas window;
        window.setGeometry(0, 0, 200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage picture(200, 40, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        ServerStrip strip;
        QVERIFY(!strip.Show(window, picture, QRect(0, 0, 200, 40), QRect(0, 0, 200, 40), 1, qRgb(0, 0, 0)));
        window.colour = Qt::green;
        window.repaint();
        QImage green(window.size(), QImage::Format_RGB32);
        green.fill(Qt::green);
        QTRY_COMPARE(window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32), green);
    }
};

FERNOA_TEST_ON_PRIVATE_X(tst_ServerStripWithoutRender, QSize(640, 480), (QStringList{QStringLiteral("-extension"), QStringLiteral("RENDER")}))

#include "tst_ServerStripWithoutRender.moc"
