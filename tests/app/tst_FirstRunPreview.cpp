// The first run of the demo as ./run makes it: demo-settings writes a
// settings file with the preview on and the plain sample plug-in, and the
// real program starts with it (the plug-in described at start) and keeps
// running.
#include "PluginFixtures.h"
#include "preview/TicketPlugins.h"
#include "settings/SettingsRecords.h"

#include <QFile>
#include <QProcess>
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
                                sources + QStringLiteral("/samples/plugins")}),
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

    // The program, beside the settings file, starts with them and runs.
    const QString program = folder.filePath(QStringLiteral("fernoa4"));
    QVERIFY(QFile::copy(binaries + QStringLiteral("/fernoa4"), program));
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.setWorkingDirectory(folder.path());
    run.start(program, {});
    QVERIFY(run.waitForStarted());
    QVERIFY2(!run.waitForFinished(2500), "the program ended at start");
    run.kill();
    run.waitForFinished();
    // Not closed by its console: the settings file is as demo-settings wrote it.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), written);
}

QTEST_GUILESS_MAIN(tst_FirstRunPreview)
#include "tst_FirstRunPreview.moc"
