// hy3tool as a user runs it: dump and build, their output, and one clear
// message, exit status 1 and no output file for anything it cannot read.
#include "../app/Hy3Bytes.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Hy3Bytes;

namespace {

struct Run
{
    int status = -1;
    QByteArray out;
    QString err;
};

Run hy3tool(const QStringList &args)
{
    QProcess p;
    p.start(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/tools/hy3tool/hy3tool"), args);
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
    QStringList fields{nameField, ticket};
    fields += values;
    while (fields.size() < 152)
        fields << QStringLiteral("0");
    return fields.join(u',');
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}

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
        const Run built = hy3tool({QStringLiteral("build"), csv, hy3});
        QCOMPARE(built.err, QString());
        QCOMPARE(built.status, 0);

        QFile f(hy3);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes.left(2), QByteArray::fromHex("0500"));
        QCOMPARE(bytes.mid(2, 12), QByteArray::fromHex("0400" "8977914F" "0100" "E600" "FFFF"));

        const Run dumped = hy3tool({QStringLiteral("dump"), hy3});
        QCOMPARE(dumped.status, 0);
        const QString expected = line(QStringLiteral("駅前"), QStringLiteral("1"), {QStringLiteral("230"), QStringLiteral("-1")}) + u'\n'
                                 + line(QStringLiteral("\"本町,三丁目\"\"北\"\"\""), QStringLiteral("2"), {QStringLiteral("32767"), QStringLiteral("-32768")}) + u'\n'
                                 + line(QStringLiteral("\" 市役所 \""), QStringLiteral("3"), {}) + u'\n'
                                 + line(QStringLiteral("\"二行\n目\""), QStringLiteral("4"), {}) + u'\n'
                                 + line(QString(), QStringLiteral("5"), {}) + u'\n';
        QCOMPARE(QString::fromUtf8(dumped.out), expected);

        // Dumped text builds the same file again.
        write(csv, dumped.out);
        QCOMPARE(hy3tool({QStringLiteral("build"), csv, hy3}).status, 0);
        QFile again(hy3);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), bytes);
    }

    void buildRefuses_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("where");

        const QByteArray good = line(QStringLiteral("駅前"), QStringLiteral("1"), {}).toUtf8() + "\n";
        QTest::newRow("field missing") << good + line(QStringLiteral("a"), QStringLiteral("1"), {}).section(u',', 0, -2).toUtf8() + "\n"
                                       << QStringLiteral("line 2: 151 fields");
        QTest::newRow("value beyond 16 bits") << good + good + line(QStringLiteral("a"), QStringLiteral("1"), {QStringLiteral("32768")}).toUtf8()
                                              << QStringLiteral("line 3: field 3");
        QTest::newRow("value below 16 bits") << line(QStringLiteral("a"), QStringLiteral("1"), {QStringLiteral("0"), QStringLiteral("-32769")}).toUtf8()
                                             << QStringLiteral("line 1: field 4");
        QTest::newRow("not a number") << line(QStringLiteral("a"), QStringLiteral("x1"), {}).toUtf8() << QStringLiteral("line 1: field 2");
        QTest::newRow("name outside CP932") << good + line(QStringLiteral("한국"), QStringLiteral("1"), {}).toUtf8()
                                            << QStringLiteral("line 2: the name");
        QTest::newRow("not UTF-8") << good + good + QByteArray("\xff\xfe,1,") + zeros(150).toUtf8() << QStringLiteral("line 3: not valid UTF-8");
        QTest::newRow("quote not closed") << good + "\"abc,1," + zeros(150).toUtf8() << QStringLiteral("line 2: quoted field 1");
        QTest::newRow("stray quote") << good + "ab\"c,1," + zeros(150).toUtf8() << QStringLiteral("line 2: quote inside");
    }

    void buildRefuses()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, where);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.csv"));
        const QString out = dir.filePath(QStringLiteral("out.hy3"));
        write(in, csv);
        const Run r = hy3tool({QStringLiteral("build"), in, out});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("hy3tool: ") + in + QStringLiteral(": ") + where), qPrintable(r.err));
        QCOMPARE(r.err.count(u'\n'), 1);
        QVERIFY(!QFile::exists(out));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("in.csv")});

        // An older file of that name stays as it was.
        write(out, "old");
        QCOMPARE(hy3tool({QStringLiteral("build"), in, out}).status, 1);
        QFile old(out);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    void dumpRefuses_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("where");

        const QByteArray two = numbered(2);
        QTest::newRow("truncated") << two.left(two.size() - 3) << QStringLiteral("byte offset 324: file ends inside row 2");
        QTest::newRow("one byte") << QByteArray(1, '\x01') << QStringLiteral("byte offset 0: file ends inside the row count");
        QByteArray negative;
        put16(negative, -2);
        QTest::newRow("negative count") << negative << QStringLiteral("byte offset 0: row count -2");
        QByteArray badName;
        put16(badName, 1);
        badName += row(QByteArray("\x81\x7f"), 1, [](int) { return 0; });
        QTest::newRow("name not CP932") << badName << QStringLiteral("byte offset 4: the name of row 1");
    }

    void dumpRefuses()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, where);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.hy3"));
        write(path, file);
        const Run r = hy3tool({QStringLiteral("dump"), path});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("hy3tool: ") + path + QStringLiteral(": ") + where), qPrintable(r.err));
        QCOMPARE(r.err.count(u'\n'), 1);
        QCOMPARE(r.out, QByteArray());
    }

    void missingFileAndUsage()
    {
        const Run missing = hy3tool({QStringLiteral("dump"), QStringLiteral("/nonexistent/7.hy3")});
        QCOMPARE(missing.status, 1);
        QVERIFY(missing.err.startsWith(QStringLiteral("hy3tool: /nonexistent/7.hy3: cannot open")));
        QCOMPARE(hy3tool({QStringLiteral("convert")}).status, 2);
    }

    void demoRoutesRoundTrip_data()
    {
        QTest::addColumn<QString>("route");
        for (const QString &r : QDir(qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/fare")).entryList({QStringLiteral("*.csv")}))
            QTest::newRow(qPrintable(r)) << QFileInfo(r).completeBaseName();
    }

    void demoRoutesRoundTrip()
    {
        QFETCH(QString, route);
        const Run r = hy3tool({QStringLiteral("dump"), qEnvironmentVariable("FERNOA_BINARY_DIR") + u'/' + route + QStringLiteral(".hy3")});
        QCOMPARE(r.status, 0);
        QFile csv(qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/fare/") + route + QStringLiteral(".csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(r.out, csv.readAll());
    }
};

QTEST_GUILESS_MAIN(tst_hy3tool)
#include "tst_hy3tool.moc"
