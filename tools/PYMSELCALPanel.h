#pragma once
// The SELCAL panel: the callsigns whose flight plan remarks carry a SELCAL
// code, with their codes; a double-click sends the call. What it keeps and
// sends is SelcalCodes'; this is the window. One object for the process
// (gSELCALPanel); its window is made anew at each profile load with the
// codes known so far.

#include <string>

#include "tools/PYMToolWindow.h"
#include "tools/SelcalCodes.h"

class TabbedListBox;
class wxCommandEvent;

class PYMSELCALPanel : public PYMToolWindow, public SelcalCodes {
public:
    PYMSELCALPanel();
    ~PYMSELCALPanel() override;

    // Makes the window anew (shown later with Show); on failure
    // "Error creating SELCAL Panel dialog!".
    void Create();
    // The list fills the client area less a 3-pixel margin; nothing while rolled up.
    void OnLayout() override;

    TabbedListBox* GetList() const { return list; }

protected:
    void RefreshList() override;

private:
    void OnDoubleClick(wxCommandEvent& event);

    TabbedListBox* list = nullptr;
};

extern PYMSELCALPanel* gSELCALPanel;
