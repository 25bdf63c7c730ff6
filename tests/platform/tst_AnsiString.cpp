// Byte-wise helpers on the CP932 form of a text.
#include "platform/AnsiString.h"

#include "platform/Cp932.h"

#include <QTest>

class tst_AnsiString : public QObject
{
    Q_OBJECT

private slots:
    void lenB_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("ASCII") << QStringLiteral("ABC") << 3;
        QTest::newRow("kanji") << QStringLiteral("駅前") << 4;
        QTest::newRow("mixed") << QStringLiteral("3丁目") << 5;
        QTest::newRow("half-width kana") << QStringLiteral("ｴｷ") << 2;
        // é turns into the single byte ? and 駅 takes two, so 1 + 2 = 3.
        QTest::newRow("no CP932 form counts as ?") << QStringLiteral("é駅") << 3;
    }

    void lenB()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QCOMPARE(LenB_ASCII(text), bytes);
    }

    void midB_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("piece");
        // Positions count bytes from 1: in 駅前 bytes 1 and 2 are 駅, bytes 3 and 4 are 前.
        QTest::newRow("first kanji") << QStringLiteral("駅前") << 1 << 2 << QStringLiteral("駅");
        QTest::newRow("second kanji") << QStringLiteral("駅前") << 3 << 2 << QStringLiteral("前");
        QTest::newRow("past the end") << QStringLiteral("駅前") << 5 << 2 << QString();
        QTest::newRow("two letters") << QStringLiteral("ABCD") << 3 << 2 << QStringLiteral("CD");
        QTest::newRow("last odd byte") << QStringLiteral("ABC") << 3 << 2 << QStringLiteral("C");
        QTest::newRow("count longer than the rest") << QStringLiteral("駅前") << 3 << 10 << QStringLiteral("前");
        // The bytes are 3 at 1, 丁 at 2 and 3, 目 at 4 and 5. The range 1 to 2 ends on the lead byte
        // of 丁, which then comes whole, so the piece is three bytes long.
        QTest::newRow("lead byte ends the range") << QStringLiteral("3丁目") << 1 << 2 << QStringLiteral("3丁");
        // Byte 3 is the trail byte of 丁 and is dropped; byte 4 begins 目, which comes whole
        // although its second byte lies past the range.
        QTest::newRow("trail byte begins the range") << QStringLiteral("3丁目") << 3 << 2 << QStringLiteral("目");
        QTest::newRow("only a trail byte") << QStringLiteral("3丁目") << 5 << 1 << QString();
        QTest::newRow("half-width kana are single bytes") << QStringLiteral("ｴｷ駅") << 2 << 1 << QStringLiteral("ｷ");
        QTest::newRow("start 0") << QStringLiteral("ABC") << 0 << 2 << QString();
        QTest::newRow("count 0") << QStringLiteral("ABC") << 1 << 0 << QString();
    }

    void midB()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(QString, piece);
        QCOMPARE(MidB_ASCII(text, start, count), piece);
    }

    void twoBytePiecesSplitTheTextWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("kanji") << QStringLiteral("東京駅前");
        QTest::newRow("odd single bytes between") << QStringLiteral("第3丁目ｱ北口A");
        QTest::newRow("single bytes") << QStringLiteral("Route 52");
    }

    void twoBytePiecesSplitTheTextWhole()
    {
        // Every character in exactly one piece, none broken into stray bytes.
        QFETCH(QString, text);
        QString joined;
        // Steps of two work because a character belongs to the piece its first byte lies in. In
        // 第3丁目ｱ北口A, 13 bytes long, start 3 gives 3丁, start 5 skips the trail byte of 丁 and gives
        // 目, and start 7 skips that of 目 and gives ｱ.
        for (int start = 1; start <= LenB_ASCII(text); start += 2)
            joined += MidB_ASCII(text, start, 2);
        QCOMPARE(joined, text);
    }

    void splitCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QList<unsigned>>("codes");
        QTest::newRow("empty") << QString() << QStringList{} << QList<unsigned>{};
        QTest::newRow("kanji") << QStringLiteral("駅前") << QStringList{"駅", "前"} << QList<unsigned>{0x8977, 0x914F};
        QTest::newRow("letters pair up") << QStringLiteral("ABCDE") << QStringList{"AB", "CD", "E"}
                                         << QList<unsigned>{'A', 'C', 'E'};
        QTest::newRow("1番のりば") << QStringLiteral("1番のりば") << QStringList{"1", "番", "の", "り", "ば"}
                               << QList<unsigned>{'1', 0x94D4, 0x82CC, 0x82E8, 0x82CE};
        QTest::newRow("ｼﾔｸｼｮﾏｴ行") << QStringLiteral("ｼﾔｸｼｮﾏｴ行") << QStringList{"ｼﾔ", "ｸｼ", "ｮﾏ", "ｴ", "行"}
                                   << QList<unsigned>{0xBC, 0xB8, 0xAE, 0xB4, 0x8D73};
        QTest::newRow("循環12") << QStringLiteral("循環12") << QStringList{"循", "環", "12"}
                               << QList<unsigned>{0x8F7A, 0x8AC2, '1'};
        QTest::newRow("3丁目") << QStringLiteral("3丁目") << QStringList{"3", "丁", "目"}
                              << QList<unsigned>{'3', 0x929A, 0x96DA};
        QTest::newRow("第1駐車場") << QStringLiteral("第1駐車場") << QStringList{"第", "1", "駐", "車", "場"}
                               << QList<unsigned>{0x91E6, '1', 0x9293, 0x8ED4, 0x8FEA};
        QTest::newRow("no CP932 form is a single byte") << QStringLiteral("ɐ😀駅") << QStringList{"??", "駅"}
                                                        << QList<unsigned>{'?', 0x8977};
        QTest::newRow("damaged bytes") << Cp932::decodeLossy("\xfd" "A\x81") << QStringList{"?A", "?"}
                                       << QList<unsigned>{'?', '?'};
    }

    void splitCells()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, cells);
        QFETCH(QList<unsigned>, codes);
        // From the text and from its CP932 form alike.
        for (const QList<AnsiCell> &split : {SplitAnsiCells(text), SplitAnsiCells(Cp932::encodeLossy(text))}) {
            QStringList texts;
            QList<unsigned> firsts;
            for (const AnsiCell &c : split) {
                texts << c.text;
                firsts << c.code;
            }
            QCOMPARE(texts, cells);
            QCOMPARE(firsts, codes);
        }
    }
};

QTEST_MAIN(tst_AnsiString)
#include "tst_AnsiString.moc"
