// The console window: its layout at start, the load handler, the close
// question, the version box and its place at start-up.
#include "ConsoleFixture.h"
#include "StartSimulator.h"

#include "app/Simulator.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

namespace {

// Records whether the panel took input while the version box was open.
class VersionDialogs : public FakeDialogs
{
public:
    // Must be set before the box is opened, as Call_dlg110 asks it for its state.
    QWidget *panel = nullptr;
    // Starts as true, so the test fails if the box was never opened.
    bool panelEnabledDuringBox = true;
    QWidget *owner = nullptr;
    int32_t kind = 0;

    // The call is the time the box is open, so the panel's state has to be read here and not after
    // the click. The base class then carries on, and the text ends up in messages, where
    // versionBox reads it.
    void Call_dlg110(QWidget *o, int32_t k, const QString &text) override
    {
        owner = o;
        kind = k;
        panelEnabledDuringBox = panel->isEnabled();
        Dialogs::Call_dlg110(o, k, text);
    }
};

}

class tst_Console : public QObject
{
    Q_OBJECT

private slots:
    // The state before any route is set, so the step buttons, the clear button and the tape group
    // are still disabled.
    void windowAndLayout()
    {
        ConsoleFixture f;
        frmCtl &c = f.console;
        QCOMPARE(c.windowTitle(), QStringLiteral("集中操作盤"));
        QCOMPARE(c.size(), QSize(353, 173));
        // Equal limits mean that the user can't resize the window; only the preview switch changes
        // its width.
        QCOMPARE(c.minimumSize(), c.maximumSize());
        // Qt::Tool is made of several bits, some shared with other window types, so the type is
        // masked out and compared whole. A plain test for the flag would also pass for an ordinary
        // window.
        QVERIFY((c.windowFlags() & Qt::WindowType_Mask) == Qt::Tool);
        QVERIFY(!(c.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(c.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(c.palette().color(QPalette::Window), QColor(Qt::black));

        QCOMPARE(c.Command2[0]->text(), QStringLiteral("データ戻し"));
        QCOMPARE(c.Command2[1]->text(), QStringLiteral("データ送り"));
        QCOMPARE(c.Command2[1]->geometry(), QRect(182, 33, 46, 50));
        QCOMPARE(c.Check1->text(), QStringLiteral("表示消去"));
        QVERIFY(c.Check1->isCheckable());
        for (QWidget *w : std::initializer_list<QWidget *>{c.Command2[0], c.Command2[1], c.Check1, c.grpM_Tape})
            QVERIFY(!w->isEnabled());
        QCOMPARE(c.grpM_Tape->title(), QStringLiteral("音合使用不可"));
        QCOMPARE(c.Label6->text(), QStringLiteral("系\u3000統"));
        QCOMPARE(c.List2[4]->geometry(), QRect(58, 61, 31, 21));
        QCOMPARE(c.List3[0]->count(), 10);
        QCOMPARE(c.CommandButton1[7]->geometry(), QRect(22, 38, 30, 26));
        QCOMPARE(c.CommandButton1[0]->geometry(), QRect(22, 121, 30, 27));
        QCOMPARE(c.CommandButton1[11]->text(), QStringLiteral("区間"));

        QCOMPARE(c.Option4[0]->text(), QStringLiteral("OFF"));
        QVERIFY(c.Option4[0]->isChecked());
        QCOMPARE(c.Option4[1]->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
        QCOMPARE(c.Option4[2]->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
        // The backlight buttons exclude each other: checking one must release OFF.
        c.Option4[2]->click();
        QVERIFY(!c.Option4[0]->isChecked());

        // Speed: 1..2000 with 2000 at the left, at 1; interval 0..3000, at 0.
        QCOMPARE(c.HScroll1[0]->minimum(), 1);
        QCOMPARE(c.HScroll1[0]->maximum(), 2000);
        QCOMPARE(c.HScroll1[0]->value(), 1);
        QCOMPARE(c.HScroll1[0]->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(c.HScroll1[1]->minimum(), 0);
        QCOMPARE(c.HScroll1[1]->maximum(), 3000);
        QCOMPARE(c.HScroll1[1]->value(), 0);
        QCOMPARE(c.Label1[0]->text(), QStringLiteral("1"));
        QCOMPARE(c.Label1[1]->text(), QStringLiteral("0"));
        QCOMPARE(c.lblScrollCaption[0]->text(), QStringLiteral("ｽｸﾛｰﾙ速度"));
        QCOMPARE(c.Check2->text(), QStringLiteral("深夜料金"));
        QCOMPARE(c.Command4->text(), QStringLiteral("設定..."));
        QCOMPARE(c.Command8->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ"));
        QCOMPARE(c.Check4->toolTip(), QStringLiteral("整理券プレビューを開きます"));
        // The preview pane lies beyond the visible width.
        QVERIFY(c.picSeirikenPrev->geometry().left() >= c.width());
    }

    // While the display is cleared the operating controls look disabled:
    // their captions greyed as the platform draws them, on their own faces.
    void disabledControlsLookDisabled()
    {
        ConsoleFixture f;
        f.writeRoute(QStringLiteral("1"), Hy3Bytes::numbered(3));
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        // The tape has no engine here; its enabled look is made by hand.
        f.console.grpM_Tape->setEnabled(true);
        f.console.cmdTapeNext->setEnabled(true);
        const QList<QWidget *> controls{f.console.Command2[0], f.console.Command2[1], f.console.CommandButton1[5],
                                        f.console.CommandButton1[10], f.console.cmdTapeNext, f.console.Check2};
        const QColor black(0, 0, 0);
        // In the order of controls, with the same index for both lists. The last, pale yellow,
        // belongs to Check2.
        const QList<QColor> captions{black, black, black, black, black, QColor(255, 255, 192)};
        // Pixels near a colour (captions are smoothed), right of the check
        // box's white square.
        auto count = [](const QImage &img, const QColor &c) {
            // Counts the pixels whose red, green and blue differ from c by less than 90 in sum:
            // against black, (20, 30, 30) makes 80 and counts, (30, 30, 30) makes 90 and does not.
            // White is only 63 away from the pale yellow caption, so the check box's square would
            // count as caption; starting at x = 20 leaves it out.
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 20; x < img.width(); ++x) {
                    const QColor p = img.pixelColor(x, y);
                    n += std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) < 90;
                }
            return n;
        };
        // Taken before the display is cleared, as the reference for each control's enabled look.
        QList<QImage> enabled;
        for (QWidget *w : controls)
            enabled << w->grab().toImage();

        f.click(f.console.Check1);
        for (int i = 0; i < controls.size(); ++i) {
            QWidget *w = controls[i];
            // Checked first, since the pictures tell something about the disabled look only if the
            // control is disabled.
            QVERIFY(!w->isEnabled());
            const QImage disabled = w->grab().toImage();
            // Fewer pixels in the caption's colour: the caption is greyed.
            QVERIFY2(count(disabled, captions[i]) < count(enabled[i], captions[i]), qPrintable(QString::number(i)));
            // The face keeps its colour: a point beside the caption.
            const QPoint face(w->width() - 4, w->height() / 2);
            QCOMPARE(disabled.pixelColor(face), enabled[i].pixelColor(face));
        }
    }

    // The window grows to show the preview pane and shrinks back to the same width. The button's
    // caption and tool tip say what the next click does.
    void previewPaneSwitch()
    {
        ConsoleFixture f;
        frmCtl &c = f.console;
        QCOMPARE(c.width(), 353);
        f.click(c.Check4);
        QVERIFY(c.Check4->isChecked());
        // The sizes agree at 15 twips to a pixel with 6 pixels of frame: 9000 gives 600 and 594
        // inside, 5385 gives 359 and 353 inside.
        QCOMPARE(c.width(), 594);  // 9000 twips outside, less the frame
        QCOMPARE(c.Check4->text(), QStringLiteral("<<"));
        QCOMPARE(c.Check4->toolTip(), QStringLiteral("整理券プレビューを隠します"));
        QVERIFY(c.picSeirikenPrev->geometry().right() < c.width());
        f.click(c.Check4);
        QCOMPARE(c.width(), 353);  // 5385 twips outside
        QCOMPARE(c.Check4->text(), QStringLiteral(">>"));
        QCOMPARE(c.Check4->toolTip(), QStringLiteral("整理券プレビューを開きます"));

        // Opened at the screen's right edge, the pane still shows.
        const QRect screen = c.screen()->availableGeometry();
        // Puts the frame's right edge on the screen's last column. QRect::right() is left + width
        // - 1, hence the + 1: with right at 1919 and a frame 359 wide, x is 1561 and the frame
        // ends at 1919.
        c.move(screen.right() - c.frameGeometry().width() + 1, 40);
        f.click(c.Check4);
        // Opening adds 241 pixels, so the window has to move left to stay on the screen, and only
        // sideways.
        QVERIFY(c.frameGeometry().right() <= screen.right());
        QVERIFY(c.frameGeometry().left() >= screen.left());
        QCOMPARE(c.y(), 40);
    }

    // The entry panel behind keeps no focus: keys go to the console.
    void focusStaysOffTheCoveredPanel()
    {
        ConsoleFixture f;
        frmCtl &c = f.console;
        c.activateWindow();
        // Only an active window has a focus widget, so without this wait the checks would pass
        // with no focus anywhere.
        QVERIFY(QTest::qWaitForWindowActive(&c));
        // Asks for the panel index at each call, so it follows the panels as they change places.
        // With no focus widget it gives false, which counts as focus kept off.
        auto focusBehind = [&c] {
            return c.Frame1[size_t(c.ConsoleEntryPanel())]->isAncestorOf(QApplication::focusWidget());
        };
        QVERIFY(!focusBehind());
        c.Frame1_DblClick(1);  // the lists come forward
        // Puts the focus where the next switch covers it; the switch itself has to take it away.
        c.List2[2]->setFocus();
        c.Frame1_DblClick(0);  // and go behind again
        QVERIFY(!focusBehind());
        QVERIFY(QApplication::focusWidget() != c.List2[2]);
    }

    // The keypad keys are cut to shape by a mask.
    void loadHandler()
    {
        ConsoleFixture f;
        QCOMPARE(f.panel.windowTitle(), QStringLiteral("フェルノア - 型番:fernoa4"));
        for (QPushButton *key : f.console.CommandButton1) {
            const QRegion shape = key->mask();
            // An empty mask means that the key isn't cut at all, so that case is ruled out first.
            QVERIFY(!shape.isEmpty());
            // The shape spans x from 2 to 27 and y from 2 to 24. The points below, at half height,
            // lie in the middle and one pixel beyond the left and right ends.
            QCOMPARE(shape.boundingRect(), QRect(2, 2, 26, 23));
            QVERIFY(shape.contains(QPoint(15, 12)));
            QVERIFY(!shape.contains(QPoint(1, 12)));
            QVERIFY(!shape.contains(QPoint(28, 12)));
        }
    }

    void closeQuestion_data()
    {
        // The answer is carried as an int and turned back into a Dialogs::Answer by the test.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ends");
        QTest::newRow("Yes") << int(Dialogs::Answer::Yes) << true;
        QTest::newRow("No") << int(Dialogs::Answer::No) << false;
    }

    void closeQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, ends);
        ConsoleFixture f;
        // Queued beforehand, because the question is asked and answered inside close().
        f.dialogs.answers << Dialogs::Answer(answer);
        // close() returns whether the window accepted it, so No must give false, leave the console
        // visible and not call the exit handler.
        QCOMPARE(f.console.close(), ends);
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].prompt, QStringLiteral("フェルノアを終了しますか？"));
        QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("フェルノアの終了確認"));
        QVERIFY(f.dialogs.messages[0].icon == Dialogs::Icon::Question);
        QVERIFY(f.dialogs.messages[0].buttons == Dialogs::Buttons::YesNo);
        QCOMPARE(f.exits, ends ? 1 : 0);
        QCOMPARE(f.console.isVisible(), !ends);
    }

    void versionBox()
    {
        ConsoleFixture f;
        VersionDialogs dialogs;
        dialogs.panel = &f.panel;
        ConsoleOperations operations(f.data);
        frmCtl console(f.panel, operations, f.options, dialogs, f.sound, f.tape, QStringLiteral("fernoa4"));
        console.show();
        const QString year = QString::number(QDate::currentDate().year());
        f.click(console.Command8);
        QCOMPARE(dialogs.messages.size(), 1);
        const QString text = dialogs.messages[0].prompt;
        QVERIFY2(text.startsWith(QStringLiteral("機種：fernoa4\r\nバージョン：4.0.0  ServiceRelease 1\r\n\r\n")), qPrintable(text));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 6);
        QVERIFY(lines[4].endsWith(year));
        QCOMPARE(lines[5], QString());
        QCOMPARE(dialogs.owner, &console);
        QCOMPARE(dialogs.kind, 1);
        QVERIFY(!dialogs.panelEnabledDuringBox);
        QVERIFY(f.panel.isEnabled());
    }

    // Starts the whole simulator instead of the fixture, since placing the windows belongs to the
    // start-up.
    void startUpPlacesTheWindows()
    {
        FakeDialogs dialogs;
        Simulator simulator(QDir::tempPath(), QStringLiteral("fernoa4"), dialogs);
        QVERIFY(startSimulator(simulator));
        QVERIFY(simulator.console().isVisible());
        QVERIFY(simulator.panel().isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // pos() includes the window frame, as does frameGeometry() for the console, so the panel
        // sits in the top left corner and the console in the bottom right with their frames on the
        // screen.
        QCOMPARE(simulator.panel().pos(), screen.topLeft());
        QCOMPARE(simulator.console().frameGeometry().bottomRight(), screen.bottomRight());
        QCOMPARE(simulator.panel().windowTitle(), QStringLiteral("フェルノア - 型番:fernoa4"));

        int exits = 0;
        // Set before the close, so that the confirmed exit is counted here, and exactly once.
        simulator.SetExitHandler([&] { ++exits; });
        dialogs.answers << Dialogs::Answer::Yes;
        simulator.console().close();
        QCOMPARE(exits, 1);
    }
};

QTEST_MAIN(tst_Console)
#include "tst_Console.moc"
