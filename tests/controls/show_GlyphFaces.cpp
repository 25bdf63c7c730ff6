// Draws the same stop names with every candidate face of the stop-name line,
// dot by dot as the line shows them, side by side, to choose the faces by
// eye. Writes one picture per role (Gothic and Mincho, plain and bold).
// Usage: controls_show_GlyphFaces OUTDIR (writes OUTDIR/glyph-faces-gothic.png and so on)
#include "controls/DotFace.h"
#include "controls/GlyphSampler.h"
#include "platform/Cp932.h"
#include "platform/Faces.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <functional>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

namespace {

using Sample = GlyphSampler::Sample;
using Face = GlyphSampler::Face;

// Cells of different kinds are mixed on purpose: dense kanji, kana, full-width letters, half-width
// katakana and digits, and names that change width midway. The longest, 聖マリアンナ医科大学, fills the ten
// cells of CellsShown; strip() would drop an eleventh.
const char *const Names[] = {
    "駅前", "桜ヶ丘三丁目", "県立総合運動公園前", "市役所・中央図書館", "学園都市線北口",
    "東京駅八重洲口", "鷺沼車庫", "髙島屋前", "山﨑町", "藤澤橋",
    "蘆花恒春園", "鶴見警察署", "観音寺", "讃岐醤油工場前", "鬱金通り",
    "第2ターミナル", "国道246号", "ＪＲ新横浜", "ＮＨＫ放送センター", "ｼﾞｮｲﾌﾙ本町",
    "ﾊﾞｽﾀｰﾐﾅﾙ", "ｺﾐｭﾆﾃｨｾﾝﾀｰ", "3丁目", "12号棟", "B棟前",
    "みなとみらい", "ひばりが丘団地", "さくら通り", "メディカルセンター", "ショッピングモール",
    "聖マリアンナ医科大学", "綱島温泉", "麴町四丁目", "議事堂前", "霞ケ関",
    "鑓水", "厩橋", "新宿駅西口", "系統設定", "City Hall前",
};
constexpr int CellsShown = 10;
// 13 sample columns at 3 px each. Column 13 of a sample therefore starts on the first pixel of the
// next cell.
constexpr int CellWidth = 39;
constexpr int LineHeight = 40;

QString character(char32_t cp) { return QString::fromUcs4(&cp, 1); }

// A name cut as the line cuts it: a full-width character alone, up to two
// consecutive half-width ones together.
QStringList cells(const QString &name)
{
    QStringList out;
    bool open = false;  // the last cell holds one half-width character
    // Walking code points rather than UTF-16 units keeps a character outside the basic plane in
    // one piece.
    for (uint cp : name.toUcs4()) {
        const QString c = character(cp);
        // One CP932 byte marks a half-width character. A character without an encoding falls back
        // to the two bytes "xx" and so takes a cell to itself, like a full-width one.
        const bool half = Cp932::encode(c).value_or(QByteArray("xx")).size() == 1;
        if (half && open) {
            out.last() += c;
            open = false;
        } else {
            out << c;
            // A full-width character closes the cell, so 国道246号 becomes 国, 道, 24, 6, 号: the 6
            // stays alone because 号 cannot join it.
            open = half;
        }
    }
    return out;
}

// A candidate: draws one cell text into a 14 x 14 sample.
struct Candidate
{
    QString title;
    std::function<Sample(const QString &)> draw;
};

// Lights a dot where the pixel came out exactly black, so a grey edge pixel left by smoothing
// counts as unlit.
Sample outlineQt(const QString &text, Face face, bool bold, QFont::HintingPreference hinting)
{
    QImage img(14, 14, QImage::Format_RGB32);
    img.fill(Qt::white);
    QFont f = GlyphSampler::font(face, 13, bold);
    f.setHintingPreference(hinting);
    {
        QPainter p(&img);
        p.setFont(f);
        p.setPen(Qt::black);
        // The point given to drawText is the baseline, so 1 + ascent puts the top of the text line
        // at row 1 and leaves row 0 to the blank top row.
        p.drawText(QPointF(0, 1 + QFontMetrics(f).ascent()), text);
    }
    Sample s{};
    // Bit i of row j is column i, lowest bit leftmost. Each candidate returns this layout, and
    // strip() reads it.
    for (int j = 0; j < 14; ++j)
        for (int i = 0; i < 14; ++i)
            if (img.pixel(i, j) == qRgb(0, 0, 0))
                s[size_t(j)] |= uint16_t(1u << i);
    return s;
}

// The outline face through FreeType's own hinter for one-bit rendering.
struct AutoHinted
{
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    int ascent = 0;
    // ascentPx is Qt's own ascent for the 13 px font, so these glyphs stand on the same baseline
    // as those of outlineQt().
    AutoHinted(const char *path, int ascentPx) : ascent(ascentPx)
    {
        FT_Init_FreeType(&lib);
        FT_New_Face(lib, path, 0, &face);
        FT_Set_Pixel_Sizes(face, 0, 13);
    }
    Sample draw(const QString &text, bool bold) const
    {
        Sample s{};
        int pen = 0;
        for (uint cp : text.toUcs4()) {
            // The forced auto-hinter replaces the font's own hints and aims at one-bit output. A
            // character that fails to load is skipped and takes no width.
            if (FT_Load_Char(face, cp, FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_MONO) != 0)
                continue;
            // Emboldening changes the loaded outline, so it has to come before the rendering.
            if (bold)
                FT_GlyphSlot_Embolden(face->glyph);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO);
            const FT_GlyphSlot g = face->glyph;
            for (unsigned y = 0; y < g->bitmap.rows; ++y)
                for (unsigned x = 0; x < g->bitmap.width; ++x) {
                    // bitmap_top counts upwards from the baseline: with ascent 11 and bitmap_top
                    // 10, the first bitmap row lands on sample row 1 + 11 - 10 = 2.
                    const int row = 1 + ascent - g->bitmap_top + int(y), col = pen + g->bitmap_left + int(x);
                    // FreeType packs one-bit rows with the leftmost pixel in the highest bit, the
                    // sample in the lowest, hence the bit by bit copy. Dots outside the 14 x 14
                    // box are dropped before they can index or shift out of range.
                    if (row >= 0 && row < 14 && col >= 0 && col < 14
                        && (g->bitmap.buffer[y * unsigned(g->bitmap.pitch) + (x >> 3)] & (0x80 >> (x & 7))))
                        s[size_t(row)] |= uint16_t(1u << col);
                }
            // The advance is in 64ths of a pixel.
            pen += int(g->advance.x >> 6);
        }
        return s;
    }
};

// A dot face placed with its box's top-left at (left, top) in the sample;
// rows outside 1..13 are lost. Characters the face lacks stay blank here.
Sample dots(const QString &text, const DotFace &full, const DotFace &half, int left, int top)
{
    Sample s{};
    int pen = left;
    for (uint cp : text.toUcs4()) {
        const auto code = DotFace::codeOf(character(cp));
        const DotFace &face = code && code->fullWidth ? full : half;
        const auto g = code ? face.glyph(code->value) : std::nullopt;
        // A missing glyph leaves a gap as wide as the full-width face is high, even for a
        // half-width character.
        if (!g) {
            pen += full.height();
            continue;
        }
        for (int j = 0; j < face.height(); ++j) {
            const int row = top + j;
            // For a face 14 dots high, top 0 loses its first row here, and top 1 loses its last,
            // which would land on row 14.
            if (row < 1 || row > 13)
                continue;
            // Shifting by a negative count is undefined, so a pen left of the box shifts right
            // instead: at -1 the glyph's column 0 is cut. The mask below keeps 14 columns.
            const uint32_t bits = pen >= 0 ? uint32_t(g->rows[size_t(j)]) << pen : uint32_t(g->rows[size_t(j)]) >> -pen;
            s[size_t(row)] |= uint16_t(bits & 0x3FFF);
        }
        pen += g->advance;
    }
    return s;
}

QImage strip(const Candidate &c)
{
    const int names = int(std::size(Names));
    QImage img(CellsShown * CellWidth, names * (LineHeight + 4), QImage::Format_RGB32);
    img.fill(QColor(40, 40, 40));
    for (int n = 0; n < names; ++n) {
        const int y0 = n * (LineHeight + 4);
        // The temporary painter ends with this statement, before setPixel writes to the same
        // image.
        QPainter(&img).fillRect(0, y0, img.width(), LineHeight - 1, QColor(128, 128, 128));
        const QStringList cs = cells(QString::fromUtf8(Names[n]));
        for (int k = 0; k < cs.size() && k < CellsShown; ++k) {
            const Sample s = c.draw(cs[k]);
            // The picture stands one pixel higher than the samples' 3 px grid, so row 0 would
            // start above the line. Row 13 starts at y0 + 38 and loses its lower half to the
            // bounds check.
            for (int j = 1; j < 14; ++j)
                for (int i = 0; i < 14; ++i)
                    if (s[size_t(j)] >> i & 1)
                        for (int d = 0; d < 4; ++d) {
                            const int x = k * CellWidth + 3 * i + d % 2, y = y0 + 3 * j - 1 + d / 2;
                            if (x < img.width() && y < y0 + LineHeight - 1)
                                img.setPixel(x, y, qRgb(255, 192, 128));
                        }
        }
    }
    return img;
}

// The list must not be empty: the first candidate's strip sets the size for all columns and is
// then reused for column 0 instead of being drawn twice.
void writeRole(const QString &path, const QString &role, const QList<Candidate> &candidates)
{
    const int gap = 16, head = 28;
    const QImage first = strip(candidates.first());
    QImage out(candidates.size() * (first.width() + gap), first.height() + head, QImage::Format_RGB32);
    out.fill(QColor(40, 40, 40));
    QPainter p(&out);
    QFont f(Faces::pGothic());
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(Qt::white);
    for (int c = 0; c < candidates.size(); ++c) {
        const int x = c * (first.width() + gap);
        p.drawText(QRect(x, 0, first.width(), head), Qt::AlignCenter, role + QStringLiteral(": ") + candidates[c].title);
        p.drawImage(x, head, c == 0 ? first : strip(candidates[c]));
    }
    // The painter is ended so that the image is complete and released before it is saved.
    p.end();
    out.save(path);
}

}

int main(int argc, char **argv)
{
    // Fonts and their metrics need the application object, so it comes before the first of them.
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: %s OUTDIR", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString misc = QStringLiteral("/usr/share/fonts/X11/misc/");
    struct Role { QString title; Face face; bool bold; QString k14, h14; const char *ttf; };
    // Both faces name the same half-width 14-dot files, so half-width cells of the 14-dot
    // candidates look alike in Gothic and Mincho.
    const Role roles[] = {
        {QStringLiteral("Gothic"), Face::Gothic, false, "shnmk14", "shnm7x14r", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"},
        {QStringLiteral("Gothic bold"), Face::Gothic, true, "shnmk14b", "shnm7x14rb", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"},
        {QStringLiteral("Mincho"), Face::Mincho, false, "shnmk14min", "shnm7x14r", "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf"},
        {QStringLiteral("Mincho bold"), Face::Mincho, true, "shnmk14minb", "shnm7x14rb", "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf"},
    };
    for (const Role &r : roles) {
        auto file = [&](const QString &n) { return misc + n + QStringLiteral(".pcf.gz"); };
        // The candidates' lambdas copy these shared pointers, which keeps the faces alive as long
        // as a candidate can still draw.
        auto k14 = std::make_shared<DotFace>(file(r.k14));
        auto h14 = std::make_shared<DotFace>(file(r.h14));
        auto ah = std::make_shared<AutoHinted>(r.ttf, QFontMetrics(GlyphSampler::font(r.face, 13, false)).ascent());
        auto sampler = std::make_shared<GlyphSampler>();
        const Face face = r.face;
        const bool bold = r.bold;
        const QList<Candidate> candidates{
            {QStringLiteral("outline, full hinting"), [=](const QString &t) { return outlineQt(t, face, bold, QFont::PreferFullHinting); }},
            {QStringLiteral("outline, no hinting"), [=](const QString &t) { return outlineQt(t, face, bold, QFont::PreferNoHinting); }},
            {QStringLiteral("outline, auto-hinted"), [=](const QString &t) { return ah->draw(t, bold); }},
            {QStringLiteral("12-dot at (1, 1), the line's"), [=](const QString &t) { return sampler->sample(t, face, 13, bold, 1); }},
            {QStringLiteral("14-dot, top row cut"), [=](const QString &t) { return dots(t, *k14, *h14, -1, 0); }},
            {QStringLiteral("14-dot, bottom row cut"), [=](const QString &t) { return dots(t, *k14, *h14, -1, 1); }},
        };
        // "Gothic bold" gives glyph-faces-gothic-bold.png.
        writeRole(out.filePath(QStringLiteral("glyph-faces-") + r.title.toLower().replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".png")), r.title, candidates);
    }
    return 0;
}
