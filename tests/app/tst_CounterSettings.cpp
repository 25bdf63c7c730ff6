// The panel window: a counter's settings dialog copied to all sixteen fare
// counters, and the stop-name line at its place.
#include "panel/Form1.h"
#include "app/Simulator.h"
#include "app/frmCtl.h"
#include "controls/ChimeiCtl_MX.h"
#include "controls/GlyphSampler.h"
#include "controls/M_Degit.h"
#include "FakeDialogs.h"

#include <QTemporaryDir>
#include <QTest>

// Each test builds its own simulator with scripted dialogs, shows the panel and works on it with
// real mouse events or direct calls. A double-click on a fare counter consumes one scripted
// answer; the fake dialogs keep what they were given, and a hook notes whether the console was
// enabled meanwhile. The counters are then read back and their pictures compared with a counter
// built separately. The stop-name test opens no dialog and compares panel pixels with sampled
// glyph dots.
class tst_CounterSettings : public QObject
{
    Q_OBJECT

    struct Run
    {
        // The order of the members matters: the simulator is built from the folder path and the
        // dialogs, and being declared later it is destroyed before them.
        QTemporaryDir dir;
        FakeDialogs dialogs;
        Simulator simulator{dir.path(), QStringLiteral("fernoa4"), dialogs};
        QWidget &console = simulator.console();
        QList<bool> consoleEnabledWhileOpen;

        Run()
        {
            // The hook adds one entry per opened dialog, so comparing the whole list also checks
            // how many were opened. It captures this, so a Run must stay where it was built.
            dialogs.whileOpen = [this] { consoleEnabledWhileOpen << console.isEnabled(); };
            // Counters are numbered from 1. The values 10 to 160 all differ, so a value copied
            // along with the settings would show.
            for (int i = 1; i <= 16; ++i)
                simulator.panel().Degit[size_t(i)]->SetValue(i * 10);
            simulator.panel().show();
        }
        M_Degit *degit(int i) { return simulator.panel().Degit[size_t(i)]; }
    };

    // The picture of a fare counter showing value with these settings.
    static QImage drawn(int value, int16_t zeroMode, int16_t shift, int16_t fillZero)
    {
        M_Degit d({{QStringLiteral("Keta"), 3}, {QStringLiteral("DegitSize"), 1}}, nullptr);
        // Images are compared whole, so the digits and size here have to match those of the
        // panel's counters.
        d.resize(51, 26);
        d.SetShift(shift);
        d.SetFillZero(fillZero);
        d.SetZeroMode(zeroMode);
        d.SetValue(value);
        return d.image();
    }

private slots:
    void acceptedSettingsGoToAllSixteen()
    {
        Run run;
        QVERIFY(QTest::qWaitForWindowExposed(&run.simulator.panel()));
        run.degit(5)->SetShift(1);
        // Accepted, with zero mode 1, shift 0 and fill 3. Shift 0 differs from the 1 just set on
        // counter 5, so the clicked counter must change too.
        run.dialogs.digitAnswers << FakeDialogs::DigitAnswer{1, 1, 0, 3};
        QTest::mouseDClick(run.degit(5), Qt::LeftButton);

        QCOMPARE(run.dialogs.digitCalls.size(), 1);
        const FakeDialogs::DigitSettings given = run.dialogs.digitCalls[0];
        QCOMPARE(int(given.keta), 3);
        QCOMPARE(int(given.shift), 1);  // the clicked counter's own settings
        QCOMPARE(run.consoleEnabledWhileOpen, QList<bool>{false});
        QVERIFY(run.console.isEnabled());
        for (int i = 1; i <= 16; ++i) {
            M_Degit *d = run.degit(i);
            QCOMPARE(int(d->ZeroMode()), 1);
            QCOMPARE(int(d->Shift()), 0);
            QCOMPARE(int(d->FillZero()), 3);
            QCOMPARE(d->Value(), QVariant(i * 10));  // kept, and redrawn with the new settings
            // Padded to three digits with zeros: 10 shows as "010" and 160 as "160".
            QCOMPARE(d->displayText(), QStringLiteral("%1").arg(i * 10, 3, 10, QLatin1Char('0')));
            QCOMPARE(d->image(), drawn(i * 10, 1, 0, 3));
        }
    }

    void cancelledSettingsCopyNothing()
    {
        Run run;
        QVERIFY(QTest::qWaitForWindowExposed(&run.simulator.panel()));
        // Cancelled, yet the dialog wrote values back: the clicked counter
        // takes them, the others keep theirs.
        run.dialogs.digitAnswers << FakeDialogs::DigitAnswer{0, 1, 2, 3};
        QTest::mouseDClick(run.degit(5), Qt::LeftButton);

        QCOMPARE(run.dialogs.digitCalls.size(), 1);
        QCOMPARE(run.consoleEnabledWhileOpen, QList<bool>{false});
        QVERIFY(run.console.isEnabled());
        QCOMPARE(int(run.degit(5)->FillZero()), 3);
        for (int i = 1; i <= 16; ++i) {
            if (i == 5)
                continue;
            M_Degit *d = run.degit(i);
            QCOMPARE(int(d->ZeroMode()), 0);
            QCOMPARE(int(d->Shift()), 0);
            QCOMPARE(int(d->FillZero()), 0);
            QCOMPARE(d->displayText(), QString::number(i * 10));
            QCOMPARE(d->image(), drawn(i * 10, 0, 0, 0));
        }
    }

    void counterNotUserSetOpensNothing()
    {
        Run run;
        QVERIFY(QTest::qWaitForWindowExposed(&run.simulator.panel()));
        run.degit(7)->SetUserSet(false);
        QTest::mouseDClick(run.degit(7), Qt::LeftButton);
        QVERIFY(run.dialogs.digitCalls.isEmpty());
        QVERIFY(run.console.isEnabled());
    }

    void stopNameLineAtItsPlace()
    {
        Run run;
        Form1 &panel = run.simulator.panel();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        ChimeiCtl_MX *line = panel.ChimeiCtl;
        QVERIFY(line);
        QCOMPARE(line->geometry(), QRect(120, 38, 312, 39));
        // 8438015 is hex 80C0FF, with red in the low byte: red 255, green 192, blue 128, the lit
        // colour expected below.
        QCOMPARE(line->WriteProperties(), (QVariantMap{{QStringLiteral("ForeColor"), 8438015}}));
        QCOMPARE(line->BackColor(), 8421504u);

        // A one-cell name: its dots on the panel at (120 + 136 + 3i, 38 - 1 + 3j),
        // light orange on grey.
        line->SetChimei(QStringLiteral("駅"));
        const QImage shown = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
        GlyphSampler sampler;
        const GlyphSampler::Sample &s = sampler.sample(QStringLiteral("駅"), GlyphSampler::Face::Gothic, 13, false, 1);
        // Row 0 is left out because its dots would start at y = 37, one pixel above the line's top
        // edge at 38.
        for (int j = 1; j < 13; ++j)
            for (int i = 0; i < 14; ++i) {
                // Each sample entry is one row of dots, with bit i for column i; the shift binds
                // tighter than the mask.
                const bool on = s[size_t(j)] >> i & 1;
                const QRgb expected = on ? qRgb(255, 192, 128) : qRgb(128, 128, 128);
                QCOMPARE(shown.pixel(120 + 136 + 3 * i, 38 - 1 + 3 * j), expected);
                // A second pixel, one right and one down, shows that a dot covers more than a
                // single pixel.
                QCOMPARE(shown.pixel(120 + 136 + 3 * i + 1, 38 - 1 + 3 * j + 1), expected);
            }
    }
};

QTEST_MAIN(tst_CounterSettings)
#include "tst_CounterSettings.moc"
