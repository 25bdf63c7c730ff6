/*
 * Checks the panel's window on two levels. Layout, outline and dragging are tried on a bare Form1,
 * where a test itself does whatever the panel needs first, such as cutting the outline or showing
 * the window. Closing and the state after start are tried on a whole Simulator in a temporary
 * folder, with FakeDialogs recording the messages instead of showing them. No state passes from
 * one test to the next, as each builds its own objects.
 */
#include "FakeDialogs.h"
#include "StartSimulator.h"

#include "panel/Form1.h"
#include "app/Simulator.h"
#include "app/frmCtl.h"
#include "controls/M_Degit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

class tst_Form1 : public QObject
{
    Q_OBJECT

private slots:
    void windowAndLayout()
    {
        Form1 f;
        QCOMPARE(f.size(), QSize(522, 237));
        QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
        // Two rows of eight, numbered from 1. Counter 10 has col = 9 % 8 = 1, so it is expected at
        // x = 53 + 57 = 110 in the lower row at y = 187, with its label at (109, 168).
        for (int i = 1; i <= 16; ++i) {
            const int col = (i - 1) % 8;
            const QRect expected(53 + 57 * col, i <= 8 ? 138 : 187, 51, 26);
            QCOMPARE(f.Degit[size_t(i)]->geometry(), expected);
            QCOMPARE(f.Degit[size_t(i)]->Keta(), 3);
            QCOMPARE(f.Degit[size_t(i)]->DegitSize(), 1);
            const QRect label(i <= 8 ? 52 + 57 * col : 52 + 57 * col, i <= 8 ? 121 : 168, 52, 16);
            QCOMPARE(f.lblSeiriNum[size_t(i)]->geometry(), label);
            QCOMPARE(f.lblSeiriNum[size_t(i)]->alignment(), Qt::AlignCenter);
        }
        // Element 0 of both arrays is no part of the rows and must stay hidden, so code that walks
        // the counters starts at 1.
        QVERIFY(f.Degit[0]->isHidden());
        QVERIFY(f.lblSeiriNum[0]->isHidden());
        for (M_Degit *t : f.TimeDegit) {
            QVERIFY(t->isHidden());
            QCOMPARE(t->Keta(), 2);
        }
        QCOMPARE(f.TimeDegit[0]->geometry(), QRect(288, 4, 26, 20));
        QCOMPARE(f.TimeDegit[1]->geometry(), QRect(315, 4, 26, 20));
        QCOMPARE(f.Picture().size(), QSize(522, 237));
    }

    // The panel is 522 x 237, so 521 and 236 are its last column and row. The rows at 8 and at (4,
    // 4) keep the corner from being cut too deeply, those at 0 and 1 from being cut too little.
    void roundedOutline_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("inside");
        QTest::newRow("top-left corner") << QPoint(0, 0) << false;
        QTest::newRow("top-left diagonal") << QPoint(1, 1) << false;
        QTest::newRow("top-right corner") << QPoint(521, 0) << false;
        QTest::newRow("bottom-left corner") << QPoint(0, 236) << false;
        QTest::newRow("bottom-right corner") << QPoint(521, 236) << false;
        QTest::newRow("top edge past the curve") << QPoint(8, 0) << true;
        QTest::newRow("left edge past the curve") << QPoint(0, 8) << true;
        QTest::newRow("inside the corner curve") << QPoint(4, 4) << true;
        QTest::newRow("middle") << QPoint(261, 118) << true;
    }

    void roundedOutline()
    {
        QFETCH(QPoint, point);
        QFETCH(bool, inside);
        Form1 f;
        // A widget without a mask gives an empty region, which contains no point, so the rows
        // inside need this call.
        f.SetRoundRegion();
        QCOMPARE(f.mask().contains(point), inside);
    }

    void dragMovesOnlyByLeftButtonOnFace_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("moves");
        QTest::newRow("left on face") << Qt::LeftButton << "face" << true;
        QTest::newRow("right on face") << Qt::RightButton << "face" << false;
        QTest::newRow("middle on face") << Qt::MiddleButton << "face" << false;
        QTest::newRow("left on counter") << Qt::LeftButton << "counter" << false;
        QTest::newRow("left on label") << Qt::LeftButton << "label" << false;
    }

    // A QLabel leaves a press unaccepted by default and Qt then offers it to the parent, so the
    // label row also checks that the panel does not take such a press for its own.
    void dragMovesOnlyByLeftButtonOnFace()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QString, where);
        QFETCH(bool, moves);
        Form1 f;
        f.move(100, 100);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.lblSeiriNum[3]->setText(QStringLiteral("３"));
        QWidget *target = &f;
        QPoint at(20, 20);
        if (where == "counter") {
            target = f.Degit[3];
            at = QPoint(10, 10);
        } else if (where == "label") {
            target = f.lblSeiriNum[3];
            at = QPoint(26, 8);
        }
        const QPoint start = f.pos();
        QTest::mousePress(target, button, Qt::NoModifier, at);
        // The move is built by hand to carry the held button. Its global position is worked out
        // before the panel moves; from (20, 20) on the face it is local (50, 35), a drag of (30,
        // 15).
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(30, 15)), target->mapToGlobal(QPointF(at + QPoint(30, 15))),
                         button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QTest::mouseRelease(target, button, Qt::NoModifier, at + QPoint(30, 15));
        QCOMPARE(f.pos() != start, moves);
        if (moves)
            QCOMPARE(f.pos(), start + QPoint(30, 15));
    }

    // A close request on the panel asks the console's close question; the
    // panel stays, and on "No" the program runs on.
    void closingThePanelAsksTheConsole()
    {
        QTemporaryDir dir;
        FakeDialogs dialogs;
        Simulator sim(dir.path(), QStringLiteral("fernoa4"), dialogs);
        int ended = 0;
        // Counts exits, so an unwanted one shows as a number.
        sim.SetExitHandler([&ended] { ++ended; });
        QVERIFY(startSimulator(sim));
        // close() returns false when the close event is refused.
        QVERIFY(!sim.panel().close());
        QVERIFY(sim.panel().isVisible());
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].prompt, QStringLiteral("フェルノアを終了しますか？"));
        QVERIFY(sim.console().isVisible());
        QCOMPARE(ended, 0);
    }

    void startsAtTopLeftWithBlankCounters()
    {
        QTemporaryDir dir;
        FakeDialogs dialogs;
        Simulator sim(dir.path(), QStringLiteral("fernoa4"), dialogs);
        sim.start();
        QCOMPARE(sim.panel().pos(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
        for (int i = 1; i <= 16; ++i)
            QCOMPARE(sim.panel().Degit[size_t(i)]->Value().toString(), QString());
        // The test never calls SetRoundRegion() here, so the cut corner shows that start() has
        // done it.
        QVERIFY(!sim.panel().mask().contains(QPoint(0, 0)));
        QVERIFY(dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(tst_Form1)
#include "tst_Form1.moc"
