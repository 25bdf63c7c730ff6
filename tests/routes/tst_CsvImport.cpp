// The import of a spreadsheet's fare table: encoding, separator and header
// lines guessed from the bytes, and the records read with the settings.
#include "routes/CsvImport.h"

#include "platform/Cp932.h"

#include <QTest>

Q_DECLARE_METATYPE(FareCsv::Encoding)

class tst_CsvImport : public QObject
{
    Q_OBJECT

private slots:
    void guesses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<FareCsv::Encoding>("encoding");
        QTest::addColumn<char>("separator");
        QTest::addColumn<int>("headerLines");
        const QString table = QStringLiteral("駅前\n170,本町\n190,170,市役所\n");
        const QString titled = QStringLiteral("青葉台線 運賃表\n") + table;
        for (char separator : CsvImport::Separators) {
            const QString text = QString(table).replace(u',', QChar(separator));
            const QString name = separator == ',' ? QStringLiteral("comma") : separator == '\t' ? QStringLiteral("tab") : QStringLiteral("semicolon");
            QTest::addRow("%s, UTF-8", qPrintable(name)) << text.toUtf8() << FareCsv::Encoding::Utf8 << separator << 0;
            QTest::addRow("%s, CP932", qPrintable(name)) << *Cp932::encode(text) << FareCsv::Encoding::Cp932 << separator << 0;
            QTest::addRow("%s, CP932, title", qPrintable(name)) << *Cp932::encode(QString(titled).replace(u',', QChar(separator)))
                                                               << FareCsv::Encoding::Cp932 << separator << 1;
        }
        // A comma inside a quoted name does not make the file comma-separated.
        QTest::newRow("tab, quoted comma") << QByteArray("\"駅前,北口\"\n170\t本町\n190\t170\t市役所\n") << FareCsv::Encoding::Utf8 << '\t' << 0;
        QTest::newRow("UTF-8 with byte-order mark, labels") << QByteArray("\xEF\xBB\xBF停留所,整理券,備考\n駅前\n170,本町\n190,170,市役所\n")
                                                            << FareCsv::Encoding::Utf8 << ',' << 1;
    }

    void guesses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(FareCsv::Encoding, encoding);
        QFETCH(char, separator);
        QFETCH(int, headerLines);
        const CsvImport::Settings s = CsvImport::guess(bytes);
        QCOMPARE(int(s.encoding), int(encoding));
        QCOMPARE(s.separator, separator);
        QCOMPARE(s.headerLines, headerLines);

        // With the guesses the table reads as its three stops.
        const std::vector<FareCsv::Record> records = CsvImport::records(bytes, s);
        QCOMPARE(records.size(), size_t(3));
        QCOMPARE(records[2].fields.size(), size_t(3));
        QCOMPARE(records[2].fields[2].text, QStringLiteral("市役所"));
    }

    // Settings chosen otherwise are kept: a forced encoding that does not fit
    // is named at its line, header lines are skipped as many as asked.
    void chosenSettings()
    {
        const QByteArray cp932 = *Cp932::encode(QStringLiteral("運賃表\n駅前\n170,本町\n"));
        try {
            CsvImport::records(cp932, {FareCsv::Encoding::Utf8, ',', 0});
            QFAIL("CP932 read as UTF-8");
        } catch (const FareCsv::Error &e) {
            QCOMPARE(e.line(), 1);
            QCOMPARE(e.message(), QStringLiteral("not valid UTF-8"));
        }
        const std::vector<FareCsv::Record> two = CsvImport::records(cp932, {FareCsv::Encoding::Cp932, ',', 2});
        QCOMPARE(two.size(), size_t(1));
        QCOMPARE(two[0].line, 3);
    }

    // Each way a file cannot be read, at its line and column, in the English
    // hy3tool prints and in the Japanese the import dialog shows.
    void readErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<FareCsv::Encoding>("encoding");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("japanese");
        const QByteArray cp932 = *Cp932::encode(QStringLiteral("駅前\n170,本町\n"));
        const auto utf8 = FareCsv::Encoding::Utf8, guess = FareCsv::Encoding::Guess;

        QTest::newRow("a quote not closed") << QByteArray("駅前\n170,\"本町\n") << utf8 << 2 << 2
                                            << QStringLiteral("the quoted field is not closed") << QStringLiteral("引用符で始まる項目が閉じていません");
        QTest::newRow("text after the closing quote") << QByteArray("駅前\n170,\"本\"町\n") << utf8 << 2 << 2
                                                      << QStringLiteral("text after the closing quote") << QStringLiteral("閉じる引用符の後に文字があります");
        QTest::newRow("a quote inside a field") << QByteArray("駅前\n170,本\"町\n") << utf8 << 2 << 2
                                                << QStringLiteral("a quote inside a field that does not start with one")
                                                << QStringLiteral("引用符で始まらない項目の中に引用符があります");
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE\x27\x99", 4) << guess << 1 << 1
                                << QStringLiteral("UTF-16 text; save the table as CSV in UTF-8 or CP932")
                                << QStringLiteral("UTF-16 のテキストです。表は UTF-8 か CP932 の CSV で保存してください");
        QTest::newRow("CP932 read as UTF-8") << cp932 << utf8 << 1 << 1 << QStringLiteral("not valid UTF-8") << QStringLiteral("UTF-8 として読めません");
        QTest::newRow("UTF-8 read as CP932") << QByteArray("A\n170,\x81\x20\n") << FareCsv::Encoding::Cp932 << 2 << 2
                                             << QStringLiteral("not valid CP932") << QStringLiteral("CP932 として読めません");
        QTest::newRow("a byte-order mark, then no UTF-8") << QByteArray("\xEF\xBB\xBF") + cp932 << guess << 1 << 1
                                                          << QStringLiteral("not valid UTF-8, though the file starts with a UTF-8 byte-order mark")
                                                          << QStringLiteral("UTF-8 の BOM で始まるファイルですが、UTF-8 として読めません");
        QTest::newRow("UTF-8, then not") << QByteArray("駅前\n170,本町\n180,190,\x81\x20\n") << guess << 3 << 3
                                         << QStringLiteral("not valid UTF-8, though the text before it is")
                                         << QStringLiteral("ここから UTF-8 として読めません (前までは UTF-8 です)");
        QTest::newRow("CP932, then not") << cp932 + "180,190,\x81\x20\n" << guess << 3 << 3
                                         << QStringLiteral("not valid CP932, though the text before it is")
                                         << QStringLiteral("ここから CP932 として読めません (前までは CP932 です)");
    }

    void readErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(FareCsv::Encoding, encoding);
        try {
            CsvImport::records(bytes, {encoding, ',', 0});
            QFAIL("the file was read");
        } catch (const FareCsv::Error &e) {
            QTEST(e.line(), "line");
            QTEST(e.column(), "column");
            QTEST(e.message(), "english");
            QTEST(e.japanese(), "japanese");
        }
    }
};

QTEST_GUILESS_MAIN(tst_CsvImport)
#include "tst_CsvImport.moc"
