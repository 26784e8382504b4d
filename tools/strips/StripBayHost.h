#pragma once
// What the flight strip bay asks of the rest of the program: the traffic
// facts a strip shows, the settings it reads, the network it pushes through,
// the controllers it offers and the display windows it acts on. The program
// answers from its databases and windows (ProgramStripBayHost); tests hand in
// a fake made of maps.

#include <cstdint>
#include <string>
#include <vector>

#include "model/FlightPlan.h"

class StripBayHost {
public:
    virtual ~StripBayHost() = default;

    // ---- Traffic ----
    // The current plan, or the placeholder (empty texts, rules 'I').
    virtual FlightPlan GetFlightPlan(const std::string& callsign) = 0;
    virtual bool HasFiledFlightPlan(const std::string& callsign) = 0;
    virtual int GetTargetNumber(const std::string& callsign) = 0;
    virtual int GetAssignedSquawk(const std::string& callsign) = 0;
    virtual int GetTemporaryAltitude(const std::string& callsign) = 0;
    virtual std::string GetScratchpad(const std::string& callsign) = 0;
    // The airports of the arrivals and departures list's settings.
    virtual bool IsArrivalField(const std::string& airport) = 0;
    virtual bool IsDepartureField(const std::string& airport) = 0;

    // ---- Settings ----
    virtual bool GetBool(const std::string& key) = 0;
    // A colour setting (0x00BBGGRR).
    virtual uint32_t GetColor(const std::string& key) = 0;
    // The session profile's unsaved-changes flag.
    virtual void SetModified(bool modified) = 0;

    // ---- Network and controllers ----
    virtual bool IsValidAtc() = 0;
    virtual void RequestFlightPlan(const std::string& callsign) = 0;
    virtual void SendStripPush(const std::string& callsign, const std::string& receiver, int type,
                               const std::vector<std::string>& annotations) = 0;
    // Known controllers ending in CTR, APP, DEP, TWR, GND, DEL or FSS, in the database's order.
    virtual std::vector<std::string> GetControllerList() = 0;
    virtual bool IsKnownController(const std::string& callsign) = 0;

    // ---- Display windows ----
    virtual void ShowInfo(const std::string& text) = 0;
    virtual void ShowError(const std::string& text) = 0;
    virtual std::string GetASELCallsign() = 0;
    // Makes the aircraft the ASEL aircraft, acts as a click on its target on
    // the main display, and activates the main display window.
    virtual void SelectAircraft(const std::string& callsign) = 0;
    // Loads the callsign's plan into the flight plan editor; with activate,
    // also shows and activates the editor and then the main display window.
    virtual void ShowFlightPlan(const std::string& callsign, bool activate) = 0;
};
