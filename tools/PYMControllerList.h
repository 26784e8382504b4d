#pragma once
// The list of the controllers on the network with their help requests. For now a shell: the window
// exists and shows, and every operation does the least.

#include <string>
#include <vector>

#include "tools/PYMToolWindow.h"

class PYMControllerList : public PYMToolWindow {
public:
    PYMControllerList();
    ~PYMControllerList() override;

    // Makes the window anew (shown later with Show); on failure
    // "Error creating controller list dialog!".
    void Create();
    // Rebuilds the rows from the controller database.
    void Rebuild() {}
    // Fills the information pane for the callsign.
    void ShowInfo(const std::string& callsign) { (void)callsign; }
    // The chat group in slot n (1 to 9); empty for an empty slot or another n.
    std::string GetChatGroupName(int n) const
    {
        (void)n;
        return {};
    }
};

extern PYMControllerList* gControllerList;
