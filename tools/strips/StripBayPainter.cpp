/*
 * Draws a finished strip draw list with fixed-function OpenGL. Build makes the two display-list
 * fonts and the rail texture, TextWidth and TextHeight give font sizes for measuring, and Paint
 * walks the list in order. Build, Paint and Release need the OpenGL context current. When that
 * context is already lost, Abandon drops the handles without deleting the texture.
 */
#include "tools/strips/StripBayPainter.h"

#include <GL/gl.h>

#include <algorithm>

#include "resources/BitmapFonts.h"
#include "resources/PymTerminalFont.h"
#include "resources/StripBayArt.h"

#ifndef GL_BGR_EXT
#define GL_BGR_EXT 0x80E0
#endif

namespace {

// Characters 32 to 127; any other byte draws as '?'.
const BitmapFontDefinition kLabelFont{1, "Arial", 32, 32, 127};
const BitmapFontDefinition kStripFont{2, kPymTerminalFaceName, 11, 32, 127};
// Longer texts are cut for drawing.
constexpr size_t kMaxDrawnText = 1023;

void Colour(const StripColor& color)
{
    glColor4ub(color.red, color.green, color.blue, color.alpha);
}

}  // namespace

StripBayPainter::StripBayPainter() = default;

StripBayPainter::~StripBayPainter()
{
    Release();
}

void StripBayPainter::Build()
{
    // Repeated calls do nothing until Release clears the flag, even if a font could not be made.
    if (built)
        return;
    built = true;
    labelFont = BitmapFontLists::Build(kLabelFont);
    stripFont = BitmapFontLists::Build(kStripFont);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    railTexture = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete and would not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The pixel rows are packed without padding. Under an alignment of 4, a row of 5 three-byte
    // pixels would be read as 16 bytes instead of 15, skewing the image and overrunning the data.
    // The old value is put back for other uploads in this context.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, kStripRailSize, kStripRailSize, 0, GL_BGR_EXT, GL_UNSIGNED_BYTE,
                 StripRailPixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void StripBayPainter::Release()
{
    labelFont.reset();
    stripFont.reset();
    if (railTexture != 0) {
        GLuint texture = railTexture;
        glDeleteTextures(1, &texture);
        railTexture = 0;
    }
    built = false;
}

void StripBayPainter::Abandon()
{
    // Must come before Release: the fonts are told first, and the zeroed texture name makes
    // Release skip glDeleteTextures.
    if (labelFont != nullptr)
        labelFont->Abandon();
    if (stripFont != nullptr)
        stripFont->Abandon();
    railTexture = 0;
    Release();
}

const BitmapFontLists* StripBayPainter::Font(StripFont font) const
{
    return font == StripFont::Label ? labelFont.get() : stripFont.get();
}

int StripBayPainter::TextWidth(StripFont font, const std::string& text) const
{
    const BitmapFontLists* lists = Font(font);
    // Before Build there is no font, so a width of 7 pixels per byte stands in: 5 characters give
    // 35.
    return lists != nullptr ? lists->Measure(text).x : 7 * static_cast<int>(text.size());
}

int StripBayPainter::TextHeight(StripFont font) const
{
    const BitmapFontLists* lists = Font(font);
    return lists != nullptr ? lists->LineHeight() : 11;
}

void StripBayPainter::Paint(const StripDrawList& list, int width, int height, int scrollOffset) const
{
    // A zero width or height would make glOrtho fail and leave the identity projection.
    width = std::max(1, width);
    height = std::max(1, height);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, with y upwards. With height 300 and scrollOffset -40, the view spans
    // y 40 to 340. Items with z outside -6 to 1 are clipped.
    glOrtho(0, width, -scrollOffset, height - scrollOffset, -1, 6);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Without depth testing, later items cover earlier ones whatever their z.
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    for (const StripDrawItem& item : list) {
        const auto& p = item.points;
        const GLfloat z = static_cast<GLfloat>(item.z);
        switch (item.kind) {
        case StripDrawItem::Kind::FilledRect:
            Colour(item.color);
            glBegin(GL_QUADS);
            // Two opposite corners span the quad; x from 10 to 20 fills columns 10 to 19.
            glVertex3i(p[0].x, p[0].y, item.z);
            glVertex3i(p[1].x, p[0].y, item.z);
            glVertex3i(p[1].x, p[1].y, item.z);
            glVertex3i(p[0].x, p[1].y, item.z);
            glEnd();
            break;
        case StripDrawItem::Kind::RailQuad:
            if (railTexture == 0)
                break;
            Colour(item.color);
            glBindTexture(GL_TEXTURE_2D, railTexture);
            glEnable(GL_TEXTURE_2D);
            glBegin(GL_QUADS);
            glTexCoord2f(0.0f, 0.0f);
            glVertex3i(p[0].x, p[0].y, item.z);
            glTexCoord2f(0.9f, 0.0f);
            glVertex3i(p[1].x, p[0].y, item.z);
            glTexCoord2f(0.9f, 0.9f);
            glVertex3i(p[1].x, p[1].y, item.z);
            glTexCoord2f(0.0f, 0.9f);
            glVertex3i(p[0].x, p[1].y, item.z);
            glEnd();
            // Left enabled, texturing would also tint the untextured shapes that follow.
            glDisable(GL_TEXTURE_2D);
            break;
        case StripDrawItem::Kind::LineLoop:
        case StripDrawItem::Kind::Lines:
            // Through the pixel centres, so that a line on a whole coordinate
            // lights one known row or column.
            Colour(item.color);
            glBegin(item.kind == StripDrawItem::Kind::Lines ? GL_LINES : GL_LINE_LOOP);
            for (const StripPoint& point : p)
                glVertex3f(static_cast<GLfloat>(point.x) + 0.5f, static_cast<GLfloat>(point.y) + 0.5f, z);
            glEnd();
            break;
        case StripDrawItem::Kind::Triangle:
            Colour(item.color);
            glBegin(GL_TRIANGLES);
            for (const StripPoint& point : p)
                glVertex3i(point.x, point.y, item.z);
            glEnd();
            break;
        case StripDrawItem::Kind::Text: {
            const BitmapFontLists* font = Font(item.font);
            if (font == nullptr || item.text.empty())
                break;
            Colour(item.color);
            // The raster position captures the current colour, so the colour is set first. If this
            // point falls outside the view, the whole text vanishes, not just its clipped part.
            glRasterPos3i(p[0].x, p[0].y, item.z);
            const size_t length = std::min(item.text.size(), kMaxDrawnText);
            glPushAttrib(GL_LIST_BIT);
            // The first list holds character 32, so byte 65 calls list ListBase() + 33. The
            // attribute push and pop restore the caller's list base.
            glListBase(font->ListBase() - 32);
            glCallLists(static_cast<GLsizei>(length), GL_UNSIGNED_BYTE, item.text.data());
            glPopAttrib();
            break;
        }
        }
    }
}
