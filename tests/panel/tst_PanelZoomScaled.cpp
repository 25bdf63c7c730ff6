// The panel with Qt's own scaling (QT_SCALE_FACTOR=2): the face, the
// counters' segments and the stop-name dots are drawn in whole-pixel blocks
// at 1x, and the panel zoomed is the scaled 1x panel in whole-pixel blocks.
#include "PanelZoomFixture.h"

#include "preview/BuiltInPanel.h"

#include <QApplication>

namespace {

// A control as it draws itself at 1x, every pixel made a 2 x 2 block.
QImage doubled(QWidget *control)
{
    QImage one(control->size(), QImage::Format_RGB32);
    one.setDevicePixelRatio(1);
    control->render(&one, QPoint(), QRegion(), QWidget::RenderFlags());
    return one.scaled(one.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage physical(const QImage &shown, const QRect &logical)
{
    QImage part = shown.copy(QRect(logical.topLeft() * 2, logical.size() * 2));
    part.setDevicePixelRatio(1);
    return part;
}

}

class tst_PanelZoomScaled : public QObject
{
    Q_OBJECT

private slots:
    void scaledByTwo()
    {
        PanelZoomFixture f;
        QCOMPARE(f.panel.devicePixelRatioF(), 2.0);
        const QImage shown = f.shown();
        QCOMPARE(shown.size(), QSize(1044, 474));
        // The face beside the controls.
        const QRect face(0, 0, 50, 237);
        QImage picture = BuiltInPanel::picture().copy(face).convertToFormat(QImage::Format_RGB32);
        COMPARE_PICTURES(physical(shown, face).copy(12, 12, 76, 450),
                         picture.scaled(picture.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation).copy(12, 12, 76, 450));
        for (QWidget *control : {static_cast<QWidget *>(f.panel.Degit[1]), static_cast<QWidget *>(f.panel.Degit[16]),
                                 static_cast<QWidget *>(f.panel.ChimeiCtl)})
            COMPARE_PICTURES(physical(shown, control->geometry()), doubled(control));
    }

    void zoomedIsTheScaledPanelInWholePixels()
    {
        PanelZoomFixture f;
        QCOMPARE(f.zoom.LargestFitting(), 2);  // 1100 x 500 logical
        const QImage one = f.shown();
        f.zoom.SetZoom(2);
        QCOMPARE(f.panel.size(), QSize(1044, 474));
        const QImage shown = f.shown();
        COMPARE_PICTURES(shown, one.scaled(one.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        f.panel.Degit[4]->SetValue(555);
        QCoreApplication::processEvents();
        COMPARE_PICTURES(f.shown(), f.blocks(2));
    }
};

int main(int argc, char *argv[])
{
    PanelZoomScreens::UseTwoScreens();
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    tst_PanelZoomScaled test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PanelZoomScaled.moc"
