#include "display/SectorFileDialog.h"

#include <wx/filedlg.h>

#include "platform/DataFolder.h"
#include "platform/Text.h"
#include "platform/WindowEvents.h"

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
    // The data folder, where PYM keeps its files: the current folder is
    // wherever PYM happened to be started from.
    wxFileDialog dialog(owner, "Open Sector File", platform::FromCp1252(DataFolder()), wxString(),
                        "Sector Files (*.sct;*.sct2)|*.sct;*.sct2", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    const platform::KeyboardBackToOwner back(dialog.GetHandle());
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return platform::ToCp1252(dialog.GetPath());
}

void SetSectorFileChooser(std::function<std::string(wxWindow* owner)> chooser)
{
    Chooser() = std::move(chooser);
}
