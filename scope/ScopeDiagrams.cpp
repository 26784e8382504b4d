// The scope's side of its Diagrams dialog: the sector's diagram names, the
// shown SIDs and STARs, and what a selection in the dialog changes.
#include "scope/ScopeDiagramsLink.h"

#include <wx/window.h>

#include "settings/PYMProfile.h"

void PYMDisplayScope::OpenDiagramsDialog()
{
    if (diagramsDialog != nullptr) {
        diagramsDialog->Activate();
        return;
    }
    if (!diagramsLink)
        diagramsLink = std::make_unique<DiagramsLink>(*this);
    auto* owner = display != nullptr ? static_cast<wxWindow*>(display->MessageBoxOwner()) : nullptr;
    diagramsDialog = DiagramsDialog::Open(owner, *diagramsLink);
}

void PYMDisplayScope::CloseDiagramsDialog()
{
    if (diagramsDialog != nullptr)
        diagramsDialog->CloseDialog();
    diagramsDialog = nullptr;
}
