#pragma once
// The SELCAL codes found in flight plan remarks, without the window: the
// search of the remarks, the code kept per callsign until its target goes,
// the list's lines and the call sent as radio text. The SELCAL panel's window
// derives from it and shows the lines.
//
// User-interface thread only. The call goes through the network manager
// (gNetworkManager); lines for the user through Display().

#include <map>
#include <optional>
#include <string>
#include <vector>

// The code in the remarks: "SEL" or "SELCAL" in any case after a non-word
// character, an optional '/', blank or '-', two word characters, an optional
// '-', two more and a non-word character (the start and end of the remarks
// count as such). The four characters as written; nothing when none.
std::optional<std::string> FindSelcalCode(const std::string& remarks);

// The callsign of a list line ("\t" + callsign + "\t" + code); empty when none.
std::string CallsignOfSelcalLine(const std::string& line);

class SelcalCodes {
public:
    virtual ~SelcalCodes() = default;

    // A received plan: a code in the remarks replaces the callsign's older
    // one; remarks without one keep it.
    void OnFlightPlan(const std::string& callsign, const std::string& remarks);
    // The target went: its code goes too.
    void OnAircraftRemoved(const std::string& callsign);
    bool HasSelcal(const std::string& callsign) const { return selcalCodes.count(callsign) != 0; }
    std::string GetSelcal(const std::string& callsign) const;
    // Sends "SELCAL AB-CD" on the transmit frequencies and says so; only as
    // an active controller.
    void SendSelcal(const std::string& callsign);
    // One line per callsign in callsign order.
    std::vector<std::string> ListLines() const;

protected:
    // The codes changed; the window rebuilds its list.
    virtual void RefreshList() {}

private:
    std::map<std::string, std::string> selcalCodes;
};
