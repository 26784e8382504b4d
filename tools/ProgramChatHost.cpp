/*
 * Forwards the chat logic's calls to the program's own objects and keeps no state itself. The
 * globals for the network, profile, databases and controller list are tested for null at each
 * call, because they may not exist at that moment. An action is then dropped, and a query returns
 * false, an empty string or no value. Display() and Tools() are used without such a test.
 */
#include "tools/ProgramChatHost.h"

#include <wx/app.h>
#include <wx/window.h>

#include "model/PYMAircraft.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMController.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "platform/DataFolder.h"
#include "settings/PYMProfile.h"
#include "settings/Sounds.h"
#include "tools/PYMChatManager.h"
#include "tools/PYMChatWindow.h"
#include "tools/PYMControllerList.h"
#include "tools/WindowHelpers.h"
#include "util/AtomicFile.h"
#include "util/DisplayServices.h"
#include "util/Format.h"
#include "util/ToolServices.h"

namespace {

// Reaches everything through the program's globals, so one serves every manager.
ProgramChatHost& TheProgramChatHost()
{
    // Built on first use, so it does not depend on the order in which the globals of other source
    // files are initialized.
    static ProgramChatHost host;
    return host;
}

}  // namespace

// The default manager delegates to the constructor that takes a host and a window factory. The
// host is passed by a function call, so it exists before the manager uses it.
PYMChatManager::PYMChatManager() : PYMChatManager(TheProgramChatHost(), MakeChatWindow) {}

bool ProgramChatHost::IsConnected()
{
    return gNetworkManager != nullptr && gNetworkManager->IsConnected();
}

// False also covers a missing network manager, so a caller sees one kind of failure for both.
bool ProgramChatHost::SendTextMessage(const std::string& to, const std::string& text)
{
    return gNetworkManager != nullptr && gNetworkManager->SendTextMessage(to, text);
}

void ProgramChatHost::RequestAtis(const std::string& callsign)
{
    if (gNetworkManager != nullptr)
        gNetworkManager->RequestAtis(callsign);
}

void ProgramChatHost::ProcessCommand(const std::string& text)
{
    Display().RunMainDisplayCommand(text);
}

void ProgramChatHost::ShowInfo(const std::string& text)
{
    Display().ShowInfo(text);
}

void ProgramChatHost::ShowError(const std::string& text)
{
    Display().ShowError(text);
}

void ProgramChatHost::ShowServerMessage(const std::string& text)
{
    Display().ShowServer(text);
}

// Sender and text are joined into one line, as in "ABC: text".
void ProgramChatHost::ShowOverrideMessage(const std::string& sender, const std::string& text)
{
    Display().ShowOverride(sender + ": " + text);
}

void ProgramChatHost::RefreshMenus()
{
    Display().RefreshMenus();
}

std::string ProgramChatHost::ASELCallsign()
{
    return Display().ASELCallsign();
}

// No window is passed as the first argument, since only the size is given here. The size comes
// back unchanged in the placement, with just the corner filled in.
std::optional<ChatPlacement> ProgramChatHost::FreePlace(int width, int height)
{
    std::optional<wxPoint> corner = PYMToolWindow::FreePlaceBesideMainDisplay(nullptr, wxSize(width, height));
    if (!corner)
        return std::nullopt;
    return ChatPlacement{corner->x, corner->y, width, height};
}

bool ProgramChatHost::IsPointOnMonitor(int x, int y)
{
    // The leading :: selects the global function. Without it the name would find this method again
    // and call it without end.
    return ::IsPointOnMonitor(x, y);
}

bool ProgramChatHost::ExpandAliases(const std::string& text, std::string& output)
{
    return Tools().ExpandAliases(text, output);
}

std::string ProgramChatHost::AliasSubjectCallsign()
{
    return Tools().AliasSubjectCallsign();
}

void ProgramChatHost::SetAliasSubjectCallsign(const std::string& callsign)
{
    Tools().SetAliasSubjectCallsign(callsign);
}

bool ProgramChatHost::IsKnownController(const std::string& callsign)
{
    return gControllerDB != nullptr && gControllerDB->FindController(callsign) != nullptr;
}

// No value means that the controller is not in the database; an empty string would mean that it is
// there but has no name set.
std::optional<std::string> ProgramChatHost::ControllerRealName(const std::string& callsign)
{
    const PYMController* controller = gControllerDB != nullptr ? gControllerDB->FindController(callsign) : nullptr;
    if (controller == nullptr)
        return std::nullopt;
    return controller->GetRealName();
}

// Looks only among aircraft and uses the same distinction between no value and an empty name as
// ControllerRealName.
std::optional<std::string> ProgramChatHost::PilotRealName(const std::string& callsign)
{
    const PYMAircraft* aircraft = gAircraftDB != nullptr ? gAircraftDB->FindAircraft(callsign) : nullptr;
    if (aircraft == nullptr)
        return std::nullopt;
    return aircraft->GetRealName();
}

// Without a controller database the result is an empty callsign.
std::string ProgramChatHost::CallsignOfSectorId(const std::string& sectorId)
{
    return gControllerDB != nullptr ? gControllerDB->FindCallsignBySectorId(sectorId) : std::string();
}

void ProgramChatHost::MarkUnread(const std::string& name)
{
    if (gControllerList != nullptr)
        gControllerList->MarkUnread(name);
}

void ProgramChatHost::ClearUnread(const std::string& name)
{
    if (gControllerList != nullptr)
        gControllerList->ClearUnread(name);
}

void ProgramChatHost::ClearAllUnread()
{
    if (gControllerList != nullptr)
        gControllerList->ClearAllUnread();
}

void ProgramChatHost::AddChatGroup(const std::string& name)
{
    if (gControllerList != nullptr)
        gControllerList->AddChatGroup(name);
}

void ProgramChatHost::RemoveChat(const std::string& name)
{
    if (gControllerList != nullptr)
        gControllerList->RemoveChat(name);
}

void ProgramChatHost::RebuildControllerList()
{
    if (gControllerList != nullptr)
        gControllerList->Rebuild();
}

// A missing profile reads as false, so a caller cannot tell it from a setting that is switched
// off.
bool ProgramChatHost::GetBool(const std::string& key)
{
    return gProfile != nullptr && gProfile->GetBool(key);
}

std::string ProgramChatHost::OwnCallsign()
{
    return gProfile != nullptr ? gProfile->GetString("Callsign") : std::string();
}

std::string ProgramChatHost::CurrentUtcTime()
{
    return CurrentUtcTimeText();
}

void ProgramChatHost::PlaySound(const std::string& settingKey, bool interrupt)
{
    PlaySettingSound(settingKey, interrupt);
}

std::string ProgramChatHost::DataFolder()
{
    // Needs the leading :: for the same reason as IsPointOnMonitor.
    return ::DataFolder();
}

Status ProgramChatHost::WriteTextFile(const std::string& path, const std::string& text)
{
    return WriteTextFileAtomic(path, text);
}

// Normally the task is queued and runs from the event loop after the current handler has returned,
// so whatever it captures must still be alive then. Without an application object there is no loop
// to queue it on, and it runs before Defer returns.
void ProgramChatHost::Defer(std::function<void()> task)
{
    if (wxTheApp != nullptr)
        wxTheApp->CallAfter(std::move(task));
    else
        task();
}
