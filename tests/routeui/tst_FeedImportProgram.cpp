// The real program: a feed imported in "路線の取り込み..." from the panel's
// menu as route 12, the route set from the dialog, stepped by the tape's
// "送り": the panel shows what the simulator built here shows with the same
// route's fare data written by hand, the voice is given the stop's name as
// its reading, and the stop's English row goes to the English voice without
// stepping the display again.
#include "../app/ProgramConsole.h"
#include "../app/SimulatorFixture.h"
#include "../routes/FeedFixture.h"
#include "SetUpByTest.h"

#include "sound/VoiceLocator.h"


namespace {

const QString Panel = QStringLiteral("フェルノア - 型番:fernoa4");
const QString Import = QStringLiteral("路線の取り込み");

QByteArray fareRow(const QString &stop, int ticket, const QMap<int, int> &values)
{
    return Hy3Bytes::row(Hy3Bytes::name(stop), ticket, [&](int k) { return values.value(k, 0); });
}

// Route R1 of the feed as its fare data file holds it.
QByteArray expectedRoute()
{
    QByteArray b;
    Hy3Bytes::put16(b, 5);
    b += fareRow(QStringLiteral("駅前"), 1, {{1, 170}});
    b += fareRow(QStringLiteral("市役所"), 2, {{1, 180}, {2, 170}});
    b += fareRow(QStringLiteral("中央公園"), 0, {{1, 210}, {2, 170}});
    b += fareRow(QStringLiteral("緑町"), 3, {{1, 240}, {2, 210}, {3, 170}});
    b += fareRow(QStringLiteral("若葉台"), 0, {{1, 1200}, {2, 240}});
    return b;
}

// A command first on PATH that notes each text it is given, then hands it
// on to the real one.
bool noteCommand(const QString &folder, const QString &name, const QString &script)
{
    QFile command(QDir(folder).filePath(name));
    return command.open(QIODevice::WriteOnly) && command.write(script.toUtf8()) > 0
           && command.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// open_jtalk takes its text on its standard input, flite after its -t.
bool noteSpeech(const QString &folder, const QString &log)
{
    const QString jtalk = QStandardPaths::findExecutable(QStringLiteral("open_jtalk"));
    const QString flite = QStandardPaths::findExecutable(QStringLiteral("flite"));
    if (jtalk.isEmpty() || flite.isEmpty()
        || !noteCommand(folder, QStringLiteral("open_jtalk"),
                        QStringLiteral("#!/bin/sh\ntext=$(cat)\nprintf '%s\\n' \"$text\" >> '%1'\nprintf '%s\\n' \"$text\" | exec '%2' \"$@\"\n")
                            .arg(log, jtalk))
        || !noteCommand(folder, QStringLiteral("flite"),
                        QStringLiteral("#!/bin/sh\nprevious=\nfor a in \"$@\"; do\n    [ \"$previous\" = -t ] && printf 'flite: %s\\n' \"$a\" >> '%1'\n"
                                       "    previous=$a\ndone\nexec '%2' \"$@\"\n")
                            .arg(log, flite)))
        return false;
    qputenv("PATH", QFile::encodeName(folder) + ':' + qgetenv("PATH"));
    return true;
}

}

class tst_FeedImportProgram : public QObject
{
    Q_OBJECT

private slots:
    void importSetStep()
    {
        if (!ProgramUnderX::toolsInstalled())
            QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
        if (VoiceLocator::Command().isEmpty() || VoiceLocator().FindVoice(QString()).isEmpty())
            SKIP_UNLESS_SET_UP("voice", "no speech engine here: run scripts/fetch-voice.sh");

        SimulatorFixture sim;
        QVERIFY(FeedFixture::writeFile(QDir(sim.fareFolder()).filePath(QStringLiteral("12.hy3")), expectedRoute()));
        sim.setRoute(QStringLiteral("12"), QStringLiteral("1"));
        const QImage dataStepOn = ProgramConsole::look(sim.console, sim.console.Command2[1]);
        sim.click(sim.console.Command2[1]);
        const QImage expected = sim.panel.grab().toImage().convertToFormat(QImage::Format_RGB32);

        ProgramUnderX x;
        QVERIFY(x.ready());
        const QString feed = x.folder.filePath(QStringLiteral("feed"));
        QVERIFY(FeedFixture::writeFolder(feed, FeedFixture::twoRoutes()));
        const QString speech = x.folder.filePath(QStringLiteral("spoken.txt"));
        const QByteArray path = qgetenv("PATH");
        QVERIFY(noteSpeech(x.folder.path(), speech));
        const bool started = x.start();
        qputenv("PATH", path);
        QVERIFY(started);

        // The menu's last entry, chosen with the keys the open menu takes
        // (Up from none chosen is the last).
        const QString panel = x.window(Panel);
        const QStringList shownBefore = x.windows(QStringLiteral(".*"));
        x.rightClick(panel, QPoint(200, 100));
        QVERIFY(QTest::qWaitFor([&] { return x.windows(QStringLiteral(".*")).size() > shownBefore.size(); }, 10000));
        x.key(QStringLiteral("Up"));
        x.key(QStringLiteral("Return"));
        const QString dialog = x.window(Import);
        QVERIFY(!dialog.isEmpty());
        // Keys go to the window under the pointer.
        // The panel (on top, with no window manager) covers the dialog's
        // top left corner; the path box reaches beyond it.
        x.click(dialog, QPoint(650, 21));
        x.type(feed);
        const QImage typed = x.grab(dialog);
        x.key(QStringLiteral("Return"));
        // Read: the routes, the pattern and its stops are shown.
        x.settled(Import, typed);
        x.key(QStringLiteral("alt+n"));
        x.key(QStringLiteral("ctrl+a"));
        x.type(QStringLiteral("12"));
        x.key(QStringLiteral("alt+i"));
        // Written, then asked "今すぐ設定しますか？" in a box of the
        // dialog's name: Yes.
        const QFile route(x.folder.filePath(QStringLiteral("12.hy3")));
        QVERIFY(QTest::qWaitFor([&] { return route.size() == expectedRoute().size() && x.windows(Import).size() == 2; }, 20000));
        x.key(QStringLiteral("Return"));
        QVERIFY(QTest::qWaitFor([&] { return x.windows(Import).isEmpty(); }, 20000));
        // The route set, once the lamp test is over.
        QVERIFY(ProgramConsole::waitForRouteSet(x, sim.console, dataStepOn));

        // The tape: the opening, then 次は、市役所です。, which steps the
        // display, then its English row, which does not.
        // Each press is taken once the tape's row has moved on.
        for (int row = 1; row <= 3; ++row) {
            ProgramConsole::click(x, sim.console, sim.console.cmdTapeNext);
            QVERIFY2(QTest::qWaitFor([&] { return ProgramConsole::state(x).value(QStringLiteral("tapeRow")).toInt() == row; }, 30000),
                     qPrintable(QStringLiteral("tape row %1").arg(row)));
        }

        // Both rows spoken, each by its voice.
        QString texts;
        const QString bothSpoken = QStringLiteral("次は、しやくしょです。\nflite: The next stop is City Hall.\n");
        QTest::qWaitFor(
            [&] {
                QFile spoken(speech);
                texts = spoken.open(QIODevice::ReadOnly) ? QString::fromUtf8(spoken.readAll()) : QString();
                return texts.contains(bothSpoken);
            },
            30000);
        QVERIFY2(texts.contains(bothSpoken), qPrintable(texts));

        const QImage shown = x.grabUntil(Panel, [&](const QImage &panel) { return panelPixelsDiffering(panel, expected) == 0; }, 10000);
        QCOMPARE(shown.size(), expected.size());
        QCOMPARE(panelPixelsDiffering(shown, expected), 0);
        // Only the English voice is given the English row.
        QVERIFY2(!texts.split(u'\n').contains(QStringLiteral("The next stop is City Hall.")), qPrintable(texts));
    }
};

QTEST_MAIN(tst_FeedImportProgram)
#include "tst_FeedImportProgram.moc"
