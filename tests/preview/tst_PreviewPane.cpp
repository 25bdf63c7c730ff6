// The preview pane: its image always of the pane's size and white when new
// or cleared, kept across painting, and the mouse button reported.
#include "preview/PreviewPane.h"

#include <QSignalSpy>
#include <QtTest>

class tst_PreviewPane : public QObject
{
    Q_OBJECT
private slots:
    void imageOfThePanesSize();
    void keepsWhatIsDrawn();
    void reportsTheButton();
};

void tst_PreviewPane::imageOfThePanesSize()
{
    QWidget parent;
    PreviewPane pane(&parent);
    pane.setGeometry(10, 10, 220, 93);  // never shown
    QCOMPARE(pane.Image().size(), QSize(220, 93));
    QCOMPARE(pane.Image().pixel(219, 92), qRgb(255, 255, 255));
    pane.Image().fill(Qt::black);
    pane.SetPaneSize(100, 50);
    QCOMPARE(pane.size(), QSize(100, 50));
    QCOMPARE(pane.Image().size(), QSize(100, 50));
    QCOMPARE(pane.Image().pixel(0, 0), qRgb(255, 255, 255));
}

void tst_PreviewPane::keepsWhatIsDrawn()
{
    PreviewPane pane;
    pane.SetPaneSize(40, 30);
    pane.show();
    pane.Image().setPixel(5, 6, qRgb(0, 0, 0));
    pane.update();
    QCOMPARE(pane.grab().toImage().pixel(5, 6), qRgb(0, 0, 0));
    pane.hide();
    pane.show();
    QCOMPARE(pane.grab().toImage().pixel(5, 6), qRgb(0, 0, 0));
    pane.Clear();
    QCOMPARE(pane.Image().pixel(5, 6), qRgb(255, 255, 255));
    QCOMPARE(pane.grab().toImage().pixel(5, 6), qRgb(255, 255, 255));
}

void tst_PreviewPane::reportsTheButton()
{
    PreviewPane pane;
    pane.SetPaneSize(40, 30);
    pane.show();
    QSignalSpy spy(&pane, &PreviewPane::MouseDown);
    QTest::mousePress(&pane, Qt::RightButton, {}, QPoint(3, 4));
    QTest::mousePress(&pane, Qt::LeftButton, {}, QPoint(3, 4));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(spy[0][1].toPoint(), pane.mapToGlobal(QPoint(3, 4)));
    QCOMPARE(spy[1][0].value<Qt::MouseButton>(), Qt::LeftButton);
}

QTEST_MAIN(tst_PreviewPane)
#include "tst_PreviewPane.moc"
