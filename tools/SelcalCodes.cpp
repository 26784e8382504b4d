/*
 * Picks SELCAL codes out of flight plan remarks and keeps one per callsign in a sorted map.
 * OnFlightPlan and OnAircraftRemoved change the map and call RefreshList, whose override can fetch
 * the new lines with ListLines. CallsignOfSelcalLine turns such a line back into the key that
 * SendSelcal looks up.
 */
#include "tools/SelcalCodes.h"

#include <re2/re2.h>

#include "net/PYMNetworkManager.h"
#include "util/DisplayServices.h"
#include "util/Text.h"

namespace {

const RE2& SelcalPattern()
{
    // Compiled once and then reused. Latin-1 makes every byte one character, so remarks that are
    // not valid UTF-8 can still be searched.
    static const RE2 pattern = [] {
        RE2::Options options;
        options.set_encoding(RE2::Options::EncodingLatin1);
        options.set_case_sensitive(false);
        options.set_log_errors(false);
        return RE2("\\WSEL(?:CAL)?[/ -]?(\\w\\w)-?(\\w\\w)\\W", options);
    }();
    return pattern;
}

}  // namespace

std::optional<std::string> FindSelcalCode(const std::string& remarks)
{
    // Bounded by non-word characters at the very start and end as well.
    const std::string text = ":" + remarks + ":";
    std::string first, second;
    // "PBN/A1 SEL/AB-CD" gives "AB" and "CD", returned as "ABCD"; the added colon serves as the
    // closing non-word character.
    if (!RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), SelcalPattern(), &first, &second))
        return std::nullopt;
    return first + second;
}

std::string CallsignOfSelcalLine(const std::string& line)
{
    // Taking substr(1) of an empty view would throw.
    if (line.empty())
        return {};
    std::vector<std::string> parts;
    SplitByChars(std::string_view(line).substr(1), parts, 0, "\t");
    return parts.empty() ? std::string() : parts[0];
}

void SelcalCodes::OnFlightPlan(const std::string& callsign, const std::string& remarks)
{
    std::optional<std::string> code = FindSelcalCode(remarks);
    if (!code)
        return;
    selcalCodes[callsign] = *code;
    RefreshList();
}

void SelcalCodes::OnAircraftRemoved(const std::string& callsign)
{
    // The list is rebuilt only when a code was really removed.
    if (selcalCodes.erase(callsign) != 0)
        RefreshList();
}

std::string SelcalCodes::GetSelcal(const std::string& callsign) const
{
    auto found = selcalCodes.find(callsign);
    return found != selcalCodes.end() ? found->second : std::string();
}

void SelcalCodes::SendSelcal(const std::string& callsign)
{
    if (gNetworkManager == nullptr || !gNetworkManager->IsValidAtc()) {
        Display().ShowError("You must be an active controller to send SELCAL alerts.");
        return;
    }
    auto found = selcalCodes.find(callsign);
    if (found == selcalCodes.end())
        return;
    gNetworkManager->SendSelcal(found->second);
    Display().ShowInfo("SELCAL sent: " + found->second);
}

std::vector<std::string> SelcalCodes::ListLines() const
{
    std::vector<std::string> lines;
    for (const auto& entry : selcalCodes)
        lines.push_back("\t" + entry.first + "\t" + entry.second);
    return lines;
}
