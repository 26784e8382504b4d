#include "resources/ModalDialog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>

#include "platform/WindowEvents.h"

namespace {

// What Enter does at its press with the keyboard in a control. A focused
// button is pressed; a field of several lines and one that acts on Enter
// itself keep the key; a list acts as at a double-click where it does
// something then; with the keyboard anywhere else (a one-line field, a check
// box, a radio button, a choice, a spin box, a slider, a list) the default
// button is pressed. False: the key goes on to the control.
bool ActOnEnter(wxTopLevelWindow& window, wxWindow* focused)
{
    const auto press = [](wxButton* button) {
        if (button == nullptr || !button->IsEnabled() || !button->IsShown())
            return false;
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->HandleWindowEvent(click);
        return true;
    };
    if (focused == nullptr)
        return false;
    if (auto* button = dynamic_cast<wxButton*>(focused))
        return press(button);
    // Fields of several lines take Enter as a new line; some fields act on it.
    if (auto* text = dynamic_cast<wxTextCtrl*>(focused); text != nullptr && text->IsMultiLine())
        return false;
    if (dynamic_cast<wxTextEntry*>(focused) != nullptr && focused->HasFlag(wxTE_PROCESS_ENTER))
        return false;
    // The toolkit sends Enter in a list as a double-click, which the key's
    // taking here forestalls.
    if (auto* list = dynamic_cast<wxListBox*>(focused)) {
        wxCommandEvent activated(wxEVT_LISTBOX_DCLICK, list->GetId());
        activated.SetEventObject(list);
        activated.SetInt(list->GetSelection());
        if (list->GetSelection() != wxNOT_FOUND && list->ProcessWindowEvent(activated))
            return true;
    }
    return press(dynamic_cast<wxButton*>(window.GetDefaultItem()));
}

}  // namespace

void ActOnEnterAtItsPress(wxTopLevelWindow& window)
{
    window.Bind(wxEVT_CHAR_HOOK, [&window](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers()) {
            event.Skip();
            return;
        }
        if (!ActOnEnter(window, dynamic_cast<wxWindow*>(event.GetEventObject())))
            event.Skip();
    });
}

int RunModalDialog(wxDialog& dialog)
{
    ActOnEnterAtItsPress(dialog);
    const platform::KeyboardBackToOwner back(dialog.GetHandle());
    const platform::WindowArrival activation(dialog.GetHandle(), platform::WindowArrival::Keyboard::Takes);
    return dialog.ShowModal();
}
