/*
 * Passes what the command line and the radio history ask for on to whatever holds the answer: the
 * borrowed display for its text field, histories and error line, and program-wide pointers for the
 * selection, aircraft, controllers and chat. Nothing is cached here, so each call looks its target
 * up anew. The global pointers are tested before use; a missing target gives an empty result, the
 * caller's own text back, a default, or no action.
 */
#include "display/MainDisplayServices.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/textctrl.h>

#include "display/CommandHistory.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "platform/Text.h"
#include "platform/WindowEvents.h"
#include "settings/PYMProfile.h"
#include "settings/Sounds.h"
#include "tools/PYMToolManagers.h"
#include "util/ToolServices.h"

namespace {

// The count test tells an entry that is absent from one that is stored as 0: a stored 0 is
// returned, and the fallback serves only without a profile or an entry.
int SettingKey(const char* key, int fallback)
{
    if (gProfile == nullptr || gProfile->IntValues().count(key) == 0)
        return fallback;
    return gProfile->GetInt(key);
}

}  // namespace

std::string MainDisplayServices::GetCommandLineText()
{
    return m_display.GetCommandLineText();
}

void MainDisplayServices::SetCommandLineText(const std::string& text)
{
    m_display.SetCommandLineText(text);
}

void MainDisplayServices::SelectAllCommandLineText()
{
    // The field is null once the window has been destroyed, and this object can outlive the window
    // until the display itself goes.
    if (wxTextCtrl* line = m_display.GetCommandLine(); line != nullptr)
        line->SelectAll();
}

void MainDisplayServices::FocusCommandLine()
{
    wxTextCtrl* line = m_display.GetCommandLine();
    if (line == nullptr)
        return;
    platform::GiveKeyboardTo(*line);
    // GTK selects an entry's whole text when it takes the focus; the caret
    // stays at the end of the prefix, so typing goes on after it.
    line->SetInsertionPointEnd();
}

void MainDisplayServices::ProcessCommand(const std::string& text)
{
    m_display.ProcessCommand(text, /*expandAliases=*/true, /*addToHistory=*/true);
}

std::string MainDisplayServices::OlderHistoryLine(const std::string& current)
{
    PYMCommandHistory* history = m_display.GetCommandHistory();
    // Without a history the current text comes back, so a caller that writes the result into the
    // field leaves the line as it was.
    return history != nullptr ? history->Older(current) : current;
}

std::string MainDisplayServices::NewerHistoryLine(const std::string& current)
{
    PYMCommandHistory* history = m_display.GetCommandHistory();
    return history != nullptr ? history->Newer(current) : current;
}

PYMDisplayRadioHistory* MainDisplayServices::RadioHistory()
{
    return m_display.GetRadioHistory();
}

int MainDisplayServices::ASELKey()
{
    // With no profile this gives 107; a profile that stores 65 gives 65.
    return SettingKey("ASELKey", 107);
}

int MainDisplayServices::CSELKey()
{
    return SettingKey("CSELKey", 220);
}

std::string MainDisplayServices::GetASELCallsign()
{
    return gDisplayManager != nullptr ? gDisplayManager->GetASELCallsign() : std::string();
}

void MainDisplayServices::SetASELCallsign(const std::string& callsign)
{
    if (gDisplayManager != nullptr)
        gDisplayManager->SetASELCallsign(callsign);
}

void MainDisplayServices::ToggleRequest(const std::string& callsign)
{
    if (gAircraftDB != nullptr)
        gAircraftDB->ToggleRequest(callsign);
}

std::string MainDisplayServices::ResolveTargetNumber(const std::string& text)
{
    // The fallbacks differ: without the database the text comes back as typed, while
    // MatchCallsigns then reports no match.
    return gAircraftDB != nullptr ? gAircraftDB->ResolveTargetNumber(text) : text;
}

std::vector<std::string> MainDisplayServices::MatchCallsigns(const std::string& text)
{
    return gAircraftDB != nullptr ? gAircraftDB->MatchCallsigns(text) : std::vector<std::string>{};
}

std::string MainDisplayServices::CallsignForLetter(const std::string& text)
{
    // This asks the aircraft list tool, not gAircraftDB as the two lookups above do, so it depends
    // on a different object being there.
    return gAircraftList != nullptr ? gAircraftList->GetCallsignForLetter(text) : std::string();
}

void MainDisplayServices::PlayErrorSound()
{
    ::PlaySettingSound("SoundError", /*interrupt=*/true);
}

std::string MainDisplayServices::FindCallsignBySectorId(const std::string& sectorId)
{
    return gControllerDB != nullptr ? gControllerDB->FindCallsignBySectorId(sectorId) : std::string();
}

void MainDisplayServices::OpenChatWindow(const std::string& name)
{
    if (gChatManager != nullptr)
        gChatManager->OpenChatWindow(name, "", true);
}

void MainDisplayServices::ActivateLastChatWindow()
{
    if (gChatManager != nullptr)
        gChatManager->ActivateLastWindow();
}

void MainDisplayServices::ShowControllerInfo(const std::string& callsign)
{
    if (gControllerList != nullptr)
        gControllerList->ShowInfo(callsign);
}

std::string MainDisplayServices::ChatGroupName(int slot)
{
    return gControllerList != nullptr ? gControllerList->GetChatGroupName(slot) : std::string();
}

void MainDisplayServices::ShowError(const std::string& text)
{
    // The display hands the text to the display manager; while there is none, the message is
    // dropped.
    m_display.ShowError(text);
}

void MainDisplayServices::RevealRadioHistory()
{
    // Repeated calls do not hide the history again: the display toggles the layer only while it is
    // off.
    m_display.RevealRadioHistory();
}

int MainDisplayServices::PrimaryFrequency()
{
    return Tools().PrimaryFrequency();
}

// The leading :: is needed: without it the name would find this method, which takes the same two
// arguments, and the call would recurse without end.
void MainDisplayServices::PlaySettingSound(const std::string& settingKey, bool interrupt)
{
    ::PlaySettingSound(settingKey, interrupt);
}

bool MainDisplayServices::CopyTextToClipboard(const std::string& text)
{
    if (wxTheClipboard == nullptr || !wxTheClipboard->Open())
        return false;
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(platform::FromCp1252(text)));
    // A successful Open needs its Close, or the next Open in this program would fail.
    wxTheClipboard->Close();
    return true;
}
