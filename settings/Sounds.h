#pragma once
// Sounds named by settings: WAV file names taken relative to the data folder,
// all silenced by the setting "UseSounds". Also the altitude text, which reads
// the transition level of the loaded profile.

#include <functional>
#include <string>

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
// installs its query, none is.
void SetAlertPendingQuery(std::function<bool()> query);

// FormatAltitude with the profile's "TransLevel".
std::string FormatAltitude(int altitude);
// The same for an altitude given as text (read as atoi reads it).
std::string FormatAltitudeText(const std::string& altitude);
