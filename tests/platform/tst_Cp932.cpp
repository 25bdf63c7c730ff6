// Conversions between text and CP932 bytes: strict forms refuse what does
// not convert, lenient ones replace each such character or byte sequence
// alone, in one pass however long the text.
#include "platform/Cp932.h"

#include <QTest>

namespace {

// Checks the strict and the lenient conversions side by side on the same rows: encode and decode
// return an empty optional for input that does not convert, while encodeLossy and decodeLossy put
// a ? or this character in its place. The table rows cover single cases; the later slots run long
// damaged input, the whole range of lead and trail bytes, and a round trip.
const QChar Bad(0xFFFD);

}

class tst_Cp932 : public QObject
{
    Q_OBJECT

private slots:
    void encode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("strict");  // empty: refused
        QTest::addColumn<QByteArray>("lossy");
        QTest::newRow("empty") << QString() << QByteArray() << QByteArray();
        QTest::newRow("kanji and letters") << QStringLiteral("駅A前") << QByteArray("\x89\x77" "A" "\x91\x4f")
                                           << QByteArray("\x89\x77" "A" "\x91\x4f");
        QTest::newRow("half-width kana") << QStringLiteral("ｴｷ") << QByteArray("\xb4\xb7") << QByteArray("\xb4\xb7");
        QTest::newRow("no CP932 form") << QStringLiteral("ɐ駅") << QByteArray() << QByteArray("?\x89\x77");
        // Characters CP932 lacks take a close form it holds.
        QTest::newRow("en dash") << QStringLiteral("A–B") << QByteArray() << QByteArray("A-B");
        QTest::newRow("figure dash") << QStringLiteral("1‒2") << QByteArray() << QByteArray("1-2");
        QTest::newRow("vu in hiragana") << QStringLiteral("ゔぁ") << QByteArray() << QByteArray("\x83\x94\x82\x9f");
        QTest::newRow("small ka and ke in hiragana") << QStringLiteral("ゕゖ") << QByteArray() << QByteArray("\x83\x95\x83\x96");
        QTest::newRow("letters with marks") << QStringLiteral("Ōé駅") << QByteArray() << QByteArray("Oe\x89\x77");
        QTest::newRow("no-break space") << QStringLiteral("A\u00a0B") << QByteArray() << QByteArray("A B");
        QTest::newRow("outside the BMP is one character") << QStringLiteral("A😀B") << QByteArray() << QByteArray("A?B");
        QTest::newRow("lone surrogates") << QString(QChar(0xD800)) + QChar('A') + QChar(0xDC00) << QByteArray()
                                         << QByteArray("?A?");
        QTest::newRow("replacement character") << QString(Bad) << QByteArray() << QByteArray("?");
    }

    void encode()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, strict);
        QFETCH(QByteArray, lossy);
        const std::optional<QByteArray> bytes = Cp932::encode(text);
        // Empty text converts to empty bytes and is not refused, so an empty strict column means
        // refusal only where the text is not empty.
        QCOMPARE(bytes.has_value(), !strict.isEmpty() || text.isEmpty());
        if (bytes)
            QCOMPARE(*bytes, strict);
        QCOMPARE(Cp932::encodeLossy(text), lossy);
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << true << QString();
        QTest::newRow("kanji and letters") << QByteArray("\x89\x77" "A" "\x91\x4f") << true << QStringLiteral("駅A前");
        QTest::newRow("byte no character begins with") << QByteArray("A\xfd" "B") << false
                                                       << QStringLiteral("A") + Bad + QStringLiteral("B");
        QTest::newRow("lead byte at the end") << QByteArray("A\x81") << false << QStringLiteral("A") + Bad;
        // The space goes with the lead byte before it: the two become one replacement character,
        // and reading resumes at the A.
        QTest::newRow("lead byte takes the byte after it") << QByteArray("\x81 A") << false << QString(Bad) + 'A';
        // 0xA0 is no lead byte, so it takes nothing after it and three of them give three
        // replacements.
        QTest::newRow("every byte of a run") << QByteArray("\xa0\xa0\xa0") << false << QString(3, Bad);
    }

    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(QString, text);
        const std::optional<QString> strict = Cp932::decode(bytes);
        QCOMPARE(strict.has_value(), valid);
        if (strict)
            QCOMPARE(*strict, text);
        QCOMPARE(Cp932::decodeLossy(bytes), text);
    }

    // The largest stop name of a fare data file, damaged throughout or
    // without a CP932 form throughout: every unit replaced on its own.
    void longDamagedTexts()
    {
        QByteArray bytes;
        for (int i = 0; i < 65535; ++i)
            bytes += i % 3 == 0 ? "\xfd" : i % 3 == 1 ? "\x89\x77" : "A";
        QString expected;
        for (int i = 0; i < 65535; ++i)
            expected += i % 3 == 0 ? Bad : i % 3 == 1 ? QChar(u'駅') : QChar('A');
        QCOMPARE(Cp932::decodeLossy(bytes), expected);

        QString text = expected;
        text.replace(u'駅', u'ɐ');
        QByteArray back = bytes;
        back.replace("\x89\x77", "?").replace('\xfd', '?');
        QCOMPARE(Cp932::encodeLossy(text), back);
    }

    // Every CP932 character, and every byte or byte pair that begins none,
    // decodes to one UTF-16 unit; the cells of the stop-name line rely on it.
    void everyCharacterIsOneUnit()
    {
        for (int b = 0; b < 256; ++b) {
            const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
            if (!lead) {
                QCOMPARE(Cp932::decodeLossy(QByteArray(1, char(b))).size(), 1);
                continue;
            }
            // All 256 pairs of one lead byte go through in a single buffer, 512 bytes in all. They
            // give 256 units only if the lead byte takes its partner even where the pair is no
            // character; otherwise the count is off.
            QByteArray all;
            for (int t = 0; t < 256; ++t)
                all += char(b), all += char(t);
            QCOMPARE(Cp932::decodeLossy(all).size(), 256);
        }
    }

    void roundTrip()
    {
        // Mixes one-byte and two-byte characters with ① and ㈱, which CP932 has beyond plain
        // Shift_JIS. The text must convert completely, as the result of encode is dereferenced
        // unchecked.
        const QString text = QStringLiteral("第1駐車場ｼﾔｸｼｮﾏｴ行①㈱");
        QCOMPARE(Cp932::decode(*Cp932::encode(text)), text);
    }
};

QTEST_MAIN(tst_Cp932)
#include "tst_Cp932.moc"
