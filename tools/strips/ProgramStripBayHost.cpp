/*
 * Answers the strip bay's questions and carries out its requests by handing them to the program's
 * own objects. Their globals are read at the moment of the call and nothing is kept here, so an
 * object may appear or go between two calls. A null global gives zero, false, an empty text or
 * list, a placeholder plan, or no action. Calls through Display() have no such test.
 */
#include "tools/strips/ProgramStripBayHost.h"

#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "settings/PYMProfile.h"
#include "tools/PYMAircraftList.h"
#include "tools/PYMFlightPlanEditor.h"
#include "util/DisplayServices.h"

FlightPlan ProgramStripBayHost::GetFlightPlan(const std::string& callsign)
{
    return gAircraftDB != nullptr ? gAircraftDB->GetFlightPlan(callsign) : FlightPlan::Placeholder();
}

bool ProgramStripBayHost::HasFiledFlightPlan(const std::string& callsign)
{
    // Without a database this is false, which makes a strip fall back on the facts it last knew.
    return gAircraftDB != nullptr && gAircraftDB->HasFiledFlightPlan(callsign);
}

int ProgramStripBayHost::GetTargetNumber(const std::string& callsign)
{
    return gAircraftDB != nullptr ? gAircraftDB->GetTargetNumber(callsign) : 0;
}

int ProgramStripBayHost::GetAssignedSquawk(const std::string& callsign)
{
    return gAircraftDB != nullptr ? gAircraftDB->GetAssignedSquawk(callsign) : 0;
}

int ProgramStripBayHost::GetTemporaryAltitude(const std::string& callsign)
{
    return gAircraftDB != nullptr ? gAircraftDB->GetTemporaryAltitude(callsign) : 0;
}

std::string ProgramStripBayHost::GetScratchpad(const std::string& callsign)
{
    return gAircraftDB != nullptr ? gAircraftDB->GetScratchpad(callsign) : std::string();
}

bool ProgramStripBayHost::IsArrivalField(const std::string& airport)
{
    return gAircraftList != nullptr && gAircraftList->IsArrivalField(airport);
}

bool ProgramStripBayHost::IsDepartureField(const std::string& airport)
{
    return gAircraftList != nullptr && gAircraftList->IsDepartureField(airport);
}

bool ProgramStripBayHost::GetBool(const std::string& key)
{
    return gProfile != nullptr && gProfile->GetBool(key);
}

uint32_t ProgramStripBayHost::GetColor(const std::string& key)
{
    // The profile holds the colour as a signed number; the cast keeps its bits, so a negative
    // value is still a valid colour word.
    return gProfile != nullptr ? static_cast<uint32_t>(gProfile->GetInt(key)) : 0;
}

void ProgramStripBayHost::SetModified(bool modified)
{
    if (gProfile != nullptr)
        gProfile->SetModified(modified);
}

bool ProgramStripBayHost::IsValidAtc()
{
    return gNetworkManager != nullptr && gNetworkManager->IsValidAtc();
}

void ProgramStripBayHost::RequestFlightPlan(const std::string& callsign)
{
    if (gNetworkManager != nullptr)
        gNetworkManager->RequestFlightPlan(callsign);
}

void ProgramStripBayHost::SendStripPush(const std::string& callsign, const std::string& receiver, int type,
                                        const std::vector<std::string>& annotations)
{
    // Dropped silently without a network manager. The bay's menu does not get that far, as
    // IsValidAtc is then false and it shows an error first.
    if (gNetworkManager != nullptr)
        gNetworkManager->SendStripPush(callsign, receiver, type, annotations);
}

std::vector<std::string> ProgramStripBayHost::GetControllerList()
{
    // Asks for the whole list without a filter; the bay's menu cuts it to the number of entries it
    // can show.
    return gControllerDB != nullptr ? gControllerDB->GetControllerList(ControllerListFilter::All)
                                    : std::vector<std::string>{};
}

bool ProgramStripBayHost::IsKnownController(const std::string& callsign)
{
    return gControllerDB != nullptr && gControllerDB->FindController(callsign) != nullptr;
}

void ProgramStripBayHost::ShowInfo(const std::string& text)
{
    Display().ShowInfo(text);
}

void ProgramStripBayHost::ShowError(const std::string& text)
{
    Display().ShowError(text);
}

std::string ProgramStripBayHost::GetASELCallsign()
{
    return Display().ASELCallsign();
}

void ProgramStripBayHost::SelectAircraft(const std::string& callsign)
{
    Display().SelectAircraft(callsign);
}

void ProgramStripBayHost::ShowFlightPlan(const std::string& callsign, bool activate)
{
    if (gFlightPlanEditor == nullptr)
        return;
    // The plan is loaded in both cases. With activate false, as on a Ctrl click, the editor's
    // window is neither shown nor raised by this code.
    gFlightPlanEditor->ShowPlan(callsign);
    if (!activate)
        return;
    // The editor is shown before it is activated, and the main window is activated last.
    gFlightPlanEditor->Show();
    gFlightPlanEditor->Activate();
    Display().ActivateMainWindow();
}
