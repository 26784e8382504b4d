/*
 * Opens a window with a GL canvas and builds the context, bitmap fonts and text images a scope
 * draws with. Drawing runs in one order: make the context current, clear, let the attached scope
 * paint, finish, then show the frame by a swap or by presenting rectangles. If no context could be
 * made current at construction, the pointer stays null, MakeCurrent returns false and the drawing
 * methods paint nothing.
 */
#include "tests/scope/GlScopeHost.h"

#include <GL/gl.h>

#include <wx/frame.h>
#include <wx/glcanvas.h>

#include "display/BitmapFonts.h"
#include "display/OverlayBand.h"
#include "resources/PymTerminalFont.h"
#include "scope/PYMDisplayScope.h"
#include "scope/TextImages.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"

namespace test {

namespace {

// The display windows' fonts.
const BitmapFontDefinition kFonts[] = {
    {1, "Terminal", 10, 32, 127},          {2, kPymTerminalFaceName, 11, 32, 255}, {3, "Courier New", 12, 32, 255},
    {4, "Arial", 32, 32, 91},              {5, kPymTerminalFaceName, 20, 209, 209},
};

}  // namespace

GlScopeHost::GlScopeHost(int width, int height, int left, int top)
{
    frame = new wxFrame(nullptr, wxID_ANY, "scope", wxPoint(left, top), wxDefaultSize);
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(16).EndList();
    canvas = new wxGLCanvas(frame, attributes, wxID_ANY, wxDefaultPosition, wxSize(width, height));
    frame->SetClientSize(width, height);
    frame->Show(true);
    // The context is made current on this canvas next, which needs the window to be shown; waiting
    // for the size too keeps the first frame from using an earlier one.
    PumpUntil([this, width, height] { return IsOnScreen(canvas) && canvas->GetClientSize() == wxSize(width, height); });
    auto made = std::make_unique<wxGLContext>(canvas);
    if (!made->IsOK() || !canvas->SetCurrent(*made))
        return;
    context = std::move(made);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 0);
    for (const BitmapFontDefinition& font : kFonts) {
        auto lists = BitmapFontLists::Build(font);
        if (lists == nullptr)
            continue;
        // The text images refer to the lists object itself, so moving its owning pointer into the
        // map below leaves that reference valid.
        if (lists->AtlasTexture() != 0)
            textImages[font.id] = std::make_unique<TextImages>(*lists);
        fonts[font.id] = std::move(lists);
    }
}

GlScopeHost::~GlScopeHost()
{
    // GL objects can be deleted only with their context current. The images go before the fonts
    // they borrow, and the context goes after both.
    if (MakeCurrent()) {
        for (auto& [id, images] : textImages)
            images->Release();
        textImages.clear();
        fonts.clear();
    }
    context.reset();
    frame->Destroy();
}

bool GlScopeHost::MakeCurrent()
{
    return context != nullptr && canvas->SetCurrent(*context);
}

void GlScopeHost::SwapBuffers()
{
    canvas->SwapBuffers();
}

void GlScopeHost::SetClearColor(uint32_t colorRef)
{
    // The lowest byte is red: 0x203040 gives red 0x40, green 0x30 and blue 0x20, each divided by
    // 255. The colour stays in the context for later clears.
    if (MakeCurrent())
        glClearColor((colorRef & 0xFF) / 255.0f, ((colorRef >> 8) & 0xFF) / 255.0f, ((colorRef >> 16) & 0xFF) / 255.0f, 0);
}

void GlScopeHost::Draw(bool relayout)
{
    if (scope == nullptr || !MakeCurrent())
        return;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scope->Paint(relayout);
    glFinish();
    canvas->SwapBuffers();
}

void GlScopeHost::DrawTargetChange()
{
    const TileMask* change = scope != nullptr ? scope->PreparedTargetChange() : nullptr;
    if (change == nullptr || !CanPresentRegion()) {
        Draw(false);
        return;
    }
    if (!MakeCurrent())
        return;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The scope returns the rectangles it painted, and only these reach the window; the buffers
    // are not swapped.
    const std::vector<PixelRect> rects = scope->PaintTargetChange();
    glFinish();
    for (const PixelRect& rect : rects)
        PresentRegion(canvas->GetXWindow(), rect);
}

std::vector<uint8_t> GlScopeHost::Capture(bool relayout, bool onlyTargetChange)
{
    ClientSize size = GetClientSize();
    // Sized before the checks, so a capture that cannot draw still returns a full frame of zeros.
    std::vector<uint8_t> rgb(static_cast<size_t>(size.width * size.height * 3));
    if (scope == nullptr || !MakeCurrent())
        return rgb;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (onlyTargetChange)
        scope->PaintTargetChange();
    else
        scope->Paint(relayout);
    glFinish();
    glReadBuffer(GL_BACK);
    // Rows are packed without padding. At the default alignment of 4, a width of 101 would take
    // 304 bytes a row instead of 303 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.width, size.height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // Swapped only after the read, since a swap leaves the back buffer's content undefined.
    canvas->SwapBuffers();
    return rgb;
}

void GlScopeHost::RequestRender(bool relayout)
{
    // Counted even when nothing is drawn, so a test can check requests alone.
    ++renderRequests;
    if (drawOnRequest)
        Draw(relayout);
}

ClientSize GlScopeHost::GetClientSize() const
{
    wxSize size = canvas->GetClientSize();
    return {size.x, size.y};
}

unsigned GlScopeHost::GetFontListBase(int fontId) const
{
    auto found = fonts.find(fontId);
    return found == fonts.end() ? 0 : found->second->ListBase();
}

const BitmapFontLists* GlScopeHost::GetFontLists(int fontId) const
{
    auto found = fonts.find(fontId);
    return found == fonts.end() ? nullptr : found->second.get();
}

TextImages* GlScopeHost::GetTextImages(int fontId) const
{
    auto found = textImages.find(fontId);
    return found == textImages.end() ? nullptr : found->second.get();
}

int GlScopeHost::MeasureTextWidth(const std::string& text, int fontId) const
{
    auto found = fonts.find(fontId);
    return found == fonts.end() ? 0 : found->second->Measure(text).x;
}

void UsePixelSpace(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With near -1 and far 1, z = 1 lands at window depth 0, the nearest.
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
}

}  // namespace test
