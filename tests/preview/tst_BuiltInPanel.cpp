// The built-in panel picture the program carries: its size, and the face's
// parts in their places and colours, so a picture taken with the wrong size
// or stride, or none at all, shows.
#include "preview/BuiltInPanel.h"

#include "controls/PanelFace.h"
#include "controls/PanelLayout.h"

#include <QtTest>

class tst_BuiltInPanel : public QObject
{
    Q_OBJECT
private slots:
    void sizeAndFormat();
    void partsInPlace_data();
    void partsInPlace();
    void wordsDrawnInBlack();
    void sameAsTheSixteenPlaceFaceDrawnNow();
};

void tst_BuiltInPanel::sameAsTheSixteenPlaceFaceDrawnNow()
{
    // The face the larger models draw at run time is drawn by the code that
    // drew the carried one: for sixteen places, the same pixels.
    QCOMPARE(PanelFace::draw(PanelLayout::led16()), BuiltInPanel::picture());
}

void tst_BuiltInPanel::sizeAndFormat()
{
    const QImage p = BuiltInPanel::picture();
    QCOMPARE(p.size(), QSize(522, 237));
    QCOMPARE(p.format(), QImage::Format_RGB32);
}

void tst_BuiltInPanel::partsInPlace_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("border, left") << QPoint(1, 118) << QColor(200, 200, 200);
    QTest::newRow("border, bottom right") << QPoint(515, 234) << QColor(200, 200, 200);
    QTest::newRow("face") << QPoint(480, 110) << QColor(Qt::white);
    QTest::newRow("stop-name window") << QPoint(276, 57) << QColor(96, 96, 96);
    QTest::newRow("first counter's frame") << QPoint(52, 137) << QColor(70, 70, 70);
    QTest::newRow("last counter's frame") << QPoint(451, 186) << QColor(70, 70, 70);
    QTest::newRow("first counter's place") << QPoint(53, 163) << QColor(128, 128, 128);
}

void tst_BuiltInPanel::partsInPlace()
{
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    QCOMPARE(BuiltInPanel::picture().pixelColor(at), colour);
}

void tst_BuiltInPanel::wordsDrawnInBlack()
{
    // 次は left of the stop-name window, 運 on the left of the counters.
    const QImage p = BuiltInPanel::picture();
    for (const QRect &words : {QRect(56, 34, 58, 47), QRect(8, 136, 44, 30)}) {
        int dark = 0;
        for (int y = words.top(); y <= words.bottom(); ++y)
            for (int x = words.left(); x <= words.right(); ++x)
                dark += qGray(p.pixel(x, y)) < 64;
        QVERIFY2(dark > 40, qPrintable(QStringLiteral("%1 dark pixels").arg(dark)));
    }
}

QTEST_MAIN(tst_BuiltInPanel)
#include "tst_BuiltInPanel.moc"
