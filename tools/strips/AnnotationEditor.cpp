#include "tools/strips/AnnotationEditor.h"

#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/Text.h"

namespace {

class AnnotationDialog : public wxDialog {
public:
    AnnotationDialog(wxWindow* owner, const std::string& text)
        : wxDialog(owner, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_RAISED)
    {
        const wxSize size = ConvertDialogToPixels(wxSize(41, 12));
        m_edit = new wxTextCtrl(this, kAnnotationEditId, platform::FromCp1252(text), wxPoint(0, 0), size,
                                wxTE_PROCESS_ENTER | wxBORDER_SIMPLE);
        m_edit->SetMaxLength(kMaxAnnotationText);
        SetClientSize(size);
        const wxPoint mouse = wxGetMousePosition();
        Move(mouse.x - GetSize().x / 2, mouse.y - GetSize().y / 2);
        m_edit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndModal(wxID_OK); });
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE)
                EndModal(wxID_CANCEL);
            else
                event.Skip();
        });
        Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
            event.Skip();
            // Leaving the box forgets the text, once it has been active.
            if (event.GetActive())
                m_wasActive = true;
            else if (m_wasActive && IsModal())
                EndModal(wxID_CANCEL);
        });
        m_edit->SelectAll();
        m_edit->SetFocus();
    }
    std::string Text() const { return platform::ToCp1252(m_edit->GetValue()); }

private:
    wxTextCtrl* m_edit = nullptr;
    bool m_wasActive = false;
};

}  // namespace

std::optional<std::string> RunAnnotationEditor(wxWindow* owner, const std::string& text)
{
    AnnotationDialog dialog(owner, text);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    std::string typed = dialog.Text();
    if (typed.size() > static_cast<size_t>(kMaxAnnotationText))
        typed.resize(static_cast<size_t>(kMaxAnnotationText));
    return typed;
}
