#include "controls/DotFace.h"

#include "platform/Cp932.h"

#include <QFile>

#include <iconv.h>
#include <zlib.h>

#include <ft2build.h>
#include FT_FREETYPE_H

DotFace::DotFace(const QString &path)
{
    if (FT_Init_FreeType(&m_library) != 0) {
        m_library = nullptr;
        return;
    }
    // Read whole, unpacked: glyphs are then loaded from memory, not by
    // seeking back and forth in a compressed stream.
    gzFile file = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return;
    char chunk[65536];
    int n;
    while ((n = gzread(file, chunk, sizeof chunk)) > 0)
        m_data.append(chunk, n);
    const bool complete = n == 0;
    gzclose(file);
    FT_Face face = nullptr;
    if (!complete || FT_New_Memory_Face(m_library, reinterpret_cast<const FT_Byte *>(m_data.constData()),
                                        FT_Long(m_data.size()), 0, &face) != 0)
        return;
    // A bitmap face of one size and one character set: its only charmap
    // maps the set's codes to glyphs.
    if (face->num_fixed_sizes < 1 || face->num_charmaps < 1 || FT_Select_Size(face, 0) != 0
        || FT_Set_Charmap(face, face->charmaps[0]) != 0 || face->available_sizes[0].height > MaxRows) {
        FT_Done_Face(face);
        return;
    }
    m_face = face;
    m_height = face->available_sizes[0].height;
    m_ascent = int(face->size->metrics.ascender >> 6);
}

DotFace::~DotFace()
{
    if (m_face)
        FT_Done_Face(m_face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

std::optional<DotFace::Glyph> DotFace::glyph(unsigned code) const
{
    if (!m_face)
        return std::nullopt;
    const FT_UInt index = FT_Get_Char_Index(m_face, code);
    if (index == 0 || FT_Load_Glyph(m_face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
        return std::nullopt;
    const FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap &bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return std::nullopt;
    Glyph g;
    g.advance = int(slot->advance.x >> 6);
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const int row = m_ascent - slot->bitmap_top + int(y);
        if (row < 0 || row >= MaxRows)
            continue;
        const unsigned char *line = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        for (unsigned x = 0; x < bitmap.width; ++x) {
            const int column = slot->bitmap_left + int(x);
            if (column >= 0 && column < 16 && (line[x >> 3] & (0x80u >> (x & 7))))
                g.rows[size_t(row)] |= uint16_t(1u << column);
        }
    }
    return g;
}

std::optional<DotFace::Code> DotFace::codeOf(const QString &character)
{
    const std::optional<QByteArray> bytes = Cp932::encode(character);
    if (!bytes || bytes->isEmpty() || bytes->size() > 2)
        return std::nullopt;
    const unsigned lead = uchar(bytes->at(0));
    if (bytes->size() == 1)
        return Code{lead, false};
    // Shift-JIS to the JIS row and column. Codes past JIS X 0208 (the
    // extension rows) come out past row 0x74 and no face holds them.
    const unsigned trail = uchar(bytes->at(1));
    unsigned row = (lead - (lead <= 0x9F ? 0x70u : 0xB0u)) << 1;
    unsigned column;
    if (trail < 0x9F) {
        row -= 1;
        column = trail - (trail >= 0x80 ? 0x20u : 0x1Fu);
    } else {
        column = trail - 0x7E;
    }
    return Code{row << 8 | column, true};
}

std::optional<DotFace::PlaneCode> DotFace::jisX0213CodeOf(const QString &character)
{
    const QByteArray utf8 = character.toUtf8();
    iconv_t cd = iconv_open("EUC-JISX0213", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char out[8];
    char *src = const_cast<char *>(utf8.constData());
    size_t srcLeft = size_t(utf8.size());
    char *dst = out;
    size_t dstLeft = sizeof out;
    // The converter holds back a character that may combine with the next
    // one: the second call hands it out.
    const bool converted = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1)
                           && iconv(cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1);
    iconv_close(cd);
    const auto bytes = reinterpret_cast<const uchar *>(out);
    const size_t n = size_t(dst - out);
    // EUC: plane 1 is two bytes 0xA1..0xFE, plane 2 the same after 0x8F.
    const auto inPlane = [](uchar b) { return b >= 0xA1 && b <= 0xFE; };
    if (!converted || srcLeft != 0)
        return std::nullopt;
    if (n == 2 && inPlane(bytes[0]) && inPlane(bytes[1]))
        return PlaneCode{1, unsigned(bytes[0] & 0x7F) << 8 | (bytes[1] & 0x7Fu)};
    if (n == 3 && bytes[0] == 0x8F && inPlane(bytes[1]) && inPlane(bytes[2]))
        return PlaneCode{2, unsigned(bytes[1] & 0x7F) << 8 | (bytes[2] & 0x7Fu)};
    return std::nullopt;
}
