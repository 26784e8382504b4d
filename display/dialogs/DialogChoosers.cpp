/*
 * Each Choose function calls the installed replacement if there is one; otherwise it opens the
 * wxWidgets dialog modally and turns the answer into a CP-1252 path or a packed colour. The
 * replacements live in function-local statics shared by the Set and Choose functions, so one that
 * is set stays in use until the next Set call. A cancelled toolkit dialog gives an empty optional.
 */
#include "display/dialogs/DialogChoosers.h"

#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include "platform/Text.h"
#include "platform/WindowEvents.h"
#include "util/Format.h"

namespace {

// Returned by reference so that SetFileChooser can assign to the one stored function; as a local
// static it exists from the first call on, whatever the order of static initialisation elsewhere.
FileChooser& InstalledFileChooser()
{
    static FileChooser chooser;
    return chooser;
}

ColorChooser& InstalledColorChooser()
{
    static ColorChooser chooser;
    return chooser;
}

wxColour ToWx(uint32_t color)
{
    std::array<uint8_t, 3> bytes = ColorToBytes(color);
    return wxColour(bytes[0], bytes[1], bytes[2]);
}

uint32_t FromWx(const wxColour& colour)
{
    return BytesToColor({colour.Red(), colour.Green(), colour.Blue()});
}

std::optional<std::string> ToolkitFileChooser(const FileChoice& choice)
{
    wxString wildcard = platform::FromCp1252(choice.filterName + "|" + choice.pattern);
    wxFileDialog dialog(choice.owner, platform::FromCp1252(choice.title), wxFileName::GetCwd(), wxString(), wildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Declared after the dialog, so it is destroyed first, while the dialog still exists.
    const platform::KeyboardBackToOwner back(dialog.GetHandle());
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    // A typed "aliases" becomes "aliases.txt" when the extension is "txt", unless a file named
    // just "aliases" exists; a name that has an extension is left alone.
    wxFileName path(dialog.GetPath());
    if (!path.HasExt() && !wxFileName::FileExists(path.GetFullPath()))
        path.SetExt(platform::FromCp1252(choice.extension));
    return platform::ToCp1252(path.GetFullPath());
}

std::optional<uint32_t> ToolkitColorChooser(const ColorChoice& choice)
{
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(ToWx(choice.initial));
    if (choice.customColors != nullptr) {
        for (int i = 0; i < 16; ++i)
            data.SetCustomColour(i, ToWx((*choice.customColors)[static_cast<size_t>(i)]));
    }
    wxColourDialog dialog(choice.owner, &data);
    const platform::KeyboardBackToOwner back(dialog.GetHandle());
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    // Reached only on OK, so a cancelled dialog leaves the caller's custom colours as they were.
    const wxColourData& result = dialog.GetColourData();
    if (choice.customColors != nullptr) {
        for (int i = 0; i < 16; ++i) {
            // A custom slot the chooser left unset keeps its colour.
            if (result.GetCustomColour(i).IsOk())
                (*choice.customColors)[static_cast<size_t>(i)] = FromWx(result.GetCustomColour(i));
        }
    }
    return FromWx(result.GetColour());
}

}  // namespace

std::optional<std::string> ChooseFile(const FileChoice& choice)
{
    if (InstalledFileChooser())
        return InstalledFileChooser()(choice);
    return ToolkitFileChooser(choice);
}

void SetFileChooser(FileChooser chooser)
{
    InstalledFileChooser() = std::move(chooser);
}

std::optional<uint32_t> ChooseColor(const ColorChoice& choice)
{
    if (InstalledColorChooser())
        return InstalledColorChooser()(choice);
    return ToolkitColorChooser(choice);
}

void SetColorChooser(ColorChooser chooser)
{
    InstalledColorChooser() = std::move(chooser);
}
