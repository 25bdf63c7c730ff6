// Auto-run on the simulator as the program builds it, with a short dwell:
// it steps row by row and sets the route again after the last row, goes
// through the tape where one can be used, waits while the console is busy,
// stops at any press of a step control, and waits the running times of the
// route where it has them.
#include "ConsoleFixture.h"
#include "FakeSpeech.h"
#include "SimulatorFixture.h"

#include "app/AutoRun.h"
#include "app/AutoRunDialog.h"
#include "operation/RecordingEffects.h"
#include "panel/PanelMenu.h"
#include "platform/AdditionsFile.h"
#include "platform/Cp932.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

using namespace Hy3Bytes;

namespace {

constexpr int Dwell = 100;  // ms

QList<int> rowsOf(const QSignalSpy &spy)
{
    QList<int> rows;
    for (const QList<QVariant> &args : spy)
        rows << args.at(0).value<int16_t>();
    return rows;
}

QList<bool> statesOf(const QSignalSpy &spy)
{
    QList<bool> states;
    for (const QList<QVariant> &args : spy)
        states << args.at(0).toBool();
    return states;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QWidget *lamp(frmCtl &console)
{
    for (QLabel *l : console.findChildren<QLabel *>())
        if (l->text() == QStringLiteral("自動運転"))
            return l;
    return nullptr;
}

// A console with a tape whose speech only records (so the tape frame can
// be used) and an auto-run of its own on it.
struct SpeechLogFirst
{
    FakeSpeechLog log;
};

struct TapeFixture : SpeechLogFirst, ConsoleFixture
{
    AdditionsFile additions{folder.filePath(QStringLiteral("fernoa4.ini"))};
    std::unique_ptr<AutoRun> autoRun;

    explicit TapeFixture(const QString &tapeText, int rows = 3) : ConsoleFixture(FakeSpeech::Factory(log))
    {
        options.BroadcastDataFolder = folder.path();
        writeFile(folder.filePath(QStringLiteral("1tp.csv")), Cp932::encode(tapeText).value());
        writeRoute(QStringLiteral("1"), numbered(rows));
        autoRun = std::make_unique<AutoRun>(operations, tape, additions, [this] { return options.BroadcastDataFolder; });
        autoRun->SetDwell(Dwell, 1);
        QObject::connect(&console, &frmCtl::RowShown, [this](int16_t n) { log.calls << QStringLiteral("row %1").arg(n); });
    }

    // What was spoken and shown, in order.
    QStringList events() const
    {
        QStringList out;
        for (const QString &c : log.calls)
            if (c.startsWith(QStringLiteral("speak ")) || c.startsWith(QStringLiteral("row ")))
                out << c;
        return out;
    }
};

} // namespace

class tst_AutoRun : public QObject
{
    Q_OBJECT

private slots:
    // Row by row from the section's row; after the last row the route is
    // set again from the entry panel that set it, and the trip starts over.
    void stepsAndStartsAgain_data()
    {
        QTest::addColumn<bool>("lists");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("keypad, section 1") << false << QStringLiteral("1") << QList<int>{2, 3, 4, 1, 2};
        QTest::newRow("keypad, section 3") << false << QStringLiteral("3") << QList<int>{4, 3, 4};
        QTest::newRow("lists, section 2") << true << QStringLiteral("002") << QList<int>{3, 4, 2, 3};
    }

    void stepsAndStartsAgain()
    {
        QFETCH(bool, lists);
        QFETCH(QString, section);
        QFETCH(QList<int>, rows);
        SimulatorFixture f;
        f.writeRoute(QStringLiteral("1"), numbered(4));
        if (lists)
            ConsoleInput::setRouteFromLists(f.console, QStringLiteral("00001"), section);
        else
            f.setRoute(QStringLiteral("1"), section);
        AutoRun &a = f.sim.autoRun();
        a.SetDwell(Dwell, 1);
        QSignalSpy shown(&f.console, &frmCtl::RowShown);
        QSignalSpy running(&a, &AutoRun::RunningChanged);
        QVERIFY(a.SetRunning(true));
        QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= rows.size(), 10000);
        QVERIFY(a.IsRunning());
        a.SetRunning(false);
        QCOMPARE(rowsOf(shown).mid(0, rows.size()), rows);
        QCOMPARE(statesOf(running), QList<bool>({true, false}));
        QCOMPARE(f.dialogs.messages.size(), 0);
    }

    // Nothing runs before a route is set or while the display is cleared:
    // neither the call nor key A switches it on.
    void onlyWithARouteSet_data()
    {
        QTest::addColumn<bool>("routeSet");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("no route set") << false << false;
        QTest::newRow("display cleared") << true << true;
    }

    void onlyWithARouteSet()
    {
        QFETCH(bool, routeSet);
        QFETCH(bool, cleared);
        SimulatorFixture f;
        f.writeRoute(QStringLiteral("1"), numbered(4));
        if (routeSet)
            f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        if (cleared)
            f.click(f.console.Check1);
        AutoRun &a = f.sim.autoRun();
        a.SetDwell(Dwell, 1);
        QSignalSpy running(&a, &AutoRun::RunningChanged);
        QSignalSpy shown(&f.console, &frmCtl::RowShown);
        QVERIFY(!a.SetRunning(true));
        QTest::keyClick(&f.console, Qt::Key_A);
        QTest::qWait(3 * Dwell);
        QVERIFY(!a.IsRunning());
        QCOMPARE(running.size(), 0);
        QCOMPARE(shown.size(), 0);
        QVERIFY(!lamp(f.console)->isVisible());
    }

    // Key A on the console or the panel switches it, and the console's lamp
    // shows it; a step key stops it as its button does.
    void keyAndLamp()
    {
        SimulatorFixture f;
        f.writeRoute(QStringLiteral("1"), numbered(20));
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        AutoRun &a = f.sim.autoRun();
        a.SetDwell(Dwell, 1);
        QWidget *l = lamp(f.console);
        QVERIFY(l);
        QVERIFY(!l->isVisible());
        QTest::keyClick(&f.console, Qt::Key_A);
        QVERIFY(a.IsRunning());
        QVERIFY(l->isVisible());
        QTest::keyClick(&f.panel, Qt::Key_A);
        QVERIFY(!a.IsRunning());
        QVERIFY(!l->isVisible());
        QTest::keyClick(&f.panel, Qt::Key_A);
        QVERIFY(a.IsRunning());
        QTRY_VERIFY_WITH_TIMEOUT(f.data.FarePosition() >= 1, 5000);
        QTest::keyClick(&f.console, Qt::Key_PageDown);
        QVERIFY(!a.IsRunning());
        QVERIFY(!l->isVisible());
    }

    // Each press of a step control by the user stops it; nothing is pressed
    // for it afterwards.
    void userPressStops_data()
    {
        QTest::addColumn<QString>("control");
        for (const char *c : {"データ戻し", "データ送り", "テープ戻し", "テープ送り", "テープ停止", "リセット", "キー5",
                              "系統キー", "系統の桁", "区間の桁", "表示消去"})
            QTest::newRow(c) << QString::fromUtf8(c);
    }

    void userPressStops()
    {
        QFETCH(QString, control);
        TapeFixture f(QStringLiteral("一,1,0\r\n二,1,0\r\n三,1,0\r\n四,1,0\r\n五,1,0\r\n六,1,0\r\n"), 6);
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(f.console.cmdTapeNext->isEnabled());
        QSignalSpy running(f.autoRun.get(), &AutoRun::RunningChanged);
        QVERIFY(f.autoRun->SetRunning(true));
        // One step of its own first: its presses do not stop it.
        QTRY_VERIFY_WITH_TIMEOUT(f.data.FarePosition() >= 1, 5000);
        QVERIFY(f.autoRun->IsRunning());

        frmCtl &c = f.console;
        const QMap<QString, QAbstractButton *> buttons{
            {QStringLiteral("データ戻し"), c.Command2[0]}, {QStringLiteral("データ送り"), c.Command2[1]},
            {QStringLiteral("テープ戻し"), c.cmdTapeBack}, {QStringLiteral("テープ送り"), c.cmdTapeNext},
            {QStringLiteral("テープ停止"), c.cmdTapeStop}, {QStringLiteral("リセット"), c.Command1[1]},
            {QStringLiteral("キー5"), c.CommandButton1[5]}, {QStringLiteral("系統キー"), c.CommandButton1[10]},
            {QStringLiteral("表示消去"), c.Check1}};
        if (control == QStringLiteral("系統の桁"))
            c.List2[4]->setCurrentRow(7);
        else if (control == QStringLiteral("区間の桁"))
            c.List3[2]->setCurrentRow(7);
        else
            f.click(buttons.value(control));
        QVERIFY(!f.autoRun->IsRunning());
        QCOMPARE(statesOf(running), QList<bool>({true, false}));
        const QStringList before = f.events();
        QTest::qWait(4 * Dwell);
        QCOMPARE(f.events(), before);
        QCOMPARE(f.autoRun->PendingWait(), -1);
    }

    // Closing the program ends it: nothing is pressed once the sounds are
    // closed and the settings written; a close answered No leaves it on.
    void stopsWhenTheProgramCloses_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("runsOn");
        QTest::newRow("Yes") << int(Dialogs::Answer::Yes) << false;
        QTest::newRow("No") << int(Dialogs::Answer::No) << true;
    }

    void stopsWhenTheProgramCloses()
    {
        QFETCH(int, answer);
        QFETCH(bool, runsOn);
        SimulatorFixture f;
        f.writeRoute(QStringLiteral("1"), numbered(20));
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        AutoRun &a = f.sim.autoRun();
        a.SetDwell(Dwell, 1);
        QVERIFY(a.SetRunning(true));
        f.dialogs.answers << Dialogs::Answer(answer);
        f.console.close();
        QCOMPARE(a.IsRunning(), runsOn);
        QCOMPARE(f.exits, runsOn ? 0 : 1);
    }

    // With a tape: each press is the tape's 送り, which announces the row and,
    // where it is linked, steps the display; past the last row the rest of
    // the tape is announced before the route is set again.
    void announcesOnTheTape()
    {
        TapeFixture f(QStringLiteral("ご乗車,0,1\r\n次は二,1,2\r\n次は三,1,2\r\n終点です,0,0\r\n"));
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        f.log.calls.clear();
        QVERIFY(f.autoRun->SetRunning(true));
        const QStringList expected{QStringLiteral("speak ご乗車"), QStringLiteral("speak 次は二"), QStringLiteral("row 2"),
                                   QStringLiteral("speak 次は三"),  QStringLiteral("row 3"),        QStringLiteral("speak 終点です"),
                                   QStringLiteral("row 1"),         QStringLiteral("speak ご乗車"), QStringLiteral("speak 次は二")};
        QTRY_VERIFY_WITH_TIMEOUT(f.events().size() >= expected.size(), 10000);
        f.autoRun->SetRunning(false);
        QCOMPARE(f.events().mid(0, expected.size()), expected);
    }

    // A route set or a data step run from elsewhere (as the command channel
    // runs them) holds the console busy: nothing is pressed inside it. The
    // route set stops the auto-run; after the step it goes on.
    void waitsWhileBusy_data()
    {
        QTest::addColumn<bool>("routeSet");
        QTest::addColumn<bool>("runsOn");
        QTest::newRow("route set from elsewhere") << true << false;
        QTest::newRow("data step with a waited cue") << false << true;
    }

    void waitsWhileBusy()
    {
        QFETCH(bool, routeSet);
        QFETCH(bool, runsOn);
        SimulatorFixture f;
        f.writeRoute(QStringLiteral("1"), numbered(30));
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        f.console.SetLampTestPause(800);
        // announce1.wav plays 1.25 s, waited.
        f.options.StepSoundAlways = SimulatorFixture::sample(QStringLiteral("announce1.wav"));
        f.options.StepSoundPlayMode = routeSet ? OptionStore::PlayNotWaited : OptionStore::PlayWaited;
        AutoRun &a = f.sim.autoRun();
        a.SetDwell(Dwell, 1);
        QVERIFY(a.SetRunning(true));
        QSignalSpy busy(&f.console, &frmCtl::Busy);
        QSignalSpy shown(&f.console, &frmCtl::RowShown);
        if (routeSet)
            f.console.Command1_Click(1);
        else
            f.console.Command2_Click(1);
        QCOMPARE(statesOf(busy), QList<bool>({true, false}));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(a.IsRunning(), runsOn);
        if (runsOn)
            QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 2, 10000);
        QCOMPARE(rowsOf(shown).at(0), routeSet ? 1 : int(f.data.FarePosition() - shown.size() + 2));
    }

    // A step that falls due while a display update lets events run (its
    // fares shown, its name not yet) waits for the update's end: run inside
    // it, row 3 would show and then row 2's name over row 3's fares.
    void noStepInsideAnUpdate()
    {
        SimulatorFixture f;
        f.writeRoute(QStringLiteral("1"), numbered(30));
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        AutoRun &a = f.sim.autoRun();
        a.SetDwell(Dwell, 1);
        QVERIFY(a.SetRunning(true));
        QSignalSpy shown(&f.console, &frmCtl::RowShown);
        QThread::msleep(2 * Dwell);  // the auto-run's step is overdue
        f.console.Command2_Click(1);
        QCOMPARE(rowsOf(shown), QList<int>({2}));
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(shown), QList<int>({2, 3}), 5000);
        QCOMPARE(f.data.FarePosition(), 2);
    }

    // The running times beside the tape: the wait before the step from row n
    // is line n + 1 divided by the factor, at least a second; a missing file
    // leaves the fixed dwell, a broken one too, with a note.
    void runningTimes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");  // a folder in its place when null
        QTest::addColumn<double>("factor");
        QTest::addColumn<QList<int>>("times");
        QTest::addColumn<int>("wait");
        QTest::addColumn<bool>("note");
        const QString name = QStringLiteral("1times.csv");
        const QByteArray valid("0\r\n120\r\n2\r\n60\r\n");
        const QList<int> times{0, 120, 2, 60};
        QTest::newRow("valid, sped up 4 times") << name << valid << 4.0 << times << 30000 << false;
        QTest::newRow("LF, no end on the last line") << name << QByteArray("0\n120\n2\n60") << 1.0 << times << 120000 << false;
        QTest::newRow("name in capitals") << QStringLiteral("1TIMES.CSV") << valid << 2.0 << times << 60000 << false;
        QTest::newRow("short leg held at a second") << name << QByteArray("0\r\n2\r\n2\r\n2\r\n") << 4.0 << QList<int>{0, 2, 2, 2}
                                                    << 1000 << false;
        QTest::newRow("missing") << QString() << QByteArray() << 4.0 << QList<int>() << 700 << false;
        QTest::newRow("a line not a number") << name << QByteArray("0\r\nabc\r\n2\r\n60\r\n") << 4.0 << QList<int>() << 700 << true;
        QTest::newRow("negative") << name << QByteArray("0\r\n-120\r\n2\r\n60\r\n") << 4.0 << QList<int>() << 700 << true;
        QTest::newRow("more than a day") << name << QByteArray("0\r\n86401\r\n2\r\n60\r\n") << 4.0 << QList<int>() << 700 << true;
        QTest::newRow("a line short") << name << QByteArray("0\r\n120\r\n2\r\n") << 4.0 << QList<int>() << 700 << true;
        QTest::newRow("empty") << name << QByteArray("") << 4.0 << QList<int>() << 700 << true;
        QTest::newRow("larger than the bound") << name << QByteArray(70000, '0') << 4.0 << QList<int>() << 700 << true;
        QTest::newRow("a folder of that name") << name << QByteArray() << 4.0 << QList<int>() << 700 << false;
    }

    void runningTimes()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QFETCH(double, factor);
        QFETCH(QList<int>, times);
        QFETCH(int, wait);
        QFETCH(bool, note);
        SimulatorFixture f;
        f.options.BroadcastDataFolder = f.folder.path();
        if (!name.isEmpty()) {
            const QString path = f.folder.filePath(name);
            QVERIFY(file.isNull() ? QDir().mkdir(path) : writeFile(path, file));
        }
        if (note)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("1times\\.csv: .+; auto-run waits the fixed dwell$")));
        f.writeRoute(QStringLiteral("1"), numbered(4));
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        AutoRun &a = f.sim.autoRun();
        a.SetDwell(700, factor);
        QCOMPARE(QList<int>(a.RunningTimes().begin(), a.RunningTimes().end()), times);
        QVERIFY(a.SetRunning(true));
        QCOMPARE(a.PendingWait(), wait);
    }

    // After a step the wait is the next leg's.
    void runningTimesFollowTheRow()
    {
        SimulatorFixture f;
        f.options.BroadcastDataFolder = f.folder.path();
        QVERIFY(writeFile(f.folder.filePath(QStringLiteral("1times.csv")), "0\r\n1\r\n40\r\n3\r\n"));
        f.writeRoute(QStringLiteral("1"), numbered(4));
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        AutoRun &a = f.sim.autoRun();
        a.SetDwell(Dwell, 1);
        QVERIFY(a.SetRunning(true));
        QCOMPARE(a.PendingWait(), 1000);
        QTRY_COMPARE_WITH_TIMEOUT(f.data.FarePosition(), int16_t(1), 5000);
        QCOMPARE(a.PendingWait(), 40000);
    }

    // A tape row that is not linked only announces: the fixed dwell before
    // it, the running time before the linked row that steps.
    void announcementWaitsTheFixedDwell()
    {
        TapeFixture f(QStringLiteral("ご乗車,0,1\r\n次は二,1,2\r\n次は三,1,2\r\n"));
        QVERIFY(writeFile(f.folder.filePath(QStringLiteral("1times.csv")), "0\r\n30\r\n30\r\n"));
        f.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(f.autoRun->SetRunning(true));
        QCOMPARE(f.autoRun->PendingWait(), Dwell);
        QTRY_COMPARE_WITH_TIMEOUT(f.log.spoken(), QStringList{QStringLiteral("ご乗車")}, 5000);
        QCOMPARE(f.autoRun->PendingWait(), 30000);
    }

    // The dwell and the factor as the additions file keeps them, within
    // their bounds.
    void keptSettings_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("dwell");
        QTest::addColumn<double>("factor");
        QTest::newRow("none") << QByteArray() << 5000 << 1.0;
        QTest::newRow("set") << QByteArray("[AutoRun]\nDwellSeconds=2.5\nSpeedFactor=4\n") << 2500 << 4.0;
        QTest::newRow("out of bounds") << QByteArray("[AutoRun]\nDwellSeconds=0.001\nSpeedFactor=5000\n") << 100 << 1000.0;
        QTest::newRow("above the longest") << QByteArray("[AutoRun]\nDwellSeconds=1e12\nSpeedFactor=-3\n") << 3600000 << 0.1;
        QTest::newRow("not numbers") << QByteArray("[AutoRun]\nDwellSeconds=abc\nSpeedFactor=nan\n") << 5000 << 1.0;
    }

    void keptSettings()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, dwell);
        QFETCH(double, factor);
        SimulatorFixture f;
        const QString path = f.folder.filePath(QStringLiteral("other.ini"));
        if (!ini.isEmpty())
            QVERIFY(writeFile(path, ini));
        AdditionsFile additions(path);
        AutoRun a(f.sim.operations(), f.sim.tape(), additions, [] { return QString(); });
        QCOMPARE(a.FixedDwell(), dwell);
        QCOMPARE(a.SpeedFactor(), factor);
    }

    // "自動運転の設定..." in the panel's menu: the values chosen apply and
    // are read back by the next run, other groups of the file kept.
    void settingsDialog()
    {
        SimulatorFixture f;
        const QString ini = f.folder.filePath(QStringLiteral("fernoa4.ini"));
        QVERIFY(writeFile(ini, "[Panel]\nZoom=2\n"));
        QAction *entry = nullptr;
        for (QAction *act : f.sim.panelMenu().Menu()->actions())
            if (act->text() == QStringLiteral("自動運転の設定..."))
                entry = act;
        QVERIFY(entry);
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<AutoRunDialog *>(QApplication::activeModalWidget());
            seen = dialog && dialog->windowTitle() == QStringLiteral("自動運転の設定")
                   && dialog->spnDwell->value() == 5.0 && dialog->spnFactor->value() == 1.0;
            if (!dialog)
                return;
            dialog->spnDwell->setValue(1.5);
            dialog->spnFactor->setValue(12);
            dialog->accept();
        });
        entry->trigger();
        QVERIFY(seen);
        QCOMPARE(f.sim.autoRun().FixedDwell(), 1500);
        QCOMPARE(f.sim.autoRun().SpeedFactor(), 12.0);
        AdditionsFile again(ini);
        AutoRun next(f.sim.operations(), f.sim.tape(), again, [] { return QString(); });
        QCOMPARE(next.FixedDwell(), 1500);
        QCOMPARE(next.SpeedFactor(), 12.0);
        QCOMPARE(again.Values(QStringLiteral("Panel")).value(QStringLiteral("Zoom")).toInt(), 2);
    }

    // Auto-run presses the console's operations, not its widgets: on the
    // operations alone, with no console at all, it steps the route, and a
    // user's press reported to them stops it.
    void runsOnTheOperationsAlone()
    {
        QTemporaryDir dir;
        auto data = std::make_unique<DataIo>();
        ConsoleOperations ops(*data);
        RecordingEffects fx;
        fx.fareFolder = dir.path();
        ops.SetEffects(&fx);
        ConsoleInput::writeRoute(dir.path(), QStringLiteral("1"), numbered(4));
        ops.PressKey(KeypadKey::Route);
        ops.PressKey(KeypadKey::Digit1);
        QVERIFY(ops.SetRoute(EntryPanel::Keypad).allowed());
        mdlM_Tape tape({});
        AdditionsFile additions(dir.filePath(QStringLiteral("fernoa4.ini")));
        AutoRun a(ops, tape, additions, [] { return QString(); });
        a.SetDwell(Dwell, 1);
        QVERIFY(a.SetRunning(true));
        QVERIFY(ops.AutoRunning());
        QTRY_VERIFY_WITH_TIMEOUT(fx.calls.contains(QStringLiteral("show 3")), 5000);
        ops.ReportUserPress();
        QVERIFY(!a.IsRunning());
        QVERIFY(!ops.AutoRunning());
    }
};

QTEST_MAIN(tst_AutoRun)
#include "tst_AutoRun.moc"
