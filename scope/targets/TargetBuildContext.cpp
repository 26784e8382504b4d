/*
 * Gives the builders their settings and the request list's answers. ProfileTargetSettings reads
 * the global profile; TargetSettings asks such a source once per key and repeats the remembered
 * answer until Forget. StillHolds asks the source again for what was remembered, which tells
 * whether the answers may be kept.
 */
#include "scope/targets/TargetBuildContext.h"

#include <algorithm>

#include "model/PYMAircraftDB.h"
#include "settings/PYMProfile.h"

int32_t ProfileTargetSettings::GetInt(const std::string& key)
{
    return gProfile != nullptr ? gProfile->GetInt(key) : 0;
}

bool ProfileTargetSettings::GetBool(const std::string& key)
{
    return gProfile != nullptr && gProfile->GetBool(key);
}

std::vector<std::string> ProfileTargetSettings::GetStringList(const std::string& key)
{
    return gProfile != nullptr ? gProfile->GetStringList(key) : std::vector<std::string>{};
}

uint32_t ProfileTargetSettings::GetColor(const std::string& key)
{
    // Without a profile a colour is white, while the other reads give 0, false or an empty list.
    return gProfile != nullptr ? gProfile->GetDisplayColor(colorProfile, key) : 0xFFFFFF;
}

bool ProfileTargetSettings::IsVFRCode(int16_t code)
{
    return gProfile != nullptr && gProfile->IsVFRCode(code);
}

namespace {

// Searches linearly and builds a string only for a key not met before. The returned reference
// lasts until the vector grows or is cleared.
template <typename T, typename Read>
const T& Recall(std::vector<T>& remembered, std::string_view key, Read read)
{
    auto found = std::find_if(remembered.begin(), remembered.end(), [key](const T& entry) { return entry.key == key; });
    if (found != remembered.end())
        return *found;
    remembered.push_back({std::string(key), read(std::string(key))});
    return remembered.back();
}

}  // namespace

int32_t TargetSettings::Int(std::string_view key)
{
    return Recall(ints, key, [this](const std::string& k) { return source->GetInt(k); }).value;
}

bool TargetSettings::Bool(std::string_view key)
{
    return Recall(bools, key, [this](const std::string& k) { return source->GetBool(k); }).value;
}

uint32_t TargetSettings::Color(std::string_view key)
{
    return Recall(colors, key, [this](const std::string& k) { return source->GetColor(k); }).value;
}

bool TargetSettings::IsVFRCode(int16_t code)
{
    // One byte for each 16-bit code, made at the first question: 0 not asked, 1 no, 2 yes. The
    // unsigned cast keeps a negative code in range, -1 becoming index 65535.
    if (vfrAnswers.empty())
        vfrAnswers.assign(1u << 16, 0);
    uint8_t& answer = vfrAnswers[static_cast<uint16_t>(code)];
    if (answer == 0) {
        answer = source->IsVFRCode(code) ? 2 : 1;
        vfrAsked.push_back(code);
    }
    return answer == 2;
}

// The caller's reference ends with the next new list key or with Forget.
const std::vector<std::string>& TargetSettings::StringList(std::string_view key)
{
    return Recall(lists, key, [this](const std::string& k) { return source->GetStringList(k); }).value;
}

// Compares only what was asked, so a change to an unread setting does not count, and with nothing
// remembered the answer is true. Old values stay in place after a false answer until Forget.
bool TargetSettings::StillHolds()
{
    auto holds = [](const auto& remembered, auto read) {
        return std::all_of(remembered.begin(), remembered.end(),
                           [&read](const auto& entry) { return read(entry.key) == entry.value; });
    };
    return holds(ints, [this](const std::string& k) { return source->GetInt(k); }) &&
           holds(bools, [this](const std::string& k) { return source->GetBool(k); }) &&
           holds(colors, [this](const std::string& k) { return source->GetColor(k); }) &&
           holds(lists, [this](const std::string& k) { return source->GetStringList(k); }) &&
           std::all_of(vfrAsked.begin(), vfrAsked.end(), [this](int16_t code) {
               return source->IsVFRCode(code) == (vfrAnswers[static_cast<uint16_t>(code)] == 2);
           });
}

void TargetSettings::Forget()
{
    ints.clear();
    bools.clear();
    colors.clear();
    lists.clear();
    // Resets just the asked codes instead of all 65536 entries, so it must run before vfrAsked is
    // cleared.
    for (int16_t code : vfrAsked)
        vfrAnswers[static_cast<uint16_t>(code)] = 0;
    vfrAsked.clear();
}

bool TargetBuildContext::IsRequested(const std::string& callsign) const
{
    // Noted before the lookup, so the question is on record even without a database.
    readRequests = true;
    return database != nullptr && database->GetRequestTime(callsign) != 0;
}
