// The stop-name line as the console drives it in the whole simulator: the
// lamp test and the first stop of a route set, the 次は prefix by row, the
// display clear, the close question and the scroll bars.
#include "SimulatorFixture.h"
#include "StopNameLook.h"

#include "settings/SettingsRecords.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

using namespace Hy3Bytes;

namespace {

// Row r is named names[r - 1]; Values(k) = 100 r + k.
const QStringList Names{QStringLiteral("東口"), QStringLiteral("西町"), QStringLiteral("南駅"),
                        QStringLiteral("あいうえおかきくけこ"), QStringLiteral("北")};

QByteArray route()
{
    QByteArray b;
    put16(b, int(Names.size()));
    for (int r = 1; r <= Names.size(); ++r)
        b += row(name(Names[r - 1]), r, [r](int k) { return 100 * r + k; });
    return b;
}

constexpr int PageStep = 10;

// The prefix a row other than the first shows for NextStopMode.
int prefixFor(int nextStopMode)
{
    return nextStopMode == 1 || nextStopMode == 2 ? nextStopMode : 0;
}

}

class tst_ConsoleStopName : public QObject
{
    Q_OBJECT

private slots:
    void routeSet_data()
    {
        QTest::addColumn<int>("nextStopMode");
        QTest::addColumn<int>("section");
        QTest::newRow("small は, first stop") << 1 << 1;
        QTest::newRow("small は, section 3") << 1 << 3;
        QTest::newRow("full は, section 2") << 2 << 2;
        QTest::newRow("full は, first stop") << 2 << 1;
        QTest::newRow("no prefix, section 3") << 0 << 3;
        QTest::newRow("nothing chosen, section 2") << -1 << 2;
    }

    // "系統設定" without the prefix while the lamp test runs, whatever the
    // option; then the starting row's name, with the prefix unless it is
    // the route's first stop.
    void routeSet()
    {
        QFETCH(int, nextStopMode);
        QFETCH(int, section);
        SimulatorFixture f(120);
        f.options.NextStopMode = nextStopMode;
        f.options.NextStopFontMode = 0;
        f.applyOptions();
        QCOMPARE(int(f.line.TsugiwaMode()), prefixFor(nextStopMode));
        f.writeRoute(QStringLiteral("1"), route());
        const StopNameLook look = StopNameLook::of(f.line);

        ConsoleInput::keypadEntry(f.console, QStringLiteral("1"), QString::number(section));
        QImage during;
        QString counterDuring;
        QTimer::singleShot(30, [&] {
            during = f.line.strip();
            counterDuring = f.shown(16);
        });
        f.click(f.console.Command1[1]);
        QVERIFY(f.dialogs.messages.isEmpty());

        QCOMPARE(counterDuring, QStringLiteral("888"));  // seen inside the lamp test
        COMPARE_STRIP(during, look.strip(QStringLiteral("系統設定")));

        const int prefix = section == 1 ? 0 : prefixFor(nextStopMode);
        COMPARE_STRIP(f.line.strip(), look.withPrefix(prefix).strip(Names[section - 1]));
        QCOMPARE(int(f.line.TsugiwaMode()), prefixFor(nextStopMode));

        // The next row shows the prefix as the option says.
        f.click(f.console.Command2[1]);
        COMPARE_STRIP(f.line.strip(), look.withPrefix(prefixFor(nextStopMode)).strip(Names[section]));
    }

    // Stepping back to row 1 hides the prefix there only.
    void firstRowReachedByStepping()
    {
        SimulatorFixture f;
        f.options.NextStopMode = 1;
        f.options.NextStopFontMode = 0;
        f.applyOptions();
        f.writeRoute(QStringLiteral("1"), route());
        const StopNameLook look = StopNameLook::of(f.line);
        f.setRoute(QStringLiteral("1"), QStringLiteral("2"));
        COMPARE_STRIP(f.line.strip(), look.withPrefix(1).strip(Names[1]));

        f.click(f.console.Command2[0]);
        QCOMPARE(f.data.FarePosition(), int16_t(0));
        COMPARE_STRIP(f.line.strip(), look.strip(Names[0]));
        QCOMPARE(int(f.line.TsugiwaMode()), 1);

        f.click(f.console.Command2[1]);
        COMPARE_STRIP(f.line.strip(), look.withPrefix(1).strip(Names[1]));
    }

    void displayClear()
    {
        SimulatorFixture f;
        f.options.NextStopMode = 2;
        f.options.NextStopFontMode = 0;
        f.applyOptions();
        f.writeRoute(QStringLiteral("1"), route());
        const StopNameLook look = StopNameLook::of(f.line);
        f.setRoute(QStringLiteral("1"), QStringLiteral("4"));  // a name that scrolls
        QVERIFY(f.line.isScrolling());

        f.click(f.console.Check1);
        QVERIFY(f.console.Check1->isChecked());
        QVERIFY(look.blank(f.line.strip()));
        QVERIFY(!f.line.isScrolling());
        QCOMPARE(f.line.stripLeft(), 0);

        f.click(f.console.Check1);
        QVERIFY(!f.console.Check1->isChecked());
        COMPARE_STRIP(f.line.strip(), look.withPrefix(2).strip(Names[3]));
        QVERIFY(f.line.isScrolling());
    }

    void closeQuestion_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void closeQuestion()
    {
        QFETCH(bool, yes);
        SimulatorFixture f;
        f.options.RouteSetSound = SimulatorFixture::sample(QStringLiteral("routeset.wav"));
        f.applyOptions();
        f.writeRoute(QStringLiteral("1"), route());
        const StopNameLook look = StopNameLook::of(f.line);
        f.console.HScroll1[0]->setValue(700);
        f.setRoute(QStringLiteral("1"), QStringLiteral("4"));
        QVERIFY(f.line.isScrolling());
        QVERIFY(f.sound.IsPlaying(QStringLiteral("S1")));  // the route-set chime lasts over a second
        QVERIFY(!QFileInfo::exists(f.settingsFile()));

        f.dialogs.answers << (yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
        QCOMPARE(f.console.close(), yes);
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].prompt, QStringLiteral("フェルノアを終了しますか？"));
        QCOMPARE(f.exits, yes ? 1 : 0);

        if (!yes) {
            // Everything goes on.
            QVERIFY(f.console.isVisible());
            QVERIFY(f.line.isScrolling());
            COMPARE_STRIP(f.line.strip(), look.strip(Names[3]));
            QVERIFY(f.sound.IsPlaying(QStringLiteral("S1")));
            QVERIFY(!QFileInfo::exists(f.settingsFile()));
            return;
        }
        QVERIFY(look.blank(f.line.strip()));
        QVERIFY(!f.line.isScrolling());
        for (const QString channel : {"S1", "S2", "S3", "S4"}) {
            QVERIFY2(!f.sound.IsOpen(channel), qPrintable(channel));
            QCOMPARE(f.sound.Commands(channel).last(), QStringLiteral("close fernoa4") + channel);
        }
        QVERIFY(!f.sound.IsPlaying(QStringLiteral("S1")));

        // The settings file in the program folder, with the console's state.
        QFile file(f.settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const SettingsRecords saved = SettingsRecords::parse(file.readAll());
        QCOMPARE(saved.console.ScrollSpeed, 700);
        QCOMPARE(saved.options.RouteSetSound, f.options.RouteSetSound);
    }

    void scrollBarsRestoredAtStart_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("lineSpeed");
        QTest::addColumn<int>("lineWait");
        QTest::newRow("both bars move") << 700 << 20 << 700 << 20;
        QTest::newRow("only the interval bar moves") << 1 << 40 << 1 << 40;
        // Bars that stay where they start change nothing: the line keeps
        // its own speed and pause.
        QTest::newRow("neither bar moves") << 1 << 0 << 5 << 1500;
    }

    void scrollBarsRestoredAtStart()
    {
        QFETCH(int, speed);
        QFETCH(int, interval);
        QFETCH(int, lineSpeed);
        QFETCH(int, lineWait);
        SettingsRecords saved;
        saved.console.ScrollSpeed = speed;
        saved.console.ScrollInterval = interval;
        SimulatorFixture f(5, saved.serialize());
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.console.HScroll1[0]->value(), speed);
        QCOMPARE(f.console.HScroll1[1]->value(), interval);
        QCOMPARE(f.console.Label1[0]->text(), QString::number(speed));
        QCOMPARE(f.console.Label1[1]->text(), QString::number(interval));
        QCOMPARE(int(f.line.Speed()), lineSpeed);
        QCOMPARE(f.line.ScrollStartWait(), lineWait);
    }

    void scrollBars_data()
    {
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("start");
        // "max", "min", "key right", "wheel down", "right arrow", "left of the thumb", "right of the thumb"
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("value");

        // Both bars have their larger end at the left; the keys, the wheel,
        // the arrows and clicks beside the thumb move it as on any bar.
        QTest::newRow("speed to its left end") << 0 << 1 << "max" << 2000;
        QTest::newRow("speed to its right end") << 0 << 900 << "min" << 1;
        QTest::newRow("speed one step right") << 0 << 900 << "right arrow" << 899;
        QTest::newRow("speed, key right") << 0 << 900 << "key right" << 899;
        QTest::newRow("speed, wheel down") << 0 << 900 << "wheel down" << 897;
        QTest::newRow("speed a page left") << 0 << 900 << "left of the thumb" << 900 + PageStep;
        QTest::newRow("speed from its left end a page right") << 0 << 2000 << "right of the thumb" << 2000 - PageStep;
        QTest::newRow("interval to its left end") << 1 << 0 << "max" << 3000;
        QTest::newRow("interval to its right end") << 1 << 1500 << "min" << 0;
        QTest::newRow("interval one step right") << 1 << 1500 << "right arrow" << 1499;
        QTest::newRow("interval a page left") << 1 << 1500 << "left of the thumb" << 1500 + PageStep;
        QTest::newRow("interval from its left end a page right") << 1 << 3000 << "right of the thumb" << 3000 - PageStep;
    }

    void scrollBars()
    {
        QFETCH(int, bar);
        QFETCH(int, start);
        QFETCH(QString, move);
        QFETCH(int, value);
        SimulatorFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.console));
        QScrollBar *moved = f.console.HScroll1[size_t(bar)];
        QScrollBar *other = f.console.HScroll1[size_t(1 - bar)];
        other->setValue(bar == 0 ? 250 : 40);
        moved->setValue(start);
        // Whatever the line holds, each change hands it both values.
        f.line.SetSpeed(77);
        f.line.SetScrollStartWait(777);

        if (move == "max") {
            moved->triggerAction(QAbstractSlider::SliderToMaximum);
        } else if (move == "min") {
            moved->triggerAction(QAbstractSlider::SliderToMinimum);
        } else if (move == "key right") {
            QTest::keyClick(moved, Qt::Key_Right);
        } else if (move == "wheel down") {
            const QPointF at(moved->width() / 2, moved->height() / 2);
            QWheelEvent wheel(at, moved->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(moved, &wheel);
        } else if (move == "right arrow") {
            QTest::mouseClick(moved, Qt::LeftButton, {}, QPoint(moved->width() - 4, moved->height() / 2));
        } else {
            // The thumb stands near the middle or at the left end.
            QCOMPARE(moved->pageStep(), PageStep);
            const int x = move == "left of the thumb" ? moved->width() / 5 : moved->width() * 4 / 5;
            QTest::mouseClick(moved, Qt::LeftButton, {}, QPoint(x, moved->height() / 2));
        }
        QCOMPARE(moved->value(), value);
        QCOMPARE(f.console.Label1[size_t(bar)]->text(), QString::number(value));
        QCOMPARE(f.console.Label1[size_t(1 - bar)]->text(), QString::number(other->value()));
        QCOMPARE(int(f.line.Speed()), f.console.HScroll1[0]->value());
        QCOMPARE(f.line.ScrollStartWait(), f.console.HScroll1[1]->value());
    }
};

QTEST_MAIN(tst_ConsoleStopName)
#include "tst_ConsoleStopName.moc"
