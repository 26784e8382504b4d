/*
 * Passes requests from the rest of the program to the global tool-window, chat and alias objects.
 * This class keeps no state: a call reads the global pointer it needs at that moment, so an object
 * may be made or removed between calls. Where the pointer is null, commands mostly do nothing and
 * queries give a neutral value such as zero, false, an empty string or nullopt. The exceptions are
 * alias expansion, alias loading and receive frequencies, which have answers of their own. The
 * alias subject needs no object at all.
 */
#include "tools/PYMToolServices.h"

#include "tools/PYMToolManagers.h"

void PYMToolServices::RefreshAircraftList()
{
    if (gAircraftList != nullptr)
        gAircraftList->Refresh();
}

void PYMToolServices::ReloadAircraftListFields()
{
    if (gAircraftList != nullptr)
        gAircraftList->LoadFields();
}

void PYMToolServices::RedrawStripBay()
{
    // Passing false says the size is unchanged, so the bay may skip the draw while it is hidden.
    if (gFlightStripBay != nullptr)
        gFlightStripBay->Render(false);
}

void PYMToolServices::ApplyStripBayColumns()
{
    if (gFlightStripBay != nullptr)
        gFlightStripBay->ApplyColumns();
}

void PYMToolServices::ShowFlightInAircraftList(const std::string& callsign)
{
    if (gAircraftList != nullptr)
        gAircraftList->ShowFlight(callsign);
}

void PYMToolServices::RebuildControllerList()
{
    if (gControllerList != nullptr)
        gControllerList->Rebuild();
}

void PYMToolServices::ShowControllerInfo(const std::string& callsign)
{
    if (gControllerList != nullptr)
        gControllerList->ShowInfo(callsign);
}

int PYMToolServices::PrimaryFrequency()
{
    // Zero stands for a missing comms panel, so callers must not take it for a tuned frequency.
    return gCommsPanel != nullptr ? gCommsPanel->GetPrimaryFrequency() : 0;
}

std::vector<int> PYMToolServices::ReceiveFrequencies()
{
    // Without a panel the base class answers, so the list need not be empty as it is for
    // TransmitFrequencies.
    return gCommsPanel != nullptr ? gCommsPanel->GetReceiveFrequencies() : ToolServices::ReceiveFrequencies();
}

std::vector<int> PYMToolServices::TransmitFrequencies()
{
    return gCommsPanel != nullptr ? gCommsPanel->GetTransmitFrequencies() : std::vector<int>{};
}

std::string PYMToolServices::FlightPlanEditorCallsign()
{
    return gFlightPlanEditor != nullptr ? gFlightPlanEditor->GetCallsign() : std::string();
}

void PYMToolServices::ShowFlightPlanInEditor(const std::string& callsign)
{
    if (gFlightPlanEditor != nullptr)
        gFlightPlanEditor->ShowPlan(callsign);
}

void PYMToolServices::SetEditorSquawk(int code)
{
    if (gFlightPlanEditor != nullptr)
        gFlightPlanEditor->SetSquawk(code);
}

void PYMToolServices::AddStrip(const std::string& callsign)
{
    if (gFlightStripBay != nullptr)
        gFlightStripBay->AddStrip(callsign);
}

void PYMToolServices::DeleteStrip(const std::string& callsign)
{
    // The bay's bool result is dropped here; a caller that must know whether the strip existed
    // asks HasStrip first.
    if (gFlightStripBay != nullptr)
        gFlightStripBay->DeleteStrip(callsign);
}

bool PYMToolServices::HasStrip(const std::string& callsign)
{
    return gFlightStripBay != nullptr && gFlightStripBay->HasStrip(callsign);
}

void PYMToolServices::PushStrip(const std::string& callsign, const std::string& controller)
{
    if (gFlightStripBay != nullptr)
        gFlightStripBay->PushStrip(callsign, controller);
}

void PYMToolServices::OnStripPushed(const std::string& callsign, int stripType,
                                    const std::vector<std::string>& annotations)
{
    // The braces fill a PushedStrip in its own field order, type before callsign, which is the
    // reverse of this method's parameters. A change to that struct's order must be followed here.
    if (gFlightStripBay != nullptr)
        gFlightStripBay->OnStripPushed({stripType, callsign, annotations});
}

std::optional<std::vector<std::string>> PYMToolServices::GetStripSeparatorTexts(int column)
{
    // Nullopt means there is no bay, which keeps it apart from an empty list for a column without
    // separators.
    if (gFlightStripBay == nullptr)
        return std::nullopt;
    return gFlightStripBay->GetSeparatorTexts(column);
}

void PYMToolServices::OnMetar(const std::string& report)
{
    if (gWeatherPanel != nullptr)
        gWeatherPanel->OnMetar(report);
}

std::string PYMToolServices::GetMetar(const std::string& station)
{
    return gWeatherPanel != nullptr ? gWeatherPanel->GetMetar(station) : std::string();
}

std::string PYMToolServices::GetAltimeter(const std::string& station)
{
    return gWeatherPanel != nullptr ? gWeatherPanel->GetAltimeter(station) : std::string();
}

std::optional<ObservedWind> PYMToolServices::GetObservedWind(const std::string& station)
{
    return gWeatherPanel != nullptr ? gWeatherPanel->GetObservedWind(station) : std::nullopt;
}

void PYMToolServices::RefreshAllWeatherNow()
{
    if (gWeatherPanel != nullptr)
        gWeatherPanel->RefreshAll(/*force=*/true);
}

void PYMToolServices::OnFlightPlanRemarks(const std::string& callsign, const std::string& remarks)
{
    // Only the panel object is needed, not its window: its list refresh does nothing without one,
    // and Create lists the codes already known.
    if (gSELCALPanel != nullptr)
        gSELCALPanel->OnFlightPlan(callsign, remarks);
}

void PYMToolServices::OnAircraftRemoved(const std::string& callsign)
{
    if (gSELCALPanel != nullptr)
        gSELCALPanel->OnAircraftRemoved(callsign);
}

void PYMToolServices::OnTextMessage(const std::string& sender, const std::string& text)
{
    if (gChatManager != nullptr)
        gChatManager->OnTextMessage(sender, text);
}

void PYMToolServices::UpdatePrivateChatTitle(const std::string& callsign)
{
    if (gChatManager != nullptr)
        gChatManager->UpdatePrivateTitle(callsign);
}

void PYMToolServices::RefreshGroupMembers()
{
    if (gChatManager != nullptr)
        gChatManager->RefreshGroupMembers();
}

bool PYMToolServices::ExpandAliases(const std::string& line, std::string& output)
{
    if (gAliasParser != nullptr)
        return gAliasParser->Expand(line, output);
    // Without a parser the output must still be filled: the line is copied unchanged and the
    // result is true, so the caller does not go on with old contents of output.
    output = line;
    return true;
}

std::string PYMToolServices::AliasSubjectCallsign()
{
    return AliasCurrentAircraft();
}

void PYMToolServices::SetAliasSubjectCallsign(const std::string& callsign)
{
    // Writes through the same accessor that AliasSubjectCallsign reads, so the new callsign is
    // what the next read returns, with or without a parser.
    AliasCurrentAircraft() = callsign;
}

Status PYMToolServices::LoadAliasFile(const std::string& path)
{
    // Unlike the commands that quietly do nothing, a load without a parser reports an error
    // through Status.
    if (gAliasParser == nullptr)
        return Error{"The aliases are not set up."};
    return gAliasParser->LoadAliasFile(path);
}

std::optional<ToolWindowPlacement> PYMToolServices::GetToolWindowPlacement(ToolWindow window)
{
    // A null manager pointer stays null when converted to the base class, so one check after the
    // switch covers every case.
    PYMToolWindow* tool = nullptr;
    // There is no default: a ToolWindow value without a case leaves tool null and yields nullopt,
    // so a new window kind needs its line here.
    switch (window) {
    case ToolWindow::CommsPanel: tool = gCommsPanel; break;
    case ToolWindow::WeatherPanel: tool = gWeatherPanel; break;
    case ToolWindow::ControllerList: tool = gControllerList; break;
    case ToolWindow::AircraftList: tool = gAircraftList; break;
    case ToolWindow::FlightPlanEditor: tool = gFlightPlanEditor; break;
    case ToolWindow::StripBay: tool = gFlightStripBay; break;
    case ToolWindow::SELCALPanel: tool = gSELCALPanel; break;
    }
    // A manager can outlive its window. GetWindowRect would then give an empty rectangle, which
    // could pass for a real placement at 0, 0.
    if (tool == nullptr || tool->GetHwnd() == nullptr)
        return std::nullopt;
    // This is the outer rectangle the tool window keeps for itself; while rolled up it still has
    // the full height, not the strip's.
    wxRect rect = tool->GetWindowRect();
    // Width is left out: a window at 100, 200 sized 240 by 300 gives 100, 200, 300. IsVisible is
    // also true for a window still waiting to come to the screen.
    return ToolWindowPlacement{rect.x, rect.y, rect.height, tool->IsVisible(), tool->HasPlace()};
}

std::optional<bool> PYMToolServices::IsIncomingChatLogVisible()
{
    if (gChatManager == nullptr)
        return std::nullopt;
    return gChatManager->IsIncomingLogVisible();
}

std::vector<int> PYMToolServices::ReceiveRows()
{
    return gCommsPanel != nullptr ? gCommsPanel->GetReceiveRows() : std::vector<int>{};
}

bool PYMToolServices::IsTransmitChecked(int row)
{
    return gCommsPanel != nullptr && gCommsPanel->IsTransmitChecked(row);
}

bool PYMToolServices::HasUnreadChat()
{
    // The controller list answers this, not the chat manager, so without that list the result is
    // false even if chats exist.
    return gControllerList != nullptr && gControllerList->HasUnreadChat();
}

std::vector<std::string> PYMToolServices::WeatherStations()
{
    return gWeatherPanel != nullptr ? gWeatherPanel->GetStations() : std::vector<std::string>{};
}

std::string PYMToolServices::GetWindText(const std::string& station)
{
    return gWeatherPanel != nullptr ? gWeatherPanel->GetWindText(station) : std::string();
}

bool PYMToolServices::IsAltimeterHpa(const std::string& station)
{
    // False covers both a station not in hPa and a missing weather panel.
    return gWeatherPanel != nullptr && gWeatherPanel->IsAltimeterHpa(station);
}

bool PYMToolServices::IsMetarChanged(const std::string& station)
{
    return gWeatherPanel != nullptr && gWeatherPanel->IsChanged(station);
}

void PYMToolServices::RemoveWeatherStation(const std::string& station)
{
    if (gWeatherPanel != nullptr)
        gWeatherPanel->RemoveStation(station);
}

void PYMToolServices::ClearMetarChangedFlags()
{
    if (gWeatherPanel != nullptr)
        gWeatherPanel->ClearChangedFlags();
}

void PYMToolServices::ShowMetarText(const std::string& station)
{
    if (gWeatherPanel != nullptr)
        gWeatherPanel->ShowMetarText(station);
}
