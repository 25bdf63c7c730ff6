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
};

QTEST_GUILESS_MAIN(tst_CsvImport)
#include "tst_CsvImport.moc"
