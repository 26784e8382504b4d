#include "scope/targets/PYMTargetManager.h"

#include "model/PYMAircraftDB.h"
#include "util/Text.h"

namespace {

int BuilderModeOf(int mode)
{
    return mode >= 1 && mode <= 11 ? mode : 5;
}

bool AircraftExists(const std::string& callsign)
{
    return gAircraftDB != nullptr && gAircraftDB->FindAircraft(callsign) != nullptr;
}

}  // namespace

PYMTargetManager::PYMTargetManager(ScopeHost* display, PYMDisplayScope* scope, int radarMode)
    : display(display), scope(scope), builderMode(BuilderModeOf(radarMode))
{
}

void PYMTargetManager::DrawTargets()
{
    // The targets are drawn by the builders of the radar modes, which are not here yet.
}

bool PYMTargetManager::OnLeftClick(const MouseMessage& mouse)
{
    (void)mouse;
    return false;
}

void PYMTargetManager::OnLeftButtonUp(const MouseMessage& mouse)
{
    (void)mouse;
}

bool PYMTargetManager::OnMiddleClick(const MouseMessage& mouse)
{
    (void)mouse;
    return false;
}

bool PYMTargetManager::OnRightClick(const MouseMessage& mouse)
{
    (void)mouse;
    return false;
}

void PYMTargetManager::SetRadarMode(int mode)
{
    builderMode = BuilderModeOf(mode);
}

void PYMTargetManager::ShowFullDataBlock(const std::string& callsign)
{
    std::string upper = ToUpper(callsign);
    if (AircraftExists(upper))
        fullDataBlocks[upper] = true;
}

void PYMTargetManager::ToggleFullDataBlock(const std::string& callsign)
{
    std::string upper = ToUpper(callsign);
    if (AircraftExists(upper))
        fullDataBlocks[upper] = !HasFullDataBlock(upper);
}

bool PYMTargetManager::HasFullDataBlock(const std::string& callsign) const
{
    auto found = fullDataBlocks.find(callsign);
    return found != fullDataBlocks.end() && found->second;
}

void PYMTargetManager::Declutter()
{
    fullDataBlocks.clear();
}

bool PYMTargetManager::ToggleSeparationRings()
{
    separationRings = !separationRings;
    return separationRings;
}
