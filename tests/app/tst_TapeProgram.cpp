// The real program, started as a child process on a display of its own
// (Xvfb) with the demo's first-run settings and SDL's disk driver: setting
// demo route 1 on the keypad and pressing the tape's "送り" must make it
// speak the tape's first row, found, loaded and rendered by the program
// itself. The clicks are made with xdotool at the console's controls.
#include "sound/VoiceLocator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kRate = 44100;

QString binary(const QString &name)
{
    return qEnvironmentVariable("FERNOA_BINARY_DIR") + u'/' + name;
}

QString run(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

class tst_TapeProgram : public QObject
{
    Q_OBJECT

private slots:
    void demoRouteIsAnnounced()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xvfb.isEmpty() || xdotool.isEmpty())
            QSKIP("needs Xvfb and xdotool (packages-test.txt)");
        if (VoiceLocator::Command().isEmpty() || VoiceLocator().FindVoice(QString()).isEmpty())
            QSKIP("no speech engine here: run scripts/fetch-voice.sh");

        // The program in a folder of its own, beside its settings file and
        // demo route 1, started there.
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("fernoa4"));
        QVERIFY(QFile::copy(binary(QStringLiteral("fernoa4")), program));
        QVERIFY(QFile::copy(binary(QStringLiteral("1.hy3")), dir.filePath(QStringLiteral("1.hy3"))));
        const QString samples = qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/");
        QCOMPARE(QProcess::execute(binary(QStringLiteral("demo-settings")),
                                   {dir.filePath(QStringLiteral("fernoa4.in4")), samples + QStringLiteral("sounds"),
                                    samples + QStringLiteral("broadcast")}),
                 0);

        QProcess server;
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 10000);
        const QString display = u':' + QString::fromLatin1(server.readLine()).trimmed();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
        const QString raw = dir.filePath(QStringLiteral("output.raw"));
        env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), raw);
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        QProcess app;
        app.setProcessEnvironment(env);
        app.setWorkingDirectory(dir.path());
        QElapsedTimer clock;
        clock.start();
        app.start(program, {});
        QVERIFY(app.waitForStarted());

        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(!(window = run(xdotool, {QStringLiteral("search"), QStringLiteral("--name"),
                                                          QStringLiteral("集中操作盤")}, env)).isEmpty(), 20000);
        window = window.split(u'\n').first();
        const QString geometry = run(xdotool, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, env);
        const int x = QRegularExpression(QStringLiteral("X=(\\d+)")).match(geometry).captured(1).toInt();
        const int y = QRegularExpression(QStringLiteral("Y=(\\d+)")).match(geometry).captured(1).toInt();
        // Console pixels of the controls' centres: 系統, 1, 区間, 1, リセット.
        const auto click = [&](int cx, int cy) {
            run(xdotool, {QStringLiteral("mousemove"), QString::number(x + cx), QString::number(y + cy), QStringLiteral("click"),
                          QStringLiteral("1")}, env);
            QTest::qWait(300);
        };
        QTest::qWait(1500);
        for (const QPoint &p : {QPoint(71, 130), QPoint(39, 102), QPoint(103, 130), QPoint(39, 102), QPoint(70, 156)})
            click(p.x(), p.y());
        QTest::qWait(4500);  // the lamp test
        const qint64 forwardAt = clock.elapsed();
        click(201, 118);     // 送り
        QTest::qWait(7000);
        app.kill();
        app.waitForFinished();
        server.kill();
        server.waitForFinished();

        QFile file(raw);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto *samplesOut = reinterpret_cast<const int16_t *>(bytes.constData());
        const qsizetype frames = bytes.size() / 4;
        // 10 ms windows with sound in them, from shortly before "送り" on:
        // the row's chime (about 1 s) and its speech (about 4 s).
        const qsizetype from = std::max<qsizetype>(0, qsizetype(forwardAt - 1000) * kRate / 1000);
        int loud = 0;
        for (qsizetype w = from; w + kRate / 100 <= frames; w += kRate / 100) {
            int peak = 0;
            for (qsizetype i = w; i < w + kRate / 100; ++i)
                peak = std::max(peak, std::abs(int(samplesOut[2 * i])));
            loud += peak > 1000 ? 1 : 0;
        }
        QVERIFY2(loud > 250, qPrintable(QString::number(loud)));
    }
};

QTEST_MAIN(tst_TapeProgram)
#include "tst_TapeProgram.moc"
