#pragma once
// The flight strip bay's window ("Flight Strip Bay"): a tool window whose one
// child is the bay's own GL surface, with its fonts and rail texture. It hands
// the mouse to the bay's logic (tools/strips/StripBay.h), draws what the bay
// lays out, runs the annotation editor and the context menu, and passes keys
// typed over it to the main display's command line. The other folders reach
// the bay through the operations below, which the logic answers.

#include <memory>
#include <string>
#include <vector>

#include "tools/PYMToolWindow.h"
#include "tools/strips/StripBay.h"

class StripBayHost;
class StripBayPainter;
class wxGLCanvas;
class wxGLContext;
class wxKeyEvent;
class wxMouseEvent;

class PYMFlightStripBay : public PYMToolWindow, public StripBayView {
public:
    // The host answers from the program's globals.
    PYMFlightStripBay();
    explicit PYMFlightStripBay(std::unique_ptr<StripBayHost> host);
    ~PYMFlightStripBay() override;

    // Makes the window and its surface anew (shown later with Show); on
    // failure "Error creating flight strip bay dialog!". The GL set-up waits
    // for the first draw on screen.
    void Create();
    // Removes every strip and separator, frees the surface's fonts, texture
    // and context, and destroys the window.
    void Destroy();
    // Takes the width of the column setting ("StripBayTwoCols") at once.
    void ApplyColumns();
    // Fits the surface into the window, a margin from each edge, and draws;
    // nothing but hiding the surface while rolled up.
    void OnLayout() override;
    // The columns' width with the frame the window manager puts around it.
    void OnFrameCounted() override { ApplyWidth(); }

    // ---- What the other folders call ----
    void AddStrip(const std::string& callsign) { bay.AddStrip(callsign); }
    bool HasStrip(const std::string& callsign) const { return bay.HasStrip(callsign); }
    void OnStripPushed(const PushedStrip& pushed) { bay.OnStripPushed(pushed); }
    void AddSeparator(const std::string& text, int column) { bay.AddSeparator(text, column); }
    bool DeleteStrip(const std::string& callsign) { return bay.DeleteStrip(callsign); }
    bool RemoveSlot(int32_t id) { return bay.RemoveSlot(id); }
    void ClearAll(bool withSeparators) { bay.ClearAll(withSeparators); }
    void PushStrip(const std::string& callsign, const std::string& receiver, const PYMFlightStrip* strip = nullptr)
    {
        bay.PushStrip(callsign, receiver, strip);
    }
    std::vector<std::string> GetSeparatorTexts(int column) const { return bay.GetSeparatorTexts(column); }
    void ResetState() { bay.ResetState(); }
    void Tick() { bay.Tick(); }

    // ---- The view the logic draws and asks through ----
    // Draws the bay now; nothing while rolled up, and nothing while hidden or
    // while the main display is minimised, unless resized.
    void Render(bool resized) override;
    void SetCursor(StripCursor cursor) override;
    std::optional<std::string> EditAnnotationText(const std::string& text) override;
    int ChooseFromContextMenu(const StripContextMenu& menu) override;

    StripBay& GetBay() { return bay; }
    wxGLCanvas* GetGLWindow() const;
    // Makes the bay's context current; false without a surface on screen.
    bool MakeCurrent();
    int GetFramesDrawn() const { return framesDrawn; }
    // The client width the column setting asks for: 557 or 1108.
    int ClientWidthForColumns() const;

private:
    class Surface;

    void OnSurfaceMouse(wxMouseEvent& event);
    void OnSurfaceKey(wxKeyEvent& event);
    void OnSurfaceGone();
    void ApplyWidth();
    void FitSurface();
    void ReleaseSurface();

    std::unique_ptr<StripBayHost> host;
    StripBay bay;
    std::unique_ptr<StripBayPainter> painter;
    Surface* canvas = nullptr;  // a child of the window
    std::unique_ptr<wxGLContext> context;
    int framesDrawn = 0;
    int menuX = 0;
    int menuY = 0;
};

extern PYMFlightStripBay* gFlightStripBay;
