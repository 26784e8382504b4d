/*
 * Creates, numbers, redraws and deletes the display windows, and gives the rest of the program one
 * place to reach them, installed as the display services. The first display created becomes the
 * main one, and a one-shot timer hands it the frame ticks. Closing takes several steps: a window
 * is marked, a full RedrawAll takes its display out of the maps, and the object waits in
 * m_destroyed until the running tick or handler has returned. The maps are keyed by window and
 * must change together. Text lines from worker threads are passed to the user-interface thread and
 * wait in a queue while there is no radio history to show them.
 */
#include "display/PYMDisplayManager.h"

#include <algorithm>
#include <optional>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include "display/ButtonBar.h"
#include "display/FrameInputFilter.h"
#include "display/PYMDisplay.h"
#include "display/RadioHistory.h"
#include "display/ProgramState.h"
#include "display/ScopeCursors.h"
#include "display/SessionSeams.h"
#include "display/menus/AircraftMenuPopup.h"
#include "model/PYMControllerDB.h"
#include "scope/PYMDisplayScope.h"
#include "platform/Text.h"
#include "platform/WindowEvents.h"
#include "platform/WindowFrame.h"
#include "settings/IniFile.h"
#include "settings/PYMProfile.h"
#include "settings/Sounds.h"
#include "tools/PYMToolWindow.h"
#include "tools/PYMToolManagers.h"
#include "tools/WindowHelpers.h"
#include "util/MessageBox.h"

// Calls queued with CallAfter test this pointer when they run, since the manager may have gone
// between the queueing and the call.
PYMDisplayManager* gDisplayManager = nullptr;

namespace {
// Ten ticks of 10 ms make a turn of 100 ms, the longest the timer sleeps between ticks.
constexpr int kFrameIntervalMs = 10;
constexpr int kTicksPerTurn = 10;

// A display larger than the screens' work areas together is no layout a user
// made (a window 16384 pixels square took gigabytes and half a minute to
// show): it is brought down to their extent, width and height apart, and
// onto them, where a window manager keeping windows off its panels would
// otherwise move and size it as it likes.
void BoundByScreens(DisplaySettings& settings)
{
    // The union of the work areas may start at a negative place, when a screen lies left of or
    // above the first, so the limits below use its own x and y instead of 0.
    wxRect area;
    for (unsigned int i = 0; i < wxDisplay::GetCount(); ++i)
        area.Union(wxDisplay(i).GetClientArea());
    // With no screen reported there is nothing to measure against, and the settings stay as they
    // are.
    if (area.IsEmpty())
        return;
    // A display that fits is left alone, position included; only an oversized one is also moved.
    if (settings.width <= area.width && settings.height <= area.height)
        return;
    settings.width = std::min(settings.width, area.width);
    settings.height = std::min(settings.height, area.height);
    // GetRight() is the last column inside the area, hence the + 1. The sizes are cut first so
    // that the upper limit cannot fall below the lower one, which std::clamp requires. With a work
    // area of 3840 by 1040 at 0,0, a display of 5000 by 900 becomes 3840 by 900, its left edge is
    // forced to 0 and its top lies between 0 and 140.
    settings.left = std::clamp(settings.left, area.x, area.GetRight() + 1 - settings.width);
    settings.top = std::clamp(settings.top, area.y, area.GetBottom() + 1 - settings.height);
}
}  // namespace

// Ticks every 10 ms on the user-interface thread. It is one-shot and is
// started again once a tick has been handled, so ticks pause while the thread
// is busy and never pile up; GTK runs it inside modal loops as well. While
// the ticks between the tenth ones have no work, they run in a row after a
// tenth one and the timer sleeps a whole turn: the program wakes ten times a
// second instead of a hundred.
class PYMDisplayManager::FrameTimer : public wxTimer {
public:
    explicit FrameTimer(PYMDisplayManager* manager) : m_manager(manager) {}
    void Begin() { StartOnce(kFrameIntervalMs); }
    void Notify() override
    {
        // The tick may close the main display or open a new session, so what follows asks the
        // manager afresh and relies on nothing read before it.
        m_manager->RunFrameTick();
        const int interval = m_manager->RunQuietTicks() ? kFrameIntervalMs * kTicksPerTurn : kFrameIntervalMs;
        // Without a main display the chain of ticks ends here, and CreateDisplay begins it again.
        // A timer already running was started during the tick, and that start is kept.
        if (m_manager->GetMainDisplay() != nullptr && !IsRunning())
            StartOnce(interval);
    }

private:
    PYMDisplayManager* m_manager;
};

PYMDisplayManager::PYMDisplayManager()
    : m_frameTimer(std::make_unique<FrameTimer>(this)), m_inputFilter(std::make_unique<FrameInputFilter>())
{
    // From here on, code that asks for the display services reaches this manager; the destructor
    // withdraws it again.
    SetDisplayServices(this);
    InstallContextMenuHooks();
}

PYMDisplayManager::~PYMDisplayManager()
{
    // Stopped first, so that no tick can run on a manager that is half taken down.
    m_frameTimer->Stop();
    // Withdrawn only if this manager is still the installed one; services installed since then are
    // left in place.
    if (&Display() == this)
        SetDisplayServices(nullptr);
    // The borrowed pointers and the lookup maps go before the displays they refer to. m_destroyed
    // is cleared too, as displays may still be waiting there for a flush.
    m_mainDisplay = nullptr;
    m_draggingScope = nullptr;
    m_byNumber.clear();
    m_numbers.clear();
    m_pendingClose.clear();
    m_displays.clear();
    m_destroyed.clear();
}

// Opens one display and enters it in the maps, or returns null when its window or GL context did
// not come up. The settings are corrected first: position, then size, then zoom, which depends on
// the final width.
PYMDisplay* PYMDisplayManager::CreateDisplay(DisplaySettings settings)
{
    // A saved position may lie on a monitor that is no longer connected; such a display opens near
    // the corner at 15,15.
    if (!IsPointOnMonitor(settings.left, settings.top)) {
        settings.left = 15;
        settings.top = 15;
    }
    BoundByScreens(settings);
    // A zoom of 0 (the default of a new profile) would make a view of no
    // extent; the view always starts inside the zoom limits.
    settings.zoom = ClampScopeZoom(settings.zoom, settings.width);
    // Only entered displays count. If the first one fails, m_displays is still empty and the next
    // one created becomes the main display.
    bool isMain = m_displays.empty();
    auto display = std::make_unique<PYMDisplay>(std::move(settings), isMain);
    if (!display->IsUsable()) {
        // Reported by the display already; a display without a window or GL
        // context is never entered, so nothing later draws on it.
        if (!display->HasWindow())
            ShowMessageBox({"Error creating display window!", "PYM", MessageButtons::Ok, MessageIcon::Error, nullptr});
        // The failed display is parked like a closed one, so it is deleted outside the handler
        // that asked for it.
        m_destroyed.push_back(std::move(display));
        ScheduleFlush();
        return nullptr;
    }
    wxWindow* window = display->GetWindow();
    // Numbers are not given out again when a display closes, only after Reset. Closing number 2 of
    // three therefore makes the next display number 4.
    int number = m_nextNumber++;
    PYMDisplay* created = display.get();
    m_displays[window] = std::move(display);
    m_numbers[window] = number;
    m_byNumber[number] = created;
    // Done once the display is in the maps: the main pointer is set before the timer begins,
    // because a tick without a main display does nothing, and before the waiting lines are shown,
    // because they go to its radio history.
    if (m_displays.size() == 1) {
        SharedInstanceWindow = window;
        m_mainDisplay = created;
        if (!m_frameTimer->IsRunning())
            m_frameTimer->Begin();
        ShowWaitingLines();
    }
    // UpdateCursors sets the cursor on the displays open at that moment; one opened later gets the
    // same choice here.
    if (m_cursorChosen && created->GetGLWindow() != nullptr)
        created->GetGLWindow()->SetCursor(ScopeCursor(m_scopeCursorId));
    // Draws the first frame at once and gives the display its number, which brings its title up to
    // date.
    created->Render(false, number);
    return created;
}

// Opens a new 640 by 480 display at the screen's corner with the view, altitude limits, toggles
// and colour profile of the source. Returns null without a source scope, or when the new display
// fails to open.
PYMDisplay* PYMDisplayManager::CloneDisplay(PYMDisplay* source)
{
    if (source == nullptr || source->GetScope() == nullptr)
        return nullptr;
    const PYMDisplayScope& scope = *source->GetScope();
    DisplaySettings settings;
    settings.left = 0;
    settings.top = 0;
    settings.width = 640;
    settings.height = 480;
    GeoPoint center = scope.GetCenter();
    GeoPoint ring = scope.GetRangeRingCenter();
    GeoPoint camera = scope.GetCameraPosition();
    // The scope gives its points in scene coordinates, while the settings hold longitude and
    // latitude. The conversion works in place on these local copies and leaves the source's view
    // untouched.
    scope.FromSceneCoords(center);
    scope.FromSceneCoords(ring);
    scope.FromSceneCoords(camera);
    settings.centerLon = center.x;
    settings.centerLat = center.y;
    settings.ringLon = ring.x;
    settings.ringLat = ring.y;
    settings.zoom = scope.GetZoom();
    settings.mode = scope.GetRadarMode();
    settings.sectorFile = scope.GetSectorFilePath();
    settings.toggles = static_cast<int>(scope.GetDisplayToggles());
    settings.cameraLon = camera.x;
    settings.cameraLat = camera.y;
    settings.cameraAlt = scope.GetCameraAltitudeFeet();
    settings.terrainAlt = scope.GetTerrainAltitude();
    settings.airspaceFloor = scope.GetAirspaceFloor();
    settings.airspaceCeiling = scope.GetAirspaceCeiling();
    settings.showTargetsAboveCeiling = scope.GetShowTargetsAboveCeiling();
    settings.showTagsAboveCeiling = scope.GetShowTagsAboveCeiling();
    settings.showTargetsBelowFloor = scope.GetShowTargetsBelowFloor();
    settings.showTagsBelowFloor = scope.GetShowTagsBelowFloor();
    settings.colorProfile = source->GetColorProfileName();
    return CreateDisplay(std::move(settings));
}

// Empties the manager for a new session: the displays are parked for deletion, numbering starts
// again at 1, and the next display created will be the main one.
void PYMDisplayManager::Reset()
{
    // The displays of the old session are all queued or gone by now; any
    // still here are taken out and deleted safely.
    for (auto& [window, display] : m_displays)
        m_destroyed.push_back(std::move(display));
    m_displays.clear();
    m_numbers.clear();
    m_byNumber.clear();
    m_pendingClose.clear();
    m_nextNumber = 1;
    m_mainDisplay = nullptr;
    m_frameTimer->Stop();
    m_draggingScope = nullptr;
    if (SharedInstanceWindow != nullptr) {
        // The shared instance window is forgotten only if it belongs to a display about to be
        // deleted.
        for (const auto& display : m_destroyed) {
            if (display->GetWindow() == SharedInstanceWindow)
                SharedInstanceWindow = nullptr;
        }
    }
    // Comes after all the lookups are cleared, because without a running application this deletes
    // the displays immediately.
    ScheduleFlush();
}

// Only marks the window; the next RedrawAll(false) closes it. Unknown windows are ignored, and
// marking one twice changes nothing.
void PYMDisplayManager::QueueClose(wxWindow* window)
{
    if (m_displays.count(window) != 0)
        m_pendingClose[window] = true;
}

void PYMDisplayManager::CloseAll()
{
    // Off the screen at once: the window manager gives the keyboard elsewhere
    // now, not after the window opened next (the launcher) has asked for it.
    for (const auto& entry : m_displays) {
        m_pendingClose[entry.first] = true;
        if (entry.first != nullptr)
            entry.first->Hide();
    }
}

// Being in the map is what counts; the stored value is not looked at.
bool PYMDisplayManager::IsPendingClose(const PYMDisplay* display) const
{
    return display != nullptr && m_pendingClose.count(display->GetWindow()) != 0;
}

// Drops the pointers held outside the maps. It must run while the display still has its scope and
// window, as both are compared here.
void PYMDisplayManager::ForgetDisplay(PYMDisplay* display)
{
    if (display == m_mainDisplay) {
        m_mainDisplay = nullptr;
        // The ticks are handed to the main display, so they stop with it even if other displays
        // are still open.
        m_frameTimer->Stop();
    }
    if (m_draggingScope != nullptr && m_draggingScope == display->GetScope())
        m_draggingScope = nullptr;
    if (SharedInstanceWindow == display->GetWindow())
        SharedInstanceWindow = nullptr;
}

// Takes a display out of use at once but leaves its deletion for later. A window not in the map is
// ignored, so a second call for the same window does no harm.
void PYMDisplayManager::DestroyDisplay(wxWindow* window)
{
    auto found = m_displays.find(window);
    if (found == m_displays.end())
        return;
    auto number = m_numbers.find(window);
    if (number != m_numbers.end()) {
        m_byNumber.erase(number->second);
        m_numbers.erase(number);
    }
    m_pendingClose.erase(window);
    // Ownership leaves the map before the entry is erased; erasing it first would delete the
    // display on the spot.
    std::unique_ptr<PYMDisplay> display = std::move(found->second);
    m_displays.erase(found);
    // Called before the window is hidden, so events caused by hiding it no longer find this
    // display as the main one.
    ForgetDisplay(display.get());
    if (display->GetWindow() != nullptr)
        display->GetWindow()->Hide();
    // The display may be the one whose tick or menu handler is running: it is
    // deleted after that handler has returned, never inside it.
    m_destroyed.push_back(std::move(display));
    ScheduleFlush();
}

void PYMDisplayManager::ScheduleFlush()
{
    // Inside a tick the tick's end deletes them; otherwise the event loop
    // does, once the handler that is running has returned.
    if (m_tickDepth > 0 || m_flushQueued || m_destroyed.empty())
        return;
    // Without an application object there is no event loop to wait for.
    if (wxTheApp == nullptr) {
        FlushDestroyed();
        return;
    }
    m_flushQueued = true;
    // The call captures nothing and finds the manager through the global, so it does no harm if
    // the manager is gone when it runs.
    wxTheApp->CallAfter([] {
        if (gDisplayManager != nullptr)
            gDisplayManager->FlushDestroyed();
    });
}

void PYMDisplayManager::FlushDestroyed()
{
    // Cleared before the deletions, so that a display parked while others are being deleted can
    // queue a flush of its own.
    m_flushQueued = false;
    std::vector<std::unique_ptr<PYMDisplay>> doomed;
    // The list is emptied into a local one first. If deleting a display parks another, that one
    // goes into m_destroyed and not into the vector being cleared.
    doomed.swap(m_destroyed);
    doomed.clear();
}

// Draws the displays whose frame has changed. A full redraw also carries out the closes queued
// before it; a redraw of the 3D displays alone leaves them waiting.
void PYMDisplayManager::RedrawAll(bool threeDOnly)
{
    if (!threeDOnly) {
        // The windows are copied out because DestroyDisplay erases from m_pendingClose, which
        // would upset a loop over that map.
        std::vector<wxWindow*> closing;
        for (const auto& entry : m_pendingClose)
            closing.push_back(entry.first);
        for (wxWindow* window : closing)
            DestroyDisplay(window);
        // Removes marks whose window is no longer among the displays: DestroyDisplay returns early
        // for those and leaves the mark behind.
        m_pendingClose.clear();
    }
    // The handlers of the lines taken in between the frames may change the
    // displays: each is looked up again.
    std::vector<wxWindow*> windows;
    for (const auto& entry : m_displays)
        windows.push_back(entry.first);
    for (wxWindow* window : windows) {
        auto found = m_displays.find(window);
        if (found == m_displays.end())
            continue;
        PYMDisplay* display = found->second.get();
        // Radar mode 6 is the one treated as 3D here and in Has3DDisplay.
        if (threeDOnly && (display->GetScope() == nullptr || display->GetScope()->GetRadarMode() != 6))
            continue;
        auto number = m_numbers.find(window);
        // A frame can take long on a busy machine: the lines that came
        // meanwhile are handled before the next display draws.
        if (display->RenderIfChanged(display == m_mainDisplay ? 1 : (number != m_numbers.end() ? number->second : 0)))
            TakeInWaitingLines();
    }
}

// Needed when something changes that the frame comparison would not notice: the next redraw then
// draws every display again.
void PYMDisplayManager::InvalidateFrames()
{
    for (const auto& entry : m_displays)
        entry.second->InvalidateFrame();
}

// Collects the state of each display for saving. The main display comes first because
// OpenDisplayWindows creates the records in order and the first one opened becomes the main
// display.
std::vector<DisplaySettings> PYMDisplayManager::GetLayoutSettings() const
{
    std::vector<const PYMDisplay*> ordered;
    if (m_mainDisplay != nullptr)
        ordered.push_back(m_mainDisplay);
    // Walking the numbers keeps the order of creation, which the map keyed by window would not.
    // With displays 1, 2 and 4 open and the next number 5, it looks for 2, 3 and 4 and passes over
    // 3.
    for (int number = 2; number < m_nextNumber; ++number) {
        auto found = m_byNumber.find(number);
        if (found != m_byNumber.end() && found->second != m_mainDisplay)
            ordered.push_back(found->second);
    }
    std::vector<DisplaySettings> layout;
    for (const PYMDisplay* display : ordered) {
        const PYMDisplayScope* scope = display->GetScope();
        const wxFrame* window = display->GetWindow();
        // A display without a scope or window has nothing to read and is left out, so the layout
        // can be shorter than the number of displays.
        if (scope == nullptr || window == nullptr)
            continue;
        DisplaySettings s;
        wxRect rect = window->GetRect();
        // A maximised window as the screen shows it: the toolkit's own count
        // of its place depends on how it came to be maximised, and the frame's
        // widths the window manager tells may lag right after it maximised it.
        if (window->IsMaximized()) {
            // If the frame shown cannot be found out, the toolkit's rectangle is used after all.
            if (const auto outer = platform::ShownFrameRectOf(window->GetHandle()))
                rect = wxRect(outer->x, outer->y, outer->width, outer->height);
        }
        s.left = rect.x;
        s.top = rect.y;
        s.width = rect.width;
        s.height = rect.height;
        GeoPoint center = scope->GetCenter();
        GeoPoint ring = scope->GetRangeRingCenter();
        GeoPoint camera = scope->GetCameraPosition();
        // As in CloneDisplay, the points are turned from scene coordinates to longitude and
        // latitude, which stay valid when the scene is built anew.
        scope->FromSceneCoords(center);
        scope->FromSceneCoords(ring);
        scope->FromSceneCoords(camera);
        s.centerLon = center.x;
        s.centerLat = center.y;
        s.ringLon = ring.x;
        s.ringLat = ring.y;
        s.zoom = scope->GetZoom();
        s.mode = scope->GetRadarMode();
        s.sectorFile = scope->GetSectorFilePath();
        s.visibleSIDs = scope->GetShownSIDs();
        s.visibleSTARs = scope->GetShownSTARs();
        s.visibleFixes = scope->GetShownFixes();
        s.visibleVORs = scope->GetShownVORs();
        s.visibleNDBs = scope->GetShownNDBs();
        s.visibleAirports = scope->GetShownAirports();
        s.visibleCenterlines = scope->GetShownCenterlines();
        s.visibleAirways = scope->GetShownAirways();
        s.toggles = static_cast<int>(scope->GetDisplayToggles());
        s.cameraLon = camera.x;
        s.cameraLat = camera.y;
        s.cameraAlt = scope->GetCameraAltitudeFeet();
        s.terrainAlt = scope->GetTerrainAltitude();
        s.airspaceFloor = scope->GetAirspaceFloor();
        s.airspaceCeiling = scope->GetAirspaceCeiling();
        s.showTargetsAboveCeiling = scope->GetShowTargetsAboveCeiling();
        s.showTagsAboveCeiling = scope->GetShowTagsAboveCeiling();
        s.showTargetsBelowFloor = scope->GetShowTargetsBelowFloor();
        s.showTagsBelowFloor = scope->GetShowTagsBelowFloor();
        s.colorProfile = display->GetColorProfileName();
        s.minimized = window->IsIconized();
        s.maximized = window->IsMaximized();
        layout.push_back(std::move(s));
    }
    return layout;
}

// The result always holds a list, which is empty when no display is open.
std::optional<std::vector<DisplayLayoutRecord>> PYMDisplayManager::GetLayout()
{
    return GetLayoutSettings();
}

std::vector<void*> PYMDisplayManager::GetDisplayWindows()
{
    std::vector<void*> windows;
    for (const auto& entry : m_displays) {
        // Windows that are hidden, such as those CloseAll has just taken off the screen, are left
        // out. The pointers are stored as wxFrame*, so they must be cast back to that type.
        if (wxFrame* frame = entry.second->GetWindow(); frame != nullptr && frame->IsShown())
            windows.push_back(frame);
    }
    return windows;
}

void* PYMDisplayManager::GetMainWindow()
{
    return GetMainFrame();
}

wxFrame* PYMDisplayManager::GetMainFrame() const
{
    return m_mainDisplay != nullptr ? m_mainDisplay->GetWindow() : nullptr;
}

PYMDisplayScope* PYMDisplayManager::GetMainScope() const
{
    return m_mainDisplay != nullptr ? m_mainDisplay->GetScope() : nullptr;
}

wxTextCtrl* PYMDisplayManager::GetMainCommandLine() const
{
    return m_mainDisplay != nullptr ? m_mainDisplay->GetCommandLine() : nullptr;
}

PYMDisplay* PYMDisplayManager::GetDisplayByNumber(int number) const
{
    auto found = m_byNumber.find(number);
    return found == m_byNumber.end() ? nullptr : found->second;
}

int PYMDisplayManager::GetDisplayNumber(const PYMDisplay* display) const
{
    // 0 stands for no number, both for null and for a display not in the maps; real numbers start
    // at 1.
    if (display == nullptr)
        return 0;
    auto found = m_numbers.find(display->GetWindow());
    return found == m_numbers.end() ? 0 : found->second;
}

PYMDisplay* PYMDisplayManager::GetLastActiveDisplay() const
{
    // The remembered window serves only as a key and is never followed, so a window closed since
    // then gives null instead of a stale display.
    auto found = m_displays.find(m_lastActiveWindow);
    return found == m_displays.end() ? nullptr : found->second.get();
}

std::string PYMDisplayManager::GetMainSectorName() const
{
    return m_mainDisplay != nullptr ? m_mainDisplay->GetSectorName() : std::string();
}

bool PYMDisplayManager::Has3DDisplay() const
{
    for (const auto& entry : m_displays) {
        if (entry.second->GetScope() != nullptr && entry.second->GetScope()->GetRadarMode() == 6)
            return true;
    }
    return false;
}

void PYMDisplayManager::SetASELCallsign(const std::string& callsign)
{
    if (m_mainDisplay != nullptr && m_mainDisplay->GetWindow() != nullptr) {
        // The ASEL box is found by its control id in the main window. ChangeValue fills it without
        // a text event, so the box does not report the change as typing.
        if (auto* box = dynamic_cast<wxTextCtrl*>(m_mainDisplay->GetWindow()->FindWindow(1091)))
            box->ChangeValue(platform::FromCp1252(callsign));
    }
    // The callsign is stored even without a main window, since the selection does not depend on
    // the box. An empty callsign clears it and skips the aircraft list.
    m_aselCallsign = callsign;
    if (!callsign.empty() && gAircraftList != nullptr)
        gAircraftList->ShowFlight(callsign);
    if (gFlightStripBay != nullptr)
        gFlightStripBay->Render(false);
}

void PYMDisplayManager::SelectAircraft(const std::string& callsign)
{
    // The selection is set first, so OnAircraftClicked already reads this callsign as the selected
    // one.
    SetASELCallsign(callsign);
    if (m_mainDisplay != nullptr)
        m_mainDisplay->OnAircraftClicked(callsign);
    ActivateMainWindow();
}

void PYMDisplayManager::ActivateMainWindow()
{
    wxFrame* main = GetMainFrame();
    if (main == nullptr)
        return;
    // A tool window asked for before and not yet on the screen does not
    // take the keyboard from it when it comes.
    PYMToolWindow::DropPendingActivations();
    // The activation carries the time of the user's last input, by which a window manager decides
    // whether a window may take the focus. The keyboard goes to the command line afterwards, so
    // typing can go on there.
    platform::ActivateAsOf(main->GetHandle(), platform::LastUserTime());
    if (wxTextCtrl* line = GetMainCommandLine())
        platform::GiveKeyboardTo(*line);
}

// Tells where the main window lies and which rows of its scope are free of panels. The free part
// starts as the whole frame and is narrowed by each piece found: command line, canvas, button bar
// and radio history.
std::optional<MainDisplayArea> PYMDisplayManager::GetMainDisplayArea()
{
    wxFrame* main = GetMainFrame();
    if (main == nullptr)
        return std::nullopt;
    // The frame as the X server shows it: the toolkit learns of the window
    // manager's moves only later.
    wxRect rect = main->GetRect();
    if (std::optional<platform::FrameRect> outer = platform::OuterRectOf(main->GetHandle()))
        rect = wxRect(outer->x, outer->y, outer->width, outer->height);
    // GetBottom() is the last row inside the frame, so the + 1 makes scopeBottom the row after it:
    // a frame at y 100 with height 600 gives 700.
    MainDisplayArea area{rect.x, rect.y, rect.width, rect.height, rect.y, rect.GetBottom() + 1};
    area.placed = m_mainDisplay->StandsWhereAsked();
    // The scope ends at the command line's top edge unless a visible radio history moves the end
    // further up below.
    if (wxTextCtrl* line = GetMainCommandLine())
        area.scopeBottom = line->GetScreenPosition().y;
    if (wxGLCanvas* canvas = m_mainDisplay->GetGLWindow()) {
        const wxPoint scope = canvas->GetScreenPosition();
        area.scopeTop = scope.y;
        // The button bar lies along the scope's top edge, the radio history
        // along its foot.
        PYMDisplayScope* layers = m_mainDisplay->GetScope();
        // Without a scope no layer counts as switched on, and neither panel narrows the area.
        const uint32_t toggles = layers != nullptr ? layers->GetDisplayToggles() : 0;
        // The bar's border runs from its top row to the row kHeight below,
        // both drawn.
        if (m_mainDisplay->GetButtonBar() != nullptr && (toggles & DisplayToggles::ButtonBar) != 0)
            area.scopeTop += PYMDisplayButtonBar::kMargin + PYMDisplayButtonBar::kHeight + 1;
        const PYMDisplayRadioHistory* history = m_mainDisplay->GetRadioHistory();
        if (history != nullptr && (toggles & DisplayToggles::RadioHistory) != 0)
            area.scopeBottom = scope.y + canvas->GetClientSize().y - history->GetDockedTopEdge();
    }
    return area;
}

void PYMDisplayManager::RunMainDisplayCommand(const std::string& text)
{
    // The text runs exactly as given and stays out of the recall buffer, as the user did not type
    // it.
    if (m_mainDisplay != nullptr)
        m_mainDisplay->ProcessCommand(text, /*expandAliases=*/false, /*addToHistory=*/false);
}

bool PYMDisplayManager::ToggleSeeAll()
{
    // Returns the state after the change.
    m_seeAll = !m_seeAll;
    return m_seeAll;
}

void PYMDisplayManager::RefreshMenus()
{
    for (const auto& entry : m_displays)
        entry.second->UpdateMenu();
}

void PYMDisplayManager::UpdateTitles()
{
    for (const auto& entry : m_displays)
        entry.second->UpdateTitle();
}

// Chooses one cursor from the main display's state and puts it on all the canvases, so every
// display shows the same one whatever its own radar mode.
void PYMDisplayManager::UpdateCursors()
{
    int mode = GetMainScope() != nullptr ? GetMainScope()->GetRadarMode() : 0;
    bool systemCursor = gProfile != nullptr && gProfile->GetBool("UseSystemCursor");
    int frequency = gCommsPanel != nullptr ? gCommsPanel->GetPrimaryFrequency() : 0;
    std::string positionId;
    // The position is worked out only when a primary frequency is set; otherwise the id stays
    // empty and ChooseScopeCursor falls back on its general cursor.
    if (frequency != 0 && gControllerDB != nullptr)
        positionId = gControllerDB->ComputePositionId(gProfile != nullptr ? gProfile->GetString("Callsign") : std::string(),
                                                      frequency);
    m_scopeCursorId = ChooseScopeCursor(mode, systemCursor, frequency, positionId);
    // Lets CreateDisplay know that there is a choice to apply to displays opened later.
    m_cursorChosen = true;
    const wxCursor& cursor = ScopeCursor(m_scopeCursorId);
    for (const auto& entry : m_displays) {
        if (entry.second->GetGLWindow() != nullptr)
            entry.second->GetGLWindow()->SetCursor(cursor);
    }
}

void PYMDisplayManager::RebuildButtonBar()
{
    if (m_mainDisplay != nullptr && m_mainDisplay->GetButtonBar() != nullptr)
        m_mainDisplay->GetButtonBar()->RebuildDynamicButtons();
}

void PYMDisplayManager::ReplaceColorProfile(const std::string& oldName, const std::string& newName)
{
    // Colour-profile names are section names, which the store compares
    // without regard to case: a display that names "night" uses ":CP:Night".
    std::string folded = CIniFile::FoldCase(oldName);
    for (const auto& entry : m_displays) {
        if (CIniFile::FoldCase(entry.second->GetColorProfileName()) == folded)
            entry.second->SetColorProfile(newName);
    }
}

void PYMDisplayManager::ReplaceColorProfileOnRename(const std::string& oldName, const std::string& newName)
{
    ReplaceColorProfile(oldName, newName);
}

void PYMDisplayManager::RebuildDisplayListsAll(uint32_t mask)
{
    for (const auto& entry : m_displays) {
        if (entry.second->GetScope() != nullptr)
            entry.second->GetScope()->RebuildDisplayLists(mask);
    }
}

void PYMDisplayManager::SetBackgroundColorAll(const std::string& colorProfile, uint32_t color)
{
    // The colour is offered to every display; each takes it only if it uses that colour profile.
    for (const auto& entry : m_displays)
        entry.second->SetBackgroundColor(colorProfile, color);
}

void PYMDisplayManager::ShowDataBlockAll(const std::string& callsign)
{
    for (const auto& entry : m_displays) {
        if (entry.second->GetScope() != nullptr)
            entry.second->GetScope()->ShowFullDataBlock(callsign);
    }
}

void PYMDisplayManager::RemoveSepLinksAll(const std::string& callsign)
{
    for (const auto& entry : m_displays) {
        if (entry.second->GetScope() != nullptr)
            entry.second->GetScope()->RemoveSeparationLinks(callsign);
    }
}

void PYMDisplayManager::RemoveAnchorAll(const std::string& callsign)
{
    for (const auto& entry : m_displays) {
        if (entry.second->GetScope() != nullptr)
            entry.second->GetScope()->RemoveAnchor(callsign);
    }
}

GeoPoint PYMDisplayManager::MainScopeVisibilityCenter(int index)
{
    PYMDisplayScope* scope = GetMainScope();
    // Without a main scope the caller gets a default point, which it cannot tell from a real one.
    // The scene origin and the magnetic variation below fall back in the same way.
    return scope != nullptr ? scope->GetVisibilityCenter(index) : GeoPoint{};
}

std::optional<GeoPoint> PYMDisplayManager::MainScopeFindNamedPoint(const std::string& name)
{
    PYMDisplayScope* scope = GetMainScope();
    GeoPoint point;
    int kind = 0;
    // FindNamedPoint also reports what kind of point it found; callers here need only the place,
    // so the kind is dropped.
    if (scope == nullptr || !scope->FindNamedPoint(name, point, kind))
        return std::nullopt;
    return point;
}

GeoPoint PYMDisplayManager::MainScopeSceneOrigin()
{
    PYMDisplayScope* scope = GetMainScope();
    return scope != nullptr ? scope->GetSceneOrigin() : GeoPoint{};
}

double PYMDisplayManager::MainScopeMagneticVariation()
{
    PYMDisplayScope* scope = GetMainScope();
    return scope != nullptr ? scope->GetMagneticVariation() : 0.0;
}

void PYMDisplayManager::RecenterMainScope(GeoPoint geographic)
{
    PYMDisplayScope* scope = GetMainScope();
    if (scope == nullptr)
        return;
    // The scope recentres in scene coordinates. The point came by value, so converting it in place
    // does not change the caller's.
    scope->ToSceneCoords(geographic);
    scope->Recenter(geographic);
}

PYMDisplay* PYMDisplayManager::DisplayAtScreenPoint(int x, int y) const
{
    for (const auto& entry : m_displays) {
        wxGLCanvas* canvas = entry.second->GetGLWindow();
        // IsShownOnScreen also asks the parents, so the canvas of a hidden window does not match.
        // Where displays overlap, the first in the map's order is returned, not the one on top.
        if (canvas != nullptr && canvas->IsShownOnScreen() && canvas->GetScreenRect().Contains(x, y))
            return entry.second.get();
    }
    return nullptr;
}

void PYMDisplayManager::Cascade()
{
    // The main display goes to the corner and the others follow at 50, 100, 150 and so on, in the
    // map's order and not by their numbers.
    int offset = 50;
    for (const auto& entry : m_displays) {
        if (entry.second.get() == m_mainDisplay) {
            entry.first->Move(0, 0);
        } else {
            entry.first->Move(offset, offset);
            offset += 50;
        }
    }
}

void PYMDisplayManager::ShowInfo(std::string text)
{
    AddLine(MessageKind::Info, std::move(text));
}

void PYMDisplayManager::ShowError(std::string text)
{
    AddLine(MessageKind::Error, std::move(text));
}

void PYMDisplayManager::ShowServer(std::string text)
{
    AddLine(MessageKind::Server, std::move(text));
}

void PYMDisplayManager::ShowOverride(std::string text)
{
    AddLine(MessageKind::Override, std::move(text));
}

void PYMDisplayManager::ShowOverrideMessage(const std::string& sender, const std::string& text)
{
    AddLine(MessageKind::Override, sender + ": " + text);
}

// All the Show methods end here. A line either goes to the radio history now, waits for the
// user-interface thread, or waits for a history to exist.
void PYMDisplayManager::AddLine(MessageKind kind, std::string text)
{
    if (!wxThread::IsMain()) {
        // The lines belong to the user-interface thread; a worker's line waits for it.
        if (wxTheApp != nullptr) {
            // The text is moved into the call, so nothing is shared with the worker afterwards.
            // The lambda is mutable because a captured string could not be moved on otherwise.
            wxTheApp->CallAfter([kind, text = std::move(text)]() mutable {
                if (gDisplayManager != nullptr)
                    gDisplayManager->AddLine(kind, std::move(text));
            });
        }
        return;
    }
    PYMDisplayRadioHistory* history = MainRadioHistory();
    if (history == nullptr) {
        // When the queue is full the oldest line makes room, so the latest messages survive until
        // a display opens.
        if (m_waitingLines.size() == kMaxWaitingLines)
            m_waitingLines.pop_front();
        m_waitingLines.emplace_back(kind, std::move(text));
        return;
    }
    ShowLine(*history, kind, std::move(text));
}

void PYMDisplayManager::ShowWaitingLines()
{
    PYMDisplayRadioHistory* history = MainRadioHistory();
    if (history == nullptr)
        return;
    std::deque<std::pair<MessageKind, std::string>> lines;
    // The lines are taken out before the first is shown, so a line added meanwhile cannot disturb
    // the loop.
    lines.swap(m_waitingLines);
    for (auto& [kind, text] : lines)
        ShowLine(*history, kind, std::move(text));
}

void PYMDisplayManager::ShowLine(PYMDisplayRadioHistory& history, MessageKind kind, std::string text)
{
    RadioHistoryLineKind line = RadioHistoryLineKind::Info;
    switch (kind) {
    case MessageKind::Info: line = RadioHistoryLineKind::Info; break;
    case MessageKind::Error:
        // The sound belongs to showing the line, not to queueing it: an error that waited for the
        // main display is heard when that display opens.
        PlaySettingSound("SoundError", /*interrupt=*/false);
        line = RadioHistoryLineKind::Error;
        break;
    case MessageKind::Server: line = RadioHistoryLineKind::Server; break;
    case MessageKind::Override: line = RadioHistoryLineKind::Override; break;
    }
    history.AddLine(std::move(text), line);
}

PYMDisplayRadioHistory* PYMDisplayManager::MainRadioHistory() const
{
    // A display can outlive its window, so the window is checked as well before its history is
    // used.
    if (m_mainDisplay == nullptr || m_mainDisplay->GetWindow() == nullptr)
        return nullptr;
    return m_mainDisplay->GetRadioHistory();
}

void PYMDisplayManager::AddBroadcast(const std::string& sender, BroadcastKind kind, const std::string& text)
{
    // Broadcasts and radio messages do not wait as the lines of AddLine do: without a history they
    // are dropped.
    if (PYMDisplayRadioHistory* history = MainRadioHistory())
        history->AddBroadcast(sender, kind == BroadcastKind::Wallop, text);
}

void PYMDisplayManager::AddRadioMessage(const std::string& sender, int frequency, const std::string& text)
{
    if (PYMDisplayRadioHistory* history = MainRadioHistory())
        history->AddRadioMessage(sender, frequency, text);
}

bool PYMDisplayManager::IsFrameTimerRunning() const
{
    return m_frameTimer->IsRunning();
}

void PYMDisplayManager::StopFrameTimer()
{
    m_frameTimer->Stop();
}

void PYMDisplayManager::RunFrameTick()
{
    if (m_mainDisplay == nullptr)
        return;
    ++m_ticks;
    // A tick can start inside another one, when a handler opens a modal loop. The depth lets only
    // the outermost tick delete the parked displays, as the inner one returns into code that may
    // still use them.
    ++m_tickDepth;
    m_mainDisplay->OnFrameTick();
    --m_tickDepth;
    if (m_tickDepth == 0 && !m_destroyed.empty())
        FlushDestroyed();
}

// Runs the nine ticks left of a turn without waiting, and returns true if all of them ran, so that
// the timer may sleep for the whole turn.
bool PYMDisplayManager::RunQuietTicks()
{
    // Tick counter 0 marks the start of a turn. At any other count the ticks keep their 10 ms
    // spacing until the turn is over.
    if (m_mainDisplay == nullptr || m_mainDisplay->GetTickCounter() != 0)
        return false;
    for (int tick = 1; tick < kTicksPerTurn; ++tick) {
        // Asked before every tick, because the one before may have closed the main display or
        // brought work that needs the short interval.
        if (m_mainDisplay == nullptr || m_mainDisplay->NeedsEveryTick())
            return false;
        RunFrameTick();
    }
    return true;
}

bool OpenDisplayWindows()
{
    if (gProfile == nullptr || gDisplayManager == nullptr)
        return true;
    int count = gProfile->GetInt("DisplayCount");
    // The old displays must be gone from the maps before the first CreateDisplay, or the first
    // record would open as a secondary display with a later number.
    gDisplayManager->Reset();
    // A record whose display fails to open does not stop the ones after it, and a count of 0 opens
    // nothing.
    for (int number = 1; number <= count; ++number)
        gDisplayManager->CreateDisplay(gProfile->GetDisplayLayout(number));
    return true;
}

// Returns the id of the cursor for ScopeCursor. The tests run in order of precedence: radar mode
// 10 wins even over the user's wish for the system cursor, which in turn wins over the remaining
// modes.
int ChooseScopeCursor(int radarMode, bool useSystemCursor, int primaryFrequency, const std::string& positionId)
{
    if (radarMode == 10)
        return 376;
    if (useSystemCursor)
        return 0;
    if (radarMode != 3 && radarMode != 11)
        return 167;
    // Only a position id of exactly one character has a cursor of its own; without a frequency or
    // with a longer id the general one is used.
    if (primaryFrequency == 0 || positionId.size() != 1)
        return 240;
    char c = positionId[0];
    // The ids run on without a gap: digits take 186 to 195 and capital letters 196 to 221.
    // Position C gives 196 + 2 = 198, and position 7 gives 186 + 7 = 193.
    if (c >= 'A' && c <= 'Z')
        return 196 + (c - 'A');
    if (c >= '0' && c <= '9')
        return 186 + (c - '0');
    // Reached by a single character that is neither a capital letter nor a digit, a small letter
    // for example.
    return 240;
}
