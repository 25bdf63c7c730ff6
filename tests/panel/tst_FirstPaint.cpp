// What waits for a window's first paint runs once, after that paint, or at
// the deadline when the window is not painted by then.
#include "panel/FirstPaint.h"

#include <QTest>
#include <QWidget>

using namespace std::chrono_literals;

namespace {

// Counts a window's paints.
class Paints : public QObject
{
public:
    explicit Paints(QWidget &window) { window.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

}

class tst_FirstPaint : public QObject
{
    Q_OBJECT

private slots:
    void runsOnceAfterTheFirstPaint()
    {
        QWidget window;
        window.resize(200, 100);
        Paints paints(window);
        int runs = 0, paintsBefore = -1;
        FirstPaint first(window, [&] {
            ++runs;
            paintsBefore = paints.count;
        });
        window.show();
        QCOMPARE(runs, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(runs, 1);
        QCOMPARE(paintsBefore, 1);
        window.repaint();
        QTest::qWait(50);
        QCOMPARE(runs, 1);
    }

    // A window never painted does not hold back what waits for it, and a
    // paint after the deadline does not run it again.
    void runsAtTheDeadlineWithoutAPaint()
    {
        QWidget window;
        window.resize(200, 100);
        int runs = 0;
        FirstPaint first(window, [&] { ++runs; }, 50ms);
        QTest::qWait(20);
        QCOMPARE(runs, 0);
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 2000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);
        QCOMPARE(runs, 1);
    }

    // Painted in time, the deadline passes without a second run.
    void deadlineAfterThePaintDoesNotRunAgain()
    {
        QWidget window;
        window.resize(200, 100);
        int runs = 0;
        FirstPaint first(window, [&] { ++runs; }, 100ms);
        window.show();
        QTRY_COMPARE(runs, 1);
        QTest::qWait(200);
        QCOMPARE(runs, 1);
    }
};

QTEST_MAIN(tst_FirstPaint)
#include "tst_FirstPaint.moc"
