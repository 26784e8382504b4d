#pragma once
// Sounds named by settings: WAV file names taken relative to the data folder,
// all silenced by the setting "UseSounds". Also the altitude text, which reads
// the transition level of the loaded profile.

#include <functional>
#include <map>
#include <string>
#include <vector>

// Plays the WAV file once. False when sounds are off, the name is shorter than
// 5 characters, a conflict alert is sounding, or the sound was not accepted.
// With interrupt false a sound that already plays is kept and this one dropped.
bool PlaySoundFile(const std::string& fileName, bool interrupt);
// Plays the WAV file in a loop until StopSounds (the conflict alert).
bool PlaySoundLoop(const std::string& fileName);
bool StopSounds();
// Plays the file named by the string setting key ("SoundError", ...).
bool PlaySettingSound(const std::string& key, bool interrupt = true);

// The model answers whether an unsilenced conflict alert is sounding; until it
// installs its query, none is. The query may be called from worker threads.
void SetAlertPendingQuery(std::function<bool()> query);

// The sound settings a worker thread needs, copied on the user-interface
// thread before the thread starts: workers never read the settings store.
struct SoundSettingsCopy {
    bool useSounds = false;
    std::map<std::string, std::string> files;  // setting key -> WAV file name
};
SoundSettingsCopy CopySoundSettings(const std::vector<std::string>& keys);
// PlaySettingSound from the copy; safe on any thread.
bool PlaySettingSound(const SoundSettingsCopy& settings, const std::string& key, bool interrupt = true);

// FormatAltitude with the profile's "TransLevel".
std::string FormatAltitude(int altitude);
// The same for an altitude given as text (read as atoi reads it).
std::string FormatAltitudeText(const std::string& altitude);
