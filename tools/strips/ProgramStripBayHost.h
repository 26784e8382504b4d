#pragma once
// The strip bay's host in the program: the aircraft and controller
// databases, the session profile, the network manager, the arrivals and
// departures list, the flight plan editor and the display seams, each read
// through its global when the bay asks (none there: the least answer).

#include "tools/strips/StripBayHost.h"

class ProgramStripBayHost : public StripBayHost {
public:
    FlightPlan GetFlightPlan(const std::string& callsign) override;
    bool HasFiledFlightPlan(const std::string& callsign) override;
    int GetTargetNumber(const std::string& callsign) override;
    int GetAssignedSquawk(const std::string& callsign) override;
    int GetTemporaryAltitude(const std::string& callsign) override;
    std::string GetScratchpad(const std::string& callsign) override;
    bool IsArrivalField(const std::string& airport) override;
    bool IsDepartureField(const std::string& airport) override;
    bool GetBool(const std::string& key) override;
    uint32_t GetColor(const std::string& key) override;
    void SetModified(bool modified) override;
    bool IsValidAtc() override;
    void RequestFlightPlan(const std::string& callsign) override;
    void SendStripPush(const std::string& callsign, const std::string& receiver, int type,
                       const std::vector<std::string>& annotations) override;
    std::vector<std::string> GetControllerList() override;
    bool IsKnownController(const std::string& callsign) override;
    void ShowInfo(const std::string& text) override;
    void ShowError(const std::string& text) override;
    std::string GetASELCallsign() override;
    void SelectAircraft(const std::string& callsign) override;
    void ShowFlightPlan(const std::string& callsign, bool activate) override;
};
