// Route setting on the console: entry by lists and keypad, the checks and
// messages of "リセット", the state after each refusal, the lamp test and its
// pause, the entry panel swap.
#include "ConsoleFixture.h"
#include "DeviceNode.h"
#include "NamedPipe.h"

#include "platform/RunTimeError.h"

#include <QFile>
#include <QTimer>

#include <optional>

using namespace Hy3Bytes;

namespace {

const QString NoFile = QStringLiteral("指定した系統のデータがありません...");
const QString NoRows = QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
const QString SectionTooLarge = QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");

// Makes a route file holding nothing but its 16-bit row count, so a case can announce a number,
// negative ones included, with no row data behind it.
QByteArray countOnly(int n)
{
    QByteArray b;
    put16(b, n);
    return b;
}

}

// Each test builds its own ConsoleFixture, which holds the console, the data, the recorded message
// boxes and a folder for route files. A test writes route files, enters a route and a section,
// then reads the outcome from f.data and from the counters. The rows come from numbered(), whose
// fares name their own place: row r on counter c is 100 * r + c, so 506 is row 5 on counter 6.
// FarePosition() runs one behind the row shown, and counters below the section read 0.
class tst_RouteSetting : public QObject
{
    Q_OBJECT

private slots:
    void refusalsKeepThePreviousRoute_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("message");

        QTest::newRow("no file") << QByteArray() << false << QStringLiteral("1") << NoFile;
        QTest::newRow("row count 0") << countOnly(0) << true << QStringLiteral("1") << NoRows;
        // An empty file lacks even the count, yet the expected message is that of a count of 0.
        // One byte, in the last row, is expected to fail as a read past the end instead.
        QTest::newRow("empty file") << QByteArray() << true << QStringLiteral("1") << NoRows;
        QTest::newRow("section = row count") << numbered(10) << true << QStringLiteral("10") << SectionTooLarge;
        // Section 1 is more than a count of -3, so this counts as a section error and not as a
        // route without rows.
        QTest::newRow("negative row count") << countOnly(-3) << true << QStringLiteral("1") << SectionTooLarge;
        // -32768 is the lowest 16-bit value, and one less than it no longer fits, so the expected
        // message is the overflow and not the one that -3 gives.
        QTest::newRow("row count -32768") << countOnly(-32768) << true << QStringLiteral("1")
                                          << RunTimeError::describe(RunTimeError::Overflow);
        // 301 rows are accepted in sections_data(); one more goes beyond the table's last
        // subscript.
        QTest::newRow("302 rows") << numbered(302) << true << QStringLiteral("1")
                                  << RunTimeError::describe(RunTimeError::SubscriptOutOfRange);
        // The count says 12 and 11 rows follow, so reading fails after valid rows have gone by. A
        // table filled in place would by then hold the names in 新.
        QTest::newRow("fewer rows than announced") << numbered(12, QStringLiteral("新"), 11) << true << QStringLiteral("1")
                                                   << RunTimeError::describe(RunTimeError::InputPastEnd);
        QTest::newRow("one byte") << QByteArray("\x03", 1) << true << QStringLiteral("1")
                                  << RunTimeError::describe(RunTimeError::InputPastEnd);
    }

    void refusalsKeepThePreviousRoute()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, present);
        QFETCH(QString, section);
        QFETCH(QString, message);

        ConsoleFixture f;
        f.writeRoute(QStringLiteral("7"), numbered(30, QStringLiteral("前")));
        f.setRoute(QStringLiteral("7"), QStringLiteral("4"));
        f.click(f.console.Command2[1]);
        QCOMPARE(f.data.FarePosition(), int16_t(4));
        QCOMPARE(f.value(6), QVariant(506));
        // Row 5 would show 516 on counter 16. The odd value 4321 stays there only if the refusal
        // leaves the counters alone; a redraw from the same table would overwrite it.
        f.panel.Degit[16]->SetValue(4321);
        QVERIFY(f.dialogs.messages.isEmpty());

        if (present)
            f.writeRoute(QStringLiteral("5"), file);
        f.setRoute(QStringLiteral("5"), section);

        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].prompt, message);
        QCOMPARE(f.dialogs.messages[0].title, QStringLiteral("フェルノアVed4"));
        QVERIFY(f.dialogs.messages[0].buttons == Dialogs::Buttons::Ok);
        // Nothing is taken: the route, the section, the table, the count, the
        // position and the display stay the previous route's.
        QCOMPARE(f.data.RouteText(), QStringLiteral("7"));
        QCOMPARE(f.data.SectionNo(), int16_t(4));
        QCOMPARE(f.data.FareRowCount(), int16_t(30));
        QCOMPARE(f.data.FarePosition(), int16_t(4));
        QCOMPARE(f.data.FareTable(1).StopName, QStringLiteral("前1"));
        QCOMPARE(f.data.FareTable(30).StopName, QStringLiteral("前30"));
        // Route 7 ends at row 30, so an entry at 31 would be left over from a longer refused file,
        // such as the one of 302 rows.
        QCOMPARE(f.data.FareTable(31).StopName, QString());
        QCOMPARE(f.value(16), QVariant(4321));

        // Stepping goes on through the previous route, its fares from its
        // own section on.
        f.click(f.console.Command2[1]);
        // Position 5 is row 6. Counter 3 lies below section 4 and reads 0, counter 4 reads 604,
        // and 616 now replaces the 4321 set by hand.
        QCOMPARE(f.data.FarePosition(), int16_t(5));
        QCOMPARE(f.value(3), QVariant(0));
        QCOMPARE(f.value(4), QVariant(604));
        QCOMPARE(f.value(16), QVariant(616));
    }

    // The section is taken as a number from 1 to 300: empty and 000 become 1, and 999 is cut to
    // 300. The result must then be less than the row count, so 999 passes with 301 rows and is
    // refused with 300.
    void sections_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("firstRow");  // 0: refused

        QTest::newRow("000") << 10 << QStringLiteral("000") << 1;
        QTest::newRow("empty") << 10 << QString() << 1;
        QTest::newRow("N - 1") << 10 << QStringLiteral("9") << 9;
        QTest::newRow("N") << 10 << QStringLiteral("10") << 0;
        QTest::newRow("999 is 300") << 301 << QStringLiteral("999") << 300;
        QTest::newRow("999 with 300 rows") << 300 << QStringLiteral("999") << 0;
    }

    void sections()
    {
        QFETCH(int, rows);
        QFETCH(QString, section);
        QFETCH(int, firstRow);
        ConsoleFixture f;
        f.writeRoute(QStringLiteral("3"), numbered(rows));
        f.setRoute(QStringLiteral("3"), section);
        if (firstRow == 0) {
            QCOMPARE(f.dialogs.messages.size(), 1);
            QCOMPARE(f.dialogs.messages[0].prompt, SectionTooLarge);
            QCOMPARE(f.data.FareRowCount(), int16_t(0));
            QVERIFY(!f.console.Command2[1]->isEnabled());
            return;
        }
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.data.SectionNo(), int16_t(firstRow));
        QCOMPARE(f.data.FareRowCount(), int16_t(rows));
        QCOMPARE(f.data.FarePosition(), int16_t(firstRow - 1));
        if (firstRow <= 16)
            QCOMPARE(f.value(firstRow), QVariant(100 * firstRow + firstRow));
        QVERIFY(f.console.Command2[0]->isEnabled());
        QVERIFY(f.console.Command2[1]->isEnabled());
        QVERIFY(f.console.Check1->isEnabled());
    }

    // The file is written for route 12 and both entries find it, while RouteText() keeps the entry
    // as it was made, 00012 from the lists and 12 from the keypad.
    void routeFromListsAndKeypad()
    {
        ConsoleFixture f;
        f.writeRoute(QStringLiteral("12"), numbered(5, QStringLiteral("十二")));
        f.setRouteFromLists(QStringLiteral("00012"), QStringLiteral("002"));
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.data.RouteText(), QStringLiteral("00012"));
        QCOMPARE(f.data.SectionNo(), int16_t(2));
        QCOMPARE(f.data.FareTable(5).StopName, QStringLiteral("十二5"));

        // Without clearing the table, the name in row 5 could be left from the first route set and
        // would prove nothing about the second.
        f.data.ClearFareTable();
        f.setRoute(QStringLiteral("12"), QStringLiteral("3"));
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.data.RouteText(), QStringLiteral("12"));
        QCOMPARE(f.data.SectionNo(), int16_t(3));
        QCOMPARE(f.data.FareTable(5).StopName, QStringLiteral("十二5"));
        // The entries stay after the route set.
        QCOMPARE(f.console.Label2[0]->text(), QStringLiteral("12"));
        QCOMPARE(f.console.List2[3]->currentItem()->text(), QStringLiteral("1"));
    }

    void emptyFolderIsTheCurrentFolder()
    {
        ConsoleFixture f;
        f.writeRoute(QStringLiteral("8"), numbered(3, QStringLiteral("今")));
        f.options.FareDataFolder.clear();
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(f.folder.path()));
        f.setRoute(QStringLiteral("8"), QStringLiteral("1"));
        // The folder is put back before the checks, because a failed QVERIFY or QCOMPARE returns
        // at once and the tests after it would run in the fixture's folder.
        QDir::setCurrent(before);
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.data.FareTable(3).StopName, QStringLiteral("今3"));
    }

    void listWithoutChoiceAddsNothing()
    {
        ConsoleFixture f;
        f.writeRoute(QStringLiteral("4"), numbered(5));
        // Only the last route list and the last section list get a choice. The lists left alone
        // add no digit, not even a 0, so the route is 4 and not 00004.
        f.console.List2[4]->setCurrentRow(4);
        f.console.List3[2]->setCurrentRow(2);
        f.click(f.console.Command1[0]);
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.data.RouteText(), QStringLiteral("4"));
        QCOMPARE(f.data.SectionNo(), int16_t(2));
    }

    // KeypadTarget() is 0 while digits go to the section and -1 while they go to the route. Key 10
    // empties the route and directs digits to it; key 11 does the same for the section.
    void keypadLimits()
    {
        ConsoleFixture f;
        QCOMPARE(f.console.KeypadTarget(), int16_t(0));
        // At start the digits go to the section.
        f.click(f.console.CommandButton1[7]);
        QCOMPARE(f.console.Label2[2]->text(), QStringLiteral("7"));
        QCOMPARE(f.console.Label2[0]->text(), QString());

        // The 7 typed above is gone afterwards, since the entry starts each field anew. Digits
        // beyond the limit are dropped from the end: five stay for the route and three for the
        // section.
        f.keypadEntry(QStringLiteral("1234567"), QStringLiteral("98765"));
        QCOMPARE(f.console.Label2[0]->text(), QStringLiteral("12345"));
        QCOMPARE(f.console.Label2[2]->text(), QStringLiteral("987"));

        f.click(f.console.CommandButton1[10]);
        QCOMPARE(f.console.KeypadTarget(), int16_t(-1));
        QCOMPARE(f.console.Label2[0]->text(), QString());
        QCOMPARE(f.console.Label2[2]->text(), QStringLiteral("987"));
        f.click(f.console.CommandButton1[0]);
        f.click(f.console.CommandButton1[11]);
        QCOMPARE(f.console.KeypadTarget(), int16_t(0));
        QCOMPARE(f.console.Label2[0]->text(), QStringLiteral("0"));
        QCOMPARE(f.console.Label2[2]->text(), QString());
    }

    void lampTest()
    {
        ConsoleFixture f;
        f.console.SetLampTestPause(300);
        f.writeRoute(QStringLiteral("2"), numbered(10));
        QStringList during;
        // The timer fires inside setRoute(), halfway through the 300 ms pause, so the pause has to
        // keep timers running. The lambda writes to during while this function is still waiting
        // below.
        QTimer::singleShot(150, [&] {
            for (int i = 1; i <= 16; ++i)
                during << f.shown(i);
        });
        f.setRoute(QStringLiteral("2"), QStringLiteral("3"));
        QCOMPARE(during, QStringList(16, QStringLiteral("888")));
        QCOMPARE(f.value(1), QVariant(0));
        QCOMPARE(f.value(2), QVariant(0));
        QCOMPARE(f.value(3), QVariant(303));
        QCOMPARE(f.value(16), QVariant(316));
    }

    // Clicks made during the pause wait and are handled once it is over.
    void inputHeldDuringThePause()
    {
        ConsoleFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.console));
        f.writeRoute(QStringLiteral("2"), numbered(10));
        f.setRoute(QStringLiteral("2"), QStringLiteral("2"));
        QCOMPARE(f.data.FarePosition(), int16_t(1));

        f.console.SetLampTestPause(400);
        int16_t positionAfterClick = -1;
        QString counterAfterClick;
        // The click is queued at 100 ms and the state read at 300 ms, both inside the 400 ms
        // pause, which leaves 200 ms in which a click let through would have shown.
        QTimer::singleShot(100, [&] { ConsoleInput::queueClick(f.console.Command2[1]); });
        QTimer::singleShot(300, [&] {
            positionAfterClick = f.data.FarePosition();
            counterAfterClick = f.shown(5);
        });
        f.setRoute(QStringLiteral("2"), QStringLiteral("5"));
        // Still in the pause the click had not run: the lamp test showed.
        QCOMPARE(positionAfterClick, int16_t(4));
        QCOMPARE(counterAfterClick, QStringLiteral("888"));
        // Afterwards it ran: one step forward from the new section.
        QCoreApplication::processEvents();
        QCOMPARE(f.data.FarePosition(), int16_t(5));
        QCOMPARE(f.value(7), QVariant(607));
    }

    // Two clicks on "データ送り" during the lamp test of the very first route
    // set run after it, each a whole step: fares and stop name of one row.
    void heldStepsShowOneRow()
    {
        ConsoleFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.console));
        f.writeRoute(QStringLiteral("2"), numbered(10));
        f.console.SetLampTestPause(300);
        QTimer::singleShot(100, [&] {
            ConsoleInput::queueClick(f.console.Command2[1]);
            ConsoleInput::queueClick(f.console.Command2[1]);
        });
        f.setRoute(QStringLiteral("2"), QStringLiteral("1"));
        QCoreApplication::processEvents();
        // Section 1 starts at position 0 and two steps lead to 2, which is row 3: counter 5 reads
        // 305 and the sign shows the third stop. With one click lost it would be 205.
        QCOMPARE(f.data.FarePosition(), int16_t(2));
        QCOMPARE(f.value(5), QVariant(305));
        QVERIFY(f.showsName(QStringLiteral("停留所3")));
    }

    void panelSwap()
    {
        ConsoleFixture f;
        // Both panels lie in the same place and childAt() returns the front one. The point has to
        // miss their keys and lists, or it would return one of those.
        const QPoint inside = f.console.Frame1[0]->geometry().topLeft() + QPoint(5, 120);
        // The keypad is in front at first.
        QCOMPARE(f.console.childAt(inside), f.console.Frame1[1]);

        // A double-click on a key is the key's, not the panel's.
        QTest::mouseDClick(f.console.CommandButton1[5], Qt::LeftButton);
        QCOMPARE(f.console.childAt(inside), f.console.Frame1[1]);

        QTest::mouseDClick(f.console.Frame1[1], Qt::LeftButton, {}, QPoint(5, 120));
        QCOMPARE(f.console.ConsoleEntryPanel(), int16_t(1));
        QCOMPARE(f.console.childAt(inside), f.console.Frame1[0]);

        QTest::mouseDClick(f.console.Frame1[0], Qt::LeftButton, {}, QPoint(5, 120));
        QCOMPARE(f.console.ConsoleEntryPanel(), int16_t(0));
        QCOMPARE(f.console.childAt(inside), f.console.Frame1[1]);
    }

    // A route file that is no regular file or is larger than the layout
    // allows: the route set ends in the reader's message at once (the pipe
    // never opened), and the previous route stays.
    void oddRouteFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("link to a device node") << QStringLiteral("device") << int(RunTimeError::PathFileAccess);
        // Opening a pipe for reading blocks until a writer comes, so the file's kind has to be
        // known before it is opened.
        QTest::newRow("named pipe") << QStringLiteral("pipe") << int(RunTimeError::PathFileAccess);
        QTest::newRow("larger than 301 rows of the longest names") << QStringLiteral("large")
                                                                    << int(RunTimeError::InputPastEnd);
    }

    void oddRouteFilesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        ConsoleFixture f;
        f.writeRoute(QStringLiteral("7"), numbered(30, QStringLiteral("前")));
        f.setRoute(QStringLiteral("7"), QStringLiteral("1"));
        QVERIFY(f.dialogs.messages.isEmpty());

        const QString path = f.folder.filePath(QStringLiteral("5.hy3"));
        std::optional<NamedPipe> pipe;
        if (kind == u"device") {
            const QString node = f.folder.filePath(QStringLiteral("node"));
            QVERIFY(MakeDeviceNode(node));
            QVERIFY(QFile::link(node, path));
        } else if (kind == u"pipe") {
            pipe.emplace(path);
            QVERIFY(pipe->made());
        } else {
            f.writeRoute(QStringLiteral("5"), numbered(3, QStringLiteral("大")));
            // The file starts as a valid one of 3 rows, and only its length, one byte over the
            // limit, gives a reason to refuse it.
            QVERIFY(QFile::resize(path, FareFile::MaxBytes + 1));
        }
        f.setRoute(QStringLiteral("5"), QStringLiteral("1"));
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].prompt, RunTimeError::describe(error));
        if (pipe)
            QVERIFY(!pipe->wasOpened());
        QCOMPARE(f.data.FareRowCount(), int16_t(30));
        QCOMPARE(f.data.FareTable(1).StopName, QStringLiteral("前1"));
    }
};

QTEST_MAIN(tst_RouteSetting)
#include "tst_RouteSetting.moc"
