// Where the settings live, from where the executable lies: beside it in a
// build folder or a portable copy, in the user's configuration folder when
// the program is installed (its data in ../share/fernoa4).
#include "platform/ProgramPlaces.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Builds a small tree in a temporary folder for each row, asks ProgramPlaces::ForExecutable about
// the executable in it and compares the folders, the installed state and the program name it
// returns. The rows differ in what lies at ../share/fernoa4 seen from the executable's folder:
// only a folder there makes the program installed. Paths in the rows are relative to the tree and
// are resolved in the test.
class tst_ProgramPlaces : public QObject
{
    Q_OBJECT
private slots:
    void settingsFolder_data();
    void settingsFolder();
};

void tst_ProgramPlaces::settingsFolder_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    // "config" stands for the configuration folder, else a folder of the tree.
    QTest::addColumn<QString>("settingsFolder");
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<QString>("programName");

    // Here ../share exists but has no fernoa4 in it, which is not enough to count as installed.
    QTest::newRow("build folder") << "build/fernoa4" << QStringList{"build/tests", "share"} << QStringList{}
                                  << "build" << QString() << "fernoa4";
    // The data lies below the executable's own folder, at share/fernoa4 and not ../share/fernoa4,
    // so the copy stays portable.
    QTest::newRow("portable copy") << "stick/fernoa4" << QStringList{"stick/samples", "stick/share/fernoa4"}
                                   << QStringList{} << "stick" << QString() << "fernoa4";
    QTest::newRow("portable copy under another name")
        << "stick/fernoa4-test" << QStringList{} << QStringList{} << "stick" << QString() << "fernoa4-test";
    QTest::newRow("a file where the data would be")
        << "usr/bin/fernoa4" << QStringList{"usr/share"} << QStringList{"usr/share/fernoa4"} << "usr/bin" << QString()
        << "fernoa4";
    QTest::newRow("installed") << "usr/bin/fernoa4" << QStringList{"usr/share/fernoa4/routes"} << QStringList{}
                               << "config/fernoa4" << "usr/share/fernoa4" << "fernoa4";
    // The program name follows the executable, but the data and settings folders are called
    // fernoa4 whatever the executable is called.
    QTest::newRow("installed under another root and name")
        << "opt/f/bin/fernoa4-test" << QStringList{"opt/f/share/fernoa4"} << QStringList{} << "config/fernoa4"
        << "opt/f/share/fernoa4" << "fernoa4-test";
}

void tst_ProgramPlaces::settingsFolder()
{
    QFETCH(QString, executable);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(QString, settingsFolder);
    QFETCH(QString, dataFolder);
    QFETCH(QString, programName);

    QTemporaryDir root;
    const QDir tree(root.path());
    const auto make = [&tree](const QString &file) {
        // Opening a file for writing creates no folders, so its parent is made first.
        QVERIFY(tree.mkpath(QFileInfo(tree.filePath(file)).path()));
        QFile f(tree.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
    };
    for (const QString &f : folders)
        QVERIFY(tree.mkpath(f));
    for (const QString &f : files)
        make(f);
    make(executable);
    // Passed in as an argument, so the user's real configuration folder plays no part. The folder
    // is not created, as only its path is compared.
    const QString config = tree.filePath(QStringLiteral("home/.config"));

    const ProgramPlaces places = ProgramPlaces::ForExecutable(tree.filePath(executable), config);
    // Dropping six characters removes config but keeps the slash: config/fernoa4 becomes the
    // configuration folder followed by /fernoa4.
    const QString expected = settingsFolder.startsWith(QStringLiteral("config/"))
                                 ? config + settingsFolder.mid(6)
                                 : tree.filePath(settingsFolder);
    QCOMPARE(places.settingsFolder, expected);
    // An empty column means no data folder. It is not resolved against the tree, which would give
    // the tree's own path in place of an empty string.
    QCOMPARE(places.dataFolder, dataFolder.isEmpty() ? QString() : tree.filePath(dataFolder));
    QCOMPARE(places.Installed(), !dataFolder.isEmpty());
    QCOMPARE(places.programName, programName);
}

QTEST_GUILESS_MAIN(tst_ProgramPlaces)
#include "tst_ProgramPlaces.moc"
