// The console as a view of its operations: its clicks run them, its
// controls and displays follow what they report, and a route set they
// refuse is shown in the console's message box, whoever asked for it.
#include "ConsoleFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSignalSpy>
#include <QtTest>

using namespace Hy3Bytes;

class tst_ConsoleView : public QObject
{
    Q_OBJECT

private slots:
    void clicksRunTheOperations()
    {
        ConsoleFixture f;
        f.writeRoute(QStringLiteral("1"), numbered(5));
        QSignalSpy set(&f.operations, &ConsoleOperations::RouteSet);
        QSignalSpy rows(&f.operations, &ConsoleOperations::RowShown);
        f.setRoute(QStringLiteral("1"), QStringLiteral("2"));
        QCOMPARE(set.size(), 1);
        QCOMPARE(set.at(0).at(2).value<EntryPanel>(), EntryPanel::Keypad);
        f.click(f.console.Command2[1]);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).at(0).value<int16_t>(), int16_t(3));
        f.click(f.console.Check1);
        QVERIFY(f.operations.IsCleared());
        f.click(f.console.Option4[2]);
        QCOMPARE(f.operations.Backlight(), 2);
    }

    void controlsFollowTheOperations()
    {
        ConsoleFixture f;
        f.writeRoute(QStringLiteral("1"), numbered(5));
        ConsoleOperations &o = f.operations;
        o.PressKey(KeypadKey::Route);
        o.PressKey(KeypadKey::Digit1);
        o.PressKey(KeypadKey::Section);
        o.PressKey(KeypadKey::Digit2);
        QCOMPARE(f.console.Label2[0]->text(), QStringLiteral("1"));
        QCOMPARE(f.console.Label2[2]->text(), QStringLiteral("2"));
        QVERIFY(!f.console.Command2[1]->isEnabled());
        QVERIFY(o.SetRoute(EntryPanel::Keypad).allowed());
        QVERIFY(f.console.Command2[0]->isEnabled() && f.console.Command2[1]->isEnabled() && f.console.Check1->isEnabled());
        QVERIFY(o.SetLateNight(true).allowed());
        QVERIFY(f.console.Check2->isChecked());
        QVERIFY(o.SetBacklight(1).allowed());
        QVERIFY(f.console.Option4[1]->isChecked());
        QVERIFY(o.ToggleCleared().allowed());
        QVERIFY(f.console.Check1->isChecked());
        for (QWidget *w : std::initializer_list<QWidget *>{f.console.Frame1[0], f.console.Frame1[1], f.console.Command2[0],
                                                           f.console.Command2[1], f.console.grpM_Tape, f.console.Frame6})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(o.ToggleCleared().allowed());
        QVERIFY(!f.console.Check1->isChecked());
        QVERIFY(f.console.Frame1[1]->isEnabled() && f.console.Frame6->isEnabled());
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    void refusedRouteShownByTheConsole()
    {
        ConsoleFixture f;
        f.operations.PressKey(KeypadKey::Route);
        f.operations.PressKey(KeypadKey::Digit9);
        QVERIFY(!f.operations.SetRoute(EntryPanel::Keypad).allowed());
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].prompt, QStringLiteral("指定した系統のデータがありません..."));
        // Answered instead, no box.
        QVERIFY(!f.operations.SetRoute(EntryPanel::Keypad, ConsoleOperations::Refused::Answered).allowed());
        QCOMPARE(f.dialogs.messages.size(), 1);
    }
};

QTEST_MAIN(tst_ConsoleView)
#include "tst_ConsoleView.moc"
