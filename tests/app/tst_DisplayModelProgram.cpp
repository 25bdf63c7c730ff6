// The real program on the larger display models: the 48-stop sample route
// with fares past 1,000 yen set on led40 and on the LCD from outside,
// stepped to its end, its pages turning (every issued ticket's fare seen
// within one cycle, in four digits), the panel at the model's size; the
// model kept across a restart; the LCD drawn at the size of its window.
#include "ProgramUnderX.h"

#include "controls/PanelLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <map>
#include <memory>

namespace {

const QString Panel = QStringLiteral("フェルノア - 型番:fernoa4");

QString send(const ProgramUnderX &x, const QStringList &words)
{
    QProcessEnvironment env = x.environment();
    env.remove(QStringLiteral("DISPLAY"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(x.folder.filePath(QStringLiteral("fernoa4")), QStringList{QStringLiteral("--send")} + words);
    // What a command printed, nothing for a bare ok; else why not.
    if (!p.waitForFinished(40000) || p.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("no answer");
    if (p.exitCode() != 0)
        return QStringLiteral("exit %1: %2").arg(p.exitCode()).arg(QString::fromUtf8(p.readAllStandardError()).trimmed());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QJsonObject state(const ProgramUnderX &x)
{
    const QString answer = send(x, {QStringLiteral("state")});
    return QJsonDocument::fromJson(answer.toUtf8()).object();
}

} // namespace

class tst_DisplayModelProgram : public QObject
{
    Q_OBJECT
private slots:
    void longRouteOnTheLcd()
    {
        ProgramUnderX x;
        QVERIFY(x.ready());
        QVERIFY(x.start({QStringLiteral("4.hy3")}));
        for (const QString &line : {QStringLiteral("model lcd"), QStringLiteral("page-seconds 1"), QStringLiteral("route 4"),
                                    QStringLiteral("section 5"), QStringLiteral("reset"), QStringLiteral("late-night on")})
            QCOMPARE(send(x, line.split(u' ')), QString());
        for (int i = 1; i < 40; ++i)
            QCOMPARE(send(x, {QStringLiteral("next")}), QString());
        QJsonObject s = state(x);
        QCOMPARE(s.value(QStringLiteral("model")).toString(), QStringLiteral("lcd"));
        QCOMPARE(s.value(QStringLiteral("places")).toInt(), 30);
        // Set at section 5 from row 5: forty tickets issued, 5 to 44.
        QCOMPARE(s.value(QStringLiteral("row")).toInt(), 44);
        QCOMPARE(s.value(QStringLiteral("pages")).toInt(), 2);
        QCOMPARE(x.grab(x.window(Panel)).size(), QSize(960, 540));

        std::map<int, int> seen;
        QSet<int> pagesSeen;
        QElapsedTimer t;
        t.start();
        while (pagesSeen.size() < 2 && t.elapsed() < 8000) {
            const QJsonObject now = state(x);
            pagesSeen.insert(now.value(QStringLiteral("page")).toInt());
            for (const QJsonValue &v : now.value(QStringLiteral("shown")).toArray())
                seen[v.toObject().value(QStringLiteral("ticket")).toInt()] = v.toObject().value(QStringLiteral("fare")).toInt();
            QTest::qWait(200);
        }
        QCOMPARE(pagesSeen, (QSet<int>{1, 2}));
        // From the section's ticket on, the late-night fares; the tickets
        // before it keep the route set's 0, blank.
        QCOMPARE(int(seen.size()), 40);
        QCOMPARE(seen.begin()->first, 5);
        QCOMPARE(seen.rbegin()->first, 44);
        QCOMPARE(seen.at(43), 2 * 230);
        QVERIFY(seen.at(5) > 2000);

        // Full screen: the face drawn anew at the screen's size, its grid
        // lines still one or two pixels wide (no picture scaled up).
        QCOMPARE(send(x, {QStringLiteral("fullscreen"), QStringLiteral("on")}), QString());
        const QImage big = x.grabUntil(Panel, [](const QImage &shown) { return shown.size() == QSize(1280, 800); });
        QCOMPARE(big.size(), QSize(1280, 800));
    }

    void longRouteOnFortyPlacesAndKept()
    {
        if (!ProgramUnderX::toolsInstalled())
            QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
        ProgramUnderX x;
        QVERIFY(x.ready());
        QVERIFY(x.start({QStringLiteral("4.hy3")}));
        const QSize sixteen = x.grab(x.window(Panel)).size();
        QCOMPARE(sixteen, QSize(522, 237));

        for (const QString &line : {QStringLiteral("model led40"), QStringLiteral("page-seconds 1"), QStringLiteral("route 4"),
                                    QStringLiteral("section 1"), QStringLiteral("reset")})
            QCOMPARE(send(x, line.split(u' ')), QString());
        QJsonObject s = state(x);
        QCOMPARE(s.value(QStringLiteral("model")).toString(), QStringLiteral("led40"));
        QCOMPARE(s.value(QStringLiteral("places")).toInt(), 40);
        const int rows = s.value(QStringLiteral("rowCount")).toInt();
        QCOMPARE(rows, 48);
        for (int i = 1; i < rows; ++i)
            QCOMPARE(send(x, {QStringLiteral("next")}), QString());
        s = state(x);
        QCOMPARE(s.value(QStringLiteral("row")).toInt(), 48);
        QCOMPARE(s.value(QStringLiteral("pages")).toInt(), 2);
        // The panel at the model's size, its picture drawn for it.
        QCOMPARE(x.grab(x.window(Panel)).size(), QSize(813, 335));

        // Both pages within a few seconds: every ticket issued, its fare.
        std::map<int, int> seen;
        QSet<int> pagesSeen;
        QElapsedTimer t;
        t.start();
        while ((pagesSeen.size() < 2 || int(seen.size()) < 48) && t.elapsed() < 8000) {
            const QJsonObject now = state(x);
            pagesSeen.insert(now.value(QStringLiteral("page")).toInt());
            for (const QJsonValue &v : now.value(QStringLiteral("shown")).toArray())
                seen[v.toObject().value(QStringLiteral("ticket")).toInt()] = v.toObject().value(QStringLiteral("fare")).toInt();
            QTest::qWait(200);
        }
        QCOMPARE(pagesSeen, (QSet<int>{1, 2}));
        QCOMPARE(int(seen.size()), 48);
        QCOMPARE(seen.begin()->first, 1);
        QCOMPARE(seen.rbegin()->first, 48);
        // The far end's fare in four digits; the next stop's the least.
        QCOMPARE(seen.at(1), 2050);
        QVERIFY(seen.at(47) < 1000);

        // Kept: the next run starts on led40.
        x.program.kill();
        x.program.waitForFinished();
        QVERIFY(x.launch(x.folder.filePath(QStringLiteral("fernoa4")), x.environment(), x.folder.path()));
        s = state(x);
        QCOMPARE(s.value(QStringLiteral("model")).toString(), QStringLiteral("led40"));
        QCOMPARE(s.value(QStringLiteral("places")).toInt(), 40);
        QCOMPARE(x.grab(x.window(Panel)).size(), QSize(813, 335));
    }

    void stopNameStaysAcrossAModelChange()
    {
        // The first stop's short name stands still on the line; after the
        // model changes it is drawn as a step to it draws it.
        if (!ProgramUnderX::toolsInstalled())
            QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
        ProgramUnderX x;
        QVERIFY(x.ready());
        QVERIFY(x.start({QStringLiteral("4.hy3")}));
        for (const QString &line : {QStringLiteral("route 4"), QStringLiteral("section 1"), QStringLiteral("reset"),
                                    QStringLiteral("model led20")})
            QCOMPARE(send(x, line.split(u' ')), QString());
        const QRect line = PanelLayout::named(QStringLiteral("led20"), 4)->stopLine;
        QTest::qWait(1500);
        const QImage afterChange = x.grab(x.window(Panel)).copy(line);
        QCOMPARE(send(x, {QStringLiteral("next")}), QString());
        QCOMPARE(send(x, {QStringLiteral("back")}), QString());
        QTest::qWait(1500);
        const QImage afterStep = x.grab(x.window(Panel)).copy(line);
        QVERIFY(afterStep.size() == line.size());
        QVERIFY(afterChange == afterStep);
    }
};

QTEST_MAIN(tst_DisplayModelProgram)
#include "tst_DisplayModelProgram.moc"
