// The route editor as the program wires it: opened from the panel's
// right-click menu, it sets the saved route on the console as the keypad
// does, and not while the display is cleared.
#include "../app/SimulatorFixture.h"

#include "panel/PanelMenu.h"
#include "routeui/RouteEditor.h"

#include <QMenu>

class tst_RouteEditorInProgram : public QObject
{
    Q_OBJECT

private slots:
    void menuOpensTheEditorThatSetsTheRoute()
    {
        SimulatorFixture sim;
        QVERIFY(!sim.sim.routeEditor());
        QAction *entry = nullptr;
        for (QAction *a : sim.sim.panelMenu().Menu()->actions())
            if (a->text() == QStringLiteral("路線データの編集..."))
                entry = a;
        QVERIFY(entry);
        entry->trigger();
        RouteEditor *editor = sim.sim.routeEditor();
        QVERIFY(editor && editor->isVisible());

        editor->edit(QDir(sim.fareFolder()).filePath(QStringLiteral("8.hy3")));
        editor->table().paste(0, RouteTable::NameColumn, QStringLiteral("駅前\t1\n本町\t2\t170\n"));
        editor->setOnConsole();
        QTRY_COMPARE(sim.data.RouteText(), QStringLiteral("8"));
        QCOMPARE(sim.data.FareRowCount(), int16_t(2));
        QCOMPARE(sim.console.Label2[0]->text(), QStringLiteral("8"));
        QCOMPARE(sim.console.Label2[2]->text(), QStringLiteral("1"));
        QCOMPARE(sim.value(1), QVariant(170));

        // With the display cleared the console takes no route: the editor says so.
        sim.click(sim.console.Check1);
        editor->table().setData(editor->table().index(1, RouteTable::FirstFareColumn), QStringLiteral("190"), Qt::EditRole);
        editor->setOnConsole();
        QVERIFY(sim.dialogs.messages.constLast().prompt.contains(QStringLiteral("表示消去")));
        // The route was saved but not set again: its lowest fare is 190 now.
        sim.click(sim.console.Check1);
        QCOMPARE(sim.value(1), QVariant(170));
    }

    // Ending the program with an unsaved route asks about it first; a cancel
    // keeps the program running, before the console asks anything.
    void unsavedRouteAskedAboutAtTheEnd()
    {
        SimulatorFixture sim;
        sim.sim.EditRoute(QDir(sim.fareFolder()).filePath(QStringLiteral("8.hy3")));
        RouteEditor &editor = *sim.sim.routeEditor();
        editor.table().paste(0, RouteTable::NameColumn, QStringLiteral("駅前\t1\n本町\t2\t170\n"));

        sim.dialogs.answers = {Dialogs::Answer::Cancel};
        QVERIFY(!sim.console.close());
        QCOMPARE(sim.dialogs.messages.size(), 1);
        QVERIFY(sim.dialogs.messages[0].prompt.contains(QStringLiteral("保存しますか")));
        QVERIFY(editor.isVisible());
        QCOMPARE(sim.exits, 0);

        sim.dialogs.answers = {Dialogs::Answer::Yes, Dialogs::Answer::Yes};
        sim.console.close();
        QCOMPARE(sim.dialogs.messages.size(), 3);  // the editor's question, then the console's
        QVERIFY(QFileInfo(QDir(sim.fareFolder()).filePath(QStringLiteral("8.hy3"))).isFile());
        QCOMPARE(sim.exits, 1);
    }
};

QTEST_MAIN(tst_RouteEditorInProgram)
#include "tst_RouteEditorInProgram.moc"
