#pragma once
// A window with a GL canvas and the display's five bitmap fonts in which a
// scope draws for the GUI tests, the pictures and the benchmark, without the
// rest of a display window. It draws when the scope asks, and can draw a
// frame and read its pixels back before the buffers swap.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scope/ScopeHost.h"

class BitmapFontLists;
class TextImages;
class wxFrame;
class wxGLCanvas;
class wxGLContext;

namespace test {

class GlScopeHost : public ScopeHost {
public:
    // A top-level window whose canvas has the client size asked for.
    GlScopeHost(int width, int height, int left = 0, int top = 0);
    ~GlScopeHost() override;
    GlScopeHost(const GlScopeHost&) = delete;
    GlScopeHost& operator=(const GlScopeHost&) = delete;

    bool IsUsable() const { return context != nullptr; }
    // The scope drawn by render requests (not owned; detach before it goes).
    void Attach(PYMDisplayScope* drawn) { scope = drawn; }
    PYMDisplayScope* Attached() const { return scope; }
    // Clears, has the scope paint and swaps.
    void Draw(bool relayout);
    // As a display draws a frame whose targets alone changed: the change of
    // the prepared frame, and only its tiles put on the screen; a whole
    // frame (Draw) when the scope tells no change.
    void DrawTargetChange();
    // Clears and paints, then reads the frame (RGB, row 0 at the bottom) before swapping;
    // with onlyTargetChange the scope paints its prepared frame's target change alone.
    std::vector<uint8_t> Capture(bool relayout, bool onlyTargetChange = false);
    void SetClearColor(uint32_t colorRef);

    void RequestRender(bool relayout) override;
    void UpdateMenu() override {}
    void UpdateTitle() override {}
    bool IsMain() const override { return isMain; }
    std::string GetColorProfileName() const override { return "Default"; }
    bool MakeCurrent() override;
    void SwapBuffers() override;
    ClientSize GetClientSize() const override;
    unsigned GetFontListBase(int fontId) const override;
    const BitmapFontLists* GetFontLists(int fontId) const override;
    TextImages* GetTextImages(int fontId) const override;
    int MeasureTextWidth(const std::string& text, int fontId) const override;
    std::optional<int> RadioHistoryTopEdge() const override { return radioHistoryTop; }
    bool SetClipboardText(const std::string&) override { return false; }
    void SetCursor(ScopeCursorKind) override {}
    void* MessageBoxOwner() const override { return nullptr; }
    PYMDisplayScope* MainScope() const override { return isMain ? scope : nullptr; }
    std::string ASELCallsign() const override { return {}; }
    PYMDisplayScope* DraggedNoteScope() const override { return nullptr; }
    void SetDraggedNoteScope(PYMDisplayScope*) override {}
    std::string MainCommandLineText() const override { return {}; }
    void SetMainCommandLineText(const std::string&) override {}
    void AddToMainCommandHistory(const std::string&) override {}
    void ArmStickyNoteMenu(int, int, int64_t) override {}
    void SetASELCallsign(const std::string&) override {}
    bool IsSeeAll() const override { return false; }
    void OnAircraftClicked(const std::string&) override {}
    void ArmAircraftMenu(int, int, const std::string&) override {}

    bool isMain = true;
    bool drawOnRequest = false;
    std::optional<int> radioHistoryTop;
    int renderRequests = 0;

private:
    wxFrame* frame = nullptr;
    wxGLCanvas* canvas = nullptr;
    std::unique_ptr<wxGLContext> context;
    std::map<int, std::unique_ptr<BitmapFontLists>> fonts;
    // The images of whole texts of the fonts with a glyph texture, as a
    // display keeps them beside its fonts; they borrow the fonts.
    std::map<int, std::unique_ptr<TextImages>> textImages;
    PYMDisplayScope* scope = nullptr;
};

// The scope's pixel phase in the current context: a viewport of the size,
// x and y in window pixels with y up, depths from -1 to 1 (larger in front),
// the depth test on with less or equal.
void UsePixelSpace(int width, int height);

}  // namespace test
