/*
 * Gives the model one access point to the network: calls go to the installed object, or to a
 * process-wide recorder while none is installed. The recorder sends nothing; its request and send
 * methods append their name and arguments as text to one shared list, in call order. Amended plans
 * are also kept whole in a second list. Resetting the connected time only changes counters and
 * leaves no entry in the call list.
 */
#include "model/ModelNetwork.h"

#include "model/FlightPlan.h"
#include "util/Text.h"

namespace {
// Not owned: nothing here deletes it, so it must be reset to nullptr before the installed object
// dies.
ModelNetwork* g_network = nullptr;
}

ModelNetwork& Network()
{
    // Looked up on every call, so a newly installed network is used from the next call on; a
    // reference kept by a caller would not follow the change.
    return g_network != nullptr ? *g_network : DefaultModelNetworkRecorder();
}

void SetModelNetwork(ModelNetwork* network)
{
    g_network = network;
}

RecordingModelNetwork& DefaultModelNetworkRecorder()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static RecordingModelNetwork recorder;
    return recorder;
}

void RecordingModelNetwork::Add(std::string name, std::vector<std::string> args)
{
    calls.push_back({std::move(name), std::move(args)});
}

std::vector<ModelNetworkCall> RecordingModelNetwork::CallsNamed(const std::string& name) const
{
    std::vector<ModelNetworkCall> named;
    for (const ModelNetworkCall& call : calls) {
        if (call.name == name)
            named.push_back(call);
    }
    return named;
}

const FlightPlan* RecordingModelNetwork::LastAmendedPlan() const
{
    // Points into the vector: the next SendAmendedFlightPlan may reallocate it and leave the
    // pointer dangling. ClearCalls does not empty this list.
    return amendedPlans.empty() ? nullptr : &amendedPlans.back();
}

void RecordingModelNetwork::ResetConnectedTime()
{
    ++resetConnectedTimeCount;
    connectedSeconds = 0;
}

void RecordingModelNetwork::RequestFlightPlan(const std::string& aircraft)
{
    Add("RequestFlightPlan", {aircraft});
}

void RecordingModelNetwork::RequestRealName(const std::string& callsign)
{
    Add("RequestRealName", {callsign});
}

void RecordingModelNetwork::SendWhoHas(const std::string& aircraft)
{
    Add("SendWhoHas", {aircraft});
}

void RecordingModelNetwork::RequestPlaneInfo(const std::string& aircraft)
{
    Add("RequestPlaneInfo", {aircraft});
}

void RecordingModelNetwork::RequestAtcValidity(const std::string& callsign)
{
    Add("RequestAtcValidity", {callsign});
}

void RecordingModelNetwork::SendStatusQuery(const std::string& controller)
{
    Add("SendStatusQuery", {controller});
}

void RecordingModelNetwork::SendHandoffOffer(const std::string& aircraft, const std::string& controller)
{
    Add("SendHandoffOffer", {aircraft, controller});
}

void RecordingModelNetwork::SendHandoffAccept(const std::string& aircraft, const std::string& offerer)
{
    Add("SendHandoffAccept", {aircraft, offerer});
}

void RecordingModelNetwork::SendHandoffCancel(const std::string& aircraft, const std::string& controller)
{
    Add("SendHandoffCancel", {aircraft, controller});
}

void RecordingModelNetwork::SendInitiateTrack(const std::string& aircraft)
{
    Add("SendInitiateTrack", {aircraft});
}

void RecordingModelNetwork::SendDropTrack(const std::string& aircraft)
{
    Add("SendDropTrack", {aircraft});
}

void RecordingModelNetwork::SendTrackState(const std::string& aircraft, const std::string& asker)
{
    Add("SendTrackState", {aircraft, asker});
}

bool RecordingModelNetwork::SendTextMessage(const std::string& to, const std::string& text)
{
    Add("SendTextMessage", {to, text});
    return true;
}

void RecordingModelNetwork::SendScratchpad(const std::string& aircraft, const std::string& text)
{
    Add("SendScratchpad", {aircraft, text});
}

void RecordingModelNetwork::SendTempAltitude(const std::string& aircraft, int32_t altitude)
{
    Add("SendTempAltitude", {aircraft, FormatInt(altitude)});
}

void RecordingModelNetwork::SendFinalAltitude(const std::string& aircraft, int32_t altitude)
{
    Add("SendFinalAltitude", {aircraft, FormatInt(altitude)});
}

void RecordingModelNetwork::SendBeaconCode(const std::string& aircraft, int16_t code)
{
    Add("SendBeaconCode", {aircraft, FormatInt(code)});
}

void RecordingModelNetwork::SendVoiceType(const std::string& aircraft, const std::string& letter)
{
    Add("SendVoiceType", {aircraft, letter});
}

bool RecordingModelNetwork::SendAmendedFlightPlan(const std::string& aircraft, const FlightPlan& plan)
{
    // Stored whole because the call entry keeps only the route. Both are recorded even when
    // amendmentsFit makes the answer false, so a refused plan can still be inspected.
    amendedPlans.push_back(plan);
    Add("SendAmendedFlightPlan", {aircraft, plan.route});
    return amendmentsFit;
}
