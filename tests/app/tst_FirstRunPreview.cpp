// The first run of the demo as ./run makes it: demo-settings writes a
// settings file with the preview on and the plain sample plug-in, and the
// real program, started with it on its own X server, prints the shown
// stop's ticket into its preview pane.
#include "PluginFixtures.h"
#include "ProgramConsole.h"
#include "SimulatorFixture.h"
#include "preview/TicketPlugins.h"
#include "preview/PreviewPane.h"
#include "settings/SettingsRecords.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class tst_FirstRunPreview : public QObject
{
    Q_OBJECT
private slots:
    void demoSettingsShowThePlainPlugin();
};

void tst_FirstRunPreview::demoSettingsShowThePlainPlugin()
{
    const QString binaries = qEnvironmentVariable("FERNOA_BINARY_DIR");
    const QString sources = qEnvironmentVariable("FERNOA_SOURCE_DIR");
    QTemporaryDir folder;
    const QString settings = folder.filePath(QStringLiteral("fernoa4.in4"));
    QCOMPARE(QProcess::execute(binaries + QStringLiteral("/demo-settings"),
                               {settings, sources + QStringLiteral("/samples/sounds"),
                                sources + QStringLiteral("/samples/plugins"), sources + QStringLiteral("/samples/broadcast")}),
             0);
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    const SettingsRecords r = SettingsRecords::parse(written);
    QCOMPARE(r.options.TicketPreviewOn, 1);
    QCOMPARE(r.options.TicketPluginFile, PluginFixtures::samplePath(QStringLiteral("plain")));
    QCOMPARE(r.console.PreviewPaneOpen, 1);
    TicketPlugins plugins;
    QString path = r.options.TicketPluginFile;
    PlgInfo info;
    QCOMPARE(plugins.NR4_GetPlgInfo(path, info), 1);
    // The widened console (600 px) fits at the left below the panel.
    QCOMPARE(r.console.ConsoleLeft, 0);
    QVERIFY(r.console.ConsoleTop >= 15 * 240);

    // The real program with these settings: a route set and a step print
    // the stop's ticket into its pane as the simulator built here prints it.
    SimulatorFixture sim(5, written);
    QVERIFY(QFile::copy(binaries + QStringLiteral("/1.hy3"), QDir(sim.fareFolder()).filePath(QStringLiteral("1.hy3"))));
    sim.setRoute(QStringLiteral("1"), QStringLiteral("1"));
    sim.click(sim.console.Command2[1]);
    const QImage expected = sim.console.picSeirikenPrev->Image();
    QCOMPARE(expected.size(), QSize(220, 110));
    int ink = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ink += qGray(expected.pixel(x, y)) < 100;
    QVERIFY2(ink > 500, "no ticket printed");

    ProgramUnderX x;
    QVERIFY(x.ready());
    QVERIFY(QFile::copy(settings, x.settingsFile()));
    QVERIFY(x.start({QStringLiteral("1.hy3")}));
    // The console below the panel at the left, widened by its open pane,
    // where the file puts it, once painted.
    x.grabUntil(ProgramConsole::Console, [](const QImage &console) { return !console.isNull(); });
    const QRect panelPlace = x.place(x.window(QStringLiteral("フェルノア - 型番:fernoa4")));
    const QRect consolePlace = x.place(x.window(ProgramConsole::Console));
    QCOMPARE(consolePlace.topLeft(), QPoint(0, r.console.ConsoleTop / 15));
    QVERIFY(consolePlace.top() > panelPlace.bottom());
    const frmCtl &c = sim.console;
    QCOMPARE(consolePlace.size(), c.size());
    QVERIFY(ProgramConsole::setRoute(x, c, QStringLiteral("1"), QStringLiteral("1")));
    ProgramConsole::click(x, c, c.Command2[1]);
    // Pixel by pixel, once the step is painted.
    const QRect pane = c.picSeirikenPrev->geometry();
    const auto printed = [&pane, &expected](const QImage &console) { return ProgramConsole::shows(console, pane, expected); };
    const QImage shown = x.grabUntil(ProgramConsole::Console, printed);
    QCOMPARE(shown.size(), c.size());
    QVERIFY(printed(shown));
}

QTEST_MAIN(tst_FirstRunPreview)
#include "tst_FirstRunPreview.moc"
