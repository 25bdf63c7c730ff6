// What the real engine says: every row of the reading table, every row of
// the demo tapes and every stop of the demo routes, each read through the
// readings and split into the parts the engine renders, as open_jtalk
// pronounces it in the trace of its text analysis, against the kana it
// must be.
#include "SpeechEngineHere.h"

#include "routes/Hy3Format.h"
#include "platform/Cp932.h"
#include "sound/BroadcastData.h"
#include "sound/SpeechReadings.h"
#include "sound/VoiceDialog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A path under the source tree named by FERNOA_SOURCE_DIR. With the variable unset the path starts
// at "/samples/", and the counts of files checked in the data functions below catch that.
QString samples(const QString &folder)
{
    return qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/") + folder;
}

// The pronunciation the engine gives one part: its words' pronunciation
// fields run together, pauses as 、, without the marks of devoiced vowels.
QString pronunciationOfPart(const SpeechRenderer::Voice &voice, const QString &part)
{
    // A folder of its own for each call, removed on return, so the trace read below cannot be one
    // left by an earlier part.
    QTemporaryDir dir;
    const QString trace = dir.filePath(QStringLiteral("trace.txt"));
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(voice.Command, {QStringLiteral("-x"), voice.Dictionary, QStringLiteral("-m"), voice.VoiceFile,
                            QStringLiteral("-ot"), trace});
    // Failures come back as text in brackets. No expected kana looks like that, so misread()
    // reports them as what was said, and the test fails with the cause in its message.
    if (!p.waitForStarted())
        return QStringLiteral("(open_jtalk does not start)");
    p.write(part.toUtf8() + '\n');
    // The engine reads its text from standard input up to the end. Left open, the channel would
    // keep it waiting for more and the wait below would run its full 30 seconds.
    p.closeWriteChannel();
    // On a timeout the process still runs; the destructor of QProcess kills it as the function
    // returns.
    if (!p.waitForFinished(30000))
        return QStringLiteral("(open_jtalk does not end)");
    QFile file(trace);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no trace)");
    QString said;
    bool analysis = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // A line opening with a bracket heads a section of the trace. The flag goes on at the
        // analysis and off at the next heading, so lines with commas in other sections add nothing
        // to the pronunciation.
        if (line.startsWith(u'[')) {
            analysis = line == QStringLiteral("[Text analysis result]");
        } else if (analysis && !line.isEmpty()) {
            // The word, its features, ..., its reading, its pronunciation,
            // then its accent and two fields of accent chaining.
            const QStringList fields = line.split(u',');
            // The field is counted from the end: of 13 fields it is index 9, with the accent and
            // the two chaining fields at 10 to 12 after it. Shorter lines have no such field to
            // take and are passed over.
            if (fields.size() >= 13)
                said += fields.at(fields.size() - 4);
        }
    }
    // The expected kana is written without these marks, so a word that kept one would never
    // compare equal.
    return said.remove(u'’');
}

// Empty when the engine says the text, read as the tape reads it, as kana;
// else what it says instead.
QString misread(const SpeechRenderer::Voice &voice, const SpeechReadings &readings, const QString &text,
                const QString &kana)
{
    // The readings work on the whole text and the split comes after, so the parts already hold the
    // changed wording.
    const QString given = readings.Apply(text);
    QString said;
    // Nothing is put between the parts: the 、 that ends each sentence in the expected kana is the
    // pause the engine gives for its 。. Thus "ございます。このバスは、" is awaited as "ゴザイマス、コノバスワ、".
    for (const QString &part : SpeechRenderer::SplitSentences(given))
        said += pronunciationOfPart(voice, part);
    if (said == kana)
        return {};
    // One call of arg() with all four texts fills the places together, so a percent sign inside a
    // text is not taken for a place of its own.
    return QStringLiteral("%1 is read %2 (given as %3), not %4").arg(text, said, given, kana);
}

// A sentence for each row of the built-in table and the kana it is spoken
// as; the dictionary alone gets each of them wrong.
struct Spoken
{
    // As it would stand on a tape, before any reading is applied.
    QString text;
    // As pronounced, not as spelt: the particle は is ワ, a long vowel is ー, and 。 is 、 like any
    // other pause.
    QString kana;
};

// Two tests use this list: one has the engine speak each sentence, the other looks in it for each
// built-in row. A row added to the built-in table therefore needs a sentence here as well.
QList<Spoken> tableSentences()
{
    // The 行 sentences guard both ways. In 急行です the 行 belongs to the word and stays キューコー, though
    // です follows it as it follows a destination; in 飛行場行です the last 行 is the destination's and
    // must be ユキ.
    QList<Spoken> s{
        {QStringLiteral("お降りの際は、足元にご注意ください。"), QStringLiteral("オオリノサイワ、アシモトニゴチューイクダサイ、")},
        {QStringLiteral("次、停まります。"), QStringLiteral("ツギ、トマリマス、")},
        {QStringLiteral("バスが停まるまで、お待ちください。"), QStringLiteral("バスガトマルマデ、オマチクダサイ、")},
        {QStringLiteral("乗り口は前です。"), QStringLiteral("ノリグチワマエデス、")},
        {QStringLiteral("乗車口は中扉です。"), QStringLiteral("ジョーシャグチワナカトビラデス、")},
        {QStringLiteral("降車口は前扉です。"), QStringLiteral("コーシャグチワマエトビラデス、")},
        {QStringLiteral("後扉からお乗りください。"), QStringLiteral("ウシロトビラカラオノリクダサイ、")},
        {QStringLiteral("このバスは、前乗り後降りです。"), QStringLiteral("コノバスワ、マエノリウシロオリデス、")},
        {QStringLiteral("このバスは、中乗り前降りです。"), QStringLiteral("コノバスワ、ナカノリマエオリデス、")},
        {QStringLiteral("後乗りのバスです。"), QStringLiteral("ウシロノリノバスデス、")},
        {QStringLiteral("行先をお確かめください。"), QStringLiteral("ユキサキヲオタシカメクダサイ、")},
        {QStringLiteral("行き先表示をご覧ください。"), QStringLiteral("ユキサキヒョージヲゴランクダサイ、")},
        {QStringLiteral("お問い合わせは〒７００、市役所まで。"), QStringLiteral("オトイアワセワナナヒャク、シヤクショマデ、")},
        // Words ending in 行 before what follows a destination.
        {QStringLiteral("このバスは急行です。"), QStringLiteral("コノバスワキューコーデス、")},
        {QStringLiteral("空港へ直行です。"), QStringLiteral("クーコーエチョッコーデス、")},
        {QStringLiteral("本日の運行は終了しました。"), QStringLiteral("ホンジツノウンコーワシューリョーシマシタ、")},
        {QStringLiteral("通行の妨げになります。"), QStringLiteral("ツーコーノサマタゲニナリマス、")},
        {QStringLiteral("ただいま徐行です。"), QStringLiteral("タダイマジョコーデス、")},
        {QStringLiteral("夜行バスのりばです。"), QStringLiteral("ヤコーバスノリバデス、")},
        {QStringLiteral("銀行の前で停まります。"), QStringLiteral("ギンコーノマエデトマリマス、")},
        {QStringLiteral("旅行に便利です。"), QStringLiteral("リョコーニベンリデス、")},
        {QStringLiteral("飛行場行です。"), QStringLiteral("ヒコージョーユキデス、")},
        {QStringLiteral("乗車券の発行は窓口です。"), QStringLiteral("ジョーシャケンノハッコーワマドグチデス、")},
        {QStringLiteral("バスの進行に合わせてお進みください。"), QStringLiteral("バスノシンコーニアワセテオススミクダサイ、")},
        {QStringLiteral("代行バスをご利用ください。"), QStringLiteral("ダイコーバスヲゴリヨークダサイ、")},
    };
    // 方 of a person, written 方 and 方々.
    const struct { const char16_t *text, *kana; } people[] = {
        {u"お降りの%1はお知らせください。", u"オオリノ%1ワオシラセクダサイ、"},
        {u"お乗り換えの%1は、次でお降りください。", u"オノリカエノ%1ワ、ツギデオオリクダサイ、"},
        {u"お年寄りや体の不自由な%1に席をお譲りください。", u"オトシヨリヤカラダノフジユーナ%1ニセキヲオユズリクダサイ、"},
        {u"ICカードをご利用の%1は、カードをタッチしてください。", u"アイシーカードヲゴリヨーノ%1ワ、カードヲタッチシテクダサイ、"},
        {u"お急ぎの%1はご利用ください。", u"オイソギノ%1ワゴリヨークダサイ、"},
        {u"定期券をお持ちの%1は、運転士にお見せください。", u"テーキケンヲオモチノ%1ワ、ウンテンシニオミセクダサイ、"},
        {u"お立ちの%1は、つり革におつかまりください。", u"オタチノ%1ワ、ツリカワニオツカマリクダサイ、"},
        {u"乳幼児をお連れの%1は、ご注意ください。", u"ニューヨージヲオツレノ%1ワ、ゴチューイクダサイ、"},
    };
    // Each pattern gives two sentences, the same place being filled in the text and in the kana:
    // お急ぎの方は is awaited as オイソギノカタワ, お急ぎの方々は as オイソギノカタガタワ.
    for (const auto &p : people) {
        s.append({QString::fromUtf16(p.text).arg(QStringLiteral("方")), QString::fromUtf16(p.kana).arg(QStringLiteral("カタ"))});
        s.append({QString::fromUtf16(p.text).arg(QStringLiteral("方々")), QString::fromUtf16(p.kana).arg(QStringLiteral("カタガタ"))});
    }
    // 行 of a destination, written 行 and 行き, before each of the words the
    // table knows to follow it.
    const struct { const char16_t *text, *kana; } destination[] = {
        {u"このバスは、若葉台車庫%1です。", u"コノバスワ、ワカバダイシャコユキデス、"},
        {u"このバスは、若葉台車庫%1でございます。", u"コノバスワ、ワカバダイシャコユキデゴザイマス、"},
        {u"若葉台車庫%1のバスです。", u"ワカバダイシャコユキノバスデス、"},
        {u"若葉台車庫%1は、三番のりばです。", u"ワカバダイシャコユキワ、サンバンノリバデス、"},
        {u"若葉台車庫%1にお乗りください。", u"ワカバダイシャコユキニオノリクダサイ、"},
        {u"若葉台車庫%1、発車します。", u"ワカバダイシャコユキ、ハッシャシマス、"},
        {u"このバスは若葉台車庫%1。", u"コノバスワワカバダイシャコユキ、"},
        {u"若葉台車庫%1バスです。", u"ワカバダイシャコユキバスデス、"},
    };
    // Both spellings share one kana: 若葉台車庫行です and 若葉台車庫行きです must each be heard as ワカバダイシャコユキデス.
    for (const auto &d : destination)
        for (const QString &written : {QStringLiteral("行"), QStringLiteral("行き")})
            s.append({QString::fromUtf16(d.text).arg(written), QString::fromUtf16(d.kana)});
    return s;
}

// How each stop of the demo routes is said.
const QHash<QString, QString> &stopKana()
{
    // The keys must equal the stop names in the route data to the character, since they are looked
    // up whole. A ・ within a name is heard as a pause and so stands as 、 in the kana.
    static const QHash<QString, QString> kana{
        {QStringLiteral("駅前"), QStringLiteral("エキマエ")},
        {QStringLiteral("本町一丁目"), QStringLiteral("ホンチョーイッチョーメ")},
        {QStringLiteral("本町三丁目"), QStringLiteral("ホンチョーサンチョーメ")},
        {QStringLiteral("市役所前"), QStringLiteral("シヤクショマエ")},
        {QStringLiteral("中央公園"), QStringLiteral("チューオーコーエン")},
        {QStringLiteral("緑町"), QStringLiteral("ミドリマチ")},
        {QStringLiteral("桜ヶ丘小学校前"), QStringLiteral("サクラガオカショーガッコーマエ")},
        {QStringLiteral("若葉台"), QStringLiteral("ワカバダイ")},
        {QStringLiteral("東雲橋"), QStringLiteral("シノノメバシ")},
        {QStringLiteral("県立総合病院"), QStringLiteral("ケンリツソーゴービョーイン")},
        {QStringLiteral("運動公園"), QStringLiteral("ウンドーコーエン")},
        {QStringLiteral("若葉台車庫"), QStringLiteral("ワカバダイシャコ")},
        {QStringLiteral("北口バスターミナル"), QStringLiteral("キタグチバスターミナル")},
        {QStringLiteral("商店街入口"), QStringLiteral("ショーテンガイイリグチ")},
        {QStringLiteral("中央図書館・市民文化会館前"), QStringLiteral("チューオートショカン、シミンブンカカイカンマエ")},
        {QStringLiteral("河原町"), QStringLiteral("カワラマチ")},
        {QStringLiteral("旭橋"), QStringLiteral("アサヒバシ")},
        {QStringLiteral("水道局前"), QStringLiteral("スイドーキョクマエ")},
        {QStringLiteral("南小学校"), QStringLiteral("ミナミショーガッコー")},
        {QStringLiteral("松ヶ枝"), QStringLiteral("マツガエ")},
        {QStringLiteral("工業団地入口"), QStringLiteral("コーギョーダンチイリグチ")},
        {QStringLiteral("大池"), QStringLiteral("オーイケ")},
        {QStringLiteral("ニュータウン中央"), QStringLiteral("ニュータウンチューオー")},
        {QStringLiteral("ニュータウン東"), QStringLiteral("ニュータウンヒガシ")},
        {QStringLiteral("あおば台一丁目"), QStringLiteral("アオバダイイッチョーメ")},
        {QStringLiteral("あおば台三丁目"), QStringLiteral("アオバダイサンチョーメ")},
        {QStringLiteral("市民の森"), QStringLiteral("シミンノモリ")},
        {QStringLiteral("清水台"), QStringLiteral("シミズダイ")},
        {QStringLiteral("ひばりが丘"), QStringLiteral("ヒバリガオカ")},
        {QStringLiteral("高原口"), QStringLiteral("タカハラグチ")},
        {QStringLiteral("第二ニュータウン北口・総合運動場前"), QStringLiteral("ダイニニュータウンキタグチ、ソーゴーウンドージョーマエ")},
        {QStringLiteral("高原営業所"), QStringLiteral("タカハラエーギョーショ")},
        {QStringLiteral("インター入口"), QStringLiteral("インターイリグチ")},
        {QStringLiteral("臨空公園"), QStringLiteral("リンクーコーエン")},
        {QStringLiteral("物流センター"), QStringLiteral("ブツリューセンター")},
        {QStringLiteral("臨空ホテル前"), QStringLiteral("リンクーホテルマエ")},
        {QStringLiteral("空港ターミナル"), QStringLiteral("クーコーターミナル")},
        {QStringLiteral("空港貨物地区"), QStringLiteral("クーコーカモツチク")},
    };
    return kana;
}

// A demo tape row's kana: its stop (or destination) said as above, the
// rest as the phrases of its kind are said; empty for a row of no kind
// known here.
QString tapeRowKana(const QString &text)
{
    // Rows that name no stop are compared whole.
    static const QHash<QString, QString> fixed{
        {QStringLiteral("整理券をお取りください。"), QStringLiteral("セーリケンヲオトリクダサイ、")},
        {QStringLiteral("バスが止まってから、席をお立ちください。"), QStringLiteral("バスガトマッテカラ、セキヲオタチクダサイ、")},
    };
    // The patterns are anchored at both ends and differ in their closing phrases, so a 終点 row
    // cannot be taken by the first one and their order does not matter. 次は、駅前です。お降りの方はお知らせください。
    // captures 駅前 and gives ツギワ、 + エキマエ + デス、オオリノカタワオシラセクダサイ、.
    static const struct { QRegularExpression pattern; QString before, after; } kinds[] = {
        {QRegularExpression(QStringLiteral("^次は、(.+)です。お降りの方はお知らせください。$")), QStringLiteral("ツギワ、"),
         QStringLiteral("デス、オオリノカタワオシラセクダサイ、")},
        {QRegularExpression(QStringLiteral("^次は、終点、(.+)です。お忘れ物のないよう、ご注意ください。$")),
         QStringLiteral("ツギワ、シューテン、"), QStringLiteral("デス、オワスレモノノナイヨー、ゴチューイクダサイ、")},
        {QRegularExpression(QStringLiteral("^ご乗車ありがとうございます。このバスは、(.+)行きです。$")),
         QStringLiteral("ゴジョーシャアリガトーゴザイマス、コノバスワ、"), QStringLiteral("ユキデス、")},
    };
    if (fixed.contains(text))
        return fixed.value(text);
    for (const auto &kind : kinds) {
        const QRegularExpressionMatch m = kind.pattern.match(text);
        // The name captured must be a known stop too. Otherwise value() would give an empty string
        // and the kana would silently lack the name.
        if (m.hasMatch() && stopKana().contains(m.captured(1)))
            return kind.before + stopKana().value(m.captured(1)) + kind.after;
    }
    return {};
}

// The readings the demo tapes are spoken with: the built-in table and the
// demo's own.
SpeechReadings demoReadings()
{
    // Kept apart from the plain SpeechReadings() of the table tests, so that a reading in the
    // demo's own table cannot hide a wrong one in the built-in table.
    SpeechReadings readings;
    readings.LoadUserTable(samples(QStringLiteral("broadcast")));
    return readings;
}

} // namespace

// Qt Test runs each function with a _data partner once for each row the partner adds. The tests
// that listen take their voice from REQUIRE_ENGINE and pass when misread() returns an empty text;
// everyTableRowHasItsSentence and circledNumbersStandApart look at the text alone and start no
// engine.
class tst_SpeechReadings : public QObject
{
    Q_OBJECT

private slots:
    void tableRowsAreSpokenAsMeant_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kana");
        // The sentence doubles as the name of its row, so a failure shows which one it was.
        for (const Spoken &s : tableSentences())
            QTest::newRow(qPrintable(s.text)) << s.text << s.kana;
        // The sample sentence of the voice dialog's "試聴".
        QTest::newRow("試聴") << VoiceDialog::SampleText() << QStringLiteral("ツギワ、シヤクショマエデス、オオリノカタワオシラセクダサイ、");
        // Circled numbers are read as numbers, apart from a number beside them.
        QTest::newRow("①") << QStringLiteral("①番のりばです。") << QStringLiteral("イチバンノリバデス、");
        QTest::newRow("⑫") << QStringLiteral("⑫番のりばへお越しください。") << QStringLiteral("ジューニバンノリバエオコシクダサイ、");
        // The two are given to the engine as 1、2, hence the pause in the kana; run together they
        // would be heard as twelve.
        QTest::newRow("①②") << QStringLiteral("①②番のりばです。") << QStringLiteral("イチ、ニバンノリバデス、");
        // There is no 。 in this text, so its kana ends without the closing 、.
        QTest::newRow("３⑤") << QStringLiteral("３⑤系統") << QStringLiteral("サン、ゴケートー");
    }

    void tableRowsAreSpokenAsMeant()
    {
        QFETCH(QString, text);
        QFETCH(QString, kana);
        REQUIRE_ENGINE(voice);
        // The built-in table alone, without the demo's readings.
        const QString wrong = misread(voice, SpeechReadings(), text, kana);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // Every row of the built-in table is spoken above, in a sentence where
    // it is the row that reads it.
    void everyTableRowHasItsSentence()
    {
        const SpeechReadings readings;
        const QList<Spoken> sentences = tableSentences();
        for (const auto &[written, reading] : SpeechReadings::BuiltIn()) {
            const bool heard = std::any_of(sentences.begin(), sentences.end(), [&](const Spoken &s) {
                // The first place the written form stands at, or -1 when the sentence lacks it;
                // the test for that comes first below, as the cut makes sense just for a real
                // position.
                const qsizetype at = s.text.indexOf(written);
                // The sentence is cut right behind the written form before the readings are
                // applied, so the result must end in this row's reading. A form of two characters
                // found at 5 leaves the first seven. Had another row changed those characters
                // first, the end would differ and the sentence would not count.
                return at >= 0 && readings.Apply(s.text.left(at + written.size())).endsWith(reading);
            });
            QVERIFY2(heard, qPrintable(written + QStringLiteral(": no sentence reads it")));
        }
    }

    void circledNumbersStandApart_data()
    {
        // Here the second column is the text handed to the engine, not kana.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("given");
        QTest::newRow("alone") << QStringLiteral("⑳系統") << QStringLiteral("20系統");
        QTest::newRow("two") << QStringLiteral("①②") << QStringLiteral("1、2");
        QTest::newRow("after a digit") << QStringLiteral("1①") << QStringLiteral("1、1");
        // The full-width digit comes out as a plain one as well, and the 、 keeps 10 and 2 from
        // being read as 102.
        QTest::newRow("before a full-width digit") << QStringLiteral("⑩２") << QStringLiteral("10、2");
        // A word between the two numbers already parts them, so no 、 is added.
        QTest::newRow("between words") << QStringLiteral("のりば①と②") << QStringLiteral("のりば1と2");
    }

    void circledNumbersStandApart()
    {
        QFETCH(QString, text);
        QFETCH(QString, given);
        QCOMPARE(SpeechReadings().Apply(text), given);
    }

    void demoTapeRowsAreSpokenAsMeant_data()
    {
        QTest::addColumn<QString>("text");
        const QStringList tapes = QDir(samples(QStringLiteral("broadcast"))).entryList({QStringLiteral("*tp.csv")}, QDir::Files, QDir::Name);
        // A wrong source folder gives an empty list rather than an error; the count makes that a
        // failure here.
        QVERIFY(tapes.size() >= 3);
        for (const QString &tape : tapes) {
            QFile file(samples(QStringLiteral("broadcast/")) + tape);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QStringList lines = BroadcastData::Lines(file.readAll());
            for (qsizetype n = 0; n < lines.size(); ++n) {
                BroadcastData::TapeRow row;
                QVERIFY(BroadcastData::ReadRecord(lines[n], row));
                // Named by tape and by row counted from 1, so a failure can be found in the file.
                // The cast is there because %d takes an int and qsizetype may be wider.
                QTest::addRow("%s row %d", qPrintable(tape), int(n + 1)) << row.SpeechText;
            }
        }
    }

    void demoTapeRowsAreSpokenAsMeant()
    {
        QFETCH(QString, text);
        const QString kana = tapeRowKana(text);
        // Checked before the engine is asked for, so a new kind of row in a tape is reported even
        // where no engine is at hand.
        QVERIFY2(!kana.isEmpty(), qPrintable(text + QStringLiteral(": no kana for this row here")));
        REQUIRE_ENGINE(voice);
        const QString wrong = misread(voice, demoReadings(), text, kana);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // The stops of the demo routes as the program reads them, from the
    // fare data files built from samples/fare.
    void demoStopsAreSpokenAsMeant_data()
    {
        QTest::addColumn<QString>("stop");
        const QStringList sources = QDir(samples(QStringLiteral("fare"))).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
        QVERIFY(sources.size() >= 3);
        for (const QString &source : sources) {
            // The name up to the first dot: 12.csv leads to 12.hy3 in the build folder.
            const QString route = source.section(u'.', 0, 0);
            QFile file(qEnvironmentVariable("FERNOA_BINARY_DIR") + u'/' + route + QStringLiteral(".hy3"));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName() + QStringLiteral(": build the demo routes")));
            const QByteArray bytes = file.readAll();
            for (const Hy3Format::Row &row : Hy3Format::ReadRows(bytes, Hy3Format::ReadRowCount(bytes))) {
                // A name that does not decode becomes an empty text. stopKana() has no such key,
                // so the row fails in the test instead of passing unnoticed.
                const QString stop = Cp932::decode(row.StopName).value_or(QString());
                // The route is part of the name because one stop may lie on several routes.
                QTest::addRow("route %s %s", qPrintable(route), qPrintable(stop)) << stop;
            }
        }
    }

    void demoStopsAreSpokenAsMeant()
    {
        QFETCH(QString, stop);
        QVERIFY2(stopKana().contains(stop), qPrintable(stop + QStringLiteral(": no kana for this stop here")));
        REQUIRE_ENGINE(voice);
        // The stop is heard inside an announcement, as on the tape, since the words around a name
        // can change how the engine reads it. For 駅前 the whole must be ツギワ、エキマエデス、.
        const QString text = QStringLiteral("次は、%1です。").arg(stop);
        const QString wrong = misread(voice, demoReadings(), text, QStringLiteral("ツギワ、") + stopKana().value(stop) + QStringLiteral("デス、"));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
};

QTEST_MAIN(tst_SpeechReadings)
#include "tst_SpeechReadings.moc"
