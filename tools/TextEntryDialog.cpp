/*
 * Shows a small modal edit box and returns its text when confirmed. The dialog's handlers only end
 * the modal loop with OK or Cancel; RunTextEntryDialog then reads the text while the dialog object
 * still exists.
 */
#include "tools/TextEntryDialog.h"

#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/Text.h"
#include "resources/ModalDialog.h"
#include "util/Text.h"

namespace {

class TextEntryDialog : public wxDialog {
public:
    TextEntryDialog(wxWindow* owner, const std::string& text, TextEntryLines lines)
        : wxDialog(owner, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_RAISED)
    {
        const bool multi = lines == TextEntryLines::Multi;
        // The box's size in dialog units: one line, or a small page.
        const wxSize size = ConvertDialogToPixels(multi ? wxSize(126, 54) : wxSize(41, 12));
        // Without wxTE_PROCESS_ENTER the single-line field would not send the Enter event bound
        // below.
        const long style = multi ? wxTE_MULTILINE | wxHSCROLL | wxVSCROLL | wxTE_DONTWRAP | wxBORDER_SIMPLE
                                 : wxTE_PROCESS_ENTER | wxBORDER_SIMPLE;
        // The edit control keeps LF line ends.
        m_edit = new wxTextCtrl(this, kTextEntryEditId, platform::FromCp1252(RemoveAll(text, "\r")), wxPoint(0, 0),
                                size, style);
        SetClientSize(size);
        // Done after the size is set, since centring needs it: a box of 200 by 30 at pointer 500,
        // 400 goes to 400, 385.
        const wxPoint mouse = wxGetMousePosition();
        Move(mouse.x - GetSize().x / 2, mouse.y - GetSize().y / 2);
        if (!multi)
            m_edit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndModal(wxID_OK); });
        Bind(wxEVT_CHAR_HOOK, [this, multi](wxKeyEvent& event) {
            const int key = event.GetKeyCode();
            if (key == WXK_ESCAPE) {
                EndModal(wxID_CANCEL);
            } else if (multi && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
                // Enter confirms; Ctrl+Enter is the way to a new line.
                if (event.ControlDown())
                    m_edit->WriteText("\n");
                else
                    EndModal(wxID_OK);
            } else {
                // Lets other keys through to the edit control; an unskipped key stops here.
                event.Skip();
            }
        });
        Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
            event.Skip();
            // A click outside the box cancels it, once it has been active.
            if (event.GetActive())
                m_wasActive = true;
            else if (m_wasActive && IsModal())
                EndModal(wxID_CANCEL);
        });
        m_edit->SelectAll();
        m_edit->SetFocus();
    }

    // Carriage returns were removed on the way in, so "A\nB" becomes "A\r\nB" with no doubled
    // "\r".
    std::string Text() const { return ReplaceAll(platform::ToCp1252(m_edit->GetValue()), "\n", "\r\n"); }

private:
    wxTextCtrl* m_edit = nullptr;
    // Keeps a deactivation that arrives before the box was first active from cancelling it.
    bool m_wasActive = false;
};

}  // namespace

std::optional<std::string> RunTextEntryDialog(wxWindow* owner, const std::string& text, TextEntryLines lines)
{
    TextEntryDialog dialog(owner, text, lines);
    const int result = RunModalDialog(dialog);
    if (result != wxID_OK)
        return std::nullopt;
    return dialog.Text();
}
