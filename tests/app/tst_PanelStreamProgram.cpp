// The real program's stream options, chosen from the panel's menu with the
// keys the open menu takes: the chroma-key green around the full-screen
// panel and the panel on top, kept in fernoa4.ini; F11 shows the green
// around the panel, the X server holds the panel's on-top state, and a
// second start takes both back.
#include "ProgramUnderX.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

const QString Panel = QStringLiteral("フェルノア - 型番:fernoa4");
const QColor Green(0x00, 0xB1, 0x40);

// The panel's menu opened with a right click, then the keys; Up from none
// chosen is the last entry.
void useMenu(ProgramUnderX &x, const QStringList &keys)
{
    x.rightClick(x.window(Panel), QPoint(200, 100));
    QTest::qWait(800);
    for (const QString &k : keys) {
        x.key(k);
        QTest::qWait(100);
    }
    QTest::qWait(300);
}

bool onTop(ProgramUnderX &x)
{
    return x.property(x.window(Panel), QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
}

// Full screen on 1280 x 800 is 2x: the panel's 1044 x 474 at (118, 163),
// the surround outside it (the console stands at the bottom right) and in
// its cut corners.
bool greenAround(const QImage &screen)
{
    for (const QPoint p : {QPoint(5, 5), QPoint(1275, 5), QPoint(5, 795), QPoint(118, 163), QPoint(1161, 163), QPoint(118, 636)})
        if (screen.pixelColor(p) != Green)
            return false;
    return screen.pixelColor(130, 175) != Green;
}

}

class tst_PanelStreamProgram : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!ProgramUnderX::toolsInstalled() || QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            QFAIL("Xvfb, xdotool and xprop are needed (packages-test.txt)");
    }

    void greenAroundFullScreenAndOnTopKept()
    {
        QByteArray additions;
        {
            ProgramUnderX x;
            QVERIFY(x.ready());
            QVERIFY(x.start());
            QVERIFY(!x.window(Panel).isEmpty());
            QVERIFY(!onTop(x));
            // 全画面の背景色 (seventh from the end), its second entry.
            useMenu(x, {QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"),
                        QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Return")});
            // 常に手前に表示 (fifth from the end).
            useMenu(x, {QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"),
                        QStringLiteral("Up"), QStringLiteral("Return")});
            QTRY_VERIFY_WITH_TIMEOUT(onTop(x), 10000);

            const QString panel = x.window(Panel);
            x.click(panel, QPoint(200, 200));
            x.key(QStringLiteral("F11"));
            QTRY_VERIFY_WITH_TIMEOUT(greenAround(x.grab(QStringLiteral("root"))), 10000);

            QFile file(x.folder.filePath(QStringLiteral("fernoa4.ini")));
            QVERIFY(file.open(QIODevice::ReadOnly));
            additions = file.readAll();
            QSettings saved(file.fileName(), QSettings::IniFormat);
            QCOMPARE(saved.value(QStringLiteral("Panel/OnTop")).toBool(), true);
            QCOMPARE(saved.value(QStringLiteral("Panel/FullScreenSurround")).toString(), QStringLiteral("#00b140"));
            QCOMPARE(saved.value(QStringLiteral("Panel/FullScreen")).toBool(), true);
        }

        // Started again with that file: full screen in green, on top.
        ProgramUnderX again;
        QVERIFY(again.ready());
        QFile file(again.folder.filePath(QStringLiteral("fernoa4.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(additions), additions.size());
        file.close();
        QVERIFY(again.start());
        QTRY_VERIFY_WITH_TIMEOUT(greenAround(again.grab(QStringLiteral("root"))), 10000);
        QVERIFY(onTop(again));
    }
};

QTEST_MAIN(tst_PanelStreamProgram)
#include "tst_PanelStreamProgram.moc"
