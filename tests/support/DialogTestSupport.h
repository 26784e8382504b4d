#pragma once
// Driving a modal dialog from a test: the steps run inside the dialog's own
// modal loop, and a dialog still open after them is cancelled.

#include <functional>

#include <wx/button.h>
#include <wx/dialog.h>

namespace test {

inline int RunModal(wxDialog& dialog, std::function<void()> steps)
{
    dialog.CallAfter([&dialog, steps] {
        steps();
        if (dialog.IsModal())
            dialog.EndModal(wxID_CANCEL);
    });
    return dialog.ShowModal();
}

// The modal dialog open now, or null: one that the code under test opens
// inside the call the test makes.
inline wxDialog* OpenModalDialog()
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = wxDynamicCast(window, wxDialog);
        if (dialog != nullptr && dialog->IsModal())
            return dialog;
    }
    return nullptr;
}

// What a click on the button does: its command event, handled by the dialog.
inline void Click(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

}  // namespace test
