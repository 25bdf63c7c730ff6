// hy3tool as a user runs it: dump and build, fare tables, their output, the
// help, and one clear message, exit status 1 and no output file for anything
// it cannot read or write.
#include "../app/Hy3Bytes.h"
#include "DeviceNode.h"
#include "FileWatch.h"
#include "NamedPipe.h"

#include "platform/Cp932.h"
#include "routes/FareFile.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Hy3Bytes;

namespace {

// Runs the built hy3tool as a child process and compares its exit status, standard output,
// standard error and files with what is expected. The helpers make the input: line() writes rows
// as text, hy3() the bytes of a fare data file and longTable() a large fare table. hy3tool() runs
// one command and returns a Run, which checkRefused() and checkBuilt() judge. Each test works in a
// temporary folder of its own, but some read the sample tables in the source folder and the routes
// built from them in the binary folder, which must exist before the tests start.
struct Run
{
    // Stays -1 when the child did not finish, a status that none of the tests expects, so a hang
    // or a failed start cannot pass for a refusal.
    int status = -1;
    QByteArray out;
    QString err;
};

// The child's files may grow to fileSizeLimit bytes (none when 0); a write
// past it fails with "File too large".
Run hy3tool(const QStringList &args, rlim_t fileSizeLimit = 0, const QString &standardOutput = {})
{
    // With standardOutput set, the child writes to that file and Run::out stays empty.
    QProcess p;
    if (fileSizeLimit)
        p.setChildProcessModifier([fileSizeLimit] {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // Without this, the signal sent for a write past the limit would end the child before
            // it could report the error.
            std::signal(SIGXFSZ, SIG_IGN);
        });
    if (!standardOutput.isEmpty())
        p.setStandardOutputFile(standardOutput);
    p.start(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/tools/hy3tool/hy3tool"), args);
    // 30 seconds bound a child that hangs, for instance on a pipe it should not have opened. The
    // QProcess then kills it as it goes out of scope.
    if (!p.waitForFinished(30000))
        return {};
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

QString zeros(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("0");
    return l.join(u',');
}

// A CSV line: name field as written, ticket, the given first values, zeros.
QString line(const QString &nameField, const QString &ticket, const QStringList &values)
{
    // 152 fields are the name, the ticket number and 150 values. Nothing is quoted here: a name
    // with a comma has to come with its quotes, and a caller that wants a wrong number of fields
    // cuts or extends the result.
    QStringList fields{nameField, ticket};
    fields += values;
    while (fields.size() < 152)
        fields << QStringLiteral("0");
    return fields.join(u',');
}

// QVERIFY in a helper leaves only the helper. The test goes on after a failed write, though it is
// marked as failed.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing file and an empty one both give an empty array; a test that has to tell them apart
    // looks at the folder as well.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One stop of a fare data file as a test expects it: values past the given
// ones are 0.
struct Stop
{
    QString name;
    int ticket;
    QList<int> values;
};
using Stops = QList<Stop>;

QByteArray hy3(const Stops &stops)
{
    QByteArray b;
    // The file starts with the number of rows in two bytes, low byte first. Each row is the length
    // of the name in two bytes, the name in CP932, the ticket number and 150 values of two bytes,
    // so it takes 304 bytes plus the name.
    put16(b, int(stops.size()));
    for (const Stop &s : stops)
        b += row(name(s.name), s.ticket, [&](int k) { return s.values.value(k - 1); });
    return b;
}

// A fare table of n stops S1..Sn in which every fare is 100 + the number of
// stops ridden; stops after the 150th share ticket number 150 when
// shareFrom150 is set (they then have the same fares as stop 150 would).
QByteArray longTable(int n, bool shareFrom150)
{
    QByteArray b;
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i < j; ++i)
            b += QByteArray::number(100 + j - std::min(i, shareFrom150 ? 150 : i)) + ',';
        b += "S" + QByteArray::number(j);
        if (shareFrom150 && j > 150)
            b += ",150";
        b += "\n";
    }
    return b;
}

// A refusal: exit status 1 and message lines on standard error, the first
// naming the file and where, each naming the file, with no control character
// from the file in them.
void checkRefused(const Run &r, const QString &file, const QString &where)
{
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("hy3tool: ") + file + QStringLiteral(": ") + where), qPrintable(r.err));
    QVERIFY(r.err.endsWith(u'\n'));
    // chopped(1) takes off the final line end, which would otherwise give an empty last line that
    // fails the check of the prefix.
    for (const QString &line : r.err.chopped(1).split(u'\n')) {
        QVERIFY2(line.startsWith(QStringLiteral("hy3tool: ") + file + QStringLiteral(": ")), qPrintable(r.err));
        for (QChar c : line)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7F, qPrintable(r.err));
    }
}

// A table built: exit status 0, and on standard error only warnings.
void checkBuilt(const Run &r)
{
    QCOMPARE(r.status, 0);
    // A table can be built and still draw warnings, such as for a fare of 1200, so standard error
    // need not be empty; a line of another kind fails.
    for (const QString &line : r.err.split(u'\n', Qt::SkipEmptyParts))
        QVERIFY2(line.contains(QStringLiteral(": warning: ")), qPrintable(r.err));
}

QString fileIn(const QTemporaryDir &dir)
{
    // QDir::System adds what is neither a file nor a folder, such as a named pipe. The names are
    // joined in sorted order, so one comparison covers the whole folder.
    return QStringList(QDir(dir.path()).entryList(QDir::Files | QDir::System)).join(u' ');
}

}

// Lets a column of a test data table hold a Stops. It has to stand outside the unnamed namespace,
// at global scope.
Q_DECLARE_METATYPE(Stops)

class tst_hy3tool : public QObject
{
    Q_OBJECT

private slots:
    void buildAndDump()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("r.csv"));
        const QString hy3 = dir.filePath(QStringLiteral("r.hy3"));
        // A BOM, CRLF ends, a blank line, quoted fields with a comma, a quote
        // and outer blanks, a line break inside quotes.
        const QString input = QChar(0xFEFF) + line(QStringLiteral("駅前"), QStringLiteral("1"), {QStringLiteral("230"), QStringLiteral("-1")}) + QStringLiteral("\r\n\r\n")
                              + line(QStringLiteral("\"本町,三丁目\"\"北\"\"\""), QStringLiteral(" 2 "), {QStringLiteral("32767"), QStringLiteral("-32768")}) + QStringLiteral("\r\n")
                              + line(QStringLiteral("\" 市役所 \""), QStringLiteral("3"), {}) + QStringLiteral("\n")
                              + line(QStringLiteral("\"二行\n目\""), QStringLiteral("4"), {}) + QStringLiteral("\n")
                              + line(QString(), QStringLiteral("5"), {});
        write(csv, input.toUtf8());
        // The blank line makes no row and the last line needs no line end, so the input gives five
        // rows. Blanks around the ticket number are dropped, but those inside a quoted name are
        // kept, and an empty name is allowed here.
        const Run built = hy3tool({QStringLiteral("build"), csv, hy3});
        QCOMPARE(built.err, QString());
        QCOMPARE(built.status, 0);

        QFile f(hy3);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes.left(2), QByteArray::fromHex("0500"));
        // The first row byte by byte: name length 4, the two characters in CP932, ticket 1, then
        // 0x00E6 = 230 and 0xFFFF = -1.
        QCOMPARE(bytes.mid(2, 12), QByteArray::fromHex("0400" "8977914F" "0100" "E600" "FFFF"));

        const Run dumped = hy3tool({QStringLiteral("dump"), hy3});
        QCOMPARE(dumped.status, 0);
        // The dump has its own form: no byte-order mark, LF ends, and quotes only around names
        // that need them. The ticket number written as " 2 " comes back as 2.
        const QString expected = line(QStringLiteral("駅前"), QStringLiteral("1"), {QStringLiteral("230"), QStringLiteral("-1")}) + u'\n'
                                 + line(QStringLiteral("\"本町,三丁目\"\"北\"\"\""), QStringLiteral("2"), {QStringLiteral("32767"), QStringLiteral("-32768")}) + u'\n'
                                 + line(QStringLiteral("\" 市役所 \""), QStringLiteral("3"), {}) + u'\n'
                                 + line(QStringLiteral("\"二行\n目\""), QStringLiteral("4"), {}) + u'\n'
                                 + line(QString(), QStringLiteral("5"), {}) + u'\n';
        QCOMPARE(QString::fromUtf8(dumped.out), expected);

        // Dumped text builds the same file again.
        write(csv, dumped.out);
        // Also shows that an existing output file is replaced when the build succeeds.
        QCOMPARE(hy3tool({QStringLiteral("build"), csv, hy3}).status, 0);
        QFile again(hy3);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), bytes);
    }

    // build and build-table refuse what they cannot read, and write nothing.
    void buildRefuses_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("where");
        addRowRefusals();
        addTableRefusals();
    }

    void buildRefuses()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, csv);
        QFETCH(QString, where);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.csv"));
        const QString out = dir.filePath(QStringLiteral("out.hy3"));
        write(in, csv);
        const Run r = hy3tool({command, in, out});
        checkRefused(r, in, where);
        // checkRefused() can leave only itself when a check fails; without this return the test
        // would go on and bury the first failure under others.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!QFile::exists(out));
        // The input alone remains, so a refused build leaves no half-written file under another
        // name either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("in.csv")});

        // An older file of that name stays as it was.
        write(out, "old");
        QCOMPARE(hy3tool({command, in, out}).status, 1);
        QFile old(out);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    void dumpRefuses_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("where");

        QByteArray negative;
        put16(negative, -2);
        QByteArray badName;
        put16(badName, 1);
        badName += row(QByteArray("\x81\x7f"), 1, [](int) { return 0; });
        for (const QString &command : {QStringLiteral("dump"), QStringLiteral("dump-table")}) {
            const QByteArray two = numbered(2);
            QTest::addRow("%s truncated", qPrintable(command)) << command << two.left(two.size() - 3) << QStringLiteral("byte offset 324: file ends inside row 2");
            QTest::addRow("%s one byte", qPrintable(command)) << command << QByteArray(1, '\x01') << QStringLiteral("byte offset 0: file ends inside the row count");
            QTest::addRow("%s negative count", qPrintable(command)) << command << negative << QStringLiteral("byte offset 0: row count -2");
            QTest::addRow("%s name not CP932", qPrintable(command)) << command << badName << QStringLiteral("byte offset 4: the name of row 1");
        }

        // What a fare table cannot hold: dump-table refuses rather than
        // print a table that builds another file.
        const auto table = [](const char *name, const QByteArray &file, const QString &where) {
            QTest::newRow(name) << QStringLiteral("dump-table") << file << where;
        };
        // Values(k) = 100 r + k: at row 1 the stop's own ticket shows 101, not
        // the lowest fare (201, from stop 1 to stop 2).
        table("own ticket not the lowest fare", numbered(3),
              QStringLiteral("byte offset 13: row 1 \"停留所1\", value 1 is 101, but under a stop's own ticket number a fare table gives its lowest fare, 201"));
        table("ticket not yet issued", hy3({{QStringLiteral("A"), 1, {170, 0, 5}}, {QStringLiteral("B"), 2, {170, 170}}}),
              QStringLiteral("byte offset 11: row 1 \"A\", value 3 is 5, but ticket 3 is not issued at or before this stop"));
        table("ticket number -1", hy3({{QStringLiteral("A"), 1, {170}}, {QStringLiteral("B"), -1, {170}}}),
              QStringLiteral("byte offset 310: row 2 \"B\" has ticket number -1; a fare table gives ticket numbers from 1 to 150, or 0 where nobody boards"));
        table("ticket number 151", hy3({{QStringLiteral("A"), 151, {}}}), QStringLiteral("byte offset 5: row 1 \"A\" has ticket number 151"));
        table("negative fare", hy3({{QStringLiteral("A"), 1, {170}}, {QStringLiteral("B"), 2, {-5, 170}}}),
              QStringLiteral("byte offset 312: row 2 \"B\", value 1 is -5; a fare table holds fares from 0 to 32767 and -1"));
        table("no name", hy3({{QStringLiteral("A"), 1, {170}}, {QStringLiteral(" "), 2, {170, 170}}}),
              QStringLiteral("byte offset 307: row 2 has no stop name"));
        table("302 rows", numbered(302), QStringLiteral("byte offset %1: row 302; a fare table holds at most 301 stops").arg(2 + 301 * 304 + 9 * 7 + 90 * 8 + 202 * 9));
    }

    void dumpRefuses()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, file);
        QFETCH(QString, where);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.hy3"));
        write(path, file);
        const Run r = hy3tool({command, path});
        checkRefused(r, path, where);
        // Nothing may have been printed, even when the fault lies in a later row: the file is
        // checked in full before the first line goes out.
        QCOMPARE(r.out, QByteArray());
    }

    // A fare table (運賃表) to a fare data file: each stop's row holds, under
    // ticket k, the fare from the stop that issued ticket k.
    void buildTable_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<Stops>("stops");

        // A stop's own ticket has no fare in the table and gets the lowest fare of the whole
        // table, here 170. That is why 市役所 holds 190, 170 and then 170 again under ticket 3.
        QTest::newRow("3 stops") << QByteArray("駅前\n170,本町\n190,170,市役所\n")
                                 << Stops{{QStringLiteral("駅前"), 1, {170}},
                                          {QStringLiteral("本町"), 2, {170, 170}},
                                          {QStringLiteral("市役所"), 3, {190, 170, 170}}};
        // As a spreadsheet saves it: padded to a square, CRLF, a blank row.
        QTest::newRow("6 stops, spreadsheet export")
            << QByteArray("A,,,,,\r\n200,B,,,,\r\n210,200,C,,,\r\n,,,,,\r\n230,220,210,D,,\r\n250,240,230,210,E,\r\n270,260,250,230,210,F\r\n")
            << Stops{{QStringLiteral("A"), 1, {200}},
                     {QStringLiteral("B"), 2, {200, 200}},
                     {QStringLiteral("C"), 3, {210, 200, 200}},
                     {QStringLiteral("D"), 4, {230, 220, 210, 200}},
                     {QStringLiteral("E"), 5, {250, 240, 230, 210, 200}},
                     {QStringLiteral("F"), 6, {270, 260, 250, 230, 210, 200}}};
        // B shares A's ticket 1; C's ticket 3 follows its order; D gives 5,
        // so ticket 4 is never issued and stays blank.
        QTest::newRow("shared ticket numbers") << QByteArray("A\n170,B,1\n190,190,C\n210,210,170,D,5\n230,230,190,170,E\n")
                                               << Stops{{QStringLiteral("A"), 1, {170}},
                                                        {QStringLiteral("B"), 1, {170}},
                                                        {QStringLiteral("C"), 3, {190, 0, 170}},
                                                        {QStringLiteral("D"), 5, {210, 0, 170, 0, 170}},
                                                        {QStringLiteral("E"), 5, {230, 0, 190, 0, 170}}};
        // The blank cell counts as 0 but not as the lowest fare: each stop's own ticket still
        // shows 170.
        QTest::newRow("blank cells are 0") << QByteArray("A\n170,B\n ,170,C\n")
                                           << Stops{{QStringLiteral("A"), 1, {170}},
                                                    {QStringLiteral("B"), 2, {170, 170}},
                                                    {QStringLiteral("C"), 3, {0, 170, 170}}};
        // Numbers may have a thousands comma inside quotes, full-width digits, a typographic minus
        // sign or blanks around them. -1 is a marker and, like 0, does not count as the lowest
        // fare.
        QTest::newRow("-1 and written numbers") << QByteArray("A\n-1,B\n\"1,200\",１８０,C\n−1,\" 200 \",170,D\n")
                                                << Stops{{QStringLiteral("A"), 1, {170}},
                                                         {QStringLiteral("B"), 2, {-1, 170}},
                                                         {QStringLiteral("C"), 3, {1200, 180, 170}},
                                                         {QStringLiteral("D"), 4, {-1, 200, 170, 170}}};
        QTest::newRow("quoted names") << QByteArray("\"駅前,北口\"\n170,\"\"\"本町\"\"\"\n")
                                      << Stops{{QStringLiteral("駅前,北口"), 1, {170}}, {QStringLiteral("\"本町\""), 2, {170, 170}}};
        // With a single stop there is no fare at all, so its own ticket stays 0.
        QTest::newRow("one stop") << QByteArray("駅前\n") << Stops{{QStringLiteral("駅前"), 1, {}}};
        Stops longRoute;
        for (int j = 1; j <= 301; ++j) {
            Stop stop{QStringLiteral("S%1").arg(j), std::min(j, 150), {}};
            // Up to stop 150 the own ticket holds the lowest fare, 101. From stop 151 on, ticket
            // 150 was issued by an earlier stop as well, so it holds the real fare from there:
            // stop 301 has 400 under ticket 1 and 251 under ticket 150.
            for (int k = 1; k <= 150; ++k)
                stop.values << (k < std::min(j, 150) ? 100 + j - k : k == std::min(j, 150) ? (j > 150 ? 100 + j - 150 : 101) : 0);
            longRoute << stop;
        }
        QTest::newRow("301 stops sharing ticket 150") << longTable(301, true) << longRoute;
    }

    void buildTable()
    {
        QFETCH(QByteArray, table);
        QFETCH(Stops, stops);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("table.csv"));
        const QString out = dir.filePath(QStringLiteral("7.hy3"));
        write(in, table);
        const Run r = hy3tool({QStringLiteral("build-table"), in, out});
        checkBuilt(r);
        // A comparison of whole files, so the row count, the name bytes and the zeros after the
        // last ticket are checked along with the fares.
        QCOMPARE(readAll(out), hy3(stops));
    }

    // The same table as UTF-8, UTF-8 with a byte-order mark and CP932 (a
    // spreadsheet's export on a Japanese system) builds the same file.
    void tableEncodings_data()
    {
        QTest::addColumn<QByteArray>("table");
        // In CP932 the second byte of both ソ and 表 is 0x5C, the code of a backslash. A reader that
        // took single bytes for characters would spoil these names.
        const QString text = QStringLiteral("駅前\n170,ソルヴィク本町・表参道\n190,170,市役所\n");
        QTest::newRow("UTF-8") << text.toUtf8();
        QTest::newRow("UTF-8 with byte-order mark") << "\xEF\xBB\xBF" + text.toUtf8();
        // name() turns any text into CP932, so here it encodes the whole table, commas and line
        // ends included.
        QTest::newRow("CP932") << Hy3Bytes::name(text);
    }

    void tableEncodings()
    {
        QFETCH(QByteArray, table);
        QTemporaryDir dir;
        write(dir.filePath(QStringLiteral("t.csv")), table);
        const Run r = hy3tool({QStringLiteral("build-table"), dir.filePath(QStringLiteral("t.csv")), dir.filePath(QStringLiteral("t.hy3"))});
        QCOMPARE(r.err, QString());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("t.hy3"))),
                 hy3({{QStringLiteral("駅前"), 1, {170}},
                      {QStringLiteral("ソルヴィク本町・表参道"), 2, {170, 170}},
                      {QStringLiteral("市役所"), 3, {190, 170, 170}}}));
    }

    // dump-table prints what build-table reads back into the same bytes,
    // shared ticket numbers, -1, 0 and quoted names included.
    void tableRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::newRow("shared tickets") << QByteArray("A\n170,B,1\n190,190,C\n210,210,170,D,5\n230,230,190,170,E\n");
        QTest::newRow("markers and quotes") << QByteArray("\"駅前,北口\"\n-1,\" 本町 \"\n0,170,\"\"\"三丁目\"\"\"\n");
        QTest::newRow("301 stops") << longTable(301, true);
        // Nobody boards at 中央公園 and 若葉台: ticket 0, no fares from them.
        QTest::newRow("stops where nobody boards") << QByteArray("駅前\n180,市役所\n210,170,中央公園,0\n240,210,,緑町,3\n1200,240,,0,若葉台,0\n");
        QTest::newRow("nobody boards at the first stop") << QByteArray("駅前,0\n,市役所,1\n,170,緑町,2\n");
    }

    void tableRoundTrip()
    {
        QFETCH(QByteArray, table);
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("t.csv")), built = dir.filePath(QStringLiteral("t.hy3"));
        write(csv, table);
        QCOMPARE(hy3tool({QStringLiteral("build-table"), csv, built}).status, 0);
        const Run dumped = hy3tool({QStringLiteral("dump-table"), built});
        QCOMPARE(dumped.err, QString());
        QCOMPARE(dumped.status, 0);
        // Once this holds, the input file has the same bytes as the dump, so the second build
        // below can read it in place of the dumped text.
        QCOMPARE(dumped.out, table);
        const QByteArray first = readAll(built);
        QCOMPARE(hy3tool({QStringLiteral("build-table"), csv, built}).status, 0);
        QCOMPARE(readAll(built), first);
    }

    // A write, sync or close that fails leaves no output and exits 1: here a
    // file size limit in the child (a full disk gives "No space left on
    // device" the same way) and a standard output on /dev/full.
    void writeFails_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("out");  // the .hy3 written, or empty for standard output
        QTest::addColumn<QString>("message");
        const QString source = qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/fare/");
        const QString built = qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/2.hy3");
        // The output path is missing from the two build rows because the temporary folder exists
        // only in the test itself, which adds it.
        QTest::newRow("build") << QStringList{QStringLiteral("build"), source + QStringLiteral("2.csv")} << QStringLiteral("2.hy3")
                               << QStringLiteral("cannot write: File too large");
        QTest::newRow("build-table") << QStringList{QStringLiteral("build-table"), source + QStringLiteral("1.table.csv")} << QStringLiteral("1.hy3")
                                     << QStringLiteral("cannot write: File too large");
        QTest::newRow("dump") << QStringList{QStringLiteral("dump"), built} << QString() << QStringLiteral("cannot write: File too large");
        QTest::newRow("dump-table") << QStringList{QStringLiteral("dump-table"), built} << QString() << QStringLiteral("cannot write: File too large");
    }

    void writeFails()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, out);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString target = dir.filePath(out.isEmpty() ? QStringLiteral("out.csv") : out);
        if (!out.isEmpty())
            args << target;

        // Nothing there before: nothing there after.
        Run r = hy3tool(args, 512, out.isEmpty() ? target : QString());
        QCOMPARE(r.status, 1);
        const QString who = out.isEmpty() ? QStringLiteral("standard output") : target;
        QCOMPARE(r.err, QStringLiteral("hy3tool: ") + who + QStringLiteral(": ") + message + u'\n');
        // For the dumps the file is there in any case, because the test's own QProcess creates it
        // for the child's standard output. It must be empty, without even the 512 bytes that would
        // have fitted.
        QCOMPARE(fileIn(dir), out.isEmpty() ? QStringLiteral("out.csv") : QString());
        QCOMPARE(readAll(target), QByteArray());

        // An older file of that name stays as it was.
        if (!out.isEmpty()) {
            write(target, "old");
            QCOMPARE(hy3tool(args, 512).status, 1);
            QCOMPARE(readAll(target), QByteArray("old"));
            QCOMPARE(fileIn(dir), out);
        }

        // Without the limit the same command succeeds.
        r = hy3tool(args, 0, out.isEmpty() ? target : QString());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        // Shows that the limit was really reached above: the full output is longer than 512 bytes.
        QVERIFY(readAll(target).size() > 512);
    }

    void standardOutputFull_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("dump") << QStringLiteral("dump");
        QTest::newRow("dump-table") << QStringLiteral("dump-table");
        QTest::newRow("help") << QStringLiteral("--help");
    }

    void standardOutputFull()
    {
        QFETCH(QString, command);
        QStringList args{command};
        // --help reads no file, yet its output is checked like a dump's: text that could not be
        // written must not end in status 0.
        if (command != QLatin1String("--help"))
            args << qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/2.hy3");
        QTemporaryDir dir;
        const QString full = dir.filePath(QStringLiteral("full"));
        // A device node made in the test's own folder, which refuses every write for want of
        // space.
        QVERIFY(MakeFullDeviceNode(full));
        const Run r = hy3tool(args, 0, full);
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, QStringLiteral("hy3tool: standard output: cannot write: No space left on device\n"));
    }

    // The rename of a finished file would put a regular file in place of a
    // device or a pipe: such an output is refused and stays as it was.
    void outputNotAFile()
    {
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Nobody reads from the pipe, so opening it for writing would block. A tool that tried
        // would run into the 30 seconds and come back with status -1.
        const Run r = hy3tool({QStringLiteral("build-table"), qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/fare/1.table.csv"), pipe});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, QStringLiteral("hy3tool: ") + pipe + QStringLiteral(": cannot write: not a regular file\n"));
        QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
        QCOMPARE(fileIn(dir), QStringLiteral("pipe"));
    }

    // The output goes through the file gate as every file the program
    // writes: a loop of links or a chain longer than the gate follows is
    // refused (error 75), and the links stay links.
    void outputAtLinksRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("links");  // 2: a loop; more: a chain to a file
        for (const char *command : {"build", "build-table"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, loop").arg(QLatin1String(command)))) << QString::fromLatin1(command) << 2;
            QTest::newRow(qPrintable(QStringLiteral("%1, 45 links").arg(QLatin1String(command)))) << QString::fromLatin1(command) << 45;
        }
    }
    void outputAtLinksRefused()
    {
        QFETCH(QString, command);
        QFETCH(int, links);
        QTemporaryDir dir;
        const QString source = qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/fare/");
        const QString in = source + (command == u"build" ? QStringLiteral("2.csv") : QStringLiteral("1.table.csv"));
        const auto link = [&](int i) { return dir.filePath(QStringLiteral("link%1").arg(i)); };
        for (int i = 0; i < links; ++i)
            QVERIFY(QFile::link(links == 2 || i + 1 < links ? link((i + 1) % links) : dir.filePath(QStringLiteral("end.hy3")), link(i)));
        if (links > 2)
            write(dir.filePath(QStringLiteral("end.hy3")), "old");

        const Run r = hy3tool({command, in, link(0)});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, QStringLiteral("hy3tool: %1: cannot write: %2\n").arg(link(0), QString::fromLocal8Bit(std::strerror(ELOOP))));
        for (int i = 0; i < links; ++i)
            QVERIFY(QFileInfo(link(i)).isSymLink());
        if (links > 2)
            QCOMPARE(readAll(dir.filePath(QStringLiteral("end.hy3"))), QByteArray("old"));
        // Nothing left beside them, no temporary file either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                 links + (links > 2 ? 1 : 0));
    }

    // An output that is the input file, by its name or by a link, is refused
    // and the input stays as it was.
    void outputIsInput_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("how");
        // Eight rows, as each of the two commands has its own output to guard.
        for (const char *command : {"build", "build-table"})
            for (const char *how : {"same name", "symbolic link", "hard link", "dotted path"})
                QTest::addRow("%s, %s", command, how) << command << how;
    }

    void outputIsInput()
    {
        QFETCH(QString, command);
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.csv"));
        // The content is valid for the command, so the refusal can come only from the output path
        // and not from a fault in the text.
        const QByteArray csv = command == QLatin1String("build") ? line(QStringLiteral("駅前"), QStringLiteral("1"), {}).toUtf8() + "\n"
                                                                 : QByteArray("駅前\n170,本町\n");
        write(in, csv);
        QString out = in;
        // in and out are different strings in all but the first case, so comparing names is not
        // enough: the tool has to find out that both lead to one file.
        if (how == QLatin1String("symbolic link"))
            QVERIFY(QFile::link(in, out = dir.filePath(QStringLiteral("out.hy3"))));
        else if (how == QLatin1String("hard link"))
            QCOMPARE(::link(QFile::encodeName(in).constData(), QFile::encodeName(out = dir.filePath(QStringLiteral("out.hy3"))).constData()), 0);
        else if (how == QLatin1String("dotted path"))
            out = dir.path() + QStringLiteral("/./in.csv");
        const Run r = hy3tool({command, in, out});
        QCOMPARE(r.status, 1);
        // The message names both paths as they were given on the command line, not where the links
        // lead.
        QCOMPARE(r.err, QStringLiteral("hy3tool: %1: cannot write: it is the input file \"%2\"; name another file for the output\n").arg(out, in));
        QCOMPARE(readAll(in), csv);
    }

    // Every problem of a table in one run, in the order of the file, errors
    // and warnings; with any error nothing is written.
    void everyProblemAtOnce()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("t.csv"));
        const QString out = dir.filePath(QStringLiteral("t.hy3"));
        // 1200 is allowed but shows as its last three digits, 200, hence only a warning. The "x"
        // is an error. The last line has lost its name, and its empty last cell does not count, so
        // it ends at column 2. One warning and two errors give status 1.
        write(in, "A\n170,B\n1200,x,C\n170,190,\n");
        const Run r = hy3tool({QStringLiteral("build-table"), in, out});
        QCOMPARE(r.status, 1);
        const QString at = QStringLiteral("hy3tool: ") + in + QStringLiteral(": ");
        QCOMPARE(r.err, at + QStringLiteral("line 3, column 1: warning: the fare 1200 from stop 1 to stop 3 has more than three digits: the counter shows 200\n")
                            + at + QStringLiteral("line 3, column 2: \"x\" is not a fare: a whole number from 0 to 32767, -1, or an empty cell\n")
                            + at + QStringLiteral("line 4, column 2: the line ends at column 2, but stop 4's name belongs in column 4, after the fares from stops 1 to 3\n"));
        QVERIFY(!QFile::exists(out));
    }

    // build too names every field at fault in one run.
    void everyRowProblemAtOnce()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("r.csv"));
        const QString out = dir.filePath(QStringLiteral("r.hy3"));
        // The values start at column 3, so 40000, the second of them, is in column 4. section()
        // cuts the last field off the second line, which leaves 151.
        write(in, (line(QStringLiteral("駅前"), QStringLiteral("x"), {QStringLiteral("0"), QStringLiteral("40000")}) + u'\n'
                   + line(QStringLiteral("本町"), QStringLiteral("2"), {}).section(u',', 0, -2) + u'\n').toUtf8());
        const Run r = hy3tool({QStringLiteral("build"), in, out});
        QCOMPARE(r.status, 1);
        const QString at = QStringLiteral("hy3tool: ") + in + QStringLiteral(": ");
        QCOMPARE(r.err, at + QStringLiteral("line 1, column 2: \"x\" is not a whole number from -32768 to 32767\n")
                            + at + QStringLiteral("line 1, column 4: \"40000\" is not a whole number from -32768 to 32767\n")
                            + at + QStringLiteral("line 2, column 151: the line has 151 fields; a row has 152 (name, ticket number, 150 values)\n"));
        QVERIFY(!QFile::exists(out));
    }

    // A title and a line of column labels before the table are skipped and
    // named; the route is the one the table alone builds.
    void headerLinesSkipped()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("t.csv"));
        const QString out = dir.filePath(QStringLiteral("t.hy3"));
        write(in, "\xEF\xBB\xBF青葉台線 運賃表,,\n乗車,降車,整理券\n駅前,,\n170,本町,\n");
        const Run r = hy3tool({QStringLiteral("build-table"), in, out});
        QCOMPARE(r.status, 0);
        // The notes go to standard error although the build succeeds. They lack the word
        // "warning", so checkBuilt() would not accept them and the test compares the text itself.
        QCOMPARE(r.err, QStringLiteral("hy3tool: %1: line 1: skipped as a header line\nhy3tool: %1: line 2: skipped as a header line\n").arg(in));
        QCOMPARE(readAll(out), hy3({{QStringLiteral("駅前"), 1, {170}}, {QStringLiteral("本町"), 2, {170, 170}}}));
    }

    // COMMAND --help, wherever it stands, prints the command's use.
    void commandHelp_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("usage");
        QTest::newRow("dump-table --help") << QStringList{QStringLiteral("dump-table"), QStringLiteral("--help")} << QStringLiteral("hy3tool dump-table [--excel] FILE.hy3");
        // x.csv does not exist and the output is missing, yet the help is printed: --help is
        // looked for before the other arguments are judged.
        QTest::newRow("build-table x --help") << QStringList{QStringLiteral("build-table"), QStringLiteral("x.csv"), QStringLiteral("--help")}
                                              << QStringLiteral("hy3tool build-table TABLE.csv OUT.hy3");
        QTest::newRow("build -h") << QStringList{QStringLiteral("build"), QStringLiteral("-h")} << QStringLiteral("hy3tool build ROWS.csv OUT.hy3");
        QTest::newRow("dump --help") << QStringList{QStringLiteral("dump"), QStringLiteral("--help")} << QStringLiteral("hy3tool dump FILE.hy3");
    }

    void commandHelp()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, usage);
        const Run r = hy3tool(args);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString());
        const QStringList lines = QString::fromUtf8(r.out).split(u'\n');
        QCOMPARE(lines.value(0), QStringLiteral("usage: ") + usage);
        // A usage line alone is not enough; the line after it has to say what the command does.
        QVERIFY(lines.value(1).size() > 20);
    }

    // dump-table --excel: the same table as CP932 with CR LF line ends.
    void dumpTableExcel()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("t.csv"));
        const QString out = dir.filePath(QStringLiteral("t.hy3"));
        write(in, "駅前\n170,\"本町,北口\"\n190,170,市役所\n");
        QCOMPARE(hy3tool({QStringLiteral("build-table"), in, out}).status, 0);
        const Run plain = hy3tool({QStringLiteral("dump-table"), out});
        const Run excel = hy3tool({QStringLiteral("dump-table"), QStringLiteral("--excel"), out});
        QCOMPARE(excel.status, 0);
        QCOMPARE(excel.err, QString());
        QCOMPARE(plain.out, QByteArray("駅前\n170,\"本町,北口\"\n190,170,市役所\n"));
        // Only encoding and line ends differ from the plain dump: the quoting is the same, and no
        // byte-order mark is added.
        QCOMPARE(excel.out, Hy3Bytes::name(QStringLiteral("駅前\r\n170,\"本町,北口\"\r\n190,170,市役所\r\n")));
    }

    // An input that is no regular file is refused without being opened: a
    // device may never end, a named pipe waits for a writer; one larger
    // than any such file is refused unread.
    void inputNotAFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        QTest::newRow("dump, link to a device node") << "dump" << "device";
        QTest::newRow("dump-table, named pipe") << "dump-table" << "pipe";
        QTest::newRow("build, named pipe") << "build" << "pipe";
        QTest::newRow("build-table, link to a device node") << "build-table" << "device";
        QTest::newRow("dump, larger than any fare file") << "dump" << "large";
    }

    void inputNotAFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in"));
        const QString device = dir.filePath(QStringLiteral("device"));
        std::unique_ptr<NamedPipe> pipe;
        if (kind == QStringLiteral("pipe")) {
            pipe = std::make_unique<NamedPipe>(in);
            QVERIFY(pipe->made());
        } else if (kind == QStringLiteral("device")) {
            // Making a device node needs rights that an ordinary user lacks, so the row is skipped
            // there and not counted as a failure.
            if (!MakeDeviceNode(device))
                QSKIP("no right to make a device node here (the tests run as root in CI)");
            // The target is a relative name, which is resolved in the folder of the link, where
            // the node was just made.
            QVERIFY(QFile::link(QStringLiteral("device"), in));
        } else {
            QFile f(in);
            // resize() sets the length without writing content, so the file is one byte over the
            // limit at hardly any cost.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(FareFile::MaxBytes + 1));
        }
        // Set up before the tool runs, or an early access would be missed. For the device row it
        // watches the node itself, since the input path is only a link to it.
        FileWatch watch(kind == QStringLiteral("device") ? device : in);
        QStringList args{command, in};
        // The build commands need an output path; without it they would stop with a usage error,
        // status 2, before they looked at the input.
        if (command.startsWith(QLatin1String("build")))
            args << dir.filePath(QStringLiteral("out.hy3"));
        const Run r = hy3tool(args);
        QCOMPARE(r.status, 1);
        if (kind == QStringLiteral("large")) {
            QCOMPARE(r.err, QStringLiteral("hy3tool: %1: cannot read: %2 bytes, more than any such file can hold (%3)\n")
                                .arg(in)
                                .arg(FareFile::MaxBytes + 1)
                                .arg(FareFile::MaxBytes));
            // The large file is a regular one, so opening it to learn its size is allowed here,
            // and only reading is ruled out. The pipe and the device must not be opened at all.
            QVERIFY(!watch.read());
        } else {
            QCOMPARE(r.err, QStringLiteral("hy3tool: ") + in + QStringLiteral(": cannot read: not a regular file\n"));
            if (pipe)
                QVERIFY(!pipe->wasOpened());
            else
                QVERIFY(!watch.opened());
        }
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.hy3"))));
    }

    // The guide's worked example, run on the feed it names as the guide
    // runs it: each command prints what the guide shows (standard error,
    // then standard output) and the tape reads as the guide says.
    void guideWorkedExample()
    {
        const QString source = qEnvironmentVariable("FERNOA_SOURCE_DIR");
        QFile guideFile(source + QStringLiteral("/docs/making-a-route.md"));
        QVERIFY(guideFile.open(QIODevice::ReadOnly));
        const QString guide = QString::fromUtf8(guideFile.readAll());
        const qsizetype from = guide.indexOf(QStringLiteral("### Worked example"));
        QVERIFY(from >= 0);
        const QStringList lines = guide.mid(from, guide.indexOf(QStringLiteral("\n## "), from) - from).split(u'\n');
        QTemporaryDir dir;
        const auto here = [&](QString arg) {
            if (arg.startsWith(QStringLiteral("samples/")))
                return source + u'/' + arg;
            return arg.startsWith(QStringLiteral("out")) ? dir.filePath(arg) : arg;
        };
        int commands = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!lines[i].startsWith(QStringLiteral("    $ ")))
                continue;
            ++commands;
            QStringList expected;
            for (qsizetype j = i + 1; j < lines.size() && lines[j].startsWith(QStringLiteral("    ")) && !lines[j].startsWith(QStringLiteral("    $ ")); ++j)
                expected << lines[j].mid(4);
            QString command = lines[i].mid(6);
            const bool cut = command.endsWith(QStringLiteral(" | cut -d, -f1-6"));
            command.chop(cut ? 16 : 0);
            QStringList words = command.split(u' ');
            if (words.first() == QLatin1String("mkdir")) {
                QVERIFY(QDir().mkpath(here(words.last())));
                continue;
            }
            QCOMPARE(words.takeFirst(), QStringLiteral("hy3tool"));
            for (QString &w : words)
                w = here(w);
            const Run r = hy3tool(words);
            QVERIFY2(r.status == 0, qPrintable(command + QStringLiteral(": ") + r.err));
            QStringList printed = r.err.split(u'\n', Qt::SkipEmptyParts);
            for (const QString &l : QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts))
                printed << (cut ? l.section(u',', 0, 5) : l);
            QCOMPARE(printed, expected);
        }
        QCOMPARE(commands, 4);

        qsizetype at = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains(QStringLiteral("`out/12tp.csv` reads")))
                at = i;
        QVERIFY(at >= 0);
        QStringList expectedTape;
        for (qsizetype j = at + 2; j < lines.size() && lines[j].startsWith(QStringLiteral("    ")); ++j)
            expectedTape << lines[j].mid(4);
        const std::optional<QString> written = Cp932::decode(readAll(dir.filePath(QStringLiteral("out/12tp.csv"))));
        QVERIFY(written);
        QCOMPARE(written->split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), expectedTape);
    }

    // --version prints the version the program has too.
    void version()
    {
        const Run version = hy3tool({QStringLiteral("--version")});
        QCOMPARE(version.status, 0);
        QCOMPARE(version.err, QString());
        QProcess program;
        program.start(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/fernoa4"), {QStringLiteral("--version")});
        QVERIFY(program.waitForFinished(30000));
        const QByteArray programVersion = program.readAllStandardOutput();
        QVERIFY2(QRegularExpression(QStringLiteral("^fernoa4 \\d+\\.\\d+\\.\\d+\n$")).match(QString::fromLatin1(programVersion)).hasMatch(),
                 programVersion.constData());
        QCOMPARE(version.out, QByteArray("hy3tool ") + programVersion.mid(8));
        QCOMPARE(hy3tool({QStringLiteral("--version"), QStringLiteral("x")}).status, 2);
    }

    // --help and no arguments list the commands, one line each.
    void help()
    {
        const QStringList commands{QStringLiteral("build-table TABLE.csv OUT.hy3"), QStringLiteral("dump-table [--excel] FILE.hy3"),
                                   QStringLiteral("build ROWS.csv OUT.hy3"), QStringLiteral("dump FILE.hy3"), QStringLiteral("gtfs-list FEED"),
                                   QStringLiteral("gtfs-import FEED ROUTE_ID NUMBER OUTDIR [--pattern P | --trip TRIP_ID]"),
                                   QStringLiteral("--help"), QStringLiteral("--version")};
        const Run help = hy3tool({QStringLiteral("--help")});
        QCOMPARE(help.status, 0);
        QCOMPARE(help.err, QString());
        const QStringList lines = QString::fromUtf8(help.out).split(u'\n');
        QStringList listed;
        for (const QString &l : lines)
            if (l.startsWith(QStringLiteral("  hy3tool ")))
                listed << l.mid(10).section(QStringLiteral("  "), 0, 0);
        QCOMPARE(listed, commands);
        for (const QString &l : lines)
            if (l.startsWith(QStringLiteral("  hy3tool ")))
                QVERIFY2(l.section(QStringLiteral("  "), 2).trimmed().size() > 10, qPrintable(l));  // each says what it does

        const Run bare = hy3tool({});
        QCOMPARE(bare.status, 2);
        QCOMPARE(bare.out, QByteArray());
        QCOMPARE(bare.err.toUtf8(), help.out);
    }

    void missingFileAndUsage()
    {
        const Run missing = hy3tool({QStringLiteral("dump"), QStringLiteral("/nonexistent/7.hy3")});
        QCOMPARE(missing.status, 1);
        QVERIFY(missing.err.startsWith(QStringLiteral("hy3tool: /nonexistent/7.hy3: cannot open")));
        const Run unknown = hy3tool({QStringLiteral("convert")});
        QCOMPARE(unknown.status, 2);
        QCOMPARE(unknown.err, QStringLiteral("hy3tool: unknown command \"convert\"; hy3tool --help lists the commands\n"));
        const Run short_ = hy3tool({QStringLiteral("build-table"), QStringLiteral("t.csv")});
        // Found from the number of arguments alone: t.csv does not exist either, but the message
        // is about the usage.
        QCOMPARE(short_.status, 2);
        QCOMPARE(short_.err, QStringLiteral("hy3tool: usage: hy3tool build-table TABLE.csv OUT.hy3\n"));
    }

    // The demo routes come from samples/fare: N.csv as rows, N.table.csv as
    // a fare table; dumping the built route gives the sample back.
    void demoRoutesRoundTrip_data()
    {
        QTest::addColumn<QString>("sample");
        // The rows come from the folder, so a new sample is tested without a change here, provided
        // that its route is built into the binary folder.
        for (const QString &r : QDir(qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/fare")).entryList({QStringLiteral("*.csv")}))
            QTest::newRow(qPrintable(r)) << r;
        // Guards against an empty list: with a wrong source folder there would be no rows to test
        // and nothing to show it.
        QVERIFY(QFile::exists(qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/fare/1.table.csv")));
    }

    void demoRoutesRoundTrip()
    {
        QFETCH(QString, sample);
        const bool table = sample.endsWith(QStringLiteral(".table.csv"));
        // The part before the first dot names the route: "1.table.csv" gives 1 and so 1.hy3,
        // "2.csv" gives 2.hy3.
        const QString route = sample.section(u'.', 0, 0);
        const Run r = hy3tool({table ? QStringLiteral("dump-table") : QStringLiteral("dump"),
                               qEnvironmentVariable("FERNOA_BINARY_DIR") + u'/' + route + QStringLiteral(".hy3")});
        QCOMPARE(r.status, 0);
        // Byte for byte, so a sample has to be kept in the very form that the dump prints, with LF
        // ends and no needless quotes.
        QCOMPARE(r.out, readAll(qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/fare/") + sample));
    }

private:
    void addRowRefusals()
    {
        // Adds the command as the first column and returns the row, so each call below streams
        // just the CSV text and the start of the message it expects.
        const auto row = [](const char *name) -> QTestData & { return QTest::addRow("build: %s", name) << QStringLiteral("build"); };

        const QByteArray good = line(QStringLiteral("駅前"), QStringLiteral("1"), {}).toUtf8() + "\n";
        // Counts that are wrong are reported at the last field of the line: column 151 when one is
        // missing, 153 in the next row when one is too many.
        row("field missing") << good + line(QStringLiteral("a"), QStringLiteral("1"), {}).section(u',', 0, -2).toUtf8() + "\n"
            << QStringLiteral("line 2, column 151: the line has 151 fields");
        row("field too many") << good + line(QStringLiteral("a"), QStringLiteral("1"), {}).toUtf8() + ",0\n"
            << QStringLiteral("line 2, column 153: the line has 153 fields");
        row("value beyond 16 bits") << good + good + line(QStringLiteral("a"), QStringLiteral("1"), {QStringLiteral("32768")}).toUtf8()
            << QStringLiteral("line 3, column 3: \"32768\" is not a whole number");
        row("value below 16 bits") << line(QStringLiteral("a"), QStringLiteral("1"), {QStringLiteral("0"), QStringLiteral("-32769")}).toUtf8()
            << QStringLiteral("line 1, column 4: \"-32769\"");
        row("not a number") << line(QStringLiteral("a"), QStringLiteral("x1"), {}).toUtf8() << QStringLiteral("line 1, column 2: \"x1\"");
        row("name outside CP932") << good + line(QStringLiteral("駅한국"), QStringLiteral("1"), {}).toUtf8()
            << QStringLiteral("line 2, column 1: the name \"駅한국\" has a character that CP932 cannot hold: \"한\" (U+D55C)");
        // The lines before are plain ASCII, which fits both encodings, so each is tried and
        // neither can read the third line. In the next row the first line holds Japanese text in
        // UTF-8, which settles the encoding, and the CP932 bytes after it are then reported as
        // broken UTF-8.
        row("neither UTF-8 nor CP932") << (line(QStringLiteral("a"), QStringLiteral("1"), {}) + u'\n').repeated(2).toUtf8() + QByteArray("\xff\xfe,1,") + zeros(150).toUtf8()
            << QStringLiteral("line 3, column 1: text that is neither UTF-8 nor CP932");
        row("UTF-8, then CP932") << good + Hy3Bytes::name(QStringLiteral("駅前")) + ",1," + zeros(150).toUtf8()
            << QStringLiteral("line 2, column 1: not valid UTF-8, though the text before it is");
        // An open quote takes in everything to the end of the file, so the message points to where
        // the quote began.
        row("quote not closed") << good + "\"abc,1," + zeros(150).toUtf8() << QStringLiteral("line 2, column 1: the quoted field is not closed");
        row("stray quote") << good + "ab\"c,1," + zeros(150).toUtf8() << QStringLiteral("line 2, column 1: a quote inside");
        row("text after a quote") << good + "1,\"2\"3," + zeros(150).toUtf8() << QStringLiteral("line 2, column 2: text after the closing quote");
        // A byte-order mark belongs at the start of the file only.
        row("byte-order mark on line 2") << good + "\xEF\xBB\xBF" + good
            << QStringLiteral("line 2, column 1: the name \"\\u{FEFF}駅前\" has a character that CP932 cannot hold");
        // What comes from the file is quoted and escaped: the message stays
        // one line and passes no escape sequence to the terminal.
        row("line break in a value") << good + line(QStringLiteral("a"), QStringLiteral("\"1\n2\""), {}).toUtf8()
            << QStringLiteral("line 2, column 2: \"1\\n2\" is not a whole number");
        // In the CSV a doubled quote stands for one, so the value ends in a quote and a backslash.
        // In the message each of the two gets a backslash before it, and the control characters
        // appear as their code numbers.
        row("escape sequence in a value") << line(QStringLiteral("a"), QStringLiteral("\"1\x1b[2J\x1b]0;x\x07\"\"\\\""), {}).toUtf8()
            << QStringLiteral("line 1, column 2: \"1\\u{001B}[2J\\u{001B}]0;x\\u{0007}\\\"\\\\\"");
    }

    void addTableRefusals()
    {
        const auto row = [](const char *name) -> QTestData & { return QTest::addRow("build-table: %s", name) << QStringLiteral("build-table"); };

        row("ragged line") << QByteArray("A\n170,B\n170,C\n")
            << QStringLiteral("line 3, column 2: the line ends at column 2, but stop 3's name belongs in column 3, after the fares from stops 1 to 2");
        row("ragged line 2") << QByteArray("A\n170\n") << QStringLiteral("line 2, column 1: the line ends at column 1, but stop 2's name belongs in column 2, after the fare from stop 1");
        row("cell after the ticket number") << QByteArray("A\n170,B,2,190\n")
            << QStringLiteral("line 2, column 4: \"190\" after stop 2's name and ticket number; nothing may follow them");
        row("non-numeric cell") << QByteArray("A\n170,B\n200円,170,C\n")
            << QStringLiteral("line 3, column 1: \"200円\" is not a fare: a whole number from 0 to 32767, -1, or an empty cell");
        row("negative fare") << QByteArray("A\n-2,B\n") << QStringLiteral("line 2, column 1: \"-2\" is not a fare");
        row("fare beyond 16 bits") << QByteArray("A\n32768,B\n") << QStringLiteral("line 2, column 1: \"32768\" is not a fare");
        row("no name") << QByteArray("A\n170,\" \",2\n")
            << QStringLiteral("line 2, column 2: stop 2 has no name: column 2 of its line, after the fare from stop 1, holds the stop's name");
        row("one cell too many") << QByteArray("A\n170,180,B\n")
            << QStringLiteral("line 2, column 3: one cell too many: stop 2's name \"B\" is in column 3, but it belongs in column 2, after the fare from stop 1");
        row("tab-separated") << QByteArray("A\n170\tB\n190\t170\tC\n") << QStringLiteral("line 1, column 1: the cells are separated by tabs, but this table is read with commas");
        row("semicolon-separated") << QByteArray("A\n170;B\n") << QStringLiteral("line 1, column 1: the cells are separated by semicolons");
        row("ticket number not a number") << QByteArray("A\n170,B,x\n")
            << QStringLiteral("line 2, column 3: the ticket number \"x\" is not a whole number from 1 to 150");
        row("ticket number -1") << QByteArray("A,-1\n") << QStringLiteral("line 1, column 2: the ticket number \"-1\"");
        row("ticket number 151") << QByteArray("A,151\n") << QStringLiteral("line 1, column 2: the ticket number \"151\"");
        row("shared ticket, other fares") << QByteArray("A\n170,B,1\n190,200,C\n")
            << QStringLiteral("line 3, column 2: stops 1 \"A\" and 2 \"B\" share ticket number 1, but their fares to stop 3 differ (190 and 200)");
        row("151 stops, no shared ticket") << longTable(151, false)
            << QStringLiteral("line 151, column 151: stop 151 \"S151\" needs a ticket number in column 152: ticket numbers go up to 150");
        row("302 stops") << longTable(302, true) << QStringLiteral("line 302, column 1: stop 302; the panel holds at most 301 stops");
        row("no stops") << QByteArray(",,\n\n") << QStringLiteral("line 1, column 1: the table has no stops");
        row("name outside CP932") << QByteArray("A\n170,Ω한\n") << QStringLiteral("line 2, column 2: the name \"Ω한\" has a character that CP932 cannot hold: \"한\"");
        row("UTF-16") << QByteArray("\xFF\xFE" "A\0", 4) << QStringLiteral("line 1, column 1: UTF-16 text");
        row("byte-order mark on line 2") << QByteArray("A\n\xEF\xBB\xBF" "170,B\n") << QStringLiteral("line 2, column 1: \"\\u{FEFF}170\" is not a fare");
        row("escape sequence in a name") << QByteArray("A\n170,B\n190,170,\"x\x1b[31m\n\",\"\x1b]0;t\x07\"\n")
            << QStringLiteral("line 3, column 3: stop 3's name \"x\\u{001B}[31m\\n\" has a line break in it");
    }
};

QTEST_GUILESS_MAIN(tst_hy3tool)
#include "tst_hy3tool.moc"
