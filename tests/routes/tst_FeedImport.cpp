// Routes imported from a route feed through hy3tool gtfs-list and
// gtfs-import, as a user runs them: each output file compared whole, and
// broken feeds refused with one message naming the file, line and column,
// exit status 1 and no output file.
#include "../app/Hy3Bytes.h"
#include "FeedFixture.h"

#include "SmallDisk.h"
#include "routes/FeedError.h"
#include "routes/FeedFiles.h"
#include "routes/FeedImport.h"

#include <QProcess>
#include <QtEndian>
#include <QTemporaryDir>
#include <QTest>

using namespace Hy3Bytes;

namespace {

// The status stays -1 when the tool did not finish, which matches neither the 0 nor the 1 that the
// tests expect.
struct Run
{
    int status = -1;
    QByteArray out;
    QString err;
};

// Runs the built tool as a separate process. The environment variable FERNOA_BINARY_DIR must name
// the build folder, or the path points nowhere and the tests fail with status -1.
Run hy3tool(const QStringList &args)
{
    QProcess p;
    p.start(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/tools/hy3tool/hy3tool"), args);
    // False both when the program cannot start and when it runs longer than 30 seconds; in the
    // second case the QProcess destructor kills it.
    if (!p.waitForFinished(30000))
        return {};
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

// A file that cannot be opened reads as empty, so comparing it with expected contents that are not
// empty also shows that the file was written.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A row whose values are given as {ticket, fare} pairs; the rest are 0.
QByteArray fareRow(const QString &stop, int ticket, const QMap<int, int> &values)
{
    return row(name(stop), ticket, [&](int k) { return values.value(k, 0); });
}

// Puts the number of rows in front as a 16-bit value, followed by the rows without anything
// between them. import() reads this count back to work out how many linked tape rows to expect.
QByteArray hy3(const QList<QByteArray> &rows)
{
    QByteArray b;
    put16(b, int(rows.size()));
    for (const QByteArray &r : rows)
        b += r;
    return b;
}

QByteArray cp932(const QString &text)
{
    return Cp932::encode(text).value();
}

}

class tst_FeedImport : public QObject
{
    Q_OBJECT

private slots:
    void listing();
    void import_data();
    void import();
    void choosePattern_data();
    void choosePattern();
    void runningTimesNotGiven_data();
    void runningTimesNotGiven();
    void brokenFeeds_data();
    void brokenFeeds();
    void brokenFeedsInJapanese_data();
    void brokenFeedsInJapanese();
    void importedRouteRoundTrips();
    void headsigns_data();
    void headsigns();
    void fareWarnings_data();
    void fareWarnings();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
};

// The numbers printed here are the ones gtfs-import takes after --pattern. The pattern with more
// trips comes first, and it is also the one choosePattern() gets when no choice is given.
void tst_FeedImport::listing()
{
    QTemporaryDir dir;
    QVERIFY(FeedFixture::writeZip(dir.filePath(QStringLiteral("feed.zip")), FeedFixture::twoRoutes()));
    const Run r = hy3tool({QStringLiteral("gtfs-list"), dir.filePath(QStringLiteral("feed.zip"))});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("route R1 [1] 若葉台線 (parent route R)\n"
                                                      "  pattern 1: 2 trips, 5 stops, 駅前 - 若葉台\n"
                                                      "  pattern 2: 1 trip, 3 stops, 駅前 - 中央公園\n"
                                                      "route R2 循環線\n"
                                                      "  pattern 1: 1 trip, 4 stops, 市役所 - 市役所\n"));
}

void tst_FeedImport::import_data()
{
    QTest::addColumn<bool>("zip");
    QTest::addColumn<FeedFixture::Files>("feed");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QByteArray>("oldReadings");
    QTest::addColumn<QByteArray>("fareData");
    QTest::addColumn<QString>("tape");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QByteArray>("readings");
    QTest::addColumn<QByteArray>("times");
    QTest::addColumn<QString>("warnings");

    // Route R1's five stops, with or without English names.
    const QByteArray routeR1Fares = hy3({fareRow(QStringLiteral("駅前"), 1, {{1, 170}}),
                                         fareRow(QStringLiteral("市役所"), 2, {{1, 180}, {2, 170}}),
                                         fareRow(QStringLiteral("中央公園"), 0, {{1, 210}, {2, 170}}),
                                         fareRow(QStringLiteral("緑町"), 3, {{1, 240}, {2, 210}, {3, 170}}),
                                         fareRow(QStringLiteral("若葉台"), 0, {{1, 1200}, {2, 240}})});

    // Zone fares; tickets 1, 2, 3 at the stops where passengers board; the
    // lowest fare (170) under a stop's own ticket.
    QTest::newRow("zone fares, a folder, readings by stop_id and by name")
        << false << FeedFixture::twoRoutes() << QStringLiteral("R1")
        << cp932(QStringLiteral("東雲橋,しののめばし\r\n市役所,しやくしょまえ\r\n"))
        << routeR1Fares
        << QStringLiteral("ご乗車ありがとうございます。このバスは、若葉台行きです。,0,1\r\n"
                          "次は、市役所です。,1,2\r\n"
                          "The next stop is City Hall.,0,0\r\n"
                          "次は、中央公園です。,1,2\r\n"
                          "次は、緑町です。,1,2\r\n"
                          "The next stop is Midoricho.,0,0\r\n"
                          "終点、若葉台です。,1,2\r\n")
        << QStringLiteral("1,えきまえ,Station Square\r\n2,しやくしょ,City Hall\r\n3,ちゅうおうこうえん,\r\n4,みどりちょう,Midorichō\r\n")
        << cp932(QStringLiteral("東雲橋,しののめばし\r\n市役所,しやくしょ\r\n駅前,えきまえ\r\n中央公園,チューオーコーエン\r\n緑町,ミドリチョー\r\n"))
        // T1, the pattern's first trip: 中央公園 without a time takes half
        // of the time between the stops around it.
        << QByteArray("0\r\n390\r\n255\r\n255\r\n300\r\n")
        << QStringLiteral("hy3tool: warning: the fare from 駅前 (stop 1) to 若葉台 (stop 5) is 1200 yen; the counters show three digits\n"
                          "hy3tool: warning: no fare from 緑町 (stop 4) to 若葉台 (stop 5); the counter shows 0\n");
    // An en dash, which CP932 lacks, on the tape as a hyphen, not '?'; the
    // names file keeps it (the line draws it as a hyphen).
    FeedFixture::Files dashed = FeedFixture::withoutEnglish();
    dashed[QStringLiteral("translations.txt")] += "stops,stop_name,en,City Hall \u2013 East,,,\u5E02\u5F79\u6240\r\n";
    QTest::newRow("an English name with an en dash")
        << false << dashed << QStringLiteral("R1") << QByteArray()
        << routeR1Fares
        << QStringLiteral("ご乗車ありがとうございます。このバスは、若葉台行きです。,0,1\r\n"
                          "次は、市役所です。,1,2\r\n"
                          "The next stop is City Hall - East.,0,0\r\n"
                          "次は、中央公園です。,1,2\r\n"
                          "次は、緑町です。,1,2\r\n"
                          "終点、若葉台です。,1,2\r\n")
        << QStringLiteral("1,えきまえ,\r\n2,しやくしょ,City Hall – East\r\n3,ちゅうおうこうえん,\r\n4,みどりちょう,\r\n")
        << cp932(QStringLiteral("駅前,えきまえ\r\n市役所,しやくしょ\r\n中央公園,チューオーコーエン\r\n緑町,ミドリチョー\r\n"))
        << QByteArray("0\r\n390\r\n255\r\n255\r\n300\r\n")
        << QStringLiteral("hy3tool: warning: the fare from 駅前 (stop 1) to 若葉台 (stop 5) is 1200 yen; the counters show three digits\n"
                          "hy3tool: warning: no fare from 緑町 (stop 4) to 若葉台 (stop 5); the counter shows 0\n");
    // No English names: no English rows.
    QTest::newRow("no English names")
        << false << FeedFixture::withoutEnglish() << QStringLiteral("R1") << QByteArray()
        << routeR1Fares
        << QStringLiteral("ご乗車ありがとうございます。このバスは、若葉台行きです。,0,1\r\n"
                          "次は、市役所です。,1,2\r\n"
                          "次は、中央公園です。,1,2\r\n"
                          "次は、緑町です。,1,2\r\n"
                          "終点、若葉台です。,1,2\r\n")
        << QStringLiteral("1,えきまえ,\r\n2,しやくしょ,\r\n3,ちゅうおうこうえん,\r\n4,みどりちょう,\r\n")
        << cp932(QStringLiteral("駅前,えきまえ\r\n市役所,しやくしょ\r\n中央公園,チューオーコーエン\r\n緑町,ミドリチョー\r\n"))
        << QByteArray("0\r\n390\r\n255\r\n255\r\n300\r\n")
        << QStringLiteral("hy3tool: warning: the fare from 駅前 (stop 1) to 若葉台 (stop 5) is 1200 yen; the counters show three digits\n"
                          "hy3tool: warning: no fare from 緑町 (stop 4) to 若葉台 (stop 5); the counter shows 0\n");
    // A flat fare on a loop; the older translations layout; no readings
    // file before.
    QTest::newRow("flat fare, a loop, a zip, older translations")
        << true << FeedFixture::olderTranslations() << QStringLiteral("R2") << QByteArray()
        << hy3({fareRow(QStringLiteral("市役所"), 1, {{1, 200}}),
                fareRow(QStringLiteral("中央公園"), 2, {{1, 200}, {2, 200}}),
                fareRow(QStringLiteral("緑町"), 3, {{1, 200}, {2, 200}, {3, 200}}),
                fareRow(QStringLiteral("市役所"), 0, {{1, 200}, {2, 200}, {3, 200}})})
        << QStringLiteral("ご乗車ありがとうございます。このバスは、市役所行きです。,0,1\r\n"
                          "This bus is bound for City Hall.,0,0\r\n"
                          "次は、中央公園です。,1,2\r\n"
                          "次は、緑町です。,1,2\r\n"
                          "終点、市役所です。,1,2\r\n"
                          "\"This is the last stop, City Hall.\",0,0\r\n")
        << QStringLiteral("1,しやくしょ,City Hall\r\n2,ちゅうおうこうえん,\r\n3,みどりちょう,\r\n4,しやくしょ,City Hall\r\n")
        << cp932(QStringLiteral("市役所,しやくしょ\r\n中央公園,チューオーコーエン\r\n緑町,ミドリチョー\r\n"))
        << QByteArray("0\r\n300\r\n300\r\n600\r\n")
        << QString();
}

void tst_FeedImport::import()
{
    QFETCH(bool, zip);
    QFETCH(FeedFixture::Files, feed);
    QFETCH(QString, route);
    QFETCH(QByteArray, oldReadings);
    QTemporaryDir dir;
    const QString feedPath = dir.filePath(zip ? QStringLiteral("feed.zip") : QStringLiteral("feed"));
    QVERIFY(zip ? FeedFixture::writeZip(feedPath, feed) : FeedFixture::writeFolder(feedPath, feed));
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    // The old readings must be in place before the tool runs, since the import merges into them.
    if (!oldReadings.isEmpty())
        QVERIFY(FeedFixture::writeFile(out + QStringLiteral("/readings.csv"), oldReadings));

    // The number 12 becomes the start of the output names, as in 12.hy3 and 12tp.csv. The readings
    // file has no number because it is not tied to one route.
    const Run r = hy3tool({QStringLiteral("gtfs-import"), feedPath, route, QStringLiteral("12"), out});
    // Compared before the status, so that a failed run shows the tool's own message in the test
    // log.
    QTEST(r.err, "warnings");
    QCOMPARE(r.status, 0);
    QTEST(readAll(out + QStringLiteral("/12.hy3")), "fareData");
    // Bytes that are not CP932 turn into a text no test row expects, so the comparison fails
    // visibly.
    const QString tape = Cp932::decode(readAll(out + QStringLiteral("/12tp.csv"))).value_or(QStringLiteral("(not CP932)"));
    QTEST(tape, "tape");
    // The display steps once a stop: one linked row for every stop after the first.
    QFETCH(QByteArray, fareData);
    // The first two bytes of the expected fare data are the number of stops, low byte first. Five
    // stops on R1 need four linked rows; the English rows end in 0,0 and are not counted.
    QCOMPARE(tape.count(QStringLiteral(",1,2\r\n")), qFromLittleEndian<qint16>(fareData.constData()) - 1);
    QTEST(QString::fromUtf8(readAll(out + QStringLiteral("/12names.csv"))), "names");
    QTEST(readAll(out + QStringLiteral("/readings.csv")), "readings");
    QTEST(readAll(out + QStringLiteral("/12times.csv")), "times");
    // The four numbered files and readings.csv; anything more, such as a leftover working file,
    // fails.
    QCOMPARE(QDir(out).entryList(QDir::Files).size(), 5);
}

void tst_FeedImport::choosePattern_data()
{
    QTest::addColumn<QStringList>("choice");
    // The number of stops in the fare file; rows that expect an error leave it at 0 and it is not
    // looked at.
    QTest::addColumn<int>("rows");
    QTest::addColumn<QByteArray>("times");  // of the trip taken
    QTest::addColumn<QString>("error");

    QTest::newRow("most trips") << QStringList() << 5 << QByteArray("0\r\n390\r\n255\r\n255\r\n300\r\n") << QString();
    // Pattern 2 has a single trip, T3, so asking for the pattern and asking for the trip must give
    // the same three stops and times.
    QTest::newRow("pattern 2") << QStringList{QStringLiteral("--pattern"), QStringLiteral("2")} << 3
                               << QByteArray("0\r\n300\r\n300\r\n") << QString();
    QTest::newRow("trip T3") << QStringList{QStringLiteral("--trip"), QStringLiteral("T3")} << 3
                             << QByteArray("0\r\n300\r\n300\r\n") << QString();
    // T2 runs the same five stops as T1 but has its own times, which shows that the times come
    // from the trip asked for and not from the pattern's first trip.
    QTest::newRow("trip T2") << QStringList{QStringLiteral("--trip"), QStringLiteral("T2")} << 5
                             << QByteArray("0\r\n300\r\n300\r\n300\r\n300\r\n") << QString();
    QTest::newRow("no pattern 3") << QStringList{QStringLiteral("--pattern"), QStringLiteral("3")} << 0 << QByteArray()
                                  << QStringLiteral("hy3tool: stop_times.txt: route \"R1\" has 2 patterns, not 3\n");
    // T4 is not a trip of R1, so a trip is looked up within the route given and not in the whole
    // feed.
    QTest::newRow("trip of another route") << QStringList{QStringLiteral("--trip"), QStringLiteral("T4")} << 0 << QByteArray()
                                           << QStringLiteral("hy3tool: trips.txt: route \"R1\" has no trip \"T4\" with stops\n");
}

void tst_FeedImport::choosePattern()
{
    QFETCH(QStringList, choice);
    QFETCH(int, rows);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(FeedFixture::writeFolder(dir.filePath(QStringLiteral("feed")), FeedFixture::twoRoutes()));
    // The output goes to the temporary folder itself, beside the feed folder. The choice comes
    // after the positional arguments, and an empty one leaves the pattern to the tool.
    const Run r = hy3tool(QStringList{QStringLiteral("gtfs-import"), dir.filePath(QStringLiteral("feed")), QStringLiteral("R1"),
                                      QStringLiteral("3"), dir.path()} + choice);
    if (!error.isEmpty()) {
        QCOMPARE(r.err, error);
        QCOMPARE(r.status, 1);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("3.hy3"))));
        return;
    }
    QCOMPARE(r.status, 0);
    // The first byte is the low half of the row count, which is enough for counts up to 127.
    QCOMPARE(int(readAll(dir.filePath(QStringLiteral("3.hy3"))).left(1).at(0)), rows);
    QTEST(readAll(dir.filePath(QStringLiteral("3times.csv"))), "times");
}

// Stop times that give no running times: the route is imported without
// them, and the times an earlier import left are removed, as they belong
// to another trip.
void tst_FeedImport::runningTimesNotGiven_data()
{
    QTest::addColumn<QByteArray>("stopTimes");
    const QByteArray header = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    // Without a time at the first stop there is nothing to measure the later ones from. An untimed
    // stop in the middle is different: import() shows its time being shared out.
    QTest::newRow("first stop without a time") << header + "T1,,,S1,1\nT1,08:05:00,08:05:00,S2,2\n";
    QTest::newRow("last stop without a time") << header + "T1,08:00:00,08:00:00,S1,1\nT1,,,S2,2\n";
    // Each stop has only a departure time, so that one must be used: 08:10 and then 08:05 would
    // give a negative running time.
    QTest::newRow("a time before the one before") << header + "T1,08:10:00,,S1,1\nT1,,08:05:00,S2,2\n";
    // Two forms are tried at once: a dot in place of the colon, and a time without seconds.
    QTest::newRow("not H:MM:SS") << header + "T1,8.00,8.00,S1,1\nT1,08:05,08:05,S2,2\n";
    QTest::newRow("no time columns") << QByteArray("trip_id,stop_id,stop_sequence\nT1,S1,1\nT1,S2,2\n");
}

void tst_FeedImport::runningTimesNotGiven()
{
    QFETCH(QByteArray, stopTimes);
    FeedFixture::Files feed = FeedFixture::twoRoutes();
    // Replaces the stop times of the whole feed, so T1 with its two stops is the only trip left
    // that has any.
    feed[QStringLiteral("stop_times.txt")] = stopTimes;
    QTemporaryDir dir;
    QVERIFY(FeedFixture::writeFolder(dir.filePath(QStringLiteral("feed")), feed));
    // Stands for the times of an earlier import under the same number 3. It must exist before the
    // run, or the check that it is gone would prove nothing.
    const QString older = dir.filePath(QStringLiteral("3times.csv"));
    QVERIFY(FeedFixture::writeFile(older, "0\r\n60\r\n"));
    const Run r = hy3tool({QStringLiteral("gtfs-import"), dir.filePath(QStringLiteral("feed")), QStringLiteral("R1"),
                           QStringLiteral("3"), dir.path()});
    QCOMPARE(r.status, 0);
    // The fare file is still written, with both stops, although there are no times.
    QCOMPARE(int(readAll(dir.filePath(QStringLiteral("3.hy3"))).left(1).at(0)), 2);
    QVERIFY(!QFile::exists(older));
}

void tst_FeedImport::brokenFeeds_data()
{
    QTest::addColumn<FeedFixture::Files>("feed");
    QTest::addColumn<bool>("zip");
    QTest::addColumn<QString>("error");  // after "hy3tool: " and the feed's path or a file's name
    QTest::addColumn<QString>("japanese");  // as the program shows it, after the same

    FeedFixture::Files f = FeedFixture::twoRoutes();
    f.remove(QStringLiteral("stops.txt"));
    QTest::newRow("no stops.txt") << f << true << QStringLiteral("stops.txt: no such file in the feed")
        << QStringLiteral("stops.txt: データの中にこのファイルがありません");
    QTest::newRow("no stops.txt, folder") << f << false << QStringLiteral("stops.txt: no such file")
        << QStringLiteral("stops.txt: ファイルがありません");

    f = FeedFixture::twoRoutes();
    f[QStringLiteral("stop_times.txt")].replace("stop_sequence", "sequence");
    QTest::newRow("a column missing") << f << false << QStringLiteral("stop_times.txt: line 1: no column stop_sequence")
        << QStringLiteral("stop_times.txt 1 行: 列 stop_sequence がありません");

    f = FeedFixture::twoRoutes();
    f[QStringLiteral("stop_times.txt")].replace("T2,09:10:00,09:10:00,S3,3,", "T2,09:10:00,09:10:00,S3,3x,");
    QTest::newRow("a bad stop_sequence") << f << true << QStringLiteral("stop_times.txt: line 9, column 5: \"3x\" is not a whole number")
        << QStringLiteral("stop_times.txt 9 行 5 列: \"3x\" は整数ではありません");

    f = FeedFixture::twoRoutes();
    f[QStringLiteral("stop_times.txt")].replace("T2,09:10:00,09:10:00,S3", "T2,09:10:00,09:10:00,S9");
    QTest::newRow("an unknown stop") << f << true << QStringLiteral("stop_times.txt: line 9, column 4: stop_id \"S9\" is not in stops.txt")
        << QStringLiteral("stop_times.txt 9 行 4 列: stop_id \"S9\" が stops.txt にありません");

    f = FeedFixture::twoRoutes();
    f[QStringLiteral("fare_rules.txt")] += "F999,R1,Z4,Z5,\n";
    QTest::newRow("a fare_id with no attributes") << f << true
                                                  << QStringLiteral("fare_rules.txt: line 11, column 1: fare_id \"F999\" is not in fare_attributes.txt")
        << QStringLiteral("fare_rules.txt 11 行 1 列: fare_id \"F999\" が fare_attributes.txt にありません");

    f = FeedFixture::twoRoutes();
    f[QStringLiteral("stops.txt")] = "stop_id,stop_name\r\nS1," + cp932(QStringLiteral("駅前")) + "\r\n";
    QTest::newRow("Shift_JIS") << f << false
                               << QStringLiteral("stops.txt: line 2, column 2: not UTF-8, which a feed's files are (Shift_JIS saved by mistake?)")
        << QStringLiteral("stops.txt 2 行 2 列: UTF-8 ではありません。データのファイルは UTF-8 です (シフトJIS で保存されていませんか)");

    f = FeedFixture::twoRoutes();
    f[QStringLiteral("routes.txt")] += "R3,A,3,\"東口線,3,\r\n";
    QTest::newRow("a quote not closed") << f << true << QStringLiteral("routes.txt: line 4, column 4: the quoted field is not closed")
        << QStringLiteral("routes.txt 4 行 4 列: 引用符で始まる項目が閉じていません");

    f = FeedFixture::twoRoutes();
    f[QStringLiteral("stops.txt")].replace("S4,緑町", "S4,緑町\xE2\x91\xA0\xF0\x9F\x9A\x8C");
    QTest::newRow("a name CP932 cannot hold") << f << true
                                              << QStringLiteral("stops.txt: line 6, column 2: the name \"緑町①\U0001F68C\" has a character that CP932 cannot hold: \"\U0001F68C\" (U+1F68C)")
        << QStringLiteral("stops.txt 6 行 2 列: 停留所名 \"緑町①\U0001F68C\" に CP932 で書けない文字があります: \"\U0001F68C\" (U+1F68C)");

    f = FeedFixture::twoRoutes();
    f[QStringLiteral("stops.txt")] += "S1,駅前 again,35.0,139.0,Z1,0,,\r\n";
    QTest::newRow("a stop_id twice") << f << true << QStringLiteral("stops.txt: line 8, column 1: stop_id \"S1\" is given twice")
                                     << QStringLiteral("stops.txt 8 行 1 列: stop_id \"S1\" が 2 回あります");

    f = FeedFixture::twoRoutes();
    f[QStringLiteral("fare_attributes.txt")].replace("F170,170,", "F170,170円,");
    QTest::newRow("a price not in yen") << f << true
                                        << QStringLiteral("fare_attributes.txt: line 2, column 2: the price \"170円\" is not a whole number of yen")
                                        << QStringLiteral("fare_attributes.txt 2 行 2 列: 運賃 \"170円\" は円の整数ではありません");

    // Zeros that pack into a few hundred kilobytes.
    f = FeedFixture::twoRoutes();
    f[QStringLiteral("stops.txt")] = QByteArray(FeedFiles::MostFileBytes + 1, '\0');
    QTest::newRow("a zip bomb") << f << true
                                << QStringLiteral("stops.txt: unpacks to more than a feed file may hold (%1 bytes); refused unread")
                                       .arg(FeedFiles::MostFileBytes)
                                << QStringLiteral("stops.txt: 展開すると大きすぎます (%1 バイトまで)。読み込みませんでした").arg(FeedFiles::MostFileBytes);

    QTest::newRow("not a feed") << FeedFixture::Files() << true << QStringLiteral("neither a feed folder nor a zip file")
        << QStringLiteral("データのフォルダーでも zip ファイルでもありません");
}

void tst_FeedImport::brokenFeeds()
{
    QFETCH(FeedFixture::Files, feed);
    QFETCH(bool, zip);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString feedPath = dir.filePath(zip ? QStringLiteral("feed.zip") : QStringLiteral("feed"));
    if (feed.isEmpty())
        QVERIFY(FeedFixture::writeFile(feedPath, "route_id\nR1\n"));
    else
        QVERIFY(zip ? FeedFixture::writeZip(feedPath, feed) : FeedFixture::writeFolder(feedPath, feed));
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    const Run r = hy3tool({QStringLiteral("gtfs-import"), feedPath, QStringLiteral("R1"), QStringLiteral("5"), out});
    // Errors inside a feed begin with the name of the file at fault. When the feed itself cannot
    // be opened as one, the message begins with the path the user gave.
    const QString expected = QStringLiteral("hy3tool: ") + (feed.isEmpty() ? feedPath + QStringLiteral(": ") : QString()) + error + u'\n';
    // The whole of standard error is compared, so a second message or an earlier warning fails the
    // row.
    QCOMPARE(r.err, expected);
    QCOMPARE(r.status, 1);
    // The folder exists and must stay empty: the tool may not leave some of the five files behind
    // when it fails.
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
}

// The same broken feeds read as the feed import dialog reads them: each
// error in the English hy3tool prints and in the program's Japanese.
void tst_FeedImport::brokenFeedsInJapanese_data()
{
    brokenFeeds_data();
}

void tst_FeedImport::brokenFeedsInJapanese()
{
    QFETCH(FeedFixture::Files, feed);
    QFETCH(bool, zip);
    QFETCH(QString, error);
    QFETCH(QString, japanese);
    QTemporaryDir dir;
    const QString feedPath = dir.filePath(zip ? QStringLiteral("feed.zip") : QStringLiteral("feed"));
    if (feed.isEmpty())
        QVERIFY(FeedFixture::writeFile(feedPath, "route_id\nR1\n"));
    else
        QVERIFY(zip ? FeedFixture::writeZip(feedPath, feed) : FeedFixture::writeFolder(feedPath, feed));
    const QString path = feed.isEmpty() ? feedPath + QStringLiteral(": ") : QString();
    try {
        const FeedFiles files(feedPath);
        FeedImport::Read(files, {QStringLiteral("R1"), 0, {}});
        QFAIL("the feed was read");
    } catch (const FeedError &e) {
        QCOMPARE(e.text(), path + error);
        QCOMPARE(e.japaneseText(), path + japanese);
    }
}

// An imported route with stops where nobody boards (ticket 0, the last stop
// among them) is a fare table: dumped, and built again byte for byte.
void tst_FeedImport::importedRouteRoundTrips()
{
    QTemporaryDir dir;
    const QString feedPath = dir.filePath(QStringLiteral("feed"));
    QVERIFY(FeedFixture::writeFolder(feedPath, FeedFixture::twoRoutes()));
    QCOMPARE(hy3tool({QStringLiteral("gtfs-import"), feedPath, QStringLiteral("R1"), QStringLiteral("12"), dir.path()}).status, 0);
    const Run table = hy3tool({QStringLiteral("dump-table"), dir.filePath(QStringLiteral("12.hy3"))});
    QCOMPARE(table.err, QString());
    QCOMPARE(table.status, 0);
    QCOMPARE(QString::fromUtf8(table.out), QStringLiteral("駅前\n180,市役所\n210,170,中央公園,0\n240,210,,緑町,3\n1200,240,,0,若葉台,0\n"));
    QVERIFY(FeedFixture::writeFile(dir.filePath(QStringLiteral("12.csv")), table.out));
    const Run built = hy3tool({QStringLiteral("build-table"), dir.filePath(QStringLiteral("12.csv")), dir.filePath(QStringLiteral("again.hy3"))});
    QCOMPARE(built.status, 0);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("again.hy3"))), readAll(dir.filePath(QStringLiteral("12.hy3"))));
}

// The opening row is bound for the trip's headsign, by way of its
// description, where the feed gives them.
void tst_FeedImport::headsigns_data()
{
    QTest::addColumn<QByteArray>("trips");
    QTest::addColumn<QStringList>("choice");
    QTest::addColumn<QString>("opening");
    const QByteArray header = "route_id,service_id,trip_id,direction_id,trip_headsign,jp_trip_desc\n";
    const QString bound = QStringLiteral("ご乗車ありがとうございます。このバスは、%1行きです。,0,1\r\n");
    QTest::newRow("none") << header + "R1,W,T1,0,,\nR1,W,T2,0,,\nR1,W,T3,0,,\nR2,W,T4,0,,\n" << QStringList() << bound.arg(QStringLiteral("若葉台"));
    QTest::newRow("another name than the last stop") << header + "R1,W,T1,0,若葉台団地,\nR1,W,T2,0,,\nR1,W,T3,0,,\nR2,W,T4,0,,\n"
                                                     << QStringList() << bound.arg(QStringLiteral("若葉台団地"));
    QTest::newRow("ending in 行") << header + "R1,W,T1,0,若葉台団地行,\nR1,W,T2,0,,\nR1,W,T3,0,,\nR2,W,T4,0,,\n"
                                 << QStringList() << bound.arg(QStringLiteral("若葉台団地"));
    QTest::newRow("by way of") << header + "R1,W,T1,0,若葉台,市役所経由\nR1,W,T2,0,,\nR1,W,T3,0,,\nR2,W,T4,0,,\n"
                              << QStringList() << bound.arg(QStringLiteral("市役所経由、若葉台"));
    QTest::newRow("the trip chosen") << header + "R1,W,T1,0,若葉台,\nR1,W,T2,0,みどり団地,\nR1,W,T3,0,,\nR2,W,T4,0,,\n"
                                    << QStringList{QStringLiteral("--trip"), QStringLiteral("T2")} << bound.arg(QStringLiteral("みどり団地"));
}

void tst_FeedImport::headsigns()
{
    QFETCH(QByteArray, trips);
    QFETCH(QStringList, choice);
    FeedFixture::Files feed = FeedFixture::twoRoutes();
    feed[QStringLiteral("trips.txt")] = trips;
    QTemporaryDir dir;
    QVERIFY(FeedFixture::writeFolder(dir.filePath(QStringLiteral("feed")), feed));
    const Run r = hy3tool(QStringList{QStringLiteral("gtfs-import"), dir.filePath(QStringLiteral("feed")), QStringLiteral("R1"),
                                      QStringLiteral("3"), dir.path()} + choice);
    QCOMPARE(r.status, 0);
    const QString tape = Cp932::decode(readAll(dir.filePath(QStringLiteral("3tp.csv")))).value_or(QString());
    QTEST(tape.left(tape.indexOf(u'\n') + 1), "opening");
}

// Fares that are missing are told once a boarding stop, with the stops
// they are missing to; a feed without fares for the route once alone.
void tst_FeedImport::fareWarnings_data()
{
    QTest::addColumn<FeedFixture::Files>("feed");
    QTest::addColumn<QString>("warnings");

    const QString none = QStringLiteral("hy3tool: warning: this feed has no fares for this route (%1); every fare is written as 0\n");
    FeedFixture::Files f = FeedFixture::twoRoutes();
    f.remove(QStringLiteral("fare_attributes.txt"));
    f.remove(QStringLiteral("fare_rules.txt"));
    QTest::newRow("no fare files") << f << none.arg(QStringLiteral("it has no fare_attributes.txt"));
    f = FeedFixture::twoRoutes();
    f.remove(QStringLiteral("fare_attributes.txt"));
    QTest::newRow("rules without attributes") << f << none.arg(QStringLiteral("it has no fare_attributes.txt"));
    f = FeedFixture::twoRoutes();
    f.remove(QStringLiteral("fare_rules.txt"));
    QTest::newRow("attributes without rules") << f << none.arg(QStringLiteral("fare_attributes.txt has 6 fares, but no fare_rules.txt says where they apply"));
    f = FeedFixture::twoRoutes();
    f[QStringLiteral("fare_rules.txt")] = "fare_id,route_id,origin_id,destination_id\nFLAT,R2,,\n";
    QTest::newRow("rules of another route") << f << none.arg(QStringLiteral("no rule of fare_rules.txt applies to route \"R1\" and its zones"));

    f = FeedFixture::twoRoutes();
    f[QStringLiteral("fare_rules.txt")] = "fare_id,route_id,origin_id,destination_id\nF180,R1,Z1,Z2\nF1200,R1,Z2,Z4\nF1200,R1,Z2,Z5\n";
    QTest::newRow("grouped by the stop boarded at")
        << f << QStringLiteral("hy3tool: warning: no fare from 駅前 (stop 1) to 中央公園 (stop 3), 緑町 (stop 4) and 若葉台 (stop 5); the counters show 0\n"
                               "hy3tool: warning: the fares from 市役所 (stop 2) to 緑町 (stop 4) and 若葉台 (stop 5) are 1200 yen; the counters show three digits\n"
                               "hy3tool: warning: no fare from 市役所 (stop 2) to 中央公園 (stop 3); the counter shows 0\n"
                               "hy3tool: warning: no fare from 緑町 (stop 4) to 若葉台 (stop 5); the counter shows 0\n");
}

void tst_FeedImport::fareWarnings()
{
    QFETCH(FeedFixture::Files, feed);
    QTemporaryDir dir;
    QVERIFY(FeedFixture::writeFolder(dir.filePath(QStringLiteral("feed")), feed));
    const Run r = hy3tool({QStringLiteral("gtfs-import"), dir.filePath(QStringLiteral("feed")), QStringLiteral("R1"), QStringLiteral("3"), dir.path()});
    QTEST(r.err, "warnings");
    QCOMPARE(r.status, 0);
}

// An import that cannot write one of its files leaves every file as it
// was, in both folders: none replaced, none added, no temporary left.
void tst_FeedImport::failedWriteChangesNothing_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("failing");  // the file named in the message
    QTest::newRow("running times a folder") << false << QStringLiteral("5times.csv");
    // The broadcast folder has room for the tape but not the names after it.
    QTest::newRow("full disk after the tape") << true << QStringLiteral("5names.csv");
}

void tst_FeedImport::failedWriteChangesNothing()
{
    QFETCH(bool, fullDisk);
    QFETCH(QString, failing);
    QTemporaryDir dir;
    QVERIFY(FeedFixture::writeFolder(dir.filePath(QStringLiteral("feed")), FeedFixture::twoRoutes()));
    const QString fares = dir.filePath(QStringLiteral("fares"));
    QString broadcast = dir.filePath(QStringLiteral("broadcast"));
    QVERIFY(QDir().mkpath(fares) && QDir().mkpath(broadcast));
    std::optional<SmallDisk> disk;
    if (fullDisk) {
        disk.emplace(broadcast, 16 * 1024);
        if (!disk->mounted())
            QSKIP(disk->whyNot());
        broadcast = disk->path();
    }
    const QMap<QString, QByteArray> before{
        {fares + QStringLiteral("/5.hy3"), QByteArray("old fare data")},
        {broadcast + QStringLiteral("/5tp.csv"), QByteArray(3000, 'T')},
        {broadcast + QStringLiteral("/5names.csv"), QByteArray(3000, 'N')},
        {broadcast + QStringLiteral("/readings.csv"), cp932(QStringLiteral("東雲橋,しののめばし\r\n"))},
    };
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY(FeedFixture::writeFile(it.key(), it.value()));
    if (!fullDisk)
        QVERIFY(QDir().mkpath(broadcast + QStringLiteral("/5times.csv")));
    const QStringList faresBefore = QDir(fares).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QStringList broadcastBefore = QDir(broadcast).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const FeedImport::Import import = FeedImport::Read(FeedFiles(dir.filePath(QStringLiteral("feed"))), {QStringLiteral("R1"), 0, {}});
    try {
        FeedImport::Write(import, 5, fares, broadcast);
        QFAIL("the import was written");
    } catch (const FeedError &e) {
        QVERIFY2(e.text().contains(failing), qPrintable(e.text()));
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(readAll(it.key()), it.value());
    QCOMPARE(QDir(fares).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), faresBefore);
    QCOMPARE(QDir(broadcast).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), broadcastBefore);
}

// The tests need no window, so this main sets up a QCoreApplication and can run without a display.
QTEST_GUILESS_MAIN(tst_FeedImport)
#include "tst_FeedImport.moc"
