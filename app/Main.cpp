// Program entry.
#include <wx/wx.h>

#include "platform/DataFolder.h"
#include "settings/PYMProfile.h"

class PYMApp : public wxApp {
public:
    bool OnInit() override
    {
        auto folder = platform::DefaultDataFolder();
        if (!folder)
            return false;
        SetDataFolder(*folder);
        platform::EnsureFolder(*folder);
        gProfile = new PYMProfile();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "PYM");
        frame->Show();
        return true;
    }

    int OnExit() override
    {
        delete gProfile;
        gProfile = nullptr;
        return 0;
    }
};

wxIMPLEMENT_APP(PYMApp);
