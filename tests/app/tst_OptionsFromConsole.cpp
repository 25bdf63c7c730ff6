// The options dialog opened by the console's "設定..." in the whole
// simulator: both windows locked while it is open, the stop name redrawn in
// the new colours right after "OK", the defaults of a first start, and the
// label colour of the backlight selected on the console.
#include "SimulatorFixture.h"
#include "StopNameLook.h"

#include <QTimer>
#include <functional>

using namespace Hy3Bytes;
using Face = GlyphSampler::Face;

namespace {

// Names whose kanji have a Mincho design of their own in the 12-dot faces.
const QStringList Names{QStringLiteral("学園前"), QStringLiteral("中町"), QStringLiteral("新田")};

QByteArray route()
{
    QByteArray b;
    put16(b, int(Names.size()));
    for (int r = 1; r <= Names.size(); ++r)
        b += row(name(Names[r - 1]), r, [r](int k) { return 100 * r + k; });
    return b;
}

QColor labelColour(const Form1 &panel, int k)
{
    return panel.lblSeiriNum[size_t(k)]->palette().color(QPalette::WindowText);
}

// "設定..." clicked; once the dialog is up, inside() runs in it and then
// its "OK" is clicked.
void throughTheDialog(SimulatorFixture &f, const std::function<void()> &inside)
{
    std::function<void()> answer = [&] {
        if (!f.optionDialog.isVisible()) {
            QTimer::singleShot(1, answer);
            return;
        }
        inside();
        f.optionDialog.Command4->click();
    };
    QTimer::singleShot(0, answer);
    f.click(f.console.Command4);
}

}

class tst_OptionsFromConsole : public QObject
{
    Q_OBJECT

private slots:
    void bothWindowsLockedWhileOpen()
    {
        SimulatorFixture f;
        bool panelEnabled = true, consoleEnabled = true, modal = false;
        throughTheDialog(f, [&] {
            panelEnabled = f.panel.isEnabled();
            consoleEnabled = f.console.isEnabled();
            modal = f.optionDialog.isModal();
            // Clicks on either window do nothing.
            f.click(f.console.Command8);
            QTest::mouseDClick(f.panel.Degit[3], Qt::LeftButton);
        });
        QVERIFY(!panelEnabled);
        QVERIFY(!consoleEnabled);
        QVERIFY(modal);
        QVERIFY(f.dialogs.versionTexts.isEmpty());
        QVERIFY(f.dialogs.digitCalls.isEmpty());

        QVERIFY(f.optionDialog.isHidden());
        QVERIFY(f.panel.isEnabled());
        QVERIFY(f.console.isEnabled());
        f.click(f.console.Command8);
        QCOMPARE(f.dialogs.versionTexts.size(), 1);
    }

    void newStopNameColoursAtOnce_data()
    {
        QTest::addColumn<bool>("routeSet");
        QTest::newRow("current stop") << true;
        QTest::newRow("before the first route set") << false;
    }

    // The colours chosen show on the current stop right after "OK", not
    // while the dialog is open; before any route set the line stays blank.
    void newStopNameColoursAtOnce()
    {
        QFETCH(bool, routeSet);
        SimulatorFixture f;
        const StopNameLook before = StopNameLook::of(f.line);
        if (routeSet) {
            f.writeRoute(QStringLiteral("1"), route());
            f.setRoute(QStringLiteral("1"), QStringLiteral("2"));
            COMPARE_STRIP(f.line.strip(), before.strip(Names[1]));
        }
        const uint32_t back = Units::rgb(0, 0, 96), fore = Units::rgb(0, 255, 0);
        QImage whileOpen;
        throughTheDialog(f, [&] {
            f.optionDialog.Option1[3]->click();  // 停名の設定
            f.dialogs.colourAnswers << FakeDialogs::ColourAnswer{back, std::nullopt}
                                    << FakeDialogs::ColourAnswer{fore, std::nullopt};
            f.optionDialog.Command9[0]->click();
            f.optionDialog.Command9[1]->click();
            whileOpen = f.line.strip();
        });
        QCOMPARE(f.dialogs.colourCalls.size(), 2);
        StopNameLook after = before;
        after.back = back;
        after.fore = fore;
        if (routeSet) {
            COMPARE_STRIP(whileOpen, before.strip(Names[1]));
            COMPARE_STRIP(f.line.strip(), after.strip(Names[1]));
        } else {
            QVERIFY(before.blank(whileOpen));
            QVERIFY(after.blank(f.line.strip()));
        }
    }

    // No settings file: nothing chosen for the faces and the prefix. Names
    // are drawn in the Gothic face, without the prefix, also after "OK".
    void defaultsOfAFirstStart()
    {
        SimulatorFixture f;
        QCOMPARE(int(f.line.FontMode()), -1);
        QCOMPARE(int(f.line.TsugiwaFontMode()), -1);
        QCOMPARE(int(f.line.TsugiwaMode()), 0);
        f.writeRoute(QStringLiteral("1"), route());
        StopNameLook gothic = StopNameLook::of(f.line), mincho = gothic;
        mincho.face = Face::Mincho;
        for (const QString &n : Names)
            QVERIFY2(gothic.strip(n) != mincho.strip(n), "the two faces must draw the names differently");

        f.setRoute(QStringLiteral("1"), QStringLiteral("2"));
        COMPARE_STRIP(f.line.strip(), gothic.strip(Names[1]));
        f.click(f.console.Command2[1]);
        COMPARE_STRIP(f.line.strip(), gothic.strip(Names[2]));

        throughTheDialog(f, [] {});
        QCOMPARE(int(f.line.FontMode()), -1);
        QCOMPARE(int(f.line.TsugiwaMode()), 0);
        COMPARE_STRIP(f.line.strip(), gothic.strip(Names[2]));
    }

    void labelsTakeTheSelectedBacklightsColour_data()
    {
        QTest::addColumn<int>("backlight");
        QTest::newRow("OFF") << 0;
        QTest::newRow("ON1") << 1;
        QTest::newRow("ON2") << 2;
    }

    // The three label colours changed in the dialog; "OK" colours the
    // labels with the one of the button selected on the console.
    void labelsTakeTheSelectedBacklightsColour()
    {
        QFETCH(int, backlight);
        SimulatorFixture f;
        f.click(f.console.Option4[size_t(backlight)]);
        QCOMPARE(f.console.BacklightIndex(), backlight);
        const QColor startColour = labelColour(f.panel, 1);
        const QColor zero = labelColour(f.panel, 0);
        const std::array<uint32_t, 3> chosen{Units::rgb(200, 0, 0), Units::rgb(0, 0, 200), Units::rgb(10, 20, 250)};
        QColor whileOpen;
        throughTheDialog(f, [&] {
            f.optionDialog.Option1[1]->click();  // パネルと整理券番号表示
            for (int i = 0; i < 3; ++i) {
                f.dialogs.colourAnswers << FakeDialogs::ColourAnswer{chosen[size_t(i)], std::nullopt};
                f.optionDialog.Command5[size_t(i)]->click();
            }
            whileOpen = labelColour(f.panel, 1);
        });
        QCOMPARE(whileOpen, startColour);
        for (int k = 1; k <= 16; ++k)
            QCOMPARE(labelColour(f.panel, k), Units::toQColor(chosen[size_t(backlight)]));
        QCOMPARE(labelColour(f.panel, 0), zero);
        QCOMPARE(f.panel.Picture(), f.panel.imgRes[size_t(backlight)]);
    }
};

QTEST_MAIN(tst_OptionsFromConsole)
#include "tst_OptionsFromConsole.moc"
