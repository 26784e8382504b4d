#pragma once
// What the traffic and controller model asks of the network: the queries for
// a new target or controller, the coordination senders, and the few facts of
// the connection it needs. The network manager implements it; until one is
// installed (and in tests) a recorder keeps every call in a list.
//
// Every sender fails silently when the network cannot send (not connected);
// the model shows its own refusals before it calls.

#include <cstdint>
#include <string>
#include <vector>

// The recorder keeps plans by value, so the type must be complete here.
#include "model/FlightPlan.h"

class ModelNetwork {
public:
    virtual ~ModelNetwork() = default;

    // Connection facts.
    // True while the server has confirmed the own callsign as a valid ATC position.
    virtual bool IsValidAtc() = 0;
    // Seconds of the system clock at which the connection was made; 0 while not connected.
    virtual int64_t GetConnectTime() = 0;
    // Seconds connected since the statistics were last reset.
    virtual int32_t GetConnectedSeconds() = 0;
    virtual void ResetConnectedTime() = 0;

    // Queries about a new target or controller.
    virtual void RequestFlightPlan(const std::string& aircraft) = 0;
    virtual void RequestRealName(const std::string& callsign) = 0;
    virtual void SendWhoHas(const std::string& aircraft) = 0;
    virtual void RequestPlaneInfo(const std::string& aircraft) = 0;
    virtual void RequestAtcValidity(const std::string& callsign) = 0;
    virtual void SendStatusQuery(const std::string& controller) = 0;

    // Track coordination.
    virtual void SendHandoffOffer(const std::string& aircraft, const std::string& controller) = 0;
    // "$HA" to the offering controller and the "HT" broadcast.
    virtual void SendHandoffAccept(const std::string& aircraft, const std::string& offerer) = 0;
    // "HC": takes back my offer, or refuses one made to me.
    virtual void SendHandoffCancel(const std::string& aircraft, const std::string& controller) = 0;
    virtual void SendInitiateTrack(const std::string& aircraft) = 0;
    virtual void SendDropTrack(const std::string& aircraft) = 0;
    // The answer to a who-has about one of my tracks ("IH" and the values).
    virtual void SendTrackState(const std::string& aircraft, const std::string& asker) = 0;
    // False when the text cannot go as one line (the reason has been shown).
    virtual bool SendTextMessage(const std::string& to, const std::string& text) = 0;

    // Coordination values.
    virtual void SendScratchpad(const std::string& aircraft, const std::string& text) = 0;
    virtual void SendTempAltitude(const std::string& aircraft, int32_t altitude) = 0;
    virtual void SendFinalAltitude(const std::string& aircraft, int32_t altitude) = 0;
    virtual void SendBeaconCode(const std::string& aircraft, int16_t code) = 0;
    // letter is "t", "r" or "v".
    virtual void SendVoiceType(const std::string& aircraft, const std::string& letter) = 0;
    // False when the plan cannot go as one line: the reason has been shown,
    // and the plan must stay as it was.
    [[nodiscard]] virtual bool SendAmendedFlightPlan(const std::string& aircraft, const FlightPlan& plan) = 0;
};

// One recorded call: the method's name and its arguments as text (numbers in
// decimal, a flight plan as its route).
struct ModelNetworkCall {
    std::string name;
    std::vector<std::string> args;
    bool operator==(const ModelNetworkCall&) const = default;
};

// Keeps every call; the connection facts are plain settable values.
class RecordingModelNetwork : public ModelNetwork {
public:
    bool IsValidAtc() override { return validAtc; }
    int64_t GetConnectTime() override { return connectTime; }
    int32_t GetConnectedSeconds() override { return connectedSeconds; }
    void ResetConnectedTime() override;

    void RequestFlightPlan(const std::string& aircraft) override;
    void RequestRealName(const std::string& callsign) override;
    void SendWhoHas(const std::string& aircraft) override;
    void RequestPlaneInfo(const std::string& aircraft) override;
    void RequestAtcValidity(const std::string& callsign) override;
    void SendStatusQuery(const std::string& controller) override;
    void SendHandoffOffer(const std::string& aircraft, const std::string& controller) override;
    void SendHandoffAccept(const std::string& aircraft, const std::string& offerer) override;
    void SendHandoffCancel(const std::string& aircraft, const std::string& controller) override;
    void SendInitiateTrack(const std::string& aircraft) override;
    void SendDropTrack(const std::string& aircraft) override;
    void SendTrackState(const std::string& aircraft, const std::string& asker) override;
    bool SendTextMessage(const std::string& to, const std::string& text) override;
    void SendScratchpad(const std::string& aircraft, const std::string& text) override;
    void SendTempAltitude(const std::string& aircraft, int32_t altitude) override;
    void SendFinalAltitude(const std::string& aircraft, int32_t altitude) override;
    void SendBeaconCode(const std::string& aircraft, int16_t code) override;
    void SendVoiceType(const std::string& aircraft, const std::string& letter) override;
    bool SendAmendedFlightPlan(const std::string& aircraft, const FlightPlan& plan) override;

    const std::vector<ModelNetworkCall>& Calls() const { return calls; }
    // The calls of one method, in order.
    std::vector<ModelNetworkCall> CallsNamed(const std::string& name) const;
    void ClearCalls() { calls.clear(); }
    // The last amended plan sent, for tests that look at more than its route.
    const FlightPlan* LastAmendedPlan() const;

    bool validAtc = false;
    // What SendAmendedFlightPlan answers.
    bool amendmentsFit = true;
    int64_t connectTime = 0;
    int32_t connectedSeconds = 0;
    int resetConnectedTimeCount = 0;

private:
    void Add(std::string name, std::vector<std::string> args);
    std::vector<ModelNetworkCall> calls;
    std::vector<FlightPlan> amendedPlans;
};

// The installed network; the process-wide recorder when none is installed.
ModelNetwork& Network();
// The caller keeps the object alive while it is installed; nullptr restores the recorder.
void SetModelNetwork(ModelNetwork* network);
RecordingModelNetwork& DefaultModelNetworkRecorder();
