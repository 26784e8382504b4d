// The display's sticky notes beyond its scope (a note carried into another
// display, the note menu with its popup delay), the text-entry box that the
// context menus open, and the traffic advisory and bearing-distance readout
// of the display's scope.
#include <wx/glcanvas.h>
#include <wx/menu.h>

#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/ProgramState.h"
#include "display/RadioHistory.h"
#include "display/TextEntry.h"
#include "display/TrafficAdvisory.h"
#include "display/menus/AircraftMenuPopup.h"
#include "model/ModelSettings.h"
#include "model/PYMAircraftDB.h"
#include "net/PYMNetworkManager.h"
#include "scope/PYMDisplayScope.h"
#include "scope/PYMStickyBuilder.h"
#include "tools/TextEntryDialog.h"
#include "tools/WindowHelpers.h"
#include "util/Geometry.h"

namespace {

// Menus open this far above the click.
constexpr int kMenuLift = 38;

// What a confirmed text does, on the display whose menu opened the box.
class DisplayTextEntryActions final : public TextEntryActions {
public:
    // The scope is borrowed and may be null. The actions that need it then do nothing, and a point
    // lookup reports the name as not found.
    explicit DisplayTextEntryActions(PYMDisplayScope* scope) : m_scope(scope) {}

    void SetScratchpad(const std::string& callsign, const std::string& text) override
    {
        if (gAircraftDB != nullptr)
            gAircraftDB->SetScratchpad(callsign, SettingString("Callsign"), text, /*refreshEditor=*/true);
    }
    std::optional<GeoPoint> FindNamedPoint(const std::string& name) override
    {
        // The scope fills in both values. The call requires the kind, but only the position goes
        // back.
        GeoPoint position;
        int kind = 0;
        if (m_scope == nullptr || !m_scope->FindNamedPoint(name, position, kind))
            return std::nullopt;
        return position;
    }
    void SetAnchor(const std::string& callsign, const std::string& pointName, GeoPoint position) override
    {
        if (m_scope == nullptr)
            return;
        ScopeAnchor anchor;
        anchor.callsign = callsign;
        anchor.pointName = pointName;
        anchor.position = position;
        m_scope->SetAnchor(anchor);
    }
    void SetNoteText(int64_t noteId, const std::string& text) override
    {
        if (m_scope != nullptr)
            m_scope->GetStickyBuilder()->SetNoteText(noteId, text);
    }
    void ShowError(const std::string& text) override
    {
        if (gDisplayManager != nullptr)
            gDisplayManager->ShowError(text);
    }

private:
    PYMDisplayScope* m_scope;
};

}  // namespace

// Hands over two openers that capture nothing: each gets its display as an argument when it is
// called, so no display is held between calls.
void InstallContextMenuHooks()
{
    SetStickyNoteMenuOpener(
        [](PYMDisplay& display, int x, int y, int64_t noteId) { display.ShowStickyNoteMenu(x, y, noteId); });
    SetAircraftTextEntryOpener([](PYMDisplay& display, AircraftTextEntry mode, const std::string& callsign,
                                  const std::string& text) {
        TextEntryRequest request;
        // Every mode other than Scratchpad becomes an anchor-point entry, so a new
        // AircraftTextEntry value needs a case of its own here.
        request.mode = mode == AircraftTextEntry::Scratchpad ? TextEntryMode::Scratchpad : TextEntryMode::AnchorPoint;
        request.callsign = callsign;
        request.initialText = text;
        display.ShowTextEntryDialog(request);
    });
}

// Takes canvas coordinates. The :: in the call below is needed: within the class the plain name
// means this method, which hides the free function.
void PYMDisplay::ArmStickyNoteMenuTimer(int x, int y, int64_t noteId)
{
    if (m_canvas == nullptr)
        return;
    // The shared timer keeps screen points, as the aircraft menu's clicks give them.
    const wxPoint screen = m_canvas->ClientToScreen(wxPoint(x, y));
    ::ArmStickyNoteMenuTimer(*this, screen.x, screen.y, noteId);
}

bool PYMDisplay::IsPopupMenuArmed() const
{
    return IsPopupTimerArmed(*this);
}

const std::string& PYMDisplay::GetPopupMenuTitle() const
{
    return PopupMenuTitle;
}

// Shows the menu at a screen point and returns only after the user has chosen from it or dismissed
// it. The note id and the cleared drag state are set even if there is no canvas to show the menu
// on.
void PYMDisplay::ShowStickyNoteMenu(int x, int y, int64_t noteId)
{
    popupNoteId = noteId;
    RightButtonDragState = 0;
    if (m_canvas == nullptr)
        return;
    wxMenu menu;
    menu.Append(kStickyMenuEditText, "Edit Text");
    menu.Append(kStickyMenuDeleteNote, "Delete Note");
    InsertMenuTitle(menu, kStickyNoteMenuTitle);
    // The lift is taken off in screen coordinates before the conversion: with the canvas's corner
    // at (100, 50), a click at screen (300, 350) becomes (300, 312) and then (200, 262) in the
    // canvas.
    const wxPoint at = m_canvas->ScreenToClient(wxPoint(x, y - kMenuLift));
    const int chosen = m_canvas->GetPopupMenuSelectionFromUser(menu, at);
    // A dismissed menu gives wxID_NONE, which matches no command and ends in the default case.
    RunStickyNoteMenuCommand(chosen, noteId);
}

// Deleting redraws here. Editing leaves the redraw to ShowTextEntryDialog, which does it only for
// a confirmed text.
void PYMDisplay::RunStickyNoteMenuCommand(int command, int64_t noteId)
{
    if (m_scope == nullptr)
        return;
    PYMStickyBuilder* notes = m_scope->GetStickyBuilder();
    switch (command) {
    case kStickyMenuDeleteNote:
        notes->RemoveNote(noteId);
        Render(false, 0);
        return;
    case kStickyMenuEditText: ShowTextEntryDialog(NoteTextEntry(noteId, notes->GetNoteText(noteId))); return;
    default: return;
    }
}

void PYMDisplay::ShowTextEntryDialog(const TextEntryRequest& request)
{
    if (m_frame == nullptr)
        return;
    const TextEntryLines lines = request.mode == TextEntryMode::NoteText ? TextEntryLines::Multi : TextEntryLines::Single;
    // The box gives the keyboard back to the display as it closes.
    std::optional<std::string> text = RunTextEntryDialog(m_frame, request.initialText, lines);
    // No value means that no text was confirmed: nothing is changed or redrawn. An empty text is
    // still a value and is passed on.
    if (!text)
        return;
    DisplayTextEntryActions actions(m_scope.get());
    ConfirmTextEntry(request, *text, actions);
    Render(false, 0);
}

// Both aircraft are looked up against the same scene origin, and unless both are found nothing is
// sent or logged.
void PYMDisplay::SendTrafficAdvisory(const std::string& trafficCallsign)
{
    if (gAircraftDB == nullptr || gDisplayManager == nullptr || m_scope == nullptr)
        return;
    const GeoPoint origin = m_scope->GetSceneOrigin();
    const std::optional<AdvisoryAircraft> selected =
        FindAdvisoryAircraft(*gAircraftDB, gDisplayManager->GetASELCallsign(), origin);
    const std::optional<AdvisoryAircraft> traffic = FindAdvisoryAircraft(*gAircraftDB, trafficCallsign, origin);
    if (!selected || !traffic)
        return;
    const std::string text = ComposeTrafficAdvisory(*selected, *traffic, m_scope->GetMagneticVariation(),
                                                    LongitudeScale(), SettingInt("TransLevel"));
    if (gNetworkManager != nullptr)
        gNetworkManager->SendRadioText(text);
    // The echo goes to the main display's history whichever display sent the advisory, and also
    // when there is no network manager to send it.
    if (PYMDisplay* main = gDisplayManager->GetMainDisplay(); main != nullptr && main->GetRadioHistory() != nullptr)
        main->GetRadioHistory()->AddOwnText(text, "", RadioHistoryLineKind::OwnRadio);
}

void PYMDisplay::ShowBearingDistance(const std::string& point1, const std::string& point2)
{
    if (m_scope == nullptr)
        return;
    PYMDisplayScope& scope = *m_scope;
    // Holds a reference to the scope, so the lookup is usable only while the scope lives. The kind
    // of point is dropped.
    const NamedPointLookup find = [&scope](const std::string& name) -> std::optional<GeoPoint> {
        GeoPoint position;
        int kind = 0;
        if (!scope.FindNamedPoint(name, position, kind))
            return std::nullopt;
        return position;
    };
    const BearingDistanceResult result = BearingDistanceReadout(
        point1, point2, find, gAircraftDB, scope.GetSceneOrigin(), scope.GetMagneticVariation(), LongitudeScale());
    if (result.found)
        ShowInfo(result.text);
    else
        ShowError(result.text);
}

// Returns true when another display has been given the message, and false when it is left to this
// display.
bool PYMDisplay::PassDraggedNoteMouse(DisplayMouse kind, const MouseMessage& message)
{
    // X gives the window where a button went down every move and the release
    // until the button comes up. While a sticky note is dragged, they belong
    // to the display under the pointer, so that the note can be carried into
    // another display and dropped there.
    if (kind != DisplayMouse::Move && kind != DisplayMouse::LeftUp)
        return false;
    if (gDisplayManager == nullptr || gDisplayManager->GetDraggedNote() == nullptr || m_canvas == nullptr)
        return false;
    // The rectangle starts at (0, 0): on a canvas 800 wide, x = 799 is still inside and x = 800 is
    // outside.
    if (wxRect(m_canvas->GetClientSize()).Contains(message.x, message.y))
        return false;
    const wxPoint screen = m_canvas->ClientToScreen(wxPoint(message.x, message.y));
    PYMDisplay* under = gDisplayManager->DisplayAtScreenPoint(screen.x, screen.y);
    if (under == nullptr || under == this || under->GetGLWindow() == nullptr)
        return false;
    // The copy keeps the message's other fields. Only the position is put into the other canvas's
    // coordinates, by way of the screen.
    MouseMessage moved = message;
    const wxPoint there = under->GetGLWindow()->ScreenToClient(screen);
    moved.x = there.x;
    moved.y = there.y;
    under->OnCanvasMouse(kind, moved);
    return true;
}
