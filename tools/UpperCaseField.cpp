#include "tools/UpperCaseField.h"

#include <wx/textctrl.h>

namespace {

bool IsLowerAscii(wxChar character)
{
    return character >= 'a' && character <= 'z';
}

wxChar UpperAscii(wxChar character)
{
    return IsLowerAscii(character) ? static_cast<wxChar>(character - 'a' + 'A') : character;
}

// The capital form of the text; the same text when it has no small letter.
wxString UpperAscii(const wxString& text)
{
    wxString upper = text;
    for (auto it = upper.begin(); it != upper.end(); ++it) {
        if (IsLowerAscii(*it))
            *it = UpperAscii(static_cast<wxChar>(*it));
    }
    return upper;
}

void UpperCaseText(wxTextCtrl& field)
{
    const wxString text = field.GetValue();
    const wxString upper = UpperAscii(text);
    if (upper == text)
        return;
    long from = 0;
    long to = 0;
    field.GetSelection(&from, &to);
    const long caret = field.GetInsertionPoint();
    // Capitals take as many places as the small letters, so the places hold.
    field.ChangeValue(upper);
    if (from != to)
        field.SetSelection(from, to);
    else
        field.SetInsertionPoint(caret);
}

}  // namespace

void MakeUpperCaseField(wxTextCtrl& field)
{
    wxTextCtrl* const target = &field;
    field.Bind(wxEVT_CHAR, [target](wxKeyEvent& event) {
        const wxChar character = event.GetUnicodeKey();
        if (!IsLowerAscii(character) || event.ControlDown() || event.AltDown() || !target->IsEditable()) {
            event.Skip();
            return;
        }
        // Written by the program where the toolkit would have put the small
        // letter: the caret moves on behind it.
        target->WriteText(wxString(UpperAscii(character)));
    });
    field.Bind(wxEVT_TEXT, [target](wxCommandEvent& event) {
        event.Skip();
        if (event.GetEventObject() != target)
            return;
        // Not inside the toolkit's own change: replacing the text there
        // would pull it from under the insertion still running.
        target->CallAfter([target] { UpperCaseText(*target); });
    });
}
