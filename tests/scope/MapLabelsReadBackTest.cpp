// The map's labels read back from the screen glyph by glyph: a scope over the
// generated sector, with the names of airports, VORs, NDBs and fixes and the
// sector's labels on, drawn in a real GL context under Xvfb. Every text that
// stands clear of the others is read cell by cell against the glyphs of the
// label font; a cell that matches no glyph, or more than one, or a letter,
// digit or stroke that falls apart on the screen, fails the test. A few
// labels added to the sector spell every character that labels use.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "display/BitmapFonts.h"
#include "resources/BitmapGlyph.h"
#include "resources/PymTerminalFont.h"
#include "scope/GeographyLayout.h"
#include "scope/PYMDisplayScope.h"
#include "scope/ShownItems.h"
#include "settings/DisplaySettings.h"
#include "tests/scope/GlScopeHost.h"
#include "tests/scope/ScopeTestSupport.h"
#include "tests/support/GlyphReading.h"
#include "tests/support/SectorFixture.h"

namespace {

using namespace test;
namespace Bits = DisplayToggles;

constexpr int kWidth = 1000;
constexpr int kHeight = 700;

// The faces of the scope's fonts 1 (names and labels) and 2 (symbols).
struct FontFace {
    const char* face;
    int height;
    int firstChar;
    int lastChar;
};
constexpr FontFace kLabelFace{"Terminal", 10, 32, 127};
constexpr FontFace kSymbolFace{kPymTerminalFaceName, 11, 32, 255};

// Labels spelling what a sector's labels may hold, west of the centre, where
// the view opens.
const char* const kSpelled[] = {"ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "0123456789", "-./()_'+:#&,*!?"};
constexpr double kSpelledLongitude = 7.80;
double SpelledLatitude(size_t i)
{
    return 47.13 - 0.035 * static_cast<double>(i);
}

// "N047.07.48.000" from degrees.
std::string Dms(double value, char hemisphere)
{
    long long ms = std::llround(value * 3600.0 * 1000.0);
    char text[32];
    std::snprintf(text, sizeof text, "%c%03lld.%02lld.%02lld.%03lld", hemisphere, ms / 3600000, (ms / 60000) % 60,
                  (ms / 1000) % 60, ms % 1000);
    return text;
}

// The glyph that a font's lists draw for a byte: its own, or its '?'.
const BitmapGlyph& Drawn(const FontFace& font, unsigned char byte)
{
    const BitmapGlyph* glyph = nullptr;
    if (byte >= font.firstChar && byte <= font.lastChar)
        glyph = FindGlyph(font.face, font.height, byte);
    if (glyph == nullptr)
        glyph = FindGlyph(font.face, font.height, '?');
    return *glyph;
}

class Frame {
public:
    explicit Frame(std::vector<uint8_t> rgb) : rgb(std::move(rgb)) {}

    // Row 0 at the bottom, as GL reads it.
    bool Lit(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return false;
        size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 3;
        return (rgb[i] | rgb[i + 1] | rgb[i + 2]) != 0;
    }

    // The pixels of a glyph's box whose pen is at column x and whose
    // baseline is row y, rows from the top as the glyphs hold them.
    std::vector<uint8_t> Cell(int x, int y, int width, int height, int descent) const
    {
        std::vector<uint8_t> cell(static_cast<size_t>(width * height));
        int bottom = y - descent;
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column)
                cell[static_cast<size_t>(row * width + column)] = Lit(x + column, bottom + height - 1 - row) ? 1 : 0;
        }
        return cell;
    }

private:
    std::vector<uint8_t> rgb;
};

constexpr char kUnreadable = '\x01';
constexpr char kAmbiguous = '\x02';
constexpr char kBroken = '\x03';

// The character of a font whose glyph the cell at (x, y) shows, read against
// every glyph of the given bytes.
char ReadCell(const Frame& frame, const FontFace& font, int x, int y, const std::vector<unsigned char>& bytes)
{
    std::optional<unsigned char> found;
    for (unsigned char byte : bytes) {
        const BitmapGlyph* glyph = FindGlyph(font.face, font.height, byte);
        if (glyph == nullptr)
            continue;
        if (frame.Cell(x, y, glyph->width, glyph->height, glyph->descent) != glyph->pixels)
            continue;
        if (found)
            return kAmbiguous;
        found = byte;
    }
    if (!found)
        return kUnreadable;
    char c = static_cast<char>(*found);
    const BitmapGlyph& glyph = *FindGlyph(font.face, font.height, *found);
    std::vector<uint8_t> cell = frame.Cell(x, y, glyph.width, glyph.height, glyph.descent);
    bool sectorCharacter = kSectorCharacters.find(c) != std::string_view::npos;
    if (sectorCharacter && IsOneStroke(c) && Pieces(cell, glyph.width, glyph.height) != 1)
        return kBroken;
    if (std::isalnum(static_cast<unsigned char>(c)) != 0 && LitRows(cell, glyph.width, glyph.height) < 7)
        return kBroken;
    return c;
}

std::vector<unsigned char> Bytes(int first, int last)
{
    std::vector<unsigned char> bytes;
    for (int b = first; b <= last; ++b)
        bytes.push_back(static_cast<unsigned char>(b));
    return bytes;
}

// A text of the layout as it should read: the symbols by their codes, the
// names and labels as the label font draws their bytes ('?' for a byte it
// has no glyph for).
std::string Expected(const LayoutText& text)
{
    std::string expected;
    for (const LayoutTextRun& run : text.runs) {
        for (char c : run.text) {
            unsigned char byte = static_cast<unsigned char>(c);
            if (run.fontId == kLabelFont)
                expected += byte >= kLabelFace.firstChar && byte < 127 ? c : '?';
            else
                expected += c;
        }
    }
    return expected;
}

// The text read from the frame with its pen starting at (x, y).
std::string Read(const Frame& frame, const LayoutText& text, int x, int y)
{
    static const std::vector<unsigned char> labelBytes = Bytes(32, 126);
    static const std::vector<unsigned char> symbols{kAirportSymbol, kVORSymbol, kFixSymbol, kNDBSymbol};
    std::string read;
    for (const LayoutTextRun& run : text.runs) {
        const FontFace& font = run.fontId == kLabelFont ? kLabelFace : kSymbolFace;
        for (char c : run.text) {
            read += ReadCell(frame, font, x, y, run.fontId == kLabelFont ? labelBytes : symbols);
            x += Drawn(font, static_cast<unsigned char>(c)).advance;
        }
    }
    return read;
}

// How many characters of a reading are the expected ones.
int Agreeing(const std::string& read, const std::string& expected)
{
    int same = 0;
    for (size_t i = 0; i < read.size() && i < expected.size(); ++i)
        same += read[i] == expected[i] ? 1 : 0;
    return same;
}

struct Box {
    int left, bottom, right, top;  // right and top outside
    bool Meets(const Box& other) const
    {
        return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
    }
};

struct Placed {
    const LayoutText* text;
    int x, y;  // the raster position in window pixels, y up
    Box box;   // what its glyphs may light, and a margin
};

Placed Place(const PYMDisplayScope& scope, const LayoutText& text)
{
    WindowPoint at = scope.WorldToWindow(text.position.x, text.position.y);
    int width = 0;
    int top = 0;
    int descent = 0;
    for (const LayoutTextRun& run : text.runs) {
        const FontFace& font = run.fontId == kLabelFont ? kLabelFace : kSymbolFace;
        for (char c : run.text) {
            const BitmapGlyph& glyph = Drawn(font, static_cast<unsigned char>(c));
            width += glyph.advance;
            top = std::max(top, glyph.height - glyph.descent);
            descent = std::max(descent, glyph.descent);
        }
    }
    constexpr int kMargin = 3;
    return {&text, at.x, at.y, {at.x - kMargin, at.y - descent - kMargin, at.x + width + kMargin, at.y + top + kMargin}};
}

class MapLabelsReadBackTest : public ScopeTest {};

TEST_F(MapLabelsReadBackTest, LabelsReadBackGlyphByGlyph)
{
    const std::string path = dir.File("labels.sct2");
    std::string sector = GenerateSectorFixture({1024 * 1024});
    // The generated file ends in its [LABELS] section.
    for (size_t i = 0; i < std::size(kSpelled); ++i) {
        sector += std::string("\"") + kSpelled[i] + "\" " + Dms(SpelledLatitude(i), 'N') + " " +
                  Dms(kSpelledLongitude, 'E') + " label\r\n";
    }
    std::ofstream(path, std::ios::binary) << sector;

    GlScopeHost host(kWidth, kHeight, 20, 20);
    ASSERT_TRUE(host.IsUsable());
    DisplaySettings settings;
    settings.sectorFile = path;
    settings.centerLon = kSectorFixtureCentreLongitude;
    settings.centerLat = kSectorFixtureCentreLatitude;
    settings.zoom = 0.06;
    settings.toggles = Bits::Airports | Bits::AirportLabels | Bits::VORs | Bits::VORLabels | Bits::NDBs |
                       Bits::NDBLabels | Bits::Fixes | Bits::FixLabels | Bits::StaticText;
    auto scope = std::make_unique<PYMDisplayScope>(&host, settings);
    host.Attach(scope.get());
    ASSERT_GT(scope->GetSectorData().labels.size(), 200u);
    scope->SetCenter({0.0, 0.0});
    scope->SetZoom(0.06);
    Frame frame(host.Capture(true));

    // What the scope lays out, as the layers draw it.
    ShownItems shown;
    GeographyListInputs inputs;
    inputs.sector = &scope->GetSectorData();
    inputs.toggles = scope->GetDisplayToggles();
    inputs.shown = &shown;
    inputs.colour = [](const std::string&) { return 0xFFFFFFu; };
    std::vector<GeographyLayout> layouts;
    for (GeographyLayer layer : {GeographyLayer::Airports, GeographyLayer::Fixes, GeographyLayer::NDBs,
                                 GeographyLayer::VORs, GeographyLayer::Labels})
        layouts.push_back(LayOutGeographyList(layer, inputs));
    std::vector<Placed> placed;
    for (const GeographyLayout& layout : layouts) {
        for (const LayoutText& text : layout.texts)
            placed.push_back(Place(*scope, text));
    }

    const Box view{0, 0, kWidth, kHeight};
    std::set<std::string> readSpelled;
    std::set<char> readCharacters;
    int clear = 0;
    for (const Placed& one : placed) {
        bool inside = one.box.left >= view.left && one.box.bottom >= view.bottom && one.box.right <= view.right &&
                      one.box.top <= view.top;
        bool alone = std::none_of(placed.begin(), placed.end(),
                                  [&one](const Placed& other) { return &other != &one && other.box.Meets(one.box); });
        if (!inside || !alone)
            continue;
        ++clear;
        const std::string expected = Expected(*one.text);
        // The window position of the scene point is whole pixels; GL's
        // raster position may fall a pixel to either side.
        std::string best;
        for (int dy = -1; dy <= 1 && best != expected; ++dy) {
            for (int dx = -1; dx <= 1 && best != expected; ++dx) {
                std::string read = Read(frame, *one.text, one.x + dx, one.y + dy);
                if (best.empty() || Agreeing(read, expected) > Agreeing(best, expected))
                    best = read;
            }
        }
        EXPECT_EQ(best, expected) << "at " << one.x << "," << one.y << " (\\x01 unreadable, \\x02 like two glyphs, "
                                  << "\\x03 broken)";
        if (best != expected)
            continue;
        readCharacters.insert(expected.begin(), expected.end());
        readSpelled.insert(expected);
    }
    EXPECT_GT(clear, 40) << "texts standing clear of the others";
    for (const char* spelled : kSpelled)
        EXPECT_EQ(readSpelled.count(spelled), 1u) << spelled << " was not read";
    for (char c : kSectorCharacters)
        EXPECT_EQ(readCharacters.count(c), 1u) << c << " never read";
    host.Attach(nullptr);
    host.MakeCurrent();
    scope.reset();
}

}  // namespace
