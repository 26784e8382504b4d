#pragma once
// The flight strip bay. For now a shell: the window
// exists and shows, and every operation does the least.

#include <string>
#include <vector>

#include "tools/PYMToolWindow.h"

class PYMFlightStripBay : public PYMToolWindow {
public:
    PYMFlightStripBay();
    ~PYMFlightStripBay() override;

    // Makes the window anew (shown later with Show); on failure
    // "Error creating flight strip bay dialog!".
    void Create();
    void AddStrip(const std::string& callsign) { (void)callsign; }
    void DeleteStrip(const std::string& callsign) { (void)callsign; }
    // Whether the bay holds a strip of the callsign; changes nothing.
    bool UpdateStrip(const std::string& callsign) { (void)callsign; return false; }
    bool HasStrip(const std::string& callsign) { return UpdateStrip(callsign); }
    void PushStrip(const std::string& callsign, const std::string& controller) { (void)callsign; (void)controller; }
    void OnStripPushed(const std::string& callsign, int stripType, const std::vector<std::string>& annotations)
    {
        (void)callsign;
        (void)stripType;
        (void)annotations;
    }
    void AddSeparator(const std::string& text, int column) { (void)text; (void)column; }
    std::vector<std::string> GetSeparatorTexts(int column) const { (void)column; return {}; }
    void ResetState() {}
    // The strip animation; every frame tick.
    void OnTick() {}
    void Redraw() {}
};

extern PYMFlightStripBay* gFlightStripBay;
