/*
 * Runs the modal connect form: it fills the controls from the session profile, and on Connect
 * reads them back, checks and stores them, and starts the connection. The rules for the entries
 * live in the ConnectForm functions; the code here converts between the controls' text and code
 * page 1252 and handles focus and messages. While the server list is still loading, a timer polls
 * for it and Connect stays disabled. Storing has to come before connecting, since StartConnecting
 * is given no entries.
 */
#include "display/dialogs/ConnectDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>
#include <wx/xrc/xmlres.h>

#include "net/PYMNetworkManager.h"
#include "platform/Text.h"
#include "resources/ModalDialog.h"
#include "resources/Resources.h"
#include "settings/PYMProfile.h"
#include "tools/UpperCaseField.h"
#include "util/MessageBox.h"

namespace {

bool ServerListLoaded()
{
    // Without a network manager the list counts as not loaded, so the dialog stays in its waiting
    // state.
    return gNetworkManager != nullptr && gNetworkManager->IsServerListLoaded();
}

void FillChoice(wxChoice* choice, const std::vector<std::string>& names)
{
    choice->Clear();
    for (const std::string& name : names)
        choice->Append(platform::FromCp1252(name));
}

// The list's index of a stored value; no selection outside the list.
int IndexOrNone(int index, unsigned count)
{
    // The sign is tested first, since a negative index cast to unsigned would become a huge
    // number. With 12 ratings, 11 is kept, while 12 and -1 give no selection.
    return index >= 0 && static_cast<unsigned>(index) < count ? index : wxNOT_FOUND;
}

}  // namespace

ConnectDialog::ConnectDialog(wxWindow* owner, PYMProfile& profile) : m_profile(profile), m_serverPoll(this)
{
    InitPYMResources();
    wxXmlResource::Get()->LoadDialog(this, owner, "ConnectDialog");
    m_callsign = XRCCTRL(*this, "Callsign", wxTextCtrl);
    m_realName = XRCCTRL(*this, "RealName", wxTextCtrl);
    m_facility = XRCCTRL(*this, "Facility", wxChoice);
    m_rating = XRCCTRL(*this, "Rating", wxChoice);
    m_cid = XRCCTRL(*this, "CID", wxTextCtrl);
    m_password = XRCCTRL(*this, "Password", wxTextCtrl);
    m_server = XRCCTRL(*this, "Server", wxChoice);
    m_connect = XRCCTRL(*this, "ConnectButton", wxButton);
    MakeUpperCaseField(*m_callsign);
    m_cid->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    // Both lists must be filled before TransferDataToWindow, which checks the stored indexes
    // against their counts; with empty lists nothing would be selected.
    FillChoice(m_facility, ConnectFacilityNames());
    FillChoice(m_rating, ConnectRatingNames());
    SetDefaultItem(m_connect);
    Bind(wxEVT_BUTTON, &ConnectDialog::OnConnect, this, m_connect->GetId());
    Bind(wxEVT_TIMER, &ConnectDialog::OnServerPoll, this, m_serverPoll.GetId());
    // Called here so that Fit measures filled controls. wxWidgets calls it again when the dialog
    // is shown, so it must bear repeating. Should the list finish loading between the two calls,
    // the timer started by the first still enables Connect.
    TransferDataToWindow();
    Fit();
    CentreOnParent();
    m_callsign->SetFocus();
}

bool ConnectDialog::TransferDataToWindow()
{
    ConnectEntries stored = ReadConnectEntries(m_profile);
    // ChangeValue, unlike SetValue, sends no text event.
    m_callsign->ChangeValue(platform::FromCp1252(stored.callsign));
    m_realName->ChangeValue(platform::FromCp1252(stored.realName));
    m_cid->ChangeValue(platform::FromCp1252(stored.cid));
    m_password->ChangeValue(platform::FromCp1252(stored.password));
    m_facility->SetSelection(IndexOrNone(stored.facility, m_facility->GetCount()));
    // Stored ratings start at 1: a 5 selects index 4, and a 0 becomes -1, which is no selection.
    m_rating->SetSelection(IndexOrNone(stored.rating - 1, m_rating->GetCount()));
    if (ServerListLoaded()) {
        FillServerList();
    } else {
        // The download thread holds the list; ask again until it lets go.
        m_server->Clear();
        m_server->Append(kWaitingText);
        m_server->SetSelection(0);
        m_connect->Enable(false);
        m_serverPoll.Start(kServerPollMs);
    }
    return true;
}

void ConnectDialog::FillServerList()
{
    std::vector<std::string> idents;
    if (gNetworkManager != nullptr)
        gNetworkManager->GetServerIdents(idents);
    std::string stored = m_profile.GetString("Server");
    std::vector<std::string> choices = ConnectServerChoices(std::move(idents), stored);
    FillChoice(m_server, choices);
    // The index refers to the sorted choices, so it fits only while the control keeps them in the
    // same order.
    int selection = ConnectServerSelection(choices, stored);
    if (selection >= 0)
        m_server->SetSelection(selection);
}

void ConnectDialog::OnServerPoll(wxTimerEvent&)
{
    // Returning leaves the timer running, so the question is asked again after the next interval.
    if (!ServerListLoaded())
        return;
    m_serverPoll.Stop();
    // Replaces the waiting text before Connect is enabled, so that text cannot be taken for a
    // server name.
    FillServerList();
    m_connect->Enable(true);
}

wxTextCtrl* ConnectDialog::FieldOf(ConnectField field) const
{
    switch (field) {
    case ConnectField::Callsign: return m_callsign;
    case ConnectField::RealName: return m_realName;
    case ConnectField::Cid: return m_cid;
    case ConnectField::Password: return m_password;
    }
    // Reached only by a value outside the enumerators, as the switch covers all four.
    return m_callsign;
}

bool ConnectDialog::TransferDataFromWindow()
{
    // Reads, cuts, checks and only then stores, so a refused entry leaves the profile untouched.
    ConnectEntries entries;
    entries.callsign = platform::ToCp1252(m_callsign->GetValue());
    entries.realName = platform::ToCp1252(m_realName->GetValue());
    // No selection is -1 here, which StoreConnectEntries takes as leaving the facility alone. For
    // the rating, the + 1 turns it into 0.
    entries.facility = m_facility->GetSelection();
    entries.rating = m_rating->GetSelection() + 1;
    entries.cid = platform::ToCp1252(m_cid->GetValue());
    entries.password = platform::ToCp1252(m_password->GetValue());
    entries.server = platform::ToCp1252(m_server->GetStringSelection());
    entries = CutConnectEntries(std::move(entries));
    if (std::optional<ConnectProblem> problem = CheckConnectEntries(entries)) {
        ShowMessageBox({problem->message, "Error", MessageButtons::Ok, MessageIcon::Error, this});
        wxTextCtrl* field = FieldOf(problem->field);
        field->SetFocus();
        field->SelectAll();
        return false;
    }
    StoreConnectEntries(m_profile, entries);
    return true;
}

void ConnectDialog::OnConnect(wxCommandEvent&)
{
    // A button event can also be sent from code, so the disabled state is tested here too; while
    // waiting, the selected server is only the waiting text.
    if (!m_connect->IsEnabled() || !TransferDataFromWindow())
        return;
    StartConnecting();
    EndModal(0);
}

void RunConnectDialog(wxWindow* owner)
{
    if (gProfile == nullptr)
        return;
    // The dialog lives on the stack for the length of the modal run, and its timer goes with it.
    ConnectDialog dialog(owner, *gProfile);
    RunModalDialog(dialog);
}
