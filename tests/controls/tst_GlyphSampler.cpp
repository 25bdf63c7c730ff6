// The stop-name line's characters come from the faces designed dot by dot:
// each lit dot of a cell is a dot of the chosen face's own bitmap, its 12 x 12
// box one column in and one row down; a character those faces lack falls
// back to the outline face; bold is the bold design; the font rule picks
// the Gothic or Mincho design by code.
#include "DotFaceBits.h"

#include "controls/ChimeiCtl_MX.h"
#include "controls/DotFace.h"
#include "controls/GlyphSampler.h"
#include "platform/Units.h"

#include <QTest>

using Face = GlyphSampler::Face;
using Bits = GlyphSampler::Sample;
using namespace DotFaceBits;

namespace {

constexpr uint32_t Amber = 48895;    // the dots of a line loaded with its defaults
constexpr int CellX = 39;            // the second cell of the strip

// The dots of the cell drawn at (CellX, 0), read off the strip.
Bits cellOnStrip(const QImage &strip)
{
    Bits bits{};
    for (int j = 0; j < GlyphSampler::Size; ++j)
        for (int i = 0; i < GlyphSampler::Size; ++i)
            if (strip.pixel(CellX + 3 * i, 3 * j) == Units::toQColor(Amber).rgb())
                bits[size_t(j)] |= uint16_t(1u << i);
    return bits;
}

// Where two cells differ first, for a readable failure.
QByteArray difference(const Bits &actual, const Bits &expected)
{
    for (int j = 0; j < GlyphSampler::Size; ++j)
        for (int i = 0; i < GlyphSampler::Size; ++i)
            if ((actual[size_t(j)] ^ expected[size_t(j)]) >> i & 1)
                return QStringLiteral("dot (%1, %2) is %3, expected %4")
                    .arg(i).arg(j)
                    .arg(actual[size_t(j)] >> i & 1 ? "lit" : "dark", expected[size_t(j)] >> i & 1 ? "lit" : "dark")
                    .toUtf8();
    return {};
}

Bits drawnCell(const QString &text, int16_t fontMode, bool bold)
{
    ChimeiCtl_MX line(QVariantMap{}, nullptr);
    line.SetFontMode(fontMode);
    line.SetFontBold(bold);
    QString cell = text;
    line.DrawDot40(CellX, 0, cell);
    return cellOnStrip(line.strip());
}

}

Q_DECLARE_METATYPE(Face)
Q_DECLARE_METATYPE(QList<Glyph>)

class tst_GlyphSampler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(GlyphSampler::dotFacesInstalled(Face::Gothic), "the 12-dot faces are not installed (xfonts-shinonome)");
        QVERIFY2(GlyphSampler::dotFacesInstalled(Face::Mincho), "the 12-dot faces are not installed (xfonts-shinonome)");
    }

    void dotsAreTheFacesOwn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fontMode");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QList<Glyph>>("glyphs");

        // JIS X 0208 codes of the 12-dot faces, JIS X 0201 of the half-width one.
        struct Row { const char *text; unsigned code; };
        const Row kanji[] = {{"駅", 0x3158}, {"桜", 0x3A79}, {"学", 0x3358}, {"系", 0x374F},
                             {"館", 0x345B}, {"書", 0x3D71}, {"鷺", 0x3A6D}, {"次", 0x3C21}};
        const Row others[] = {{"は", 0x244F}, {"ア", 0x2522}, {"Ａ", 0x2341}, {"ー", 0x213C}, {"・", 0x2126}};
        struct Role { const char *name; int fontMode; bool bold; const char *file; };
        const Role roles[] = {{"Gothic", 0, false, "shnmk12"}, {"Gothic bold", 0, true, "shnmk12b"},
                              {"Mincho", 1, false, "shnmk12min"}, {"Mincho bold", 1, true, "shnmk12minb"}};
        for (const Role &r : roles) {
            for (const Row &k : kanji)
                QTest::addRow("%s %s", k.text, r.name) << QString::fromUtf8(k.text) << r.fontMode << r.bold
                                                       << QList<Glyph>{{QLatin1String(r.file), k.code}};
            for (const Row &k : others)
                QTest::addRow("%s %s", k.text, r.name) << QString::fromUtf8(k.text) << r.fontMode << r.bold
                                                       << QList<Glyph>{{QLatin1String(r.file), k.code}};
            // Single-byte characters: one half-width design for both faces,
            // two of them side by side in a cell.
            const QLatin1String half(r.bold ? "shnm6x12rb" : "shnm6x12r");
            QTest::addRow("ｶﾞ %s", r.name) << QStringLiteral("ｶﾞ") << r.fontMode << r.bold
                                            << QList<Glyph>{{half, 0xB6}, {half, 0xDE}};
            QTest::addRow("A3 %s", r.name) << QStringLiteral("A3") << r.fontMode << r.bold
                                            << QList<Glyph>{{half, 0x41}, {half, 0x33}};
            QTest::addRow("ﾙ %s", r.name) << QStringLiteral("ﾙ") << r.fontMode << r.bold << QList<Glyph>{{half, 0xD9}};
        }
        // The font rule by code: kanji against the other double-byte
        // characters, with characters whose two designs differ.
        QTest::newRow("mode 2: 学 Gothic") << QStringLiteral("学") << 2 << false << QList<Glyph>{{"shnmk12", 0x3358}};
        QTest::newRow("mode 2: ア Mincho") << QStringLiteral("ア") << 2 << false << QList<Glyph>{{"shnmk12min", 0x2522}};
        QTest::newRow("mode 3: 学 Mincho") << QStringLiteral("学") << 3 << false << QList<Glyph>{{"shnmk12min", 0x3358}};
        QTest::newRow("mode 3: ア Gothic") << QStringLiteral("ア") << 3 << true << QList<Glyph>{{"shnmk12b", 0x2522}};
        QTest::newRow("mode 4: 学 Mincho") << QStringLiteral("学") << 4 << true << QList<Glyph>{{"shnmk12minb", 0x3358}};
        QTest::newRow("mode 4: ア Mincho") << QStringLiteral("ア") << 4 << false << QList<Glyph>{{"shnmk12min", 0x2522}};
        QTest::newRow("mode 5: 学 Gothic") << QStringLiteral("学") << 5 << false << QList<Glyph>{{"shnmk12", 0x3358}};
    }

    void dotsAreTheFacesOwn()
    {
        QFETCH(QString, text);
        QFETCH(int, fontMode);
        QFETCH(bool, bold);
        QFETCH(QList<Glyph>, glyphs);
        const std::optional<Bits> expected = facesOwn(glyphs);
        QVERIFY2(expected, "the face file lacks the code");
        QVERIFY(litCount(*expected) >= 3);
        const Bits drawn = drawnCell(text, int16_t(fontMode), bold);
        const QByteArray diff = difference(drawn, *expected);
        QVERIFY2(diff.isEmpty(), diff.constData());
    }

    // 駅 of the 12-dot Gothic written out dot by dot, read from the font
    // file apart from the project's reader: the anchor of the rows above,
    // whose dots that reader gives.
    void oneGlyphDotByDot()
    {
        const char *const design[12] = {
            "............",
            "#####.#####.",
            "#.#...#...#.",
            "####..#...#.",
            "#.#...#####.",
            "####..#.#...",
            "#.#...#.#...",
            "#####.#.#...",
            "....#.#..#..",
            "#.#.#.#..#..",
            "#...#.#...#.",
            "..##.#.....#",
        };
        Bits expected{};
        for (int j = 0; j < 12; ++j)
            for (int i = 0; i < 12; ++i)
                if (design[j][i] == '#')
                    expected[size_t(1 + j)] |= uint16_t(1u << (1 + i));
        const std::optional<Bits> own = facesOwn({{QStringLiteral("shnmk12"), 0x3158}});
        QVERIFY(own);
        QByteArray diff = difference(*own, expected);
        QVERIFY2(diff.isEmpty(), diff.constData());
        diff = difference(drawnCell(QStringLiteral("駅"), 0, false), expected);
        QVERIFY2(diff.isEmpty(), diff.constData());
    }

    void theFacesDrawThemDifferently_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *t : {"学", "ア", "は", "中", "ー"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }

    // Bold is its own design, and Gothic and Mincho differ, for the
    // characters the rule above is checked with. (The 12-dot Mincho shares
    // most kanji, the full-width letters and digits with the Gothic: 駅, 次
    // and Ａ are drawn alike.)
    void theFacesDrawThemDifferently()
    {
        QFETCH(QString, text);
        GlyphSampler s;
        const Bits gothic = s.sample(text, Face::Gothic, 13, false, 1);
        const Bits gothicBold = s.sample(text, Face::Gothic, 13, true, 1);
        const Bits mincho = s.sample(text, Face::Mincho, 13, false, 1);
        const Bits minchoBold = s.sample(text, Face::Mincho, 13, true, 1);
        QVERIFY(gothic != mincho);
        QVERIFY(gothic != gothicBold);
        QVERIFY(mincho != minchoBold);
        QVERIFY(litCount(gothicBold) > litCount(gothic));
        QVERIFY(litCount(minchoBold) > litCount(mincho));
    }

    void missingCharacterFallsBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Face>("face");
        QTest::addColumn<bool>("bold");
        // 髙 and 﨑 are IBM extension kanji of CP932; 麴 is not in CP932 at all.
        for (const char *t : {"髙", "﨑", "麴"}) {
            QTest::addRow("%s Gothic", t) << QString::fromUtf8(t) << Face::Gothic << false;
            QTest::addRow("%s Mincho bold", t) << QString::fromUtf8(t) << Face::Mincho << true;
        }
    }

    void missingCharacterFallsBack()
    {
        QFETCH(QString, text);
        QFETCH(Face, face);
        QFETCH(bool, bold);
        const std::optional<DotFace::Code> code = DotFace::codeOf(text);
        if (code) {
            const DotFace shnmk12(QStringLiteral("/usr/share/fonts/X11/misc/shnmk12.pcf.gz"));
            QVERIFY2(!shnmk12.glyph(code->value), "the dot face has this character: pick one it lacks");
        }
        const Bits drawn = drawnCell(text, face == Face::Mincho ? 1 : 0, bold);
        QVERIFY2(litCount(drawn) > 30, QByteArray::number(litCount(drawn)).constData());
        // Drawn in the dot faces' box: row 0 and column 13 stay dark.
        QCOMPARE(int(drawn[0]), 0);
        for (uint16_t row : drawn)
            QCOMPARE(row >> 13 & 1, 0);
        // Plain and bold differ for the fallback too.
        GlyphSampler s;
        QVERIFY(s.sample(text, face, 13, !bold, 1) != s.sample(text, face, 13, bold, 1));
    }

    void fallbackStandsBesideDotCharacters()
    {
        // A half-width character and a character the faces lack share a cell:
        // the half-width one from its face at x = 1, the other after it.
        const std::optional<Bits> half = facesOwn({{QStringLiteral("shnm6x12r"), 0x41}});
        QVERIFY(half);
        const Bits drawn = drawnCell(QStringLiteral("A髙"), 0, false);
        for (int j = 0; j < GlyphSampler::Size; ++j)
            QCOMPARE(drawn[size_t(j)] & 0x7F, (*half)[size_t(j)]);
        int right = 0;
        for (uint16_t row : drawn)
            right += std::popcount(unsigned(row >> 7));
        QVERIFY(right > 10);
    }

    void prefixIsDrawnFromTheDotFaces()
    {
        ChimeiCtl_MX line(QVariantMap{}, nullptr);
        line.SetTsugiwaMode(2);
        line.SetTsugiwaFontMode(2);  // all Mincho
        line.SetChimei(QStringLiteral("駅"));
        const std::optional<Bits> tsugi = facesOwn({{QStringLiteral("shnmk12min"), 0x3C21}});
        QVERIFY(tsugi);
        const QRgb dot = Units::toQColor(line.TsugiwaColor()).rgb();
        for (int j = 0; j < GlyphSampler::Size; ++j)
            for (int i = 0; i < GlyphSampler::Size - 1; ++i)
                QCOMPARE(line.strip().pixel(3 * i, 3 * j) == dot, bool((*tsugi)[size_t(j)] >> i & 1));
    }
};

QTEST_MAIN(tst_GlyphSampler)
#include "tst_GlyphSampler.moc"
