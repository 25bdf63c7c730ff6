// The names file of a route: what a file reads as, row by row, and the
// broken files refused whole at the line and field at fault.
#include "routes/StopNames.h"

#include "platform/Cp932.h"

#include <QTest>

// Lets QTest hold a whole table in a data column; addColumn() and QFETCH need the type to be known
// to the meta-type system.
Q_DECLARE_METATYPE(StopNames::Table)

namespace {

QByteArray cp932(const QString &text)
{
    return Cp932::encode(text).value();
}

}

class tst_StopNames : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void writtenFileReadsBack();
};

void tst_StopNames::read_data()
{
    // A row describes one of two outcomes. For a sound file the line is 0 and the names count; for
    // a broken one the line starts at 1, the names are left empty and are not compared.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<StopNames::Table>("names");
    // A broken file: where, and what the message says.
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");

    // Rows are stored under their own number, so the gap at row 2 stays a gap and 市役所's names do
    // not move up.
    const StopNames::Table two{{1, {QStringLiteral("えきまえ"), QStringLiteral("Station Square")}},
                               {3, {QStringLiteral("しやくしょ"), QStringLiteral("City Hall")}}};
    const QString twoText = QStringLiteral("1,えきまえ,Station Square\r\n3,しやくしょ,City Hall\r\n");
    QTest::newRow("UTF-8, a row missing") << twoText.toUtf8() << two << 0 << 0 << QString();
    QTest::newRow("CP932") << cp932(twoText) << two << 0 << 0 << QString();
    // The mark must be dropped before the fields are read, or it would stick to the first row
    // number and make it invalid.
    QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF" + twoText.toUtf8()) << two << 0 << 0 << QString();
    QTest::newRow("any order, LF, blank lines, outer blanks in the number")
        << QStringLiteral("\n 3 ,しやくしょ,City Hall\n\n1,えきまえ,Station Square").toUtf8() << two << 0 << 0 << QString();
    // Row 2 is in the table with two empty names, which differs from a row the file does not
    // mention.
    QTest::newRow("quotes, a comma in a name, empty names")
        << QByteArray("1,,\"Hall \"\"A\"\", North\"\r\n2,\"\",\r\n")
        << StopNames::Table{{1, {QString(), QStringLiteral("Hall \"A\", North")}}, {2, {}}} << 0 << 0 << QString();
    // Also the highest row number allowed. Plain ASCII is the same bytes in UTF-8 and CP932, so
    // either reading gives this table.
    QTest::newRow("ASCII only") << QByteArray("301,,Terminal\r\n") << StopNames::Table{{301, {QString(), QStringLiteral("Terminal")}}}
                                << 0 << 0 << QString();
    QTest::newRow("empty file") << QByteArray() << StopNames::Table() << 0 << 0 << QString();

    // The error points at the first field too many, here the fourth; for a line that is too short
    // it points at the first one missing.
    QTest::newRow("an extra field") << QStringLiteral("1,えきまえ,Station,Square\r\n").toUtf8() << StopNames::Table() << 1 << 4
                                    << QStringLiteral("4 fields; a line holds the row number, the kana and the English name");
    QTest::newRow("a field missing") << QStringLiteral("1,えきまえ,Station Square\r\n2,しやくしょ\r\n").toUtf8() << StopNames::Table() << 2 << 3
                                     << QStringLiteral("2 fields; a line holds the row number, the kana and the English name");
    QTest::newRow("a heading line") << QByteArray("row,kana,English\r\n1,,Station\r\n") << StopNames::Table() << 1 << 1
                                    << QStringLiteral("the row number \"row\" is no whole number from 1 to 301");
    QTest::newRow("row 0") << QByteArray("0,,Station\r\n") << StopNames::Table() << 1 << 1
                           << QStringLiteral("the row number \"0\" is no whole number from 1 to 301");
    QTest::newRow("row 302") << QByteArray("302,,Station\r\n") << StopNames::Table() << 1 << 1
                             << QStringLiteral("the row number \"302\" is no whole number from 1 to 301");
    QTest::newRow("a row twice") << QByteArray("2,,Station\r\n1,,Hall\r\n2,,Park\r\n") << StopNames::Table() << 3 << 1
                                 << QStringLiteral("row 2 is named on line 1 already");
    // The byte 0x81 cannot start a character in UTF-8, so the file is read as CP932, where it
    // needs a second byte and a blank is not a valid one.
    QTest::newRow("bytes neither UTF-8 nor CP932") << QByteArray("1,,Station\r\n2,\x81\x20,Hall\r\n") << StopNames::Table() << 2 << 2
                                                   << QStringLiteral("not valid CP932");
    // The kana are valid CP932, but the mark settles the encoding and there is no second try. The
    // literal is split so that the 1 is not taken as another digit of the escape \xBF.
    QTest::newRow("a byte-order mark on bytes not UTF-8")
        << QByteArray("\xEF\xBB\xBF" "1,") + cp932(QStringLiteral("えきまえ")) + ",Station\r\n" << StopNames::Table() << 1 << 2
        << QStringLiteral("not valid UTF-8");
    // The length is given because the text contains zero bytes, at which the array would otherwise
    // end.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE" "1\0,\0", 6) << StopNames::Table() << 1 << 1
                            << QStringLiteral("UTF-16 text; save the table as CSV in UTF-8 or CP932");
}

void tst_StopNames::read()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    try {
        const StopNames::Table names = StopNames::Read(file);
        // Reached only when nothing was thrown, so a broken file that reads without an error fails
        // here on its line number.
        QCOMPARE(line, 0);
        QTEST(names, "names");
    } catch (const CsvError &e) {
        // A sound file that is refused fails here and shows the reader's message.
        QVERIFY2(line != 0, qPrintable(e.message()));
        QCOMPARE(e.line(), line);
        QTEST(e.column(), "field");
        QTEST(e.message(), "message");
    }
}

void tst_StopNames::writtenFileReadsBack()
{
    // Rows 1, 2, 4 named; row 3 with neither name is left out.
    const std::vector<StopNames::Names> names{{QStringLiteral("えきまえ"), QStringLiteral("Station, \"North\"")},
                                              {QStringLiteral("しやくしょ"), QString()},
                                              {},
                                              {QString(), QStringLiteral(" Ōmiya ")}};
    // The position in the list gives the row number, counted from 1, so the empty third entry uses
    // up number 3 without being written.
    const QByteArray file = StopNames::Write(names);
    // Besides commas and quotes, blanks at either end cause a name to be quoted. The Ō shows that
    // the file is written as UTF-8, since CP932 lacks it.
    QCOMPARE(QString::fromUtf8(file), QStringLiteral("1,えきまえ,\"Station, \"\"North\"\"\"\r\n2,しやくしょ,\r\n4,,\" Ōmiya \"\r\n"));
    // The blanks around Ōmiya must survive the round trip. The table stands in parentheses because
    // the macro would otherwise split it at its commas.
    QCOMPARE(StopNames::Read(file), (StopNames::Table{{1, names[0]}, {2, names[1]}, {4, names[3]}}));
}

QTEST_GUILESS_MAIN(tst_StopNames)
#include "tst_StopNames.moc"
