#include "scope/targets/TargetBuildContext.h"

#include <algorithm>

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
    return gProfile != nullptr ? gProfile->GetDisplayColor(colorProfile, key) : 0xFFFFFF;
}

bool ProfileTargetSettings::IsVFRCode(int16_t code)
{
    return gProfile != nullptr && gProfile->IsVFRCode(code);
}

namespace {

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

void TargetSettings::Forget()
{
    ints.clear();
    bools.clear();
    colors.clear();
}
