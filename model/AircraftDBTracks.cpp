// Ownership, handoffs and pointouts of the aircraft database.

#include <cstdio>

#include "model/ModelNetwork.h"
#include "model/ModelSettings.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "settings/Sounds.h"
#include "util/DisplayServices.h"
#include "util/ToolServices.h"

namespace {

std::string ResolveSectorId(const std::string& sectorId)
{
    return gControllerDB != nullptr ? gControllerDB->FindCallsignBySectorId(sectorId) : std::string();
}

void ShowStripPushed(const std::string& callsign, const std::string& controller)
{
    Display().ShowInfo("Flight strip for " + callsign + " pushed to " + controller + ".");
}

}  // namespace

bool PYMAircraftDB::CheckControl(const std::string& callsign)
{
    if (!Network().IsValidAtc()) {
        Display().ShowError("Invalid control.");
        return false;
    }
    const CallsignState* state = FindState(callsign);
    if (state == nullptr || !state->hasOwner) {
        Display().ShowError("Aircraft not found.");
        return false;
    }
    if (!state->owner.empty() && !IsMe(state->owner)) {
        Display().ShowError("Not your control.");
        return false;
    }
    return true;
}

void PYMAircraftDB::StartTrack(const std::string& callsign)
{
    if (!Network().IsValidAtc()) {
        Display().ShowError("Invalid control.");
        return;
    }
    CallsignState* state = FindState(callsign);
    if (state == nullptr || !state->hasOwner)
        return;
    bool mine = IsMe(state->owner);
    if (!state->owner.empty() && !mine && state->handoffOffer.empty()) {
        Display().ShowError("Not your control.");
        return;
    }
    if (mine && !state->handoffTarget.empty()) {
        // My handoff is pending: taking the track back cancels it.
        std::string controller = ResolveSectorId(state->handoffTarget);
        if (!controller.empty())
            Network().SendHandoffCancel(callsign, controller);
        state->handoffTarget.clear();
        return;
    }

    state->owner = Me();
    std::string stripSetting;
    if (!state->handoffOffer.empty()) {
        ++counters.handoffsAccepted;
        trackedSet.insert(callsign);
        std::string offerer = state->handoffOffer;
        Network().SendHandoffAccept(callsign, offerer);
        stripSetting = "AddStripOnAccept";
    } else {
        trackedSet.insert(callsign);
        Network().SendInitiateTrack(callsign);
        stripSetting = "AddStripOnTrack";
    }
    if (SettingBool(stripSetting) && !Tools().HasStrip(callsign)) {
        Tools().AddStrip(callsign);
        PlaySettingSound("SoundStripReceived", /*interrupt=*/false);
    }
    // The network calls above may have touched the map; look the entry up again.
    if (CallsignState* current = FindState(callsign)) {
        current->handoffOffer.clear();
        current->pointout = false;
    }
}

void PYMAircraftDB::InitiateHandoff(const std::string& callsign, const std::string& sectorId)
{
    if (!OwnedByMe(callsign)) {
        Display().ShowError("Not your control.");
        return;
    }
    // An offer addressed to nobody would reach no controller; it is refused
    // rather than recorded as pending.
    std::string controller = ResolveSectorId(sectorId);
    if (controller.empty()) {
        Display().ShowError("Controller not found.");
        return;
    }
    State(callsign).handoffTarget = sectorId;
    ++counters.handoffsInitiated;
    Network().SendHandoffOffer(callsign, controller);
    if (SettingBool("PushStripOnHandoff") && SettingBool("PushStripOnInitHandoff")) {
        Tools().PushStrip(callsign, controller);
        ShowStripPushed(callsign, controller);
    }
}

void PYMAircraftDB::HandoffAllTracks(const std::string& sectorId)
{
    std::string controller = ResolveSectorId(sectorId);
    if (controller.empty())
        return;
    std::vector<std::string> offered;
    for (auto& [callsign, state] : states) {
        if (!state.hasOwner || !IsMe(state.owner) || !state.handoffTarget.empty())
            continue;
        state.handoffTarget = sectorId;
        offered.push_back(callsign);
    }
    for (const std::string& callsign : offered)
        Network().SendHandoffOffer(callsign, controller);
}

void PYMAircraftDB::DropTrack(const std::string& callsign, const std::string& from)
{
    CallsignState* state = FindState(callsign);
    if (!IsMe(from)) {
        // A received "DR": whoever owned it, nobody does now, and a handoff
        // of mine for it can no longer be accepted.
        if (state != nullptr) {
            state->handoffOffer.clear();
            state->owner.clear();
            state->handoffTarget.clear();
        }
        return;
    }
    if (state == nullptr)
        return;
    if (state->hasOwner && IsMe(state->owner)) {
        Network().SendDropTrack(callsign);
        Network().SendTextMessage("FP", callsign + " release");
        if (CallsignState* current = FindState(callsign)) {
            current->owner.clear();
            current->handoffTarget.clear();
        }
        if (SettingBool("DeleteStripOnDrop"))
            Tools().DeleteStrip(callsign);
        return;
    }
    if (!state->handoffOffer.empty()) {
        ++counters.handoffsRefused;
        std::string offerer = state->handoffOffer;
        state->handoffOffer.clear();
        Network().SendHandoffCancel(callsign, offerer);
    }
}

void PYMAircraftDB::QuickLook(const std::string& controller)
{
    for (const auto& entry : aircraft) {
        const CallsignState* state = FindState(entry.first);
        if (state != nullptr && state->hasOwner && state->owner == controller)
            Display().ShowDataBlockAll(entry.first);
    }
}

void PYMAircraftDB::OnTrackedBy(const std::string& callsign, const std::string& controller)
{
    CallsignState& state = State(callsign);
    state.hasOwner = true;
    state.owner = controller;
}

void PYMAircraftDB::OnHandoffAccepted(const std::string& callsign, const std::string& acceptor)
{
    CallsignState& state = State(callsign);
    bool wasMine = state.hasOwner && IsMe(state.owner);
    state.hasOwner = true;
    state.owner = acceptor;
    if (!state.handoffTarget.empty()) {
        if (SettingBool("PushStripOnHandoff") && !SettingBool("PushStripOnInitHandoff")) {
            Tools().PushStrip(callsign, acceptor);
            ShowStripPushed(callsign, acceptor);
        }
        if (SettingBool("DeleteStripOnAccept"))
            Tools().DeleteStrip(callsign);
    }
    State(callsign).handoffTarget.clear();
    if (wasMine)
        PlaySettingSound("SoundHandoffAcc", /*interrupt=*/false);
}

void PYMAircraftDB::OnHandoffRefused(const std::string& callsign, const std::string& from)
{
    (void)from;
    CallsignState* state = FindState(callsign);
    if (state == nullptr)
        return;
    if (state->hasOwner && IsMe(state->owner))
        Display().ShowError("Handoff of " + callsign + " refused.");
    state->handoffOffer.clear();
    state->handoffTarget.clear();
}

void PYMAircraftDB::OnHandoffRequest(const std::string& callsign, const std::string& from)
{
    if (!AircraftExists(callsign)) {
        Display().ShowError(from + " attempted to hand you an aircraft (" + callsign + ") from outside your range.");
        return;
    }
    State(callsign).handoffOffer = from;
    PlaySettingSound("SoundHandoffReq", /*interrupt=*/true);
}

void PYMAircraftDB::OnPointout(const std::string& callsign, const std::string& from)
{
    Display().ShowDataBlockAll(callsign);
    State(callsign).pointout = true;
    char line[256];
    std::snprintf(line, sizeof line, "Pointout from %s for %s.", from.c_str(), callsign.c_str());
    Display().ShowInfo(line);
    PlaySettingSound("SoundPointout", /*interrupt=*/true);
}

void PYMAircraftDB::OnWhoHas(const std::string& callsign, const std::string& asker)
{
    if (OwnedByMe(callsign))
        Network().SendTrackState(callsign, asker);
}

void PYMAircraftDB::OnDepartureListPush(const std::string& callsign, const std::string& from)
{
    // Accepted and ignored: this client keeps no departure list of others.
    (void)callsign;
    (void)from;
}

void PYMAircraftDB::ReleaseControllerTracks(const std::string& controller)
{
    for (auto& entry : states) {
        if (entry.second.owner == controller)
            entry.second.owner.clear();
    }
    for (auto& entry : states) {
        if (entry.second.handoffOffer == controller)
            entry.second.handoffOffer.clear();
    }
}

std::string PYMAircraftDB::GetOwner(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr ? state->owner : std::string();
}

std::string PYMAircraftDB::GetHandoffTarget(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr ? state->handoffTarget : std::string();
}

bool PYMAircraftDB::HasHandoffOffer(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr && !state->handoffOffer.empty();
}

std::string PYMAircraftDB::GetHandoffOffer(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr ? state->handoffOffer : std::string();
}

bool PYMAircraftDB::AnyHandoffOffer() const
{
    for (const auto& entry : states) {
        if (!entry.second.handoffOffer.empty())
            return true;
    }
    return false;
}

bool PYMAircraftDB::IsPointoutPending(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr && state->pointout;
}

void PYMAircraftDB::ClearPointout(const std::string& callsign)
{
    if (CallsignState* state = FindState(callsign))
        state->pointout = false;
}

void PYMAircraftDB::ClearAllPointouts()
{
    for (auto& entry : states)
        entry.second.pointout = false;
}
