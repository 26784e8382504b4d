// The glyphs of the faces the displays and the strip bay draw with, as the
// glyph lists take them: every character of a sector's labels is a distinct,
// whole glyph of legible size in every face, whichever fonts the machine has.

#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/BitmapFonts.h"
#include "resources/BitmapGlyph.h"
#include "resources/PymTerminalFont.h"
#include "tests/support/GlyphReading.h"

namespace {

struct Face {
    const char* face;
    int height;
    int lastChar;
    int minimumCapRows;  // a capital or digit is at least this many rows high
};

// The faces of the displays' and the strip bay's fonts at their heights.
const Face kFaces[] = {
    {"Terminal", 10, 127, 7},
    {kPymTerminalFaceName, 11, 255, 7},
    {"Courier New", 12, 255, 8},
    {"Arial", 32, 127, 20},
};

TEST(DisplayFontGlyphsTest, SectorCharactersAreDistinctWholeGlyphs)
{
    for (const Face& face : kFaces) {
        SCOPED_TRACE(std::string(face.face) + " " + std::to_string(face.height));
        std::set<std::pair<int, std::vector<uint8_t>>> shapes;
        for (char c : test::kSectorCharacters) {
            SCOPED_TRACE(std::string("character ") + c);
            const BitmapGlyph* glyph = FindGlyph(face.face, face.height, static_cast<unsigned char>(c));
            ASSERT_NE(glyph, nullptr);
            EXPECT_GE(glyph->height, face.height);
            EXPECT_GT(glyph->advance, 0);
            EXPECT_TRUE(shapes.insert({glyph->width, glyph->pixels}).second) << "the same as another character";
            if (test::IsOneStroke(c)) {
                EXPECT_EQ(test::Pieces(glyph->pixels, glyph->width, glyph->height), 1) << "broken";
            }
            if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
                EXPECT_GE(test::LitRows(glyph->pixels, glyph->width, glyph->height), face.minimumCapRows);
            }
        }
    }
}

// Names and labels keep the measures the layouts count on: fixed pitch for
// the terminal and Courier faces (the radio history wraps at 7 pixels a
// character), Arial's proportional widths; a byte without a glyph is drawn as
// the face's '?'.
TEST(DisplayFontGlyphsTest, FacesKeepTheirPitchAndHeight)
{
    struct Case {
        const char* face;
        int height;
        int advance;  // of every character from 32 to 126; 0 for proportional
        int cellHeight;
    };
    const Case cases[] = {
        {"Terminal", 10, 6, 10},
        {kPymTerminalFaceName, 11, 7, 11},
        {"Courier New", 12, 7, 13},
        {"Arial", 32, 0, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        for (int byte = 32; byte < 127; ++byte) {
            const BitmapGlyph* glyph = FindGlyph(c.face, c.height, static_cast<unsigned char>(byte));
            ASSERT_NE(glyph, nullptr) << byte;
            EXPECT_EQ(glyph->height, c.cellHeight) << byte;
            if (c.advance != 0) {
                EXPECT_EQ(glyph->advance, c.advance) << byte;
            }
        }
    }
    const BitmapGlyph* wide = FindGlyph("Arial", 32, 'W');
    const BitmapGlyph* narrow = FindGlyph("Arial", 32, 'I');
    ASSERT_TRUE(wide != nullptr && narrow != nullptr);
    EXPECT_GT(wide->advance, 2 * narrow->advance);
    // Windows-1252 beyond ASCII in the radio history's face; the five bytes
    // it leaves undefined have no glyph.
    EXPECT_NE(FindGlyph("Courier New", 12, 0x80), nullptr) << "euro sign";
    EXPECT_NE(FindGlyph("Courier New", 12, 0xDC), nullptr) << "U umlaut";
    EXPECT_EQ(FindGlyph("Courier New", 12, 0x81), nullptr);
    EXPECT_EQ(FindGlyph("Terminal", 10, 127), nullptr);
}

}  // namespace
