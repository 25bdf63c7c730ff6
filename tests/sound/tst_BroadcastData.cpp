// The broadcast data file's field rules, line by line, and how a file is
// cut into lines.
#include "NamedPipe.h"

#include "platform/Cp932.h"
#include "sound/BroadcastData.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using BroadcastData::TapeRow;

// Checks the broadcast data reader in separate stages: Lines takes raw bytes and gives decoded
// lines, ReadRecord takes one decoded line and fills a TapeRow, and FindFile looks up a name in a
// folder. The first two are driven by tables: a slot ending in _data fills the rows, and Qt Test
// runs the slot of the same name once for each. TapeRow is declared as a metatype because the
// expected rows travel through such a table as QVariant values.
Q_DECLARE_METATYPE(TapeRow)

namespace {

QByteArray sjis(const QString &text)
{
    // The value is taken unchecked, so pass only text that has a CP932 form.
    return Cp932::encode(text).value();
}

} // namespace

class tst_BroadcastData : public QObject
{
    Q_OBJECT

private slots:
    void fieldRules_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("read");
        QTest::addColumn<TapeRow>("row");

        // For lines that must be read successfully; the numbers come in as int so the rows can use
        // plain literals, and must fit 16 bits to survive the cast.
        const auto ok = [](const char *name, const QString &line, const QString &text, int link, int sound) {
            QTest::newRow(name) << line << true << TapeRow{text, int16_t(link), int16_t(sound)};
        };
        ok("plain", QStringLiteral("次は、駅前です。,1,2"), QStringLiteral("次は、駅前です。"), 1, 2);
        ok("quoted with commas", QStringLiteral("\"Next, please, stop\",0,3"), QStringLiteral("Next, please, stop"), 0, 3);
        ok("quoted keeps its blanks", QStringLiteral("\"  駅前  \",1,1"), QStringLiteral("  駅前  "), 1, 1);
        ok("unquoted blanks dropped", QStringLiteral("  駅前 \t, 1 , 2 "), QStringLiteral("駅前"), 1, 2);
        ok("blanks before a quote", QStringLiteral("   \"駅前\"  ,1,0"), QStringLiteral("駅前"), 1, 0);
        ok("quoted numbers", QStringLiteral("駅前,\"1\",\"3\""), QStringLiteral("駅前"), 1, 3);
        ok("empty numbers", QStringLiteral("駅前,,"), QStringLiteral("駅前"), 0, 0);
        // A field that is not wholly a number counts as 0 and the line still reads: "1a" gives 0,
        // not 1.
        ok("non-numeric numbers", QStringLiteral("駅前,yes,1a"), QStringLiteral("駅前"), 0, 0);
        ok("fractions are not whole numbers", QStringLiteral("駅前,1.5,2"), QStringLiteral("駅前"), 0, 2);
        ok("negative and signed", QStringLiteral("駅前,-1,+3"), QStringLiteral("駅前"), -1, 3);
        ok("16-bit ends", QStringLiteral("駅前,-32768,32767"), QStringLiteral("駅前"), -32768, 32767);
        // Ten digits with the value 1: the range is judged by value, not by length.
        ok("leading zeros", QStringLiteral("駅前,0000000001,00"), QStringLiteral("駅前"), 1, 0);
        ok("short line: text only", QStringLiteral("駅前"), QStringLiteral("駅前"), 0, 0);
        ok("short line: two fields", QStringLiteral("駅前,1"), QStringLiteral("駅前"), 1, 0);
        ok("long line: the rest ignored", QStringLiteral("駅前,1,2,3,abc"), QStringLiteral("駅前"), 1, 2);
        // The fields are 次は, 駅前 and 1, so the link is the non-numeric 駅前, giving 0, and the sound
        // is 1.
        ok("unquoted comma splits the text", QStringLiteral("次は,駅前,1"), QStringLiteral("次は"), 0, 1);
        ok("unclosed quote runs to the end", QStringLiteral("\"駅前,1,2"), QStringLiteral("駅前,1,2"), 0, 0);
        ok("text after the closing quote dropped", QStringLiteral("\"駅前\"です,1,2"), QStringLiteral("駅前"), 1, 2);
        ok("empty line", QString(), QString(), 0, 0);
        ok("empty text", QStringLiteral(",1,3"), QString(), 1, 3);

        // Unlike a non-numeric field, a number out of range makes the read fail; the text read
        // before it stays in the row and the number stays 0.
        QTest::newRow("link above 16 bits") << QStringLiteral("駅前,32768,0") << false
                                            << TapeRow{QStringLiteral("駅前"), 0, 0};
        QTest::newRow("sound below 16 bits, link kept") << QStringLiteral("駅前,1,-32769") << false
                                                        << TapeRow{QStringLiteral("駅前"), 1, 0};
        // Thirty digits overflow 64 bits too; this must fail like 32768, not wrap round or pass as
        // non-numeric.
        QTest::newRow("many digits") << QStringLiteral("駅前,1,123456789012345678901234567890") << false
                                     << TapeRow{QStringLiteral("駅前"), 1, 0};
    }
    void fieldRules()
    {
        QFETCH(QString, line);
        QFETCH(bool, read);
        QFETCH(TapeRow, row);
        TapeRow got;
        // The row is compared after a failed read as well, so what such a read leaves in it is
        // part of the rule.
        QCOMPARE(BroadcastData::ReadRecord(line, got), read);
        QCOMPARE(got.SpeechText, row.SpeechText);
        QCOMPARE(got.LinkFlag, row.LinkFlag);
        QCOMPARE(got.SoundFlag, row.SoundFlag);
    }

    void lines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("CR LF") << QByteArray("a,1,2\r\nb,0,0\r\n") << QStringList{"a,1,2", "b,0,0"};
        QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("no end on the last line") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        // Blank lines are kept, so each later line holds its position in the file.
        QTest::newRow("empty lines count") << QByteArray("\r\n\r\na\r\n") << QStringList{"", "", "a"};
        QTest::newRow("one end only") << QByteArray("\r\n") << QStringList{""};
        QTest::newRow("CR alone stays in the line") << QByteArray("a\rb\r\n") << QStringList{"a\rb"};
    }
    void lines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, lines);
        QCOMPARE(BroadcastData::Lines(file), lines);
    }

    // Text an editor saved as UTF-8 is read as UTF-8, with or without the
    // byte-order mark; anything else is CP932, also where a CP932 line ends
    // in a broken character.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("lines");
        const QString ekimae = QStringLiteral("次は、駅前です。,1,2");
        const QString kouen = QStringLiteral("公園前,0,0");
        QTest::newRow("CP932") << sjis(ekimae + "\r\n" + kouen + "\r\n") << QStringList{ekimae, kouen};
        QTest::newRow("UTF-8") << (ekimae + "\r\n" + kouen + "\r\n").toUtf8() << QStringList{ekimae, kouen};
        QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBF" + (ekimae + "\n" + kouen).toUtf8()
                                             << QStringList{ekimae, kouen};
        // The mark is not content: with nothing after it the file has no lines, not one empty
        // line.
        QTest::newRow("the mark alone") << QByteArray("\xEF\xBB\xBF") << QStringList{};
        QTest::newRow("ASCII") << QByteArray("Next stop,1,2\n") << QStringList{"Next stop,1,2"};
        // E9 A7 starts a three-byte UTF-8 character that the line feed cuts short. One such break
        // turns the whole file to CP932, so the valid first line is expected misread too.
        QTest::newRow("UTF-8 broken halfway is CP932")
            << ekimae.toUtf8() + "\n\xE9\xA7\n"
            << QStringList{Cp932::decodeLossy(ekimae.toUtf8()), Cp932::decodeLossy("\xE9\xA7")};
        // 81 is the first byte of a CP932 pair. It must become U+FFFD without swallowing the CR
        // after it, or the line end would be damaged.
        QTest::newRow("CP932 broken at a line's end") << sjis(QStringLiteral("駅")) + "\x81\r\n" + sjis(kouen)
                                                      << QStringList{QStringLiteral("駅\uFFFD"), kouen};
    }
    void encodings()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, lines);
        QCOMPARE(BroadcastData::Lines(file), lines);
    }

    void fileNameMatchedWithoutCase()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("12Tp.CSV")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The answer carries the spelling on disk, which a case-sensitive file system needs to
        // open the file.
        QCOMPARE(BroadcastData::FindFile(dir.path(), QStringLiteral("12tp.csv")), dir.filePath(QStringLiteral("12Tp.CSV")));
        // The whole name has to match: 2tp.csv is only the tail of 12Tp.CSV.
        QCOMPARE(BroadcastData::FindFile(dir.path(), QStringLiteral("2tp.csv")), QString());
        QCOMPARE(BroadcastData::FindFile(dir.filePath(QStringLiteral("none")), QStringLiteral("12tp.csv")), QString());
        // An empty folder is the current one.
        const QString before = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // With no folder given, the result is the bare file name, without a path before it.
        QCOMPARE(BroadcastData::FindFile(QString(), QStringLiteral("12TP.csv")), QStringLiteral("12Tp.CSV"));
        QDir::setCurrent(before);
    }

    // A names, times or readings file that is no regular file is passed
    // over, said once on standard error however often it is looked for,
    // and never opened.
    void findFileSaysWhatItSkips_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("named pipe") << QStringLiteral("pipe");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("link leading nowhere") << QStringLiteral("dangling");
        QTest::newRow("loop of links") << QStringLiteral("loop");
    }
    void findFileSaysWhatItSkips()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("12names.csv"));
        std::unique_ptr<NamedPipe> pipe;
        if (what == u"pipe")
            pipe = std::make_unique<NamedPipe>(path);
        if (what == u"folder")
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("12names.csv")));
        if (what == u"dangling")
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.csv")), path));
        if (what == u"loop")
            QVERIFY(QFile::link(path, path));

        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("%1: %2: no regular file (a folder, a named pipe, a device or a link leading nowhere); skipped")
                                                          .arg(QCoreApplication::applicationName(), path)));
        for (const QString &name : {QStringLiteral("12names.csv"), QStringLiteral("12NAMES.CSV"), QStringLiteral("12names.csv")})
            QCOMPARE(BroadcastData::FindFile(dir.path(), name), QString());
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QCOMPARE(BroadcastData::FindFile(dir.path(), QStringLiteral("12names.csv")), QString());
        QVERIFY(!pipe || !pipe->wasOpened());
    }
};

QTEST_MAIN(tst_BroadcastData)
#include "tst_BroadcastData.moc"
