/*
 * Supplies the main button bar with state and actions from the rest of the program, so that the
 * bar depends only on this interface. Text measuring, messages, filters, quicklook and the ruler
 * come from the bar's own display or its scope; settings, alerts, network state and menus come
 * from global objects, and radio and weather data from Tools(). Nothing is cached, so each query
 * reflects the moment of the call. Where a global object or the scope is absent, queries give
 * false, zero or an empty string and actions do nothing.
 */
#include "display/MainButtonBarServices.h"

#include <wx/utils.h>

#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/ProgramState.h"
#include "model/PYMAircraftDB.h"
#include "net/PYMNetworkManager.h"
#include "platform/Clock.h"
#include "scope/PYMDisplayScope.h"
#include "settings/PYMProfile.h"
#include "settings/Sounds.h"
#include "tools/PYMToolManagers.h"
#include "util/Format.h"
#include "util/ToolServices.h"

int64_t MainButtonBarServices::ElapsedMs()
{
    // Taken from the monotonic clock, so setting the system time does not make it jump.
    return MonotonicMs() - StartClock;
}

std::string MainButtonBarServices::UtcTimeText()
{
    return CurrentUtcTimeText();
}

bool MainButtonBarServices::GetBool(const std::string& key)
{
    // With no profile loaded, a setting reads as off here, as 0 in GetInt() and as empty in
    // GetString().
    return gProfile != nullptr && gProfile->GetBool(key);
}

int MainButtonBarServices::GetInt(const std::string& key)
{
    return gProfile != nullptr ? gProfile->GetInt(key) : 0;
}

std::string MainButtonBarServices::GetString(const std::string& key)
{
    return gProfile != nullptr ? gProfile->GetString(key) : std::string();
}

uint32_t MainButtonBarServices::HandoffColor()
{
    // Looked up under this display's own colour profile, so two displays with different profiles
    // can give different colours. Without a profile the result is 0.
    return gProfile != nullptr ? gProfile->GetDisplayColor(m_display.GetColorProfileName(), "ColorHandoff") : 0;
}

bool MainButtonBarServices::IsAltDown()
{
    // Asks for the key's state now, not its state when some event was created.
    return wxGetKeyState(WXK_ALT);
}

BarTextSize MainButtonBarServices::MeasureText(const std::string& text, int font)
{
    // Measured with the display's fonts, then copied into the bar's own size type so that no
    // toolkit type crosses the interface.
    const wxSize size = m_display.MeasureText(text, font);
    return {size.x, size.y};
}

void MainButtonBarServices::ShowInfo(const std::string& text)
{
    m_display.ShowInfo(text);
}

void MainButtonBarServices::PlaySettingSound(const std::string& key)
{
    ::PlaySettingSound(key, /*interrupt=*/true);
}

bool MainButtonBarServices::IsAlertPending()
{
    // The same database serves every display, so an alert reported here is not tied to this bar's
    // window, and SilenceAlert() likewise acts for the whole program.
    return gAircraftDB != nullptr && gAircraftDB->IsAlertPending();
}

void MainButtonBarServices::SilenceAlert()
{
    if (gAircraftDB != nullptr)
        gAircraftDB->SilenceAlert();
}

bool MainButtonBarServices::AnyHandoffOffer()
{
    return gAircraftDB != nullptr && gAircraftDB->AnyHandoffOffer();
}

bool MainButtonBarServices::HasRequests()
{
    return gAircraftDB != nullptr && gAircraftDB->HasRequests();
}

bool MainButtonBarServices::HasUnreadChat()
{
    // Tools() returns an object rather than a pointer that may be null, so the chat, radio and
    // weather calls need no check here.
    return Tools().HasUnreadChat();
}

bool MainButtonBarServices::IsBreakRequested()
{
    return gNetworkManager != nullptr && gNetworkManager->IsBreakRequested();
}

bool MainButtonBarServices::IsHelpRequested()
{
    return gNetworkManager != nullptr && gNetworkManager->IsHelpRequested();
}

bool MainButtonBarServices::IsRejectingMessages()
{
    // True when either kind of rejection is on; the bar does not learn which one.
    return gNetworkManager != nullptr &&
           (gNetworkManager->IsRejectingAllMessages() || gNetworkManager->IsRejectingPilotMessages());
}

int MainButtonBarServices::PrimaryFrequency()
{
    return Tools().PrimaryFrequency();
}

std::vector<int> MainButtonBarServices::ReceiveRows()
{
    return Tools().ReceiveRows();
}

bool MainButtonBarServices::IsTransmitChecked(int row)
{
    return Tools().IsTransmitChecked(row);
}

void MainButtonBarServices::ToggleCommsPanel()
{
    if (gCommsPanel != nullptr)
        gCommsPanel->ToggleVisible();
}

void MainButtonBarServices::RefreshMenus()
{
    // Goes through the manager, whereas UpdateMainMenu() refreshes the menu of this display alone.
    if (gDisplayManager != nullptr)
        gDisplayManager->RefreshMenus();
}

bool MainButtonBarServices::AreFiltersActive()
{
    // Filters and quicklook belong to the scope, so a display without one reports both as off and
    // its toggles have no effect.
    return m_display.GetScope() != nullptr && m_display.GetScope()->AreFiltersActive();
}

void MainButtonBarServices::ToggleFilters()
{
    if (m_display.GetScope() != nullptr)
        m_display.GetScope()->ToggleFilters();
}

bool MainButtonBarServices::IsQuicklookOn()
{
    return m_display.GetScope() != nullptr && m_display.GetScope()->IsQuicklookOn();
}

void MainButtonBarServices::ToggleQuicklook()
{
    if (m_display.GetScope() != nullptr)
        m_display.GetScope()->ToggleQuicklook();
}

void MainButtonBarServices::GetRulerData(int& heading, double& distance)
{
    // Both results are set before the scope is asked, so the caller gets 0 and 0.0 rather than
    // leftover values when there is no scope.
    heading = 0;
    distance = 0.0;
    if (m_display.GetScope() != nullptr)
        m_display.GetScope()->GetRulerData(heading, distance);
}

void MainButtonBarServices::SetRulerData(int heading, double distance)
{
    // Without a scope the values are dropped, and a later GetRulerData() does not return them.
    if (m_display.GetScope() != nullptr)
        m_display.GetScope()->SetRulerData(heading, distance);
}

void MainButtonBarServices::UpdateMainMenu()
{
    m_display.UpdateMenu();
}

std::vector<std::string> MainButtonBarServices::WeatherStations()
{
    // This and the weather calls below share the program-wide weather data behind Tools(), so
    // removing a station or clearing the changed flags is not limited to this bar.
    return Tools().WeatherStations();
}

std::string MainButtonBarServices::GetMetar(const std::string& station)
{
    return Tools().GetMetar(station);
}

std::string MainButtonBarServices::GetWindText(const std::string& station)
{
    return Tools().GetWindText(station);
}

std::string MainButtonBarServices::GetAltimeter(const std::string& station)
{
    return Tools().GetAltimeter(station);
}

bool MainButtonBarServices::IsAltimeterHpa(const std::string& station)
{
    return Tools().IsAltimeterHpa(station);
}

bool MainButtonBarServices::IsMetarChanged(const std::string& station)
{
    return Tools().IsMetarChanged(station);
}

void MainButtonBarServices::RemoveWeatherStation(const std::string& station)
{
    Tools().RemoveWeatherStation(station);
}

void MainButtonBarServices::ClearMetarChangedFlags()
{
    Tools().ClearMetarChangedFlags();
}

void MainButtonBarServices::ShowMetarText(const std::string& station)
{
    Tools().ShowMetarText(station);
}
