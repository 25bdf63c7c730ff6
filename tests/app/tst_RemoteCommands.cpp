// The commands of the command channel on the whole simulator, asked
// through a real channel as a client asks them: each leaves the program as
// the console's clicks leave it; a command whose control is disabled, or
// asked while the console is held, is refused and changes nothing; bad
// lines are refused; "state" tells what the display shows.
#include "NamedPipe.h"
#include "SimulatorFixture.h"

#include "app/AutoRun.h"
#include "app/RemoteCommands.h"
#include "operation/ConsoleOperations.h"
#include "panel/PanelActions.h"
#include "panel/PanelZoom.h"
#include "remote/CommandChannel.h"
#include "routeui/RouteEditor.h"
#include "settings/SettingsRecords.h"

#include <QCheckBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocalSocket>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <atomic>
#include <sys/inotify.h>
#include <unistd.h>
#include <thread>

namespace {

// The simulator with its commands served on a channel in its own folder.
struct Remote
{
    // Declared first because the members below are built from it in this order: the commands take
    // its simulator and the path its folder. Destruction runs the other way, so the channel goes
    // before the commands and the simulator it serves.
    SimulatorFixture f;
    RemoteCommands commands{f.sim};
    CommandChannel channel;
    QString path = f.folder.filePath(QStringLiteral("channel"));

    // The short default pause keeps each reset quick; heldWhileTheLampTestRuns passes 600 so that
    // there is time to ask something during the lamp test.
    explicit Remote(int lampTestPause = 5) : f(lampTestPause)
    {
        commands.Install(channel);
        // A failed QVERIFY would only leave the constructor and let the test go on without a
        // channel, so the run is ended here instead.
        if (!channel.Listen(path))
            qFatal("cannot serve the channel");
        // The tables count on these sizes: route 1 has four rows, so three steps from row 1 reach
        // its last; route 2 has six, with stop names that begin with 駅.
        f.writeRoute(QStringLiteral("1"), Hy3Bytes::numbered(4));
        f.writeRoute(QStringLiteral("2"), Hy3Bytes::numbered(6, QStringLiteral("駅")));
    }

    // The answer to one line, asked from another thread while this one
    // serves; "[none]" when none came.
    QByteArray ask(const QByteArray &line)
    {
        // Set by the client thread and polled by this one, hence atomic. The answer needs no such
        // care, as it is read only after the join.
        std::atomic<bool> done = false;
        QByteArray answer = "[none]";
        // The channel is served by this thread's event loop, so blocking socket waits here would
        // keep the answer from ever coming. The socket is made inside the thread that uses it, as
        // Qt requires.
        std::thread client([&] {
            QLocalSocket socket;
            socket.connectToServer(path);
            if (socket.waitForConnected(3000)) {
                socket.write(line + '\n');
                QByteArray got;
                // An answer may arrive in pieces; reading goes on until a newline is there or ten
                // seconds pass with nothing new.
                while (!got.contains('\n') && socket.waitForReadyRead(10000))
                    got += socket.readAll();
                // Only a whole line counts, without its newline. An answer cut off midway leaves
                // "[none]" standing and so fails the caller's comparison.
                if (got.endsWith('\n'))
                    answer = got.chopped(1);
            }
            // Reached after a failed connection too, so the wait below does not have to run out.
            done = true;
        });
        // The client's own waits end it; this one keeps serving meanwhile.
        static_cast<void>(QTest::qWaitFor([&] { return done.load(); }, 15000));
        // The thread writes to locals of this function by reference, so it must have ended before
        // they go, even when the wait above timed out.
        client.join();
        return answer;
    }

    // Asks the commands directly, without the channel, so the text has no "ok " in front. Text
    // that is not a JSON object gives an empty one, whose missing values read as 0, false or ""
    // unless the caller names another default.
    QJsonObject state() { return QJsonDocument::fromJson(commands.State().toUtf8()).object(); }

    // What a user and the settings file see of the run.
    struct Look
    {
        QString state;
        QImage panel;
        QString routeEntered, sectionEntered;
        int16_t keypadTarget;
        ConsoleState console;
        int zoom;
        bool fullScreen;
    };
    // The values are matched to the fields of Look by position. A new field needs its value at the
    // same place here and a line in compareLooks, or a difference in it goes unseen.
    Look look()
    {
        ConsoleState console;
        f.console.GetCtrlDataInfo(console);
        return {commands.State(), f.panel.grab().toImage(), f.console.Label2[0]->text(), f.console.Label2[2]->text(),
                f.console.KeypadTarget(), console, f.sim.panelZoom().Zoom(), f.sim.panelZoom().FullScreen()};
    }
};

// A failed check returns from this function only; the failure is recorded, but the calling test
// runs on. The picture comes last because its message cannot say what differs, while the fields
// before it can.
void compareLooks(const Remote::Look &a, const Remote::Look &b)
{
    QCOMPARE(a.state, b.state);
    QCOMPARE(a.routeEntered, b.routeEntered);
    QCOMPARE(a.sectionEntered, b.sectionEntered);
    QCOMPARE(a.keypadTarget, b.keypadTarget);
    QVERIFY(a.console == b.console);
    QCOMPARE(a.zoom, b.zoom);
    QCOMPARE(a.fullScreen, b.fullScreen);
    QVERIFY2(a.panel == b.panel, "the panels differ");
}

// A console control by name and index, as the clicks of a table row name it.
void clickNamed(Remote &r, const QString &what)
{
    frmCtl &c = r.f.console;
    const QString name = what.section(u' ', 0, 0);
    // "key 10" gives the name "key" and index 10. A name alone, such as "reset", gives 0, which
    // its branch does not use.
    const int i = what.section(u' ', 1).toInt();
    if (name == u"key")
        r.f.click(c.CommandButton1[size_t(i)]);
    else if (name == u"reset")
        r.f.click(c.Command1[1]);
    else if (name == u"step")
        r.f.click(c.Command2[size_t(i)]);
    else if (name == u"clear")
        r.f.click(c.Check1);
    else if (name == u"lateNight")
        r.f.click(c.Check2);
    else if (name == u"light")
        r.f.click(c.Option4[size_t(i)]);
    else if (name == u"fullScreen")
        r.f.sim.panelActions().FullScreen()->trigger();
    else
        qFatal("no control %s", qPrintable(what));
}

} // namespace

class tst_RemoteCommands : public QObject
{
    Q_OBJECT
private slots:
    void commandsDoWhatTheClicksDo_data();
    void commandsDoWhatTheClicksDo();
    void refusedCommandChangesNothing_data();
    void refusedCommandChangesNothing();
    void badLinesAreRefused_data();
    void badLinesAreRefused();
    void heldWhileTheLampTestRuns();
    void autoRunRefusedWhileBusy();
    void resetReadsTheRouteOnce_data();
    void resetReadsTheRouteOnce();
    void answersComeFromTheOperations();
    void stateTellsTheDisplay();
    void editOpensTheRouteEditor();
    void editRefusesWhatTheEditorCannotOpen_data();
    void editRefusesWhatTheEditorCannotOpen();
    void modelAndPagesFromOutside();
};

// Commands and clicks may differ in number, as only the end results are compared; answers needs
// exactly one entry for each command.
void tst_RemoteCommands::commandsDoWhatTheClicksDo_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("answers");

    const QStringList setRoute{QStringLiteral("route 2"), QStringLiteral("section 2"), QStringLiteral("reset")};
    // Key 10 comes before the digits of the route and key 11 before those of the section, so this
    // enters 2 and 2 as setRoute does.
    const QStringList keyRoute{QStringLiteral("key 10"), QStringLiteral("key 2"), QStringLiteral("key 11"), QStringLiteral("key 2"),
                               QStringLiteral("reset")};
    // One answer for each line of setRoute; the rows below add lists to this until the count fits
    // their commands.
    const QStringList oks{QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok")};
    QTest::newRow("route set") << setRoute << keyRoute << oks;
    // Five and three digits are the longest entries taken. Were the argument turned into a number
    // on the way, the console would show 2 and 3 instead of 00002 and 003, and the looks would
    // differ.
    QTest::newRow("leading zeros kept")
        << QStringList{QStringLiteral("route 00002"), QStringLiteral("section 003"), QStringLiteral("reset")}
        << QStringList{QStringLiteral("key 10"), QStringLiteral("key 0"), QStringLiteral("key 0"), QStringLiteral("key 0"), QStringLiteral("key 0"),
                       QStringLiteral("key 2"), QStringLiteral("key 11"), QStringLiteral("key 0"), QStringLiteral("key 0"), QStringLiteral("key 3"),
                       QStringLiteral("reset")}
        << oks;
    // Without a reset nothing is loaded, so a route that has no file is still accepted as an
    // entry; the missing file is reported by reset alone.
    QTest::newRow("entry only") << QStringList{QStringLiteral("route 12345"), QStringLiteral("section 7")}
                                << QStringList{QStringLiteral("key 10"), QStringLiteral("key 1"), QStringLiteral("key 2"), QStringLiteral("key 3"),
                                               QStringLiteral("key 4"), QStringLiteral("key 5"), QStringLiteral("key 11"), QStringLiteral("key 7")}
                                << QStringList{QStringLiteral("ok"), QStringLiteral("ok")};
    // From row 2 the steps lead to rows 3 and 4 and back to 3. Six commands, so six answers.
    QTest::newRow("steps") << setRoute + QStringList{QStringLiteral("next"), QStringLiteral("next"), QStringLiteral("back")}
                           << keyRoute + QStringList{QStringLiteral("step 1"), QStringLiteral("step 1"), QStringLiteral("step 0")}
                           << oks + oks;
    // Clear switches over at each call, so its answer also tells the new state: "on" here, and
    // "off" after the second one in the next row.
    QTest::newRow("cleared") << setRoute + QStringList{QStringLiteral("next"), QStringLiteral("clear")}
                             << keyRoute + QStringList{QStringLiteral("step 1"), QStringLiteral("clear")}
                             << oks + QStringList{QStringLiteral("ok"), QStringLiteral("ok on")};
    QTest::newRow("shown again") << setRoute + QStringList{QStringLiteral("clear"), QStringLiteral("clear")}
                                 << keyRoute + QStringList{QStringLiteral("clear"), QStringLiteral("clear")}
                                 << oks + QStringList{QStringLiteral("ok on"), QStringLiteral("ok off")};
    // The command sets a state while the click switches it over. Two "on" commands must therefore
    // equal one click; if the second switched it off again, the fares after the step would differ.
    QTest::newRow("late night")
        << setRoute + QStringList{QStringLiteral("late-night on"), QStringLiteral("late-night on"), QStringLiteral("next")}
        << keyRoute + QStringList{QStringLiteral("lateNight"), QStringLiteral("step 1")} << oks + oks;
    // A step follows each change, so a row is shown both with the late-night fare and after it is
    // off again. Three, three and one answers make up the seven commands.
    QTest::newRow("late night off again")
        << setRoute + QStringList{QStringLiteral("late-night on"), QStringLiteral("next"), QStringLiteral("late-night off"), QStringLiteral("next")}
        << keyRoute + QStringList{QStringLiteral("lateNight"), QStringLiteral("step 1"), QStringLiteral("lateNight"), QStringLiteral("step 1")}
        << oks + oks + QStringList{QStringLiteral("ok")};
    QTest::newRow("backlight") << QStringList{QStringLiteral("backlight on2"), QStringLiteral("backlight on1")}
                               << QStringList{QStringLiteral("light 2"), QStringLiteral("light 1")}
                               << QStringList{QStringLiteral("ok"), QStringLiteral("ok")};
    // The action switches over at each trigger, so "on" asked twice must match a single trigger.
    QTest::newRow("full screen") << QStringList{QStringLiteral("fullscreen on"), QStringLiteral("fullscreen on")}
                                 << QStringList{QStringLiteral("fullScreen")} << QStringList{QStringLiteral("ok"), QStringLiteral("ok")};
    // "zoom 1" has no click beside it: after full screen is left it must be accepted and change
    // nothing.
    QTest::newRow("full screen and back")
        << QStringList{QStringLiteral("fullscreen on"), QStringLiteral("fullscreen off"), QStringLiteral("zoom 1")}
        << QStringList{QStringLiteral("fullScreen"), QStringLiteral("fullScreen")}
        << QStringList{QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok")};
}

void tst_RemoteCommands::commandsDoWhatTheClicksDo()
{
    QFETCH(QStringList, commands);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, answers);

    // Kept alive beside the clicked one until both are compared; each listens in its own folder,
    // so the two channels do not meet.
    Remote asked;
    QStringList answered;
    for (const QString &command : commands)
        answered << QString::fromUtf8(asked.ask(command.toUtf8()));
    // Checked before the looks, so a refused command is reported by its own text and not as a
    // difference in the panel.
    QCOMPARE(answered, answers);

    Remote clicked;
    for (const QString &click : clicks)
        clickNamed(clicked, click);
    // The clicks ran without an event loop, unlike the commands, which were served by one. Pending
    // events are handled first so that both sides are compared in a settled state.
    QCoreApplication::processEvents();
    compareLooks(asked.look(), clicked.look());
}

void tst_RemoteCommands::refusedCommandChangesNothing_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");

    // Leaves route 1 at row 1 of four, from where "back" is refused at once and "next" after three
    // steps.
    const QStringList set{QStringLiteral("route 1"), QStringLiteral("section 1"), QStringLiteral("reset")};
    // With the display cleared, the steps, the keypad, reset and late night are all disabled; the
    // rows named "while cleared" try each of them.
    const QStringList cleared = set + QStringList{QStringLiteral("clear")};
    QTest::newRow("next before a route") << QStringList{} << QStringLiteral("next") << QStringLiteral("error: データ送り is disabled");
    QTest::newRow("back before a route") << QStringList{} << QStringLiteral("back") << QStringLiteral("error: データ戻し is disabled");
    QTest::newRow("clear before a route") << QStringList{} << QStringLiteral("clear") << QStringLiteral("error: 表示消去 is disabled");
    QTest::newRow("next while cleared") << cleared << QStringLiteral("next") << QStringLiteral("error: データ送り is disabled");
    QTest::newRow("route while cleared") << cleared << QStringLiteral("route 2") << QStringLiteral("error: the keypad is disabled");
    QTest::newRow("section while cleared") << cleared << QStringLiteral("section 2") << QStringLiteral("error: the keypad is disabled");
    QTest::newRow("reset while cleared") << cleared << QStringLiteral("reset") << QStringLiteral("error: リセット is disabled");
    QTest::newRow("late night while cleared") << cleared << QStringLiteral("late-night on") << QStringLiteral("error: 深夜料金 is disabled");
    QTest::newRow("tape without speech") << set << QStringLiteral("tape-next") << QStringLiteral("error: 送り is disabled");
    QTest::newRow("past the last row") << set + QStringList{QStringLiteral("next"), QStringLiteral("next"), QStringLiteral("next")}
                                       << QStringLiteral("next") << QStringLiteral("error: at the last row");
    QTest::newRow("before the first row") << set << QStringLiteral("back") << QStringLiteral("error: at the first row");
    // The entry of route 9 is accepted, since only files 1 and 2 exist and reset is the one to
    // look. The refusal must leave the row of route 1 on display.
    QTest::newRow("route without a file") << set + QStringList{QStringLiteral("route 9")} << QStringLiteral("reset")
                                          << QStringLiteral("error: 指定した系統のデータがありません...");
    // Section 4 equals the row count of route 1 and is refused all the same, so the limit lies
    // below the number of rows.
    QTest::newRow("section past the rows") << set + QStringList{QStringLiteral("section 4")} << QStringLiteral("reset")
                                           << QStringLiteral("error: 指定した区間はデータの数よりも多いです...   解決法：正しい区間を入力して下さい.");
    // The test's screen takes the panel at 1x only.
    QTest::newRow("zoom too large") << QStringList{} << QStringLiteral("zoom 2")
                                    << QStringLiteral("error: the panel at 2x does not fit its screen");
}

void tst_RemoteCommands::refusedCommandChangesNothing()
{
    QFETCH(QStringList, before);
    QFETCH(QString, command);
    QFETCH(QString, answer);

    Remote r;
    // Compared by its start, as "clear" answers "ok on". A failure here would mean that the
    // command is tried in the wrong state.
    for (const QString &line : before)
        QVERIFY(r.ask(line.toUtf8()).startsWith("ok"));
    if (command == u"zoom 2" && r.f.sim.panelZoom().LargestFitting() >= 2)
        QSKIP("the screen takes the panel at 2x");
    // Taken after the preparing lines, so that what they changed does not count against the
    // refused command.
    const Remote::Look was = r.look();
    QCOMPARE(QString::fromUtf8(r.ask(command.toUtf8())), answer);
    // Lets anything the command may have queued take effect before the second look; otherwise a
    // late change would be missed.
    QCoreApplication::processEvents();
    compareLooks(r.look(), was);
    // The reason must reach the client as the answer; a box would wait for a user who may not be
    // at the screen.
    QVERIFY2(r.f.dialogs.messages.isEmpty(), "a message box was shown");
}

void tst_RemoteCommands::badLinesAreRefused_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("unknown") << QByteArray("jump") << QByteArray("error: unknown command: jump");
    QTest::newRow("word in other case") << QByteArray("NEXT") << QByteArray("error: unknown command: NEXT");
    QTest::newRow("empty") << QByteArray("") << QByteArray("error: no command");
    const QByteArray routeDigits = "error: give one to 5 digits 0-9";
    QTest::newRow("route without number") << QByteArray("route") << routeDigits;
    QTest::newRow("route of letters") << QByteArray("route 1a") << routeDigits;
    QTest::newRow("route negative") << QByteArray("route -1") << routeDigits;
    QTest::newRow("route of six digits") << QByteArray("route 123456") << routeDigits;
    QTest::newRow("route of wide digits") << QByteArray("route １２") << routeDigits;
    QTest::newRow("route of Arabic digits") << QByteArray("route \xd9\xa1") << routeDigits;
    QTest::newRow("route of two numbers") << QByteArray("route 1 2") << routeDigits;
    QTest::newRow("route as a shell line") << QByteArray("route 1;touch x") << routeDigits;
    QTest::newRow("section of four digits") << QByteArray("section 1234") << QByteArray("error: give one to 3 digits 0-9");
    QTest::newRow("next with an argument") << QByteArray("next 2") << QByteArray("error: takes no argument");
    QTest::newRow("state with an argument") << QByteArray("state all") << QByteArray("error: takes no argument");
    QTest::newRow("backlight on3") << QByteArray("backlight on3") << QByteArray("error: give one of: off, on1, on2");
    QTest::newRow("late night maybe") << QByteArray("late-night maybe") << QByteArray("error: give one of: on, off");
    QTest::newRow("zoom 0") << QByteArray("zoom 0") << QByteArray("error: give one of: 1, 2, 3, 4");
    QTest::newRow("zoom 5") << QByteArray("zoom 5") << QByteArray("error: give one of: 1, 2, 3, 4");
    QTest::newRow("fullscreen alone") << QByteArray("fullscreen") << QByteArray("error: give one of: on, off");
    QTest::newRow("model unknown") << QByteArray("model led17")
                                   << QByteArray("error: give one of: led16, led20, led30, led40, led50, lcd");
    QTest::newRow("model alone") << QByteArray("model")
                                 << QByteArray("error: give one of: led16, led20, led30, led40, led50, lcd");
    const QByteArray seconds = "error: give the seconds a page shows, 1 to 60";
    QTest::newRow("page-seconds 0") << QByteArray("page-seconds 0") << seconds;
    QTest::newRow("page-seconds 61") << QByteArray("page-seconds 61") << seconds;
    QTest::newRow("page-seconds of letters") << QByteArray("page-seconds five") << seconds;
    QTest::newRow("edit relative") << QByteArray("edit 1.hy3") << QByteArray("error: give the route file's absolute path");
    QTest::newRow("binary") << QByteArray("route \xff\x01") << QByteArray("error: the request is not UTF-8 text");
    QTest::newRow("NUL") << QByteArray("route 1\0" "2", 9) << QByteArray("error: the request holds a control character");
    QTest::newRow("over 4 KiB") << "route " + QByteArray(5000, '1') << QByteArray("error: line longer than 4096 bytes");
}

void tst_RemoteCommands::badLinesAreRefused()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);

    Remote r;
    // Gives the console an entry to lose: a bad line that cleared or replaced it before being
    // refused would show in the second look.
    QVERIFY(r.ask("route 1").startsWith("ok"));
    const Remote::Look was = r.look();
    QCOMPARE(r.ask(line), answer);
    QCoreApplication::processEvents();
    compareLooks(r.look(), was);
}

// During the lamp test every command that acts is refused at once, from
// any connection; "state" is answered; the route set itself is answered
// once it is done.
void tst_RemoteCommands::heldWhileTheLampTestRuns()
{
    Remote r(600);
    QVERIFY(r.ask("route 1") == "ok" && r.ask("section 1") == "ok");
    std::atomic<bool> busy = false;
    // The signal comes in this thread while the client thread reads the flag, hence atomic.
    connect(&r.f.console, &frmCtl::Busy, this, [&busy](bool b) { busy = b; });
    std::atomic<bool> done = false;
    QByteArray resetAnswer, nextAnswer, stateAnswer;
    std::thread client([&] {
        auto ask = [&](const QString &line) { return CommandChannel::Ask(r.path, line, 10000).line.toUtf8(); };
        // Reset is answered only when the lamp test is over, so it waits in a thread of its own
        // while the client asks the other commands.
        std::thread lampTest([&] { resetAnswer = ask(QStringLiteral("reset")); });
        // Without this wait "next" could overtake the reset and be refused for another reason,
        // that no route is set yet.
        while (!busy)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        nextAnswer = ask(QStringLiteral("next"));
        stateAnswer = ask(QStringLiteral("state"));
        lampTest.join();
        done = true;
    });
    // This wait also runs the event loop that serves the three requests, so the threads can be
    // joined only after it.
    QVERIFY(QTest::qWaitFor([&] { return done.load(); }, 15000));
    client.join();
    QCOMPARE(nextAnswer, QByteArray("error: the console is busy (lamp test or a waited sound)"));
    QVERIFY(stateAnswer.startsWith("ok {"));
    QCOMPARE(resetAnswer, QByteArray("ok"));
    // Section 1 starts at row 1. The "next" refused meanwhile must not have been kept for later,
    // which would give row 2 here.
    QCOMPARE(r.state().value(QStringLiteral("row")).toInt(), 1);
    QCOMPARE(r.ask("next"), QByteArray("ok"));
    QCOMPARE(r.state().value(QStringLiteral("row")).toInt(), 2);

    // A dialog open over the console holds it as well.
    QDialog dialog(&r.f.console);
    dialog.setModal(true);
    // Shown with show() and not exec(), which would not return while the dialog is open and so
    // keep the test from asking.
    dialog.show();
    QVERIFY(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    QCOMPARE(r.ask("next"), QByteArray("error: a dialog is open"));
    QCOMPARE(r.state().value(QStringLiteral("row")).toInt(), 2);
}

// "auto-run on" during the lamp test is refused as the other commands are,
// and the route set that follows leaves it off.
void tst_RemoteCommands::autoRunRefusedWhileBusy()
{
    Remote r(600);
    QVERIFY(r.ask("route 1") == "ok" && r.ask("section 1") == "ok" && r.ask("reset") == "ok");
    QVERIFY(r.ask("route 2") == "ok");
    std::atomic<bool> busy = false;
    connect(&r.f.sim.operations(), &ConsoleOperations::BusyChanged, this, [&busy](bool b) { busy = b; });
    std::atomic<bool> done = false;
    QByteArray resetAnswer, autoRunAnswer;
    std::thread client([&] {
        auto ask = [&](const QString &line) { return CommandChannel::Ask(r.path, line, 10000).line.toUtf8(); };
        std::thread lampTest([&] { resetAnswer = ask(QStringLiteral("reset")); });
        while (!busy)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        autoRunAnswer = ask(QStringLiteral("auto-run on"));
        lampTest.join();
        done = true;
    });
    QVERIFY(QTest::qWaitFor([&] { return done.load(); }, 15000));
    client.join();
    QCOMPARE(autoRunAnswer, QByteArray("error: the console is busy (lamp test or a waited sound)"));
    QCOMPARE(resetAnswer, QByteArray("ok"));
    QVERIFY(!r.f.sim.autoRun().IsRunning());
    QCOMPARE(r.state().value(QStringLiteral("autoRun")).toBool(true), false);
    QCOMPARE(r.ask("auto-run on"), QByteArray("ok"));
    QVERIFY(r.f.sim.autoRun().IsRunning());
}

// "reset" opens the route's file once, whether the route is taken or refused.
void tst_RemoteCommands::resetReadsTheRouteOnce_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("taken") << QByteArray("section 1") << QByteArray("ok");
    QTest::newRow("refused") << QByteArray("section 5")
                             << QByteArray("error: 指定した区間はデータの数よりも多いです...   解決法：正しい区間を入力して下さい.");
}

void tst_RemoteCommands::resetReadsTheRouteOnce()
{
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, answer);
    Remote r;
    QVERIFY(r.ask("route 1") == "ok" && r.ask(section) == "ok");
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(fd >= 0);
    // Closes watched too: the kernel folds an event into the one before it
    // when they are alike, and open, close, open, close are not.
    QVERIFY(::inotify_add_watch(fd, QFile::encodeName(r.f.fareFolder() + QStringLiteral("/1.hy3")).constData(),
                                IN_OPEN | IN_CLOSE) >= 0);
    QCOMPARE(r.ask("reset"), answer);
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        for (const char *at = buffer; at < buffer + n; at += sizeof(inotify_event) + reinterpret_cast<const inotify_event *>(at)->len)
            opens += (reinterpret_cast<const inotify_event *>(at)->mask & IN_OPEN) != 0;
    ::close(fd);
    QCOMPARE(opens, 1);
}

// The answers are the operations' checks: held by them, with no dialog
// and no control of the console touched, a command is refused in their
// words; let go, it runs.
void tst_RemoteCommands::answersComeFromTheOperations()
{
    Remote r;
    QVERIFY(r.ask("route 2") == "ok" && r.ask("section 2") == "ok" && r.ask("reset") == "ok");
    ConsoleOperations &ops = r.f.sim.operations();
    ops.SetHeld(true);
    QCOMPARE(r.ask("next"), QByteArray("error: a dialog is open"));
    QCOMPARE(r.ask("clear"), QByteArray("error: a dialog is open"));
    QCOMPARE(ops.Data().FarePosition(), 1);
    ops.SetHeld(false);
    QCOMPARE(r.ask("next"), QByteArray("ok"));
    QCOMPARE(ops.Data().FarePosition(), 2);
    QCOMPARE(r.ask("clear"), QByteArray("ok on"));
    QVERIFY(ops.IsCleared());
}

void tst_RemoteCommands::stateTellsTheDisplay()
{
    Remote r;
    const QJsonObject empty = r.state();
    // The default -1 tells a missing value from a real 0; the "?" and true below serve the same
    // end.
    QCOMPARE(empty.value(QStringLiteral("row")).toInt(-1), 0);
    QCOMPARE(empty.value(QStringLiteral("rowCount")).toInt(-1), 0);
    QCOMPARE(empty.value(QStringLiteral("stopName")).toString(QStringLiteral("?")), QString());
    // Auto-run needs a route set.
    QCOMPARE(r.ask("auto-run on"), QByteArray("error: no route is set, or データ送り is disabled"));
    QCOMPARE(empty.value(QStringLiteral("autoRun")).toBool(true), false);

    // Section 2 and two steps lead to row 4, and late night is on before the second, so that row
    // is drawn with the doubled fare.
    for (const char *line : {"route 2", "section 2", "reset", "next", "late-night on", "next", "backlight on1"})
        QVERIFY2(r.ask(line).startsWith("ok"), line);
    const QByteArray answer = r.ask("state");
    QVERIFY(answer.startsWith("ok "));
    QJsonParseError error{};
    // Skips the three characters of "ok " to reach the JSON.
    const QJsonObject state = QJsonDocument::fromJson(answer.mid(3), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(state.value(QStringLiteral("route")).toString(), QStringLiteral("2"));
    QCOMPARE(state.value(QStringLiteral("section")).toInt(), 2);
    QCOMPARE(state.value(QStringLiteral("row")).toInt(), 4);
    QCOMPARE(state.value(QStringLiteral("rowCount")).toInt(), 6);
    QCOMPARE(state.value(QStringLiteral("stopName")).toString(), QStringLiteral("駅4"));
    QCOMPARE(state.value(QStringLiteral("lateNight")).toBool(), true);
    QCOMPARE(state.value(QStringLiteral("backlight")).toString(), QStringLiteral("on1"));
    QCOMPARE(state.value(QStringLiteral("cleared")).toBool(), false);
    QCOMPARE(state.value(QStringLiteral("tapeRow")).toInt(-1), 0);
    QCOMPARE(state.value(QStringLiteral("autoRun")).toBool(true), false);
    QCOMPARE(r.ask("auto-run on"), QByteArray("ok"));
    QVERIFY(r.f.sim.autoRun().IsRunning());
    QCOMPARE(r.state().value(QStringLiteral("autoRun")).toBool(), true);
    QCOMPARE(r.ask("auto-run maybe"), QByteArray("error: give one of: on, off"));
    QCOMPARE(r.ask("auto-run off"), QByteArray("ok"));
    QVERIFY(!r.f.sim.autoRun().IsRunning());
    // Counters below the section are blank; the others show the doubled
    // fares of row 4 (Values(k) = 400 + k) as the panel does.
    const QJsonArray counters = state.value(QStringLiteral("counters")).toArray();
    QCOMPARE(counters.size(), 16);
    QVERIFY(counters.at(0).isNull());
    // Counter k stands at index k - 1. Counter 2 must read 2 * 402 = 804 and counter 16 must read
    // 832, in the state and on the panel alike.
    for (int k = 2; k <= 16; ++k) {
        QCOMPARE(counters.at(k - 1).toInt(), 2 * (400 + k));
        QCOMPARE(QString::number(counters.at(k - 1).toInt()), r.f.shown(k));
    }
    QVERIFY(r.ask("clear") == "ok on");
    const QJsonArray blank = r.state().value(QStringLiteral("counters")).toArray();
    QVERIFY(std::all_of(blank.cbegin(), blank.cend(), [](const QJsonValue &v) { return v.isNull(); }));
}

// "model" builds the panel's places again and keeps the choice;
// "page-seconds" turns the pages sooner; "state" tells the model, the
// pages and what the places show, as the counters draw it.
void tst_RemoteCommands::modelAndPagesFromOutside()
{
    Remote r;
    const QJsonObject before = r.state();
    QCOMPARE(before.value(QStringLiteral("model")).toString(), QStringLiteral("led16"));
    QCOMPARE(before.value(QStringLiteral("places")).toInt(), 16);
    QCOMPARE(before.value(QStringLiteral("shown")).toArray().size(), 0);

    r.f.writeRoute(QStringLiteral("3"), Hy3Bytes::numbered(30));
    for (const char *line : {"model led20", "page-seconds 1", "route 3", "section 1", "reset"})
        QVERIFY2(r.ask(line).startsWith("ok"), line);
    for (int i = 0; i < 24; ++i)
        QVERIFY(r.ask("next").startsWith("ok"));
    QCOMPARE(r.f.panel.Degit.size(), size_t(21));
    QJsonObject state = r.state();
    QCOMPARE(state.value(QStringLiteral("model")).toString(), QStringLiteral("led20"));
    QCOMPARE(state.value(QStringLiteral("places")).toInt(), 20);
    QCOMPARE(state.value(QStringLiteral("row")).toInt(), 25);
    QCOMPARE(state.value(QStringLiteral("pages")).toInt(), 2);
    const int page = state.value(QStringLiteral("page")).toInt();
    const int first = page == 1 ? 1 : 21;
    QJsonArray shown = state.value(QStringLiteral("shown")).toArray();
    QCOMPARE(shown.size(), page == 1 ? 20 : 5);
    for (int i = 0; i < shown.size(); ++i) {
        const QJsonObject place = shown.at(i).toObject();
        const int ticket = first + i;
        QCOMPARE(place.value(QStringLiteral("ticket")).toInt(), ticket);
        // Row 25 pays 2,500 + k yen for ticket k, shown in four digits.
        QCOMPARE(place.value(QStringLiteral("fare")).toInt(), 2500 + ticket);
        QCOMPARE(r.f.shown(i + 1).trimmed(), QString::number(2500 + ticket));
    }
    // The other page within the second set.
    QTRY_COMPARE_WITH_TIMEOUT(r.state().value(QStringLiteral("page")).toInt(), 3 - page, 2500);

    // Kept for the next run.
    QSettings additions(r.f.folder.filePath(QStringLiteral("fernoa4.ini")), QSettings::IniFormat);
    QCOMPARE(additions.value(QStringLiteral("Display/Model")).toString(), QStringLiteral("led20"));
    QCOMPARE(additions.value(QStringLiteral("Display/PageSeconds")).toInt(), 1);
    QCOMPARE(r.ask("model led16"), QByteArray("ok"));
    QCOMPARE(r.f.panel.Degit.size(), size_t(17));
    // The row's name on the line again, in the options' look.
    QVERIFY(showsName(*r.f.panel.ChimeiCtl, QStringLiteral("停留所25")));
    QCOMPARE(r.state().value(QStringLiteral("places")).toInt(), 16);
}

void tst_RemoteCommands::editOpensTheRouteEditor()
{
    Remote r;
    // No such file has been written, so the editor must also open for a route that is yet to be
    // made. The path is absolute, as "edit" demands.
    const QString file = r.f.fareFolder() + QStringLiteral("/7.hy3");
    QCOMPARE(r.ask("edit " + file.toUtf8()), QByteArray("ok"));
    // The answer may come before the window is up, and there may be no editor until then, so its
    // existence is checked before its visibility.
    QVERIFY(QTest::qWaitFor([&] { return r.f.sim.routeEditor() && r.f.sim.routeEditor()->isVisible(); }));
    QVERIFY2(r.f.sim.routeEditor()->windowTitle().contains(QStringLiteral("7.hy3")), qPrintable(r.f.sim.routeEditor()->windowTitle() + (r.f.dialogs.messages.isEmpty() ? QString() : r.f.dialogs.messages.last().prompt)));
}

void tst_RemoteCommands::editRefusesWhatTheEditorCannotOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");
    QTest::newRow("missing folder") << QStringLiteral("missing/7.hy3") << QStringLiteral("no such folder");
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("error 75, ");
    QTest::newRow("named pipe") << QStringLiteral("pipe") << QStringLiteral("error 75, ");
    QTest::newRow("link loop") << QStringLiteral("loop") << QStringLiteral("error 75, ");
    QTest::newRow("cut short") << QStringLiteral("short.hy3") << QStringLiteral("error 62, ");
}

// A path the editor could not open is answered with an error at once; no
// message box waits for a click, and the editor does not open.
void tst_RemoteCommands::editRefusesWhatTheEditorCannotOpen()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    Remote r;
    const QDir folder(r.f.fareFolder());
    QVERIFY(folder.mkdir(QStringLiteral("folder")));
    NamedPipe pipe(folder.filePath(QStringLiteral("pipe")));
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("loop")), folder.filePath(QStringLiteral("loop"))));
    QFile cut(folder.filePath(QStringLiteral("short.hy3")));
    QVERIFY(cut.open(QIODevice::WriteOnly) && cut.write("\x05\x00", 2) == 2);
    cut.close();

    const QString path = folder.filePath(name);
    const QByteArray answer = r.ask("edit " + path.toUtf8());
    QVERIFY2(answer.startsWith("error: " + path.toUtf8() + ": " + why.toUtf8()), answer.constData());
    QTest::qWait(50);
    QVERIFY(r.f.dialogs.messages.isEmpty());
    QVERIFY(!r.f.sim.routeEditor() || !r.f.sim.routeEditor()->isVisible());
    QVERIFY(!pipe.wasOpened());
}

QTEST_MAIN(tst_RemoteCommands)
#include "tst_RemoteCommands.moc"
