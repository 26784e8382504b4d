#include "scope/RasterTexts.h"

#include <GL/gl.h>

#include <optional>

#include "resources/BitmapFonts.h"
#include "scope/GeographyLists.h"
#include "scope/targets/TargetDrawList.h"

namespace {

// As PrintGLText cuts a text.
constexpr size_t kLongestText = 1023;

}  // namespace

void RasterTexts::Begin(const DisplayFonts& displayFonts)
{
    fonts = displayFonts;
    texture = 0;
    quads.Clear();
}

void RasterTexts::Add(int font, double x, double y, double z, std::string_view text)
{
    const unsigned base = fonts.Of(font);
    if (base == 0 || text.empty())
        return;
    text = text.substr(0, kLongestText);
    // The one-glyph font's texture holds its glyph in another place than
    // its lists do: its texts keep to the lists.
    const BitmapFontLists* lists = font != kSingleGlyphFont ? fonts.BatchFontOf(font) : nullptr;
    if (lists == nullptr) {
        Flush();
        glRasterPos3d(x, y, z);
        PrintGLText(base, text);
        return;
    }
    std::optional<RasterPen> pen = PlaceRasterPen(x, y, z);
    if (!pen)
        return;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_RASTER_COLOR, colour);
    // Glyph quads are opaque where lit; a see-through colour blends as only
    // the lists draw it.
    if (colour[3] != 1.0f) {
        Flush();
        PrintGLText(base, text);
        return;
    }
    TextImages* images = fonts.ImagesOf(font);
    const TextImages::Image* image = images != nullptr ? images->Sent(text) : nullptr;
    const unsigned from = image != nullptr ? images->Texture() : lists->AtlasTexture();
    if (from != texture) {
        Flush();
        texture = from;
    }
    auto byte = [](GLfloat c) { return static_cast<uint8_t>(c * 255.0f + 0.5f); };
    const uint8_t red = byte(colour[0]);
    const uint8_t green = byte(colour[1]);
    const uint8_t blue = byte(colour[2]);
    if (image != nullptr) {
        quads.Add(*image, pen->x, pen->y, pen->depth, red, green, blue);
        return;
    }
    quads.Add(*lists, pen->x, pen->y, pen->depth, red, green, blue, text);
    // Made now, sent with the next upload, which comes before the next
    // frame's first draw from the images.
    if (images != nullptr)
        images->Find(text);
}

void RasterTexts::Flush()
{
    if (!quads.Empty()) {
        // Drawing from arrays of colours leaves the current colour
        // undefined: the caller's comes back, with its raster position.
        glPushAttrib(GL_CURRENT_BIT);
        {
            GlyphQuadState state;
            WindowPixelSpace window;
            quads.Draw(texture);
        }
        glPopAttrib();
        quads.Clear();
    }
    texture = 0;
}
