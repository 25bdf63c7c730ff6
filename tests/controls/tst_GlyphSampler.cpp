// The stop-name line's characters come from the faces designed dot by dot:
// each lit dot of a cell is a dot of the chosen face's own bitmap, its 12 x 12
// box one column in and one row down; a character those faces lack comes
// from the JIS X 0213 faces, and one those lack too falls back to the
// outline face; bold is the bold design; the font rule picks the Gothic or
// Mincho design by code.
#include "DotFaceBits.h"

#include "controls/ChimeiCtl_MX.h"
#include "controls/DotFace.h"
#include "controls/GlyphSampler.h"
#include "platform/Units.h"

#include <QFontMetrics>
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

// A cell written as rows of '#' (lit) and '.' (dark), top row first.
Bits cellOf(const QStringList &rows)
{
    Bits bits{};
    for (int j = 0; j < rows.size(); ++j)
        for (int i = 0; i < rows[j].size(); ++i)
            if (rows[j][i] == u'#')
                bits[size_t(j)] |= uint16_t(1u << i);
    return bits;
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
        for (const char *file : {"K12-2004-1", "K12-2000-2"})
            QVERIFY2(DotFace(QStringLiteral("/usr/share/fonts/X11/misc/%1.pcf.gz").arg(QLatin1String(file))).isOpen(),
                     "the 12-dot JIS X 0213 faces are not installed (xfonts-jisx0213)");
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
            // Characters the 12-dot faces lack, by their JIS X 0213 plane
            // and code: one plain design for every face and weight, its box
            // one column further left. 﨑 and 德 are extension kanji of
            // CP932, ① of its NEC row; 麴 and 丂 are not in CP932.
            const Row plane1[] = {{"﨑", 0x4F72}, {"德", 0x7445}, {"①", 0x2D21}, {"麴", 0x7E6F}};
            for (const Row &k : plane1)
                QTest::addRow("%s %s", k.text, r.name) << QString::fromUtf8(k.text) << r.fontMode << r.bold
                                                       << QList<Glyph>{{QStringLiteral("K12-2004-1"), k.code, -1}};
            QTest::addRow("丂 %s", r.name) << QStringLiteral("丂") << r.fontMode << r.bold
                                           << QList<Glyph>{{QStringLiteral("K12-2000-2"), 0x2122, -1}};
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

    // 﨑 of 山﨑町 dot by dot, as the 12-dot JIS X 0213 face draws it: in the
    // middle of the cell as the other faces' characters stand, not drawn by
    // the outline face.
    void extensionKanjiInItsDesign()
    {
        const Bits expected = cellOf({
            QStringLiteral(".............."),
            QStringLiteral(".............."),
            QStringLiteral("...#....#....."),
            QStringLiteral("...#.#######.."),
            QStringLiteral(".#.#..#...#..."),
            QStringLiteral(".#.#.#.#.#...."),
            QStringLiteral(".#.#.#######.."),
            QStringLiteral(".#.#.#....#..."),
            QStringLiteral(".#.#.####.#..."),
            QStringLiteral(".######.#.#..."),
            QStringLiteral(".#...####.#..."),
            QStringLiteral("......#.#.#..."),
            QStringLiteral(".........##..."),
            QStringLiteral(".............."),
        });
        for (const int16_t fontMode : {0, 1}) {
            const QByteArray diff = difference(drawnCell(QStringLiteral("﨑"), fontMode, false), expected);
            QVERIFY2(diff.isEmpty(), diff.constData());
        }
    }

    // Each face is asked in turn: the 12-dot face chosen, the JIS X 0213
    // faces, the outline face. Every row's character is also held by the
    // faces after the one that must draw it, drawn differently there.
    void facesAreAskedInOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Face>("face");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("drawnBy");  // 0 the 12-dot face, 1 JIS X 0213, 2 the outline face
        QTest::newRow("駅 Gothic") << QStringLiteral("駅") << Face::Gothic << false << 0;
        QTest::newRow("ア Mincho bold") << QStringLiteral("ア") << Face::Mincho << true << 0;
        QTest::newRow("﨑 Gothic") << QStringLiteral("﨑") << Face::Gothic << false << 1;
        QTest::newRow("德 Mincho bold") << QStringLiteral("德") << Face::Mincho << true << 1;
        QTest::newRow("髙 Gothic") << QStringLiteral("髙") << Face::Gothic << false << 2;
        QTest::newRow("髙 Mincho bold") << QStringLiteral("髙") << Face::Mincho << true << 2;
    }

    void facesAreAskedInOrder()
    {
        QFETCH(QString, text);
        QFETCH(Face, face);
        QFETCH(bool, bold);
        QFETCH(int, drawnBy);
        std::array<std::optional<Bits>, 3> by;
        if (const std::optional<DotFace::Code> code = DotFace::codeOf(text)) {
            const char *file = face == Face::Mincho ? (bold ? "shnmk12minb" : "shnmk12min") : (bold ? "shnmk12b" : "shnmk12");
            by[0] = facesOwn({{QLatin1String(file), code->value}});
        }
        if (const std::optional<DotFace::PlaneCode> code = DotFace::jisX0213CodeOf(text))
            by[1] = facesOwn({{code->plane == 1 ? QStringLiteral("K12-2004-1") : QStringLiteral("K12-2000-2"), code->value, -1}});
        // The outline face at 12 px, its left edge one column in.
        if (QFontMetrics(GlyphSampler::font(face, 12, bold)).inFontUcs4(text.toUcs4().first())) {
            Bits outline = GlyphSampler().sample(text, face, 12, bold, 1);
            for (uint16_t &row : outline)
                row = uint16_t(row << 1 & 0x3FFF);
            by[2] = outline;
        }
        for (int i = 0; i < drawnBy; ++i)
            QVERIFY2(!by[size_t(i)], "a face before the one expected holds the character");
        for (int i = drawnBy; i < 3; ++i)
            QVERIFY2(by[size_t(i)] && litCount(*by[size_t(i)]) > 10, "a face from the one expected on lacks the character");
        for (int i = drawnBy + 1; i < 3; ++i)
            QVERIFY(*by[size_t(i)] != *by[size_t(drawnBy)]);
        const QByteArray diff = difference(drawnCell(text, face == Face::Mincho ? 1 : 0, bold), *by[size_t(drawnBy)]);
        QVERIFY2(diff.isEmpty(), diff.constData());
    }

    void missingCharacterFallsBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Face>("face");
        QTest::addColumn<bool>("bold");
        // 髙 and 靑 are IBM extension kanji of CP932 that JIS X 0213 lacks
        // too; 𩿗 is in neither, and beyond 16 bits.
        for (const char *t : {"髙", "靑", "𩿗"}) {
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
        QVERIFY2(!DotFace::jisX0213CodeOf(text), "JIS X 0213 has this character: pick one it lacks");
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
