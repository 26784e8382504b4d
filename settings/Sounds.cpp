/*
 * Decides whether a sound named by a setting may play, then hands its path in the data folder to
 * the platform. Single sounds pass through one gate, PlayOnce, which wants sounds switched on, a
 * long enough name and no pending conflict alert. Worker threads take the same way with a copy of
 * the settings made beforehand. The altitude functions at the end only supply the transition
 * level.
 */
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

// A name that is already absolute is used as it stands; any other lies in the
// data folder.
bool PlayOnce(bool useSounds, const std::string& fileName, bool interrupt)
{
    // Five characters is the length of the shortest name with its extension, such as "a.wav"; an
    // empty setting is dropped here too.
    if (!useSounds || fileName.size() < 5)
        return false;
    if (AlertQuery() && AlertQuery()())
        return false;
    return platform::PlaySoundFile(DataFilePath(fileName), platform::SoundLoop::Once,
                                   interrupt ? platform::SoundInterrupt::Yes : platform::SoundInterrupt::No);
}

}  // namespace

bool PlaySoundFile(const std::string& fileName, bool interrupt)
{
    return PlayOnce(SoundsEnabled(), fileName, interrupt);
}

bool PlaySoundLoop(const std::string& fileName)
{
    // The alert query is not asked here: the loop is the conflict alert itself, which a pending
    // alert would otherwise silence.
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

SoundSettingsCopy CopySoundSettings(const std::vector<std::string>& keys)
{
    SoundSettingsCopy copy;
    // Without a profile the copy keeps useSounds false, so each later play from it returns false.
    if (gProfile == nullptr)
        return copy;
    copy.useSounds = gProfile->GetBool("UseSounds");
    for (const std::string& key : keys)
        copy.files[key] = gProfile->GetString(key);
    return copy;
}

bool PlaySettingSound(const SoundSettingsCopy& settings, const std::string& key, bool interrupt)
{
    auto file = settings.files.find(key);
    if (file == settings.files.end())
        return false;
    return PlayOnce(settings.useSounds, file->second, interrupt);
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
