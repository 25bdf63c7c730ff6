#pragma once
// A panel with something on every kind of control, its zoom and stream
// options kept in a temporary additions file, on the offscreen platform with two screens: a
// big one at (0, 0) that takes the panel up to 4x, and beside it a small one
// that takes it up to 2x. Call UseTwoScreens() before the application is
// made.
#include "FakeDialogs.h"
#include "PictureDifference.h"

#include "panel/Form1.h"
#include "panel/PanelActions.h"
#include "panel/PanelKeys.h"
#include "panel/PanelMenu.h"
#include "panel/PanelStream.h"
#include "panel/PanelZoom.h"
#include "controls/ChimeiCtl_MX.h"
#include "controls/M_Degit.h"
#include "platform/AdditionsFile.h"

#include <QBackingStore>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace PanelZoomScreens {

const QRect Big(0, 0, 2200, 1000);
const QRect Small(2200, 0, 1280, 720);

inline void UseTwoScreens()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screens.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the screen configuration");
    file.write(R"({"screens": [
        {"name": "big", "x": 0, "y": 0, "width": 2200, "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "small", "x": 2200, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + path.toUtf8());
}

}

// Rows of the sizes a scroll is shown at: zoom and full screen.
inline void addZoomSizes()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("1x") << 1 << false;
    QTest::newRow("2x") << 2 << false;
    QTest::newRow("4x") << 4 << false;
    QTest::newRow("full screen") << 1 << true;
}

// A long name scrolling on a clock the test moves.
struct ScrollingLine
{
    int64_t t = 0;
    ChimeiCtl_MX &line;
    explicit ScrollingLine(ChimeiCtl_MX &l) : line(l)
    {
        line.SetClock([this] { return t; });
        line.SetSpeed(200);  // 1 px a millisecond
        line.SetScrollStartWait(0);
        line.SetChimei(QStringLiteral("北海道旭川市中央区東一条通り七丁目交差点前"));
        line.advanceScroll();
    }
    void step(int ms)
    {
        t += ms;
        line.advanceScroll();
    }
};

struct PanelZoomFixture
{
    QTemporaryDir folder;
    Form1 panel;
    FakeDialogs dialogs;
    AdditionsFile additions{additionsFile()};
    PanelZoom zoom{panel, additions, dialogs};
    PanelStream stream{panel, zoom, additions, dialogs};
    PanelActions actions{zoom, stream};
    PanelMenu menu{panel, actions};
    PanelKeys keys{panel, zoom, actions};

    explicit PanelZoomFixture(QPoint at = QPoint(10, 10))
    {
        for (int i = 1; i <= 16; ++i) {
            panel.Degit[size_t(i)]->SetValue(100 + 37 * i);
            panel.lblSeiriNum[size_t(i)]->setText(QString::number(i));
        }
        panel.ChimeiCtl->SetChimei(QStringLiteral("駅前"));
        panel.move(at);
        panel.show();
        panel.SetRoundRegion();
        if (!QTest::qWaitForWindowExposed(&panel))
            qFatal("the panel is not shown");
    }

    QString additionsFile() const { return folder.filePath(QStringLiteral("fernoa4.ini")); }

    // The panel as it is on screen now.
    QImage shown() { return panel.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // What the panel's window holds now, as the window system shows it.
    QImage windowPixels()
    {
        const auto *buffer = dynamic_cast<const QImage *>(panel.backingStore()->paintDevice());
        return buffer ? buffer->convertToFormat(QImage::Format_RGB32) : QImage();
    }

    // The 1x panel now, with every pixel made an n x n block.
    QImage blocks(int n)
    {
        const int zoom = this->zoom.Zoom();
        this->zoom.SetZoom(1);
        const QImage one = shown();
        this->zoom.SetZoom(zoom);
        return one.scaled(one.size() * n, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }

    // Two clicks at this point of the window, quickly, from the window
    // system: Qt makes the double-click of them and gives it to the control
    // there.
    void doubleClick(QPoint at)
    {
        static ulong time = 1000;
        time += 10000;
        const QPointF global = panel.mapToGlobal(QPointF(at));
        using WSI = QWindowSystemInterface;
        for (ulong t : {time, time + 100}) {
            WSI::handleMouseEvent<WSI::SynchronousDelivery>(panel.windowHandle(), t, QPointF(at), global, Qt::LeftButton,
                                                            Qt::LeftButton, QEvent::MouseButtonPress);
            WSI::handleMouseEvent<WSI::SynchronousDelivery>(panel.windowHandle(), t + 20, QPointF(at), global, Qt::NoButton,
                                                            Qt::LeftButton, QEvent::MouseButtonRelease);
        }
    }

    // A point of the 1x panel at the size shown.
    QPoint at(QPoint onePanel) const { return onePanel * zoom.Scale() + QPoint(zoom.Scale() / 2, zoom.Scale() / 2); }
};
