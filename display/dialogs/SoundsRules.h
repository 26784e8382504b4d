#pragma once
// What the "Sounds" dialog does, without its window: the fourteen events in
// list order with their settings, the files being edited while the dialog is
// open, and what OK stores.

#include <array>
#include <string>

class PYMProfile;

struct SoundEvent {
    const char* name;  // as the event list shows it
    const char* key;   // the string setting naming its WAV file
};
inline constexpr int kSoundEventCount = 14;
const std::array<SoundEvent, kSoundEventCount>& SoundEvents();

// The file names being edited, one per event in list order.
using PendingSoundFiles = std::array<std::string, kSoundEventCount>;
PendingSoundFiles LoadPendingSoundFiles(PYMProfile& profile);
// OK: the fourteen files in list order, then "UseSounds", then the session
// profile is marked modified.
void StoreSoundSettings(PYMProfile& profile, const PendingSoundFiles& files, bool useSounds);

// The file box is read up to this many characters: a whole path, as Linux
// allows it.
inline constexpr size_t kSoundFileReadLength = 4095;
// "Play" and "Clear" work only on a named file.
bool SoundFileButtonsEnabled(const std::string& fileBoxText);
