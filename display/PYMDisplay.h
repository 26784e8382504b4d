#pragma once
// One display window: a top-level window with a menu, an OpenGL canvas on
// which its scope draws, and on the main display the command line, the ASEL
// box and the radio history. Every display draws through one GL context that
// the displays share (the last one to go deletes it), with bitmap fonts shared
// there too (SharedFonts.h). Only the display manager creates and deletes
// displays.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <wx/gdicmn.h>

#include "display/CommandLine.h"
#include "display/MapMemoryReturn.h"
#include "display/OverlayBand.h"
#include "display/WindowSurface.h"
#include "settings/DisplaySettings.h"
#include "util/Geometry.h"
#include "util/MouseMessage.h"

namespace platform {
class WindowArrival;
}

class BitmapFontLists;
class SharedFont;
class TextImages;
class CommandTarget;
class CommandLineCtrl;
class DisplayCommandTarget;
class DisplayScopeHost;
class FrameTickWork;
class MainButtonBarServices;
class MainDisplayServices;
class PYMDisplayButtonBar;
struct ButtonBarDrawList;
struct TextEntryRequest;
class PYMCommandHistory;
class PYMDisplayRadioHistory;
class PYMDisplayScope;
class wxFrame;
class wxGLCanvas;
class wxGLContext;
class wxKeyEvent;
class wxTextCtrl;
class wxWindow;

// The mouse messages of a display's GL window.
enum class DisplayMouse { Move, LeftDown, LeftUp, LeftDoubleClick, RightDown, RightUp, RightDoubleClick, MiddleDown };

class PYMDisplay {
public:
    // Opens the window from the record; a secondary display's window is owned
    // by the main display's window. The window or its GL context may fail to
    // come up; the failure is reported and IsUsable() then says false.
    PYMDisplay(DisplaySettings settings, bool isMain);
    virtual ~PYMDisplay();
    PYMDisplay(const PYMDisplay&) = delete;
    PYMDisplay& operator=(const PYMDisplay&) = delete;

    // Whether the window and its GL context exist (or the context waits for
    // the window to come on the screen).
    bool IsUsable() const;
    bool HasWindow() const { return m_frame != nullptr; }

    // Draws one frame. A non-zero number different from the shown one is
    // stored and the title updated first.
    void Render(bool sizeChanged, int number);
    // The frame tick's redraw: like Render, but nothing is drawn while the
    // window is minimised or covered, nor when the frame would show the
    // pixels already on screen. Returns whether it drew.
    bool RenderIfChanged(int number);
    // The next RenderIfChanged draws whatever the frame shows.
    void InvalidateFrame() { m_drawnKey.reset(); }
    // Frames of which only the strip of the button bar was drawn and shown
    // (OverlayBand.h); they count among the frames drawn too.
    int GetBandFramesDrawn() const { return m_bandFramesDrawn; }
    // Frames that drew only where the targets changed.
    int GetTargetChangeFramesDrawn() const { return m_targetChangeFramesDrawn; }
    // Makes the shared GL context current on this display's window; false
    // without one.
    bool MakeCurrent();
    // Shows the frame drawn since the last swap.
    void SwapBuffers();
    void UpdateTitle();
    std::string BuildTitle() const;
    // Keeps the menu current: check marks, grey states and the colour-profile
    // submenu (display/menus/DisplayMenu.h).
    void UpdateMenu();

    void SetColorProfile(const std::string& name);
    // The clear colour, taken when the display uses that colour profile.
    void SetBackgroundColor(const std::string& colorProfile, uint32_t color);
    std::string GetColorProfileName() const { return m_colorProfile; }

    void SaveBookmark(int n);       // 1 to 9
    void RecallBookmark(int n);     // 1 to 9, or 0 for the view before the last recall

    // Leaves the session (close box of the main display, Exit, Open Session
    // Profile): prompts, disconnects, clears, closes every display and, with
    // quit, ends the program. False when the user cancelled a prompt or the
    // save asked for did not happen; the session then stays as it was.
    bool Shutdown(bool quit);
    // Closes a secondary display at the next full redraw.
    void QueueCloseWindow();
    bool RequireConnected();

    // The frame tick; the display manager calls it on the main display.
    void OnFrameTick();
    // Where the tick's work goes; null for the running program's managers.
    // The work is borrowed.
    void SetFrameTickWork(FrameTickWork* work) { m_tickWork = work; }
    int GetTickCounter() const { return m_tickCounter; }
    // Whether the tick's work needs the ticks between the tenth ones now.
    bool NeedsEveryTick();
    // Frames drawn so far, and frames the tick left undrawn because nothing
    // on them would have changed.
    int GetFramesDrawn() const { return m_framesDrawn; }
    int GetFramesUnchanged() const { return m_framesUnchanged; }

    void ShowInfo(std::string text);
    void ShowError(std::string text);

    PYMDisplayScope* GetScope() const { return m_scope.get(); }
    // The radio history; null on a secondary display.
    PYMDisplayRadioHistory* GetRadioHistory() const { return m_radioHistory.get(); }
    // The button bar; null on a secondary display.
    PYMDisplayButtonBar* GetButtonBar() const { return m_buttonBar.get(); }
    wxFrame* GetWindow() const { return m_frame; }
    // Whether the window stands on the screen where and as large as the
    // program asked, or maximised where the window manager keeps it.
    bool StandsWhereAsked() const;
    wxGLCanvas* GetGLWindow() const { return m_canvas; }
    wxGLContext* GetGLContext() const { return m_context.get(); }
    std::string GetSectorName() const;
    bool IsMain() const { return m_isMain; }
    bool IsNotMinimised() const { return m_notMinimised; }
    int GetNumber() const { return m_number; }
    std::string GetCommandLineText() const;
    // Replaces the line's text and puts the caret at its end.
    void SetCommandLineText(const std::string& text);
    wxTextCtrl* GetCommandLine() const;

    // The recall buffer of typed lines; null on a secondary display, which
    // records into the main display's.
    PYMCommandHistory* GetCommandHistory() const;
    void AddToCommandHistory(const std::string& text);
    // Where every typed line goes (Enter in the command line, target clicks,
    // chat windows): the installed command runner (CommandRunner.h).
    void ProcessCommand(std::string text, bool expandAliases, bool addToHistory);
    // This display as the dot commands see it: its scope and readouts.
    CommandTarget& GetCommandTarget();
    // A key pressed in the main display's command line, or over any display
    // (virtual-key code, the modifiers held by side); true when the command
    // line handled it and the edit must not see it.
    bool OnCommandLineKey(int virtualKey, const HeldModifiers& held);
    // The two selection keys: radio-select an aircraft, or open a
    // controller's or chat group's window, from the typed text.
    void OnASELKey();
    void OnCSELKey();
    // Replaces the main command line's text by the prefix and focuses it.
    void InsertCommandPrefix(const std::string& prefix);
    // The target manager's (and the strip bay's) report of a click on an
    // aircraft of this display, acted on by the modifier keys held
    // (AircraftClick.h). A plain click completes a dot command typed in the
    // main command line with the callsign and runs it here.
    void OnAircraftClicked(const std::string& callsign);
    // Turns the radio history's layer on when the user switched it off
    // (main display only).
    void RevealRadioHistory();

    // The list of the first character of font 1 to 5; 0 for another id or
    // when the display has no fonts.
    unsigned GetFontListBase(int fontId) const;
    // The font itself (its lists and glyph texture); null like the base.
    const BitmapFontLists* GetFontLists(int fontId) const;
    // The font's images of whole texts; null like the base, or when the font
    // has no glyph texture.
    TextImages* GetTextImages(int fontId) const;
    // The size of the text in a font, as its lists draw it.
    wxSize MeasureText(const std::string& text, int fontId) const;
    // The top edge of the radio history in GL pixels (y up) while the main
    // display shows it; nothing on a display without one.
    std::optional<int> RadioHistoryTopEdge() const;

    // ---- Context menus, the text-entry box and the traffic services (PYMDisplayMenus.cpp) ----

    // A right click on a sticky note at a client pixel of the GL window: the
    // note's menu opens 250 ms later, unless the right button dragged or
    // double-clicked meanwhile. The aircraft menu shares the timer: arming
    // either again restarts the delay, and the last one armed opens.
    void ArmStickyNoteMenuTimer(int x, int y, int64_t noteId);
    // The note's menu ("Edit Text", "Delete Note") at a screen point.
    void ShowStickyNoteMenu(int x, int y, int64_t noteId);
    // What a choice of the note's menu does on this display's scope.
    void RunStickyNoteMenuCommand(int command, int64_t noteId);
    // The text-entry box under the mouse; a confirmed text is carried out as
    // the request says, on this display.
    void ShowTextEntryDialog(const TextEntryRequest& request);
    // The title of the context menu opened last ("Sticky Note" or a callsign).
    const std::string& GetPopupMenuTitle() const;
    bool IsPopupMenuArmed() const;
    // Tells the radio-selected aircraft where the traffic is, on the transmit
    // frequencies, and echoes the call; nothing when either has no target.
    void SendTrafficAdvisory(const std::string& trafficCallsign);
    // The ".rsb" readout from a named point to a named point or an aircraft,
    // both upper-cased by the caller.
    void ShowBearingDistance(const std::string& point1, const std::string& point2);

    // Window events, called by the display's window.
    void OnSize();
    void OnActivate(bool active, bool iconized);
    void OnClose();
    // A command of the display menu; false for another id.
    bool OnMenuCommand(int id);
    // Any command that reaches the window (menu items and accelerator keys,
    // display/menus/DisplayCommands.h); the ones it does not know are dropped.
    void OnCommand(int id);
    void OnMouseWheel(int rotation, bool ctrlDown);
    // A key-down or char event over the GL window: posted to the main
    // display's command line.
    void OnCanvasKey(const wxKeyEvent& event);
    void OnCanvasMouse(DisplayMouse kind, const MouseMessage& message);
    void OnIconize(bool iconized);

private:
    class Window;
    friend class Window;

    // Hands a move or release of a note drag that lies over another display
    // to that display; true when it did.
    bool PassDraggedNoteMouse(DisplayMouse kind, const MouseMessage& message);

    // The window is being deleted before the display (a secondary display's
    // window goes with the main display's window that owns it).
    void OnWindowDestroyed();
    // Stops the canvas and the command line calling back, and releases the
    // scope's GL objects and the display's hold on the shared fonts and the
    // shared GL context while the canvas still exists.
    void DetachWindow();
    bool SetUpOpenGL();
    bool HasDrawingWindow() const;
    void ApplyClearColor() const;
    // Whether a frame drawn now would reach the screen.
    bool CanDrawNow() const;
    // What a frame would be drawn from, hashed (FrameHash.h): all of it, all
    // but the button bar, and all but the targets.
    struct FrameKeys {
        uint64_t whole = 0;
        uint64_t scene = 0;
        uint64_t rest = 0;
        bool operator==(const FrameKeys&) const = default;
    };
    // Prepares the scope's next frame and hashes it with the panels.
    FrameKeys PrepareFrameKeys(wxSize client);
    // Draws and shows the strip of the button bar alone over the scene on
    // screen, when the pixels under it are held; false when it drew nothing.
    bool RedrawBand(const FrameKeys& keys, wxSize client);
    // Draws and shows only the tiles where the targets changed, when nothing
    // else did; false when it drew nothing.
    bool RedrawTargetChange(wxSize client);
    // What every drawn frame does first (viewport, blending, clear) and last
    // (memory the renderer freed given back, the count).
    void BeginFrame(wxSize client);
    void EndFrame();
    // The button bar and the radio history over the scope.
    void PaintPanels(const ButtonBarDrawList* bar, bool sizeChanged);
    // Those of the main display, laid out for the client size; a full frame
    // keeps the pixels under the bar when asked.
    void PaintMainPanels(wxSize client, bool sizeChanged);
    void CreateFonts();
    void LayOut();

    // The scope's view of this display; made before the scope, gone after it.
    std::unique_ptr<DisplayScopeHost> m_scopeHost;
    std::unique_ptr<PYMDisplayScope> m_scope;
    // Made on first use; it only borrows the display.
    std::unique_ptr<DisplayCommandTarget> m_commandTarget;
    // Declared before the history, which borrows it, so that it goes after.
    std::unique_ptr<MainDisplayServices> m_services;
    std::unique_ptr<PYMDisplayRadioHistory> m_radioHistory;
    std::unique_ptr<PYMCommandHistory> m_commandHistory;
    // The bar borrows its services, which therefore come first.
    std::unique_ptr<MainButtonBarServices> m_buttonBarServices;
    std::unique_ptr<PYMDisplayButtonBar> m_buttonBar;
    // How the display first comes to the screen: the main display takes the
    // keyboard then, as of the key or click that opened the session.
    std::unique_ptr<platform::WindowArrival> m_arrival;
    bool m_isMain;
    int m_number = 0;
    wxFrame* m_frame = nullptr;
    wxGLCanvas* m_canvas = nullptr;
    CommandLineCtrl* m_commandLine = nullptr;
    wxTextCtrl* m_aselBox = nullptr;
    // Shared by every display; the last one to let go deletes it.
    std::shared_ptr<wxGLContext> m_context;
    // What the context draws into on this display's window.
    WindowSurface m_surface;
    int m_tickCounter = 0;
    FrameTickWork* m_tickWork = nullptr;
    int m_framesDrawn = 0;
    int m_framesUnchanged = 0;
    // The key of the frame on screen; none after a frame drawn without one.
    std::optional<FrameKeys> m_drawnKey;
    // The pixels under the button bar, and the scene the next full frame
    // keeps them for (none: it keeps none).
    OverlayBand m_band;
    std::optional<uint64_t> m_takeBandFor;
    int m_bandFramesDrawn = 0;
    int m_targetChangeFramesDrawn = 0;
    MapMemoryReturn m_mapMemory;
    std::string m_colorProfile;
    // The background of the colour profile, which every frame clears to.
    uint32_t m_background = 0;
    // Held with every other display drawing through the context; the last
    // holder frees a font (SharedFonts.h).
    std::map<int, std::shared_ptr<SharedFont>> m_fonts;
    GeoPoint m_previousCenter;
    double m_previousZoom = 0.0;
    GeoPoint m_previousRingCenter;
    bool m_notMinimised = true;
    // The GL set-up waits for the canvas to come on the screen.
    bool m_openGLPending = false;
    wxSize m_viewportSize{-1, -1};
};
