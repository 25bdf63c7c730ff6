// The preview pane: its image of the pane's size, then of the ticket's, and
// white when new or cleared, kept across painting, shown whole (scaled down
// when the room is smaller than the ticket), and the mouse button reported.
#include "preview/PreviewPane.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

// A pane has two sizes, that of its image and that of the widget, and these tests follow both:
// SetPaneSize sets them together, while ShowWithin may shrink the widget alone. Drawing goes
// straight into the picture that Image() hands out, and grab() renders the widget, so what was
// stored is compared with what is seen. Each test makes its own pane, so none depends on another.
class tst_PreviewPane : public QObject
{
    Q_OBJECT
private slots:
    void imageOfThePanesSize();
    void keepsWhatIsDrawn();
    void reportsTheButton();
    void shownWholeWithin_data();
    void shownWholeWithin();
};

void tst_PreviewPane::imageOfThePanesSize()
{
    // Declared before the pane so that it is destroyed after it; a parent going first would delete
    // a child that lives on the stack.
    QWidget parent;
    PreviewPane pane(&parent);
    pane.setGeometry(10, 10, 220, 93);  // never shown
    QCOMPARE(pane.Image().size(), QSize(220, 93));
    QCOMPARE(pane.Image().pixel(219, 92), qRgb(255, 255, 255));
    // Blackened so that white after the resize proves a fresh image and not the old one cropped.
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
    // Hiding and showing again must not lose the drawing, since the image and not the screen holds
    // it.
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
    // The press is given in the pane's coordinates, the signal carries screen coordinates.
    QCOMPARE(spy[0][1].toPoint(), pane.mapToGlobal(QPoint(3, 4)));
    QCOMPARE(spy[1][0].value<Qt::MouseButton>(), Qt::LeftButton);
}

void tst_PreviewPane::shownWholeWithin_data()
{
    QTest::addColumn<QSize>("ticket");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("fits") << QSize(240, 300) << QSize(400, 600) << QSize(240, 300);
    QTest::newRow("fits exactly") << QSize(240, 300) << QSize(240, 300) << QSize(240, 300);
    // The height decides: 500 / 1000 halves the ticket, so 400 becomes 200. In the next row the
    // width does, 500 / 1000, and 400 high becomes 200. A ticket that fits is not enlarged.
    QTest::newRow("too tall") << QSize(400, 1000) << QSize(600, 500) << QSize(200, 500);
    QTest::newRow("too wide") << QSize(1000, 400) << QSize(500, 600) << QSize(500, 200);
}

void tst_PreviewPane::shownWholeWithin()
{
    QFETCH(QSize, ticket);
    QFETCH(QSize, room);
    QFETCH(QSize, shown);
    PreviewPane pane;
    QSignalSpy sized(&pane, &PreviewPane::PaneSizeChanged);
    pane.SetPaneSize(ticket.width(), ticket.height());
    // Counted before ShowWithin, so it speaks for SetPaneSize alone.
    QCOMPARE(sized.size(), 1);
    pane.ShowWithin(room);
    QCOMPARE(pane.size(), shown);
    // The image keeps the ticket's size; the pane shows all of it: its left
    // half black, its right half white, at any scale.
    QCOMPARE(pane.Image().size(), ticket);
    // The temporary painter ends with this statement, so the image is finished before grab() reads
    // it.
    QPainter(&pane.Image()).fillRect(0, 0, ticket.width() / 2, ticket.height(), Qt::black);
    pane.show();
    const QImage seen = pane.grab().toImage();
    QCOMPARE(seen.size(), shown);
    for (int y : {0, shown.height() / 2, shown.height() - 1}) {
        QCOMPARE(qGray(seen.pixel(2, y)), 0);
        // Three pixels off the middle, as scaling may blend the two halves where they meet. For
        // 200 wide, columns 97 and 103 are read.
        QCOMPARE(qGray(seen.pixel(shown.width() / 2 - 3, y)), 0);
        QCOMPARE(qGray(seen.pixel(shown.width() / 2 + 3, y)), 255);
        QCOMPARE(qGray(seen.pixel(shown.width() - 1, y)), 255);
    }
}

QTEST_MAIN(tst_PreviewPane)
#include "tst_PreviewPane.moc"
