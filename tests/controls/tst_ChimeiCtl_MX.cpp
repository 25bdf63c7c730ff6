// The stop-name line: dots on pixels, the layout of cells, the font rule,
// the prefix, persistence and the scroll driven by a test clock.
#include "StripPicture.h"

#include "controls/ChimeiCtl_MX.h"
#include "controls/GlyphSampler.h"
#include "platform/Cp932.h"
#include "platform/Units.h"

#include <QSignalSpy>
#include <QTest>

using Face = GlyphSampler::Face;
using namespace StripPicture;

namespace {

// The three colours a control loaded from an empty map reports; defaultsAreNotStored() checks
// them. Expected pictures rely on them wherever a test sets no colour itself.
constexpr uint32_t Grey = 8421504;
constexpr uint32_t Amber = 48895;
constexpr uint32_t TsugiwaDefault = 7977471;

// Distinct characters, so that every cell of a name has its own glyph.
const QString Kana = QStringLiteral("あいうえおかきくけこさしすせそたちつてと");

// Serves as a guard in tests that compare faces or weights: if both samples were equal, the
// picture could not show which one the control had used.
bool samplesDiffer(const QString &text, Face a, Face b, bool boldA = false, bool boldB = false)
{
    GlyphSampler s;
    return s.sample(text, a, 13, boldA, 1) != s.sample(text, b, 13, boldB, 1);
}

// A control as the panel loads it, apart from its colour: every property at
// its saved default.
std::unique_ptr<ChimeiCtl_MX> loaded(const QVariantMap &saved = {})
{
    // Passing a map, even an empty one, takes the loading constructor. The default constructor
    // sets two other colours, as newInstanceDefaults() shows.
    return std::make_unique<ChimeiCtl_MX>(saved, nullptr);
}

// What the line shows with the strip's left edge at -left: the cells, given
// by their texts in a row from the strip's start, that reach into view.
QImage expectedView(const QStringList &texts, int left)
{
    QList<Cell> cells;
    // Builds just the cells around the view, so even a name of 32,768 cells costs about ten. It
    // starts one cell early, and a cell partly left of the view gets a negative x: at left 45 the
    // first two stand at -45 and -6.
    for (qsizetype i = std::max<qsizetype>(0, left / 39 - 1); i < texts.size() && 39 * i < left + 312; ++i)
        cells << Cell{int(39 * i - left), texts[i]};
    // The line shows rows 1 to 39 of the 40 px strip, hence the copy from y = 1. Past the last
    // text the list is empty and plain background is expected.
    return expectedStrip(312, Grey, cells).copy(0, 1, 312, 39);
}

// A line whose scroll clock is in the test's hand.
struct ClockedLine
{
    int64_t t;
    std::unique_ptr<ChimeiCtl_MX> ctl = loaded();

    // The clock is installed before a name is set, so the start wait too is counted in the test's
    // time.
    explicit ClockedLine(int64_t start = 0) : t(start) { ctl->SetClock([this] { return t; }); }
    // The clock lambda holds this object's address. A copy's control would go on reading the first
    // object's t, so copying is ruled out.
    ClockedLine(const ClockedLine &) = delete;
    ClockedLine &operator=(const ClockedLine &) = delete;

    // The strip's shown left edge once the clock reads ms.
    int at(int64_t ms)
    {
        // The time is set before the step, which is taken by hand: a test gets the position for a
        // given millisecond without waiting for the frame timer.
        t = ms;
        ctl->advanceScroll();
        return ctl->stripLeft();
    }
    ChimeiCtl_MX *operator->() { return ctl.get(); }
};

}

// QtTest needs these to carry the types through its data tables with addColumn and QFETCH.
Q_DECLARE_METATYPE(Face)
Q_DECLARE_METATYPE(Cell)
Q_DECLARE_METATYPE(std::function<void(ChimeiCtl_MX &)>)

class tst_ChimeiCtl_MX : public QObject
{
    Q_OBJECT

private slots:
    // A failure here stops the run before the first test. With a substituted font the pixel
    // comparisons below would fail for reasons that have nothing to do with the control.
    void initTestCase()
    {
        QVERIFY2(GlyphSampler::faceInstalled(Face::Gothic), "IPAGothic is not installed (fonts-ipafont-gothic)");
        QVERIFY2(GlyphSampler::faceInstalled(Face::Mincho), "IPAMincho is not installed (fonts-ipafont-mincho)");
    }

    void sampleIsCrispAndInItsBox()
    {
        GlyphSampler s;
        const GlyphSampler::Sample &eki = s.sample(QStringLiteral("駅"), Face::Gothic, 13, false, 1);
        QCOMPARE(int(eki[0]), 0);  // drawn 1 px down: row 0 blank
        int lit = 0;
        for (uint16_t row : eki) {
            QCOMPARE(row >> 13 & 1, 0);  // a 13 px full-width glyph leaves column 13 blank
            lit += std::popcount(row);
        }
        // A loose floor that catches a blank or nearly blank sample, which the checks for empty
        // rows and columns would let through.
        QVERIFY(lit > 20);
        // The same key gives the same sample, a bold one more ink.
        QCOMPARE(&s.sample(QStringLiteral("駅"), Face::Gothic, 13, false, 1), &eki);
        int boldLit = 0;
        for (uint16_t row : s.sample(QStringLiteral("駅"), Face::Gothic, 13, true, 1))
            boldLit += std::popcount(row);
        QVERIFY(boldLit > lit);
        // The small は drawn 4 px down leaves rows 0..3 blank.
        const GlyphSampler::Sample &ha = s.sample(QStringLiteral("は"), Face::Gothic, 11, false, 4);
        // With an offset of 4 the first row that may hold ink is row 4.
        for (int j = 0; j < 4; ++j)
            QCOMPARE(int(ha[size_t(j)]), 0);
    }

    void dotsAreTwoByTwoOnThreePixelPitch()
    {
        auto ctl = loaded();
        QString text = QStringLiteral("駅");
        ctl->DrawDot40(30, 0, text);
        GlyphSampler s;
        const GlyphSampler::Sample &eki = s.sample(text, Face::Gothic, 13, false, 1);
        const QImage &strip = ctl->strip();
        // Fourteen rows at a pitch of 3 px need 41 px, one more than the strip has, so the checks
        // on y below guard the last row.
        for (int j = 0; j < 14; ++j)
            for (int i = 0; i < 14; ++i) {
                // Bit i of a row is column i, counted from the left.
                const bool on = eki[size_t(j)] >> i & 1;
                const int x = 30 + 3 * i, y = 3 * j;
                // The strip is 40 px high: the lower half of row 13 falls off it.
                for (int d = 0; d < 4; ++d)
                    if (y + d / 2 < strip.height())
                        QCOMPARE(strip.pixel(x + d % 2, y + d / 2), rgbOf(on ? Amber : Grey));
                // The pitch's third row and column are background.
                QCOMPARE(strip.pixel(x + 2, y), rgbOf(Grey));
                if (y + 2 < strip.height())
                    QCOMPARE(strip.pixel(x, y + 2), rgbOf(Grey));
            }
    }

    void layout_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("tsugiwaMode");
        // The expected left edge of each name cell on the strip, without the two prefix cells.
        QTest::addColumn<QList<int>>("xs");
        QTest::addColumn<int>("stripWidth");
        QTest::addColumn<bool>("scrolls");

        // A single cell is centred: (312 - 39) / 2 = 136, rounded down.
        QTest::newRow("1 cell") << 1 << 0 << QList<int>{136} << 312 << false;
        // Two cells stand one cell width in from either end: 234 + 39 = 273 = 312 - 39.
        QTest::newRow("2 cells") << 2 << 0 << QList<int>{39, 234} << 312 << false;
        QTest::newRow("3 cells") << 3 << 0 << QList<int>{39, 136, 233} << 312 << false;
        // Four cells each sit in the middle of a 78 px quarter: the first starts at (78 - 39) / 2
        // = 19, the next ones 78 px further on.
        QTest::newRow("4 cells") << 4 << 0 << QList<int>{19, 97, 175, 253} << 312 << false;
        QTest::newRow("5 cells") << 5 << 0 << QList<int>{20, 78, 136, 194, 252} << 312 << false;
        QTest::newRow("6 cells") << 6 << 0 << QList<int>{0, 55, 110, 165, 220, 275} << 312 << false;
        QTest::newRow("7 cells") << 7 << 0 << QList<int>{0, 45, 90, 135, 180, 225, 270} << 312 << false;
        // 8 x 39 = 312 fills the line exactly, so this is the longest name without a prefix that
        // stands still.
        QTest::newRow("8 cells fill the line") << 8 << 0 << QList<int>{0, 39, 78, 117, 156, 195, 234, 273} << 312 << false;
        // Once the name is too long the cells stand edge to edge and the strip grows with them: 9
        // x 39 = 351.
        QTest::newRow("9 cells scroll") << 9 << 0 << QList<int>{0, 39, 78, 117, 156, 195, 234, 273, 312} << 351 << true;
        // The prefix takes two cells, 78 px, and the name is laid out in the 234 px that remain:
        // 78 + (234 - 39) / 2 = 175.
        QTest::newRow("prefix, 1 cell") << 1 << 1 << QList<int>{175} << 312 << false;
        QTest::newRow("prefix, 2 cells") << 2 << 2 << QList<int>{97, 247} << 312 << false;
        QTest::newRow("prefix, 3 cells") << 3 << 2 << QList<int>{97, 175, 253} << 312 << false;
        QTest::newRow("prefix, 4 cells") << 4 << 2 << QList<int>{97, 151, 205, 259} << 312 << false;
        QTest::newRow("prefix, 5 cells") << 5 << 2 << QList<int>{78, 127, 176, 225, 274} << 312 << false;
        // 78 + 6 x 39 = 312, so with a prefix the line is full at six cells instead of eight.
        QTest::newRow("prefix, 6 cells fill the line") << 6 << 2 << QList<int>{78, 117, 156, 195, 234, 273} << 312 << false;
        // The prefix is part of the strip and scrolls with the name: 78 + 7 x 39 = 351.
        QTest::newRow("prefix, 7 cells scroll") << 7 << 2 << QList<int>{78, 117, 156, 195, 234, 273, 312} << 351 << true;
    }

    void layout()
    {
        QFETCH(int, cells);
        QFETCH(int, tsugiwaMode);
        QFETCH(QList<int>, xs);
        QFETCH(int, stripWidth);
        QFETCH(bool, scrolls);

        ClockedLine line;
        ChimeiCtl_MX *ctl = line.ctl.get();
        // The mode is set before the name, because the name's cells have to be laid out in the
        // room the prefix leaves.
        ctl->SetTsugiwaMode(int16_t(tsugiwaMode));
        const QString name = Kana.left(cells);
        ctl->SetChimei(name);

        QList<Cell> expected;
        // Mode 1 draws は small, 11 px high and 4 px down, mode 2 at full size. Both start it at
        // 39, and the prefix has a colour of its own.
        if (tsugiwaMode != 0) {
            expected << Cell{0, QStringLiteral("次"), Face::Gothic, TsugiwaDefault};
            expected << (tsugiwaMode == 1 ? Cell{39, QStringLiteral("は"), Face::Gothic, TsugiwaDefault, false, 11, 4}
                                          : Cell{39, QStringLiteral("は"), Face::Gothic, TsugiwaDefault});
        }
        for (int i = 0; i < cells; ++i)
            expected << Cell{xs[i], name.mid(i, 1)};
        COMPARE_STRIP(ctl->strip(), expectedStrip(stripWidth, Grey, expected));
        QCOMPARE(ctl->isScrolling(), scrolls);
        // The clock still stands at its start, so even a scrolling name has not moved yet.
        QCOMPARE(ctl->stripLeft(), 0);
    }

    void namesWithSingleByteCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tsugiwaMode");
        QTest::addColumn<QList<Cell>>("cells");
        QTest::addColumn<int>("stripWidth");

        // Pairs positions with texts one to one; both lists must have the same length.
        const auto cellsAt = [](const QList<int> &xs, const QStringList &texts) {
            QList<Cell> cells;
            for (int i = 0; i < xs.size(); ++i)
                cells << Cell{xs[i], texts[i]};
            return cells;
        };
        // The same positions as the row "5 cells" in layout_data(): once a name is cut into cells,
        // their widths no longer matter to the layout.
        const QList<int> five{20, 78, 136, 194, 252};
        // A cell holds one full-width character or up to two half-width ones
        // in a row, never one of each; the cell count follows.
        QTest::newRow("AB") << QStringLiteral("AB") << 0 << QList<Cell>{{136, QStringLiteral("AB")}} << 312;
        QTest::newRow("one byte stands as one cell") << QStringLiteral("A") << 0 << QList<Cell>{{136, QStringLiteral("A")}} << 312;
        // Three bytes but two cells, so the positions are those of a two-cell name.
        QTest::newRow("odd byte count") << QStringLiteral("駅A") << 0
                                        << QList<Cell>{{39, QStringLiteral("駅")}, {234, QStringLiteral("A")}} << 312;
        QTest::newRow("3丁目") << QStringLiteral("3丁目") << 0
                              << cellsAt({39, 136, 233}, {QStringLiteral("3"), QStringLiteral("丁"), QStringLiteral("目")}) << 312;
        QTest::newRow("1番のりば") << QStringLiteral("1番のりば") << 0
                               << cellsAt(five, {QStringLiteral("1"), QStringLiteral("番"), QStringLiteral("の"),
                                                 QStringLiteral("り"), QStringLiteral("ば")})
                               << 312;
        // Seven half-width characters make four cells, since ｴ finds no half-width partner before
        // 行. With 行 that is five cells.
        QTest::newRow("ｼﾔｸｼｮﾏｴ行") << QStringLiteral("ｼﾔｸｼｮﾏｴ行") << 0
                                   << cellsAt(five, {QStringLiteral("ｼﾔ"), QStringLiteral("ｸｼ"), QStringLiteral("ｮﾏ"),
                                                     QStringLiteral("ｴ"), QStringLiteral("行")})
                                   << 312;
        QTest::newRow("第1駐車場") << QStringLiteral("第1駐車場") << 0
                               << cellsAt(five, {QStringLiteral("第"), QStringLiteral("1"), QStringLiteral("駐"),
                                                 QStringLiteral("車"), QStringLiteral("場")})
                               << 312;
        // Positions as in the row "prefix, 5 cells": the cells are counted in the same way beside
        // the prefix.
        QTest::newRow("第1駐車場, prefix") << QStringLiteral("第1駐車場") << 2
                                       << QList<Cell>{{0, QStringLiteral("次"), Face::Gothic, TsugiwaDefault},
                                                      {39, QStringLiteral("は"), Face::Gothic, TsugiwaDefault}}
                                              + cellsAt({78, 127, 176, 225, 274},
                                                        {QStringLiteral("第"), QStringLiteral("1"), QStringLiteral("駐"),
                                                         QStringLiteral("車"), QStringLiteral("場")})
                                       << 312;
        // 13 bytes in nine cells: more than the line holds, so it scrolls.
        const QStringList nineTexts{"1", "番", "2", "番", "3", "番", "4", "番", "5"};
        QTest::newRow("nine mixed cells scroll") << QStringLiteral("1番2番3番4番5") << 0
                                                 << cellsAt({0, 39, 78, 117, 156, 195, 234, 273, 312}, nineTexts) << 351;
        // 17 bytes: the last byte is a ninth cell, on the strip, and scrolls.
        QList<Cell> nine;
        for (int i = 0; i < 8; ++i)
            nine << Cell{39 * i, Kana.mid(i, 1)};
        nine << Cell{312, QStringLiteral("Z")};
        // Eight full-width cells would just fit. The single letter needs a ninth cell of full
        // width, which makes the strip 351 px and starts the scroll.
        QTest::newRow("8 cells and a byte") << Kana.left(8) + QStringLiteral("Z") << 0 << nine << 351;
    }

    // Through the pixels the line shows as well as the strip.
    void namesWithSingleByteCharacters()
    {
        QFETCH(QString, name);
        QFETCH(int, tsugiwaMode);
        QFETCH(QList<Cell>, cells);
        QFETCH(int, stripWidth);
        ClockedLine line;
        ChimeiCtl_MX *ctl = line.ctl.get();
        ctl->SetTsugiwaMode(int16_t(tsugiwaMode));
        ctl->show();
        ctl->SetChimei(name);
        const QImage expected = expectedStrip(stripWidth, Grey, cells);
        COMPARE_STRIP(ctl->strip(), expected);
        // A strip wider than the 312 px line is what makes a name scroll.
        QCOMPARE(ctl->isScrolling(), stripWidth > 312);
        COMPARE_STRIP(ctl->grab().toImage(), expected.copy(0, 1, 312, 39));
        if (stripWidth > 312) {
            // The last cell whole in view once the strip has moved along.
            ctl->SetSpeed(200);
            // At speed 200 the strip moves 1 px a millisecond once the default wait of 1500 ms is
            // over. A 351 px strip stands at -39 at 1539 ms, with its right end on the line's
            // right edge.
            line.at(1500 + stripWidth - 312);
            COMPARE_STRIP(ctl->grab().toImage(), expected.copy(stripWidth - 312, 1, 312, 39));
        }
    }

    // A strip many times wider than the stretch of it turned into pixels at
    // once: wherever it stands, and after the jump back, the line shows it.
    void longStripShownWhereverItStands()
    {
        ClockedLine line;
        line->SetSpeed(200);
        line->SetScrollStartWait(0);
        line->show();
        QStringList texts;
        // A hundred cells at 39 px give 3900 px. The 20 kana repeat every 780 px, so neighbouring
        // cells differ and a shift by one cell would be seen.
        for (int i = 0; i < 100; ++i)
            texts << Kana.mid(i % Kana.size(), 1);
        line->SetChimei(texts.join(QString()));
        QCOMPARE(line->stripWidth(), 3900);
        // The places cover the start, the middle of a cell, both sides of a cell edge at 1248 = 32
        // x 39, the last full view, the tail leaving the line, and the blank just before the jump
        // back.
        for (int at : {0, 45, 1247, 1248, 1300, 2600, 3900 - 312, 3800, 3900 + 389}) {
            QCOMPARE(line.at(at), -at);
            COMPARE_STRIP(line->grab().toImage(), expectedView(texts, at));
        }
        // A pass is the strip's width plus 390 px long: 3900 + 390 = 4290 ms at 1 px a
        // millisecond.
        QCOMPARE(line.at(3900 + 390), 0);
        COMPARE_STRIP(line->grab().toImage(), expectedView(texts, 0));
        // With no start wait the second pass begins at the jump itself, so 2000 ms later the strip
        // stands at -2000.
        QCOMPARE(line.at(3900 + 390 + 2000), -2000);
        COMPARE_STRIP(line->grab().toImage(), expectedView(texts, 2000));
    }

    // The largest stop name a fare data file holds, 65,535 bytes, whole or
    // damaged, as the fare data reader hands it over: shown, scrolled to its
    // end and replaced like any other name.
    void largestName_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("pair");  // the text of each full cell
        QTest::addColumn<QString>("last");

        // 駅 takes two bytes, so 32,767 of them and one letter come to 65,535. The damaged row has
        // as many bytes, each shown as a half-width '?', and so gives the same number of cells.
        const QByteArray eki = *Cp932::encode(QStringLiteral("駅"));
        QTest::newRow("32,767 kanji and a letter") << eki.repeated(32767) + "A" << QStringLiteral("駅")
                                                   << QStringLiteral("A");
        // Bytes no character begins with, and a lead byte at the end: each a '?'.
        QTest::newRow("damaged") << QByteArray(65534, char(0xFD)) + char(0x81) << QStringLiteral("??")
                                 << QStringLiteral("?");
    }

    void largestName()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, pair);
        QFETCH(QString, last);
        // Holds both rows to the full size; the cell counts and the strip width below depend on
        // it.
        QCOMPARE(bytes.size(), 65535);
        QStringList texts(32767, pair);
        texts << last;

        ClockedLine line;
        line->SetSpeed(31200);  // four cells a millisecond
        line->show();
        line->SetChimei(Cp932::decodeLossy(bytes));
        // 32,767 full cells and one for the odd last byte.
        QCOMPARE(line->stripWidth(), 32768 * 39);
        QVERIFY(line->isScrolling());
        COMPARE_STRIP(line->grab().toImage(), expectedView(texts, 0));
        // The last cells in view, 8190 ms after the start wait.
        const int end = line->stripWidth() - 312;
        // The way to go is 32,768 x 39 - 312 = 1,277,640 px, and at 31200 / 200 = 156 px a
        // millisecond that takes exactly 8190 ms.
        QCOMPARE(line.at(1500 + 8190), -end);
        COMPARE_STRIP(line->grab().toImage(), expectedView(texts, end));

        line->SetChimei(QStringLiteral("駅"));
        QVERIFY(!line->isScrolling());
        // A short name brings the strip back to the line's own width after the huge one.
        QCOMPARE(line->stripWidth(), 312);
        COMPARE_STRIP(line->grab().toImage(), expectedStrip(312, Grey, {{136, QStringLiteral("駅")}}).copy(0, 1, 312, 39));
        // The long name is set again so that the empty name, too, has to replace a strip of full
        // length.
        line->SetChimei(Cp932::decodeLossy(bytes));
        line->SetChimei(QString());
        COMPARE_STRIP(line->grab().toImage(), expectedStrip(312, Grey, {}).copy(0, 1, 312, 39));
    }

    void fontRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fontMode");
        QTest::addColumn<Face>("face");

        // As the table has it, mode 2 gives Mincho to katakana and full-width letters and Gothic
        // to kanji and half-width cells; mode 3 is the reverse. Mode 4 is Mincho except for
        // full-width letters. The values outside the known modes, 5 and -1, fall back to Gothic.
        const Face G = Face::Gothic, M = Face::Mincho;
        struct Row { const char *text; int mode; Face face; };
        // 学, not 駅: the 12-dot Mincho shares most kanji with the Gothic.
        const Row rows[] = {
            {"学", 0, G}, {"学", 1, M}, {"学", 2, G}, {"学", 3, M}, {"学", 4, M}, {"学", 5, G}, {"学", -1, G},
            {"ア", 2, M}, {"ア", 3, G}, {"ア", 4, M}, {"ア", 5, G}, {"ア", -1, G},
            {"Ａ", 2, M}, {"Ａ", 3, G}, {"Ａ", 4, G}, {"Ａ", 5, G}, {"Ａ", -1, G},
            {"AB", 2, G}, {"AB", 3, M}, {"AB", 4, M}, {"AB", 5, G}, {"AB", -1, G},
        };
        for (const Row &r : rows)
            QTest::addRow("%s mode %d", r.text, r.mode) << QString::fromUtf8(r.text) << r.mode << r.face;
    }

    void fontRule()
    {
        QFETCH(QString, text);
        QFETCH(int, fontMode);
        QFETCH(Face, face);
        // Full-width letters and digits and the single-byte characters have
        // one dot design for both faces: there only the rule itself is seen.
        const bool oneDesign = text == QStringLiteral("Ａ") || text == QStringLiteral("AB");
        QVERIFY2(oneDesign || samplesDiffer(text, Face::Gothic, Face::Mincho), "the two faces must draw this text differently");

        // The rule is asked directly first and then through a drawn name. For the texts with one
        // dot design this direct check is the one that can tell the faces apart.
        QCOMPARE(ChimeiCtl_MX::faceFor(text, int16_t(fontMode)), face);
        auto ctl = loaded();
        ctl->SetFontMode(int16_t(fontMode));
        ctl->SetChimei(text);
        COMPARE_STRIP(ctl->strip(), expectedStrip(312, Grey, {{136, text, face}}));
    }

    void specialCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("丨") << QStringLiteral("丨") << QStringLiteral("ー");
        QTest::newRow("｜") << QStringLiteral("｜") << QStringLiteral("－");
        QTest::newRow("↓") << QStringLiteral("↓") << QStringLiteral("→");
        QTest::newRow("↑") << QStringLiteral("↑") << QStringLiteral("←");
        // The replacement looks at the cell's whole text, so an arrow that shares its cell with
        // another character stays as it is.
        QTest::newRow("only a whole cell") << QStringLiteral("↓A") << QStringLiteral("↓A");
    }

    void specialCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        auto ctl = loaded();
        // DrawDot40 changes the string it is given, so it gets a copy and the row's own text stays
        // as it was.
        QString cell = text;
        ctl->DrawDot40(39, 0, cell);
        QCOMPARE(cell, shown);  // written back to the caller's text
        // The picture is compared with the replacement character, so the exchange must happen
        // before the cell is sampled, not just in the returned text.
        COMPARE_STRIP(ctl->strip(), expectedStrip(312, Grey, {{39, shown}}));
    }

    void emptyCellDrawsNothing()
    {
        auto ctl = loaded();
        QString cell;
        // An empty cell must leave the strip at its plain background.
        ctl->DrawDot40(0, 0, cell);
        COMPARE_STRIP(ctl->strip(), expectedStrip(312, Grey, {}));
    }

    void boldNameRegularPrefix()
    {
        // Both characters must look different in bold, or a weight used for the wrong part would
        // go unnoticed.
        QVERIFY(samplesDiffer(QStringLiteral("駅"), Face::Gothic, Face::Gothic, false, true));
        QVERIFY(samplesDiffer(QStringLiteral("次"), Face::Gothic, Face::Gothic, false, true));
        auto ctl = loaded();
        ctl->SetFontBold(true);
        ctl->SetTsugiwaMode(2);
        // The second pass would show a weight that carried over from the bold name into the prefix
        // drawn after it.
        for (int pass = 0; pass < 2; ++pass) {  // every time, not only the first
            ctl->SetChimei(QStringLiteral("駅"));
            COMPARE_STRIP(ctl->strip(), expectedStrip(312, Grey, {{0, QStringLiteral("次"), Face::Gothic, TsugiwaDefault},
                                                                  {39, QStringLiteral("は"), Face::Gothic, TsugiwaDefault},
                                                                  {175, QStringLiteral("駅"), Face::Gothic, Amber, true}}));
        }
        // The prefix has its own bold property; FontBold alone left it regular above.
        ctl->SetTsugiwaBold(true);
        ctl->SetChimei(QStringLiteral("駅"));
        COMPARE_STRIP(ctl->strip(), expectedStrip(312, Grey, {{0, QStringLiteral("次"), Face::Gothic, TsugiwaDefault, true},
                                                              {39, QStringLiteral("は"), Face::Gothic, TsugiwaDefault, true},
                                                              {175, QStringLiteral("駅"), Face::Gothic, Amber, true}}));
    }

    void prefixFaces_data()
    {
        QTest::addColumn<int>("tsugiwaFontMode");
        QTest::addColumn<int>("tsugiwaMode");
        QTest::addColumn<Face>("tsugi");
        QTest::addColumn<Face>("ha");
        const Face G = Face::Gothic, M = Face::Mincho;
        // The columns tsugi and ha hold the expected faces of 次 and は. Modes 0 to 3 run through
        // the four combinations of the two.
        QTest::newRow("0 all Gothic") << 0 << 2 << G << G;
        QTest::newRow("1 only は Mincho") << 1 << 2 << G << M;
        QTest::newRow("2 all Mincho") << 2 << 2 << M << M;
        QTest::newRow("3 only は Gothic") << 3 << 2 << M << G;
        QTest::newRow("3, small は") << 3 << 1 << M << G;
        // Unknown: the face the sample last drew, the Mincho name cell before.
        QTest::newRow("other keeps the last face") << 9 << 2 << M << M;
    }

    void prefixFaces()
    {
        QFETCH(int, tsugiwaFontMode);
        QFETCH(int, tsugiwaMode);
        QFETCH(Face, tsugi);
        QFETCH(Face, ha);
        // The 12-dot faces share the design of 次; は tells them apart.
        QVERIFY(samplesDiffer(QStringLiteral("は"), Face::Gothic, Face::Mincho));
        auto ctl = loaded();
        // The first name is drawn in Mincho and without a prefix, so Mincho is the face last used
        // when the prefix is drawn. An unknown prefix mode takes that one over; the known modes
        // must not be affected by it.
        ctl->SetFontMode(1);
        ctl->SetChimei(QStringLiteral("駅"));
        ctl->SetTsugiwaFontMode(int16_t(tsugiwaFontMode));
        ctl->SetTsugiwaMode(int16_t(tsugiwaMode));
        ctl->SetChimei(QStringLiteral("駅"));
        const bool small = tsugiwaMode == 1;
        // The small は is expected 11 px high and 4 px down, the full one 13 px and 1 px down. The
        // name cell at 175 is the place of a single cell beside a prefix.
        COMPARE_STRIP(ctl->strip(),
                      expectedStrip(312, Grey, {{0, QStringLiteral("次"), tsugi, TsugiwaDefault},
                                                {39, QStringLiteral("は"), ha, TsugiwaDefault, false, small ? 11 : 13, small ? 4 : 1},
                                                {175, QStringLiteral("駅"), Face::Mincho}}));
    }

    void prefixKeepsTheFaceItLastUsed()
    {
        auto ctl = loaded();
        ctl->SetTsugiwaMode(2);
        ctl->SetTsugiwaFontMode(1);  // は in Mincho
        // 次 is drawn in Gothic and は after it in Mincho, so Mincho is the face the sampler is left
        // with.
        ctl->DrawTsugiwa();
        // Setting the back colour wipes the strip, even to the same colour, so that no dots of the
        // first drawing remain in the comparison.
        ctl->SetBackColor(Grey);
        ctl->SetTsugiwaFontMode(9);
        // Mode 9 chooses no face, so both characters come out in Mincho. は is the proof, since 次
        // looks the same in both 12-dot faces.
        ctl->DrawTsugiwa();
        COMPARE_STRIP(ctl->strip(), expectedStrip(312, Grey, {{0, QStringLiteral("次"), Face::Mincho, TsugiwaDefault},
                                                              {39, QStringLiteral("は"), Face::Mincho, TsugiwaDefault}}));
    }

    void smallHaIsSmallerAndLower()
    {
        GlyphSampler s;
        const auto &small = s.sample(QStringLiteral("は"), Face::Gothic, 11, false, 4);
        const auto &smallAtTop = s.sample(QStringLiteral("は"), Face::Gothic, 11, false, 1);
        const auto &full = s.sample(QStringLiteral("は"), Face::Gothic, 13, false, 1);
        // The offsets 4 and 1 differ by three rows, so row j of the low sample must equal row j -
        // 3 of the high one: the offset moves the glyph and does not reshape it.
        for (int j = 3; j < 14; ++j)
            QCOMPARE(small[size_t(j)], smallAtTop[size_t(j - 3)]);
        // Counts from the first to the last row with ink. The bounds in the loops keep a blank
        // sample from running out of the array.
        auto height = [](const GlyphSampler::Sample &x) {
            int first = 0, last = 13;
            while (first < 14 && !x[size_t(first)]) ++first;
            while (last >= 0 && !x[size_t(last)]) --last;
            return last - first;
        };
        QVERIFY(height(small) < height(full));
    }

    void emptyNameBlanksTheLine()
    {
        auto ctl = loaded();
        ctl->SetChimei(QStringLiteral("駅"));
        // A name is drawn first, so the empty one has dots to remove.
        ctl->SetChimei(QString());
        COMPARE_STRIP(ctl->strip(), expectedStrip(312, Grey, {}));
        QVERIFY(!ctl->isScrolling());
    }

    void backColorClearsForeColorWaits()
    {
        auto ctl = loaded();
        ctl->SetChimei(QStringLiteral("駅"));
        // The new colour is kept for the next drawing; the dots already on the strip stay amber.
        ctl->SetForeColor(Units::rgb(0, 255, 0));
        COMPARE_STRIP(ctl->strip(), expectedStrip(312, Grey, {{136, QStringLiteral("駅")}}));
        // The back colour acts at once: it fills the strip and takes the name with it, until
        // SetChimei draws again with both new colours.
        ctl->SetBackColor(Units::rgb(0, 0, 96));
        COMPARE_STRIP(ctl->strip(), expectedStrip(312, Units::rgb(0, 0, 96), {}));
        ctl->SetChimei(QStringLiteral("駅"));
        COMPARE_STRIP(ctl->strip(),
                      expectedStrip(312, Units::rgb(0, 0, 96), {{136, QStringLiteral("駅"), Face::Gothic, Units::rgb(0, 255, 0)}}));
        QVERIFY(ctl->BackColor() == Units::rgb(0, 0, 96));
    }

    void appearanceClearsTheStrip()
    {
        auto ctl = loaded();
        ctl->SetChimei(QStringLiteral("駅"));
        // Changing the appearance blanks the strip like a new back colour does, while the colour
        // itself stays.
        ctl->SetAppearance(0);
        COMPARE_STRIP(ctl->strip(), expectedStrip(312, Grey, {}));
    }

    void lineShowsTheStripOnePixelUp()
    {
        auto ctl = loaded();
        ctl->show();
        ctl->SetChimei(QStringLiteral("駅"));
        // The format a grab returns depends on the platform, so it is brought to RGB32 before the
        // pixels are compared.
        const QImage shown = ctl->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The line is 39 px high and the strip 40, so one strip row is out of view; the comparison
        // below shows that it is the top one.
        QCOMPARE(shown.size(), QSize(312, 39));
        COMPARE_STRIP(shown, expectedStrip(312, Grey, {{136, QStringLiteral("駅")}}).copy(0, 1, 312, 39));
    }

    // Scrolling, with the clock in the test's hand.

    void scrollPositionsOverTime()
    {
        // Starting at 1000 instead of 0 shows that the wait is counted from the moment the name is
        // set, not from the clock's zero.
        ClockedLine line(1000);
        line->SetSpeed(200);  // 1 px a millisecond
        line->SetScrollStartWait(100);
        line->SetChimei(Kana.left(10));  // 390 px strip
        QVERIFY(line->isScrolling());    // and SetChimei has returned

        QCOMPARE(line.at(1050), 0);   // the start wait
        QCOMPARE(line.at(1099), 0);
        // 1000 + 100 ends the wait. At that very millisecond the strip has not moved yet.
        QCOMPARE(line.at(1100), 0);
        QCOMPARE(line.at(1110), -10);
        QCOMPARE(line.at(1111), -11);
        QCOMPARE(line.at(1500), -400);
        // The right end 390 px past the left edge: -780 is the last place.
        QCOMPARE(line.at(1879), -779);
        // 780 px after the start at 1100: the strip is back at the left edge instead of standing
        // at -780.
        QCOMPARE(line.at(1880), 0);
        QCOMPARE(line.at(1979), 0);   // the pause after the pass
        // The second pass starts at 1880 + 100 = 1980.
        QCOMPARE(line.at(1990), -10);
        // A frame late by a long way still lands in the right place.
        QCOMPARE(line.at(1980 + 780 + 100 + 5), -5);
    }

    void slowSpeedInFractionsOfAPixel()
    {
        ClockedLine line;
        line->SetChimei(Kana.left(12));  // Speed 5, ScrollStartWait 1500 as loaded
        QCOMPARE(line.at(1500), 0);
        // At 0.025 px a millisecond one pixel takes 40 ms, so the parts of a pixel have to be
        // kept; dropped, they would hold the strip still.
        QCOMPARE(line.at(1500 + 1000), -25);  // 5 / 200 px a millisecond
        QCOMPARE(line.at(1500 + 4000), -100);
    }

    void speedReadAtEveryStep()
    {
        ClockedLine line;
        line->SetSpeed(200);
        line->SetScrollStartWait(0);
        line->SetChimei(Kana.left(10));
        QCOMPARE(line.at(10), -10);
        // The clock moves on without a step, so SetSpeed itself has to settle the 5 ms since the
        // last one. At 20 the strip has gone 15 px at the old speed and 5 x 2 = 10 at the new, 25
        // in all; the new speed applied from 10 on would give 30.
        line.t = 15;
        line->SetSpeed(400);  // the steps until now went at the old speed
        QCOMPARE(line.at(20), -25);
        // A new wait counts from the next pause on.
        line->SetScrollStartWait(50);
        // From 20 to 397 the strip moves 377 x 2 = 754 px, and 25 + 754 = 779.
        QCOMPARE(line.at(397), -779);
        // The full 780 px fall at 397.5 ms, and the return is counted from 398. The new wait of 50
        // then ends at 448, and the 2 ms up to 450 give -4.
        QCOMPARE(line.at(398), 0);
        QCOMPARE(line.at(447), 0);
        QCOMPARE(line.at(450), -4);
    }

    void speedZeroBecomesOne()
    {
        ClockedLine line;
        line->SetSpeed(0);
        line->SetScrollStartWait(10);
        line->SetChimei(Kana.left(9));
        // A step during the wait moves nothing and leaves the speed as it was set.
        line.at(5);
        QCOMPARE(int(line->Speed()), 0);  // raised when the first step is due
        // At speed 1 a pixel takes 200 ms, so the first one is due 200 ms after the wait of 10.
        QCOMPARE(line.at(10 + 200), -1);
        // The property itself is raised, not just the value used for the step.
        QCOMPARE(int(line->Speed()), 1);
    }

    void noWaitRestartsAtOnce()
    {
        ClockedLine line;
        line->SetSpeed(200);
        line->SetScrollStartWait(0);
        line->SetChimei(Kana.left(9));  // 351 px: back at 741
        // 351 + 390 = 741 px for a whole pass; with no wait the strip is moving again 10 ms later.
        QCOMPARE(line.at(741), 0);
        QCOMPARE(line.at(751), -10);
    }

    // Past the strip's end the line is blank until the strip comes back: it
    // is shown blank once, and the frame timer sleeps until then.
    void blankLineIsShownOnce()
    {
        ClockedLine line;
        line->SetSpeed(200);
        line->SetScrollStartWait(0);
        line->SetChimei(Kana.left(10));  // 390 px: blank from -390 on, back at 780
        int shown = 0;
        // Counts how often the line announces a changed picture, which need not be as often as the
        // strip's position changes.
        connect(line.ctl.get(), &ChimeiCtl_MX::ShownChanged, this, [&shown] { ++shown; });
        QCOMPARE(line.at(389), -389);
        // Restarted here, because the steps before the strip leaves the line have a picture of
        // their own to show.
        shown = 0;
        // Up to 774 the position goes on counting at each step, but the blank line looks the same,
        // so the first blank step alone may signal.
        for (int t = 390; t < 780; t += 16)
            QCOMPARE(line.at(t), -t);
        QCOMPARE(shown, 1);
        QCOMPARE(line.at(780), 0);
        // The return of the strip is the second change.
        QCOMPARE(shown, 2);
    }

    void blankLineSleepsUntilTheStripComesBack()
    {
        auto ctl = loaded();
        QElapsedTimer clock;
        clock.start();
        QList<int64_t> readings;
        // Each reading of the clock is noted with its time. Since the control has to ask the clock
        // to make a step, the list shows when it was awake.
        ctl->SetClock([&] {
            readings << clock.elapsed();
            return readings.last();
        });
        ctl->SetSpeed(200);
        ctl->SetScrollStartWait(0);
        ctl->SetChimei(Kana.left(10));
        // Waits past 780 ms, when the strip is due back, so a control that fell asleep for good
        // fails here instead of passing the count below.
        QTRY_VERIFY_WITH_TIMEOUT(!readings.isEmpty() && readings.last() >= 800, 5000);
        // Frames every 16 ms until the line is blank at 390 ms; then none.
        const auto during = std::count_if(readings.begin(), readings.end(), [](int64_t t) { return t > 430 && t < 760; });
        // The window from 430 to 760 ms keeps clear of the blank at 390 and the return at 780, to
        // allow for late timers. One reading inside it is tolerated; a frame every 16 ms would
        // give about twenty.
        QVERIFY2(during <= 1, qPrintable(QString::number(during)));
    }

    void newNameTakesOver()
    {
        ClockedLine line;
        line->SetSpeed(200);
        line->SetScrollStartWait(100);
        line->SetChimei(Kana.left(10));
        QCOMPARE(line.at(150), -50);

        // The kana 11 to 19 share no character with the first name, so leftover dots of the old
        // name would show.
        const QString second = Kana.mid(10, 9);
        line->SetChimei(second);
        QCOMPARE(line->stripLeft(), 0);  // at once, at the left edge
        QList<Cell> cells;
        for (int i = 0; i < 9; ++i)
            cells << Cell{39 * i, second.mid(i, 1)};
        COMPARE_STRIP(line->strip(), expectedStrip(351, Grey, cells));
        // Its own pause from now on; the old scroll never moves the strip again.
        QCOMPARE(line.at(249), 0);
        // The second name was set at 150, so its wait ends at 250 and the strip has moved 10 px at
        // 260.
        QCOMPARE(line.at(260), -10);

        line->SetChimei(QStringLiteral("駅"));
        QVERIFY(!line->isScrolling());
        QCOMPARE(line->stripLeft(), 0);
        // Long after the old pass would have gone on, a name that fits must still stand at the
        // left edge.
        QCOMPARE(line.at(2000), 0);
    }

    void emptyNameEndsTheScroll()
    {
        ClockedLine line;
        line->SetSpeed(200);
        line->SetScrollStartWait(0);
        line->SetChimei(Kana.left(10));
        QCOMPARE(line.at(30), -30);
        line->SetChimei(QString());
        QVERIFY(!line->isScrolling());
        QCOMPARE(line->stripLeft(), 0);
        QCOMPARE(line.at(100), 0);
        // An empty name blanks the strip but keeps its width: it is still the 390 px of the name
        // before, while a short name brings it back to 312.
        COMPARE_STRIP(line->strip(), expectedStrip(390, Grey, {}));
    }

    void scrolledLineOnScreen()
    {
        ClockedLine line;
        line->SetSpeed(200);
        line->SetScrollStartWait(0);
        line->show();
        line->SetChimei(Kana.left(10));
        // 45 px is one cell and 6 px, so the left edge of the view cuts through the second cell.
        line.at(45);
        const QImage shown = line->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QList<Cell> cells;
        for (int i = 0; i < 10; ++i)
            cells << Cell{39 * i, Kana.mid(i, 1)};
        COMPARE_STRIP(shown, expectedStrip(390, Grey, cells).copy(45, 1, 312, 39));
    }

    void frameTimerMovesTheStrip()
    {
        // The real clock and timer: the scroll runs after SetChimei returned.
        auto ctl = loaded();
        // 10 px a millisecond. A whole pass takes 78 ms, and the strip then starts over, so the
        // test asks for some position left of 0 and not for a certain one.
        ctl->SetSpeed(2000);
        ctl->SetScrollStartWait(0);
        ctl->SetChimei(Kana.left(10));
        // Without a turn of the event loop the timer cannot have fired, so the strip still stands
        // at its start.
        QCOMPARE(ctl->stripLeft(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ctl->stripLeft() < 0, 2000);
    }

    // Properties and persistence.

    void settersSignalTheirName_data()
    {
        QTest::addColumn<QString>("name");
        // The setter to call travels in the table as a function, so one test body serves all
        // twelve properties. Each row sets a value other than the default; a default would not be
        // stored and the last check would fail.
        QTest::addColumn<std::function<void(ChimeiCtl_MX &)>>("set");
        using F = std::function<void(ChimeiCtl_MX &)>;
        QTest::newRow("BackColor") << "BackColor" << F([](ChimeiCtl_MX &c) { c.SetBackColor(1); });
        QTest::newRow("ForeColor") << "ForeColor" << F([](ChimeiCtl_MX &c) { c.SetForeColor(1); });
        QTest::newRow("FontMode") << "FontMode" << F([](ChimeiCtl_MX &c) { c.SetFontMode(1); });
        QTest::newRow("FontBold") << "FontBold" << F([](ChimeiCtl_MX &c) { c.SetFontBold(true); });
        QTest::newRow("Appearance") << "Appearance" << F([](ChimeiCtl_MX &c) { c.SetAppearance(0); });
        QTest::newRow("Mode") << "Mode" << F([](ChimeiCtl_MX &c) { c.SetMode(1); });
        QTest::newRow("Speed") << "Speed" << F([](ChimeiCtl_MX &c) { c.SetSpeed(7); });
        QTest::newRow("ScrollStartWait") << "ScrollStartWait" << F([](ChimeiCtl_MX &c) { c.SetScrollStartWait(7); });
        QTest::newRow("TsugiwaMode") << "TsugiwaMode" << F([](ChimeiCtl_MX &c) { c.SetTsugiwaMode(1); });
        QTest::newRow("TsugiwaColor") << "TsugiwaColor" << F([](ChimeiCtl_MX &c) { c.SetTsugiwaColor(1); });
        QTest::newRow("TsugiwaFontMode") << "TsugiwaFontMode" << F([](ChimeiCtl_MX &c) { c.SetTsugiwaFontMode(1); });
        QTest::newRow("TsugiwaBold") << "TsugiwaBold" << F([](ChimeiCtl_MX &c) { c.SetTsugiwaBold(true); });
    }

    void settersSignalTheirName()
    {
        QFETCH(QString, name);
        QFETCH(std::function<void(ChimeiCtl_MX &)>, set);
        auto ctl = loaded();
        QSignalSpy spy(ctl.get(), &ChimeiCtl_MX::PropertyChanged);
        set(*ctl);
        // Exactly one signal per call, and its argument is the property's name, the same that
        // serves as the key in the saved map.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), name);
        QVERIFY(ctl->WriteProperties().contains(name));
    }

    void tsugiwaModeSetter_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("2") << 2 << 2;
        // Values outside 0 to 2 are stored as 0, which means no prefix; they are not clamped to
        // the nearest mode.
        QTest::newRow("3") << 3 << 0;
        QTest::newRow("-1") << -1 << 0;
    }

    void tsugiwaModeSetter()
    {
        QFETCH(int, value);
        QFETCH(int, stored);
        auto ctl = loaded();
        ctl->SetTsugiwaMode(int16_t(value));
        QCOMPARE(int(ctl->TsugiwaMode()), stored);
    }

    void newInstanceDefaults()
    {
        // The default constructor stands for a control newly placed, as opposed to one loaded from
        // saved properties. It sets two colours that differ from the saved defaults, so these two
        // are written and the other properties are left out.
        ChimeiCtl_MX ctl;
        QCOMPARE(ctl.size(), QSize(312, 39));
        QCOMPARE(int(ctl.Speed()), 5);
        QCOMPARE(ctl.ScrollStartWait(), 1500);
        QCOMPARE(ctl.TsugiwaColor(), 7977471u);
        QCOMPARE(int(ctl.Appearance()), 1);
        // The look as laid out: dark grey strip, light orange dots.
        QCOMPARE(ctl.WriteProperties(), (QVariantMap{{"BackColor", Units::rgb(64, 64, 64)}, {"ForeColor", 8438015u}}));
    }

    void defaultsAreNotStored()
    {
        auto ctl = loaded();
        // A property missing from the map means its default. That is why a control loaded from an
        // empty map has nothing to write.
        QVERIFY(ctl->WriteProperties().isEmpty());
        QCOMPARE(ctl->BackColor(), Grey);
        QCOMPARE(ctl->ForeColor(), Amber);
        QCOMPARE(ctl->TsugiwaColor(), TsugiwaDefault);
    }

    void savedConfigurationRoundTrip()
    {
        auto a = loaded();
        // Each property gets a value that differs from its default, or it would be left out of the
        // map.
        a->SetBackColor(0x102030);
        a->SetForeColor(0x405060);
        a->SetSpeed(300);
        a->SetScrollStartWait(20);
        a->SetMode(3);
        a->SetAppearance(0);
        a->SetFontMode(4);
        a->SetFontBold(true);
        a->SetTsugiwaMode(1);
        a->SetTsugiwaColor(0x708090);
        a->SetTsugiwaFontMode(2);
        a->SetTsugiwaBold(true);
        const QVariantMap saved = a->WriteProperties();
        // Checked on its own, because a property that is not written would be missing from both
        // maps, and comparing them would not reveal it.
        QCOMPARE(saved.size(), 12);
        auto b = loaded(saved);
        QCOMPARE(b->WriteProperties(), saved);
        QCOMPARE(int(b->Speed()), 300);
        QCOMPARE(int(b->TsugiwaFontMode()), 2);
        // The saved back colour is on the strip straight after loading, but no prefix, although
        // its mode is on: drawing waits for SetChimei.
        COMPARE_STRIP(b->strip(), expectedStrip(312, 0x102030, {}));  // loading draws nothing
    }

    void loadingSkipsTheSetters()
    {
        // SetTsugiwaMode would turn 7 into 0. Loading takes the stored value as it is, and a speed
        // of 0 also stays until a scroll step needs it.
        auto ctl = loaded({{"TsugiwaMode", 7}, {"Speed", 0}});
        QCOMPARE(int(ctl->TsugiwaMode()), 7);
        QCOMPARE(int(ctl->Speed()), 0);
    }

    void pressOnTheLineIsTheLines()
    {
        auto ctl = loaded();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // A new event starts out accepted, so it is ignored first; otherwise the check below would
        // pass without the control doing anything.
        press.ignore();
        QCoreApplication::sendEvent(ctl.get(), &press);
        QVERIFY(press.isAccepted());
    }
};

// Creates the application object that the widgets and fonts need. The moc output is included below
// because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(tst_ChimeiCtl_MX)
#include "tst_ChimeiCtl_MX.moc"
