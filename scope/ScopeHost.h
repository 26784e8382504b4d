#pragma once
// What a scope needs of the display window that owns it and of the display
// manager, declared here because the windows sit above the scope: the render
// request, menu and title refreshes, the GL context and client size, the
// bitmap fonts, the clipboard and cursor, the few facts that belong to the
// session's displays as a whole (the main scope, the selected aircraft, the
// scope holding a dragged note, see-all), and what clicks on targets and
// notes reach. The display implements it; tests hand in a fake.

#include <cstdint>
#include <optional>
#include <string>

#include "util/MouseMessage.h"

class BitmapFontLists;
class PYMDisplayScope;
class TextImages;

// The cursor the scope asks for over its client area.
enum class ScopeCursorKind { Wait, Arrow, Hidden };

struct ClientSize {
    int width = 0;
    int height = 0;
};

class ScopeHost {
public:
    virtual ~ScopeHost() = default;

    // Draws a frame of the display: with relayout the scope's projection is
    // rebuilt first (PYMDisplayScope::Paint(true)).
    virtual void RequestRender(bool relayout) = 0;
    virtual void UpdateMenu() = 0;
    virtual void UpdateTitle() = 0;
    virtual bool IsMain() const = 0;
    virtual std::string GetColorProfileName() const = 0;

    // Makes the display's GL context current; false without one (then the
    // scope draws and compiles nothing).
    virtual bool MakeCurrent() = 0;
    virtual void SwapBuffers() = 0;
    // The client area of the GL window.
    virtual ClientSize GetClientSize() const = 0;
    // The list of character 32 of a font (ids 1 to 5); 0 without it.
    virtual unsigned GetFontListBase(int fontId) const = 0;
    // The font's lists and glyph texture; null without it.
    virtual const BitmapFontLists* GetFontLists(int fontId) const = 0;
    // The images of whole texts of the font, kept with the font (and shared
    // with every display drawing it); null without them, when texts go glyph
    // by glyph.
    virtual TextImages* GetTextImages(int fontId) const = 0;
    virtual int MeasureTextWidth(const std::string& text, int fontId) const = 0;
    // The top edge of the radio history in GL pixels; -1 when it lies over
    // the scope; nothing on a display without one.
    virtual std::optional<int> RadioHistoryTopEdge() const = 0;

    // False when the clipboard could not be opened.
    virtual bool SetClipboardText(const std::string& text) = 0;
    virtual void SetCursor(ScopeCursorKind cursor) = 0;
    // The owner of the scope's message boxes (a window), or null.
    virtual void* MessageBoxOwner() const = 0;

    // The main display's scope; null when there is none.
    virtual PYMDisplayScope* MainScope() const = 0;
    // The radio-selected (ASEL) aircraft; empty when none.
    virtual std::string ASELCallsign() const = 0;
    // The scope whose sticky builder holds the note being dragged, or null.
    virtual PYMDisplayScope* DraggedNoteScope() const = 0;
    virtual void SetDraggedNoteScope(PYMDisplayScope* scope) = 0;

    // The main display's command line, where a note is typed before a click
    // places it, and its command history.
    virtual std::string MainCommandLineText() const = 0;
    virtual void SetMainCommandLineText(const std::string& text) = 0;
    virtual void AddToMainCommandHistory(const std::string& text) = 0;
    // A right click on a note at a client pixel: the display opens the note's
    // menu after the popup delay, unless the right button drags meanwhile.
    virtual void ArmStickyNoteMenu(int x, int y, int64_t noteId) = 0;
    // What clicks on targets reach: the radio selection and the display
    // manager's see-all switch (a target click completes the command typed
    // in the main command line).
    virtual void SetASELCallsign(const std::string& callsign) = 0;
    virtual bool IsSeeAll() const = 0;
    // A left click on an aircraft's target: the display acts on it with the
    // modifier keys held (completing a typed command on a plain click).
    virtual void OnAircraftClicked(const std::string& callsign) = 0;
    // A right click on an aircraft's target or tag at a client pixel of the
    // GL window: the display opens the aircraft's context menu at that point
    // after the popup delay.
    virtual void ArmAircraftMenu(int x, int y, const std::string& callsign) = 0;
};
