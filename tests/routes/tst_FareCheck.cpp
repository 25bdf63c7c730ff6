// The fare table checker: every problem at once, errors and warnings, each
// at its line and column, and the header lines it skips.
#include "routes/FareCheck.h"

#include "platform/Cp932.h"

#include <QTest>

namespace {

// Problems as "E line:column message" or "W line:column message".
QStringList listed(const FareCheck::Result &r)
{
    QStringList out;
    for (const FareCheck::Problem &p : r.problems)
        out << QStringLiteral("%1 %2:%3 %4").arg(p.error ? QStringLiteral("E") : QStringLiteral("W")).arg(p.line).arg(p.column).arg(p.message());
    return out;
}

// Builds a table of n stops: line j holds j - 1 fares of 200, then the name Sj. All fares are
// equal, below 500 and never fall, so the fares themselves raise no problem and a test sees only
// what the number of stops causes.
QByteArray stops(int n)
{
    QByteArray b;
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i < j; ++i)
            b += "200,";
        // A stop without a ticket number takes its own stop number. From stop 151 on, ticket 150
        // is written out instead, and those stops may share it because their fares to each later
        // stop are the same 200.
        b += "S" + QByteArray::number(j) + (j > 150 ? ",150\n" : "\n");
    }
    return b;
}

}

class tst_FareCheck : public QObject
{
    Q_OBJECT

private slots:
    void problems_data()
    {
        QTest::addColumn<QByteArray>("csv");
        // Holds the problems in the form listed() gives, in the order the checker must report
        // them. An empty list stands for a table without errors or warnings.
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("sound table") << QByteArray("駅前\n170,本町\n190,170,市役所\n") << QStringList{};
        QTest::newRow("not a number") << QByteArray("A\n170,B\n200円,170,C\n")
            << QStringList{QStringLiteral("E 3:1 \"200円\" is not a fare: a whole number from 0 to 32767, -1, or an empty cell")};
        QTest::newRow("ragged") << QByteArray("A\n170,B\n170,C\n")
            << QStringList{QStringLiteral("E 3:2 the line ends at column 2, but stop 3's name belongs in column 3, after the fares from stops 1 to 2")};
        QTest::newRow("one cell too many") << QByteArray("A\n170,180,B\n")
            << QStringList{QStringLiteral("E 2:3 one cell too many: stop 2's name \"B\" is in column 3, but it belongs in column 2, after the fare from stop 1")};
        QTest::newRow("cells after the ticket number") << QByteArray("A\n170,B,2,190\n")
            << QStringList{QStringLiteral("E 2:4 \"190\" after stop 2's name and ticket number; nothing may follow them")};
        // A has no ticket number and so takes 1, which B also claims. C is given ticket 2 because
        // its default of 3 would add a warning that ticket 2 is never issued.
        QTest::newRow("shared ticket, other fares") << QByteArray("A\n170,B,1\n190,200,C,2\n")
            << QStringList{QStringLiteral("E 3:2 stops 1 \"A\" and 2 \"B\" share ticket number 1, but their fares to stop 3 differ (190 and 200); the panel shows one fare a ticket number")};
        QTest::newRow("too many stops") << stops(302) << QStringList{QStringLiteral("E 302:1 stop 302; the panel holds at most 301 stops")};
        QTest::newRow("empty name") << QByteArray("A\n170,\" \",2\n")
            << QStringList{QStringLiteral("E 2:2 stop 2 has no name: column 2 of its line, after the fare from stop 1, holds the stop's name")};
        QTest::newRow("tab-separated") << QByteArray("A\n170\tB\n")
            << QStringList{QStringLiteral("E 1:1 the cells are separated by tabs, but this table is read with commas between its cells; "
                                          "save it as CSV with commas, or import it in the route editor (路線データの編集), which reads either")};
        QTest::newRow("semicolon-separated") << QByteArray("A\n170;B\n")
            << QStringList{QStringLiteral("E 1:1 the cells are separated by semicolons, but this table is read with commas between its cells; "
                                          "save it as CSV with commas, or import it in the route editor (路線データの編集), which reads either")};
        QTest::newRow("no stops") << QByteArray(",,\n") << QStringList{QStringLiteral("E 1:1 the table has no stops")};
        QTest::newRow("every error at once") << QByteArray("A\n170,B\nx,170,C\n170,y,190,D\n170,190,210\n")
            << QStringList{QStringLiteral("E 3:1 \"x\" is not a fare: a whole number from 0 to 32767, -1, or an empty cell"),
                           QStringLiteral("E 4:2 \"y\" is not a fare: a whole number from 0 to 32767, -1, or an empty cell"),
                           QStringLiteral("E 5:3 the line ends at column 3, but stop 5's name belongs in column 5, after the fares from stops 1 to 4")};

        // Read as 0, this fare is lower than the 170 to stop 2, but the blank cell gives its own
        // warning only and not a second one about a falling fare.
        QTest::newRow("blank cell") << QByteArray("A\n170,B\n ,170,C\n")
            << QStringList{QStringLiteral("W 3:1 an empty cell: the fare from stop 1 to stop 3 is taken as 0")};
        // The counter keeps the last three digits: 1200 shows as 200. The doubling warning is not
        // added to this one.
        QTest::newRow("fare above 999") << QByteArray("A\n170,B\n1200,170,C\n")
            << QStringList{QStringLiteral("W 3:1 the fare 1200 from stop 1 to stop 3 has more than three digits: the counter shows 200")};
        QTest::newRow("fare above 499") << QByteArray("A\n170,B\n520,170,C\n")
            << QStringList{QStringLiteral("W 3:1 the fare 520 from stop 1 to stop 3 doubles to 1040 with 深夜料金, which the counter shows as 040")};
        // The highest fare without a warning: 499 doubles to 998, which still fits three digits,
        // while 500 would double to 1000.
        QTest::newRow("499 is not warned") << QByteArray("A\n499,B\n") << QStringList{};
        QTest::newRow("fare falls") << QByteArray("A\n230,B\n190,170,C\n")
            << QStringList{QStringLiteral("W 3:1 the fare from stop 1 to stop 3 (190) is lower than to stop 2 before it (230)")};
        QTest::newRow("one stop") << QByteArray("駅前\n")
            << QStringList{QStringLiteral("W 1:1 the route has one stop: the console sets a route from a stop to a later one, so it refuses this one")};
        // A takes ticket 1 by default, B repeats 1, and C takes its stop number 3, so ticket 2 is
        // skipped. The shared tickets case below gives C ticket 2 and closes the gap.
        QTest::newRow("ticket never issued") << QByteArray("A\n170,B,1\n190,190,C\n")
            << QStringList{QStringLiteral("W 3:3 ticket number 2 is never issued before stop 3 takes ticket 3: its counter stays blank")};
        QTest::newRow("tickets never issued") << QByteArray("A\n170,B,4\n")
            << QStringList{QStringLiteral("W 2:3 ticket numbers 2 to 3 are never issued before stop 2 takes ticket 4: their counters stay blank")};
        QTest::newRow("shared tickets renumbered") << QByteArray("A\n170,B,1\n190,190,C,2\n") << QStringList{};
        QTest::newRow("errors and warnings in order") << QByteArray("A\n1200,B\n170,x,C\n")
            << QStringList{QStringLiteral("W 2:1 the fare 1200 from stop 1 to stop 2 has more than three digits: the counter shows 200"),
                           QStringLiteral("E 3:2 \"x\" is not a fare: a whole number from 0 to 32767, -1, or an empty cell")};
    }

    void problems()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, expected);
        const FareCheck::Result r = FareCheck::table(FareCsv::parse(csv));
        // The whole list is compared, so an extra, missing or reordered problem fails the row.
        QCOMPARE(listed(r), expected);
        // A table fails on errors alone; one with nothing but warnings still counts as usable.
        QCOMPARE(r.failed(), std::any_of(expected.begin(), expected.end(), [](const QString &p) { return p.startsWith(u'E'); }));
    }

    // A title and column labels before the first stop are skipped; a table
    // whose first line is a stop keeps it.
    void headerLines_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QList<int>>("skipped");
        QTest::addColumn<QString>("firstStop");
        QTest::newRow("title") << QByteArray("運賃表\n駅前\n170,本町\n") << QList<int>{1} << QStringLiteral("駅前");
        QTest::newRow("column labels") << QByteArray("停留所,整理券,備考\n駅前\n170,本町\n") << QList<int>{1} << QStringLiteral("駅前");
        // The trailing commas stand for the empty cells a spreadsheet pads short lines with. They
        // must not be reported as cells after the name.
        QTest::newRow("title and labels") << QByteArray("運賃表,,\n乗車,降車\n駅前,,\n170,本町,\n") << QList<int>{1, 2} << QStringLiteral("駅前");
        QTest::newRow("no header") << QByteArray("駅前\n170,本町\n") << QList<int>{} << QStringLiteral("駅前");
        // A second cell does not make the first line a header: a number there is the first stop's
        // ticket number, whereas the labels above have text in that place.
        QTest::newRow("no header, ticket number") << QByteArray("駅前,1\n170,本町\n") << QList<int>{} << QStringLiteral("駅前");
    }

    void headerLines()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QList<int>, skipped);
        QFETCH(QString, firstStop);
        const FareCheck::Result r = FareCheck::table(FareCsv::parse(csv));
        QCOMPARE(listed(r), QStringList{});
        // Skipped lines are recorded by their number in the file, counted from 1.
        QCOMPARE(QList<int>(r.headerLines.begin(), r.headerLines.end()), skipped);
        QCOMPARE(r.stops.size(), size_t(2));
        QCOMPARE(Cp932::decodeLossy(r.stops[0].name), firstStop);
    }

    // Tables laid out otherwise than a fare table, each told as what it
    // looks like and what to do; a faulty first fare keeps its table.
    void layouts_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("expected");  // the start of each problem

        QTest::newRow("blank fare from stop 1 to stop 2") << QByteArray("駅前\n,市役所\n210,170,中央公園\n")
            << QStringList{QStringLiteral("W 2:1 an empty cell: the fare from stop 1 to stop 2 is taken as 0")};
        QTest::newRow("faulty fare from stop 1 to stop 2") << QByteArray("駅前\n210円,市役所\n210,170,中央公園\n")
            << QStringList{QStringLiteral("E 2:1 \"210円\" is not a fare")};
        QTest::newRow("names down the left side") << QByteArray("駅前\n市役所,180\n中央公園,210,170\n")
            << QStringList{QStringLiteral("E 2:1 the stop names are down the left side, as in a fare chart (早見表): \"市役所\" begins a line of fares; "
                                          "in a fare table line j holds the fares from stops 1 to j − 1 and then stop j's name, so move each name to the end of its line")};
        QTest::newRow("fares both ways") << QByteArray(",駅前,市役所,中央公園\n駅前,0,180,210\n市役所,180,0,170\n中央公園,210,170,0\n")
            << QStringList{QStringLiteral("E 2:4 every line from line 2 on has 4 cells: this looks like a full table of fares in both directions")};
        QTest::newRow("fares both ways, no names") << QByteArray("0,180,210\n180,0,170\n210,170,0\n0,0,0\n")
            << QStringList{QStringLiteral("E 2:3 every line from line 2 on has 3 cells: this looks like a full table of fares in both directions")};
        QTest::newRow("a note under the table") << QByteArray("駅前\n180,市役所\n210,170,中央公園\n※小児は半額\n")
            << QStringList{QStringLiteral("E 4:1 \"※小児は半額\" stands alone under the table: it looks like a note, not stop 4's line; delete it or move it out of the table")};
        QTest::newRow("1,200 unquoted") << QByteArray("駅前\n180,市役所\n1,200,170,中央公園\n")
            << QStringList{QStringLiteral("E 3:1 1 and 200 look like one fare, 1,200, split at its comma: write it as 1200, without the comma, or keep \"1,200\" in quotes")};
        QTest::newRow("1,200 quoted") << QByteArray("駅前\n180,市役所\n\"1,200\",170,中央公園\n")
            << QStringList{QStringLiteral("W 3:1 the fare 1200 from stop 1 to stop 3 has more than three digits")};
        QTest::newRow("a name of two lines") << QByteArray("駅前\n180,\"市役\n所\"\n")
            << QStringList{QStringLiteral("E 2:2 stop 2's name \"市役\\n所\" has a line break in it (a cell of two lines); a stop name is one line")};
        QTest::newRow("a name twice") << QByteArray("駅前\n180,市役所\n210,170,市役所\n")
            << QStringList{QStringLiteral("W 3:3 stop 3 has the same name as stop 2, \"市役所\"; check that it is not given twice")};
    }

    void layouts()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, expected);
        const FareCheck::Result r = FareCheck::table(FareCsv::parse(csv));
        const QStringList got = listed(r);
        QCOMPARE(got.size(), expected.size());
        for (qsizetype n = 0; n < got.size(); ++n)
            QVERIFY2(got[n].startsWith(expected[n]), qPrintable(got[n]));
        QCOMPARE(r.headerLines, std::vector<int>{});
    }

    // Every problem has its Japanese, which the route editor shows.
    void japanese_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("japanese");
        QTest::newRow("empty cell") << QByteArray("A\n170,B\n ,170,C\n") << QStringLiteral("空欄です。停留所 1 から停留所 3 までの運賃は 0 とみなします");
        QTest::newRow("not a fare") << QByteArray("A\n210円,B\n") << QStringLiteral("\"210円\" は運賃ではありません。運賃は 0～32767 の整数、-1 または空欄です");
        QTest::newRow("four digits") << QByteArray("A\n1200,B\n") << QStringLiteral("停留所 1 から停留所 2 までの運賃 1200 は 4 桁です。運賃表示器には 200 と表示されます");
        QTest::newRow("shared ticket") << QByteArray("A\n170,B,1\n190,200,C,2\n")
            << QStringLiteral("停留所 1 \"A\" と 2 \"B\" は整理券番号 1 が同じですが、停留所 3 までの運賃が違います (190 と 200)。表示器は整理券番号ごとに一つの運賃を表示します");
        QTest::newRow("a name CP932 cannot hold") << QByteArray("A\n170,B\xF0\x9F\x9A\x8C\n")
            << QStringLiteral("停留所名 \"B\U0001F68C\" に CP932 で書けない文字があります: \"\U0001F68C\" (U+1F68C)");
        QTest::newRow("no name") << QByteArray("A\n170,\" \",2\n") << QStringLiteral("停留所 2 に名前がありません。名前は行の 2 列目 (停留所 1 からの運賃の後) に入ります");
    }

    void japanese()
    {
        QFETCH(QByteArray, csv);
        const FareCheck::Result r = FareCheck::table(FareCsv::parse(csv));
        QCOMPARE(r.problems.size(), size_t(1));
        QTEST(r.problems[0].japanese(), "japanese");
    }
};

QTEST_GUILESS_MAIN(tst_FareCheck)
#include "tst_FareCheck.moc"
