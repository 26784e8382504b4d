/*
 * Ties each sound event to its setting and moves the file names between the profile and an array.
 * The table's row number is the shared index: the dialog's list is filled in this order, and
 * loading and storing walk it the same way.
 */
#include "display/dialogs/SoundsRules.h"

#include "settings/PYMProfile.h"

namespace {

// Index 5, for example, is "Conflict Alert" in the list and "SoundConflict" in the profile. Moving
// a row moves its list entry and its array slot together.
const std::array<SoundEvent, kSoundEventCount> kEvents = {{
    {"Connect", "SoundConnect"},
    {"Disconnect", "SoundDisconnect"},
    {"Handoff Request", "SoundHandoffReq"},
    {"Handoff Accepted", "SoundHandoffAcc"},
    {"Pointout", "SoundPointout"},
    {"Conflict Alert", "SoundConflict"},
    {"Radio Message", "SoundRadioMsg"},
    {"Chat Message", "SoundChatMsg"},
    {"ATC Message", "SoundATCMsg"},
    {"Broadcast Message", "SoundBcastMsg"},
    {"Guard Message", "SoundGuardMsg"},
    {"Reminder", "SoundReminder"},
    {"Error", "SoundError"},
    {"Flight Strip Received", "SoundStripReceived"},
}};

}  // namespace

const std::array<SoundEvent, kSoundEventCount>& SoundEvents()
{
    return kEvents;
}

PendingSoundFiles LoadPendingSoundFiles(PYMProfile& profile)
{
    PendingSoundFiles files;
    for (size_t i = 0; i < kEvents.size(); ++i)
        files[i] = profile.GetString(kEvents[i].key);
    return files;
}

void StoreSoundSettings(PYMProfile& profile, const PendingSoundFiles& files, bool useSounds)
{
    // Empty names are written too, which is what makes a cleared sound stay cleared.
    for (size_t i = 0; i < kEvents.size(); ++i)
        profile.SetString(kEvents[i].key, files[i]);
    profile.SetBool("UseSounds", useSounds);
    profile.SetModified(true);
}

bool SoundFileButtonsEnabled(const std::string& fileBoxText)
{
    return !fileBoxText.empty();
}
