#pragma once
// What the lower folders (settings, model, net, scope) ask of the display
// windows: the message outputs that end up in the main display's radio
// history, and a few refresh calls. The display manager implements it; until
// one is installed (and in tests) a recorder keeps the lines in a list.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "util/Geometry.h"

enum class MessageKind { Info, Error, Server, Override };
// A text to everyone, or to the supervisors only.
enum class BroadcastKind { Broadcast, Wallop };

// Where the main display window lies on the screen, for placing the windows
// that open beside it: its outer rectangle, the screen row under its menu
// and button bar (its scope's first free row) and the row of the top of its
// radio history or, without one, of its command line (under the scope's
// last free row), all in screen pixels.
struct MainDisplayArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int scopeTop = 0;
    int scopeBottom = 0;
    // Whether the display stands where and as large as the program asked
    // (or where the window manager keeps a maximised one): not while the
    // window manager is still placing and framing it.
    bool placed = true;
};

struct MessageLine {
    MessageKind kind;
    std::string text;
};

// What saving a session profile stores of one open display window.
struct DisplayLayoutRecord {
    int left = 10;
    int top = 10;
    int width = 640;
    int height = 480;
    bool maximized = false;
    bool minimized = false;  // a minimised window keeps the geometry saved before
    double centerLon = 83.0;
    double centerLat = -70.0;
    double ringLon = 83.0;
    double ringLat = -70.0;
    double zoom = 1.0;
    int mode = 3;
    std::string sectorFile;
    int toggles = 0x03FCC40E;
    std::vector<std::string> visibleSIDs;
    std::vector<std::string> visibleSTARs;
    std::vector<std::string> visibleFixes;
    std::vector<std::string> visibleVORs;
    std::vector<std::string> visibleNDBs;
    std::vector<std::string> visibleAirports;
    std::vector<std::string> visibleCenterlines;
    std::vector<std::string> visibleAirways;
    std::string colorProfile = "Default";
    int airspaceFloor = 0;
    int airspaceCeiling = 0;
    bool showTargetsAboveCeiling = true;
    bool showTagsAboveCeiling = true;
    bool showTargetsBelowFloor = true;
    bool showTagsBelowFloor = true;
    double cameraLon = 0.0;
    double cameraLat = 0.0;
    int cameraAlt = 500;
    int terrainAlt = 20;
};

class DisplayServices {
public:
    virtual ~DisplayServices() = default;

    // The four outputs. ShowError plays the "SoundError" sound and shows
    // "Error: " before the text; ShowServer shows "Server: ", ShowOverride
    // "[OVERRIDE] ". May be called from worker threads.
    virtual void ShowInfo(std::string text) = 0;
    virtual void ShowError(std::string text) = 0;
    virtual void ShowServer(std::string text) = 0;
    virtual void ShowOverride(std::string text) = 0;

    // Rebuilds the menus of every display window from the settings.
    virtual void RefreshMenus() {}
    // Every display rebuilds its title.
    virtual void UpdateTitles() {}
    virtual void UpdateCursors() {}
    virtual void RebuildButtonBar() {}
    // Every display rebuilds the display lists of the layer bits in mask
    // (every bit set: all its lists) with its own colour profile's colours.
    virtual void RebuildDisplayListsAll(uint32_t mask) { (void)mask; }
    // Every display that uses the colour profile clears to the colour.
    virtual void SetBackgroundColorAll(const std::string& colorProfile, uint32_t color)
    {
        (void)colorProfile;
        (void)color;
    }
    // Displays using colour profile oldName switch to newName.
    virtual void ReplaceColorProfile(const std::string& oldName, const std::string& newName)
    {
        (void)oldName;
        (void)newName;
    }

    // For saving the session profile. The layout of every open display
    // window, the main display first then by display number; nothing (the
    // default) leaves the profile's stored display keys as they are.
    virtual std::optional<std::vector<DisplayLayoutRecord>> GetLayout() { return std::nullopt; }
    // The main display's window (a wxWindow*) that owns the dialogs a save
    // opens; nullptr when there is none.
    virtual void* GetMainWindow() { return nullptr; }
    // Every display window (wxWindow*) that is on the screen or on its way
    // there, the main display's among them.
    virtual std::vector<void*> GetDisplayWindows() { return {}; }
    // Displays using colour profile oldName switch to newName, its new name.
    virtual void ReplaceColorProfileOnRename(const std::string& oldName, const std::string& newName)
    {
        (void)oldName;
        (void)newName;
    }

    // For the traffic model. Every display shows the callsign's data block
    // (a received pointout, a quick look).
    virtual void ShowDataBlockAll(const std::string& callsign) { (void)callsign; }
    // Every display drops the separation links that name the callsign.
    virtual void RemoveSepLinksAll(const std::string& callsign) { (void)callsign; }
    // The main display's scope: visibility centre 0..3, geographic, (0, 0)
    // when unset or when there is no main display.
    virtual GeoPoint MainScopeVisibilityCenter(int index)
    {
        (void)index;
        return {};
    }
    // An airport, VOR, fix or NDB of the main scope's sector, in its scene
    // coordinates; nothing when not found.
    virtual std::optional<GeoPoint> MainScopeFindNamedPoint(const std::string& name)
    {
        (void)name;
        return std::nullopt;
    }
    // The main scope's scene origin: geographic + origin = scene.
    virtual GeoPoint MainScopeSceneOrigin() { return {}; }
    // The magnetic variation of the main scope's sector in degrees (added to
    // true directions); 0 without one.
    virtual double MainScopeMagneticVariation() { return 0.0; }
    // The radio-selected (ASEL) aircraft; empty when none.
    virtual std::string ASELCallsign() { return {}; }
    // A double click on a strip: the aircraft becomes the ASEL aircraft, the
    // main display acts as on a click on its target, and the main display
    // window becomes the active window.
    virtual void SelectAircraft(const std::string& callsign) { (void)callsign; }
    // Makes the main display window the active window, its command line the focus.
    virtual void ActivateMainWindow() {}
    // The main display window's place; nothing without one.
    virtual std::optional<MainDisplayArea> GetMainDisplayArea() { return std::nullopt; }

    // For the tool windows. Runs command text on the main display as other
    // windows do: not recorded in the command history, not alias-expanded.
    virtual void RunMainDisplayCommand(const std::string& text) { (void)text; }

    // For the network client. The main display's radio history: a broadcast
    // ("[BROADCAST] %s: %s") or supervisors' wallop ("[WALLOP] %s: %s") with
    // its sound. Until the radio history exists it is an information line.
    virtual void AddBroadcast(const std::string& sender, BroadcastKind kind, const std::string& text)
    {
        ShowInfo(std::string(kind == BroadcastKind::Wallop ? "[WALLOP] " : "[BROADCAST] ") + sender + ": " + text);
    }
    // Radio text received on a frequency (kHz) the user listens to, in the
    // form the frequency selects (controllers' channel 149999, guard 121500,
    // the primary frequency, any other) with its sound. Until the radio
    // history exists it is an information line.
    virtual void AddRadioMessage(const std::string& sender, int frequency, const std::string& text)
    {
        (void)frequency;
        ShowInfo(sender + ": " + text);
    }
    // The name of the sector loaded in the main display's scope; empty when none.
    virtual std::string MainSectorName() { return {}; }
    // Centres the main display's scope on a geographic point (x = longitude).
    virtual void RecenterMainScope(GeoPoint geographic) { (void)geographic; }
    // The aircraft whose flight plan the user last asked for (typed command,
    // target click); the network shows "no flight plan" errors only for it.
    virtual std::string LastFlightPlanRequestCallsign() { return {}; }

    // For the tool windows. The main display's aircraft context menu at a screen point.
    virtual void ShowAircraftMenu(const std::string& callsign, int screenX, int screenY)
    {
        (void)callsign;
        (void)screenX;
        (void)screenY;
    }
    // The main scope draws the route text (words naming points) for a few seconds.
    virtual void PlotRouteOnMainScope(const std::string& text, bool showPoints)
    {
        (void)text;
        (void)showPoints;
    }
};

// Keeps every line; the stand-in before the display manager exists.
class RecordingDisplayServices : public DisplayServices {
public:
    void ShowInfo(std::string text) override { Add(MessageKind::Info, std::move(text)); }
    void ShowError(std::string text) override { Add(MessageKind::Error, std::move(text)); }
    void ShowServer(std::string text) override { Add(MessageKind::Server, std::move(text)); }
    void ShowOverride(std::string text) override { Add(MessageKind::Override, std::move(text)); }

    std::vector<MessageLine> Lines() const;
    void Clear();

private:
    void Add(MessageKind kind, std::string text);
    mutable std::mutex m_mutex;
    std::vector<MessageLine> m_lines;
};

// The installed services; a process-wide recorder when none is installed.
DisplayServices& Display();
// The caller keeps the object alive while it is installed; nullptr restores the recorder.
void SetDisplayServices(DisplayServices* services);
// The recorder used when nothing is installed (tests read it).
RecordingDisplayServices& DefaultDisplayRecorder();
