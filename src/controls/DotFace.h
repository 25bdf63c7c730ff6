#pragma once
// A face designed dot by dot for a fixed grid: a PCF bitmap font opened
// directly with FreeType (fontconfig hides such faces from the toolkit).
// Its glyphs are indexed by their code in the font's own character set:
// the JIS X 0208 code (row and column bytes 0x21..0x7E) for a full-width
// face, the JIS X 0201 byte for a half-width one, the row and column bytes
// within one plane for a JIS X 0213 face.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

struct FT_LibraryRec_;
struct FT_FaceRec_;

class DotFace
{
public:
    static constexpr int MaxRows = 16;

    // Bit i of row j is dot (i, j) of the face's box, the box's top-left at (0, 0).
    struct Glyph
    {
        std::array<uint16_t, MaxRows> rows{};
        int advance = 0;  // dots to the next character's box
    };

    // Opens the font file; a missing or unreadable file gives a face that
    // holds no glyph.
    explicit DotFace(const QString &path);
    ~DotFace();
    DotFace(const DotFace &) = delete;
    DotFace &operator=(const DotFace &) = delete;

    bool isOpen() const { return m_face != nullptr; }
    int height() const { return m_height; }
    // The glyph of the code; nothing when the face lacks it.
    std::optional<Glyph> glyph(unsigned code) const;

    // The code of a character in the faces' character sets, from its CP932
    // form: the JIS X 0208 code of a double-byte character (full-width
    // face), the byte of a single-byte one (half-width face). Nothing for
    // a character CP932 lacks.
    struct Code
    {
        unsigned value;
        bool fullWidth;
    };
    static std::optional<Code> codeOf(const QString &character);

    // The plane (1 or 2) of a character in JIS X 0213 and its code there,
    // row and column bytes 0x21..0x7E. Nothing for a character JIS X 0213
    // lacks, and for the single-byte ones.
    struct PlaneCode
    {
        int plane;
        unsigned value;
    };
    static std::optional<PlaneCode> jisX0213CodeOf(const QString &character);

private:
    QByteArray m_data;  // the font file, unpacked; the face reads from it
    FT_LibraryRec_ *m_library = nullptr;
    FT_FaceRec_ *m_face = nullptr;
    int m_height = 0;
    int m_ascent = 0;
};
