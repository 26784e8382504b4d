/*
 * Reads optional settings of a profile and checks them before the network client uses them.
 * ReadOptionalSetting does the look-up for the other two functions here. ReadClientIdentity starts
 * from the built-in identity and replaces just the parts that are configured, stopping at the
 * first one that is not valid, so a half-read identity is never returned.
 */
#include "net/NetSettings.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "settings/PYMProfile.h"
#include "util/Text.h"

namespace {

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The whole text must be the number: "12x" fails because the conversion stops before the end.
// Blanks in front and a '+' are refused too, and a number too large for the type is an error.
bool ParseNumber(std::string_view text, int base, long long& value)
{
    if (text.empty())
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

Error Unusable(const char* key)
{
    return Error{std::string("The setting ") + key + " is not valid."};
}

}  // namespace

std::string ReadOptionalSetting(const PYMProfile& profile, const char* key, const std::string& fallback)
{
    // The typed maps first (should the key catalogue ever hold the key), then
    // the loaded profile's section of the file; never a getter, which would
    // add the key to the profile.
    const auto& strings = profile.StringValues();
    // A text that holds nothing but blanks counts as absent, and the search goes on.
    if (auto found = strings.find(key); found != strings.end()) {
        std::string value = Trim(found->second);
        if (!value.empty())
            return value;
    }
    const auto& numbers = profile.IntValues();
    // A number that is present counts whatever its value, so a stored 0 is returned as "0" and not
    // replaced by the fallback.
    if (auto found = numbers.find(key); found != numbers.end())
        return FormatInt(found->second);
    const std::string section = profile.GetSessionProfileName();
    if (!section.empty()) {
        std::string value = Trim(profile.GetIniFile().GetValue(section, key));
        if (!value.empty())
            return value;
    }
    return fallback;
}

bool HasSupervisorRights(PYMProfile* profile)
{
    if (profile == nullptr)
        return false;
    // A high enough rating decides alone; the member id is compared only below it, as text,
    // character by character.
    if (profile->GetInt("Rating") >= 11)
        return true;
    return profile->GetString("CID") == ReadOptionalSetting(*profile, kSupervisorMemberIdKey, kBuiltInSupervisorMemberId);
}

Result<ClientIdentity> ReadClientIdentity(const PYMProfile& profile)
{
    ClientIdentity identity;

    const std::string id = ReadOptionalSetting(profile, kClientIdKey, "");
    if (!id.empty()) {
        long long value = 0;
        // More than two characters are asked for, so a bare "0x" is read as decimal and fails at
        // the 'x'. "0x1F" is cut to "1F" and gives 31.
        const bool hex = id.size() > 2 && id[0] == '0' && (id[1] == 'x' || id[1] == 'X');
        if (!ParseNumber(hex ? std::string_view(id).substr(2) : std::string_view(id), hex ? 16 : 10, value) ||
            value < 0 || value > 0xFFFF)
            return Unusable(kClientIdKey);
        identity.clientId = static_cast<uint16_t>(value);
    }

    const std::string key = ReadOptionalSetting(profile, kClientKeyKey, "");
    if (!key.empty()) {
        if (key.size() > 32 || !std::all_of(key.begin(), key.end(), IsHexDigit))
            return Unusable(kClientKeyKey);
        // As typed: the server hashes the key's bytes, so its letters keep their case.
        identity.clientKey = key;
    }

    const std::string slices = ReadOptionalSetting(profile, kClientKeySlicesKey, "");
    if (!slices.empty()) {
        std::vector<std::string> pairs;
        // Empty parts are kept so that a stray separator shows: "0,12;12,10;22,10;" gives four
        // parts and is refused.
        SplitByString(slices, ";", pairs, /*keepEmpty=*/true);
        if (pairs.size() != 3)
            return Unusable(kClientKeySlicesKey);
        for (size_t index = 0; index < 3; ++index) {
            std::vector<std::string> parts;
            SplitByString(pairs[index], ",", parts, /*keepEmpty=*/true);
            long long offset = 0;
            long long length = 0;
            // A slice must lie within 32 characters: "22,10" ends at 32 and passes, "23,10" would
            // end at 33 and is refused. A length of 0 is refused as well.
            if (parts.size() != 2 || !ParseNumber(Trim(parts[0]), 10, offset) ||
                !ParseNumber(Trim(parts[1]), 10, length) || offset < 0 || length <= 0 || offset + length > 32)
                return Unusable(kClientKeySlicesKey);
            identity.keySlices[index] = {static_cast<int>(offset), static_cast<int>(length)};
        }
    }
    return identity;
}
