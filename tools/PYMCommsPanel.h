#pragma once
// The comms panel: the position's twelve frequencies with the primary, transmit and receive choices. For now a shell: the window
// exists and shows, and every operation does the least.

#include <string>
#include <vector>

#include "tools/PYMToolWindow.h"

class PYMCommsPanel : public PYMToolWindow {
public:
    PYMCommsPanel();
    ~PYMCommsPanel() override;

    // Makes the window anew (shown later with Show); on failure
    // "Error creating comms panel dialog!".
    void Create();
    // Builds the rows from the loaded session profile.
    void Init() {}
    // Empties the row tables when the session ends.
    void ClearEntries() {}
    // The primary frequency in kHz, 0 when no row is primary.
    int GetPrimaryFrequency() const { return 0; }
    // The checked receive rows, then always 121500 and 149999.
    std::vector<int> GetReceiveFrequencies() const { return {121500, 149999}; }
    std::vector<int> GetTransmitFrequencies() const { return {}; }
};

extern PYMCommsPanel* gCommsPanel;
