#include "scope/GlyphQuads.h"

#include <GL/gl.h>

#include <cstddef>

#include "resources/BitmapFonts.h"

const BitmapFontLists* DisplayFonts::BatchFontOf(int font) const
{
    const BitmapFontLists* lists = FontOf(font);
    return lists != nullptr && lists->AtlasTexture() != 0 ? lists : nullptr;
}

int GlyphQuads::Add(const BitmapFontLists& font, int x, int y, float z, uint8_t red, uint8_t green, uint8_t blue,
                    std::string_view bytes)
{
    static_assert(sizeof(Vertex) == 24 && offsetof(Vertex, rgba) == 8 && offsetof(Vertex, x) == 12,
                  "a vertex must have the layout of GL_T2F_C4UB_V3F");
    // Room for every byte at once: one growth per text at most, none once
    // the batch has reached its size in an earlier frame.
    size_t used = vertices.size();
    vertices.resize(used + bytes.size() * 4);
    Vertex* out = vertices.data() + used;
    int pen = x;
    for (char c : bytes) {
        const BitmapFontLists::AtlasGlyph& glyph = font.AtlasGlyphOf(static_cast<unsigned char>(c));
        if (glyph.width != 0) {
            float left = static_cast<float>(pen + glyph.left);
            float bottom = static_cast<float>(y + glyph.bottom);
            float right = static_cast<float>(pen + glyph.left + glyph.width);
            float top = static_cast<float>(y + glyph.bottom + glyph.height);
            *out++ = {glyph.u0, glyph.v0, {red, green, blue, 255}, left, bottom, z};
            *out++ = {glyph.u1, glyph.v0, {red, green, blue, 255}, right, bottom, z};
            *out++ = {glyph.u1, glyph.v1, {red, green, blue, 255}, right, top, z};
            *out++ = {glyph.u0, glyph.v1, {red, green, blue, 255}, left, top, z};
        }
        pen += glyph.advance;
    }
    vertices.resize(static_cast<size_t>(out - vertices.data()));
    return pen;
}

void GlyphQuads::Draw(const BitmapFontLists& font) const
{
    if (vertices.empty())
        return;
    glBindTexture(GL_TEXTURE_2D, font.AtlasTexture());
    glInterleavedArrays(GL_T2F_C4UB_V3F, 0, vertices.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices.size()));
}

GlyphQuadState::GlyphQuadState()
{
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

GlyphQuadState::~GlyphQuadState()
{
    glPopClientAttrib();
    glPopAttrib();
}

WindowPixelSpace::WindowPixelSpace()
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], 0.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

WindowPixelSpace::~WindowPixelSpace()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
