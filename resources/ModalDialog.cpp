#include "resources/ModalDialog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>

#include "platform/WindowEvents.h"

namespace {

// The button that Enter presses with the keyboard in that control, or null.
wxButton* ButtonForEnter(wxTopLevelWindow& window, wxWindow* focused)
{
    if (auto* button = dynamic_cast<wxButton*>(focused))
        return button;
    auto* entry = dynamic_cast<wxTextEntry*>(focused);
    if (entry == nullptr)
        return nullptr;
    // Fields of several lines take Enter as a new line; some fields act on it.
    if (auto* text = dynamic_cast<wxTextCtrl*>(focused); text != nullptr && text->IsMultiLine())
        return nullptr;
    if (focused->HasFlag(wxTE_PROCESS_ENTER))
        return nullptr;
    return dynamic_cast<wxButton*>(window.GetDefaultItem());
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
        wxButton* button = ButtonForEnter(window, dynamic_cast<wxWindow*>(event.GetEventObject()));
        if (button == nullptr || !button->IsEnabled() || !button->IsShown()) {
            event.Skip();
            return;
        }
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->HandleWindowEvent(click);
    });
}

int RunModalDialog(wxDialog& dialog)
{
    ActOnEnterAtItsPress(dialog);
    const platform::KeyboardBackToOwner back(dialog.GetHandle());
    const platform::WindowArrival activation(dialog.GetHandle(), platform::WindowArrival::Keyboard::Takes);
    return dialog.ShowModal();
}
