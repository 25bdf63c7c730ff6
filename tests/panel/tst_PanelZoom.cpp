// The panel at 1x to 4x and full screen: each size is the 1x panel scaled by
// whole pixels, changes show at once, the cut corners, dragging and the
// counters' double-click work at every size; a scrolling frame is written
// into the window's line rectangle only, with no repaint; the console kept reachable beside
// or above the grown panel; the menu, the keys, full screen on the panel's
// screen, and the size kept in the additions file, restored and clamped to
// the screen.
#include "PanelZoomFixture.h"

#include "FakeDialogs.h"
#include "NamedPipe.h"
#include "StartSimulator.h"
#include "app/ConsoleReach.h"
#include "app/Simulator.h"
#include "app/frmCtl.h"
#include "platform/RunTimeError.h"
#include "platform/Units.h"
#include "settings/SettingsRecords.h"

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>

using namespace PanelZoomScreens;

namespace {

// Matches by the start of the text, so anything the menu appends to the label doesn't matter, and
// the first match in menu order wins. Returns null when nothing matches. The tests use the result
// without checking it, so the text they pass has to be in the menu.
QAction *action(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text().startsWith(text))
            return a;
    return nullptr;
}

// The paint events that reach the panel and every control on it (wherever
// they sit), and the regions they ask to paint.
class PaintLog : public QObject
{
public:
    // Only the panel and the descendants it has at this moment are watched. A widget added later
    // needs a new log. Qt drops the filters by itself when the log is destroyed.
    explicit PaintLog(QWidget &panel)
    {
        panel.installEventFilter(this);
        for (QWidget *w : panel.findChildren<QWidget *>())
            w->installEventFilter(this);
    }
    // In order of arrival, with each region in the coordinates of the widget it is paired with. It
    // grows until a test clears it.
    QList<std::pair<QObject *, QRegion>> paints;

protected:
    // Returning false lets the event go on to its widget, so logging does not change what is
    // painted.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            paints.append({watched, static_cast<QPaintEvent *>(event)->region()});
        return false;
    }
};

// The settings object writes its values out when it is destroyed at the end of the function, so
// the file is complete once this returns. Keys in the map come without their group: "Zoom" is
// stored as "Panel/Zoom".
void writeAdditions(const QString &file, const QVariantMap &panel)
{
    QSettings s(file, QSettings::IniFormat);
    // A value of another group, there so that a test can check that saving the panel's size leaves
    // the rest of the file alone.
    s.setValue(QStringLiteral("Voice/Speed"), 3);
    for (auto it = panel.begin(); it != panel.end(); ++it)
        s.setValue(QStringLiteral("Panel/") + it.key(), it.value());
}

}

class tst_PanelZoom : public QObject
{
    Q_OBJECT

private slots:
    void eachSizeIsTheOnePanelInWholePixels_data()
    {
        QTest::addColumn<int>("zoom");
        for (int n = 1; n <= 4; ++n)
            QTest::addRow("%dx", n) << n;
    }

    void eachSizeIsTheOnePanelInWholePixels()
    {
        QFETCH(int, zoom);
        PanelZoomFixture f;
        // The reference is the panel's own picture before any zoom call, so the test needs no
        // stored image. It has to be taken before SetZoom().
        const QImage one = f.shown();
        QCOMPARE(one.size(), QSize(522, 237));
        f.zoom.SetZoom(zoom);
        QCOMPARE(f.zoom.Scale(), zoom);
        QCOMPARE(f.panel.size(), QSize(522, 237) * zoom);
        // Fast transformation repeats pixels without blending, so a single smoothed or shifted
        // pixel in the panel's own scaling makes the comparison fail.
        const QImage shown = f.shown();
        COMPARE_PICTURES(shown, one.scaled(one.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }

    // What the controls draw while scaled shows scaled at once.
    void changesShowAtEverySize()
    {
        PanelZoomFixture f;
        f.zoom.SetZoom(3);
        f.panel.Degit[5]->SetValue(987);
        f.panel.lblSeiriNum[12]->setText(QStringLiteral("99"));
        f.panel.ChimeiCtl->SetChimei(QStringLiteral("市役所"));
        // The picture is replaced by one of the same size in a single plain colour that the check
        // at the end can look for.
        QImage picture = f.panel.Picture();
        picture.fill(QColor(20, 40, 60));
        f.panel.SetPicture(picture);
        QCoreApplication::processEvents();
        const QImage shown = f.shown();
        COMPARE_PICTURES(shown, f.blocks(3));
        // The comparison alone would also pass if both sides still had the old picture. This
        // pixel, (300, 10) on the 1x panel and (900, 30) at 3x, shows that the new one arrived.
        QVERIFY(shown.pixelColor(3 * 300, 3 * 10) == QColor(20, 40, 60));
    }

    // Frame after frame of a scroll, each size shows the 1x panel of that
    // moment in whole-pixel blocks.
    void scrollingShowsAtEverySize_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("2x") << 2 << false;
        QTest::newRow("3x") << 3 << false;
        // The zoom of 1 does not set the size here: at full screen the scale comes from the
        // screen, so the test asks Scale() for it.
        QTest::newRow("full screen") << 1 << true;
    }

    void scrollingShowsAtEverySize()
    {
        QFETCH(int, zoom);
        QFETCH(bool, fullScreen);
        PanelZoomFixture f;
        f.zoom.SetZoom(zoom);
        f.zoom.SetFullScreen(fullScreen);
        ScrollingLine scroll(*f.panel.ChimeiCtl);
        const int n = f.zoom.Scale();
        // The window fills the screen at full screen, so the panel has to be cut out of it. On the
        // 2200 by 1000 screen at scale 4 the panel is 2088 by 948, which puts its corner at (56,
        // 26). Otherwise the window is the panel and the offset is zero.
        const QRect panel(fullScreen ? (QPoint(Big.width(), Big.height()) - QPoint(522, 237) * n) / 2 : QPoint(),
                          QSize(522, 237) * n);
        // On, a pixel at a time, by a cell and into the blank after the name.
        for (int ms : {1, 1, 39, 500, 700}) {
            scroll.step(ms);
            // Taken before the size is changed. No scroll step lies between this picture and the
            // 1x one below, so both show the same moment of the scroll.
            const QImage shown = f.shown().copy(panel);
            f.zoom.SetFullScreen(false);
            f.zoom.SetZoom(1);
            const QImage one = f.shown();
            // Puts the size under test back, so that the next step is again made while scaled and
            // not at 1x.
            f.zoom.SetZoom(zoom);
            f.zoom.SetFullScreen(fullScreen);
            const QImage expected = one.scaled(one.size() * n, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            // The corners cut away are not the panel's at full screen.
            const QRect inner = QRect(QPoint(), expected.size()).adjusted(8 * n, 8 * n, -8 * n, -8 * n);
            // At 2x, for example, 16 pixels are left out along each edge of the 1044 by 474
            // picture, and the middle 1012 by 442 are compared.
            COMPARE_PICTURES(shown.copy(inner), expected.copy(inner));
        }
    }

    // A frame of the scroll is written straight into the window, at once
    // and with no repaint: the window's pixels change inside the line's
    // (scaled) rectangle only, to what the panel draws of that moment.
    void scrollFrameIsWrittenStraightIntoTheWindow_data() { addZoomSizes(); }

    void scrollFrameIsWrittenStraightIntoTheWindow()
    {
        QFETCH(int, zoom);
        QFETCH(bool, fullScreen);
        PanelZoomFixture f;
        f.zoom.SetZoom(zoom);
        f.zoom.SetFullScreen(fullScreen);
        ScrollingLine scroll(*f.panel.ChimeiCtl);
        // Lets the painting caused by the resize and the start of the scroll finish now, before
        // the log is installed, so that it is not counted against the first frame.
        QCoreApplication::processEvents();
        const int n = f.zoom.Scale();
        const QPoint offset = fullScreen ? (QPoint(Big.width(), Big.height()) - QPoint(522, 237) * n) / 2 : QPoint();
        // Read after zooming and still in 1x pixels: the controls keep their 1x geometry at every
        // size, and the scaled place is worked out from it.
        const QRect line = f.panel.ChimeiCtl->geometry();
        const QRect scaled(offset + line.topLeft() * n, line.size() * n);
        PaintLog log(f.panel);
        for (int frame = 0; frame < 5; ++frame) {
            log.paints.clear();  // the last frame's grab below paints
            // The window's pixels are read as they stand, before and after the step, so that the
            // difference is the work of that one frame.
            const QImage before = f.windowPixels();
            scroll.step(16);
            const QImage after = f.windowPixels();
            // This has to come before the call to shown() at the end of the loop, which paints the
            // panel and would fill the log.
            QCOMPARE(log.paints.size(), 0);
            // Grows into the bounding box of all differing pixels. The box lies within the line's
            // rectangle exactly when every one of those pixels does.
            QRect changed;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    if (after.pixel(x, y) != before.pixel(x, y))
                        changed |= QRect(x, y, 1, 1);
            // A frame that changed nothing would leave the box empty and prove nothing, so each
            // step has to alter at least one pixel.
            QVERIFY(!changed.isEmpty());
            QVERIFY2(scaled.contains(changed), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(changed.x()).arg(changed.y())
                                                              .arg(changed.width()).arg(changed.height())));
            // What was written straight into the window has to match what a full paint of the
            // panel gives for the same moment.
            COMPARE_PICTURES(after.copy(scaled), f.shown().copy(scaled));
        }
    }

    // A control laid over the line stays over it, filled or see-through:
    // the frame is repainted under it instead of written over it.
    void scrollFrameLeavesWhatCoversTheLine_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::newRow("filled") << true;
        QTest::newRow("see-through") << false;
    }

    void scrollFrameLeavesWhatCoversTheLine()
    {
        QFETCH(bool, filled);
        PanelZoomFixture f;
        const QRect line = f.panel.ChimeiCtl->geometry();
        // Declared after the fixture, so it is destroyed first and leaves the panel's list of
        // children. The panel therefore never tries to delete an object that lives on the stack.
        QLabel cover(QStringLiteral("■■"), &f.panel);
        // With this off, the label draws only its blue text and the moving line shows through
        // between the glyphs. With it on, the green background hides the line.
        cover.setAutoFillBackground(filled);
        QPalette palette = cover.palette();
        palette.setColor(QPalette::Window, QColor(0, 200, 0));
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        cover.setPalette(palette);
        // The panel stays at 1x in this test, so the label's geometry can be used below on the
        // window's pixels without scaling. It covers 60 pixels of the line's width over its full
        // height.
        cover.setGeometry(line.left() + 100, line.top(), 60, line.height());
        cover.show();
        ScrollingLine scroll(*f.panel.ChimeiCtl);
        QCoreApplication::processEvents();
        for (int frame = 0; frame < 3; ++frame) {
            scroll.step(16);
            const QImage shown = f.windowPixels();
            const QImage covered = shown.copy(cover.geometry());
            // Counts pixels of exactly the text colour. Blended glyph edges don't count, which is
            // why the check below asks for a modest number and not for a full area.
            int blue = 0;
            for (int y = 0; y < covered.height(); ++y)
                for (int x = 0; x < covered.width(); ++x)
                    blue += covered.pixel(x, y) == qRgb(0, 0, 255);
            QVERIFY2(blue > 20, qPrintable(QString::number(blue)));
            // Compares the whole line, covered and uncovered parts alike, so text scrolled over
            // the label or left stale beside it would show.
            COMPARE_PICTURES(shown.copy(line), f.shown().copy(line));
        }
    }

    void cornersAreCutAtEverySize_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPoint>("point");  // on the 1x panel
        QTest::addColumn<bool>("inside");
        // Begins at 2x because the test itself checks the 1x mask first, for every row.
        for (int n = 2; n <= 4; ++n) {
            QTest::addRow("%dx top-left corner", n) << n << QPoint(0, 0) << false;
            QTest::addRow("%dx bottom-right corner", n) << n << QPoint(521, 236) << false;
            QTest::addRow("%dx top-right corner", n) << n << QPoint(521, 0) << false;
            QTest::addRow("%dx inside the curve", n) << n << QPoint(4, 4) << true;
            QTest::addRow("%dx edge middle", n) << n << QPoint(261, 0) << true;
        }
    }

    void cornersAreCutAtEverySize()
    {
        QFETCH(int, zoom);
        QFETCH(QPoint, point);
        QFETCH(bool, inside);
        PanelZoomFixture f;
        QCOMPARE(f.panel.mask().contains(point), inside);
        f.zoom.SetZoom(zoom);
        // One 1x pixel becomes a square of zoom by zoom pixels, and the whole square has to be on
        // the same side of the outline. At 3x the point (4, 4) stands for x and y from 12 to 14.
        for (int dx = 0; dx < zoom; ++dx)
            for (int dy = 0; dy < zoom; ++dy)
                QCOMPARE(f.panel.mask().contains(point * zoom + QPoint(dx, dy)), inside);
        f.zoom.SetZoom(1);
        QCOMPARE(f.panel.mask().contains(point), inside);
        // This point is outside the 522 by 237 panel but inside a 3x one of 1566 by 711, so a mask
        // left over from a larger size would be caught.
        QCOMPARE(f.panel.mask().contains(QPoint(700, 300)), false);
    }

    void draggingAtEverySize_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("moves");
        for (int n = 2; n <= 4; n += 2) {
            QTest::addRow("%dx face", n) << n << "face" << true;
            QTest::addRow("%dx counter", n) << n << "counter" << false;
            QTest::addRow("%dx label", n) << n << "label" << false;
            QTest::addRow("%dx stop-name line", n) << n << "line" << false;
        }
    }

    void draggingAtEverySize()
    {
        QFETCH(int, zoom);
        QFETCH(QString, where);
        QFETCH(bool, moves);
        PanelZoomFixture f(QPoint(20, 20));
        f.zoom.SetZoom(zoom);
        // "face" is left out on purpose: the lookup then gives null and the point stays at (20,
        // 20) on the panel itself.
        const QMap<QString, QWidget *> controls{{QStringLiteral("counter"), f.panel.Degit[3]},
                                                {QStringLiteral("label"), f.panel.lblSeiriNum[3]},
                                                {QStringLiteral("line"), f.panel.ChimeiCtl}};
        QPoint one(20, 20);
        if (QWidget *c = controls.value(where))
            one = c->geometry().center();
        const QPoint at = f.at(one);
        // Read after zooming, since growing can shift the panel to keep it on its screen.
        const QPoint start = f.panel.pos();
        // All the mouse events go to the panel, even for a point on a control, so the panel has to
        // work out what lies under the pointer at the current scale.
        QTest::mousePress(&f.panel, Qt::LeftButton, Qt::NoModifier, at);
        // Built by hand so that the event says the left button is held during the move. The global
        // position is taken before the panel has moved.
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(30, 15)), f.panel.mapToGlobal(QPointF(at + QPoint(30, 15))),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f.panel, &move);
        QTest::mouseRelease(&f.panel, Qt::LeftButton, Qt::NoModifier, at + QPoint(30, 15));
        // The panel follows the pointer in screen pixels: a move by (30, 15) shifts it by just
        // that at 2x and 4x alike, not by a multiple.
        QCOMPARE(f.panel.pos(), moves ? start + QPoint(30, 15) : start);
    }

    void counterDoubleClickAtEverySize_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("fullScreen");
        for (int n = 1; n <= 4; ++n)
            QTest::addRow("%dx", n) << n << false;
        QTest::newRow("full screen") << 1 << true;
    }

    // The double-click reaches the counter under the pointer and only it.
    void counterDoubleClickAtEverySize()
    {
        QFETCH(int, zoom);
        QFETCH(bool, fullScreen);
        PanelZoomFixture f;
        f.zoom.SetZoom(zoom);
        f.zoom.SetFullScreen(fullScreen);
        QSignalSpy eleven(f.panel.Degit[11], &M_Degit::DblClick);
        QSignalSpy twelve(f.panel.Degit[12], &M_Degit::DblClick);
        const QRect counter = f.panel.Degit[11]->geometry();
        const int n = f.zoom.Scale();
        const QPoint offset = fullScreen ? (QPoint(Big.width(), Big.height()) - QPoint(522, 237) * n) / 2 : QPoint();
        // The last window pixel that still belongs to the counter. QRect's bottomRight() is the
        // last pixel inside, and at 3x its block ends 2 pixels further on, hence n - 1.
        f.doubleClick(offset + counter.bottomRight() * n + QPoint(n - 1, n - 1));
        QCOMPARE(eleven.size(), 1);
        // The first window pixel to the right of the counter. The count has to stay at 1, and the
        // neighbouring counter must not take the click either.
        f.doubleClick(offset + (counter.topRight() + QPoint(1, 0)) * n);
        QCOMPARE(eleven.size(), 1);
        QCOMPARE(twelve.size(), 0);
    }

    void menuChoosesTheSize()
    {
        PanelZoomFixture f;
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(30, 30), f.panel.mapToGlobal(QPoint(30, 30)));
        QCoreApplication::sendEvent(f.panel.Degit[2], &click);  // passed on by the counter, as on the face
        QMenu *menu = f.menu.Menu();
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(action(menu, QStringLiteral("1倍"))->isChecked());
        action(menu, QStringLiteral("3倍"))->trigger();
        QCOMPARE(f.zoom.Zoom(), 3);
        QCOMPARE(f.panel.size(), QSize(1566, 711));
        // The menu is closed first, so that the next wait for it to be visible cannot be met by
        // the showing before.
        menu->hide();
        // This point exists only on the grown panel, as the 1x one is 522 pixels wide. The menu
        // has to open there too, and its check mark has to have moved to 3x.
        QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(900, 300), f.panel.mapToGlobal(QPoint(900, 300)));
        QCoreApplication::sendEvent(&f.panel, &again);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(action(menu, QStringLiteral("3倍"))->isChecked());
        action(menu, QStringLiteral("全画面表示"))->trigger();
        QVERIFY(f.zoom.FullScreen());
        QCOMPARE(f.panel.geometry(), Big);
        menu->hide();
    }

    // Sizes beyond the panel's screen cannot be chosen.
    void menuOffersTheSizesThatFit()
    {
        PanelZoomFixture f(Small.topLeft() + QPoint(10, 10));
        // Two panels' width is 1044 and fits into 1280 pixels. Three would need 1566.
        QCOMPARE(f.zoom.LargestFitting(), 2);
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(30, 30), f.panel.mapToGlobal(QPoint(30, 30)));
        QCoreApplication::sendEvent(&f.panel, &click);
        QMenu *menu = f.menu.Menu();
        QVERIFY(action(menu, QStringLiteral("2倍"))->isEnabled());
        QVERIFY(!action(menu, QStringLiteral("3倍"))->isEnabled());
        QVERIFY(!action(menu, QStringLiteral("4倍"))->isEnabled());
        menu->hide();
    }

    void ctrlPlusAndMinus()
    {
        PanelZoomFixture f(QPoint(0, 0));
        // The equals key counts as plus, as does the plus of the keypad. The fourth press comes
        // when 4x is already reached, and the last has no Ctrl, so neither changes the size.
        const QList<std::pair<int, Qt::KeyboardModifiers>> presses{
            {Qt::Key_Plus, Qt::ControlModifier}, {Qt::Key_Equal, Qt::ControlModifier},
            {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier}, {Qt::Key_Plus, Qt::ControlModifier},
            {Qt::Key_Minus, Qt::ControlModifier}, {Qt::Key_Plus, Qt::NoModifier}};
        const QList<int> zooms{2, 3, 4, 4, 3, 3};
        for (qsizetype i = 0; i < presses.size(); ++i) {
            QTest::keyClick(&f.panel, Qt::Key(presses[i].first), presses[i].second);
            QCOMPARE(f.zoom.Zoom(), zooms[i]);
        }
        // One press more than it takes, and then one again: from 3x the sizes go 2, 1, 1, 1, so
        // the lower end holds.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(&f.panel, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(f.zoom.Zoom(), 1);
        QCOMPARE(f.panel.size(), QSize(522, 237));
    }

    // A grown panel stays on its screen.
    void grownPanelStaysOnItsScreen()
    {
        // From here a 4x panel of 2088 by 948 would reach far beyond the right and bottom edges.
        PanelZoomFixture f(QPoint(1500, 700));
        f.zoom.SetZoom(4);
        QVERIFY(Big.contains(f.panel.geometry()));
        // The panel is pushed back only as far as needed, to (112, 52), so it touches both edges.
        // QRect's bottomRight() is inclusive, hence 2199 and 999 on a screen of 2200 by 1000.
        QCOMPARE(f.panel.geometry().bottomRight(), QPoint(2199, 999));
    }

    void fullScreenOnThePanelsScreen_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<int>("scale");
        QTest::newRow("big screen") << QPoint(40, 30) << Big << 4;        // 2200 / 522, 1000 / 237
        QTest::newRow("small screen") << Small.topLeft() + QPoint(20, 20) << Small << 2;  // 1280 / 522
    }

    // F11: the panel's screen all black but the panel, centred at the
    // largest whole size and cut to its rounded outline; Esc back to the
    // size and place before.
    void fullScreenOnThePanelsScreen()
    {
        QFETCH(QPoint, at);
        QFETCH(QRect, screen);
        QFETCH(int, scale);
        PanelZoomFixture f(at);
        // Taken at 1x, because the expected picture below scales this outline itself. After
        // SetZoom() the mask would already be scaled.
        const QRegion outline = f.panel.mask();
        f.zoom.SetZoom(2);
        const QPoint before = f.panel.pos();
        // Made before F11, while the window still holds only the panel. It already has the scale
        // that full screen is expected to use.
        const QImage panel = f.blocks(scale);
        QTest::keyClick(&f.panel, Qt::Key_F11);
        QVERIFY(f.zoom.FullScreen());
        QCOMPARE(f.zoom.Scale(), scale);
        QCOMPARE(f.panel.geometry(), screen);
        // With no mask the window covers its whole screen. The rounded corners are therefore
        // painted black and not cut out of the window.
        QVERIFY(f.panel.mask().isEmpty());
        const QImage shown = f.shown();
        const QRect inside(QPoint((screen.width() - panel.width()) / 2, (screen.height() - panel.height()) / 2), panel.size());
        QImage black(shown.size(), QImage::Format_RGB32);
        black.fill(Qt::black);
        QPainter p(&black);
        // The 1x outline is enlarged first and then moved to the panel's place. The other way
        // round, the offset would be multiplied as well.
        p.setClipRegion(QTransform::fromScale(scale, scale).map(outline).translated(inside.topLeft()));
        p.drawImage(inside.topLeft(), panel);
        p.end();
        COMPARE_PICTURES(shown, black);
        // Just outside the outline at each corner: black, not the picture's corner.
        for (const QPoint &corner : {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight()})
            QCOMPARE(shown.pixelColor(corner), QColor(Qt::black));
        // The settings file keeps the place the panel has outside full screen.
        PanelPosition kept;
        f.panel.GetFormInfo(kept);
        // The record holds twips while pos() gives pixels, so the expected place is converted
        // before comparing.
        QCOMPARE(QPoint(kept.PanelLeft, kept.PanelTop), before * Units::TwipsPerPixel);
        QTest::keyClick(&f.panel, Qt::Key_Escape);
        QVERIFY(!f.zoom.FullScreen());
        QCOMPARE(f.zoom.Scale(), 2);
        QCOMPARE(f.panel.pos(), before);
        QCOMPARE(f.panel.size(), QSize(1044, 474));
        // F11 pressed twice has to end where it began, so the key also leaves full screen, just as
        // Esc does.
        QTest::keyClick(&f.panel, Qt::Key_F11);
        QTest::keyClick(&f.panel, Qt::Key_F11);
        QVERIFY(!f.zoom.FullScreen());
        QCOMPARE(f.panel.pos(), before);
    }

    // Grown over the console, the panel moves it beside itself on the
    // screen where a side has room; where none has, the console stays (and
    // is raised above the panel). A console clear of the panel stays put.
    void consoleStaysReachable_data()
    {
        QTest::addColumn<QPoint>("panelAt");
        QTest::addColumn<int>("zoom");  // 0: full screen
        QTest::addColumn<QRect>("console");
        QTest::addColumn<bool>("moves");
        const QRect console(QPoint(1847, 827), QSize(353, 173));  // the bottom-right corner of the big screen
        // The panel takes 600 to 2166 across and 289 to 1000 down, so it covers most of the
        // console. To its left 600 pixels are free, enough for the console's 353.
        QTest::newRow("3x over it") << QPoint(600, 289) << 3 << console << true;
        QTest::newRow("2x clear of it") << QPoint(10, 10) << 2 << console << false;
        // The 2088 by 948 panel leaves 112 pixels of width and 52 of height in all, too little for
        // 353 by 173 on any side.
        QTest::newRow("4x, no side has room") << QPoint(10, 10) << 4 << QRect(1000, 400, 353, 173) << false;
        // Around the centred panel remain strips 56 pixels wide at the sides and 26 high above and
        // below, so a window of 50 by 20 still fits.
        QTest::newRow("full screen, room around the panel") << QPoint(40, 30) << 0 << QRect(1000, 400, 50, 20) << true;
        QTest::newRow("full screen, no room") << QPoint(40, 30) << 0 << QRect(1000, 400, 353, 173) << false;
        // The panel ends at x 2144, so this console, starting at 2150, is already clear and has no
        // reason to move.
        QTest::newRow("full screen, clear of the panel") << QPoint(40, 30) << 0 << QRect(2150, 975, 50, 20) << false;
        QTest::newRow("small screen 2x over it") << Small.topLeft() + QPoint(20, 20) << 2
                                                 << QRect(Small.topLeft() + QPoint(400, 300), QSize(353, 173)) << true;
    }

    void consoleStaysReachable()
    {
        QFETCH(QPoint, panelAt);
        QFETCH(int, zoom);
        QFETCH(QRect, console);
        QFETCH(bool, moves);
        PanelZoomFixture f(panelAt);
        // A plain window without a frame stands in for the console. Its frame geometry equals its
        // geometry, so the rows' rectangles can be compared directly.
        QWidget stand(nullptr, Qt::Window | Qt::FramelessWindowHint);
        stand.setFixedSize(console.size());
        stand.move(console.topLeft());
        stand.show();
        QObject::connect(&f.zoom, &PanelZoom::Covers, &stand, [&stand](const QRect &panel, const QRect &area, bool wholeScreen) {
            ConsoleReach::StayClear(stand, panel, area, wholeScreen);
        });
        if (zoom == 0)
            f.zoom.SetFullScreen(true);
        else
            f.zoom.SetZoom(zoom);
        const int n = f.zoom.Scale();
        const QRect screen = f.panel.screen()->availableGeometry();
        // At full screen the panel's window is the whole screen, so the part the panel is drawn in
        // is worked out from the scale and the centring.
        const QRect panel = zoom == 0 ? QRect(screen.topLeft() + (QPoint(screen.width(), screen.height()) - QPoint(522, 237) * n) / 2,
                                              QSize(522, 237) * n)
                                      : f.panel.frameGeometry();
        // The console may be moved but not resized to make it fit.
        QCOMPARE(stand.size(), console.size());
        if (moves) {
            QVERIFY(!stand.frameGeometry().intersects(panel));
            QVERIFY(screen.contains(stand.frameGeometry()));
        } else {
            QCOMPARE(stand.frameGeometry(), console);
        }
        // Back to 1x it stays where it went.
        const QPoint kept = stand.pos();
        f.zoom.SetFullScreen(false);
        f.zoom.SetZoom(1);
        QCOMPARE(stand.pos(), kept);
    }

    void choiceIsKeptInTheAdditionsFile()
    {
        PanelZoomFixture f;
        // The file starts with a value that is not the panel's, which is checked at the end after
        // two saves.
        writeAdditions(f.additionsFile(), {});
        f.zoom.SetZoom(3);
        QSettings file(f.additionsFile(), QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("Panel/Zoom")).toInt(), 3);
        QCOMPARE(file.value(QStringLiteral("Panel/FullScreen")).toBool(), false);
        f.zoom.SetFullScreen(true);
        // This reader has been open since before the second save. Without sync() it could still
        // answer with the values it loaded earlier.
        file.sync();
        QCOMPARE(file.value(QStringLiteral("Panel/FullScreen")).toBool(), true);
        QCOMPARE(file.value(QStringLiteral("Voice/Speed")).toInt(), 3);
    }

    void savedSizeRestoredAndClamped_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QVariantMap>("saved");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<QSize>("size");
        const QPoint big(10, 10), small = Small.topLeft() + QPoint(10, 10);
        QTest::newRow("nothing saved") << big << QVariantMap() << 1 << false << QSize(522, 237);
        QTest::newRow("3x") << big << QVariantMap{{"Zoom", 3}} << 3 << false << QSize(1566, 711);
        // The saved number is lowered to what the screen can hold, and Zoom() itself reports 2,
        // not only the drawn size.
        QTest::newRow("4x on the small screen") << small << QVariantMap{{"Zoom", 4}} << 2 << false << QSize(1044, 474);
        QTest::newRow("too big a number") << big << QVariantMap{{"Zoom", 99}} << 4 << false << QSize(2088, 948);
        QTest::newRow("zero") << big << QVariantMap{{"Zoom", 0}} << 1 << false << QSize(522, 237);
        QTest::newRow("not a number") << big << QVariantMap{{"Zoom", "big"}} << 1 << false << QSize(522, 237);
        // Both values are restored together: the window fills the screen while Zoom() still tells
        // the size to go back to.
        QTest::newRow("full screen") << small << QVariantMap{{"Zoom", 2}, {"FullScreen", true}} << 2 << true << Small.size();
    }

    void savedSizeRestoredAndClamped()
    {
        QFETCH(QPoint, at);
        QFETCH(QVariantMap, saved);
        QFETCH(int, zoom);
        QFETCH(bool, fullScreen);
        QFETCH(QSize, size);
        PanelZoomFixture f(at);
        // Written before Restore(), which has to pick up these values in a fixture that already
        // stands at 1x.
        writeAdditions(f.additionsFile(), saved);
        f.zoom.Restore();
        QCOMPARE(f.zoom.Zoom(), zoom);
        QCOMPARE(f.zoom.FullScreen(), fullScreen);
        QCOMPARE(f.panel.size(), size);
        // At full screen the window also holds the black around the panel, so its picture cannot
        // equal the scaled panel alone.
        if (!fullScreen)
            COMPARE_PICTURES(f.shown(), f.blocks(zoom));
    }

    // An additions file that cannot be written is said once, with the
    // cause; the sizes chosen meanwhile still apply. Once a write works
    // again, the next failure is said again.
    void failedSaveIsShownOnce()
    {
        PanelZoomFixture f;
        writeAdditions(f.additionsFile(), {{"Zoom", 1}});
        const QByteArray before = [&] {
            QFile file(f.additionsFile());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(f.additionsFile(), readOnly));
        f.zoom.SetZoom(2);
        f.zoom.SetZoom(3);
        QCOMPARE(f.panel.size(), QSize(1566, 711));
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].prompt,
                 QStringLiteral("エラー Code:70\r\n内容:") + RunTimeError::describe(RunTimeError::PermissionDenied)
                     + QStringLiteral("\r\nファイル:") + f.additionsFile());
        QFile file(f.additionsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();

        QVERIFY(QFile::setPermissions(f.additionsFile(), readOnly | QFileDevice::WriteOwner));
        f.zoom.SetZoom(2);
        QCOMPARE(QSettings(f.additionsFile(), QSettings::IniFormat).value(QStringLiteral("Panel/Zoom")).toInt(), 2);
        QVERIFY(QFile::setPermissions(f.additionsFile(), readOnly));
        f.zoom.SetZoom(1);
        QCOMPARE(f.dialogs.messages.size(), 2);
    }

    // A named pipe as the additions file: the start goes on without opening
    // it, at 1x; a size chosen then is refused with the message of a path
    // that is no file, and the pipe stays.
    void namedPipeAsTheAdditionsFile()
    {
        // Declared first and so destroyed last: the folder outlasts the pipe and the simulator
        // that use it.
        QTemporaryDir dir;
        NamedPipe pipe(dir.filePath(QStringLiteral("fernoa4.ini")));
        QVERIFY(pipe.made());
        FakeDialogs dialogs;
        Simulator sim(dir.path(), QStringLiteral("fernoa4"), dialogs);
        sim.SetExitHandler([] {});
        sim.start();
        QCOMPARE(sim.panel().size(), QSize(522, 237));
        QVERIFY(dialogs.messages.isEmpty());
        // The size is applied although it cannot be saved, so the panel grows and the message
        // comes as well.
        QTest::keyClick(&sim.panel(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(sim.panel().size(), QSize(1044, 474));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].prompt.startsWith(QStringLiteral("エラー Code:75\r\n")));
        // Opening a pipe for reading normally waits until someone writes to it, so a start that
        // tried to could hang.
        QVERIFY(!pipe.wasOpened());
        QVERIFY(!QFileInfo(dir.filePath(QStringLiteral("fernoa4.ini"))).isFile());
    }

    // The simulator reads "<program name>.ini" beside the settings file at
    // start, after the settings file has placed the panel.
    void simulatorRestoresTheSize()
    {
        QTemporaryDir dir;
        writeAdditions(dir.filePath(QStringLiteral("fernoa4.ini")), {{"Zoom", 2}});
        FakeDialogs dialogs;
        Simulator sim(dir.path(), QStringLiteral("fernoa4"), dialogs);
        sim.SetExitHandler([] {});
        sim.start();
        QCOMPARE(sim.panel().size(), QSize(1044, 474));
        QTest::keyClick(&sim.panel(), Qt::Key_Plus, Qt::ControlModifier);
        QSettings file(dir.filePath(QStringLiteral("fernoa4.ini")), QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("Panel/Zoom")).toInt(), 3);
        // Restoring and changing the size touches the additions file only and must not create a
        // settings file as a side effect.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("fernoa4.in4"))));
    }

    // Restored grown over the console's place at the bottom right, the panel
    // moves the console aside when the console is shown after it.
    void simulatorShowsItsConsoleBesideAGrownPanel()
    {
        QTemporaryDir dir;
        writeAdditions(dir.filePath(QStringLiteral("fernoa4.ini")), {{"Zoom", 2}});
        SettingsRecords settings;
        // The record takes twips, so the place of (800, 500) in pixels is converted.
        settings.panel = {800 * Units::TwipsPerPixel, 500 * Units::TwipsPerPixel};
        QFile file(dir.filePath(QStringLiteral("fernoa4.in4")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(settings.serialize()) > 0);
        // Closed before the simulator starts, so that all the bytes are in the file when it is
        // read.
        file.close();
        FakeDialogs dialogs;
        Simulator sim(dir.path(), QStringLiteral("fernoa4"), dialogs);
        sim.SetExitHandler([] {});
        QVERIFY(startSimulator(sim));
        QCOMPARE(sim.panelZoom().Zoom(), 2);
        // At 2x the panel ends at x 1844 and y 974, within the 2200 by 1000 screen, so it appears
        // exactly at its saved place.
        QCOMPARE(sim.panel().frameGeometry(), QRect(800, 500, 1044, 474));
        const QRect console = sim.console().frameGeometry();
        QVERIFY(!console.intersects(sim.panel().frameGeometry()));
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(console));
    }

    // The simulator's panel keeps its console reachable: started full
    // screen, the console is shown on the screen; grown over it, the panel
    // moves it aside.
    void simulatorKeepsItsConsoleReachable()
    {
        QTemporaryDir dir;
        writeAdditions(dir.filePath(QStringLiteral("fernoa4.ini")), {{"FullScreen", true}});
        FakeDialogs dialogs;
        Simulator sim(dir.path(), QStringLiteral("fernoa4"), dialogs);
        sim.SetExitHandler([] {});
        QVERIFY(startSimulator(sim));
        QVERIFY(sim.panelZoom().FullScreen());
        QWidget &console = sim.console();
        QVERIFY(console.isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.contains(console.frameGeometry()));
        QTest::keyClick(&sim.panel(), Qt::Key_Escape);
        sim.panelZoom().SetZoom(1);
        // Puts the console where a 3x panel kept on the big screen has to cover it: its left edge
        // is at most at 634 and its top at most at 289, while it reaches at least to 1566 and 711.
        console.move(500, 300);
        sim.panelZoom().SetZoom(3);
        QVERIFY(!console.frameGeometry().intersects(sim.panel().frameGeometry()));
        QVERIFY(screen.contains(console.frameGeometry()));
    }
};

int main(int argc, char *argv[])
{
    // Has to come before the application object, because Qt loads its platform plugin and sets up
    // the screens while that is being constructed.
    PanelZoomScreens::UseTwoScreens();
    QApplication app(argc, argv);
    tst_PanelZoom test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PanelZoom.moc"
