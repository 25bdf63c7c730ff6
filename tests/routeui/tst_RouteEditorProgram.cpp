// The route editor in the real program, as a user meets it: started with
// --edit 5.hy3, a three-stop route typed into the grid, its 1,200 fare
// warned about, saved, set on the console with この路線を設定, and the
// panel showing it as the same route set from the keypad shows it.
#include "../app/ProgramConsole.h"
#include "../app/SimulatorFixture.h"
#include "FakeDialogs.h"

#include "routeui/RouteEditor.h"

#include <QListWidget>
#include <QTableView>

namespace {

const QString Panel = QStringLiteral("フェルノア - 型番:fernoa4");
const QString CloseQuestion = QStringLiteral("フェルノアの終了確認");

// Text lines of a list drawn in a colour: rows of pixels where such a
// pixel is, counted as runs.
int linesIn(const QImage &image, const QRect &area, bool (*colour)(QRgb))
{
    int lines = 0;
    bool inLine = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool found = false;
        for (int x = area.left(); x <= area.right() && !found; ++x)
            found = colour(image.pixel(x, y));
        lines += found && !inLine;
        inLine = found;
    }
    return lines;
}

bool yellowish(QRgb c)
{
    return qRed(c) > qBlue(c) + 60 && qGreen(c) > qBlue(c) + 60 && std::abs(qRed(c) - qGreen(c)) < 30;
}

bool reddish(QRgb c)
{
    return qRed(c) > qGreen(c) + 60 && qRed(c) > qBlue(c) + 60;
}

}

class tst_RouteEditorProgram : public QObject
{
    Q_OBJECT

private slots:
    void typeSaveAndSet()
    {
        if (!ProgramUnderX::toolsInstalled())
            QFAIL("Xvfb and xdotool are needed (packages-test.txt)");

        // The route as the keypad sets it, for the panel to compare with.
        const std::vector<FareTriangle::Stop> stops{{"Ekimae", 1, {}}, {"Honmachi", 2, {170}}, {"Shiyakusho", 3, {1200, 170}}};
        const QByteArray expected = Hy3Format::Write(FareTriangle::rows(stops));
        SimulatorFixture sim;
        sim.writeRoute(QStringLiteral("5"), expected);
        sim.setRoute(QStringLiteral("5"), QStringLiteral("1"));
        const QImage panel = sim.panel.grab().toImage().convertToFormat(QImage::Format_RGB32);

        // Where the editor's cells and list are.
        FakeDialogs dialogs;
        RouteEditor layout(dialogs, [] { return QString(); }, [](const QString &) { return true; });
        layout.show();
        QVERIFY(QTest::qWaitForWindowExposed(&layout));
        const QPoint firstCell = layout.grid().viewport()->mapTo(&layout, layout.grid().visualRect(layout.table().index(0, 0)).center());
        const QRect list(layout.problems().mapTo(&layout, QPoint(0, 0)), layout.problems().size());

        ProgramUnderX x;
        QVERIFY(x.ready());
        QVERIFY(x.start({}, {QStringLiteral("--edit"), QStringLiteral("5.hy3")}));
        const QString editor = x.window(QStringLiteral("路線データの編集 - 5.hy3"));
        QVERIFY(!editor.isEmpty());
        // In front of the console, which is shown after the panel.
        const QString console = x.window(QStringLiteral("集中操作盤"));
        QVERIFY(!console.isEmpty());
        QVERIFY(x.above(editor, console));
        QVERIFY(!x.above(console, editor));
        x.click(editor, firstCell);
        const auto type = [&x](const QStringList &keys) {
            for (const QString &k : keys)
                x.key(k);
        };
        const auto text = [&](const QString &t) {
            QStringList keys;
            for (QChar c : t)
                keys << QString(c);
            type(keys);
        };
        text(QStringLiteral("Ekimae"));
        type({QStringLiteral("Down")});
        text(QStringLiteral("Honmachi"));
        type({QStringLiteral("Tab"), QStringLiteral("Tab")});
        text(QStringLiteral("170"));
        type({QStringLiteral("Return"), QStringLiteral("ctrl+i")});
        text(QStringLiteral("Shiyakusho"));
        type({QStringLiteral("Tab"), QStringLiteral("Tab")});
        text(QStringLiteral("1200"));
        type({QStringLiteral("Tab")});
        text(QStringLiteral("170"));
        type({QStringLiteral("Return")});

        // One problem is listed, the 1,200 fare's warning, and no error.
        // (The editor's caption marks the edit: it is grabbed by its id.)
        QImage shown;
        QTest::qWaitFor(
            [&] {
                shown = x.grab(editor);
                return linesIn(shown, list, yellowish) == 1 && linesIn(shown, list, reddish) == 0;
            },
            10000);
        QCOMPARE(linesIn(shown, list, yellowish), 1);
        QCOMPARE(linesIn(shown, list, reddish), 0);

        x.key(QStringLiteral("ctrl+s"));
        const auto savedBytes = [&x] {
            QFile saved(x.folder.filePath(QStringLiteral("5.hy3")));
            return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
        };
        QTest::qWaitFor([&] { return savedBytes() == expected; }, 10000);
        QCOMPARE(savedBytes(), expected);

        // Set on the console: the panel shows it once the lamp test is over.
        x.key(QStringLiteral("ctrl+r"));
        const QImage onPanel =
            x.grabUntil(Panel, [&](const QImage &p) { return panelPixelsDiffering(p, panel) == 0; }, 20000);
        QCOMPARE(onPanel.size(), panel.size());
        QCOMPARE(panelPixelsDiffering(onPanel, panel), 0);

        x.requestClose();
        QVERIFY(x.answer(CloseQuestion, QStringLiteral("y")));
        QVERIFY(x.waitForExit(1000));
        QCOMPARE(x.program.exitCode(), 0);
    }

    // A second start with --edit another file, while the route has unsaved
    // edits, asks first: Cancel keeps the route and its edits, No opens
    // the other file.
    void editAsksAboutUnsavedEdits()
    {
        if (!ProgramUnderX::toolsInstalled())
            QFAIL("Xvfb and xdotool are needed (packages-test.txt)");
        FakeDialogs dialogs;
        RouteEditor layout(dialogs, [] { return QString(); }, [](const QString &) { return true; });
        layout.show();
        QVERIFY(QTest::qWaitForWindowExposed(&layout));
        const QPoint firstCell = layout.grid().viewport()->mapTo(&layout, layout.grid().visualRect(layout.table().index(0, 0)).center());

        ProgramUnderX x;
        QVERIFY(x.ready());
        QVERIFY(x.start({}, {QStringLiteral("--edit"), QStringLiteral("5.hy3")}));
        const QString editor = x.window(QStringLiteral("路線データの編集 - 5.hy3"));
        QVERIFY(!editor.isEmpty());
        x.click(editor, firstCell);
        for (const QString &k : {QStringLiteral("E"), QStringLiteral("k"), QStringLiteral("i"), QStringLiteral("Return")})
            x.key(k);
        QVERIFY(!x.window(QStringLiteral("路線データの編集 - 5\\.hy3\\*")).isEmpty());

        const auto editOther = [&x](const QString &answer) {
            QProcess second;
            second.setProcessEnvironment(x.environment());
            second.setWorkingDirectory(x.folder.path());
            second.start(x.folder.filePath(QStringLiteral("fernoa4")), {QStringLiteral("--edit"), QStringLiteral("6.hy3")});
            const bool answered = x.answer(QStringLiteral("路線データの編集"), answer);
            // It ends once the first run has opened the file, or kept its own.
            const bool ended = second.state() == QProcess::NotRunning || second.waitForFinished(30000);
            return QStringLiteral("answered %1, ended %2, exit status %3").arg(answered).arg(ended).arg(second.exitCode());
        };
        QCOMPARE(editOther(QStringLiteral("Escape")), QStringLiteral("answered 1, ended 1, exit status 0"));
        QVERIFY(!x.window(QStringLiteral("路線データの編集 - 5\\.hy3\\*")).isEmpty());
        QCOMPARE(editOther(QStringLiteral("n")), QStringLiteral("answered 1, ended 1, exit status 0"));
        QVERIFY(!x.window(QStringLiteral("路線データの編集 - 6\\.hy3")).isEmpty());
        QVERIFY(!QFile::exists(x.folder.filePath(QStringLiteral("5.hy3"))));

        x.requestClose();
        QVERIFY(x.answer(CloseQuestion, QStringLiteral("y")));
        QVERIFY(x.waitForExit(1000));
    }
};

QTEST_MAIN(tst_RouteEditorProgram)
#include "tst_RouteEditorProgram.moc"
