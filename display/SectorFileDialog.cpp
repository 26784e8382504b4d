#include "display/SectorFileDialog.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>

#include "platform/Text.h"

namespace {

std::function<std::string(wxWindow*)>& Chooser()
{
    static std::function<std::string(wxWindow*)> chooser;
    return chooser;
}

}  // namespace

std::string ChooseSectorFile(wxWindow* owner)
{
    if (Chooser())
        return Chooser()(owner);
    wxFileDialog dialog(owner, "Open Sector File", wxGetCwd(), wxString(), "Sector Files (*.sct;*.sct2)|*.sct;*.sct2",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return platform::ToCp1252(dialog.GetPath());
}

void SetSectorFileChooser(std::function<std::string(wxWindow* owner)> chooser)
{
    Chooser() = std::move(chooser);
}
