#pragma once
// Reads of the settings store for the model's own files. Without a store (a
// program part that runs before it exists) every key reads as its empty value.

#include <cstdint>
#include <string>
#include <vector>

#include "settings/PYMProfile.h"

inline bool SettingBool(const std::string& key)
{
    return gProfile != nullptr && gProfile->GetBool(key);
}

inline int32_t SettingInt(const std::string& key)
{
    return gProfile != nullptr ? gProfile->GetInt(key) : 0;
}

inline std::string SettingString(const std::string& key)
{
    return gProfile != nullptr ? gProfile->GetString(key) : std::string();
}

inline std::vector<std::string> SettingList(const std::string& key)
{
    return gProfile != nullptr ? gProfile->GetStringList(key) : std::vector<std::string>();
}

inline bool SettingIsVfrCode(int16_t code)
{
    return gProfile != nullptr && gProfile->IsVFRCode(code);
}
