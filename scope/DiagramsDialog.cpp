/*
 * Builds a window with two list boxes and turns what is selected in them into lists of names for
 * the host. Open loads the panel, binds the events, fills the boxes and shows the window. From
 * then on a selection or a clear button goes through Apply, which reads the box and replaces the
 * host's list. The m_closed flag is shared by the ways the window can end, so the host is told
 * once and events that come later do nothing.
 */
#include "scope/DiagramsDialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "platform/Text.h"
#include "platform/WindowEvents.h"
#include "resources/Resources.h"
#include "util/MessageBox.h"

DiagramsDialog* DiagramsDialog::Open(wxWindow* owner, DiagramsHost& host)
{
    InitPYMResources();
    auto* dialog = new DiagramsDialog(host);
    bool made = dialog->Create(owner, wxID_ANY, "Diagrams", wxDefaultPosition, wxDefaultSize,
                               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW);
    wxPanel* panel = made ? wxXmlResource::Get()->LoadPanel(dialog, "DiagramsPanel") : nullptr;
    if (panel == nullptr) {
        // The host was never told of this dialog, so it hears nothing of its end.
        dialog->m_closed = true;
        // A window that was created has to go through Destroy. When Create failed there is no
        // window behind the object, so it is deleted directly.
        if (made)
            dialog->Destroy();
        else
            delete dialog;
        ShowMessageBox({"Error creating diagrams dialog!", "PYM", MessageButtons::Ok, MessageIcon::Error, nullptr});
        return nullptr;
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND);
    dialog->SetSizer(sizer);
    dialog->m_sids = XRCCTRL(*dialog, "SIDList", wxListBox);
    dialog->m_stars = XRCCTRL(*dialog, "STARList", wxListBox);
    dialog->Bind(wxEVT_LISTBOX, [dialog](wxCommandEvent&) { dialog->OnSelection(ShownList::SIDs); },
                 XRCID("SIDList"));
    dialog->Bind(wxEVT_LISTBOX, [dialog](wxCommandEvent&) { dialog->OnSelection(ShownList::STARs); },
                 XRCID("STARList"));
    dialog->Bind(wxEVT_BUTTON, [dialog](wxCommandEvent&) { dialog->OnClear(ShownList::SIDs); }, XRCID("ClearSIDs"));
    dialog->Bind(wxEVT_BUTTON, [dialog](wxCommandEvent&) { dialog->OnClear(ShownList::STARs); },
                 XRCID("ClearSTARs"));
    dialog->Bind(wxEVT_CHAR_HOOK, &DiagramsDialog::OnCharHook, dialog);
    dialog->Bind(wxEVT_CLOSE_WINDOW, [dialog](wxCloseEvent&) { dialog->CloseDialog(); });
    // SetSelection sends no wxEVT_LISTBOX, so filling the boxes after the handlers are bound
    // neither marks the profile as modified nor applies anything.
    dialog->Fill();
    sizer->SetSizeHints(dialog);
    dialog->CentreOnScreen();
    dialog->m_arrival =
        std::make_unique<platform::WindowArrival>(dialog->GetHandle(), platform::WindowArrival::Keyboard::Takes);
    dialog->Show();
    dialog->m_sids->SetFocus();
    dialog->Update();
    return dialog;
}

DiagramsDialog::DiagramsDialog(DiagramsHost& host) : m_host(host) {}

DiagramsDialog::~DiagramsDialog()
{
    // Destroyed with its owner window without CloseDialog: the host still
    // has to forget it.
    if (!m_closed) {
        m_closed = true;
        m_host.DiagramsDialogClosed();
    }
}

void DiagramsDialog::Activate()
{
    Show();
    platform::ActivateAsOf(GetHandle(), platform::LastUserTime());
    platform::GiveKeyboardTo(*this);
}

void DiagramsDialog::CloseDialog()
{
    if (m_closed)
        return;
    // Set before the host is called, so a second CloseDialog from inside that call returns at once
    // and the destructor does not report again. Destroy may delete the window later, which is why
    // the event handlers test the flag too.
    m_closed = true;
    m_host.DiagramsDialogClosed();
    Destroy();
}

wxListBox* DiagramsDialog::ListOf(ShownList list) const
{
    return list == ShownList::SIDs ? m_sids : m_stars;
}

const std::vector<std::string>& DiagramsDialog::NamesOf(ShownList list) const
{
    return list == ShownList::SIDs ? m_sidNames : m_starNames;
}

// Appends without clearing, so it may run once per dialog. The names are copied: an index in a box
// keeps meaning the same name even if the host's lists change.
void DiagramsDialog::Fill()
{
    m_sidNames = m_host.GetSIDNames();
    m_starNames = m_host.GetSTARNames();
    for (ShownList list : {ShownList::SIDs, ShownList::STARs}) {
        wxListBox* box = ListOf(list);
        const std::vector<std::string>& names = NamesOf(list);
        const std::vector<std::string>& shown = m_host.GetShownDiagrams(list);
        for (const std::string& name : names)
            box->Append(platform::FromCp1252(name));
        for (size_t i = 0; i < names.size(); ++i) {
            if (std::find(shown.begin(), shown.end(), names[i]) != shown.end())
                box->SetSelection(static_cast<int>(i));
        }
    }
}

void DiagramsDialog::Apply(ShownList list)
{
    wxArrayInt selected;
    ListOf(list)->GetSelections(selected);
    // Sorted so that the names go out in sector order: selected indexes 4 and 1 give names 1 and
    // 4.
    std::sort(selected.begin(), selected.end());
    const std::vector<std::string>& names = NamesOf(list);
    std::vector<std::string> chosen;
    for (int index : selected) {
        if (index >= 0 && static_cast<size_t>(index) < names.size())
            chosen.push_back(names[static_cast<size_t>(index)]);
    }
    // Replaces the whole list, so a shown name that the sector lacks is dropped at the first
    // change.
    m_host.ApplyDiagramSelection(list, std::move(chosen));
}

void DiagramsDialog::OnSelection(ShownList list)
{
    if (m_closed)
        return;
    m_host.MarkProfileModified();
    Apply(list);
}

void DiagramsDialog::OnClear(ShownList list)
{
    if (m_closed)
        return;
    // Asked before Apply empties the list; clearing an empty list leaves the profile unmodified.
    if (!m_host.GetShownDiagrams(list).empty())
        m_host.MarkProfileModified();
    ListOf(list)->DeselectAll();
    Apply(list);
}

void DiagramsDialog::OnCharHook(wxKeyEvent& event)
{
    // Escape is consumed here; other keys are skipped on so that the list boxes still get them.
    if (event.GetKeyCode() == WXK_ESCAPE) {
        CloseDialog();
        return;
    }
    event.Skip();
}
