// The console's operations without any widget: each operation's check in
// each state of the console, the refusal in the console's words or the
// operation's effect, and the order of what a route set, a step, the
// display clear and the tape do.
#include "RecordingEffects.h"
#include "app/Hy3Bytes.h"

#include "operation/ConsoleOperations.h"
#include "operation/DataIo.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The layer on a recording of its effects, with route 1 of four rows in its
// fare folder and its changes written down beside the effects.
struct Layer
{
    QTemporaryDir dir;
    std::unique_ptr<DataIo> data = std::make_unique<DataIo>();
    ConsoleOperations ops{*data};
    RecordingEffects fx;

    Layer()
    {
        fx.fareFolder = dir.path();
        writeRoute(QStringLiteral("1"), Hy3Bytes::numbered(4));
        ops.SetEffects(&fx);
        QObject::connect(&ops, &ConsoleOperations::BusyChanged, [this](bool b) { fx.calls << QStringLiteral("busy %1").arg(b); });
        QObject::connect(&ops, &ConsoleOperations::LateNightChanged,
                         [this](bool on) { fx.calls << QStringLiteral("late night %1").arg(on); });
        QObject::connect(&ops, &ConsoleOperations::AutoRunChanged,
                         [this](bool on) { fx.calls << QStringLiteral("auto-run %1").arg(on); });
    }

    void writeRoute(const QString &route, const QByteArray &bytes)
    {
        QFile f(QDir(dir.path()).filePath(route + QStringLiteral(".hy3")));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the route");
    }

    void enter(const QString &route, const QString &section)
    {
        ops.PressKey(KeypadKey::Route);
        for (QChar d : route)
            ops.PressKey(DigitKey(d.digitValue()));
        ops.PressKey(KeypadKey::Section);
        for (QChar d : section)
            ops.PressKey(DigitKey(d.digitValue()));
    }
    bool setRoute(const QString &section, bool speech = true)
    {
        ops.TakeSpeechAvailable(speech);
        enter(QStringLiteral("1"), section);
        const bool set = ops.SetRoute(EntryPanel::Keypad).allowed();
        ops.TakeBroadcastData(speech);
        return set;
    }

    // What a refused operation must leave as it was.
    QString state() const
    {
        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
            .arg(data->FarePosition())
            .arg(ops.IsCleared())
            .arg(ops.Backlight())
            .arg(ops.LateNight())
            .arg(ops.AutoRunning())
            .arg(ops.RouteEntered(), ops.SectionEntered())
            .arg(ops.KeypadTarget())
            .arg(ops.TapeRow());
    }
};

// One operation as a table row names it: its check, and running it.
std::pair<Check, Check> run(ConsoleOperations &o, const QString &op)
{
    if (op == u"key 5")
        return {o.CanPressKey(), o.PressKey(KeypadKey::Digit5)};
    if (op == u"list digit")
        return {o.CanChooseListDigit(), o.ChooseListDigit(true)};
    if (op == u"reset")
        return {o.CanSetRoute(), o.SetRoute(EntryPanel::Keypad)};
    if (op == u"back")
        return {o.CanStep(Step::Back), o.StepData(Step::Back)};
    if (op == u"next")
        return {o.CanStep(Step::Forward), o.StepData(Step::Forward)};
    if (op == u"clear")
        return {o.CanToggleCleared(), o.ToggleCleared()};
    if (op == u"tape next")
        return {o.CanPressTape(TapeButton::Forward), o.PressTape(TapeButton::Forward)};
    if (op == u"tape back")
        return {o.CanPressTape(TapeButton::Back), o.PressTape(TapeButton::Back)};
    if (op == u"tape stop")
        return {o.CanPressTape(TapeButton::Stop), o.PressTape(TapeButton::Stop)};
    if (op == u"backlight on2")
        return {o.CanSetBacklight(2), o.SetBacklight(2)};
    if (op == u"late night on")
        return {o.CanSetLateNight(true), o.SetLateNight(true)};
    if (op == u"auto-run on")
        return {o.CanSetAutoRun(true), o.SetAutoRun(true)};
    qFatal("no operation %s", qPrintable(op));
}

const QStringList States{QStringLiteral("no route"), QStringLiteral("lamp test"), QStringLiteral("waited cue"),
                         QStringLiteral("cleared"), QStringLiteral("first row"), QStringLiteral("last row"),
                         QStringLiteral("tape without voice")};

} // namespace

class tst_ConsoleOperations : public QObject
{
    Q_OBJECT

private slots:
    void everyOperationInEveryState_data();
    void everyOperationInEveryState();
    void keypadEntry_data();
    void keypadEntry();
    void routeSetInOrder();
    void refusedRouteSet_data();
    void refusedRouteSet();
    void displayClearAndBack();
    void linkedTapeRowStepsTheData_data();
    void linkedTapeRowStepsTheData();
    void heldByADialog();
};

// Each row: a state, an operation, the refusal ("" when allowed; "-" before
// it when the control is off besides) and the first effect when allowed.
void tst_ConsoleOperations::everyOperationInEveryState_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("effect");

    const QString B = ConsoleOperations::BusyRefusal;
    struct Op
    {
        QString name;
        QStringList refusals;  // one a state, in the order of States
        QStringList effects;   // one for all, or one a state
    };
    const QString noAutoRun = QStringLiteral("-no route is set, or データ送り is disabled");
    const std::vector<Op> ops{
        {QStringLiteral("key 5"), {"", B, B, "-the keypad is disabled", "", "", ""}, {"keypad cue"}},
        {QStringLiteral("list digit"), {"", B, B, "-the digit lists are disabled", "", "", ""}, {"route list cue"}},
        {QStringLiteral("reset"), {"", B, B, "-リセット is disabled", "", "", ""}, {"route set cue"}},
        {QStringLiteral("back"), {"-データ戻し is disabled", B, B, "-データ戻し is disabled", "at the first row", "", ""},
         {"", "", "", "", "", "show 3", "show 1"}},
        {QStringLiteral("next"), {"-データ送り is disabled", B, B, "-データ送り is disabled", "", "at the last row", ""},
         {"", "", "", "", "show 2", "", "show 3"}},
        {QStringLiteral("clear"), {"-表示消去 is disabled", B, B, "", "", "", ""}, {"", "", "", "show 1", "blank", "blank", "blank"}},
        {QStringLiteral("tape next"), {"-送り is disabled", B, B, "-送り is disabled", "", "", "-送り is disabled"}, {"tape forward"}},
        {QStringLiteral("tape back"), {"-戻し is disabled", B, B, "-戻し is disabled", "", "", "-戻し is disabled"}, {"tape back"}},
        {QStringLiteral("tape stop"), {"-■ is disabled", B, B, "-■ is disabled", "", "", "-■ is disabled"}, {"tape stop"}},
        {QStringLiteral("backlight on2"), {"", B, B, "", "", "", ""}, {"backlight 2"}},
        {QStringLiteral("late night on"), {"", B, B, "-深夜料金 is disabled", "", "", ""}, {"late night 1"}},
        {QStringLiteral("auto-run on"), {noAutoRun, B, B, noAutoRun, "", "", ""}, {"auto-run 1"}},
    };
    for (const Op &op : ops) {
        for (qsizetype s = 0; s < States.size(); ++s) {
            const QString effect = op.effects.size() == 1 ? op.effects[0] : op.effects[s];
            QTest::addRow("%s, %s", qPrintable(op.name), qPrintable(States[s]))
                << States[s] << op.name << op.refusals[s] << (op.refusals[s].isEmpty() ? effect : QString());
        }
    }
}

void tst_ConsoleOperations::everyOperationInEveryState()
{
    QFETCH(QString, state);
    QFETCH(QString, op);
    QFETCH(QString, refusal);
    QFETCH(QString, effect);

    Layer l;
    bool ran = false;
    Check check = Check::Allowed(), result = Check::Allowed();
    QString before, after;
    qsizetype callsBefore = 0;
    QStringList callsOfOp;
    auto runOp = [&] {
        before = l.state();
        callsBefore = l.fx.calls.size();
        std::tie(check, result) = run(l.ops, op);
        callsOfOp = l.fx.calls.mid(callsBefore);
        after = l.state();
        ran = true;
    };
    if (state == u"no route") {
        l.ops.TakeSpeechAvailable(true);
        l.enter(QStringLiteral("1"), QStringLiteral("1"));
        runOp();
    } else if (state == u"lamp test") {
        QVERIFY(l.setRoute(QStringLiteral("1")));
        l.fx.duringLampTest = runOp;
        QVERIFY(l.ops.SetRoute(EntryPanel::Keypad).allowed());
    } else if (state == u"waited cue") {
        QVERIFY(l.setRoute(QStringLiteral("2")));
        l.fx.stepCueWaits = true;
        l.fx.duringStepCue = runOp;
        QVERIFY(l.ops.StepData(Step::Forward).allowed());
    } else if (state == u"cleared") {
        QVERIFY(l.setRoute(QStringLiteral("1")));
        QVERIFY(l.ops.SetCleared(true).allowed());
        runOp();
    } else if (state == u"first row") {
        QVERIFY(l.setRoute(QStringLiteral("1")));
        runOp();
    } else if (state == u"last row") {
        QVERIFY(l.setRoute(QStringLiteral("3")));
        QVERIFY(l.ops.StepData(Step::Forward).allowed());
        QCOMPARE(l.data->FarePosition(), 3);
        runOp();
    } else {
        QVERIFY(l.setRoute(QStringLiteral("2"), false));
        runOp();
    }
    QVERIFY(ran);

    const bool off = refusal.startsWith(u'-');
    const QString words = off ? refusal.mid(1) : refusal;
    QCOMPARE(check.refusal(), words);
    QCOMPARE(result.refusal(), words);
    QCOMPARE(check.offered(), !off);
    if (!words.isEmpty()) {
        QCOMPARE(after, before);
        QCOMPARE(callsOfOp, QStringList());
    } else {
        QVERIFY2(callsOfOp.contains(effect), qPrintable(callsOfOp.join(u", ")));
    }
}

void tst_ConsoleOperations::keypadEntry_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("target");
    QTest::newRow("digits go to the section at first") << QList<int>{1, 2} << QString() << QStringLiteral("12") << 0;
    QTest::newRow("route then section") << QList<int>{10, 1, 2, 11, 3} << QStringLiteral("12") << QStringLiteral("3") << 0;
    QTest::newRow("sixth route digit ignored") << QList<int>{10, 1, 2, 3, 4, 5, 6} << QStringLiteral("12345") << QString() << -1;
    QTest::newRow("fourth section digit ignored") << QList<int>{11, 1, 2, 3, 4} << QString() << QStringLiteral("123") << 0;
    QTest::newRow("系統 clears the route only") << QList<int>{10, 7, 11, 8, 10} << QString() << QStringLiteral("8") << -1;
    QTest::newRow("区間 clears the section only") << QList<int>{10, 7, 11, 8, 11} << QStringLiteral("7") << QString() << 0;
}

void tst_ConsoleOperations::keypadEntry()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, route);
    QFETCH(QString, section);
    QFETCH(int, target);
    Layer l;
    QSignalSpy entry(&l.ops, &ConsoleOperations::EntryChanged);
    for (int k : keys)
        QVERIFY(l.ops.PressKey(KeypadKey(k)).allowed());
    QCOMPARE(l.ops.RouteEntered(), route);
    QCOMPARE(l.ops.SectionEntered(), section);
    QCOMPARE(int(l.ops.KeypadTarget()), target);
    // Every key plays its cue, also one that changes nothing.
    QCOMPARE(l.fx.calls, QStringList(keys.size(), QStringLiteral("keypad cue")));
    QVERIFY(entry.size() <= keys.size());
}

void tst_ConsoleOperations::routeSetInOrder()
{
    Layer l;
    l.ops.TakeSpeechAvailable(true);
    l.fx.listRoute = QStringLiteral("00001");
    l.fx.listSection = QStringLiteral("002");
    QSignalSpy set(&l.ops, &ConsoleOperations::RouteSet);
    QSignalSpy rows(&l.ops, &ConsoleOperations::RowShown);
    QSignalSpy checks(&l.ops, &ConsoleOperations::ChecksChanged);
    QVERIFY(!l.ops.RouteIsSet());
    QVERIFY(l.ops.SetRoute(EntryPanel::Lists).allowed());
    QCOMPARE(l.fx.calls, QStringList({"route set cue", "load 1", "caption", "busy 1", "lamps", "hold", "busy 0",
                                      "lamps off", "show 2"}));
    QCOMPARE(set.size(), 1);
    QCOMPARE(set.at(0).at(0).toString(), QStringLiteral("00001"));
    QCOMPARE(set.at(0).at(1).value<int16_t>(), int16_t(2));
    QCOMPARE(set.at(0).at(2).value<EntryPanel>(), EntryPanel::Lists);
    QCOMPARE(rows.size(), 1);
    QVERIFY(l.ops.RouteIsSet());
    QVERIFY(checks.size() >= 1);
    QVERIFY(l.ops.CanStep(Step::Forward).allowed());
    QVERIFY(l.ops.CanToggleCleared().allowed());
}

void tst_ConsoleOperations::refusedRouteSet_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("refused");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("message");
    const QString tooFar = QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");
    const int shown = int(ConsoleOperations::Refused::Shown), answered = int(ConsoleOperations::Refused::Answered);
    QTest::newRow("shown: cue, then refused") << QStringLiteral("4") << shown << QStringList{"route set cue"} << tooFar;
    QTest::newRow("answered: nothing played") << QStringLiteral("4") << answered << QStringList() << tooFar;
    QTest::newRow("answered and taken: cue after the file is read")
        << QStringLiteral("3") << answered << QStringList{"route set cue", "load 1"} << QString();
}

void tst_ConsoleOperations::refusedRouteSet()
{
    QFETCH(QString, section);
    QFETCH(int, refused);
    QFETCH(QStringList, calls);
    QFETCH(QString, message);
    Layer l;
    l.enter(QStringLiteral("1"), section);
    l.fx.calls.clear();
    QSignalSpy shownRefusals(&l.ops, &ConsoleOperations::RouteRefused);
    const Check check = l.ops.SetRoute(EntryPanel::Keypad, ConsoleOperations::Refused(refused));
    QCOMPARE(check.refusal(), message);
    QCOMPARE(l.fx.calls.mid(0, calls.size()), calls);
    const bool shows = !message.isEmpty() && refused == int(ConsoleOperations::Refused::Shown);
    QCOMPARE(shownRefusals.size(), shows ? 1 : 0);
    QCOMPARE(l.ops.RouteIsSet(), message.isEmpty());
}

void tst_ConsoleOperations::displayClearAndBack()
{
    Layer l;
    QVERIFY(l.setRoute(QStringLiteral("2")));
    QVERIFY(l.ops.TapeFrameOn() && l.ops.TapeButtonsOn());
    // A later load that failed turns the frame off ...
    l.ops.TakeBroadcastData(false);
    QVERIFY(!l.ops.TapeFrameOn());
    l.fx.calls.clear();
    QSignalSpy cleared(&l.ops, &ConsoleOperations::ClearedChanged);
    QVERIFY(l.ops.SetCleared(true).allowed());
    QCOMPARE(l.fx.calls, QStringList{"blank"});
    QVERIFY(!l.ops.CanStep(Step::Forward).offered());
    QVERIFY(!l.ops.CanPressKey().offered());
    QVERIFY(!l.ops.CanSetLateNight(true).offered());
    QVERIFY(l.ops.CanSetBacklight(1).allowed());
    // ... and the display shown again turns it on as the tape can speak.
    QVERIFY(l.ops.SetCleared(false).allowed());
    QCOMPARE(l.fx.calls, QStringList({"blank", "show 2"}));
    QVERIFY(l.ops.TapeFrameOn());
    QCOMPARE(cleared.size(), 2);
}

void tst_ConsoleOperations::linkedTapeRowStepsTheData_data()
{
    QTest::addColumn<int>("link");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("linked") << 1 << QStringList{"tape forward", "step cue 3", "show 3"};
    QTest::newRow("not linked") << 0 << QStringList{"tape forward"};
}

void tst_ConsoleOperations::linkedTapeRowStepsTheData()
{
    QFETCH(int, link);
    QFETCH(QStringList, calls);
    Layer l;
    QVERIFY(l.setRoute(QStringLiteral("2")));
    l.fx.linkFlag = int16_t(link);
    l.fx.calls.clear();
    QSignalSpy tapeRow(&l.ops, &ConsoleOperations::TapeRowChanged);
    QVERIFY(l.ops.PressTape(TapeButton::Forward).allowed());
    QCOMPARE(l.fx.calls, calls);
    QCOMPARE(l.ops.TapeRow(), 1);
    QCOMPARE(tapeRow.size(), 1);
}

// A dialog over the console refuses what its controls would do, leaves
// them on, and keeps auto-run off; the backlight still applies (the
// options apply it from their dialog).
void tst_ConsoleOperations::heldByADialog()
{
    Layer l;
    QVERIFY(l.setRoute(QStringLiteral("1")));
    l.ops.SetHeld(true);
    QCOMPARE(l.ops.CanStep(Step::Forward).refusal(), ConsoleOperations::HeldRefusal);
    QVERIFY(l.ops.CanStep(Step::Forward).offered());
    QCOMPARE(l.ops.CanPressKey().refusal(), ConsoleOperations::HeldRefusal);
    QCOMPARE(l.ops.SetAutoRun(true).refusal(), QStringLiteral("no route is set, or データ送り is disabled"));
    QVERIFY(l.ops.SetBacklight(1).allowed());
    l.ops.SetHeld(false);
    QVERIFY(l.ops.SetAutoRun(true).allowed());
    QVERIFY(l.ops.AutoRunning());
}

QTEST_GUILESS_MAIN(tst_ConsoleOperations)
#include "tst_ConsoleOperations.moc"
