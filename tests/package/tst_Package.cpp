// The Debian package that ./test builds (FERNOA_PACKAGE names it): lintian
// finds no error in it, its menu entry and metadata validate, it carries
// the program, the samples and the voices with their licence texts, its
// icons, licences and binaries are as a Debian user expects, and,
// unpacked under a temporary root, the program starts on its own X server
// with a home of its own, shows its panel, keeps its settings in that
// home's configuration folder and the routes its user saves in the home's
// data folder, and nowhere else.
#include "ProgramUnderX.h"
#include "SetUpByTest.h"

#include "settings/SettingsRecords.h"

#include <QDirIterator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Result of one command. The status stays -1 unless the command ended normally, so comparing it
// with 0 also catches commands that never started.
struct Run
{
    int status = -1;
    QString output;
};

// Runs a command to its end and collects both output channels in one text, so error messages reach
// the test's failure report.
Run run(const QString &command, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command, args);
    // False when the command cannot start or is still running after two minutes. The default Run
    // then reports status -1, and the QProcess destructor kills a process still running.
    if (!p.waitForFinished(120000))
        return {};
    // An exit code means something only after a normal exit, so a crash is reported as -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Every file under a folder, by its path there.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // Hidden entries must be included, because the settings lie under .config and would otherwise
    // escape the checks on the home folder.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, and the lists are compared element by element.
    files.sort();
    return files;
}

// Whether a picture has more than a few colours: something is drawn.
bool drawn(const QImage &image)
{
    // Looks at every third pixel in both directions and needs at least nine different colours. An
    // empty image has none and counts as not drawn.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return colours.size() > 8;
}

} // namespace

class tst_Package : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lintianFindsNoError();
    void menuEntryAndMetadataValidate();
    void carries_data();
    void carries();
    void iconsDrawn_data();
    void iconsDrawn();
    void recommendsTheExtensionFaces();
    void copyrightIsMachineReadable();
    void binariesHardenedAndStripped_data();
    void binariesHardenedAndStripped();
    void hy3toolNamesItsVersionAndTheInstalledGuide();
    void unpackedProgramKeepsItsSettingsInTheHome();
    void browserRemoteLoadsItsModule();

private:
    // The checking tools' environment: their home and temporary files in
    // the test's folder.
    QProcessEnvironment tools() const;

    // Path of the package file, taken from the environment in initTestCase().
    QString m_package;
    // The unpacked package. Only unpacking should add files here, since the last test compares its
    // file list before and after the program runs.
    QTemporaryDir m_root;
    // Home and temporary folder of the checking tools, kept apart from m_root so that their files
    // do not show up in that comparison.
    QTemporaryDir m_scratch;
};

QProcessEnvironment tst_Package::tools() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_scratch.path());
    // The XDG folders are set as well as HOME, because values inherited from the caller would take
    // precedence over it.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_scratch.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_scratch.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("TMPDIR"), m_scratch.path());
    return env;
}

void tst_Package::initTestCase()
{
    m_package = qEnvironmentVariable("FERNOA_PACKAGE");
    if (m_package.isEmpty())
        SKIP_UNLESS_SET_UP("package", "./test builds the package and names it in FERNOA_PACKAGE");
    QVERIFY2(QFileInfo(m_package).isFile(), qPrintable(m_package + QStringLiteral(" is missing")));
    const Run unpacked = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_package, m_root.path()}, tools());
    QVERIFY2(unpacked.status == 0, qPrintable(unpacked.output));
}

void tst_Package::lintianFindsNoError()
{
    // With this option the exit status reports errors, while lesser findings leave it at 0. Those
    // are still logged below, before the checks, so they can be read in either case.
    const Run lintian = run(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"), m_package}, tools());
    if (!lintian.output.trimmed().isEmpty())
        qInfo("%s", qPrintable(lintian.output.trimmed()));
    QCOMPARE(lintian.status, 0);
    // The multiline option lets ^ match at the start of each line, not just at the start of the
    // whole output.
    QVERIFY(!lintian.output.contains(QRegularExpression(QStringLiteral("^E: "), QRegularExpression::MultilineOption)));
}

void tst_Package::menuEntryAndMetadataValidate()
{
    const Run desktop = run(QStringLiteral("desktop-file-validate"),
                            {m_root.filePath(QStringLiteral("usr/share/applications/fernoa4.desktop"))}, tools());
    QVERIFY2(desktop.status == 0 && !desktop.output.contains(QStringLiteral("error")), qPrintable(desktop.output));
    // The --no-net option keeps the validation from reaching out to the web addresses in the
    // metadata.
    const Run metadata = run(QStringLiteral("appstreamcli"),
                             {QStringLiteral("validate"), QStringLiteral("--no-net"),
                              m_root.filePath(QStringLiteral("usr/share/metainfo/example.fernoa4.fernoa4.metainfo.xml"))},
                             tools());
    QVERIFY2(metadata.status == 0, qPrintable(metadata.output));
}

void tst_Package::carries_data()
{
    QTest::addColumn<QString>("file");
    for (const char *file :
         {"usr/bin/fernoa4", "usr/bin/hy3tool", "usr/share/fernoa4/routes/1.hy3", "usr/share/fernoa4/routes/3.hy3",
          "usr/share/fernoa4/sounds/click.wav", "usr/share/fernoa4/sounds/step1.mid", "usr/share/fernoa4/broadcast/1tp.csv",
          "usr/share/fernoa4/broadcast/readings.csv", "usr/share/fernoa4/plugins/plain.4SP",
          "usr/share/fernoa4/voice/mei/mei_normal.htsvoice", "usr/share/fernoa4/voice/mei/COPYRIGHT.txt",
          "usr/share/fernoa4/voice/nitech_jp_atr503_m001/nitech_jp_atr503_m001.htsvoice",
          "usr/share/fernoa4/voice/nitech_jp_atr503_m001/COPYING", "usr/share/fernoa4/voice/CREDITS",
          "usr/share/icons/hicolor/scalable/apps/fernoa4.svg", "usr/share/fernoa4/feeds/wakaba/stops.txt",
          "usr/share/doc/fernoa4/docs/making-a-route.md", "usr/share/man/man1/fernoa4.1.gz",
          "usr/share/man/man1/hy3tool.1.gz", "usr/share/doc/fernoa4/copyright", "usr/share/doc/fernoa4/README.md",
          "usr/" FERNOA_MODULE_DIR "/fernoa4-webremote.so"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

void tst_Package::carries()
{
    QFETCH(QString, file);
    const QFileInfo info(m_root.filePath(file));
    QVERIFY(info.isFile());
    // An empty file at the right path is not enough.
    QVERIFY(info.size() > 0);
}

void tst_Package::iconsDrawn_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("48 px") << 48;
    QTest::newRow("256 px") << 256;
}

// The icon theme's PNG icons beside the SVG, at their sizes.
void tst_Package::iconsDrawn()
{
    QFETCH(int, size);
    const QImage icon(m_root.filePath(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/fernoa4.png").arg(size)));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(drawn(icon));
}

void tst_Package::recommendsTheExtensionFaces()
{
    const Run recommends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_package, QStringLiteral("Recommends")}, tools());
    for (const char *package : {"xfonts-shinonome", "xfonts-jisx0213", "flite"})
        QVERIFY2(recommends.output.contains(QLatin1String(package)), qPrintable(recommends.output));
}

// DEP-5: the program's licence and the voices' each with its files and text.
void tst_Package::copyrightIsMachineReadable()
{
    QFile file(m_root.filePath(QStringLiteral("usr/share/doc/fernoa4/copyright")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString copyright = QString::fromUtf8(file.readAll());
    QVERIFY(copyright.startsWith(QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
    for (const char *paragraph : {"\nFiles: *\nCopyright: 2026 fernoa4 maintainers\nLicense: Expat\n",
                                  "\nFiles: usr/share/fernoa4/voice/*\n", "\nLicense: CC-BY-3.0\n", "\nLicense: Expat\n Permission is hereby granted"})
        QVERIFY2(copyright.contains(QString::fromUtf8(paragraph)), paragraph);
    // The voices' credits stand indented in their paragraph.
    QVERIFY(copyright.contains(QStringLiteral("\n The announcements speak with the HTS voice \"Mei\"")));
}

void tst_Package::binariesHardenedAndStripped_data()
{
    QTest::addColumn<QString>("binary");
    QTest::newRow("fernoa4") << QStringLiteral("usr/bin/fernoa4");
    QTest::newRow("hy3tool") << QStringLiteral("usr/bin/hy3tool");
}

// Bound at once (bindnow), with fortified calls, no symbol table left.
void tst_Package::binariesHardenedAndStripped()
{
    QFETCH(QString, binary);
    const QString path = m_root.filePath(binary);
    const Run dynamic = run(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral("-W"), path}, tools());
    QVERIFY2(dynamic.output.contains(QRegularExpression(QStringLiteral("\\(FLAGS(_1)?\\) +Flags: .*\\bNOW\\b"))), qPrintable(dynamic.output));
    const Run symbols = run(QStringLiteral("readelf"), {QStringLiteral("--dyn-syms"), QStringLiteral("-W"), path}, tools());
    QVERIFY2(symbols.output.contains(QRegularExpression(QStringLiteral("__\\w+_chk\\b"))), "no fortified call");
    const Run type = run(QStringLiteral("file"), {QStringLiteral("-b"), path}, tools());
    QVERIFY2(type.output.contains(QStringLiteral(", stripped")), qPrintable(type.output));
}

void tst_Package::hy3toolNamesItsVersionAndTheInstalledGuide()
{
    const QString hy3tool = m_root.filePath(QStringLiteral("usr/bin/hy3tool"));
    const Run version = run(hy3tool, {QStringLiteral("--version")}, tools());
    const Run package = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_package, QStringLiteral("Version")}, tools());
    QCOMPARE(version.status, 0);
    QCOMPARE(version.output, QStringLiteral("hy3tool ") + package.output);
    const Run help = run(hy3tool, {QStringLiteral("--help")}, tools());
    const QRegularExpressionMatch guide = QRegularExpression(QStringLiteral("/usr/share/doc/fernoa4/\\S+\\.md")).match(help.output);
    QVERIFY2(guide.hasMatch(), qPrintable(help.output));
    QVERIFY2(QFileInfo(m_root.filePath(guide.captured().mid(1))).isFile(), qPrintable(guide.captured()));
}

void tst_Package::unpackedProgramKeepsItsSettingsInTheHome()
{
    // The libraries come from the ones the program links, the libraries it
    // loads when first needed and the speech command from the list of what
    // it uses without linking it.
    const Run depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_package, QStringLiteral("Depends")}, tools());
    for (const char *package : {"libqt6widgets6", "libsdl2-mixer-2.0-0", "libfluidsynth3", "libzip4", "libzint2.11", "open-jtalk"})
        QVERIFY2(depends.output.contains(QLatin1String(package)), qPrintable(QLatin1String(package) + QStringLiteral(": ") + depends.output));

    if (!ProgramUnderX::toolsInstalled())
        QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
    ProgramUnderX x;
    QVERIFY(x.ready());
    const QDir home(x.folder.filePath(QStringLiteral("home")));
    const QDir work(x.folder.filePath(QStringLiteral("work")));
    QVERIFY(home.mkpath(QStringLiteral(".")) && work.mkpath(QStringLiteral(".")));
    const QStringList packaged = filesUnder(m_root.path());

    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "FERNOA_VOICE_CACHE"})
        env.remove(QString::fromLatin1(name));
    QVERIFY(x.launch(m_root.filePath(QStringLiteral("usr/bin/fernoa4")), env, work.path()));
    const QString panel = x.window(QStringLiteral("フェルノア - 型番:fernoa4"));
    QVERIFY(!panel.isEmpty());
    QTest::qWait(500);
    QVERIFY2(drawn(x.grab(panel)), "the panel shows nothing");
    QVERIFY(x.property(panel, QStringLiteral("_NET_WM_ICON")).contains(QStringLiteral("Icon (256 x 256)")));

    // The first run's settings: the demo's, with the installed samples.
    const QString settingsFile = home.filePath(QStringLiteral(".config/fernoa4/fernoa4.in4"));
    QFile settings(settingsFile);
    QVERIFY2(settings.open(QIODevice::ReadOnly), qPrintable(settingsFile));
    const SettingsRecords firstRun = SettingsRecords::parse(settings.readAll());
    settings.close();
    const QString data = m_root.filePath(QStringLiteral("usr/share/fernoa4"));
    // The routes the user makes go to the user's folder; the installed
    // demo routes cannot be written by a user who is not root.
    const QString usersRoutes = home.filePath(QStringLiteral(".local/share/fernoa4/routes"));
    QCOMPARE(firstRun.options.FareDataFolder, usersRoutes);
    QCOMPARE(firstRun.options.BroadcastDataFolder, usersRoutes);
    QCOMPARE(firstRun.options.TicketPluginFile, data + QStringLiteral("/plugins/plain.4SP"));
    QCOMPARE(firstRun.options.ResetSound, data + QStringLiteral("/sounds/click.wav"));

    // Route 1 from the keyboard (keys go to the window under the pointer):
    // its installed fare data shows on the panel.
    const QImage blank = x.grab(panel);
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--window"), x.window(QStringLiteral("集中操作盤")), QStringLiteral("5"),
         QStringLiteral("5")},
        env);
    QTest::qWait(300);
    for (const char *key : {"r", "1", "s", "1", "Return"})
        x.key(QString::fromLatin1(key));
    QTest::qWait(4000);
    const QImage fares = x.grab(panel);
    QCOMPARE(fares.size(), blank.size());
    int changed = 0;
    for (int y = 0; y < fares.height(); ++y)
        for (int x = 0; x < fares.width(); ++x)
            changed += fares.pixel(x, y) != blank.pixel(x, y);
    QVERIFY2(changed > 100, "route 1 does not show");
    // Found among the installed demo routes: nothing is made in the home yet.
    QVERIFY(!QFileInfo::exists(usersRoutes));

    // A demo route opened in the editor by a second start is saved as the
    // user's own (Ctrl+S), in a folder of the user's alone, and set from
    // there on the console (Ctrl+R).
    const QString fernoa4 = m_root.filePath(QStringLiteral("usr/bin/fernoa4"));
    const Run passed = run(fernoa4, {QStringLiteral("--edit"), data + QStringLiteral("/routes/3.hy3")}, env);
    QVERIFY2(passed.status == 0, qPrintable(passed.output));
    const QString editor = x.window(QStringLiteral("路線データの編集 - 3.hy3"));
    QVERIFY(!editor.isEmpty());
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), editor, QStringLiteral("5"), QStringLiteral("5")},
        env);
    QTest::qWait(300);
    x.key(QStringLiteral("ctrl+s"));
    const QString saved = usersRoutes + QStringLiteral("/3.hy3");
    QTest::qWaitFor([&] { return QFileInfo(saved).size() > 0; }, 10000);
    QFile demoRoute(data + QStringLiteral("/routes/3.hy3")), usersRoute(saved);
    QVERIFY(demoRoute.open(QIODevice::ReadOnly) && usersRoute.open(QIODevice::ReadOnly));
    QCOMPARE(usersRoute.readAll(), demoRoute.readAll());
    QCOMPARE(QFile::permissions(usersRoutes) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    x.key(QStringLiteral("ctrl+r"));
    const auto routeSet = [&] {
        return run(fernoa4, {QStringLiteral("--send"), QStringLiteral("state")}, env).output.contains(QStringLiteral("\"route\":\"3\""));
    };
    QTest::qWaitFor(routeSet, 10000);
    QVERIFY2(routeSet(), qPrintable(run(fernoa4, {QStringLiteral("--send"), QStringLiteral("state")}, env).output));

    x.requestClose();
    QVERIFY(x.answer(QStringLiteral("フェルノアの終了確認"), QStringLiteral("y")));
    QVERIFY2(x.waitForExit(5000), "the program runs on after Yes");
    QCOMPARE(x.program.exitCode(), 0);

    QVERIFY(SettingsRecords::parse([&] {
                QFile f(settingsFile);
                f.open(QIODevice::ReadOnly);
                return f.readAll();
            }())
                .options.FareDataFolder
            == usersRoutes);
    for (const QString &file : filesUnder(home.path()))
        QVERIFY2(file.startsWith(QStringLiteral(".config/fernoa4/fernoa4.")) || file == u".local/share/fernoa4/routes/3.hy3",
                 qPrintable(file));
    QCOMPARE(filesUnder(work.path()), QStringList());
    QCOMPARE(filesUnder(m_root.path()), packaged);
}

// The installed program, with the browser remote switched on, loads the
// remote's module from its library folder and serves.
void tst_Package::browserRemoteLoadsItsModule()
{
    if (!ProgramUnderX::toolsInstalled())
        QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
    ProgramUnderX x;
    QVERIFY(x.ready());
    const QDir home(x.folder.filePath(QStringLiteral("home")));
    QVERIFY(home.mkpath(QStringLiteral(".config/fernoa4")));
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QFile ini(home.filePath(QStringLiteral(".config/fernoa4/fernoa4.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[WebRemote]\nEnabled=true\nPort=" + QByteArray::number(port) + "\n");
    ini.close();
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "FERNOA_VOICE_CACHE"})
        env.remove(QString::fromLatin1(name));
    QVERIFY(x.launch(m_root.filePath(QStringLiteral("usr/bin/fernoa4")), env, home.path()));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(x.program.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QString module = QDir::cleanPath(m_root.filePath(QStringLiteral("usr/" FERNOA_MODULE_DIR "/fernoa4-webremote.so")));
    QVERIFY2(QString::fromLocal8Bit(maps.readAll()).contains(module), qPrintable(module));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(client.waitForConnected(5000));
    client.abort();
    x.requestClose();
    QVERIFY(x.answer(QStringLiteral("フェルノアの終了確認"), QStringLiteral("y")));
    QVERIFY(x.waitForExit(5000));
}

QTEST_MAIN(tst_Package)
#include "tst_Package.moc"
