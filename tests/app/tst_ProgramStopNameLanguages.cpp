// The real program, started as a child process on its own X server, with a
// names file beside its route: 表示言語 chosen from the panel's right-click
// menu, kana alone, puts the first stop's kana on the line at once, dot for
// dot as the line built in the test draws it, and keeps the choice in the
// additions file.
#include "ProgramConsole.h"
#include "SimulatorFixture.h"

#include "panel/LanguageDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>

class tst_ProgramStopNameLanguages : public QObject
{
    Q_OBJECT

private slots:
    void kanaChosenFromTheMenu()
    {
        if (!ProgramUnderX::toolsInstalled())
            QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
        const QString kana = QStringLiteral("えきまえ");
        // Where the console's keys and the panel's line are, and how the
        // first stop's kana looks there: no 次は at the first stop.
        SimulatorFixture sim;
        QVERIFY(sim.setBuildRoute(QStringLiteral("1"), QStringLiteral("1")));
        const frmCtl &c = sim.console;
        const QRect line = sim.line.geometry();
        ChimeiCtl_MX expected(sim.line.WriteProperties(), nullptr);
        expected.SetChimei(kana);
        const QImage strip = expected.strip();
        // Where the dialog has its boxes.
        LanguageDialog shape(nullptr, LanguageChoice());
        shape.show();
        const auto centre = [&shape](const QWidget *w) { return w->mapTo(&shape, w->rect().center()); };
        // A check box takes a click on its box, not on the rest of its cell.
        const auto box = [&shape](const QWidget *w) { return w->mapTo(&shape, QPoint(8, w->height() / 2)); };

        ProgramUnderX x;
        QVERIFY(x.ready());
        QFile names(x.folder.filePath(QStringLiteral("1names.csv")));
        QVERIFY(names.open(QIODevice::WriteOnly));
        names.write((QStringLiteral("1,") + kana + QStringLiteral(",Station Square\r\n")).toUtf8());
        names.close();
        QVERIFY(x.start({QStringLiteral("1.hy3")}));
        QVERIFY(ProgramConsole::setRoute(x, c, QStringLiteral("1"), QStringLiteral("1")));

        // 表示言語... stands above 自動運転の設定... and the two entries for routes at the end.
        const QString panelName = QStringLiteral("フェルノア - 型番:fernoa4");
        x.rightClick(x.window(panelName), QPoint(200, 100));
        QTest::qWait(500);
        for (int i = 0; i < 4; ++i)
            x.key(QStringLiteral("Up"));
        x.key(QStringLiteral("Return"));
        const QString dialog = x.window(QStringLiteral("表示言語"));
        QVERIFY(!dialog.isEmpty());
        x.click(dialog, box(shape.chkLanguage[LanguageChoice::Kanji]));
        x.click(dialog, box(shape.chkLanguage[LanguageChoice::Kana]));
        x.click(dialog, centre(shape.buttons->button(QDialogButtonBox::Ok)));

        // The strip stands 1 px above the line.
        const auto showsKana = [&](const QImage &panel) {
            if (!panel.rect().contains(line))
                return false;
            for (int j = 0; j < line.height(); ++j)
                for (int i = 0; i < line.width(); ++i)
                    if ((panel.pixel(line.x() + i, line.y() + j) & 0xFFFFFF) != (strip.pixel(i, j + 1) & 0xFFFFFF))
                        return false;
            return true;
        };
        QVERIFY(showsKana(x.grabUntil(panelName, showsKana)));

        QSettings ini(x.folder.filePath(QStringLiteral("fernoa4.ini")), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("StopNameLanguages/Kanji")).toBool(), false);
        QCOMPARE(ini.value(QStringLiteral("StopNameLanguages/Kana")).toBool(), true);
    }
};

QTEST_MAIN(tst_ProgramStopNameLanguages)
#include "tst_ProgramStopNameLanguages.moc"
