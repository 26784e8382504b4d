// Aircraft type data and model information of the aircraft database.

#include <cstdio>
#include <vector>

#include "model/ModelNetwork.h"
#include "model/PYMAircraftDB.h"
#include "platform/DataFolder.h"
#include "settings/OwnFiles.h"
#include "util/DisplayServices.h"
#include "util/Files.h"

namespace {

// Lines longer than these are cut, as the fixed line buffers always did.
constexpr size_t kTypeInfoLineLength = 255;
// Counted in characters without the closing zero, which FormatLine adds itself.
constexpr size_t kModelInfoLineLength = 254;

const std::string& OrUnknown(const std::string& text)
{
    static const std::string unknown = "??";
    return text.empty() ? unknown : text;
}

// The buffer holds one character more than the limit for the closing zero: with a limit of 254, a
// 300-character result comes back as its first 254. The values go through C varargs, so strings
// must be passed as c_str(). A formatting error gives an empty string.
std::string FormatLine(size_t limit, const char* format, auto... values)
{
    std::vector<char> buffer(limit + 1, '\0');
    if (std::snprintf(buffer.data(), buffer.size(), format, values...) < 0)
        return {};
    return std::string(buffer.data());
}

}  // namespace

Status PYMAircraftDB::LoadAircraftInfo()
{
    Result<std::vector<std::string>> lines = ReadTextLines(DataFilePath(kAircraftInfoFileName));
    if (!lines)
        return Error{lines.error()};
    // Cleared only once the file has been read, so a failed read leaves the earlier rows in use.
    typeTable.clear();
    for (const std::string& line : lines.value()) {
        // A rejected line is skipped without failing the load.
        if (auto row = ParseAircraftTypeLine(line))
            typeTable.emplace(std::move(row->first), std::move(row->second));
    }
    return Status::Ok();
}

// Merges the answer into what is already kept: a key that is absent leaves its earlier value, and
// an unknown key is ignored. Keys must match in upper case.
void PYMAircraftDB::OnModelInfo(const std::string& callsign,
                                const std::vector<std::pair<std::string, std::string>>& pairs)
{
    CallsignState& state = State(callsign);
    if (!state.modelInfo)
        state.modelInfo = ModelInfo{};
    ModelInfo& info = *state.modelInfo;
    for (const auto& [key, value] : pairs) {
        if (key == "EQUIPMENT")
            info.equipment = value;
        else if (key == "AIRLINE")
            info.airline = value;
        else if (key == "LIVERY")
            info.livery = value;
    }
    // Set even when no pair was usable, which keeps RequestMissingModelInfo from asking again.
    info.received = true;
}

// Concerns only aircraft that have a model info entry still waiting for an answer; those without
// an entry are passed over. Callsigns are collected first and the requests sent after the loop, so
// the walk over the aircraft does not depend on what sending does.
void PYMAircraftDB::RequestMissingModelInfo()
{
    std::vector<std::string> missing;
    for (const auto& entry : aircraft) {
        CallsignState* state = FindState(entry.first);
        if (state != nullptr && state->modelInfo && !state->modelInfo->received) {
            // Asked once more, and not again.
            state->modelInfo->received = true;
            missing.push_back(entry.first);
        }
    }
    for (const std::string& callsign : missing)
        Network().RequestPlaneInfo(callsign);
}

// Returns a copy. A present value does not prove that the client answered, since its fields may
// still be empty.
std::optional<ModelInfo> PYMAircraftDB::GetModelInfo(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr ? state->modelInfo : std::nullopt;
}

void PYMAircraftDB::ShowTypeInfo(const std::string& text, bool byCallsign)
{
    std::string typeCode = text;
    if (byCallsign) {
        FlightPlan plan = GetFlightPlan(text);
        if (plan.noPlan) {
            Display().ShowError("Flight plan not found for specified callsign.");
            return;
        }
        if (plan.typeCode.empty()) {
            Display().ShowError("Type code in flight plan is empty.");
            return;
        }
        typeCode = plan.typeCode;
    }
    // A code may have several rows, and each gets its own message. The code must match exactly,
    // letter case included.
    auto [first, last] = typeTable.equal_range(typeCode);
    if (first == last) {
        Display().ShowError("Type code not found in database.");
        return;
    }
    // Both parts are empty for a plain type code, so the text starts "Aircraft info: B738 - "
    // there and "Aircraft info for ABC12: B738 - " for a callsign.
    const char* forText = byCallsign ? " for " : "";
    const char* callsign = byCallsign ? text.c_str() : "";
    for (auto it = first; it != last; ++it) {
        const AircraftTypeInfo& info = it->second;
        Display().ShowInfo(FormatLine(kTypeInfoLineLength,
                                      "Aircraft info%s%s: %s - %s %s - Engines/Class: %d%s/%s - C/D Rates: %d/%d - "
                                      "SRS Category %s",
                                      forText, callsign, typeCode.c_str(), info.manufacturer.c_str(),
                                      info.model.c_str(), static_cast<int>(info.engines), info.engineType.c_str(),
                                      info.weightClass.c_str(), static_cast<int>(info.climbRate),
                                      static_cast<int>(info.descentRate), info.srsCategory.c_str()));
    }
}

void PYMAircraftDB::ShowModelInfo(const std::string& callsign)
{
    const CallsignState* state = FindState(callsign);
    if (state == nullptr || !state->modelInfo) {
        Display().ShowError("Model info not found for callsign " + callsign + ".");
        return;
    }
    const ModelInfo& info = *state->modelInfo;
    Display().ShowInfo(FormatLine(kModelInfoLineLength,
                                  "Model info for callsign %s: Equipment: %s - Airline: %s - Livery: %s",
                                  callsign.c_str(), OrUnknown(info.equipment).c_str(), OrUnknown(info.airline).c_str(),
                                  OrUnknown(info.livery).c_str()));
}
