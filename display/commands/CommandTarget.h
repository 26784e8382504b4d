#pragma once
// What the dot-command interpreter asks of the windows, so that it takes no
// window itself: the scope of the display that runs a command
// (CommandScope, the scope's operations by their own names), the display
// (CommandTarget) and the rest of the program's windows (CommandHost: the
// display manager, the main display's command and radio history, and the
// tool windows the commands drive). The display windows implement them;
// tests hand in fakes. The model, the network manager and the settings store
// are reached directly, as they take no window either.

#include <string>

#include "util/Geometry.h"

// The radar scope of one display. Positions are scene coordinates
// (geographic plus the scene origin). The scope shows its own messages
// ("Fix, airport or navaid not found." and the like).
class CommandScope {
public:
    virtual ~CommandScope() = default;

    // Routes, marks and markers, shown for a few seconds.
    virtual void ShowFiledRoute(const std::string& callsign, bool showPoints) = 0;
    virtual void MarkNamedPoint(const std::string& name) = 0;
    virtual void ShowLocationMarker(const std::string& label, GeoPoint position, int rangeNm) = 0;

    // Range rings (an empty name turns them off), view centre and named points.
    virtual void SetRangeRingCenterByName(const std::string& name) = 0;
    virtual void CenterOnNamedPoint(const std::string& name) = 0;
    // Airports, VORs, fixes and NDBs in that order; the outputs change only when found.
    virtual bool FindNamedPoint(const std::string& name, GeoPoint& position, int& kind) = 0;
    virtual GeoPoint GetCenter() = 0;
    virtual GeoPoint GetSceneOrigin() = 0;

    // Individually shown items: kind 0 fixes, 1 VORs, 2 NDBs, 3 airports,
    // 4 runway centerlines, 5 airways; the names are separated by blanks.
    virtual void ToggleShownItems(const std::string& names, int kind, bool addOnly) = 0;
    virtual void ClearShownItems(int kind) = 0;
    virtual void ToggleDiagram(const std::string& names) = 0;
    virtual void ClearDiagrams() = 0;

    // Visibility centres 0 to 3.
    virtual void SetVisibilityCenterByName(int index, const std::string& name) = 0;
    virtual void ClearVisibilityCenters(bool report) = 0;
    virtual void ShowVisibilityCenters() = 0;

    // Switches of the scope and its target manager.
    virtual void Declutter() = 0;
    virtual void ToggleSeparationRings() = 0;
    virtual void ToggleFilters() = 0;
    virtual void ToggleQuicklook() = 0;
    virtual void ToggleFullDataBlock(const std::string& callsign) = 0;

    // Anchors and separation links. AddSeparationLink is false when an
    // aircraft has no target.
    virtual void SetAnchor(const std::string& callsign, const std::string& pointName, GeoPoint position) = 0;
    virtual bool AddSeparationLink(const std::string& callsign1, const std::string& callsign2) = 0;
    virtual void ClearSeparationLinks() = 0;

    // The 3D camera; an empty spot-view callsign releases the camera.
    virtual void Set3DAltitude(int feet) = 0;
    virtual void SetTerrainAltitude(int feet) = 0;
    virtual void Set3DCenter(const std::string& name) = 0;
    virtual void SetSpotView(const std::string& callsign, bool locked) = 0;

    virtual void ReloadSector() = 0;

    // The scope's sticky notes (its sticky-note builder's AddNote and RemoveAll).
    virtual void AddStickyNote(GeoPoint position, const std::string& text) = 0;
    virtual void RemoveAllStickyNotes() = 0;
};

// One display window as the commands see it.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    // The display's scope; null while it has none (scope commands then do nothing).
    virtual CommandScope* GetScope() = 0;
    // The bearing and distance readout from one point (or aircraft) to another.
    virtual void ShowBearingDistance(const std::string& from, const std::string& to) = 0;
};

// The kinds of the user's own text echoed in the radio history.
enum class OwnTextKind { Radio = 2, AtcChannel = 3, Broadcast = 4, Wallop = 5, Private = 9 };

// The display manager, the main display and the tool windows, as the
// commands see them. Lines for the user go through Display() (the display
// manager's outputs), as every folder's do.
class CommandHost {
public:
    virtual ~CommandHost() = default;

    // ---- Display manager ----
    // Display numbers start at 1; null when there is no such display.
    virtual CommandTarget* GetDisplayByNumber(int number) = 0;
    virtual std::string GetASELCallsign() = 0;
    virtual void ToggleSeeAll() = 0;
    // The aircraft's anchor on every display; every anchor for an empty callsign.
    virtual void RemoveAnchorAll(const std::string& callsign) = 0;
    // The aircraft whose flight plan the user asked for last.
    virtual void SetLastFlightPlanRequest(const std::string& callsign) = 0;
    // Makes the main display the active window again.
    virtual void ActivateMainWindow() = 0;

    // ---- Main display ----
    virtual void AddToCommandHistory(const std::string& line) = 0;
    // Echoes what the user sent in the radio history; the recipient only for private text.
    virtual void AddOwnText(const std::string& text, const std::string& recipient, OwnTextKind kind) = 0;

    // ---- Weather panel ----
    // Adds a station to the monitored list or takes it off; the panel
    // reports a full list itself.
    virtual void ToggleWeatherStation(const std::string& station) = 0;
    // Asks for the station's METAR (the panel ignores a station that is not
    // four characters long).
    virtual void RequestMetar(const std::string& station) = 0;
    virtual void ShowWeatherPanel() = 0;

    // ---- Chat manager ----
    // Opens or raises the private chat window of a callsign, or the group
    // window of ':' and a name with the member list text.
    virtual void OpenChatWindow(const std::string& name, const std::string& members, bool activate) = 0;

    // ---- Flight plan editor ----
    virtual void HideFlightPlanEditor() = 0;
    // Loads the callsign's plan, shows the editor and activates it.
    virtual void ShowFlightPlanEditor(const std::string& callsign) = 0;
    // The loaded callsign; empty when none.
    virtual std::string GetFlightPlanEditorCallsign() = 0;
    virtual bool IsFlightPlanEditorVisible() = 0;

    // ---- Flight strip bay ----
    virtual void AddStrip(const std::string& callsign) = 0;
    virtual void AddStripSeparator(const std::string& label, int column) = 0;
    // Deletes every strip and keeps the separators.
    virtual void ClearStrips() = 0;
    // False when the bay holds no strip of the callsign.
    virtual bool DeleteStrip(const std::string& callsign) = 0;
    // Sends the aircraft's strip to the controller.
    virtual void PushStrip(const std::string& callsign, const std::string& controller) = 0;

    // ---- Controller list ----
    // Shows the controller's details.
    virtual void ShowControllerInfo(const std::string& callsign) = 0;

    // ---- Main display's radio history (the only one) ----
    // Copies every line to the clipboard.
    virtual void CopyRadioHistory() = 0;
    // Writes every line to the file; the history reports the result.
    virtual void SaveRadioLog(const std::string& path) = 0;
    // Stops the new-message flash.
    virtual void ClearRadioFlash() = 0;

    // ---- Windows ----
    // Puts the displays, the chat windows and the tool windows in their
    // cascade places, keeping their sizes.
    virtual void CascadeWindows() = 0;
    // Opens an http or https address in the user's web browser; false when
    // no browser could be started.
    virtual bool OpenInBrowser(const std::string& address) = 0;
};
