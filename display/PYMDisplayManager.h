#pragma once
// The display manager owns every display window of the session, knows the
// main display, runs the frame loop (a tick every 10 ms on the user-interface
// thread, also inside modal dialogs) and offers the message outputs through
// which every folder writes lines for the user. It is the program's
// DisplayServices.

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/DisplaySettings.h"
#include "util/DisplayServices.h"

class FrameInputFilter;
class PYMDisplay;
class PYMDisplayRadioHistory;
class PYMDisplayScope;
class wxFrame;
class wxTextCtrl;
class wxWindow;

class PYMDisplayManager : public DisplayServices {
public:
    // Installs itself as the program's DisplayServices; the frame timer is
    // made here and starts with the first display.
    PYMDisplayManager();
    ~PYMDisplayManager() override;
    PYMDisplayManager(const PYMDisplayManager&) = delete;
    PYMDisplayManager& operator=(const PYMDisplayManager&) = delete;

    // Opens one display window; the first since Reset becomes the main
    // display and starts the frame timer. A window that cannot be made is
    // reported by the display and is not kept. Returns the display or null.
    PYMDisplay* CreateDisplay(DisplaySettings settings);
    // File > New Window: a further display with the view of the source.
    PYMDisplay* CloneDisplay(PYMDisplay* source);
    // Forgets all displays and restarts numbering at 1.
    void Reset();
    void QueueClose(wxWindow* window);
    void CloseAll();
    // Takes the display out of the maps at once; the object and its window
    // go when the handler that is running has returned.
    void DestroyDisplay(wxWindow* window);
    // Destroys the displays queued for closing (unless threeDOnly), then
    // draws every display, or the 3D ones only: each whose frame would show
    // something new and reach the screen (PYMDisplay::RenderIfChanged).
    void RedrawAll(bool threeDOnly);
    // Every display draws at the next redraw, changed or not.
    void InvalidateFrames();
    // One record per open display: the main display first, then by number.
    std::vector<DisplaySettings> GetLayoutSettings() const;
    // The same for the profile writer.
    std::optional<std::vector<DisplayLayoutRecord>> GetLayout() override;

    // The main display's window (a wxFrame), null while there is none.
    void* GetMainWindow() override;
    std::vector<void*> GetDisplayWindows() override;
    wxFrame* GetMainFrame() const;
    PYMDisplay* GetMainDisplay() const { return m_mainDisplay; }
    PYMDisplayScope* GetMainScope() const;
    wxTextCtrl* GetMainCommandLine() const;
    PYMDisplay* GetDisplayByNumber(int number) const;
    int GetDisplayCount() const { return static_cast<int>(m_displays.size()); }
    int GetDisplayNumber(const PYMDisplay* display) const;
    PYMDisplay* GetLastActiveDisplay() const;
    // The display whose GL window lies under a screen point; null when none.
    PYMDisplay* DisplayAtScreenPoint(int x, int y) const;
    void SetLastActiveDisplay(wxWindow* window) { m_lastActiveWindow = window; }
    std::string GetMainSectorName() const;
    bool Has3DDisplay() const;
    bool IsPendingClose(const PYMDisplay* display) const;

    std::string GetASELCallsign() const { return m_aselCallsign; }
    std::string ASELCallsign() override { return m_aselCallsign; }
    void RunMainDisplayCommand(const std::string& text) override;
    void SetASELCallsign(const std::string& callsign);
    void SelectAircraft(const std::string& callsign) override;
    void ActivateMainWindow() override;
    std::optional<MainDisplayArea> GetMainDisplayArea() override;
    bool IsSeeAll() const { return m_seeAll; }
    bool ToggleSeeAll();
    void ClearSeeAll() { m_seeAll = false; }
    PYMDisplayScope* GetDraggedNote() const { return m_draggingScope; }
    void SetDraggedNote(PYMDisplayScope* scope) { m_draggingScope = scope; }
    void ClearDraggedNote() { m_draggingScope = nullptr; }

    void RefreshMenus() override;
    void UpdateTitles() override;
    void UpdateCursors() override;
    void RebuildButtonBar() override;
    void ReplaceColorProfile(const std::string& oldName, const std::string& newName) override;
    void ReplaceColorProfileOnRename(const std::string& oldName, const std::string& newName) override;
    void RebuildDisplayListsAll(uint32_t mask) override;
    void SetBackgroundColorAll(const std::string& colorProfile, uint32_t color) override;
    void Cascade();

    // The message outputs. They do nothing while no main display exists;
    // from another thread the line is handed to the user-interface thread.
    void ShowInfo(std::string text) override;
    void ShowError(std::string text) override;
    void ShowServer(std::string text) override;
    void ShowOverride(std::string text) override;
    void ShowServerMessage(std::string text) { ShowServer(std::move(text)); }
    void ShowOverrideMessage(const std::string& sender, const std::string& text);
    // Received broadcasts and radio text, into the main display's radio
    // history with their sounds; nothing while it does not exist.
    void AddBroadcast(const std::string& sender, BroadcastKind kind, const std::string& text) override;
    void AddRadioMessage(const std::string& sender, int frequency, const std::string& text) override;

    // What the tool windows ask of the main display (PYMDisplayManagerTools.cpp).
    void ShowAircraftMenu(const std::string& callsign, int screenX, int screenY) override;
    void PlotRouteOnMainScope(const std::string& text, bool showPoints) override;

    // The scope cursor resource chosen by the last UpdateCursors.
    int GetScopeCursorId() const { return m_scopeCursorId; }
    bool HasChosenScopeCursor() const { return m_cursorChosen; }

    // ---- The scopes, for the model, the network and the commands ----

    // Every display shows the aircraft's full data block (a pointout).
    void ShowDataBlockAll(const std::string& callsign) override;
    // Every display drops the separation links that name the aircraft.
    void RemoveSepLinksAll(const std::string& callsign) override;
    // Every display drops the aircraft's anchor; an empty callsign drops all anchors.
    void RemoveAnchorAll(const std::string& callsign);
    GeoPoint MainScopeVisibilityCenter(int index) override;
    std::optional<GeoPoint> MainScopeFindNamedPoint(const std::string& name) override;
    GeoPoint MainScopeSceneOrigin() override;
    double MainScopeMagneticVariation() override;
    std::string MainSectorName() override { return GetMainSectorName(); }
    void RecenterMainScope(GeoPoint geographic) override;
    // The aircraft whose flight plan the user last asked for (typed command,
    // target click), set just before the request goes out.
    std::string LastFlightPlanRequestCallsign() override { return m_lastFlightPlanRequest; }
    void SetLastFlightPlanRequestCallsign(std::string callsign) { m_lastFlightPlanRequest = std::move(callsign); }

    // The frame timer: started by the first display, stopped when the main
    // display goes. Tests drive ticks by hand with RunFrameTick.
    bool IsFrameTimerRunning() const;
    void StopFrameTimer();
    void RunFrameTick();
    // Right after a tenth tick: the nine ticks up to the next tenth one, in
    // a row, while none of them has work but the counting. True when all
    // nine ran; the next tick is then a tenth one.
    bool RunQuietTicks();
    int GetTickCount() const { return m_ticks; }

private:
    class FrameTimer;

    void AddLine(MessageKind kind, std::string text);
    void ShowLine(PYMDisplayRadioHistory& history, MessageKind kind, std::string text);
    // The lines that came while no radio history existed, into the main display's.
    void ShowWaitingLines();
    PYMDisplayRadioHistory* MainRadioHistory() const;
    void FlushDestroyed();
    void ScheduleFlush();
    void ForgetDisplay(PYMDisplay* display);

    std::map<wxWindow*, std::unique_ptr<PYMDisplay>> m_displays;
    std::map<wxWindow*, int> m_numbers;
    std::map<int, PYMDisplay*> m_byNumber;
    int m_nextNumber = 1;
    std::map<wxWindow*, bool> m_pendingClose;
    std::unique_ptr<FrameTimer> m_frameTimer;
    // The user's doings in any window reach every display's next frame.
    std::unique_ptr<FrameInputFilter> m_inputFilter;
    PYMDisplay* m_mainDisplay = nullptr;
    wxWindow* m_lastActiveWindow = nullptr;
    bool m_seeAll = false;
    PYMDisplayScope* m_draggingScope = nullptr;
    std::string m_aselCallsign;
    std::string m_lastFlightPlanRequest;
    // Lines for the radio history that came while there was none (the
    // report of the sector that the main display loads as it is made, a
    // worker's line between sessions), shown once the main display exists.
    // The oldest go first beyond kMaxWaitingLines.
    static constexpr size_t kMaxWaitingLines = 200;
    std::deque<std::pair<MessageKind, std::string>> m_waitingLines;
    int m_scopeCursorId = 0;
    bool m_cursorChosen = false;
    // Displays taken out of the maps, deleted once no handler of theirs runs.
    std::vector<std::unique_ptr<PYMDisplay>> m_destroyed;
    int m_tickDepth = 0;
    bool m_flushQueued = false;
    int m_ticks = 0;
};

// Opens one display window per display of the loaded session profile
// ("DisplayCount", the keys numbered from 1; none for a count below 1)
// after Reset; always true.
bool OpenDisplayWindows();

// The scope cursor for the main scope's radar mode and the settings: 376 in
// TAAATS, 0 (the system's precision cursor) with "UseSystemCursor", 167 in
// any mode but ARTS and STARS; there, 186 to 195 for a position ID of one
// digit, 196 to 221 for one letter, else 240 (also without a primary frequency).
int ChooseScopeCursor(int radarMode, bool useSystemCursor, int primaryFrequency, const std::string& positionId);

// The display manager of the process; created second at start-up.
extern PYMDisplayManager* gDisplayManager;
