#include "controls/GlyphSampler.h"

#include "controls/DotFace.h"
#include "platform/Faces.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QtDebug>
#include <memory>

namespace {

// Where the dot faces' box stands in the sample: one column in, so that a
// 12-dot character sits in the middle of the cell's 13 columns.
constexpr int DotLeft = 1;
// The outline face draws a character the dot faces lack at the size of
// their box.
constexpr int FallbackPixels = 12;

// The JIS X 0213 faces leave their first column blank where the others
// leave their last: drawn one column further left, they line up with them.
constexpr int JisX0213Shift = 1;

enum DotFaceFile {
    Gothic12, Gothic12Bold, Mincho12, Mincho12Bold, Half12, Half12Bold, JisX0213Plane1, JisX0213Plane2,
    DotFaceFiles
};

// The dot faces are read once for the process, when first used, and shared
// by every sampler: unpacking one costs milliseconds.
const DotFace &dotFace(DotFaceFile which)
{
    static const char *const files[DotFaceFiles] = {"shnmk12",   "shnmk12b",   "shnmk12min", "shnmk12minb",
                                                    "shnm6x12r", "shnm6x12rb", "K12-2004-1", "K12-2000-2"};
    static std::array<std::unique_ptr<DotFace>, DotFaceFiles> faces;
    std::unique_ptr<DotFace> &face = faces[which];
    if (!face) {
        face = std::make_unique<DotFace>(QStringLiteral("/usr/share/fonts/X11/misc/%1.pcf.gz")
                                             .arg(QLatin1String(files[which])));
        if (!face->isOpen())
            qWarning("GlyphSampler: dot face %s is not installed; the stop names use the outline faces",
                     files[which]);
    }
    return *face;
}

const DotFace &fullWidthFace(GlyphSampler::Face face, bool bold)
{
    if (face == GlyphSampler::Face::Mincho)
        return dotFace(bold ? Mincho12Bold : Mincho12);
    return dotFace(bold ? Gothic12Bold : Gothic12);
}

// Single-byte characters have one half-width design for both faces.
const DotFace &halfWidthFace(bool bold) { return dotFace(bold ? Half12Bold : Half12); }

// A character's glyph from the dot faces and where its box stands, relative
// to the place of a character of the face chosen.
struct DotGlyph
{
    const DotFace *face;
    DotFace::Glyph glyph;
    int shift;
};

// From the face chosen, else from the JIS X 0213 faces, which have one plain
// design for every face: their bold would be blots at 12 dots, so bold
// cells take it as it is. Nothing when neither holds the character.
std::optional<DotGlyph> dotGlyph(const QString &character, GlyphSampler::Face face, bool bold)
{
    if (const std::optional<DotFace::Code> code = DotFace::codeOf(character)) {
        const DotFace &chosen = code->fullWidth ? fullWidthFace(face, bold) : halfWidthFace(bold);
        if (const std::optional<DotFace::Glyph> glyph = chosen.glyph(code->value))
            return DotGlyph{&chosen, *glyph, 0};
    }
    if (const std::optional<DotFace::PlaneCode> code = DotFace::jisX0213CodeOf(character)) {
        const DotFace &extended = dotFace(code->plane == 1 ? JisX0213Plane1 : JisX0213Plane2);
        if (const std::optional<DotFace::Glyph> glyph = extended.glyph(code->value))
            return DotGlyph{&extended, *glyph, -JisX0213Shift};
    }
    return std::nullopt;
}

}

QString GlyphSampler::family(Face face)
{
    return face == Face::Mincho ? Faces::mincho() : Faces::gothic();
}

QFont GlyphSampler::font(Face face, int pixelSize, bool bold)
{
    QFont f(family(face));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    // Crisp, identical on every run: no smoothing, no other face's glyphs.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

bool GlyphSampler::faceInstalled(Face face)
{
    return QFontInfo(font(face, 13, false)).family() == family(face);
}

bool GlyphSampler::dotFacesInstalled(Face face)
{
    return fullWidthFace(face, false).isOpen() && fullWidthFace(face, true).isOpen()
           && halfWidthFace(false).isOpen() && halfWidthFace(true).isOpen();
}

const GlyphSampler::Sample &GlyphSampler::sample(const QString &text, Face face, int pixelSize, bool bold, int top)
{
    Key key{text, face, pixelSize, bold, top};
    auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd())
        it = m_cache.insert(key, draw(key));
    return *it;
}

void GlyphSampler::drawOutline(const QString &text, const QFont &f, int x, int top)
{
    QPainter p(&m_image);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QPointF(x, top + QFontMetrics(f).ascent()), text);
}

GlyphSampler::Sample GlyphSampler::draw(const Key &key)
{
    bool &checked = m_checked[key.face == Face::Mincho ? 1 : 0];
    if (!checked && !faceInstalled(key.face))
        qWarning("GlyphSampler: face %s is not installed; the stop names use a fallback face",
                 qPrintable(family(key.face)));
    checked = true;
    m_image.fill(Qt::white);
    Sample s{};
    if (key.pixelSize != CellPixels) {
        drawOutline(key.text, font(key.face, key.pixelSize, key.bold), 0, key.top);
    } else {
        const QFont fallback = font(key.face, FallbackPixels, key.bold);
        int x = DotLeft;
        for (const uint point : key.text.toUcs4()) {
            const char32_t c = point;
            const QString character = QString::fromUcs4(&c, 1);
            const std::optional<DotGlyph> dots = dotGlyph(character, key.face, key.bold);
            if (!dots) {
                drawOutline(character, fallback, x, key.top);
                x += QFontMetrics(fallback).horizontalAdvance(character);
                continue;
            }
            const int left = x + dots->shift;
            for (int j = 0; j < dots->face->height(); ++j) {
                const int row = key.top + j;
                if (row >= 0 && row < Size && left >= 0 && left < Size)
                    s[size_t(row)] |= uint16_t((uint32_t(dots->glyph.rows[size_t(j)]) << left) & ((1u << Size) - 1));
            }
            x += dots->glyph.advance;
        }
    }
    for (int j = 0; j < Size; ++j) {
        const auto *line = reinterpret_cast<const QRgb *>(m_image.constScanLine(j));
        for (int i = 0; i < Size; ++i)
            if (line[i] == qRgb(0, 0, 0))
                s[size_t(j)] |= uint16_t(1u << i);
    }
    return s;
}
