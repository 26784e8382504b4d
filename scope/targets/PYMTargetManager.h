#pragma once
// The target manager of one scope: it draws the traffic of the aircraft
// database through the target builder of the scope's radar mode and answers
// clicks on targets and data blocks. For now it keeps the per-callsign
// full-data-block flags and the separation-ring switch; it draws no targets
// and takes no clicks yet.

#include <map>
#include <string>

#include "scope/ScopeHost.h"

class PYMDisplayScope;

class PYMTargetManager {
public:
    // Keeps both pointers without owning them; the scope owns the manager.
    // Modes 1 to 11 have a builder each; any other value takes mode 5's.
    PYMTargetManager(ScopeHost* display, PYMDisplayScope* scope, int radarMode);
    virtual ~PYMTargetManager() = default;
    PYMTargetManager(const PYMTargetManager&) = delete;
    PYMTargetManager& operator=(const PYMTargetManager&) = delete;

    // Once per frame, in the frame's pixel space (2D) or in the 3D scene.
    void DrawTargets();

    // Each click handler says whether a target or data block took the click.
    bool OnLeftClick(const MouseMessage& mouse);
    void OnLeftButtonUp(const MouseMessage& mouse);
    bool OnMiddleClick(const MouseMessage& mouse);
    bool OnRightClick(const MouseMessage& mouse);

    void SetRadarMode(int mode);
    // The mode whose builder draws: the given one, or 5 for an unlisted value.
    int GetBuilderMode() const { return builderMode; }

    // The callsign is upper-cased; an aircraft that does not exist changes nothing.
    void ShowFullDataBlock(const std::string& callsign);
    void ToggleFullDataBlock(const std::string& callsign);
    bool HasFullDataBlock(const std::string& callsign) const;
    // Drops every per-callsign full-data-block flag.
    void Declutter();
    // Flips the separation rings and returns the new value.
    bool ToggleSeparationRings();

private:
    ScopeHost* display;
    PYMDisplayScope* scope;
    int builderMode = 5;
    std::map<std::string, bool> fullDataBlocks;
    bool separationRings = false;
};
