/*
 * Answers a scope's questions about its surroundings from three sources: the display that owns
 * this object, the global display manager, and the toolkit's clipboard and cursor. Anything
 * reached through the manager or the main display is checked first, so while either is absent
 * queries return null, false or an empty string and setters do nothing. The only state kept here
 * is two cursor flags, shared by SetCursor() and ShowCursorAgain().
 */
#include "display/DisplayScopeHost.h"

#include <wx/clipbrd.h>
#include <wx/glcanvas.h>
#include <wx/utils.h>

#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/ScopeCursors.h"
#include "display/menus/AircraftMenuPopup.h"
#include "platform/Text.h"

void DisplayScopeHost::RequestRender(bool relayout)
{
    display.Render(relayout, 0);
}

void DisplayScopeHost::UpdateMenu()
{
    display.UpdateMenu();
}

void DisplayScopeHost::UpdateTitle()
{
    display.UpdateTitle();
}

bool DisplayScopeHost::IsMain() const
{
    return display.IsMain();
}

std::string DisplayScopeHost::GetColorProfileName() const
{
    return display.GetColorProfileName();
}

bool DisplayScopeHost::MakeCurrent()
{
    return display.MakeCurrent();
}

void DisplayScopeHost::SwapBuffers()
{
    display.SwapBuffers();
}

ClientSize DisplayScopeHost::GetClientSize() const
{
    // Without a canvas the scope gets a value-initialised size instead of a failure.
    if (display.GetGLWindow() == nullptr)
        return {};
    wxSize size = display.GetGLWindow()->GetClientSize();
    return {size.x, size.y};
}

unsigned DisplayScopeHost::GetFontListBase(int fontId) const
{
    return display.GetFontListBase(fontId);
}

const BitmapFontLists* DisplayScopeHost::GetFontLists(int fontId) const
{
    return display.GetFontLists(fontId);
}

TextImages* DisplayScopeHost::GetTextImages(int fontId) const
{
    return display.GetTextImages(fontId);
}

// Only the width of the measured size is passed on; the height is dropped.
int DisplayScopeHost::MeasureTextWidth(const std::string& text, int fontId) const
{
    return display.MeasureText(text, fontId).x;
}

std::optional<int> DisplayScopeHost::RadioHistoryTopEdge() const
{
    return display.RadioHistoryTopEdge();
}

bool DisplayScopeHost::SetClipboardText(const std::string& text)
{
    // The clipboard must be opened before use, and opening can fail, for example while another
    // program holds it. In that case nothing is changed and the caller gets false.
    if (wxTheClipboard == nullptr || !wxTheClipboard->Open())
        return false;
    // The clipboard takes ownership of the data object, so it must not be deleted here. The
    // scope's text is in code page 1252 and is converted for the toolkit.
    wxTheClipboard->SetData(new wxTextDataObject(platform::FromCp1252(text)));
    // Flushing leaves the text available after the program exits.
    wxTheClipboard->Flush();
    // Each successful Open() needs its Close(), or later attempts to open the clipboard are
    // blocked.
    wxTheClipboard->Close();
    return true;
}

// Waiting and hiding are tracked separately: Arrow ends only a wait, and a hidden cursor comes
// back only through ShowCursorAgain().
void DisplayScopeHost::SetCursor(ScopeCursorKind cursor)
{
    switch (cursor) {
    case ScopeCursorKind::Wait:
        // The toolkit counts nested busy cursors, so the flag allows one begin for each end. Wait,
        // Wait, Arrow gives one begin and one end; a second begin would leave the busy cursor
        // showing after Arrow.
        if (!busy)
            wxBeginBusyCursor();
        busy = true;
        return;
    case ScopeCursorKind::Arrow:
        if (busy)
            wxEndBusyCursor();
        busy = false;
        return;
    case ScopeCursorKind::Hidden:
        // The blank cursor is set on the canvas only, and only on the first of several Hidden
        // requests in a row.
        if (!cursorHidden && display.GetGLWindow() != nullptr)
            display.GetGLWindow()->SetCursor(wxCursor(wxCURSOR_BLANK));
        cursorHidden = true;
        return;
    }
}

// Does nothing unless a Hidden request came before, so it can be called freely. The flag is
// cleared even when there is no canvas to restore.
void DisplayScopeHost::ShowCursorAgain()
{
    if (!cursorHidden)
        return;
    cursorHidden = false;
    if (display.GetGLWindow() == nullptr)
        return;
    // A cursor chosen by the user is looked up again by its id; otherwise the null cursor gives
    // the canvas back its default.
    if (gDisplayManager != nullptr && gDisplayManager->HasChosenScopeCursor())
        display.GetGLWindow()->SetCursor(ScopeCursor(gDisplayManager->GetScopeCursorId()));
    else
        display.GetGLWindow()->SetCursor(wxNullCursor);
}

void* DisplayScopeHost::MessageBoxOwner() const
{
    return display.GetWindow();
}

PYMDisplayScope* DisplayScopeHost::MainScope() const
{
    return gDisplayManager != nullptr ? gDisplayManager->GetMainScope() : nullptr;
}

std::string DisplayScopeHost::ASELCallsign() const
{
    return gDisplayManager != nullptr ? gDisplayManager->GetASELCallsign() : std::string();
}

PYMDisplayScope* DisplayScopeHost::DraggedNoteScope() const
{
    return gDisplayManager != nullptr ? gDisplayManager->GetDraggedNote() : nullptr;
}

void DisplayScopeHost::SetDraggedNoteScope(PYMDisplayScope* scope)
{
    if (gDisplayManager != nullptr)
        gDisplayManager->SetDraggedNote(scope);
}

// Reads the main display's line, which need not belong to the display this host serves.
std::string DisplayScopeHost::MainCommandLineText() const
{
    PYMDisplay* main = gDisplayManager != nullptr ? gDisplayManager->GetMainDisplay() : nullptr;
    return main != nullptr ? main->GetCommandLineText() : std::string();
}

void DisplayScopeHost::SetMainCommandLineText(const std::string& text)
{
    if (PYMDisplay* main = gDisplayManager != nullptr ? gDisplayManager->GetMainDisplay() : nullptr)
        main->SetCommandLineText(text);
}

void DisplayScopeHost::AddToMainCommandHistory(const std::string& text)
{
    if (PYMDisplay* main = gDisplayManager != nullptr ? gDisplayManager->GetMainDisplay() : nullptr)
        main->AddToCommandHistory(text);
}

void DisplayScopeHost::ArmStickyNoteMenu(int x, int y, int64_t noteId)
{
    display.ArmStickyNoteMenuTimer(x, y, noteId);
}

void DisplayScopeHost::SetASELCallsign(const std::string& callsign)
{
    if (gDisplayManager != nullptr)
        gDisplayManager->SetASELCallsign(callsign);
}

bool DisplayScopeHost::IsSeeAll() const
{
    return gDisplayManager != nullptr && gDisplayManager->IsSeeAll();
}

void DisplayScopeHost::OnAircraftClicked(const std::string& callsign)
{
    display.OnAircraftClicked(callsign);
}

void DisplayScopeHost::ArmAircraftMenu(int x, int y, const std::string& callsign)
{
    // The position arrives in canvas coordinates and the menu timer is given screen coordinates.
    // Without a canvas the values go on unconverted. ArmStickyNoteMenu() differs in passing its
    // position to the display as it came.
    wxPoint screen(x, y);
    if (display.GetGLWindow() != nullptr)
        screen = display.GetGLWindow()->ClientToScreen(screen);
    ArmAircraftMenuTimer(display, screen.x, screen.y, callsign);
}
