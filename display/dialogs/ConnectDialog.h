#pragma once
// The modal "Connect to VATSIM" dialog (File > Connect...): callsign, real
// name, facility, rating, member id, password and server. Connect checks the
// fields, stores them in the session profile and has the network manager
// connect; Cancel stores nothing. Until the server list has been downloaded
// the server list waits and Connect cannot be pressed.

#include <wx/dialog.h>
#include <wx/timer.h>

#include "display/dialogs/ConnectForm.h"

class PYMProfile;
class wxButton;
class wxChoice;
class wxTextCtrl;

class ConnectDialog : public wxDialog {
public:
    // The profile is borrowed and must outlive the dialog.
    ConnectDialog(wxWindow* owner, PYMProfile& profile);

    // The stored values into the fields; the server list when it is loaded.
    bool TransferDataToWindow() override;
    // The fields checked and stored; false (the field selected and focused
    // after a message) when one is refused.
    bool TransferDataFromWindow() override;

    wxTextCtrl* FieldOf(ConnectField field) const;
    wxChoice* GetServerList() const { return m_server; }
    wxButton* GetConnectButton() const { return m_connect; }

    static constexpr const char* kWaitingText = "Waiting for server list to download ...";
    static constexpr int kServerPollMs = 250;

private:
    void FillServerList();
    void OnConnect(wxCommandEvent& event);
    void OnServerPoll(wxTimerEvent& event);

    PYMProfile& m_profile;
    wxTextCtrl* m_callsign = nullptr;
    wxTextCtrl* m_realName = nullptr;
    wxChoice* m_facility = nullptr;
    wxChoice* m_rating = nullptr;
    wxTextCtrl* m_cid = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxChoice* m_server = nullptr;
    wxButton* m_connect = nullptr;
    wxTimer m_serverPoll;
};

// Opens the dialog for gProfile, owned by the display window whose menu was used.
void RunConnectDialog(wxWindow* owner);
