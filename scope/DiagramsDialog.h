#pragma once
// The modeless Diagrams dialog of a scope: two lists, the sector's SIDs and
// STARs in file order, whose selections are the diagrams the scope shows.
// Each selection change hands the selected names to the scope at once. The
// dialog reaches its scope only through DiagramsHost.

#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "scope/ShownItems.h"

class wxKeyEvent;
class wxListBox;

namespace platform {
class WindowArrival;
}

// What the dialog needs of its scope.
class DiagramsHost {
public:
    // The sector's diagram names, in the order they first appear in the file.
    virtual const std::vector<std::string>& GetSIDNames() const = 0;
    virtual const std::vector<std::string>& GetSTARNames() const = 0;
    // The shown list of SIDs or of STARs.
    virtual const std::vector<std::string>& GetShownDiagrams(ShownList list) const = 0;
    // Replaces the shown SIDs or STARs with the names and rebuilds the diagram list.
    virtual void ApplyDiagramSelection(ShownList list, std::vector<std::string> names) = 0;
    // The session profile has unsaved changes.
    virtual void MarkProfileModified() = 0;
    // The dialog is going away: the host forgets it. Called once, before the
    // window is destroyed.
    virtual void DiagramsDialogClosed() = 0;

protected:
    ~DiagramsHost() = default;
};

class DiagramsDialog : public wxDialog {
public:
    // Creates the dialog owned by the display's window, fills and shows it;
    // nullptr after the message box "Error creating diagrams dialog!" when it
    // cannot be made. The host must outlive the dialog: a host that goes
    // first closes it before (CloseDialog).
    static DiagramsDialog* Open(wxWindow* owner, DiagramsHost& host);
    ~DiagramsDialog() override;

    // Brings the open dialog to the front.
    void Activate();
    // Tells the host and destroys the window; the pointer is stale after.
    void CloseDialog();

private:
    explicit DiagramsDialog(DiagramsHost& host);
    void Fill();
    void Apply(ShownList list);
    void OnSelection(ShownList list);
    void OnClear(ShownList list);
    void OnCharHook(wxKeyEvent& event);
    wxListBox* ListOf(ShownList list) const;
    const std::vector<std::string>& NamesOf(ShownList list) const;

    DiagramsHost& m_host;
    wxListBox* m_sids = nullptr;
    wxListBox* m_stars = nullptr;
    // The names as listed, so that a selection gives the sector's bytes back.
    std::vector<std::string> m_sidNames;
    std::vector<std::string> m_starNames;
    bool m_closed = false;
    // Takes the keyboard once it first comes to the screen.
    std::unique_ptr<platform::WindowArrival> m_arrival;
};
