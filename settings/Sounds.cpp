#include "settings/Sounds.h"

#include "platform/DataFolder.h"
#include "platform/Sound.h"
#include "settings/PYMProfile.h"
#include "util/Format.h"
#include "util/Text.h"

namespace {

std::function<bool()>& AlertQuery()
{
    static std::function<bool()> query;
    return query;
}

bool SoundsEnabled()
{
    return gProfile != nullptr && gProfile->GetBool("UseSounds");
}

}  // namespace

bool PlaySoundFile(const std::string& fileName, bool interrupt)
{
    if (!SoundsEnabled() || fileName.size() < 5)
        return false;
    if (AlertQuery() && AlertQuery()())
        return false;
    return platform::PlaySoundFile(DataFilePath(fileName), platform::SoundLoop::Once,
                                   interrupt ? platform::SoundInterrupt::Yes : platform::SoundInterrupt::No);
}

bool PlaySoundLoop(const std::string& fileName)
{
    if (!SoundsEnabled() || fileName.size() < 5)
        return false;
    return platform::PlaySoundFile(DataFilePath(fileName), platform::SoundLoop::Loop);
}

bool StopSounds()
{
    return platform::StopSound();
}

bool PlaySettingSound(const std::string& key, bool interrupt)
{
    if (gProfile == nullptr)
        return false;
    return PlaySoundFile(gProfile->GetString(key), interrupt);
}

void SetAlertPendingQuery(std::function<bool()> query)
{
    AlertQuery() = std::move(query);
}

std::string FormatAltitude(int altitude)
{
    int transitionLevel = gProfile != nullptr ? gProfile->GetInt("TransLevel") : 18000;
    return FormatAltitude(altitude, transitionLevel);
}

std::string FormatAltitudeText(const std::string& altitude)
{
    return FormatAltitude(AtoI(altitude));
}
