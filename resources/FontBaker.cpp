// A build step: draws the glyphs of the faces the displays and the strip bay
// ask for from font files named by their full paths, unsmoothed, and writes
// them as C++ tables (see BakedFonts.h). The font system of the machine that
// runs the program is never asked, so every machine draws the same pixels.
//
//   font_baker <output.cpp> <face> <height> <font file> [<face> <height> <font file> ...]
//
// A bitmap font file (PCF) gives its own strike; an outline font is drawn
// with its em at the height in pixels, as the character heights of the
// displays' fonts mean it.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Cp1252.h"

namespace {

struct Glyph {
    bool present = false;
    int left = 0;  // of the bitmap from the pen
    int top = 0;   // of the bitmap above the baseline
    int advance = 0;
    int width = 0;
    int rows = 0;
    std::vector<unsigned char> lit;  // width * rows
};

struct Face {
    std::string name;
    int height = 0;
    std::string path;
    int ascent = 0;   // cell rows above the baseline
    int descent = 0;  // cell rows below it
    Glyph glyphs[256];
};

// Bytes that are characters: not the controls, not the five bytes
// Windows-1252 leaves undefined (they map to C1 controls).
bool IsCharacter(unsigned char byte, char32_t code)
{
    return byte >= 32 && byte != 127 && !(code >= 0x80 && code <= 0x9F);
}

bool Fail(const std::string& message)
{
    std::fprintf(stderr, "font_baker: %s\n", message.c_str());
    return false;
}

bool Bake(FT_Library library, Face& face)
{
    FT_Face ft = nullptr;
    if (FT_New_Face(library, face.path.c_str(), 0, &ft) != 0)
        return Fail("cannot read the font file " + face.path);
    bool scalable = FT_IS_SCALABLE(ft);
    if (scalable) {
        if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(face.height)) != 0)
            return Fail("cannot size " + face.path);
    } else {
        if (ft->num_fixed_sizes < 1 || FT_Select_Size(ft, 0) != 0)
            return Fail("no bitmap strike in " + face.path);
    }
    face.ascent = static_cast<int>((ft->size->metrics.ascender + 32) >> 6);
    face.descent = static_cast<int>((-ft->size->metrics.descender + 32) >> 6);
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    int baked = 0;
    for (int byte = 0; byte < 256; ++byte) {
        char32_t code = platform::Cp1252CodePoint(static_cast<unsigned char>(byte));
        if (!IsCharacter(static_cast<unsigned char>(byte), code))
            continue;
        FT_UInt index = FT_Get_Char_Index(ft, code);
        if (index == 0 || FT_Load_Glyph(ft, index, flags) != 0)
            continue;
        FT_GlyphSlot slot = ft->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        Glyph& glyph = face.glyphs[byte];
        glyph.present = true;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        glyph.lit.assign(static_cast<size_t>(glyph.width * glyph.rows), 0);
        for (int y = 0; y < glyph.rows; ++y) {
            const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            for (int x = 0; x < glyph.width; ++x) {
                bool lit = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x / 8] & (0x80 >> (x % 8))) != 0
                                                                    : row[x] >= 128;
                glyph.lit[static_cast<size_t>(y * glyph.width + x)] = lit ? 1 : 0;
            }
        }
        // A glyph reaching past the font's ascent or descent grows the cell:
        // clipping it would break the glyph.
        if (glyph.rows > 0) {
            face.ascent = std::max(face.ascent, glyph.top);
            face.descent = std::max(face.descent, glyph.rows - glyph.top);
        }
        ++baked;
    }
    FT_Done_Face(ft);
    if (face.glyphs['?'].present == false || face.glyphs['A'].present == false)
        return Fail(face.path + " lacks the basic Latin letters");
    std::printf("font_baker: \"%s\" %d from %s: %d glyphs in a cell of %d rows (%d below the baseline)\n",
                face.name.c_str(), face.height, face.path.c_str(), baked, face.ascent + face.descent, face.descent);
    return true;
}

// One face as a table of glyphs over one array of bits.
void Write(std::ostream& out, const Face& face, int number)
{
    const int cellHeight = face.ascent + face.descent;
    std::vector<unsigned char> bits;
    std::ostringstream entries;
    for (int byte = 0; byte < 256; ++byte) {
        const Glyph& glyph = face.glyphs[byte];
        if (!glyph.present) {
            entries << "    {0, 0, 0, false},\n";
            continue;
        }
        // The cell starts at the pen; a bitmap that starts left of the pen
        // moves right instead of losing columns.
        int shift = std::max(0, -glyph.left);
        int width = std::max(glyph.advance, glyph.left + shift + glyph.width);
        width = std::clamp(width, 1, 255);
        size_t offset = bits.size();
        std::vector<unsigned char> cell(static_cast<size_t>(width * cellHeight), 0);
        for (int y = 0; y < glyph.rows; ++y) {
            int row = face.ascent - glyph.top + y;
            for (int x = 0; x < glyph.width; ++x) {
                int column = glyph.left + shift + x;
                if (row >= 0 && row < cellHeight && column < width && glyph.lit[static_cast<size_t>(y * glyph.width + x)])
                    cell[static_cast<size_t>(row * width + column)] = 1;
            }
        }
        bits.resize(offset + (cell.size() + 7) / 8, 0);
        for (size_t i = 0; i < cell.size(); ++i) {
            if (cell[i])
                bits[offset + i / 8] |= static_cast<unsigned char>(0x80 >> (i % 8));
        }
        entries << "    {" << offset << ", " << width << ", " << std::clamp(glyph.advance, 0, 255) << ", true},\n";
    }
    out << "const unsigned char kBits" << number << "[] = {";
    for (size_t i = 0; i < bits.size(); ++i)
        out << (i % 20 == 0 ? "\n    " : " ") << static_cast<int>(bits[i]) << ",";
    out << "\n    0};\n";
    out << "const BakedGlyphEntry kGlyphs" << number << "[256] = {\n" << entries.str() << "};\n\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || (argc - 2) % 3 != 0) {
        std::fprintf(stderr, "usage: font_baker <output.cpp> <face> <height> <font file> ...\n");
        return 2;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "font_baker: FreeType did not start\n");
        return 1;
    }
    // The classic hinting of TrueType outlines, whose grid fitting is what
    // makes unsmoothed glyphs whole; fixed here so that the pixels do not
    // change with the library's default.
    FT_UInt classic = 35;
    FT_Property_Set(library, "truetype", "interpreter-version", &classic);

    std::vector<Face> faces(static_cast<size_t>((argc - 2) / 3));
    for (size_t i = 0; i < faces.size(); ++i) {
        Face& face = faces[i];
        face.name = argv[2 + 3 * i];
        face.height = std::atoi(argv[3 + 3 * i]);
        face.path = argv[4 + 3 * i];
        if (face.height < 1 || !Bake(library, face))
            return 1;
    }
    FT_Done_FreeType(library);

    std::ostringstream out;
    out << "// Generated by font_baker from";
    for (const Face& face : faces)
        out << " " << face.path;
    out << ". Do not edit.\n#include \"resources/BakedFonts.h\"\n\n#include <cstddef>\n\nnamespace {\n\n";
    for (size_t i = 0; i < faces.size(); ++i)
        Write(out, faces[i], static_cast<int>(i));
    out << "}  // namespace\n\nextern const BakedFace kBakedFaces[] = {\n";
    for (size_t i = 0; i < faces.size(); ++i) {
        const Face& face = faces[i];
        out << "    {\"" << face.name << "\", " << face.height << ", " << face.ascent + face.descent << ", "
            << face.descent << ", kGlyphs" << i << ", kBits" << i << "},\n";
    }
    out << "};\nextern const size_t kBakedFaceCount = " << faces.size() << ";\n";

    const std::string path = argv[1];
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out.str();
    return file ? 0 : 1;
}
