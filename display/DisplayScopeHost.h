#pragma once
// What a scope asks of its display window and of the display manager,
// answered by the display: render requests, menu and title refreshes, the GL
// context and canvas, the bitmap fonts, the clipboard, the cursor, the main
// scope, the selected aircraft and the scope holding a dragged note, and what
// clicks on targets reach.

#include "scope/ScopeHost.h"

class PYMDisplay;

class DisplayScopeHost : public ScopeHost {
public:
    // Borrows the display, which owns this object and outlives its scope.
    explicit DisplayScopeHost(PYMDisplay& display) : display(display) {}

    void RequestRender(bool relayout) override;
    void UpdateMenu() override;
    void UpdateTitle() override;
    bool IsMain() const override;
    std::string GetColorProfileName() const override;
    bool MakeCurrent() override;
    void SwapBuffers() override;
    ClientSize GetClientSize() const override;
    unsigned GetFontListBase(int fontId) const override;
    const BitmapFontLists* GetFontLists(int fontId) const override;
    TextImages* GetTextImages(int fontId) const override;
    int MeasureTextWidth(const std::string& text, int fontId) const override;
    std::optional<int> RadioHistoryTopEdge() const override;
    bool SetClipboardText(const std::string& text) override;
    void SetCursor(ScopeCursorKind cursor) override;
    void* MessageBoxOwner() const override;
    PYMDisplayScope* MainScope() const override;
    std::string ASELCallsign() const override;
    PYMDisplayScope* DraggedNoteScope() const override;
    void SetDraggedNoteScope(PYMDisplayScope* scope) override;
    std::string MainCommandLineText() const override;
    void SetMainCommandLineText(const std::string& text) override;
    void AddToMainCommandHistory(const std::string& text) override;
    void ArmStickyNoteMenu(int x, int y, int64_t noteId) override;
    void SetASELCallsign(const std::string& callsign) override;
    bool IsSeeAll() const override;
    void OnAircraftClicked(const std::string& callsign) override;
    void ArmAircraftMenu(int x, int y, const std::string& callsign) override;

    // The scope cursor comes back after a pan hid it.
    void ShowCursorAgain();

private:
    PYMDisplay& display;
    bool cursorHidden = false;
    bool busy = false;
};
