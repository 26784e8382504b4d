#pragma once
// WAV playback: one sound at a time, once or looping, stopped on demand.
// Without an audio device every call fails quietly (returns false).

#include <string>

namespace platform {

enum class SoundLoop { Once, Loop };
enum class SoundInterrupt { Yes, No };

// Plays the WAV file at path, asynchronously. With SoundInterrupt::No a sound
// that is already playing is kept and the new one dropped (returns false).
bool PlaySoundFile(const std::string& path, SoundLoop loop, SoundInterrupt interrupt = SoundInterrupt::Yes);
// Stops whatever plays; true when the audio system is available.
bool StopSound();
bool IsSoundPlaying();

}  // namespace platform
